// Cache files: a run's counts in a compact tab-separated text form (totals, time span,
// five-minute time slots, items, the size, status-code and processing-time buckets), written
// once after all input and read back before the logfiles of a later run.
#pragma once

#include <cstddef>
#include <string_view>

struct Settings;
struct LogFileEntry;

// The current format's type number and the header it starts with.
constexpr int CACHE_TYPE = 5;
constexpr size_t CACHE_MAX_LINE = 2047;  // longer lines are skipped with a warning

// Start-up side of writing: nothing for CACHEOUTFILE "none" or standard output. Otherwise the
// name must not exist yet (fatal "cache output file %s already exists: won't overwrite"),
// and a temporary file beside it is created now (fatal "failed to open cache output file %s
// for writing" when it cannot be), so that neither fault waits until the end of a long run.
// The temporary is removed by every early end of the run.
void prepareCacheOutput(const Settings* settings);

// Writes the cache of everything read (item lists, day series, the three bucket arrays, run
// totals) into the file prepared at start-up and moves it to its name only once it is whole
// and on disk; a name that appeared meanwhile is left alone and the run stops with the
// "already exists" error. Any write failure is the fatal error "failed to write cache output
// file %s". Nothing for CACHEOUTFILE "none". Call after the item hashes became lists.
void writeCache(Settings* settings);

// Reads one opened cache file (types 1 to 5) into the stores, the day series, the bucket
// arrays and the file's own counters, with a warning for each damaged part: a bad header, T
// or D line ignores the whole file, a bad data line that line only. An empty line ends the
// reading. Item names are final: they are not aliased or converted again, but the kind's
// include/exclude list applies.
void readCache(Settings* settings, LogFileEntry* entry);

// Resets the once-per-run warning of old-style caches (for tests).
void resetCacheReader();
