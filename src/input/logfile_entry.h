// LogFileEntry: one logfile or cache file to read, as named in the configuration, with the
// per-file counters that closing it adds into the run totals.
#pragma once

#include <cstdint>

#include "base/timecode.h"

struct FormatListNode;  // the formats to try on each line (log_format.h)

enum SourceKind : uint8_t {
  SOURCE_CLOSED = 0,
  SOURCE_PLAIN = 1,  // plain file or standard input
  SOURCE_PIPE = 2,   // output of an UNCOMPRESS command
  SOURCE_GZIP = 3,
  SOURCE_ZIP_ARCHIVE = 4,  // a zip archive between members
  SOURCE_ZIP_MEMBER = 5,
  SOURCE_BZIP2 = 6,
};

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

struct LogFileEntry {
  char* name = nullptr;
  void* handle = nullptr;      // FILE*, gzFile, unzFile or pipe FILE*, by kind
  void* bzipHandle = nullptr;  // BZFILE* layered on handle
  SourceKind kind = SOURCE_CLOSED;
  bool readToEnd = false;  // a read met the end of the data (or a bzip2 read error)
  bool readFailed = false; // compressed data was truncated or corrupt
  FormatListNode* formats = nullptr;
  TimeCode earliest = NO_UPPER_LIMIT;
  TimeCode latest = 0;
  FileCounters counters;
  char* prefix = nullptr;
  int prefixLength = 0;
  int vhostPosition = -1;  // index of "%v" in prefix, or -1
  int timeOffset = 0;      // LOGTIMEOFFSET in force when the file was named
  LogFileEntry* next = nullptr;
};
