// An OutputOps table for tests of the report driver and the General Summary: every slot the
// driver calls appends one line to a shared log ("reportTitle 14", "gensumCount 234 5 - 0"),
// and writes a short mark into the output file so that tests can see where output went.
// Slots the driver must not call are left null, so a stray call fails loudly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output/output_ops.h"

namespace recording {

inline std::vector<std::string>& log() {
  static std::vector<std::string> calls;
  return calls;
}
// True while the last operation was given standard output as its file.
inline bool& lastOutWasStdout() {
  static bool value = false;
  return value;
}

inline void note(FILE* out, const std::string& line) {
  log().push_back(line);
  lastOutWasStdout() = out == stdout;
  if (out != stdout) fprintf(out, "[%s]", line.c_str());
}

inline std::string count7(uint32_t v) { return v == 0xFFFFFFFFu ? "-" : std::to_string(v); }
inline std::string bytesText(double v) {
  char buffer[64];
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
  .reportSpan = nullptr,
  .gensumStart = [](FILE* o, const Settings*) { note(o, "gensumStart"); },
  .gensumEnd = [](FILE* o, const Settings*) { note(o, "gensumEnd"); },
  .gensumCount = [](FILE* o, const Settings*, int n, uint32_t v, uint32_t v7, bool avg) {
    note(o, "gensumCount " + std::to_string(n) + " " + std::to_string(v) + " " + count7(v7) +
                (avg ? " avg" : ""));
  },
  .gensumBytes = [](FILE* o, const Settings*, int n, double b, double b7, bool avg) {
    note(o, "gensumBytes " + std::to_string(n) + " " + bytesText(b) + " " +
                (b7 == -1.0 ? std::string("-") : bytesText(b7)) + (avg ? " avg" : ""));
  },
  .gensumLastSeven = [](FILE* o, const Settings*, TimeCode t) { note(o, "gensumLastSeven " + std::to_string(t)); },
  .tableStart = nullptr,
  .tableEnd = nullptr,
  .reportSeparator = [](FILE* o, const Settings*) { note(o, "reportSeparator"); },
  // Table and row slots: report bodies are not written by the driver itself.
  .rangeDash = nullptr, .putEscapedChar = nullptr, .displayLength = nullptr,
  .numericMonths = nullptr, .columnWidths = nullptr, .barUnitLine = nullptr,
  .colHeadStart = nullptr, .colHeadCell = nullptr, .colHeadEnd = nullptr,
  .colRuleStart = nullptr, .colRuleCell = nullptr, .colRuleEnd = nullptr, .rowStart = nullptr,
  .rowLevel = nullptr, .rowName = nullptr, .countCell = nullptr, .dateCell = nullptr,
  .bytesCell = nullptr, .percentCell = nullptr, .indexCell = nullptr, .rowEnd = nullptr,
  .periodBreak = nullptr, .barCell = nullptr, .busiestLine = nullptr, .notListedTail = nullptr,
  .listingLine = nullptr, .proseStart = nullptr, .proseEnd = nullptr, .proseText = nullptr,
  .proseNumber = nullptr, .includeFile = nullptr,
};
// clang-format on

}  // namespace recording
