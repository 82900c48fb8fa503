// Item records: making, copying, counting a line into one and merging two.
#include "store/item_record.h"

#include <cstring>

// A record and its counters are laid out in one pool block, and script strings decide which
// counters change. Each string is a run of byte pairs, column then operation, so counting a line
// and merging two records follow the same strings. The thread's pool pointers start at the shared
// pool until a thread points them elsewhere.
StringPool gItemPool = {.alignment = 8};
thread_local StringPool* gThreadItemPool = &gItemPool;
thread_local StringPool* gThreadRecordPool = &gItemPool;

namespace {

// Full-width zero rows, so copying a sentinel with up to COUNTER_COLUMNS counters stays in bounds.
uint32_t gSentinelCounters[2][COUNTER_COLUMNS];

// Counts saturate: a count past 4294967295 would otherwise wrap and report a tiny number.
// Returns true when the addition stopped there.
inline bool addCount(uint32_t* counter, uint32_t amount) {
  uint32_t sum;
  // For example, 4294967290 plus 10 wraps to 4 and is stored as 4294967295; landing exactly on
  // 4294967295 is not reported.
  const bool over = __builtin_add_overflow(*counter, amount, &sum);
  *counter = over ? UINT32_MAX : sum;
  return over;
}

inline void keepLater(uint32_t* counter, uint32_t date) {
  if (date > *counter) *counter = date;
}

// 0 means no date, so it never wins.
inline void keepEarlier(uint32_t* counter, uint32_t date) {
  // An empty counter takes the date even when that is 0 too, which leaves it empty.
  if (*counter == 0 || (date != 0 && date < *counter)) *counter = date;
}

// The counters start right behind the header. Nothing is initialised here except the counters
// pointer, so callers must fill every other field.
ItemRecord* allocRecord(StringPool* pool, unsigned ncols) {
  void* memory = poolAlloc(pool, sizeof(ItemRecord) + ncols * sizeof(uint32_t));
  ItemRecord* record = static_cast<ItemRecord*>(memory);
  record->counters = reinterpret_cast<uint32_t*>(record + 1);
  return record;
}

}  // namespace

ItemRecord gExcludedRecord = {0, 0, gSentinelCounters[0], 1, 0};
ItemRecord gBlankRecord = {0, 0, gSentinelCounters[1], 1, 0};

ItemRecord* recordNew(unsigned ncols, bool page) {
  ItemRecord* record = allocRecord(gThreadRecordPool, ncols);
  record->bytes = 0;
  record->bytes7 = 0;
  std::memset(record->counters, 0, ncols * sizeof(uint32_t));
  record->itemOwned = 1;
  record->page = page;
  return record;
}

ItemRecord* recordCopy(const ItemRecord* source, StringPool* pool, unsigned ncols) {
  ItemRecord* record = allocRecord(pool, ncols);
  record->bytes = source->bytes;
  record->bytes7 = source->bytes7;
  std::memcpy(record->counters, source->counters, ncols * sizeof(uint32_t));
  // Marks the copy as one that treeAdd may merge into directly, without copying it again.
  record->itemOwned = 0;
  record->page = source->page;
  return record;
}

bool recordCountLine(ItemRecord* record, const LineCounts& counts, const CountScript& script,
                     unsigned statusClass, double bytes) {
  if (statusClass > STATUS_REDIRECT) return false;
  uint32_t* counters = record->counters;
  bool limited = false;
  // A column byte with the high bit set ends the string, so columns stay below 128.
  for (const uint8_t* p = script.forClass(statusClass); !(p[0] & 0x80); p += 2) {
    uint32_t* counter = counters + p[0];
    switch (p[1]) {
      case OP_LAST_DATE:
        keepLater(counter, counts.value[4]);
        break;
      case OP_FIRST_DATE:
        keepEarlier(counter, counts.value[5]);
        break;
      default:
        // The mask keeps the index within the four addable values, so a date is never summed.
        limited |= addCount(counter, counts.value[p[1] & 3]);
        break;
    }
  }
  if (statusClass == STATUS_SUCCESS) {
    record->bytes += bytes;
    if (counts.value[1]) record->bytes7 += bytes;
  }
  return limited;
}

bool recordMerge(ItemRecord* target, const ItemRecord* source, const CountScript* script) {
  if (!script) return false;
  bool limited = false;
  for (unsigned statusClass = 0; statusClass <= STATUS_REDIRECT; ++statusClass) {
    for (const uint8_t* p = script->forClass(statusClass); !(p[0] & 0x80); p += 2) {
      uint32_t* counter = target->counters + p[0];
      // The value comes from the same column of source, so the operation only selects how to
      // combine. An added column must appear once across the three strings, or source would count
      // twice.
      uint32_t value = source->counters[p[0]];
      switch (p[1]) {
        case OP_LAST_DATE:
          keepLater(counter, value);
          break;
        case OP_FIRST_DATE:
          keepEarlier(counter, value);
          break;
        default:
          limited |= addCount(counter, value);
          break;
      }
    }
  }
  target->bytes += source->bytes;
  target->bytes7 += source->bytes7;
  return limited;
}
