// Reading cache files of types 1 to 5 through the shared line buffer (so compressed caches
// read as compressed logfiles do): the header, the T and D lines, then time, item and bucket
// lines, each checked field by field; a damaged line is warned about and skipped.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "input/field_parsers.h"
#include "input/line_context.h"
#include "input/logfile_entry.h"
#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "base/diagnostics.h"
#include "input/cache_reader.h"
#include "store/cache_file.h"
#include "store/item_hash.h"

namespace {

constexpr size_t LONG_LINE_HEAD = 128;  // bytes of an over-long line kept for its warning
constexpr size_t QUOTED_LINE = 76;
constexpr size_t QUOTED_LONG_LINE = 70;
constexpr unsigned SLOTS_PER_DAY = 288;
constexpr unsigned SIZE_BUCKETS = 11;
constexpr unsigned STATUS_LIMIT = 600;
constexpr unsigned PROCTIME_LIMIT = 600002;
constexpr TimeCode SLOT_SLACK = 4;  // minutes a slot may start before the span it belongs to

// The cache file's lines, one at a time, from a reading context of its own: a line ends at a line
// feed, a carriage return before it is dropped, and the last line may lack its line feed.
// A line too long for the buffer keeps only its head.
class CacheLines {
 public:
  explicit CacheLines(LogFileEntry* entry) : cx_(newLineContext()) { startReading(cx_, entry); }
  ~CacheLines() { deleteLineContext(cx_); }
  CacheLines(const CacheLines&) = delete;
  CacheLines& operator=(const CacheLines&) = delete;

  // The context, whose text pools also take the item names read.
  LineContext* context() { return cx_; }

  // False at the end of the file. The line stays valid until the next call.
  bool next(std::string_view* line, bool* cut) {
    LineBuffer& b = cx_->buffer;
    *cut = false;
    if (!b.readPos) {
      if (fillBuffer(cx_, b.bufferStart, LINE_BUFFER_SIZE) != 0) return false;
      b.readPos = b.lineStart = b.bufferStart;
    }
    b.lineStart = b.readPos;
    size_t scanned = 0;
    for (;;) {
      char* from = b.lineStart + scanned;
      auto* end = static_cast<char*>(memchr(from, '\n', size_t(b.dataEnd - from)));
      if (end) {
        b.readPos = end + 1;
        return take(b.lineStart, end, line);
      }
      scanned = size_t(b.dataEnd - b.lineStart);
      if (refillLine(cx_)) continue;
      if (!b.sourceEnded && b.dataEnd == b.bufferStart + LINE_BUFFER_SIZE) {
        // The line fills the buffer: keep its head and read on over the rest.
        *cut = true;
        scanned = LONG_LINE_HEAD;
        if (fillBuffer(cx_, b.lineStart + LONG_LINE_HEAD, LINE_BUFFER_SIZE - LONG_LINE_HEAD) == 0)
          continue;
      }
      if (scanned == 0 && !*cut) return false;
      b.readPos = b.dataEnd;
      return take(b.lineStart, b.dataEnd, line);
    }
  }

 private:
  static bool take(const char* start, const char* end, std::string_view* line) {
    if (end > start && end[-1] == '\r') --end;
    *line = std::string_view(start, size_t(end - start));
    return true;
  }

