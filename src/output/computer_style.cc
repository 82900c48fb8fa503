// The COMPUTER table: one record per line, "x" for run-wide lines and the report's code
// letter otherwise, fields joined by COMPSEP, the label last.
#include "output/computer_style.h"

#include <cinttypes>
#include <cmath>
#include <cstring>

#include "base/text_util.h"
#include "config/lang_strings.h"
#include "output/escaping.h"
#include "report/formatting.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// Writes the report as lines of separator-joined fields, through functions that the table at the
// end hands to the output code. They keep no state between calls, so a table row comes out right
// only if its parts are called in order: the start, which lists the column letters, then the
// level, the cells in the order of those letters, the name and the newline. The level and the
// cells each end with a separator; the name, as last field, does not. Spans, busiest periods and
// listing settings are whole records written by one call.
const char* sep(const Settings* s) { return s->compSep ? s->compSep : "\t"; }
char letterOf(int report) {
  return report >= 0 && report < static_cast<int>(REPORT_COUNT) ? kReportCodes[report] : 'x';
}
const char* timeText(ReportContext& ctx, TimeCode code) {
  return formatTimeCode(ctx, langText(ctx, LS_DATE_FORMAT_PAGE_HEAD), code,
                        MONTHS_BY_STYLE);
}
// Character i of a General Summary code, or nothing past its end.
char codeChar(const char* code, size_t i) { return i < strlen(code) ? code[i] : '\0'; }

// The header file goes out before the first record. The host name record is written even without a
// name, its last field then empty, but the host URL record is left out when the URL is missing or
// is the word none in any case.
void computerPageTitle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (includeFileWanted(s->headerFile)) ctx.ops->includeFile(ctx, s->headerFile, 'h');
  const char* S = sep(s);
  fprintf(out,
          "x%sVE%s</a>ovelin Velmor Edition %s ( <a href=\"%s\">Ovelin</a> | <a "
          "href=\"%s\">Velmor</a> | <a href=\"%s\">Update Check</a> )\n",
          S, S, kReportVersion, kProductUrl, kEditionUrl, kUpdateCheckUrl);
  fprintf(out, "x%sHN%s%s\n", S, S, s->hostName ? s->hostName : "");
  if (s->hostUrl && !equalsIgnoreCase(s->hostUrl, "none")) {
    fprintf(out, "x%sHU%s%s\n", S, S, s->hostUrl);
  }
}

void computerAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* S = sep(s);
  if (s->runTime) fprintf(out, "x%sPS%s%s\n", S, S, timeText(ctx, span->programStart));
  // A reversed span gives no FR or LR record; equal times give both.
  if (span->last < span->first) return;
  fprintf(out, "x%sFR%s%s\n", S, S, timeText(ctx, span->first));
  fprintf(out, "x%sLR%s%s\n", S, S, timeText(ctx, span->last));
}

void computerPageFooter(ReportContext& ctx) {
  const Settings* s = ctx.settings;
  if (includeFileWanted(s->footerFile)) ctx.ops->includeFile(ctx, s->footerFile, 'f');
}

// The parameters come last before first, but the FR record is written first. The star tells these
// records from table rows, whose second field holds column letters.
void computerReportSpan(ReportContext& ctx, int report, TimeCode last, TimeCode first) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* S = sep(s);
  fprintf(out, "%c%s*FR%s%s\n", letterOf(report), S, S, timeText(ctx, first));
  fprintf(out, "%c%s*LR%s%s\n", letterOf(report), S, S, timeText(ctx, last));
}

// The language text is read as record codes: characters 0 and 1 name the record for value, 2 and 3
// the one for value7. An average gives no record.
void computerGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7,
                         bool isAverage) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (isAverage) return;
  const char* S = sep(s);
  const char* code = langText(ctx, string);
  fprintf(out, "x%s%c%c%s%" PRIu64, S, codeChar(code, 0), codeChar(code, 1), S, value);
  // The first record is still open here, so the second begins with the newline; the putc below
  // ends whichever came last.
  if (value7 != NO_FIGURE) {
    fprintf(out, "\nx%s%c%c%s%" PRIu64, S, codeChar(code, 2), codeChar(code, 3), S, value7);
  }
  putc('\n', out);
}

void computerGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7,
                         bool isAverage) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (isAverage) return;
  const char* S = sep(s);
  const char* code = langText(ctx, string);
  fprintf(out, "x%s%c%c%s%.0f", S, codeChar(code, 0), codeChar(code, 1), S, bytes);
  // The test is exact: only -1 itself means that there is no second figure.
  if (bytes7 != -1) fprintf(out, "\nx%s%c%c%s%.0f", S, codeChar(code, 2), codeChar(code, 3), S, bytes7);
  putc('\n', out);
}

