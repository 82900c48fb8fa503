// Choosing the rows of one item report (or one tree level): the report's own include list,
// the totals and maxima, the floor (a minimum of a measure, or the top N), the sort by the
// report's key with its tie rule, and the not-listed record that sums the items left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "report/output_ops.h"
#include "report/item_counts.h"
#include "config/report_table.h"
#include "report/table_writer.h"
#include "base/timecode.h"
#include "store/columns.h"

struct ItemEntry;
struct ItemRecord;

// The counter slots of a report's six measures in its records: the count column of the
// report's class, its 7-day column, pages, 7-day pages, and the last and first date of the
// class. NO_SLOT where the kind keeps no such counter (its value reads as 0).
struct ReportSlots {
  uint8_t count = NO_SLOT, count7 = NO_SLOT, pages = NO_SLOT, pages7 = NO_SLOT;
  uint8_t lastDate = NO_SLOT, firstDate = NO_SLOT;
};
// The slots of a report of the given class through the kind's map.
ReportSlots reportSlots(const ColumnMap* map, ReportClass statusClass);
// The fixed slots 0, 1, 2, 3, 8, 11 of the 14-counter records of the array reports.
ReportSlots arraySlots();

// The value of slot in record (0 for NO_SLOT).
uint32_t slotValue(const ItemRecord* record, uint8_t slot);

// Sums of the items left out by the floor: counts (64-bit: they sum many 32-bit items),
// bytes, the latest last date and the earliest non-zero first date.
struct NotListedRecord {
  uint64_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0, bytes7 = 0;
  TimeCode lastDate = 0, firstDate = 0;
};

// What a floor compares: a counter slot against a whole minimum, or a byte total against a
// real threshold. A negative threshold asks for the top -threshold items.
struct FloorTest {
  enum class Measure : uint8_t { COUNTER, BYTES, BYTES7 } measure = Measure::COUNTER;
  uint8_t slot = NO_SLOT;  // COUNTER only
  uint32_t minimum = 0;    // the smallest whole number not below threshold (threshold >= 0)
  double threshold = 0;
};
// The measure and threshold of floor: "%" scales the number by the report total of the
// measure, ":" by the largest single item (both times 0.01), a byte prefix letter multiplies
// by 1024 per step ("k" 1 .. "Y" 8); dates are compared as time codes, unscaled.
FloorTest floorThreshold(const Floor& floor, const ReportSlots& slots, const TableTotals& totals,
                         const ColumnMaxima& maxima);

// Whether name is one of the two domain placeholders, "[unknown domain]" and
// "[domain not given]".
bool isDomainPlaceholder(const char* name);

// The key alphabetical sorting of host-like reports compares: the two domain placeholders stay;
// a name that begins and ends with a digit has each dot-separated number written with three
// digits (leading zeros dropped, then added), so that 10.2.3.4 sorts as 010.002.003.004; any
// other name has its dot-separated labels reversed (a.b.c becomes c.b.a). A dot-separated
// part of a numeric name that is not a plain number (an IPv6 address) is kept as it is. The
// names themselves are never changed. Appends the key to key.
void hostSortKey(const char* name, std::string* key);

// How one list (or one tree level) is selected.
struct SelectOptions {
  Floor floor;
  SortBy sortBy = REQUESTS;
  bool hostLike = false;      // ALPHABETICAL compares hostSortKey of the names
  bool topLevel = true;       // clear and compute the totals, maxima and dates
  bool keepOrder = false;     // File Size and Processing Time: no filter, floor or sort
  bool wantNotListed = true;  // sum the left-out items into the not-listed record
  ReportSlots slots;
  // The report's output include/exclude list and its test; a null test keeps every name.
  const FilterEntry* include = nullptr;
  NameKeepTest keep = nullptr;
  // The name tested against the include list: null tests the entry's own name; a tree level
  // passes the node's full name. The returned text is valid until the next call.
  const char* (*testName)(const ItemEntry* entry, const void* context) = nullptr;
  const void* nameContext = nullptr;
};

// Totals of the six measures over the items that pass the include list, maxima of the report
// (raised by the not-listed record at the top level), and the latest last date and earliest
// non-zero first date of the accepted items (0 for none).
struct SelectFigures {
  TableTotals totals;
  ColumnMaxima maxima;
  TimeCode latest = 0;
  TimeCode earliest = 0;
};

struct SelectResult {
  unsigned long shown = 0;      // items left in *first
  unsigned long notListed = 0;  // items counted into the not-listed record
  NotListedRecord record;
};

// Selects the items of the lists *first and *second (walked first, then second). Unless
// keepOrder, an item without an own record, with a count column of 0, or whose name (given
// its page flag) fails the include list is rejected. At the top level the accepted items
// make the totals, maxima and dates in figures (cleared first); deeper levels leave figures
// as they are and use them for "%" and ":" floors. The floor keeps items whose measure
// reaches it (a threshold of at most 0.5 keeps every item with a request), or the N largest
// (the first met staying among equal values at the cut-off); the kept items are sorted by
// sortBy: counts, dates and bytes largest first, ALPHABETICAL by bytes smallest first, RANDOM
// as met; equal items end up in the reverse of their order before the sort (a top-N list
// sorted by its own measure, or RANDOM, is instead largest first with equal values as met).
// Leaves the shown items in shown order in *first and the not-listed items followed by the
// rejected ones in *second. Time O(n log n); memory a few words per item, names not copied.
void selectItems(ItemEntry** first, ItemEntry** second, const SelectOptions& options,
                 SelectFigures* figures, SelectResult* result);
