// Test support for the alias/filter/status compile functions: shared command messages that
// write a short marker line through the diagnostics channel (so their order against the
// continuation lines shows).
#pragma once

#include "input/filter_command.h"
#include "base/diagnostics.h"

namespace testing_support {

inline void recordNotEnough(const CommandCall& call) {
  warn('C', WarnLine::COMPLETE, "not enough: %s", call.command);
}
inline void recordTooMany(const CommandCall& call) {
  warn('C', WarnLine::COMPLETE, "too many: %s", call.command);
}
inline void recordBadArgument(const CommandCall& call, WarnLine level) {
  warn('C', level, "bad argument %d: %s %s", static_cast<int>(level), call.command,
       call.first ? call.first : "");
}

inline const CommandMessages kRecorder = {recordNotEnough, recordTooMany, recordBadArgument};

inline CommandCall call(const char* command, const char* first, const char* second = nullptr,
                        int count = -100) {
  if (count == -100) count = first ? (second ? 2 : 1) : 0;
  return CommandCall{command, first, second, count, &kRecorder};
}

}  // namespace testing_support
