// The run's language texts as the writers read them, and the output-alias step.
#include "report/output_settings.h"

#include <cstring>

#include "config/language_files.h"
#include "config/report_table.h"
#include "input/aliases.h"
#include "report/report_context.h"
#include "report/report_run.h"

namespace {

const char* orEmpty(const char* text) { return text ? text : ""; }

// Gives null both when the context has no run and when the run has no language; the getters below
// turn that into an empty string or a width of 0.
const LanguageTexts* languageOf(const ReportContext& ctx) {
  return ctx.run ? ctx.run->language : nullptr;
}

}  // namespace

const char* langText(const ReportContext& ctx, int n) {
  const LanguageTexts* texts = languageOf(ctx);
  if (!texts || n < 0 || n >= static_cast<int>(LANGUAGE_STRING_COUNT)) return "";
  // An entry inside the range can still be null in the table, hence the second guard after the
  // range check.
  return orEmpty(texts->strings[n]);
}

const char* dayName(const ReportContext& ctx, int day) {
  const LanguageTexts* texts = languageOf(ctx);
  if (!texts || day < 0 || day > 6) return "";
  return orEmpty(texts->dayNames[day]);
}

const char* monthName(const ReportContext& ctx, int month) {
  const LanguageTexts* texts = languageOf(ctx);
  if (!texts || month < 0 || month > 11) return "";
  return orEmpty(texts->monthNames[month]);
}

unsigned dayNameWidth(const ReportContext& ctx) {
  const LanguageTexts* texts = languageOf(ctx);
  return texts ? texts->dayNameWidth : 0;
}
unsigned monthNameWidth(const ReportContext& ctx) {
  const LanguageTexts* texts = languageOf(ctx);
  return texts ? texts->monthNameWidth : 0;
}
unsigned noonWordWidth(const ReportContext& ctx) {
  const LanguageTexts* texts = languageOf(ctx);
  return texts ? texts->noonWidth : 0;
}

// An empty description counts as none, so the driver, which tests this result before calling
// reportDescription, writes nothing for it.
const char* outDescription(const ReportContext& ctx, int report) {
  const char* const* descriptions = ctx.run ? ctx.run->descriptions : nullptr;
  if (!descriptions || report < 0 || report >= static_cast<int>(REPORT_COUNT)) return nullptr;
  const char* text = descriptions[report];
  return text && *text ? text : nullptr;
}

const char* aliasedName(ReportContext& ctx, int report, const char* name) {
  if (!name) return "";
  if (report < 0 || report >= static_cast<int>(REPORT_COUNT)) return name;
  const AliasEntry* aliases = ctx.settings->reports[report].outputAliases;
  if (!aliases) return name;
  const size_t length = strlen(name);
  size_t rewritten = 0;
  // The rewritten text needs one byte more for its terminator, so a length equal to the buffer
  // size is already too long. A name that cannot fit, that no alias rewrites or whose result is
  // too long comes back as the caller's own pointer, not a copy.
  if (length >= sizeof ctx.aliasBuffer ||
      !applyAliases(name, length, ctx.aliasBuffer, &rewritten, aliases) ||
      rewritten >= sizeof ctx.aliasBuffer) {
    return name;
  }
  ctx.aliasBuffer[rewritten] = '\0';
  // The result shares one buffer per context: a caller that needs two rewritten names at once must
  // copy the first.
  return ctx.aliasBuffer;
}

int reportNounGender(const ReportContext& ctx, int report) {
  // Reading the first character needs no null check because langText never returns null; an empty
  // string yields the terminator and so gender 2.
  char letter = langText(ctx, reportInfo(report).title + 3)[0];
  return letter == 'm' ? 0 : letter == 'f' ? 1 : 2;
}
