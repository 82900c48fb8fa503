// The language view and the output-alias step the styles use.
#include "output/output_settings.h"

#include <cstring>

#include "config/report_table.h"

namespace {

// Looks up language texts through one bound view and runs names through a report's output aliases.
// setOutputLanguage copies the view but not the arrays behind it, so those must outlive every
// lookup. Each lookup by number checks the binding and the range before it reads. The alias
// matcher is bound separately, and until then names pass through unchanged.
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
  // An empty description counts as none, so callers need only the null test.
  return text && *text ? text : nullptr;
}

void setOutputAliasMatcher(AliasMatcher matcher) { gAliasMatcher = matcher; }

const char* aliasedName(const Settings* s, int report, const char* name) {
  if (!name) return "";
  if (report < 0 || report >= static_cast<int>(REPORT_COUNT)) return name;
  const AliasEntry* aliases = s->reports[report].outputAliases;
  if (!aliases || !gAliasMatcher) return name;
  size_t length = strlen(name);
  // The terminator must fit too: 32767 bytes is the longest name rewritten, and a longer one comes
  // back unaliased.
  if (length >= sizeof gAliasBuffer) return name;
  memcpy(gAliasBuffer, name, length + 1);
  return gAliasMatcher(gAliasBuffer, sizeof gAliasBuffer, aliases) ? gAliasBuffer : name;
}

int reportNounGender(const Settings* s, int report) {
  // With no language bound langText gives "", whose first character is NUL, so the result is 2.
  char letter = langText(s, reportInfo(report).title + 3)[0];
  return letter == 'm' ? 0 : letter == 'f' ? 1 : 2;
}
