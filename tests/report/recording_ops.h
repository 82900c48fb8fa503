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

#include "output/output_ops.h"

namespace recording {

// The static inside an inline function gives every file that includes this header the same log,
// created on first use. Nothing here empties it, so a test that compares the whole log clears it
// first.
inline std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}
// True while the last operation was given standard output as its file.
inline bool& lastOutWasStdout() {
  // Starts as false and changes only when note gets a file, so a columnWidths call, which has
  // none, leaves the answer of the operation before it in place.
  static bool value = false;
  return value;
}

// A null file (columnWidths has none) only records the call.
inline void note(FILE* out, const std::string& line) {
  // The line is logged before the null test, so an operation without a file still takes its place
  // in the order of calls.
  log().push_back(line);
  if (!out) return;
  lastOutWasStdout() = out == stdout;
  // Standard output gets no mark, only the flag above. The line goes through "%s", so a percent
  // sign in an item name is written as it is and not read as a conversion.
  if (out != stdout) fprintf(out, "[%s]", line.c_str());
}

// The largest 32-bit value becomes "-" and any other value its decimal digits, so a real 0 stays
// "0" and can be told from that marker.
inline std::string count7(uint32_t v) { return v == 0xFFFFFFFFu ? "-" : std::to_string(v); }
inline std::string bytesText(double v) {
  char buffer[64];
  // Six significant digits are kept: 1000 gives "1000", 0.25 gives "0.25" and 1234567 gives
  // "1.23457e+06". Two figures that differ only after the sixth digit are therefore logged alike.
  snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

// clang-format off
inline const OutputOps kOps = {
  .pageWidth = kEmptyOperation,
  .cgiHeader = [](FILE* o, const Settings*) { note(o, "cgiHeader"); },
  .docHead = [](FILE* o, const Settings*) { note(o, "docHead"); },
  .pageTitle = [](FILE* o, const Settings*) { note(o, "pageTitle"); },
  .analysisSpan = [](FILE* o, const Settings*, const RunSpan* s) {
    // The program start comes first, then the first and last times of the span, so a start of 777
    // with times 5000 and 9000 reads "analysisSpan 777 5000 9000".
    note(o, "analysisSpan " + std::to_string(s->programStart) + " " + std::to_string(s->first) +
                " " + std::to_string(s->last));
  },
  .headEnd = [](FILE* o, const Settings*) { note(o, "headEnd"); },
  .footStart = [](FILE* o, const Settings*) { note(o, "footStart"); },
  .creditLine = [](FILE* o, const Settings*) { note(o, "creditLine"); },
  .runTimeLine = [](FILE* o, const Settings*, long s) { note(o, "runTimeLine " + std::to_string(s)); },
  .pageFooter = [](FILE* o, const Settings*) { note(o, "pageFooter"); },
  .docTail = [](FILE* o, const Settings*) { note(o, "docTail"); },
  .reportTitle = [](FILE* o, const Settings*, int r) { note(o, "reportTitle " + std::to_string(r)); },
  .reportEnd = [](FILE* o, const Settings*, int r) { note(o, "reportEnd " + std::to_string(r)); },
  .reportDescription = [](FILE* o, const Settings*, int r) { note(o, "reportDescription " + std::to_string(r)); },
  .reportSpan = [](FILE* o, const Settings*, int r, TimeCode last, TimeCode first) {
    // Logged in parameter order, which puts the last time before the first, the reverse of
    // analysisSpan.
    note(o, "reportSpan " + std::to_string(r) + " " + std::to_string(last) + " " +
                std::to_string(first));
  },
  .gensumStart = [](FILE* o, const Settings*) { note(o, "gensumStart"); },
  .gensumEnd = [](FILE* o, const Settings*) { note(o, "gensumEnd"); },
  .gensumCount = [](FILE* o, const Settings*, int n, uint32_t v, uint32_t v7, bool avg) {
    note(o, "gensumCount " + std::to_string(n) + " " + std::to_string(v) + " " + count7(v7) +
                (avg ? " avg" : ""));
  },
  .gensumBytes = [](FILE* o, const Settings*, int n, double b, double b7, bool avg) {
    // For bytes the marker is exactly -1, which gives "-" as count7 does for counts. A second
    // figure of 0 is still logged as "0".
    note(o, "gensumBytes " + std::to_string(n) + " " + bytesText(b) + " " +
                (b7 == -1.0 ? std::string("-") : bytesText(b7)) + (avg ? " avg" : ""));
  },
  .gensumLastSeven = [](FILE* o, const Settings*, TimeCode t) { note(o, "gensumLastSeven " + std::to_string(t)); },
  .tableStart = [](FILE* o, const Settings*) { note(o, "tableStart"); },
  .tableEnd = [](FILE* o, const Settings*) { note(o, "tableEnd"); },
  .reportSeparator = [](FILE* o, const Settings*) { note(o, "reportSeparator"); },
  // The formatter's helpers: byte lengths, "-", no month numbers.
  .rangeDash = []() -> const char* { return "-"; },
  .putEscapedChar = [](FILE* o, char c) { if (o != stdout) putc(c, o); },
  .displayLength = [](const char* t) -> size_t { return t ? std::char_traits<char>::length(t) : 0; },
  .numericMonths = []() { return false; },
  // Table and row slots: one line per call with the arguments that matter.
  .columnWidths = [](const Settings*, int r, unsigned* w, unsigned* b, unsigned* b7, double* u,
                     const ColumnMaxima* m) {
    // The unit is logged as the caller passed it, before the last step below can turn 0 into 1, so
    // "unit0" means that the caller left the choice to this slot.
    note(nullptr, "columnWidths " + std::to_string(r) + " R" + std::to_string(m->requests) +
                      " P" + std::to_string(m->pages) + " B" + bytesText(m->bytes) + " N" +
                      std::to_string(m->index) + " unit" + bytesText(*u));
    // Entry 0 is left untouched, and the caller's array must have room for COLUMN_COUNT entries.
    // As each column gets its own number as width, a cell logged with "w3" was given the width of
    // column 3.
    for (int i = 1; i < COLUMN_COUNT; ++i) w[i] = static_cast<unsigned>(i);
    *b = *b7 = 0;
    // The unit goes both in and out: a value the caller has already chosen is kept, and only 0 is
    // replaced.
    if (*u == 0) *u = 1;
  },
  .barUnitLine = [](FILE* o, const Settings*, char g, double u, unsigned b) {
    // The text is made a std::string first because adding a char to a string literal would move
    // the pointer instead of appending the character.
    note(o, std::string("barUnitLine ") + g + " " + bytesText(u) + " " + std::to_string(b));
  },
  .colHeadStart = [](FILE* o, const Settings*, int r) { note(o, "colHeadStart " + std::to_string(r)); },
  .colHeadCell = [](FILE* o, const Settings*, int, int c, unsigned w, const char* h, bool last) {
    // The heading is appended without a null test, so callers must pass real text, which may be
    // empty.
    note(o, "colHeadCell " + std::to_string(c) + " " + std::to_string(w) + " " + h +
                (last ? " last" : ""));
  },
  .colHeadEnd = [](FILE* o, const Settings*, int) { note(o, "colHeadEnd"); },
  .colRuleStart = [](FILE* o, const Settings*, int) { note(o, "colRuleStart"); },
  .colRuleCell = [](FILE* o, const Settings*, int, int c, unsigned w, const char* t) {
    note(o, "colRuleCell " + std::to_string(c) + " " + std::to_string(w) + " " + t);
  },
  .colRuleEnd = [](FILE* o, const Settings*, int) { note(o, "colRuleEnd"); },
  .rowStart = [](FILE* o, const Settings*, int r, const ColumnList* cols, int level,
                 const char* name, const char* t2, const char* t3) {
    std::string letters;
    // Walks the column list up to the first value that is not below COLUMN_END, so the list must
    // carry that end mark. Each value before it is an index into kColumnLetters.
    for (const uint8_t* c = cols->col; *c < COLUMN_END; ++c) letters += kColumnLetters[*c];
    // A null name is shown as "(null)", but null second and third texts become empty. Both bars
    // are written in either case, so a missing text does not shift the one after it.
    note(o, "rowStart " + std::to_string(r) + " " + letters + " " + std::to_string(level) + " " +
                (name ? name : "(null)") + " | " + (t2 ? t2 : "") + " | " + (t3 ? t3 : ""));
  },
  .rowLevel = [](FILE* o, const Settings*, int, int level) { note(o, "rowLevel " + std::to_string(level)); },
  .rowName = [](FILE* o, const Settings*, int, const RowLabel* l) {
    // The quotes keep an empty name visible as ''. Position and label order log one of two words
    // each, while the other flags add a word only when set, so a plain label gives a short line.
    note(o, std::string("rowName ") + (l->isBefore ? "before" : "after") + " '" +
                (l->name ? l->name : "(null)") + "' mode" + std::to_string(l->escapeMode) +
                " w" + std::to_string(l->width) + (l->labelFirst ? " first" : " last") +
                (l->alignRight ? " right" : "") + " indent" + std::to_string(l->indent) +
                (l->links ? " links" : "") + (l->isPage ? " page" : "") +
                (l->linkPrefix ? std::string(" prefix ") + l->linkPrefix : std::string()));
  },
  .countCell = [](FILE* o, const Settings*, int, int c, uint32_t n, unsigned w) {
    note(o, std::string("countCell ") + kColumnLetters[c] + " " + std::to_string(n) + " w" + std::to_string(w));
  },
  .dateCell = [](FILE* o, const Settings*, int, int c, const char* t, unsigned w) {
    note(o, std::string("dateCell ") + kColumnLetters[c] + " " + t + " w" + std::to_string(w));
  },
  .bytesCell = [](FILE* o, const Settings*, int, int c, double b, unsigned u, unsigned w) {
    // The byte figure is logged undivided beside the unit, so a test sees exactly what the writer
    // passed and not a scaled result.
    note(o, std::string("bytesCell ") + kColumnLetters[c] + " " + bytesText(b) + " unit" +
                std::to_string(u) + " w" + std::to_string(w));
  },
  .percentCell = [](FILE* o, const Settings*, int, int c, double part, double total, unsigned w) {
    // Part and total are logged as a pair and no percentage is worked out: a part of 1 in a total
    // of 4 reads "1/4". A zero total is therefore harmless here.
    note(o, std::string("percentCell ") + kColumnLetters[c] + " " + bytesText(part) + "/" +
                bytesText(total) + " w" + std::to_string(w));
  },
  .indexCell = [](FILE* o, const Settings*, int, int c, long i, unsigned w) {
    note(o, std::string("indexCell ") + kColumnLetters[c] + " " + std::to_string(i) + " w" + std::to_string(w));
  },
  .rowEnd = [](FILE* o, const Settings*, int) { note(o, "rowEnd"); },
  .periodBreak = [](FILE* o, const Settings*, const ColumnList*) { note(o, "periodBreak"); },
  .barCell = [](FILE* o, const Settings*, unsigned long m, char g) {
    note(o, std::string("barCell ") + std::to_string(m) + " " + g);
  },
  .busiestLine = [](FILE* o, const Settings*, int r, const char* f, const PeriodAmount* p, char g) {
    // Hours and minutes are not padded, so five past nine is logged as "9:5". The start of the
    // period comes before its end, and the graph letter is last.
    note(o, "busiestLine " + std::to_string(r) + " " + f + " R" + std::to_string(p->requests) +
                " P" + std::to_string(p->pages) + " B" + bytesText(p->bytes) + " " +
                std::to_string(p->fromDay) + " " + std::to_string(p->fromHour) + ":" +
                std::to_string(p->fromMinute) + " " + std::to_string(p->toDay) + " " +
                std::to_string(p->toHour) + ":" + std::to_string(p->toMinute) + " " + g);
  },
  .notListedTail = [](FILE* o, const Settings*, int r, unsigned long n) {
    note(o, "notListedTail " + std::to_string(r) + " " + std::to_string(n));
  },
  .listingLine = [](FILE* o, const Settings*, int r, unsigned long n, const RunSpan*) {
    // The span argument is not logged, so tests of this line can check only the report number and
    // the count.
    note(o, "listingLine " + std::to_string(r) + " " + std::to_string(n));
  },
  .proseStart = nullptr, .proseEnd = nullptr, .proseText = nullptr,
  .proseNumber = nullptr, .includeFile = nullptr,
};
// clang-format on

}  // namespace recording
