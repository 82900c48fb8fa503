// Shared set-up of the fuzz targets: the program's process defaults once, diagnostics into
// /dev/null, and a way back into the target when the code under test ends the run. A fatal
// error is a correct answer to bad input, not a fault; a crash or a sanitizer report is.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "config/defaults.h"
#include "base/diagnostics.h"
#include "app/driver.h"

namespace fuzz {

inline jmp_buf gExitJump;
inline bool gExitArmed = false;

inline void onExit(int code) {
  if (gExitArmed) {
    gExitArmed = false;
    longjmp(gExitJump, code + 1);
  }
}

// Diagnostics go to /dev/null so that millions of warnings cost little.
inline void setUpOnce() {
  static const bool done = [] {
    applyProcessDefaults("ovelin");
    gDiagnostics.channel = fopen("/dev/null", "w");
    setExitInterceptor(onExit);
    return true;
  }();
  (void)done;
}

// Splits data at newlines into NUL-terminated lines (the last one without a newline too).
inline std::vector<std::string> lines(const uint8_t* data, size_t size) {
  std::vector<std::string> out;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// A read that a fatal error ended left its file open: closes every descriptor open on path,
// so that a long run does not run out of descriptors.
inline void closeDescriptorsOf(const std::string& path) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  std::vector<int> open;
  while (dirent* e = readdir(dir)) {
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = 0;
    if (path == target) open.push_back(atoi(e->d_name));
  }
  closedir(dir);
  for (int fd : open) close(fd);
}

}  // namespace fuzz

// Runs statement; a run that the code under test ends (fatal error, help text) jumps back
// here and the target goes on with its next input.
#define FUZZ_GUARDED(...)                       \
  do {                                          \
    if (setjmp(fuzz::gExitJump) == 0) {         \
      fuzz::gExitArmed = true;                  \
      __VA_ARGS__;                              \
    }                                           \
    fuzz::gExitArmed = false;                   \
  } while (0)
