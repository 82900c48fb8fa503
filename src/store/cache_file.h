// Cache files: a run's counts in a compact tab-separated text form (totals, time span,
// five-minute time slots, items, the size, status-code and processing-time buckets), written
// once after all input and read back before the logfiles of a later run.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/timecode.h"

struct Stores;

// The current format's type number and the header it starts with.
constexpr int CACHE_TYPE = 5;
constexpr size_t CACHE_MAX_LINE = 2047;  // longer lines are skipped with a warning

// The cache output of a run between start-up and its end: the temporary file being written
// beside the final name. Owned by whoever assembles the run.
struct CacheOutput {
  FILE* stream = nullptr;
  std::string temporaryName;
};

// Start-up side of writing to name (CACHEOUTFILE): nothing for "none" or standard output, or
// when out already holds a file. Otherwise the name must not exist yet (fatal "cache output
// file %s already exists: won't overwrite"), and a temporary file beside it is created now
// (fatal "failed to open cache output file %s for writing" when it cannot be), so that
// neither fault waits until the end of a long run. The temporary is removed by every early
// end of the run.
void prepareCacheOutput(const char* name, CacheOutput* out);

// Writes the cache of everything read (the stores' item lists, window's day series with
// bucketsPerDay buckets a day, the three bucket arrays, run totals) into the file prepared
// in out at start-up (prepared now when it was not) and moves it to name only once it is
// whole and on disk; a name that appeared meanwhile is left alone and the run stops with the
// "already exists" error. Any write failure is the fatal error "failed to write cache output
// file %s". Nothing for "none". Call after the item hashes became lists.
void writeCache(const char* name, CacheOutput* out, const Stores& stores, const DateWindow& window,
                unsigned bucketsPerDay);
