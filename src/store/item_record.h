// ItemRecord, the counters of one item (or tree node or derived item), the pool records come
// from, the shared sentinels EXCLUDED, BLANK and LINEITEM, LineCounts, and the operations that
// count a line into a record, copy a record and merge one record into another.
#pragma once

#include <cstdint>

#include "base/pool.h"
#include "base/timecode.h"
#include "store/columns.h"

struct ItemRecord {
  double bytes;        // bytes of successful requests
  double bytes7;       // the same in the last 7 days
  uint32_t* counters;  // ncols counters laid out by the kind's ColumnMap
  uint8_t itemOwned;   // 1: belongs to an item of an ItemHash; 0: a tree node's private copy
  uint8_t page;        // 1 when the item counts as a page (decided when the record is made)
};

// The values one line (or one cache-file item line) adds: a request, the in-last-7-days flag,
// the page flag, page-and-7-days, and the time code twice (for the last and first date).
struct LineCounts {
  uint32_t value[6];
};
inline LineCounts makeLineCounts(bool in7, bool page, TimeCode code) {
  return LineCounts{{1u, uint32_t(in7), uint32_t(page), uint32_t(page && in7), code, code}};
}

// Item records and entries live here for the whole run (alignment 8); process-wide for the
// same reason as the general pools (base/pool.h).
extern StringPool gItemPool;
// Where the entries and the records made on this thread come from: gItemPool for both, or on
// a storing thread of a parallel read two pools of that thread's own, which live for the run
// as well: the counting thread writes the records' counters while the storing thread reads
// the entries, so the two must not share cache lines.
extern thread_local StringPool* gThreadItemPool;
extern thread_local StringPool* gThreadRecordPool;

// Shared sentinels, with 14 zero counters that nothing ever changes. EXCLUDED: the item is
// excluded by its kind's include/exclude list, so the line is not counted. BLANK: the item is
// absent, empty or rejected by its conversion while the line is counted; nothing is added to it.
// Both are marked item-owned so that a tree never writes through them, and nothing counts into
// them: constants in all but type, whose addresses are the markers the per-line path compares.
extern ItemRecord gExcludedRecord;
extern ItemRecord gBlankRecord;
inline constexpr ItemRecord* EXCLUDED = &gExcludedRecord;
inline constexpr ItemRecord* BLANK = &gBlankRecord;

// True for a record that counts (neither missing nor a sentinel).
inline bool isRealRecord(const ItemRecord* record) {
  return record && record != EXCLUDED && record != BLANK;
}

// A record from gThreadRecordPool with ncols zero counters, zero bytes, item-owned and the page
// flag.
ItemRecord* recordNew(unsigned ncols, bool page);

// A private copy (item-owned 0) of record's first ncols counters, bytes and page flag, from pool.
ItemRecord* recordCopy(const ItemRecord* record, StringPool* pool, unsigned ncols);

// Applies the script string of statusClass (0..2; any other class does nothing) to record,
// then for a success adds bytes to bytes, and to bytes7 when the in-7-days value is set.
// Additions stop at the largest 32-bit count instead of wrapping to a small number; returns
// true when one did (see noteCountLimit).
bool recordCountLine(ItemRecord* record, const LineCounts& counts, const CountScript& script,
                     unsigned statusClass, double bytes);

// Adds source into target along all three strings of script: dates keep the later (op 4) or
// the earlier non-zero (op 5) value, every other op adds. Then adds the bytes once. Does
// nothing without a script. Additions stop at the largest 32-bit count; returns true when one
// did.
bool recordMerge(ItemRecord* target, const ItemRecord* source, const CountScript* script);
