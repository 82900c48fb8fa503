// A fixture for configuration tests: process and Settings defaults applied, diagnostics
// captured without banner, help trailer or wrapping, so whole messages can be compared.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "report/hierarchies.h"
#include "config/config_reader.h"
#include "config/config_state.h"
#include "config/defaults.h"
#include "config/settings.h"
#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"

class ConfigTest : public ::testing::Test {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void SetUp() override {
    applyProcessDefaults("ovelin");
    settings_ = new Settings;
    applyDefaults(settings_, reportCuts());
    capture_ = tmpfile();
    diagnostics().channel = capture_;
    quiet();
  }
  void TearDown() override {
    diagnostics().channel = nullptr;
    fclose(capture_);
  }
  // Forgets what was written and restores the test's diagnostics state.
  void quiet() {
    diagnosticsInUse_.restart();
    diagnostics().bannerWritten = true;
    diagnostics().trailerWritten = true;
    diagnostics().wrapWidth = UINT_MAX;
    fflush(capture_);
    rewind(capture_);
    if (ftruncate(fileno(capture_), 0) != 0) ADD_FAILURE() << "cannot truncate capture";
  }
  // Everything written since the last quiet(), which it then calls.
  std::string output() {
    fflush(capture_);
    rewind(capture_);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, capture_)) > 0) text.append(buffer, n);
    quiet();
    return text;
  }
  // One configuration line, split and dispatched as a file line would be.
  void line(const std::string& text) {
    std::string copy = text;
    SplitLine split;
    if (splitConfigLine(copy.data(), &split)) {
      dispatchCommand(settings_, &state_, split.command, split.arg1, split.arg2, split.count);
    }
  }
  Settings* settings_ = nullptr;
  ConfigState state_;  // the reading the test's commands and files belong to
  FILE* capture_ = nullptr;
};

// "ovelin: Warning C: " + text, with every newline of text indented as the writer does.
inline std::string warning(char letter, const std::string& text) {
  std::string out = std::string("ovelin: Warning ") + letter + ": ";
  for (char c : text) {
    out += c;
    if (c == '\n') out += "  ";
  }
  return out + "\n";
}
