// Closing a source: the per-file summary lines, the corrupt-line warning, the run totals, the
// run's earliest and latest times, the test for files that overlap in time and items, and
// the close of the stream by its kind.
#include <cstdint>
#include <cstring>

#include "input/compressed_source.h"
#include "input/log_format.h"
#include "input/pipe_source.h"
#include "input/source.h"
#include "base/plain_file.h"
#include "base/date_format.h"
#include "base/diagnostics.h"

constexpr size_t ITEM_FLAG_SLOTS = ITEM_FLAG_COUNT;
constexpr size_t REQUEST_SLOT = FLAG_REQUEST;
constexpr uint8_t COUNTED = FIELD_COUNTED;
// A cache file's times are those of its five-minute buckets, so its data may reach four
// minutes past its last recorded time; the overlap test allows for that.
constexpr TimeCode CACHE_TIME_SLACK = 4;

// How the per-file summary shows a time: built-in English month names, no padding,
// e.g. " 5/Mar/24:0915".
constexpr const char* ENTRY_TIME_FORMAT = "%d/%m/%y:%H%n";

static uint64_t countedRequests(const FileCounters& c) {
  return uint64_t(c.count[SUCCESS_REQUESTS]) + c.count[NOSTATUS_REQUESTS] +
         c.count[REDIRECT_REQUESTS] + c.count[FAILED_REQUESTS] + c.count[INFO_REQUESTS];
}

// The largest value of each ItemFlags slot over the entry's formats; a cache file provides
// only the request item.
static void combinedFlags(const LogFileEntry* entry, bool isCache, uint8_t out[ITEM_FLAG_SLOTS]) {
  memset(out, 0, ITEM_FLAG_SLOTS);
  if (isCache) {
    out[REQUEST_SLOT] = COUNTED;
    return;
  }
  for (const FormatListNode* node = entry->formats; node; node = node->next) {
    const uint8_t* flags = node->flags.slot;
    for (size_t slot = 0; slot < ITEM_FLAG_SLOTS; ++slot)
      if (flags[slot] > out[slot]) out[slot] = flags[slot];
  }
}

// True if one format of the earlier entry counts an item that the closing entry counts too.
static bool countsCommonItem(const LogFileEntry* earlier, bool earlierIsCache,
                             const uint8_t closing[ITEM_FLAG_SLOTS]) {
  if (earlierIsCache) return closing[REQUEST_SLOT] == COUNTED;
  for (const FormatListNode* node = earlier->formats; node; node = node->next) {
    const uint8_t* flags = node->flags.slot;
    for (size_t slot = 0; slot < ITEM_FLAG_SLOTS; ++slot)
      if (flags[slot] == COUNTED && closing[slot] == COUNTED) return true;
  }
  return false;
}

// Warns about every earlier file (cache files first, then logfiles, up to this one) whose
// time range overlaps this one's strictly and that counts some of the same items.
static void testOverlaps(LogFileEntry* entry, LogFileEntry* cacheList, LogFileEntry* logfileList,
                         const char* kindWord) {
  bool isCache = logfileList == nullptr;
  uint8_t flags[ITEM_FLAG_SLOTS];
  combinedFlags(entry, isCache, flags);
  if (isCache)
    entry->earliest = entry->earliest > NO_UPPER_LIMIT - CACHE_TIME_SLACK
                          ? NO_UPPER_LIMIT
                          : entry->earliest + CACHE_TIME_SLACK;

  bool inCacheList = cacheList != nullptr;
  LogFileEntry* earlier = inCacheList ? cacheList : logfileList;
  while (earlier && earlier != entry) {
    if (earlier->earliest < entry->latest && entry->earliest < earlier->latest &&
        countsCommonItem(earlier, inCacheList, flags))
      warn('L', WarnLine::COMPLETE, "%ss %s and %s overlap: possible double counting", kindWord,
           earlier->name, entry->name);
    earlier = earlier->next;
    if (!earlier && inCacheList) {
      earlier = logfileList;
      inCacheList = false;
    }
  }
}

