// The language view and the output-alias step the styles use.
#include "output/output_settings.h"

#include <cstring>

namespace {

OutputLanguage gLanguage;
AliasMatcher gAliasMatcher = nullptr;
// Output aliases rewrite into the same 32768-byte room as the input side's work buffer.
char gAliasBuffer[32768];

const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void setOutputLanguage(const OutputLanguage& language) { gLanguage = language; }

const char* langText(const Settings*, int n) {
  if (!gLanguage.strings || n < 0 || n >= static_cast<int>(OUTPUT_LANGUAGE_STRINGS)) return "";
  return orEmpty(gLanguage.strings[n]);
}

const char* dayName(const Settings*, int day) {
  if (!gLanguage.dayNames || day < 0 || day > 6) return "";
  return orEmpty(gLanguage.dayNames[day]);
}

const char* monthName(const Settings*, int month) {
  if (!gLanguage.monthNames || month < 0 || month > 11) return "";
  return orEmpty(gLanguage.monthNames[month]);
}

unsigned dayNameWidth(const Settings*) { return gLanguage.dayNameWidth; }
unsigned monthNameWidth(const Settings*) { return gLanguage.monthNameWidth; }
unsigned noonWordWidth(const Settings*) { return gLanguage.noonWidth; }

const char* outDescription(const Settings*, int report) {
  if (!gLanguage.descriptions || report < 0 || report >= static_cast<int>(REPORT_COUNT)) {
    return nullptr;
  }
  const char* text = gLanguage.descriptions[report];
  return text && *text ? text : nullptr;
}

void setOutputAliasMatcher(AliasMatcher matcher) { gAliasMatcher = matcher; }

const char* aliasedName(const Settings* s, int report, const char* name) {
  if (!name) return "";
  if (report < 0 || report >= static_cast<int>(REPORT_COUNT)) return name;
  const AliasEntry* aliases = s->reports[report].outputAliases;
  if (!aliases || !gAliasMatcher) return name;
  size_t length = strlen(name);
  if (length >= sizeof gAliasBuffer) return name;
  memcpy(gAliasBuffer, name, length + 1);
  return gAliasMatcher(gAliasBuffer, sizeof gAliasBuffer, aliases) ? gAliasBuffer : name;
}

// clang-format off
static const int kTitleStrings[REPORT_COUNT] = {
  //  1    Q    m    W    D    H    4    5    d    h    w    6    7    x
     82,  84,  86,  88,  91,  93,  97, 100,  90,  94,  95,  98, 101,  81,
  //  r    E    I    t    i    S    l    L    o    f    s    k    K    B
    123, 127, 131, 119, 115, 103, 107, 111, 203, 135, 139, 143, 147, 195,
  //  v    R    M    u    j    J    Z    N    n    Y    y    b    p    z    c    P
    167, 171, 175, 179, 183, 187, 207, 151, 155, 159, 163, 191, 199, 216, 211, 215,
};
static const int kBusiestStrings[8] = {83, 85, 87, 89, 92, 96, 99, 102};
// clang-format on
static_assert(sizeof kTitleStrings / sizeof kTitleStrings[0] == REPORT_COUNT);

int reportTitleString(int report) {
  return report >= 0 && report < static_cast<int>(REPORT_COUNT) ? kTitleStrings[report] : 0;
}

int reportBusiestString(int report) { return report >= 0 && report < 8 ? kBusiestStrings[report] : 0; }

int reportNounGender(const Settings* s, int report) {
  char letter = langText(s, reportTitleString(report) + 3)[0];
  return letter == 'm' ? 0 : letter == 'f' ? 1 : 2;
}
