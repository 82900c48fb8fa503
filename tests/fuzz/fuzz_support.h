// Shared set-up of the fuzz targets: the program's process defaults once, diagnostics into
// /dev/null, and a way back into the target when the code under test ends the run: the code
// runs on a thread of its own, which the exit interceptor ends. A fatal error is a correct
// answer to bad input, not a fault; a crash or a sanitizer report is.
#pragma once

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/diagnostics.h"
#include "base/process_exit.h"
#include "config/defaults.h"

namespace fuzz {

// Set on the thread that runGuarded starts: an exit there ends only that thread.
inline thread_local bool tGuarded = false;

inline void onExit(int) {
  if (tGuarded) pthread_exit(nullptr);
}

// Runs code on a thread of its own and waits for it. A run that the code ends (fatal error,
// help text) ends that thread through the orderly exit's interceptor, and the target goes on
// with its next input. The code's locals are unwound as the thread ends.
inline void runGuarded(const std::function<void()>& code) {
  auto body = [](void* arg) -> void* {
    tGuarded = true;
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 16u << 20);  // the sanitizers' frames are large
  pthread_t thread;
  if (pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&code)) == 0)
    pthread_join(thread, nullptr);
  else
    code();  // no thread to be had: an exit now ends the process
  pthread_attr_destroy(&attr);
}

// Diagnostics go to /dev/null so that millions of warnings cost little.
inline void setUpOnce() {
  static const bool done = [] {
    applyProcessDefaults("ovelin");
    diagnostics().channel = fopen("/dev/null", "w");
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

// Runs statement with runGuarded: a run that the code under test ends comes back here.
#define FUZZ_GUARDED(...) fuzz::runGuarded([&] { __VA_ARGS__; })