static void writeSummaries(LogFileEntry* entry, bool isLogfile, const char* kindWord,
                           const char* shownName) {
  const FileCounters& c = entry->counters;
  debug('S', "Successful requests: %lu", (unsigned long)c.count[SUCCESS_REQUESTS]);
  debug('S', "Redirected requests: %lu", (unsigned long)c.count[REDIRECT_REQUESTS]);
  debug('S', "Failed requests: %lu", (unsigned long)c.count[FAILED_REQUESTS]);
  debug('S', "Requests returning informational status code: %lu",
        (unsigned long)c.count[INFO_REQUESTS]);
  debug('S', "Status code not given: %lu", (unsigned long)c.count[NOSTATUS_REQUESTS]);
  if (!isLogfile) return;
  debug('S', "Unwanted lines: %lu", (unsigned long)c.count[UNWANTED_LINES]);
  debug('S', "Corrupt lines: %lu", (unsigned long)c.count[CORRUPT_LINES]);
  uint64_t others = countedRequests(c) + c.count[UNWANTED_LINES];
  uint64_t corrupt = c.count[CORRUPT_LINES];
  if (corrupt > 10 && corrupt > others / 10) {
    warn('L', WarnLine::COMPLETE,
         "Large number of corrupt lines in %s %s: turn debugging on or try different LOGFORMAT",
         kindWord, shownName);
    if (warningOn('L')) listFormats(diagnosticsChannel(), entry->formats);
  }
}

static void closeStream(LogFileEntry* entry, const char* kindWord) {
  switch (entry->kind) {
    case SOURCE_PIPE: {
      bool succeeded = closeUncompressPipe(static_cast<FILE*>(entry->handle));
      // A command stopped early by the closed pipe fails for that reason alone.
      if (!succeeded && entry->readToEnd)
        warn('F', WarnLine::COMPLETE, "Problems uncompressing %s %s", kindWord, entry->name);
      break;
    }
    // Truncated or corrupt compressed data ends the file early; say so rather than let the
    // counts silently miss its tail.
    case SOURCE_GZIP:
    case SOURCE_XZ:
    case SOURCE_ZSTD:
      streamDecompressorOf(entry->kind)->close(entry->handle);
      if (entry->readFailed)
        warn('F', WarnLine::COMPLETE, "Problems uncompressing %s %s", kindWord, entry->name);
      break;
    case SOURCE_ZIP_MEMBER:
      // The archive stays open for the entry that follows.
      if (!closeZipMember(entry->handle) || entry->readFailed)
        warn('F', WarnLine::COMPLETE, "Problems uncompressing %s %s", kindWord, entry->name);
      break;
    case SOURCE_BZIP2:
      closeBzip2(entry->bzipHandle);
      fclose(static_cast<FILE*>(entry->handle));
      if (entry->readFailed)
        warn('F', WarnLine::COMPLETE, "Problems uncompressing %s %s", kindWord, entry->name);
      break;
    case SOURCE_PLAIN:
      // Standard input stays open: closing it would hand its descriptor to the next file.
      if (entry->handle != stdin) fclose(static_cast<FILE*>(entry->handle));
      break;
    case SOURCE_CLOSED:
    case SOURCE_ZIP_ARCHIVE:
      break;
  }
  entry->handle = nullptr;
  entry->bzipHandle = nullptr;
}

void closeSource(LogFileEntry* entry, LogFileEntry* cacheList, LogFileEntry* logfileList,
                 const char* kindWord, DateWindow* window, FileCounters* totals) {
  if (entry->kind == SOURCE_CLOSED || !entry->handle) return;
  const char* shownName = isStdinName(entry->name) ? "stdin" : entry->name;
  if (entry->kind == SOURCE_ZIP_ARCHIVE) {
    debug('F', "Closing zip file %s", shownName);
    closeZipArchive(entry->handle);
    entry->handle = nullptr;
    return;
  }

  debug('F', "Closing %s %s", kindWord, shownName);
  writeSummaries(entry, logfileList != nullptr, kindWord, shownName);

  for (size_t i = 0; i < FILE_COUNTER_COUNT; ++i)
    addCount64(&totals->count[i], entry->counters.count[i]);
  totals->successBytes += entry->counters.successBytes;
  totals->successBytes7 += entry->counters.successBytes7;

  if (entry->earliest <= entry->latest) {
    if (entry->earliest < window->earliest) window->earliest = entry->earliest;
    if (entry->latest > window->latest) window->latest = entry->latest;
    if (entry->timeOffset > 0)
      debug('S', "Times in %s offset by +%d minutes", kindWord, entry->timeOffset);
    else if (entry->timeOffset < 0)
      debug('S', "Times in %s offset by %d minutes", kindWord, entry->timeOffset);
    debug('S', "Earliest entry in %s: %s", kindWord,
          formatTimeCodeWith(kEnglishDateNames, ENTRY_TIME_FORMAT, entry->earliest, 0));
    debug('S', "Latest entry in %s: %s", kindWord,
          formatTimeCodeWith(kEnglishDateNames, ENTRY_TIME_FORMAT, entry->latest, 0));
    testOverlaps(entry, cacheList, logfileList, kindWord);
  } else if (countedRequests(entry->counters) > 0) {
    debug('S', "No times in %s", kindWord);
  }

  closeStream(entry, kindWord);
}
