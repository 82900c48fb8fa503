// LogFileEntry: one logfile or cache file to read, as named in the configuration, with the
// per-file counters (store/file_counters.h) that closing it adds into the run totals.
#pragma once

#include <cstdint>

#include "base/timecode.h"
#include "store/file_counters.h"

struct FormatListNode;  // the formats to try on each line (log_format.h)

enum SourceKind : uint8_t {
  SOURCE_CLOSED = 0,
  SOURCE_PLAIN = 1,  // plain file or standard input
  SOURCE_PIPE = 2,   // output of an UNCOMPRESS command
  SOURCE_GZIP = 3,
  SOURCE_ZIP_ARCHIVE = 4,  // a zip archive between members
  SOURCE_ZIP_MEMBER = 5,
  SOURCE_BZIP2 = 6,
  SOURCE_XZ = 7,
  SOURCE_ZSTD = 8,
};

struct LogFileEntry {
  char* name = nullptr;
  void* handle = nullptr;      // FILE*, decompressor, zip archive or pipe FILE*, by kind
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