  LineContext* cx_;
};

// A line split at its tabs into at most `limit` fields; the last field keeps the rest of the
// line (tabs included), so a line with more fields than expected shows in count == limit.
struct Fields {
  static constexpr unsigned MAX = 14;
  std::string_view field[MAX];
  unsigned count = 0;
};
Fields splitFields(std::string_view line, unsigned limit) {
  Fields f;
  for (;;) {
    if (f.count + 1 == limit) {
      f.field[f.count++] = line;
      return f;
    }
    size_t tab = line.find('\t');
    f.field[f.count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) return f;
    line.remove_prefix(tab + 1);
  }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A count: digits only, within the width of *value (32 bits, or 64 for the totals).
template <typename Count>
bool parseCount(std::string_view text, Count* value) {
  if (text.empty() || !isDigit(text[0])) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// A byte amount: a real number that starts with a digit.
bool parseBytes(std::string_view text, double* value) {
  if (text.empty() || !isDigit(text[0])) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 0;
}

// Parses fields [first, first + n) of f as counts into values.
template <typename Count>
bool parseCounts(const Fields& f, unsigned first, unsigned n, Count* values) {
  for (unsigned i = 0; i < n; ++i)
    if (!parseCount(f.field[first + i], &values[i])) return false;
  return true;
}

enum class LineVerdict : uint8_t { OK, INCOMPLETE, CORRUPT, OUT_OF_RANGE };

struct CacheReader {
  const LineRun& run;
  LogFileEntry* entry;
  int type = 0;
  StringPool* textPools = nullptr;                 // the reading context's
  TimeCode spanFrom = 0, spanTo = NO_UPPER_LIMIT;  // the D line's span

  bool inSevenDays(TimeCode code) const {
    return code > run.window->bounds.sevenDayStart && code <= run.window->bounds.sevenDayEnd;
  }
  bool inWindow(TimeCode code) const { return code >= run.window->bounds.from && code <= run.window->bounds.to; }

  void widen(TimeCode low, TimeCode high) {
    if (low < entry->earliest) entry->earliest = low;
    if (high > entry->latest) entry->latest = high;
  }

  void countDay(TimeCode code, uint64_t requests, uint64_t pages, double bytes) {
    addToDaySeries(run.window, code, requests, pages, bytes, run.pipeline->bucketsPerDay);
    if (inSevenDays(code)) {
      FileCounters& c = entry->counters;
      addCount64(&c.count[SUCCESS_REQUESTS7], requests);
      addCount64(&c.count[SUCCESS_PAGES7], pages);
      c.successBytes7 += bytes;
    }
  }

  LineVerdict timeLine(std::string_view line);
  LineVerdict itemLine(std::string_view line);
  LineVerdict bucketLine(std::string_view line);
  LineVerdict hourLine(std::string_view line, bool* endOfFile);
  void storeItem(unsigned kind, std::string_view name, const uint32_t values[COUNTER_COLUMNS],
                 double bytes);
};

// day, slot, requests, pages, bytes.
LineVerdict CacheReader::timeLine(std::string_view line) {
  Fields f = splitFields(line, 6);
  if (f.count < 5) return LineVerdict::INCOMPLETE;
  if (f.count > 5) return LineVerdict::CORRUPT;
  uint64_t v[4];  // a slot's counts may pass 2^32 in a cache merged from others
  double bytes;
  if (!parseCounts(f, 0, 4, v) || !parseBytes(f.field[4], &bytes)) return LineVerdict::CORRUPT;
  if (v[0] > UINT32_MAX || v[1] >= SLOTS_PER_DAY) return LineVerdict::CORRUPT;
  const uint64_t day = v[0], slot = v[1], requests = v[2], pages = v[3];
  uint64_t start = day * MINUTES_PER_DAY + slot * 5u;
  if (start + SLOT_SLACK < spanFrom || start > spanTo) return LineVerdict::OUT_OF_RANGE;
  TimeCode slotStart = TimeCode(start);
  // The slot's data lies within [slot start, slot start + 4], cut to the span: the span's
  // ends are the exact first and last times, the slot start stands for the rest.
  TimeCode code = slotStart;
  TimeCode low = slotStart, high = slotStart;
  if (slotStart < spanFrom) {
    code = low = spanFrom;
  } else if (spanTo - slotStart <= SLOT_SLACK) {
    code = spanTo;
  }
  if (spanFrom >= slotStart && spanFrom - slotStart <= SLOT_SLACK) low = spanFrom;
  if (spanTo >= slotStart && spanTo - slotStart <= SLOT_SLACK) high = spanTo;
  if (!inWindow(code)) return LineVerdict::OK;
  countDay(code, requests, pages, bytes);
  if (requests)
    widen(low < run.window->bounds.from ? run.window->bounds.from : low,
          high > run.window->bounds.to ? run.window->bounds.to : high);
  return LineVerdict::OK;
}

void CacheReader::storeItem(unsigned kind, std::string_view name,
                            const uint32_t values[COUNTER_COLUMNS], double bytes) {
  const ItemRules& rules = run.pipeline->kinds[kind].rules;
  ItemHash* hash = run.stores->hashes[kind];
  const ColumnMap* map = run.stores->columnMaps[kind];
  const CountScript* script = run.stores->countScripts[kind];
  if (!map || !script) return;
  StringPool* pool = &textPools[kind];
  char* text = poolCopy(pool, name);
  uint8_t level = run.pipeline->lowMem[kind];
  if (!hash && level < 3) level = 3;
  ItemRecord* record;
  if (level <= 1) {
    record = itemAdd(pool, hash, map->ncols, &rules, PAGE_DECIDE, true)->own;
  } else {
    bool isPage = rules.isPage && rules.isPage(&rules, text);
    if (rules.keep && !rules.keep(&rules, text, isPage)) {
      poolUndoLast(pool);
      return;
    }
    if (level == 3) {
      feedLowMemItem(run, ItemKind(kind), text, values, bytes);
      poolUndoLast(pool);
      return;
    }
    record = itemAdd(pool, hash, map->ncols, &rules, isPage ? 1 : 0, true)->own;
  }
  if (!isRealRecord(record)) return;
  LineCounts success{{values[REQUESTS], 0, values[PAGES], 0, values[LASTDATE], values[FIRSTDATE]}};
  LineCounts redirect{{values[REDIRECTS], 0, 0, 0, values[REDIRLASTDATE], values[REDIRFIRSTDATE]}};
  LineCounts failure{{values[FAILURES], 0, 0, 0, values[FAILLASTDATE], values[FAILFIRSTDATE]}};
  bool limited = recordCountLine(record, success, *script, STATUS_SUCCESS, bytes);
  limited |= recordCountLine(record, redirect, *script, STATUS_REDIRECT, 0);
  limited |= recordCountLine(record, failure, *script, STATUS_FAILURE, 0);
  if (limited) noteCountLimit(run.stores);
}

// kind, REQUESTS, PAGES, REDIRECTS, FAILURES, the three last dates, (type 5) the three first
// dates, bytes, name (the rest of the line).
LineVerdict CacheReader::itemLine(std::string_view line) {
  const unsigned counts = type >= 5 ? 10 : 7;
  const unsigned fields = counts + 3;
  Fields f = splitFields(line, fields);
  if (f.count < fields || f.field[fields - 1].empty()) return LineVerdict::INCOMPLETE;
  uint32_t kind;
  uint32_t v[10];
  double bytes;
  // A NUL byte would cut the name short without a word.
  if (!parseCount(f.field[0], &kind) || kind >= ITEM_KIND_COUNT || !parseCounts(f, 1, counts, v) ||
      !parseBytes(f.field[counts + 1], &bytes) ||
      f.field[fields - 1].find('\0') != std::string_view::npos)
    return LineVerdict::CORRUPT;
  uint32_t values[COUNTER_COLUMNS] = {};
  values[REQUESTS] = v[0];
  values[PAGES] = v[1];
  values[REDIRECTS] = v[2];
  values[FAILURES] = v[3];
  values[LASTDATE] = v[4];
  values[REDIRLASTDATE] = v[5];
  values[FAILLASTDATE] = v[6];
  // Older caches keep no first dates: the last dates stand in for them.
  values[FIRSTDATE] = counts == 10 ? v[7] : v[4];
  values[REDIRFIRSTDATE] = counts == 10 ? v[8] : v[5];
  values[FAILFIRSTDATE] = counts == 10 ? v[9] : v[6];
  storeItem(kind, f.field[fields - 1], values, bytes);
  return LineVerdict::OK;
}

// z: index, requests, pages, last, bytes; c: code, requests, last; P: bound, requests, pages,
// last, bytes.
LineVerdict CacheReader::bucketLine(std::string_view line) {
  const char letter = line[0];
  const unsigned fields = letter == 'c' ? 4 : 6;
  Fields f = splitFields(line, fields + 1);
  if (f.count < fields) return LineVerdict::INCOMPLETE;
  if (f.count > fields) return LineVerdict::CORRUPT;
  uint32_t first, v[3] = {};
  double bytes = 0;
  if (!parseCount(f.field[1], &first)) return LineVerdict::CORRUPT;
  if (letter == 'c') {
    if (first >= STATUS_LIMIT || !parseCounts(f, 2, 2, v)) return LineVerdict::CORRUPT;
    if (RangeBucket* codes = run.stores->statusRanges)
      addToRange(codes, first, v[0], 0, 0, 0, 0, 0, v[1]);
    return LineVerdict::OK;
  }
  if (!parseCounts(f, 2, 3, v) || !parseBytes(f.field[5], &bytes)) return LineVerdict::CORRUPT;
  if (letter == 'z') {
    if (first >= SIZE_BUCKETS) return LineVerdict::CORRUPT;
    if (run.stores->sizeRanges) {
      // Searched from the bucket itself with its own bound, addToRange adds to that bucket.
      RangeBucket* bucket = &run.stores->sizeRanges[first];
      addToRange(bucket, bucket->bound, v[0], 0, v[1], 0, bytes, 0, v[2]);
    }
  } else {
    if (first >= PROCTIME_LIMIT) return LineVerdict::CORRUPT;
    if (RangeBucket* times = run.stores->procTimeRanges)
      addToRange(times, first, v[0], 0, v[1], 0, bytes, 0, v[2]);
  }
  return LineVerdict::OK;
}

// Types 1 and 2: "YYYYMMDDHH:" and for this hour and each later one of the day its requests,
// (type 2) pages and bytes, all separated by ":". A group starting with "*" ends the file.
LineVerdict CacheReader::hourLine(std::string_view line, bool* endOfFile) {
  if (line.size() < 11 || line[10] != ':') return LineVerdict::CORRUPT;
  unsigned digits[10];
  for (unsigned i = 0; i < 10; ++i) {
    if (!isDigit(line[i])) return LineVerdict::CORRUPT;
    digits[i] = unsigned(line[i] - '0');
  }
  unsigned year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  unsigned month = digits[4] * 10 + digits[5], day = digits[6] * 10 + digits[7];
  unsigned hour = digits[8] * 10 + digits[9];
  if (year < 1970 || year > 2069 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(month - 1, year) || hour > 23)
    return LineVerdict::CORRUPT;

  struct Hour {
    uint32_t requests = 0, pages = 0;
    double bytes = 0;
  } hours[24];
  const unsigned perGroup = type == 2 ? 3 : 2;
  std::string_view rest = line.substr(11);
  unsigned last = hour;  // one past the last hour read
  bool ended = false, more = true;
  auto nextField = [&](std::string_view* field) {
    if (!more) return false;
    size_t colon = rest.find(':');
    *field = rest.substr(0, colon);
    if (colon == std::string_view::npos)
      more = false;
    else
      rest.remove_prefix(colon + 1);
    return true;
  };
  for (unsigned h = hour; h < 24; ++h) {
    std::string_view field[3];
    if (!nextField(&field[0])) return LineVerdict::INCOMPLETE;
    if (!field[0].empty() && field[0][0] == '*') {
      ended = true;
      break;
    }
    for (unsigned i = 1; i < perGroup; ++i)
      if (!nextField(&field[i])) return LineVerdict::INCOMPLETE;
    Hour& out = hours[h];
    if (!parseCount(field[0], &out.requests) || (type == 2 && !parseCount(field[1], &out.pages)) ||
        !parseBytes(field[perGroup - 1], &out.bytes))
      return LineVerdict::CORRUPT;
    last = h + 1;
  }
  if (!ended && more) return LineVerdict::CORRUPT;  // fields after hour 23

  FileCounters& c = entry->counters;
  for (unsigned h = hour; h < last; ++h) {
    const Hour& in = hours[h];
    if (in.requests == 0 && in.pages == 0 && in.bytes == 0) continue;
    TimeCode start = codeFromFields(year, month - 1, day, h, 0);
    for (unsigned k = 0; k < 12; ++k) {
      TimeCode code = start + 5 * k;
      if (!inWindow(code)) continue;
      auto share = [k](uint32_t n) {
        return uint32_t((uint64_t(k + 1) * n) / 12 - (uint64_t(k) * n) / 12);
      };
      uint32_t requests = share(in.requests);
      addToDaySeries(run.window, code, requests, share(in.pages), in.bytes / 12,
                     run.pipeline->bucketsPerDay);
      if (requests) widen(code, code);
    }
    c.count[SUCCESS_REQUESTS] += in.requests;
    c.count[SUCCESS_PAGES] += in.pages;
    c.successBytes += in.bytes;
    if (inSevenDays(start + 55)) {
      c.count[SUCCESS_REQUESTS7] += in.requests;
      c.count[SUCCESS_PAGES7] += in.pages;
      c.successBytes7 += in.bytes;
    }
  }
  *endOfFile = ended;
  return LineVerdict::OK;
}

void warnAboutLine(LineVerdict verdict, std::string_view line) {
  if (verdict == LineVerdict::OK) return;
  std::string quoted(line.substr(0, QUOTED_LINE));
  switch (verdict) {
    case LineVerdict::INCOMPLETE:
      warn('F', WarnLine::COMPLETE, "Incomplete line in cache file looking like\n%s",
           quoted.c_str());
      break;
    case LineVerdict::CORRUPT:
      warn('F', WarnLine::COMPLETE, "Ignoring corrupt line in cache file looking like\n%s",
           quoted.c_str());
      break;
    case LineVerdict::OUT_OF_RANGE:
      warn('F', WarnLine::COMPLETE,
           "Ignoring line in cache file with out-of-range dates looking like\n%s", quoted.c_str());
      break;
    case LineVerdict::OK:
      break;
  }
}

// The header's type digit, 0 when the line is not an ovelin cache header.
int headerType(std::string_view line) {
  constexpr std::string_view start = "CACHE type ", producer = " produced by ovelin";
  if (line.substr(0, start.size()) != start || line.size() <= start.size()) return 0;
  char digit = line[start.size()];
  if (digit <= '0' || digit > '9') return 0;
  if (line.substr(start.size() + 1, producer.size()) != producer) return 0;
  return digit - '0';
}

// "T" and six counts (up to 2^64 - 1) and the bytes.
bool readTotals(std::string_view line, FileCounters* c) {
  Fields f = splitFields(line, 9);
  uint64_t v[6];
  double bytes;
  if (f.count != 8 || f.field[0] != "T" || !parseCounts(f, 1, 6, v) ||
      !parseBytes(f.field[7], &bytes))
    return false;
  addCount64(&c->count[NOSTATUS_REQUESTS], v[0]);
  addCount64(&c->count[INFO_REQUESTS], v[1]);
  addCount64(&c->count[SUCCESS_REQUESTS], v[2]);
  addCount64(&c->count[SUCCESS_PAGES], v[3]);
  addCount64(&c->count[REDIRECT_REQUESTS], v[4]);
  addCount64(&c->count[FAILED_REQUESTS], v[5]);
  c->successBytes += bytes;
  return true;
}

// "D", earliest, latest (not before the earliest).
bool readSpan(std::string_view line, TimeCode* from, TimeCode* to) {
  Fields f = splitFields(line, 4);
  uint32_t v[2];
  if (f.count != 3 || f.field[0] != "D" || !parseCounts(f, 1, 2, v) || v[1] < v[0]) return false;
  *from = v[0];
  *to = v[1];
  return true;
}

bool keepsFirstDates(const Stores& stores) {
  for (const ColumnMap* map : stores.columnMaps)
    if (map && (map->slot[FIRSTDATE] != NO_SLOT || map->slot[REDIRFIRSTDATE] != NO_SLOT ||
                map->slot[FAILFIRSTDATE] != NO_SLOT))
      return true;
  return false;
}

}  // namespace

void readCache(const LineRun& run, CacheReading* reading, LogFileEntry* entry) {
  CacheLines lines(entry);
  std::string_view line;
  bool cut;
  const int type = lines.next(&line, &cut) ? headerType(line) : 0;
  if (type == 0) {
    warn('F', WarnLine::COMPLETE, "%s is not an ovelin cache file: ignoring it", entry->name);
    return;
  }
  if (type > CACHE_TYPE) {
    warn('F', WarnLine::COMPLETE,
         "Can't understand cache file %s written by a later version of ovelin: ignoring it",
         entry->name);
    return;
  }
  CacheReader reader{run, entry, type, lines.context()->textPools};
  // The counts go to the entry only once the T and D lines are known to be sound.
  FileCounters totals;
  if (type >= 3) {
    if (!lines.next(&line, &cut) || cut || !readTotals(line, &totals)) {
      warn('F', WarnLine::COMPLETE, "Cache file %s is corrupt: ignoring it", entry->name);
      return;
    }
    if (type <= 4 && !reading->oldStyleWarned && keepsFirstDates(*run.stores)) {
      reading->oldStyleWarned = true;
      warn('M', WarnLine::COMPLETE,
           "Old-style cache file %s doesn't contain data on first-request times of items; so "
           "these may be overestimated",
           entry->name);
    }
    if (type >= 4) {
      if (!lines.next(&line, &cut) || cut || !readSpan(line, &reader.spanFrom, &reader.spanTo)) {
        warn('F', WarnLine::COMPLETE, "Cache file %s is corrupt: ignoring it", entry->name);
        return;
      }
      if (reader.spanTo > run.window->bounds.sevenDayStart && reader.spanTo != NO_UPPER_LIMIT)
        warn('M', WarnLine::COMPLETE,
             "Cache file %s doesn't contain last-seven-day statistics; so these may be "
             "underestimated",
             entry->name);
    }
    entry->counters = totals;
  }

  bool endOfFile = false;
  while (!endOfFile && lines.next(&line, &cut)) {
    if (line.empty()) {
      bool more = false;
      while (!more && lines.next(&line, &cut)) more = !line.empty() || cut;
      if (more)
        warn('F', WarnLine::COMPLETE, "Cache file %s has an empty line: ignoring the rest of it",
             entry->name);
      break;
    }
    if (cut || line.size() > CACHE_MAX_LINE) {
      std::string head(line.substr(0, QUOTED_LONG_LINE));
      warn('F', WarnLine::COMPLETE, "Ignoring long line in cache file starting\n%s", head.c_str());
      continue;
    }
    LineVerdict verdict;
    if (type <= 2)
      verdict = reader.hourLine(line, &endOfFile);
    else if (isDigit(line[0]) && line.size() > 1 && isDigit(line[1]))
      verdict = reader.timeLine(line);
    else if (isDigit(line[0]) && line.size() > 1 && line[1] == '\t')
      verdict = reader.itemLine(line);
    else if ((line[0] == 'z' || line[0] == 'c' || line[0] == 'P') && line.size() > 1 &&
             line[1] == '\t')
      verdict = reader.bucketLine(line);
    else
      verdict = LineVerdict::CORRUPT;
    warnAboutLine(verdict, line);
  }

  // The span of the D line is the exact span of the data (failures and redirects included,
  // which have no time lines); it stands for the file when the FROM/TO window holds it all.
  if (type >= 4 && reader.spanFrom <= reader.spanTo &&
      !(reader.spanFrom == 0 && reader.spanTo == NO_UPPER_LIMIT) &&
      reader.spanFrom >= run.window->bounds.from && reader.spanTo <= run.window->bounds.to)
    reader.widen(reader.spanFrom, reader.spanTo);
}
