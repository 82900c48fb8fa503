// The language texts of the settings as the writers read them, and the output-alias step.
#include "report/output_settings.h"

#include <cstring>

#include "config/language_files.h"
#include "config/report_table.h"
#include "input/aliases.h"
#include "report/report_context.h"

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

const char* langText(const Settings* s, int n) {
  const LanguageTexts* texts = s ? s->languageTexts : nullptr;
  if (!texts || n < 0 || n >= static_cast<int>(LANGUAGE_STRING_COUNT)) return "";
  return orEmpty(texts->strings[n]);
}

const char* dayName(const Settings* s, int day) {
  const LanguageTexts* texts = s ? s->languageTexts : nullptr;
  if (!texts || day < 0 || day > 6) return "";
  return orEmpty(texts->dayNames[day]);
}

const char* monthName(const Settings* s, int month) {
  const LanguageTexts* texts = s ? s->languageTexts : nullptr;
  if (!texts || month < 0 || month > 11) return "";
  return orEmpty(texts->monthNames[month]);
}

unsigned dayNameWidth(const Settings* s) {
  return s && s->languageTexts ? s->languageTexts->dayNameWidth : 0;
}
unsigned monthNameWidth(const Settings* s) {
  return s && s->languageTexts ? s->languageTexts->monthNameWidth : 0;
}
unsigned noonWordWidth(const Settings* s) {
  return s && s->languageTexts ? s->languageTexts->noonWidth : 0;
}

const char* outDescription(const Settings* s, int report) {
  if (!s->descriptionTexts || report < 0 || report >= static_cast<int>(REPORT_COUNT)) {
    return nullptr;
  }
  const char* text = s->descriptionTexts[report];
  return text && *text ? text : nullptr;
}

const char* aliasedName(ReportContext& ctx, int report, const char* name) {
  if (!name) return "";
  if (report < 0 || report >= static_cast<int>(REPORT_COUNT)) return name;
  const AliasEntry* aliases = ctx.settings->reports[report].outputAliases;
  if (!aliases) return name;
  const size_t length = strlen(name);
  size_t rewritten = 0;
  if (length >= sizeof ctx.aliasBuffer ||
      !applyAliases(name, length, ctx.aliasBuffer, &rewritten, aliases) ||
      rewritten >= sizeof ctx.aliasBuffer) {
    return name;
  }
  ctx.aliasBuffer[rewritten] = '\0';
  return ctx.aliasBuffer;
}

int reportNounGender(const Settings* s, int report) {
  char letter = langText(s, reportInfo(report).title + 3)[0];
  return letter == 'm' ? 0 : letter == 'f' ? 1 : 2;
}