void computerGensumLastSeven(ReportContext& ctx, TimeCode time) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* S = sep(s);
  fprintf(out, "x%sE7%s%s\n", S, S,
          formatTimeCode(ctx, langText(ctx, LS_DATE_FORMAT_LAST_SEVEN_DAYS), time, MONTHS_BY_STYLE));
}

// The cell functions ignore widths, print bytes unscaled and draw no bars, so zeros are enough.
// The widths array must hold COLUMN_COUNT entries.
void computerColumnWidths(ReportContext&, int, unsigned* widths, unsigned* bytesUnit,
                          unsigned* bytes7Unit, double* barUnit, const ColumnMaxima*) {
  for (int i = 0; i < COLUMN_COUNT; ++i) widths[i] = 0;
  *bytesUnit = 0;
  *bytes7Unit = 0;
  *barUnit = 0;
}

void computerRowStart(ReportContext& ctx, int report, const ColumnList* columns, int level,
                      const char*, const char*, const char*) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* S = sep(s);
  fprintf(out, "%c%s", letterOf(report), S);
  // This letter announces the field computerRowLevel writes, so both must test the level alike, or
  // the fields would no longer match their letters.
  if (level > 0) putc('l', out);
  // The list ends at the first value not below COLUMN_END; a null list gives no letters.
  for (const uint8_t* c = columns ? columns->col : nullptr; c && *c < COLUMN_END; ++c) {
    putc(kColumnLetters[*c], out);
  }
  fputs(S, out);
}

void computerRowLevel(ReportContext& ctx, int, int level) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (level > 0) fprintf(out, "%d%s", level, sep(s));
}

// As the name is the last field, a separator inside it shifts no other field. An isBefore label
// leaves the field empty.
void computerRowName(ReportContext& ctx, int report, const RowLabel* label) {
  FILE* out = ctx.out;
  if (label->isBefore) return;
  fputs(aliasedName(ctx, report, label->name), out);
}

void computerCountCell(ReportContext& ctx, int, int, uint64_t count, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "%lu%s", static_cast<unsigned long>(count), sep(s));
}

void computerDateCell(ReportContext& ctx, int, int, const char* text, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // A null text still gets its separator, so that the later fields keep their places.
  fprintf(out, "%s%s", text ? text : "", sep(s));
}

void computerBytesCell(ReportContext& ctx, int, int, double bytes, unsigned, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "%.0f%s", bytes, sep(s));
}

void computerPercentCell(ReportContext& ctx, int, int, double part, double total, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // The guard avoids a division by zero and prints 0.000; otherwise 1 of 8 gives 12.500.
  fprintf(out, "%.3f%s", total == 0 ? 0.0 : part * 100 / total, sep(s));
}

void computerIndexCell(ReportContext& ctx, int, int, long index, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // An index of zero or below leaves an empty field.
  if (index > 0) fprintf(out, "%ld", index);
  fputs(sep(s), out);
}

// Either case of graphBy is accepted but the record shows a capital; a letter other than r or p
// selects bytes.
void computerBusiestLine(ReportContext& ctx, int report, const char* dateFormat,
                         const PeriodAmount* p, char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* S = sep(s);
  putc(letterOf(report), out);
  if (graphBy == 'r' || graphBy == 'R') {
    fprintf(out, "%s*BT%sR%s%lu", S, S, S, static_cast<unsigned long>(p->requests));
  } else if (graphBy == 'p' || graphBy == 'P') {
    fprintf(out, "%s*BT%sP%s%lu", S, S, S, static_cast<unsigned long>(p->pages));
  } else {
    // Bytes take the same fields as requests and pages, so that the line still begins
    // with its record code and separator.
    fprintf(out, "%s*BT%sB%s%.0f", S, S, S, p->bytes);
  }
  fprintf(out, "%s%s\n", S,
          formatDate(ctx, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
}

// The gender is an offset from LS_NOT_LISTED_M, so the language strings there must stand in the
// order of reportNounGender's values.
void computerNotListedTail(ReportContext& ctx, int report, unsigned long count) {
  FILE* out = ctx.out;
  fprintf(out, "[%s: %lu]", langText(ctx, LS_NOT_LISTED_M + reportNounGender(ctx, report)), count);
}

// FIRSTDATE has no case of its own and takes the default E. The capitals match the small letters
// of sortLetter.
char floorQuantityLetter(unsigned quantity) {
  switch (quantity) {
    case REQUESTS: return 'R';
    case REQUESTS7: return 'S';
    case PAGES: return 'P';
    case PAGES7: return 'Q';
    case BYTES: return 'B';
    case BYTES7: return 'C';
    case LASTDATE: return 'D';
    default: return 'E';
  }
}

// RANDOM has no case and comes out as x, unless computerListingLine has replaced it first.
char sortLetter(unsigned sortBy) {
  switch (sortBy) {
    case REQUESTS: return 'r';
    case REQUESTS7: return 's';
    case PAGES: return 'p';
    case PAGES7: return 'q';
    case LASTDATE: return 'd';
    case FIRSTDATE: return 'e';
    case BYTES: return 'b';
    case BYTES7: return 'c';
    case ALPHABETICAL: return 'a';
    default: return 'x';
  }
}

// Writes a report's floor and sort order. A floor of -50 on REQUESTS without a unit, sorted
// RANDOM, gives the fields -50R and r; a floor of 20 sorted ALPHABETICAL gives 20R and a.
void computerListingLine(ReportContext& ctx, int report, unsigned long, const RunSpan*) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* S = sep(s);
  const ReportSettings& r = s->reports[report];
  double v = r.floor.value;
  fprintf(out, "%c%s*f%s", letterOf(report), S, S);
  bool qualifier = r.floor.unit != 0;
  // Negative values are tested first, so that one on a date quantity is printed as a number and
  // not converted to a time.
  if (v < 0) {
    fprintf(out, "-%.0f", std::trunc(0.00000001 - v));  // as %lu, for any size of floor
  } else if (r.floor.quantity == LASTDATE || r.floor.quantity == FIRSTDATE) {
    fputs(
        formatTimeCode(ctx, "%Y%M%D:%H%n", static_cast<TimeCode>(v + 0.00000001), MONTHS_BY_STYLE),
        out);
  } else if (qualifier) {
    // With a unit the fraction is kept: 1.5 is written as 1.500000, then the unit.
    fprintf(out, "%f", v);
  } else {
    // The small addition rescues a whole number left just short by arithmetic: 19.999999999 gives
    // 20, where truncation alone would give 19.
    fprintf(out, "%.0f", std::trunc(v + 0.00000001));
  }
  if (qualifier) putc(r.floor.unit, out);
  putc(floorQuantityLetter(r.floor.quantity), out);
  fputs(S, out);
  unsigned sortBy = r.sortBy;
  // With a negative floor, RANDOM gives way to the floor's own quantity; only the local copy
  // changes, not the settings.
  if (v < 0 && sortBy == RANDOM) sortBy = r.floor.quantity;
  putc(sortLetter(sortBy), out);
  putc('\n', out);
}

}  // namespace

