// Test helper: a Diagnostics value of the test's own, in use for the life of the object as a
// run's is; restart() makes it a fresh value again on the same channel.
#pragma once

#include <cstdio>

#include "base/diagnostics.h"

namespace test_support {

class DiagnosticsInUse {
 public:
  DiagnosticsInUse() : before_(useDiagnostics(&value_)) {}
  ~DiagnosticsInUse() { useDiagnostics(before_); }
  DiagnosticsInUse(const DiagnosticsInUse&) = delete;
  DiagnosticsInUse& operator=(const DiagnosticsInUse&) = delete;

  void restart() {
    FILE* channel = value_.channel;
    value_ = Diagnostics();
    value_.channel = channel;
  }

 private:
  Diagnostics value_;
  Diagnostics* before_;
};

}  // namespace test_support
