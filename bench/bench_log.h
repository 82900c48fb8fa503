// The generated log the benchmarks read: OVELIN_BENCH_LOG names one, otherwise a
// 1,000,000-line combined log is made once with the shared generator.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

inline std::string benchLogPath() {
  if (const char* path = getenv("OVELIN_BENCH_LOG")) return path;
  return "/tmp/ovelin-bench/combined.log";
}

// True when the log exists or could be made.
inline bool ensureBenchLog(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
  if (getenv("OVELIN_BENCH_LOG")) return false;
  std::string command = "mkdir -p /tmp/ovelin-bench && python3 " OVELIN_SOURCE_DIR
                        "/../shared/bench/genlog.py 1000000 > " + path;
  return system(command.c_str()) == 0;
}
