// Reading cache files (store/cache_file.h gives the format) into the run's stores, with the
// line pipeline's rules for each kind's include/exclude list and LOWMEM levels.
#pragma once

#include "input/line_pipeline.h"

struct LogFileEntry;

// What reading cache files keeps from file to file of one run: whether the warning about
// old-style caches without first-request times was given (it is given once).
struct CacheReading {
  bool oldStyleWarned = false;
};

// Reads one opened cache file (types 1 to 5) into run's stores, the window's day series, the
// bucket arrays and the file's own counters, with a warning for each damaged part: a bad
// header, T or D line ignores the whole file, a bad data line that line only. An empty line
// ends the reading. Item names are final: they are not aliased or converted again, but the
// kind's include/exclude list applies.
void readCache(const LineRun& run, CacheReading* reading, LogFileEntry* entry);
