// Making the run's stores, turning their hashes into lists, and finding a report's tree or
// derived items.
#include "store/stores.h"

#include <vector>

#include "base/diagnostics.h"
#include "base/pool.h"
#include "store/item_hash.h"

// Carries the counted data from reading to reporting. Hashes are made first; finishItemLists then
// turns each into a list and stores its request totals, so it must run once reading is over. The
// two lookups map a report number to an array index and give null outside their range.
void createItemHashes(Stores* stores) {
  for (ItemHash*& hash : stores->hashes) hash = itemHashNew(ITEM_HASH_INITIAL_SIZE);
}

RangeBucket* makeRangeTable(const double* bounds) {
  size_t n = 0;
  while (bounds[n] >= 0) ++n;
  // One row more than the bounds counted: {0, 10, -1} gives n = 2 and three rows, the -1 row
  // included.
  RangeBucket* table = static_cast<RangeBucket*>(allocOrFail((n + 1) * sizeof(RangeBucket)));
  for (size_t i = 0; i <= n; ++i) {
    table[i] = RangeBucket();
    table[i].bound = bounds[i];
  }
  return table;
}

namespace {

}  // namespace

void finishItemLists(Stores* stores, unsigned orderedKinds) {
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
    ItemHash* hash = stores->hashes[kind];
    if (!hash) continue;
    const ColumnMap* map = stores->columnMaps[kind];
    const uint8_t slots[2] = {slotOf(map, REQUESTS), slotOf(map, REQUESTS7)};
    unsigned counts[2];
    // The shift binds before the &, so orderedKinds 5 asks for the order of kinds 0 and 2.
    std::vector<ItemEntry*>* order = orderedKinds >> kind & 1 ? &stores->listOrders[kind] : nullptr;
    stores->itemLists[kind] = itemHashToCountedList(hash, slots, counts, order);
    stores->requestedItems[kind] = counts[0];
    stores->requestedItems7[kind] = counts[1];
  }
  stores->itemsCounted = true;
}

ReportTree* reportTreeOf(const Stores& stores, unsigned report) {
  // Testing the lower limit first keeps the unsigned subtraction below from wrapping.
  if (report < FIRST_TREE_REPORT || report >= FIRST_TREE_REPORT + REPORT_TREES) return nullptr;
  return stores.trees[report - FIRST_TREE_REPORT];
}

DerivedItems* derivedItemsOf(const Stores& stores, unsigned report) {
  if (report < FIRST_DERIVED_REPORT || report >= FIRST_DERIVED_REPORT + DERIVED_REPORTS)
    return nullptr;
  return stores.derived[report - FIRST_DERIVED_REPORT];
}

void noteCountLimit(Stores* stores) {
  if (stores->countLimitWarned) return;
  stores->countLimitWarned = true;
  warn('L', WarnLine::COMPLETE,
       "An item's count reached 4294967295: its counts stop there (the totals go on)");
}
