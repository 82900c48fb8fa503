// Making the run's stores, turning their hashes into lists, and finding a report's tree or
// derived items.
#include "store/stores.h"

#include "base/diagnostics.h"
#include "base/pool.h"
#include "store/item_hash.h"

void createItemHashes(Stores* stores) {
  for (ItemHash*& hash : stores->hashes) hash = itemHashNew(ITEM_HASH_INITIAL_SIZE);
}

RangeBucket* makeRangeTable(const double* bounds) {
  size_t n = 0;
  while (bounds[n] >= 0) ++n;
  RangeBucket* table = static_cast<RangeBucket*>(allocOrFail((n + 1) * sizeof(RangeBucket)));
  for (size_t i = 0; i <= n; ++i) {
    table[i] = RangeBucket();
    table[i].bound = bounds[i];
  }
  return table;
}

void finishItemLists(Stores* stores) {
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind)
    if (stores->hashes[kind]) stores->itemLists[kind] = itemHashToList(stores->hashes[kind]);
}

ReportTree* reportTreeOf(const Stores& stores, unsigned report) {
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
