// FileCounters: the fourteen counters of the lines of one logfile or cache file and its
// successful bytes; the run totals of the stores are a block of the same. Counts are 64-bit:
// merged caches of a busy site pass 2^32 requests.
#pragma once

#include <cstdint>

// The fourteen per-file counters, in this order; the run totals are a block of the same.
enum FileCounter : uint8_t {
  UNWANTED_LINES,
  NOSTATUS_REQUESTS,
  NOSTATUS_REQUESTS7,
  INFO_REQUESTS,
  INFO_REQUESTS7,
  SUCCESS_REQUESTS,
  SUCCESS_REQUESTS7,
  SUCCESS_PAGES,
  SUCCESS_PAGES7,
  REDIRECT_REQUESTS,
  REDIRECT_REQUESTS7,
  FAILED_REQUESTS,
  FAILED_REQUESTS7,
  CORRUPT_LINES,
  FILE_COUNTER_COUNT
};

struct FileCounters {
  uint64_t count[FILE_COUNTER_COUNT] = {};
  double successBytes = 0;
  double successBytes7 = 0;
};

// total + amount, stopping at the largest 64-bit count instead of wrapping to a small one.
inline void addCount64(uint64_t* total, uint64_t amount) {
  uint64_t sum;
  *total = __builtin_add_overflow(*total, amount, &sum) ? UINT64_MAX : sum;
}
