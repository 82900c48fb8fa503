// The writers the HTML and XHTML styles share: entities, image names, the go-to line, item
// names as links (only to addresses that cannot run script), bars of images or marks, and
// the unit and amount words of the bar-unit and busiest-period sentences.
#pragma once

#include <cstdio>

#include "output/escaping.h"
#include "output/output_ops.h"

// Where the HTML page's validator badge links to (a build setting).
inline constexpr const char kValidatorUrl[] = "https://validator.w3.org/check?uri=referer";

unsigned htmlPageWidth(const Settings* s);  // HTMLPAGEWIDTH
// The proseNumber of both styles: the least decimals that show the number, DECPOINT written
// through putCharAsEntity, not wrapped.
void writeLeastDecimalsNumber(FILE* out, const Settings* s, double number);

// "png" when PNGIMAGES is on, else "gif".
const char* imageExtension(const Settings* s);
// CSSPREFIX as written into class names; "" when unset. The settings' finalisation keeps it
// to the characters a class name may hold (config/style_settings.h).
const char* classPrefix(const Settings* s);

// The logo's image address: IMAGEDIR unless LOGO begins with "/" or holds "://", LOGO, and
// the extension for the default logo "ovelino"; all in attribute form (mode 4).
void writeLogoSource(FILE* out, const Settings* s);
// True unless LOGO (or LOGOURL, HOSTURL) is unset or "none".
bool settingGiven(const char* value);

// The go-to line: links to the top and to every report that is on, in the report order;
// the current report (-1 for none) is named without a link.
void writeGotoLine(FILE* out, const Settings* s, int current, bool xhtml);

// True when a link made of prefix (may be null) and name cannot run script: its address has
// no scheme (a path, "//host/..." or "?query") or the scheme http, https or ftp (any case).
// "javascript:", "data:", "vbscript:" and every other scheme are written as text only.
bool linkTargetIsSafe(const char* prefix, const char* name);
// The label text of a row (steps shared by both styles): the link opening when the row's
// unconverted name matches the call's link list and the address is safe, the converted
// name escaped in the call's mode (with raw language text ignored when rawAllowed is false),
// and the link's end.
void writeLinkedName(FILE* out, const Settings* s, const RowLabel* label, const char* shown,
                     bool rawAllowed);

// A bar of marks: MARKCHAR repeated for a lower-case graph-by letter, else the bar images
// 32, 16, 8, 4, 2, 1 largest first, the first carrying the whole run of marks as its
// alternative text; close ends each image tag ("\">" or "\" />").
void writeBar(FILE* out, const Settings* s, unsigned long marks, char graphBy, const char* close);
// The mark shown in the bar-unit sentence: "<tt>+</tt>"-like text for a lower-case letter
// (markOpen/markClose around MARKCHAR), else the one-mark image.
void writeBarUnitMark(FILE* out, const Settings* s, char graphBy, const char* markOpen,
                      const char* markClose, const char* close);
// The unit one mark stands for and its words: " request.", "2 requests each.", "1.5
// kilobytes each." (not wrapped).
void writeBarUnitWords(FILE* out, const Settings* s, char graphBy, double unit, unsigned bytesUnit);
// The busiest period's amount and word, up to the closing parenthesis: "12 requests",
// "3 pages" or "1.50 kilobytes".
void writeBusiestAmount(FILE* out, const Settings* s, const PeriodAmount* period, char graphBy);
// " (1.50 days)" of the analysed period: whole days, DECPOINT, hundredths and string 6.
void writeSpanDays(FILE* out, const Settings* s, const RunSpan* span);
// The percentage of a cell: "&nbsp;"-like blank (the given text) below 0.005 %, "100%",
// else "%2d" DECPOINT "%02d%%".
void writePercent(FILE* out, const Settings* s, double part, double total, const char* blank,
                  const char* hundred);
