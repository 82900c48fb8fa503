// Writing the cache output file. The file is written under a temporary name beside its final
// name, flushed to disk and only then given the final name, without replacing anything that
// took the name meanwhile: a full disk, a fatal error or a signal never leaves a partial
// cache where a later run would read it.
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/diagnostics.h"
#include "base/platform.h"
#include "base/process_exit.h"
#include "base/text_util.h"
#include "store/cache_file.h"
#include "store/item_hash.h"
#include "store/stores.h"

namespace {

constexpr size_t OUTPUT_BUFFER = 1 << 20;
constexpr size_t MAX_BASE_FOR_TEMPORARY = 200;

[[noreturn]] void writeFailed(const char* name) {
  fatal("failed to write cache output file %s", name);
}

// The file's counters in the order an item line lists them.
constexpr DataColumn kItemColumns[] = {
    REQUESTS,      PAGES,        REDIRECTS, FAILURES,       LASTDATE,
    REDIRLASTDATE, FAILLASTDATE, FIRSTDATE, REDIRFIRSTDATE, FAILFIRSTDATE,
};

uint32_t counterOf(const ItemRecord* record, const ColumnMap& map, DataColumn column) {
  uint8_t slot = map.slot[column];
  return slot == NO_SLOT ? 0 : record->counters[slot];
}

class CacheWriter {
 public:
  CacheWriter(FILE* stream, const char* name) : stream_(stream), name_(name) {}

  void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    int n = vfprintf(stream_, format, args);
    va_end(args);
    if (n < 0) writeFailed(name_);
  }

 private:
  FILE* stream_;
  const char* name_;
};

void writeTimeLines(CacheWriter& out, const DateWindow& window, unsigned bucketsPerDay) {
  unsigned day = window.firstDay;
  for (const DayBuckets* node = window.firstNode; node; node = node->next, ++day) {
    for (unsigned b = 0; b < bucketsPerDay; ++b) {
      if (node->requests[b] == 0) continue;
      // A coarser series (never the case while a cache is written) lands in its first slot.
      unsigned slot = b * 288 / bucketsPerDay;
      out.line("%u\t%u\t%" PRIu64 "\t%" PRIu64 "\t%.0f\n", day, slot, node->requests[b],
               node->pages[b], node->bytes[b]);
    }
  }
}

void writeItemLines(CacheWriter& out, const Stores& s) {
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
    const ColumnMap* map = s.columnMaps[kind];
    if (!map) continue;
    for (const ItemEntry* e = s.itemLists[kind]; e; e = e->next) {
      if (!hasOwnRecord(e)) continue;
      const ItemRecord* r = e->own;
      if (counterOf(r, *map, REQUESTS) == 0 && counterOf(r, *map, REDIRECTS) == 0 &&
          counterOf(r, *map, FAILURES) == 0)
        continue;
      uint32_t v[10];
      for (unsigned i = 0; i < 10; ++i) v[i] = counterOf(r, *map, kItemColumns[i]);
      out.line("%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%.0f\t%s\n", kind, v[0], v[1], v[2],
               v[3], v[4], v[5], v[6], v[7], v[8], v[9], r->bytes, e->name);
    }
  }
}

void writeBucketLines(CacheWriter& out, const Stores& s) {
  if (const RangeBucket* b = s.sizeRanges)
    for (unsigned i = 0;; ++i) {
      if (b[i].requests)
        out.line("z\t%u\t%u\t%u\t%u\t%.0f\n", i, b[i].requests, b[i].pages, b[i].lastDate,
                 b[i].bytes);
      if (b[i].bound < 0) break;
    }
  if (const RangeBucket* b = s.statusRanges)
    for (unsigned i = 0; b[i].bound >= 0; ++i)
      if (b[i].requests) out.line("c\t%.0f\t%u\t%u\n", b[i].bound, b[i].requests, b[i].lastDate);
  if (const RangeBucket* b = s.procTimeRanges)
    for (unsigned i = 0;; ++i) {
      // The catch-all bucket is written as one past the last bound.
      double bound = b[i].bound >= 0 ? b[i].bound : (i > 0 ? b[i - 1].bound + 1 : 0);
      if (b[i].requests)
        out.line("P\t%.0f\t%u\t%u\t%u\t%.0f\n", bound, b[i].requests, b[i].pages, b[i].lastDate,
                 b[i].bytes);
      if (b[i].bound < 0) break;
    }
}

}  // namespace

