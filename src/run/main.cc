// ovelin's entry point: the stages of a run, wired to the subsystems that carry them out.
#include <cstring>
#include <ctime>

#include "run/diagnostics.h"
#include "run/driver.h"
#include "run/platform.h"

namespace {

// Until the configuration stage is wired, start-up sets only the process-wide values.
Settings* configure(int, char** argv) {
  startClock(time(nullptr));
  const char* invocation = argv[0] && *argv[0] ? argv[0] : "ovelin";
  gDiagnostics.programName = invocation;
  memcpy(gDiagnostics.startTimeText, gClock.nowText, sizeof gDiagnostics.startTimeText);
  setProgramPath(argv[0]);
  installSignalHandlers();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  RunStages stages{};
  stages.configure = configure;
  runProgram(stages, argc, argv);
}
