// The choice keyword tables as data. Example row: {"REQUESTS7", REQUESTS7}.
#include "config/choice_tables.h"

#include <cstring>

#include "config/settings.h"
#include "base/text_util.h"

// Turns the words a user may write for a choice command into the small numbers stored for them.
// Arrays hold the words, TABLE pairs an array with its row count, choiceTableFor picks a table by
// command name, and lookupKeyword scans it from the top. Everything is constant, so calls need no
// set-up. TABLE must be given the array itself, since sizeof on a pointer would yield a wrong
// count.
#define TABLE(name, rows) const KeywordTable name{rows, sizeof(rows) / sizeof(rows[0])}

namespace {

// clang-format off
const Keyword kOnOff[] = {
    {"ON", 1}, {"TRUE", 1}, {"OFF", 0}, {"FALSE", 0},
};
const Keyword kSortBy[] = {
    {"REQUESTS", REQUESTS},   {"REQUESTS7", REQUESTS7}, {"PAGES", PAGES},
    {"PAGES7", PAGES7},       {"BYTES", BYTES},         {"BYTES7", BYTES7},
    {"LASTDATE", LASTDATE},   {"DATE", LASTDATE},       {"FIRSTDATE", FIRSTDATE},
    {"ALPHABETICAL", ALPHABETICAL}, {"RANDOM", RANDOM},
};
// Switch words and sort codes share one stored byte, so CHART_ON and CHART_NONE must differ from
// the six sort codes.
const Keyword kChart[] = {
    {"ON", CHART_ON},   {"TRUE", CHART_ON},   {"SORTBY", CHART_ON},
    {"OFF", CHART_NONE}, {"FALSE", CHART_NONE}, {"NONE", CHART_NONE},
    {"REQUESTS", REQUESTS}, {"REQUESTS7", REQUESTS7}, {"PAGES", PAGES},
    {"PAGES7", PAGES7},     {"BYTES", BYTES},         {"BYTES7", BYTES7},
};
const Keyword kOutput[] = {
    {"HTML", HTML},         {"XHTML", XHTML},   {"PLAIN", PLAIN},
    {"ASCII", ASCII},       {"LATEX", LATEX},   {"COMPUTER", COMPUTER},
    {"PREFORMATTED", COMPUTER}, {"CRO", COMPUTER}, {"XML", XML},
    {"JSON", JSON},
    {"CACHE", NONE},        {"NONE", NONE},
};
// ON and TRUE have no row here, so lookupKeyword answers -1 for them, unlike in the on/off table.
const Keyword kDns[] = {
    {"NONE", 0}, {"OFF", 0}, {"READ", 1}, {"LOOKUP", 2}, {"WRITE", 3},
};
const Keyword kGotos[] = {
    {"ON", 1}, {"TRUE", 1}, {"ALL", 1}, {"OFF", 0}, {"FALSE", 0}, {"NONE", 0},
    {"FEW", 2}, {"SOME", 2},
};
const Keyword kCase[] = {
    {"INSENSITIVE", 1}, {"SENSITIVE", 0},
};
const Keyword kWeekBeginsOn[] = {
    {"SUNDAY", 0}, {"MONDAY", 1}, {"TUESDAY", 2}, {"WEDNESDAY", 3},
    {"THURSDAY", 4}, {"FRIDAY", 5}, {"SATURDAY", 6},
};
// Synonyms and accepted misspellings repeat a value: DUTCH and FLEMISH both give 10, and plain
// JAPANESE gives 20 like JAPANESE-JIS. A new row also needs the count in the assertion below
// raised.
const Keyword kLanguage[] = {
    {"ARMENIAN", 0},        {"BASQUE", 1},          {"BOSNIAN", 254},
    {"BULGARIAN", 2},       {"BULGARIAN-MIK", 3},   {"CATALAN", 4},
    {"SIMP-CHINESE", 5},    {"CHINESE", 5},         {"TRAD-CHINESE", 6},
    {"TAIWANESE", 6},       {"CROATIAN", 254},      {"CZECH", 7},
    {"CZECH-1250", 8},      {"DANISH", 9},          {"DUTCH", 10},
    {"FLEMISH", 10},        {"ENGLISH", 11},        {"US-ENGLISH", 12},
    {"FINNISH", 13},        {"FRENCH", 14},         {"GERMAN", 15},
    {"GREEK", 254},         {"HUNGARIAN", 16},      {"ICELANDIC", 254},
    {"INDONESIAN", 17},     {"ITALIAN", 18},        {"JAPANESE-EUC", 19},
    {"JAPANESE-JIS", 20},   {"JAPANESE-SJIS", 21},  {"JAPANESE-UTF", 22},
    {"JAPANESE", 20},       {"KOREAN", 23},         {"LATVIAN", 24},
    {"LITHUANIAN", 254},    {"NORWEGIAN", 25},      {"BOKMAL", 25},
    {"BOKMAAL", 25},        {"NYNORSK", 26},        {"POLISH", 27},
    {"PORTUGUESE", 28},     {"PORTUGESE", 28},      {"BR-PORTUGUESE", 29},
    {"BR-PORTUGESE", 29},   {"BRAZILIAN", 29},      {"ROMANIAN", 254},
    {"RUSSIAN", 30},        {"RUSSIAN-1251", 31},   {"SERBIAN", 32},
    {"SERBOCROATIAN", 32},  {"SERBOCROAT", 32},     {"SLOVAK", 33},
    {"SLOVAK-1250", 34},    {"SLOVENE", 35},        {"SLOVENIAN", 35},
    {"SLOVENE-1250", 36},   {"SLOVENIAN-1250", 36}, {"SPANISH", 37},
    {"SWEDISH", 38},        {"SWEDISH-ALT", 39},    {"TURKISH", 40},
    {"UKRAINIAN", 41},      {"UKRANIAN", 41},
};
// clang-format on
static_assert(sizeof(kLanguage) / sizeof(kLanguage[0]) == 62);

// The length test must come first, or text + n - m could point before the start of text. For
// "REQCHART" and "CHART", n is 8 and m is 5, so the comparison starts at index 3.
bool endsWith(const char* text, const char* suffix) {
  size_t n = strlen(text), m = strlen(suffix);
  return n >= m && strcmp(text + n - m, suffix) == 0;
}

}  // namespace

