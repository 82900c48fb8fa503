// What the output styles read besides the plain Settings fields: the loaded language texts
// (through one view the language reader binds after reading the files) and the report's
// output aliases (through the alias matcher of the filter code).
#pragma once

#include <cstddef>

#include "config/settings.h"

// The language texts as the styles see them; the arrays belong to the language reader.
struct OutputLanguage {
  const char* const* strings = nullptr;     // 0 the character set, 1..432 the texts
  const char* const* dayNames = nullptr;    // 7, Sunday first
  const char* const* monthNames = nullptr;  // 12, January first
  unsigned dayNameWidth = 0, monthNameWidth = 0, noonWidth = 0;  // widest display widths
  const char* const* descriptions = nullptr;  // 44, nullptr entries for none
};
constexpr unsigned OUTPUT_LANGUAGE_STRINGS = 433;

// Binds the view used by every style from now on (the run's one language).
void setOutputLanguage(const OutputLanguage& language);

// The selected style's table.
inline const OutputOps* outOps(const Settings* s) { return s->outputOps; }
// SEPCHAR and REPSEPCHAR as the number writers take them: 0 (no separator) when not given.
inline char sepChar(const Settings* s) { return s->sepChar == CHAR_NOT_GIVEN ? 0 : s->sepChar; }
inline char repSepChar(const Settings* s) {
  return s->repSepChar == CHAR_NOT_GIVEN ? 0 : s->repSepChar;
}
// The size and processing-time reports, whose rows are range buckets with language names.
inline bool isSizeOrProcTime(int report) { return report == REP_SIZE || report == REP_PROCTIME; }
// Language string n (0..432); "" when unbound or out of range, never null.
const char* langText(const Settings* s, int n);
const char* dayName(const Settings* s, int day);      // 0 Sunday .. 6
const char* monthName(const Settings* s, int month);  // 0 January .. 11
unsigned dayNameWidth(const Settings* s);
unsigned monthNameWidth(const Settings* s);
unsigned noonWordWidth(const Settings* s);
// The report's description, or nullptr when it has none.
const char* outDescription(const Settings* s, int report);

// The alias matcher: rewrites the NUL-terminated name in buffer (capacity bytes) and returns
// true when a rule applied. Bound by the filter code; unbound, names are shown as they are.
using AliasMatcher = bool (*)(char* buffer, size_t capacity, const AliasEntry* aliases);
void setOutputAliasMatcher(AliasMatcher matcher);
// The name after the report's output aliases; the result is valid until the next call.
const char* aliasedName(const Settings* s, int report, const char* name);

// The gender of a report's item noun (the first letter of the language string three after
// the report table's title): 0 "m", 1 "f", 2 other.
int reportNounGender(const Settings* s, int report);