void prepareCacheOutput(const char* name, CacheOutput* output) {
  CacheOutput& out = *output;
  if (isNoneName(name) || isStdoutName(name) || out.stream) return;
  if (pathExists(name)) fatal("cache output file %s already exists: won't overwrite", name);
  // A hidden name in the same directory: the final move is then a rename within one file
  // system, and wildcard cache names (which skip dot files) never pick the temporary up.
  const char* slash = strrchr(name, '/');
  const char* base = slash ? slash + 1 : name;
  std::string path(name, size_t(base - name));
  // A name near the file-name length limit gets a short temporary name instead.
  if (strlen(base) <= MAX_BASE_FOR_TEMPORARY) {
    path += '.';
    path += base;
  } else {
    path += ".ovelin-cache";
  }
  path += ".XXXXXX";
  out.temporaryName = path;
  int fd;
  {
    // A signal between creating the temporary and noting it would leave it behind.
    SignalsHeld held;
    fd = createTemporaryFile(out.temporaryName.data());
    if (fd >= 0) noteTemporaryFile(out.temporaryName.c_str());
  }
  FILE* stream = fd < 0 ? nullptr : fdopen(fd, "w");
  if (!stream) fatal("failed to open cache output file %s for writing", name);
  setvbuf(stream, nullptr, _IOFBF, OUTPUT_BUFFER);
  out.stream = stream;
}

void writeCache(const char* name, CacheOutput* output, const Stores& stores, const DateWindow& w,
                unsigned bucketsPerDay) {
  if (isNoneName(name)) return;
  const bool toStdout = isStdoutName(name);
  CacheOutput& out = *output;
  FILE* stream;
  if (toStdout) {
    debug('F', "Opening stdout as cache output file");
    stream = stdout;
  } else {
    if (!out.stream) prepareCacheOutput(name, output);
    debug('F', "Opening %s as cache output file", name);
    stream = out.stream;
  }
  CacheWriter writer(stream, name);

  const FileCounters& t = stores.totals;
  writer.line("CACHE type %d produced by ovelin %s. Do not modify or delete!\n", CACHE_TYPE,
              OVELIN_VERSION);
  writer.line(
      "T\t%" PRIu64 "\t%" PRIu64 "\t%" PRIu64 "\t%" PRIu64 "\t%" PRIu64 "\t%" PRIu64 "\t%.0f\n",
      t.count[NOSTATUS_REQUESTS], t.count[INFO_REQUESTS], t.count[SUCCESS_REQUESTS],
      t.count[SUCCESS_PAGES], t.count[REDIRECT_REQUESTS], t.count[FAILED_REQUESTS], t.successBytes);
  if (w.earliest <= w.latest)
    writer.line("D\t%u\t%u\n", w.earliest, w.latest);
  else
    writer.line("D\t0\t%u\n", NO_UPPER_LIMIT);
  writeTimeLines(writer, w, bucketsPerDay);
  writeItemLines(writer, stores);
  writeBucketLines(writer, stores);

  if (toStdout) {
    if (fflush(stdout) != 0) writeFailed(name);
    return;
  }
  debug('F', "Closing %s", name);
  if (fflush(stream) != 0 || ferror(stream) || !syncFile(fileno(stream))) writeFailed(name);
  out.stream = nullptr;
  if (fclose(stream) != 0) writeFailed(name);
  if (!moveIntoPlace(out.temporaryName.c_str(), name)) {
    if (errno == EEXIST) fatal("cache output file %s already exists: won't overwrite", name);
    writeFailed(name);
  }
  noteTemporaryFile(nullptr);
}
