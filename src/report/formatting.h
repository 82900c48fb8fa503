// The report side's number, size and date formatting: dates from the language file's date
// formats, counts with thousands separators, byte amounts with size prefixes, the column
// widths of a table and the unit of one bar mark. Each works through the operations of the
// context's style (escaped characters, display lengths, range text, page width).
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <string>

#include "report/output_ops.h"
#include "base/timecode.h"

struct Settings;

// The display columns of a text counted as its bytes (the COMPUTER, LATEX, PLAIN and XML
// styles' displayLength); a null text has length 0.
size_t byteLength(const char* text);

// The names and measures formatDate uses. dateNamesOf gives those of the context's settings
// and style; kEnglishDateNames (no context) has "Jan".."Dec", "Sun".."Sat", "am"/"pm", widths
// 3, 3, 2, byte lengths, range text "-" and no COMPSEP.
struct DateNames {
  const char* months[12];
  const char* days[7];  // Sunday first
  const char* am;
  const char* pm;
  unsigned monthWidth, dayWidth, noonWidth;
  const char* compSep;    // nullptr: "%\b" writes nothing
  const char* rangeDash;
  bool numericMonths;     // the style's answer for month flag 255
  size_t (*displayLength)(const char*);
};
extern const DateNames kEnglishDateNames;
DateNames dateNamesOf(const ReportContext& ctx);

// Days on which formatDate writes no date (the COMPSEPs of the format only).
constexpr unsigned NO_DATE_DAY = 0;
constexpr unsigned LAST_TIMECODE_DAY = 2982616;
// Month-number flag meaning "as the style says".
constexpr unsigned char MONTHS_BY_STYLE = 255;

// The date text of format for the start and end given; days are TimeCode / 1440. Without
// noPadding, names are padded with spaces to the widest name of their sort. The text is
// written into *buffer (overwritten), whose contents the result is.
const char* formatDateWith(std::string* buffer, const DateNames& names, const char* format,
                           unsigned startDay, unsigned startHour, unsigned startMinute,
                           unsigned endDay, unsigned endHour, unsigned endMinute, bool noPadding,
                           unsigned char monthNumbers);
// The same with the context's names, into its date buffer (valid until the next call).
const char* formatDate(ReportContext& ctx, const char* format, unsigned startDay,
                       unsigned startHour, unsigned startMinute, unsigned endDay,
                       unsigned endHour, unsigned endMinute, bool noPadding,
                       unsigned char monthNumbers);
// formatDate of one time code (end values 0, no padding); with nullptr instead of a
// context, in built-in English into one buffer of its own (valid until the next such call).
const char* formatTimeCode(ReportContext& ctx, const char* format, TimeCode code,
                           unsigned char monthNumbers);
const char* formatTimeCode(std::nullptr_t, const char* format, TimeCode code,
                           unsigned char monthNumbers);
// Display length of format at day 1, 23:59 to day 1, 23:59, padded, months by style.
unsigned dateWidth(ReportContext& ctx, const char* format);
// A file name with its date codes replaced for the time given (built-in English names).
// The result comes from the heap and is never freed.
char* expandDateCodes(const char* name, TimeCode when);

// Writes value as a whole number right-aligned in width, with separator (0 for none) between
// groups of three digits; returns the number of characters written.
int writeCountWith(ReportContext& ctx, void (*putChar)(ReportContext&, char), double value,
                   unsigned width, char separator);
int writeCount(ReportContext& ctx, double value, unsigned width, char separator);
// Writes amount divided by 1024 to the power, with BYTESDP decimals (power 0: a count with
// separator); the prefix name is the caller's. Returns the number of characters written.
int writeBytesWith(ReportContext& ctx, void (*putChar)(ReportContext&, char), double amount,
                   unsigned power, unsigned width, char separator, unsigned decimals,
                   char decimalPoint);
int writeBytes(ReportContext& ctx, double amount, unsigned power, unsigned width,
               char separator);
// The size-prefix power (0 bytes, 1 kilo, ...) that shows amount with that many decimals
// below "1000"; at most 8, the largest prefix a language file names.
unsigned bytesPrefix(double amount, unsigned decimals);
constexpr unsigned MAX_BYTES_PREFIX = 8;

// character count times (nothing when count is not positive), through putEscapedChar.
void repeatChar(ReportContext& ctx, long count, char c);
// character once per display column of text.
void underlineText(ReportContext& ctx, const char* text, char c);

// The length of the period first..last in days as written: (last - first) / 1440 + 0.005,
// cut after two decimals, as whole days and hundredths. Worked in whole minutes, so that a
// period of 1.125 days is 1.13 and not 1.12 through a rounding error of the double.
void dayCountParts(TimeCode first, TimeCode last, unsigned long* whole, unsigned* hundredths);

// Characters a count needs, with or without thousands separators.
unsigned countWidth(double value, bool separators);

// The value one bar mark stands for: room is the page width less the label column and the
// report's columns (each plus 2), at least minWidth.
double barUnitFor(double largest, unsigned pageWidth, unsigned minWidth, const unsigned* widths,
                  const ColumnList* columns);
double barUnit(const ReportContext& ctx, double largest, const unsigned* widths,
               const ColumnList* columns);

// The column layout of one report (the columnWidths operation of the styles with columns).
// widths[0] is the label column: when it comes in 0 it becomes what the page has left.
void computeColumnWidths(ReportContext& ctx, int report, unsigned* widths, unsigned* bytesUnit,
                         unsigned* bytes7Unit, double* barUnitInOut,
                         const ColumnMaxima* maxima);

// The heading language string of a column code (0 for the label column and for x).
int columnHeadingString(int column);
