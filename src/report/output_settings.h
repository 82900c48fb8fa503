// What the report writers and the output styles read besides the plain Settings fields: the
// run's loaded language texts and report descriptions, SEPCHAR and REPSEPCHAR as
// the number writers take them, and the report's output aliases.
#pragma once

#include <cstddef>

#include "config/settings.h"

struct ReportContext;

// SEPCHAR and REPSEPCHAR as the number writers take them: 0 (no separator) when not given.
inline char sepChar(const Settings* s) { return s->sepChar == CHAR_NOT_GIVEN ? 0 : s->sepChar; }
inline char repSepChar(const Settings* s) {
  return s->repSepChar == CHAR_NOT_GIVEN ? 0 : s->repSepChar;
}
// The size and processing-time reports, whose rows are range buckets with language names.
inline bool isSizeOrProcTime(int report) { return report == REP_SIZE || report == REP_PROCTIME; }
// Language string n (0..432) of the run's language (ctx.run->language); "" when none is
// loaded or n is out of range, never null.
const char* langText(const ReportContext& ctx, int n);
const char* dayName(const ReportContext& ctx, int day);      // 0 Sunday .. 6
const char* monthName(const ReportContext& ctx, int month);  // 0 January .. 11
unsigned dayNameWidth(const ReportContext& ctx);
unsigned monthNameWidth(const ReportContext& ctx);
unsigned noonWordWidth(const ReportContext& ctx);
// The report's description (of the run's descriptions), or nullptr when it has none.
const char* outDescription(const ReportContext& ctx, int report);

// The name after the report's output aliases (the name itself when none applies); a
// rewritten name lives in the context's alias buffer until the next call.
const char* aliasedName(ReportContext& ctx, int report, const char* name);

// The gender of a report's item noun (the first letter of the language string three after
// the report table's title): 0 "m", 1 "f", 2 other.
int reportNounGender(const ReportContext& ctx, int report);
