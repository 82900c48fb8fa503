// FileCounters: the fourteen counters of the lines of one logfile or cache file and its
// successful bytes; the run totals of the stores are a block of the same.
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
  uint32_t count[FILE_COUNTER_COUNT] = {};
  double successBytes = 0;
  double successBytes7 = 0;
};
