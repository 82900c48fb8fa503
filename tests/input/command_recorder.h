// Test support for the alias/filter/status compile functions: shared command messages that
// write a short marker line through the diagnostics channel (so their order against the
// continuation lines shows), and a capture of that channel.
#pragma once

#include <cstdio>
#include <string>

#include "input/filter_command.h"
#include "run/diagnostics.h"

namespace testing_support {

inline void recordNotEnough(const CommandCall& call) {
  warn('C', 1, "not enough: %s", call.command);
}
inline void recordTooMany(const CommandCall& call) { warn('C', 1, "too many: %s", call.command); }
inline void recordBadArgument(const CommandCall& call, int level) {
  warn('C', static_cast<signed char>(level), "bad argument %d: %s %s", level, call.command,
       call.first ? call.first : "");
}

inline const CommandMessages kRecorder = {recordNotEnough, recordTooMany, recordBadArgument};

inline CommandCall call(const char* command, const char* first, const char* second = nullptr,
                        int count = -100) {
  if (count == -100) count = first ? (second ? 2 : 1) : 0;
  return CommandCall{command, first, second, count, &kRecorder};
}

// Points the diagnostics channel at a temporary file for the life of the object, with the
// banner and the help trailer taken as already written so only the messages show.
class CapturedDiagnostics {
 public:
  CapturedDiagnostics() {
    file_ = tmpfile();
    resetDiagnostics();
    gDiagnostics.channel = file_;
    gDiagnostics.programName = "ovelin";
    gDiagnostics.bannerWritten = true;
    gDiagnostics.trailerWritten = true;
    gDiagnostics.wrapWidth = 0;
  }
  ~CapturedDiagnostics() {
    gDiagnostics.channel = nullptr;
    resetDiagnostics();
    fclose(file_);
  }
  std::string text() {
    fflush(file_);
    rewind(file_);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file_)) > 0) out.append(buffer, n);
    return out;
  }

 private:
  FILE* file_;
};

}  // namespace testing_support
