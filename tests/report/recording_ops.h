// An OutputOps table for tests of the report driver, the General Summary and the table
// writers: every slot they call appends one line to a shared log ("reportTitle 14",
// "gensumCount 234 5 - 0", "countCell R 3 w1"), and writes a short mark into the output
// file so that tests can see where output went. columnWidths sets width i to i. Slots these
// writers must not call are left null, so a stray call fails loudly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "report/chart_wedges.h"
#include "report/report_context.h"

namespace recording {

// The vector is a local static of an inline function, so every source file that includes this
// header shares one log. It is returned by reference so that a test can clear it between steps,
// since nothing here empties it.
inline std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}
// True while the last operation was given standard output as its file.
inline bool& lastOutWasStdout() {
  // Starts false and keeps its value until the next operation that has a file.
  static bool value = false;
  return value;
}

// A null file (columnWidths has none) only records the call.
inline void note(FILE* out, const std::string& line) {
  // The call is logged before the file is looked at, so even a call without a file leaves its
  // line.
  log().push_back(line);
  // Returning here also leaves lastOutWasStdout as the previous operation set it.
  if (!out) return;
  lastOutWasStdout() = out == stdout;
  // Standard output gets no mark, which keeps the test program's own output readable. The line
  // goes through "%s", so a percent sign in an item name is written as it is.
  if (out != stdout) fprintf(out, "[%s]", line.c_str());
}

