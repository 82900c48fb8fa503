// Stores: the run's counted data as one value that its owner passes down. Reading the cache
// files and logfiles fills it (the six item hashes, the three range tables, the run totals);
// the hashes become lists once reading is over; the reports and the cache writer read it.
// Each kind's column map and count script, chosen from the settings, say what a record holds.
// The report trees and derived items, made from the settings' sub-item patterns and cuts,
// receive the items while reading (LOWMEM 3) or when their reports are written.
#pragma once

#include <cstdint>
#include <vector>

#include "base/timecode.h"
#include "store/columns.h"
#include "store/derived_items.h"
#include "store/file_counters.h"
#include "store/report_tree.h"

struct ItemHash;
struct ItemEntry;
struct CountryDb;

// One bucket of the File Size, Status Code or Processing Time report: its bound and its
// counts. A table ends with a row whose bound is -1.
struct RangeBucket {
  double bound = 0;
  uint32_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0, bytes7 = 0;
  TimeCode firstDate = 0, lastDate = 0;
};

constexpr unsigned LOW_MEM_LIST_SIZE = 8;
constexpr uint8_t LOW_MEM_LIST_END = 44;  // the report count: no report

struct Stores {
  ItemHash* hashes[ITEM_KIND_COUNT] = {};       // while reading; a kind without is never stored
  ItemEntry* itemLists[ITEM_KIND_COUNT] = {};   // after finishItemLists
  ColumnMap* columnMaps[ITEM_KIND_COUNT] = {};  // a kind without map or script is not counted
  CountScript* countScripts[ITEM_KIND_COUNT] = {};
  RangeBucket* sizeRanges = nullptr;      // file sizes (bytes)
  RangeBucket* statusRanges = nullptr;    // status codes
  RangeBucket* procTimeRanges = nullptr;  // processing times
  FileCounters totals;                    // run totals of all files read
  // One tree per item report 14..43 (its configured sub-item patterns, then the items under
  // them) and one descriptor per derived-item report 35..40.
  ReportTree* trees[REPORT_TREES] = {};
  DerivedItems* derived[DERIVED_REPORTS] = {};
  // The tree and derived-item reports built while reading (LOWMEM 3), each list ended by
  // LOW_MEM_LIST_END.
  uint8_t lowMemTreeReports[LOW_MEM_LIST_SIZE] = {LOW_MEM_LIST_END};
  uint8_t lowMemDerivedReports[LOW_MEM_LIST_SIZE] = {LOW_MEM_LIST_END};
  // The country database the Domain Report's tree places numerical addresses with (GEOIPFILE;
  // null: none, or it failed to open), open for the run; its owner closes it.
  CountryDb* countries = nullptr;
  bool countLimitWarned = false;  // noteCountLimit has warned
  // Counted by finishItemLists as it makes the lists, per kind: the items whose own record
  // has a non-zero REQUESTS counter, and REQUESTS7 counter. Nothing changes an item's record
  // or takes an item out of its kind's two lists after that, so the figures hold for the run.
  unsigned requestedItems[ITEM_KIND_COUNT] = {};
  unsigned requestedItems7[ITEM_KIND_COUNT] = {};
  bool itemsCounted = false;  // finishItemLists has counted (lists made by hand have not)
  // The entries of a kind's list in list order, made by finishItemLists for the kinds asked
  // for, for the first walk of the list; whoever walks it gives it up.
  std::vector<ItemEntry*> listOrders[ITEM_KIND_COUNT];
};

// An item's count stopped at 4294967295 (recordCountLine returned true): the first time in the
// run, warning L that such counts stop there. Item counts stay 32-bit to keep every item
// record small; the run totals are 64-bit and go on.
void noteCountLimit(Stores* stores);

// Gives stores six empty item hashes (ITEM_HASH_INITIAL_SIZE buckets), living for the run.
void createItemHashes(Stores* stores);

// A range table with the lower bounds given (ended by -1) and zero counts; the last row, bound
// -1, takes every value above the last bound. It lives for the run.
RangeBucket* makeRangeTable(const double* bounds);

// The end of reading: each kind's hash becomes its list (itemHashToList), counted into
// requestedItems and requestedItems7 through the kind's column map; the kinds whose bit is
// set in orderedKinds (bit k for kind k) also get their listOrders.
void finishItemLists(Stores* stores, unsigned orderedKinds = 0);

// The tree of item report 14..43, or nullptr (another report, or none made).
ReportTree* reportTreeOf(const Stores& stores, unsigned report);
// The derived items of report 35..40, or nullptr (another report, or none made).
DerivedItems* derivedItemsOf(const Stores& stores, unsigned report);