// Designated initialisers must follow the declaration order of OutputOps, so a new entry goes in
// its matching place. The entries set to kEmptyOperation are the parts this style leaves out, such
// as column heads, bars, prose and charts.
const OutputOps kComputerOps = {
    .pageWidth         = zeroPageWidth,
    .cgiHeader         = writeTextPlainHeader,
    .docHead           = kEmptyOperation,
    .pageTitle         = computerPageTitle,
    .analysisSpan      = computerAnalysisSpan,
    .headEnd           = kEmptyOperation,
    .footStart         = kEmptyOperation,
    .creditLine        = kEmptyOperation,
    .runTimeLine       = kEmptyOperation,
    .pageFooter        = computerPageFooter,
    .docTail           = kEmptyOperation,
    .reportTitle       = kEmptyOperation,
    .reportEnd         = kEmptyOperation,
    .reportDescription = kEmptyOperation,
    .reportSpan        = computerReportSpan,
    .gensumStart       = kEmptyOperation,
    .gensumEnd         = kEmptyOperation,
    .gensumCount       = computerGensumCount,
    .gensumBytes       = computerGensumBytes,
    .gensumLastSeven   = computerGensumLastSeven,
    .tableStart        = kEmptyOperation,
    .tableEnd          = kEmptyOperation,
    .reportSeparator   = kEmptyOperation,
    .rangeDash         = plainRangeDash,
    .putEscapedChar    = putCharUnchanged,
    .displayLength     = byteLength,
    .numericMonths     = numericMonthsYes,
    .columnWidths      = computerColumnWidths,
    .barUnitLine       = kEmptyOperation,
    .colHeadStart      = kEmptyOperation,
    .colHeadCell       = kEmptyOperation,
    .colHeadEnd        = kEmptyOperation,
    .colRuleStart      = kEmptyOperation,
    .colRuleCell       = kEmptyOperation,
    .colRuleEnd        = kEmptyOperation,
    .rowStart          = computerRowStart,
    .rowLevel          = computerRowLevel,
    .rowName           = computerRowName,
    .countCell         = computerCountCell,
    .dateCell          = computerDateCell,
    .bytesCell         = computerBytesCell,
    .percentCell       = computerPercentCell,
    .indexCell         = computerIndexCell,
    .rowEnd            = writeReportNewline,
    .periodBreak       = kEmptyOperation,
    .barCell           = kEmptyOperation,
    .busiestLine       = computerBusiestLine,
    .notListedTail     = computerNotListedTail,
    .listingLine       = computerListingLine,
    .proseStart        = kEmptyOperation,
    .proseEnd          = kEmptyOperation,
    .proseText         = kEmptyOperation,
    .proseNumber       = kEmptyOperation,
    .includeFile       = includeFileUnchanged,
    .pieChart          = kEmptyOperation,
};
// clang-format on