// NO_FIGURE is a marker inside the number range, so it is turned into "-" before it could be
// printed as a huge count.
inline std::string count7(uint64_t v) { return v == NO_FIGURE ? "-" : std::to_string(v); }
// Six significant digits keep small figures exact, so 600 gives "600", but 1048576 gives
// "1.04858e+06". Expected strings for large byte counts must be written in that form.
inline std::string bytesText(double v) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// clang-format off
inline const OutputOps kOps = {
  .pageWidth = kEmptyOperation,
  .cgiHeader = [](ReportContext& ctx) { note(ctx.out, "cgiHeader"); },
  .docHead = [](ReportContext& ctx) { note(ctx.out, "docHead"); },
  .pageTitle = [](ReportContext& ctx) { note(ctx.out, "pageTitle"); },
  .analysisSpan = [](ReportContext& ctx, const RunSpan* s) {
    // The order is program start, first, last. Note that reportSpan below logs the last time
    // before the first.
    note(ctx.out, "analysisSpan " + std::to_string(s->programStart) + " " + std::to_string(s->first) +
                " " + std::to_string(s->last));
  },
  .headEnd = [](ReportContext& ctx) { note(ctx.out, "headEnd"); },
  .footStart = [](ReportContext& ctx) { note(ctx.out, "footStart"); },
  .creditLine = [](ReportContext& ctx) { note(ctx.out, "creditLine"); },
  .runTimeLine = [](ReportContext& ctx, long s) { note(ctx.out, "runTimeLine " + std::to_string(s)); },
  .pageFooter = [](ReportContext& ctx) { note(ctx.out, "pageFooter"); },
  .docTail = [](ReportContext& ctx) { note(ctx.out, "docTail"); },
  .reportTitle = [](ReportContext& ctx, int r) { note(ctx.out, "reportTitle " + std::to_string(r)); },
  .reportEnd = [](ReportContext& ctx, int r) { note(ctx.out, "reportEnd " + std::to_string(r)); },
  .reportDescription = [](ReportContext& ctx, int r) { note(ctx.out, "reportDescription " + std::to_string(r)); },
  .reportSpan = [](ReportContext& ctx, int r, TimeCode last, TimeCode first) {
    // Follows the parameter order, last before first: a report running from 2000 to 8000 is logged
    // as "reportSpan 14 8000 2000".
    note(ctx.out, "reportSpan " + std::to_string(r) + " " + std::to_string(last) + " " +
                std::to_string(first));
  },
  .gensumStart = [](ReportContext& ctx) { note(ctx.out, "gensumStart"); },
  .gensumEnd = [](ReportContext& ctx) { note(ctx.out, "gensumEnd"); },
  .gensumCount = [](ReportContext& ctx, int n, uint64_t v, uint64_t v7, bool avg) {
    // The word "avg" is added for averages and left out otherwise, so a plain count has no
    // trailing flag to match.
    note(ctx.out, "gensumCount " + std::to_string(n) + " " + std::to_string(v) + " " + count7(v7) +
                (avg ? " avg" : ""));
  },
  .gensumBytes = [](ReportContext& ctx, int n, double b, double b7, bool avg) {
    // For bytes the missing 7-day figure is marked by exactly -1.0, unlike the NO_FIGURE used for
    // counts.
    note(ctx.out, "gensumBytes " + std::to_string(n) + " " + bytesText(b) + " " +
                (b7 == -1.0 ? std::string("-") : bytesText(b7)) + (avg ? " avg" : ""));
  },
  .gensumLastSeven = [](ReportContext& ctx, TimeCode t) { note(ctx.out, "gensumLastSeven " + std::to_string(t)); },
  .tableStart = [](ReportContext& ctx) { note(ctx.out, "tableStart"); },
  .tableEnd = [](ReportContext& ctx) { note(ctx.out, "tableEnd"); },
  .reportSeparator = [](ReportContext& ctx) { note(ctx.out, "reportSeparator"); },
  // The formatter's helpers: byte lengths, "-", no month numbers.
  .rangeDash = [](const ReportContext&) -> const char* { return "-"; },
  .putEscapedChar = [](ReportContext& ctx, char c) { if (ctx.out != stdout) putc(c, ctx.out); },
  .displayLength = [](const char* t) -> size_t { return t ? std::char_traits<char>::length(t) : 0; },
  .numericMonths = []() { return false; },
  // Table and row slots: one line per call with the arguments that matter.
  .columnWidths = [](ReportContext&, int r, unsigned* w, unsigned* b, unsigned* b7, double* u,
                     const ColumnMaxima* m) {
    // Logged before the unit is changed below, so the line shows the bar unit as the caller passed
    // it, with "unit0" when none was set.
    note(nullptr, "columnWidths " + std::to_string(r) + " R" + std::to_string(m->requests) +
                      " P" + std::to_string(m->pages) + " B" + bytesText(m->bytes) + " N" +
                      std::to_string(m->index) + " unit" + bytesText(*u));
    // Giving each column its own number as width lets a later cell line prove which column's width
    // was handed over: the index column shows w17. Element 0 is not written.
    for (int i = 1; i < COLUMN_COUNT; ++i) w[i] = static_cast<unsigned>(i);
    *b = *b7 = 0;
    // A unit the caller has already chosen is kept. Zero is replaced by 1 so that bar lengths can
    // be divided by it.
    if (*u == 0) *u = 1;
  },
  .barUnitLine = [](ReportContext& ctx, char g, double u, unsigned b) {
    note(ctx.out, std::string("barUnitLine ") + g + " " + bytesText(u) + " " + std::to_string(b));
  },
  .colHeadStart = [](ReportContext& ctx, int r) { note(ctx.out, "colHeadStart " + std::to_string(r)); },
  .colHeadCell = [](ReportContext& ctx, int, int c, unsigned w, const char* h, bool last) {
    // The heading is appended straight to a string, so it must not be null. The same holds for the
    // rule text and the date text below.
    note(ctx.out, "colHeadCell " + std::to_string(c) + " " + std::to_string(w) + " " + h +
                (last ? " last" : ""));
  },
  .colHeadEnd = [](ReportContext& ctx, int) { note(ctx.out, "colHeadEnd"); },
  .colRuleStart = [](ReportContext& ctx, int) { note(ctx.out, "colRuleStart"); },
  .colRuleCell = [](ReportContext& ctx, int, int c, unsigned w, const char* t) {
    note(ctx.out, "colRuleCell " + std::to_string(c) + " " + std::to_string(w) + " " + t);
  },
  .colRuleEnd = [](ReportContext& ctx, int) { note(ctx.out, "colRuleEnd"); },
  .rowStart = [](ReportContext& ctx, int r, const ColumnList* cols, int level,
                 const char* name, const char* t2, const char* t3) {
    // Turns the column list back into its letters, stopping at the first value not below
    // COLUMN_END. A list without that end mark would be read past its end.
    std::string letters;
    for (const uint8_t* c = cols->col; *c < COLUMN_END; ++c) letters += kColumnLetters[*c];
    // A null name is logged as "(null)" so that it differs from an empty one. For the two texts
    // after it, null and empty look the same.
    note(ctx.out, "rowStart " + std::to_string(r) + " " + letters + " " + std::to_string(level) + " " +
                (name ? name : "(null)") + " | " + (t2 ? t2 : "") + " | " + (t3 ? t3 : ""));
  },
  .rowLevel = [](ReportContext& ctx, int, int level) { note(ctx.out, "rowLevel " + std::to_string(level)); },
  .rowName = [](ReportContext& ctx, int, const RowLabel* l) {
    // Fields with a value are logged in a fixed order, while flags appear just when set. An
    // indented sub-item reads "rowName after '/a?x=1' mode3 w0 last indent2 links". The links
    // field is tested but not printed, so no pointer value gets into the expected strings.
    note(ctx.out, std::string("rowName ") + (l->isBefore ? "before" : "after") + " '" +
                (l->name ? l->name : "(null)") + "' mode" + std::to_string(l->escapeMode) +
                " w" + std::to_string(l->width) + (l->labelFirst ? " first" : " last") +
                (l->alignRight ? " right" : "") + " indent" + std::to_string(l->indent) +
                (l->links ? " links" : "") + (l->isPage ? " page" : "") +
                (l->linkPrefix ? std::string(" prefix ") + l->linkPrefix : std::string()));
  },
  .countCell = [](ReportContext& ctx, int, int c, uint64_t n, unsigned w) {
    note(ctx.out, std::string("countCell ") + kColumnLetters[c] + " " + std::to_string(n) + " w" + std::to_string(w));
  },
  .dateCell = [](ReportContext& ctx, int, int c, const char* t, unsigned w) {
    note(ctx.out, std::string("dateCell ") + kColumnLetters[c] + " " + t + " w" + std::to_string(w));
  },
  .bytesCell = [](ReportContext& ctx, int, int c, double b, unsigned u, unsigned w) {
    // The unit is the number handed to the cell, logged next to the undivided byte figure, so a
    // test can check the choice of unit apart from any rounding.
    note(ctx.out, std::string("bytesCell ") + kColumnLetters[c] + " " + bytesText(b) + " unit" +
                std::to_string(u) + " w" + std::to_string(w));
  },
  .percentCell = [](ReportContext& ctx, int, int c, double part, double total, unsigned w) {
    // Logs part and total side by side instead of dividing. A test can then see which total was
    // used, and a total of zero needs no special case.
    note(ctx.out, std::string("percentCell ") + kColumnLetters[c] + " " + bytesText(part) + "/" +
                bytesText(total) + " w" + std::to_string(w));
  },
  .indexCell = [](ReportContext& ctx, int, int c, long i, unsigned w) {
    // The index is signed because rows without a number, such as sub-items and the not-listed row,
    // pass -1.
    note(ctx.out, std::string("indexCell ") + kColumnLetters[c] + " " + std::to_string(i) + " w" + std::to_string(w));
  },
  .rowEnd = [](ReportContext& ctx, int) { note(ctx.out, "rowEnd"); },
  .periodBreak = [](ReportContext& ctx, const ColumnList*) { note(ctx.out, "periodBreak"); },
  .barCell = [](ReportContext& ctx, unsigned long m, char g) {
    note(ctx.out, std::string("barCell ") + std::to_string(m) + " " + g);
  },
  .busiestLine = [](ReportContext& ctx, int r, const char* f, const PeriodAmount* p, char g) {
    // Gives the amounts first, then the start and the end of the period as day and hour:minute.
    // Hours and minutes are not padded, so five past nine is logged as 9:5.
    note(ctx.out, "busiestLine " + std::to_string(r) + " " + f + " R" + std::to_string(p->requests) +
                " P" + std::to_string(p->pages) + " B" + bytesText(p->bytes) + " " +
                std::to_string(p->fromDay) + " " + std::to_string(p->fromHour) + ":" +
                std::to_string(p->fromMinute) + " " + std::to_string(p->toDay) + " " +
                std::to_string(p->toHour) + ":" + std::to_string(p->toMinute) + " " + g);
  },
  .notListedTail = [](ReportContext& ctx, int r, unsigned long n) {
    note(ctx.out, "notListedTail " + std::to_string(r) + " " + std::to_string(n));
  },
  .listingLine = [](ReportContext& ctx, int r, unsigned long n, const RunSpan*) {
    // The run span is accepted but not logged, so a test of this line checks the report and the
    // number of items, not the dates.
    note(ctx.out, "listingLine " + std::to_string(r) + " " + std::to_string(n));
  },
  .proseStart = nullptr, .proseEnd = nullptr, .proseText = nullptr,
  .proseNumber = nullptr, .includeFile = nullptr,
  .pieChart = [](ReportContext& ctx, const PieChartData& d) {
    // Only the report number is logged. The wedges have to be checked elsewhere.
    note(ctx.out, "pieChart " + std::to_string(d.report));
  },
};
// clang-format on

}  // namespace recording
