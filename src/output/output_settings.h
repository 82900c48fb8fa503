// What the output styles and the formatters read from the settings and the loaded language
// file, gathered behind small accessors so that the styles name each value once.
#pragma once

#include <cstdint>

struct Settings;
struct OutputOps;
struct AliasEntry;

// The selected style's table.
const OutputOps* outOps(const Settings* s);
// Language string number n (0 the character set, 1..432 the texts); never null.
const char* langText(const Settings* s, int n);
// Day names (0 Sunday .. 6) and month names (0 January .. 11).
const char* dayName(const Settings* s, int day);
const char* monthName(const Settings* s, int month);
// Display widths of the longest day name, month name and noon word (strings 367, 368).
unsigned dayNameWidth(const Settings* s);
unsigned monthNameWidth(const Settings* s);
unsigned noonWordWidth(const Settings* s);

bool outRawLanguageText(const Settings* s);
bool outCgi();
const char* outCompSep(const Settings* s);  // COMPSEP
char outSepChar(const Settings* s);         // SEPCHAR, 0 for none
char outRepSepChar(const Settings* s);      // REPSEPCHAR, 0 for none
char outDecPoint(const Settings* s);        // DECPOINT
bool outRawBytes(const Settings* s);        // RAWBYTES
unsigned outBytesDp(const Settings* s);     // BYTESDP
unsigned outMinGraphWidth(const Settings* s);
char outMarkChar(const Settings* s);        // MARKCHAR
unsigned outPlainPageWidth(const Settings* s);
const char* outHostName(const Settings* s);
const char* outHostUrl(const Settings* s);
const char* outHeaderFile(const Settings* s);
const char* outFooterFile(const Settings* s);
bool outRunTime(const Settings* s);
bool outDescriptions(const Settings* s);
// The report's description text, or null when it has none.
const char* outDescription(const Settings* s, int report);

// Per report: the column list (codes ended by 18), the GRAPH letter (time reports), the
// floor and sort key (item reports), and the output aliases.
const unsigned char* reportColumns(const Settings* s, int report);
char reportGraph(const Settings* s, int report);
double reportFloorValue(const Settings* s, int report);
char reportFloorQualifier(const Settings* s, int report);  // 0 for none
unsigned reportFloorQuantity(const Settings* s, int report);
unsigned reportSortBy(const Settings* s, int report);
const AliasEntry* reportOutputAliases(const Settings* s, int report);
