// The thin layer over the operating system: socket library start-up (nothing to do on
// Linux), lowering the priority, the program's own directory, and the clock.
#pragma once

#include <ctime>
#include <string>

// Start and stop the socket library; no-ops here. Returns false only on failure.
bool initNetwork();
void closeNetwork();
// One step below normal priority (nice +1); failure is harmless.
void lowerPriority();

// Records argv[0]; programDirectory() is then the directory of the running executable,
// ending in "/": from argv[0] when it holds a "/" (through any symbolic links, to the real
// file, which makes the name absolute; other names stay as typed), else from /proc/self/exe.
void setProgramPath(const char* argv0);
const std::string& programDirectory();

// The process-wide present, fixed at start-up (tests may pin it).
struct RunClock {
  time_t now = 0;
  char nowText[25] = "";  // 24-character form without the newline
};
extern RunClock gClock;
void startClock(time_t now);
