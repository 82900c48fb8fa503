// Stores: the run's counted data as one value that its owner passes down. Reading the cache
// files and logfiles fills it (the six item hashes, the three range tables, the run totals);
// the hashes become lists once reading is over; the reports and the cache writer read it.
// Each kind's column map and count script, chosen from the settings, say what a record holds.
#pragma once

#include <cstdint>

#include "base/timecode.h"
#include "store/columns.h"
#include "store/file_counters.h"

struct ItemHash;
struct ItemEntry;

// One bucket of the File Size, Status Code or Processing Time report: its bound and its
// counts. A table ends with a row whose bound is -1.
struct RangeBucket {
  double bound = 0;
  uint32_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0, bytes7 = 0;
  TimeCode firstDate = 0, lastDate = 0;
};

struct Stores {
  ItemHash* hashes[ITEM_KIND_COUNT] = {};       // while reading; a kind without is never stored
  ItemEntry* itemLists[ITEM_KIND_COUNT] = {};   // after finishItemLists
  ColumnMap* columnMaps[ITEM_KIND_COUNT] = {};  // a kind without map or script is not counted
  CountScript* countScripts[ITEM_KIND_COUNT] = {};
  RangeBucket* sizeRanges = nullptr;      // file sizes (bytes)
  RangeBucket* statusRanges = nullptr;    // status codes
  RangeBucket* procTimeRanges = nullptr;  // processing times
  FileCounters totals;                    // run totals of all files read
};

// Gives stores six empty item hashes (ITEM_HASH_INITIAL_SIZE buckets), living for the run.
void createItemHashes(Stores* stores);

// A range table with the lower bounds given (ended by -1) and zero counts; the last row, bound
// -1, takes every value above the last bound. It lives for the run.
RangeBucket* makeRangeTable(const double* bounds);

// The end of reading: each kind's hash becomes its list (itemHashToList).
void finishItemLists(Stores* stores);
