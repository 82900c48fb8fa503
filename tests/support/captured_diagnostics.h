// Test helper: the diagnostics channel captured in a temporary file for the life of an
// object, with the banner and help trailer taken as already written and no wrapping, so a
// test compares whole messages. A test that needs another state sets it after construction.
#pragma once

#include <cstdio>
#include <string>

#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"

namespace test_support {

class CapturedDiagnostics {
 public:
  explicit CapturedDiagnostics(const char* debugLetters = "") {
    file_ = tmpfile();
    diagnostics().channel = file_;
    diagnostics().bannerWritten = true;
    diagnostics().trailerWritten = true;
    diagnostics().wrapWidth = 0;
    diagnostics().debugLetters = debugLetters;
  }
  ~CapturedDiagnostics() {
    fclose(file_);
  }
  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  CapturedDiagnostics& operator=(const CapturedDiagnostics&) = delete;

  // Everything written so far.
  std::string text() {
    fflush(file_);
    rewind(file_);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
    fseek(file_, 0, SEEK_END);  // the channel goes on writing after a read
    return out;
  }
  // Everything written since the last take().
  std::string take() {
    std::string all = text();
    std::string fresh = all.substr(taken_);
    taken_ = all.size();
    return fresh;
  }

 private:
  DiagnosticsInUse inUse_;  // the test's own diagnostics, as a run's
  FILE* file_;
  size_t taken_ = 0;
};

}  // namespace test_support