TABLE(kOnOffTable, kOnOff);
TABLE(kSortByTable, kSortBy);
TABLE(kChartTable, kChart);
TABLE(kOutputTable, kOutput);
TABLE(kDnsTable, kDns);
TABLE(kGotosTable, kGotos);
TABLE(kCaseTable, kCase);
TABLE(kWeekBeginsOnTable, kWeekBeginsOn);
TABLE(kLanguageTable, kLanguage);

// Comparisons are case-sensitive, hence the upper-case name. The suffix tests serve whole families
// of commands, and a name that matches no test gets the on/off table without any report.
const KeywordTable& choiceTableFor(const char* upperName) {
  if (endsWith(upperName, "SORTBY")) return kSortByTable;
  if (endsWith(upperName, "CHART")) return kChartTable;
  if (strcmp(upperName, "OUTPUT") == 0) return kOutputTable;
  if (strcmp(upperName, "DNS") == 0) return kDnsTable;
  if (strcmp(upperName, "LANGUAGE") == 0) return kLanguageTable;
  if (strcmp(upperName, "GOTOS") == 0) return kGotosTable;
  if (endsWith(upperName, "CASE")) return kCaseTable;
  if (strcmp(upperName, "WEEKBEGINSON") == 0) return kWeekBeginsOnTable;
  return kOnOffTable;
}

// The result is an int so that -1 stays distinct from every uint8_t value. Test for it before
// narrowing, because as a byte it would become 255.
int lookupKeyword(const KeywordTable& table, const char* keyword) {
  for (size_t i = 0; i < table.size; ++i) {
    if (equalsIgnoreCase(keyword, table.rows[i].word)) return table.rows[i].value;
  }
  return -1;
}
