// Start-up creation of the item hashes, report trees and derived-item descriptors.
#include "config/store_setup.h"

#include <new>

#include "config/settings.h"
#include "base/pool.h"
#include "store/derived_items.h"
#include "store/item_hash.h"

static_assert(REPORT_TREE_COUNT == REPORT_TREES);
static_assert(DERIVED_ITEMS_COUNT == DERIVED_REPORTS);
static_assert(FIRST_TREE_REPORT == FIRST_ITEM_REPORT);

void createStores(Settings* s) {
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind)
    s->hashes[kind] = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  for (unsigned i = 0; i < REPORT_TREES; ++i) {
    unsigned report = FIRST_TREE_REPORT + i;
    ReportTree* tree = new (allocOrFail(sizeof(ReportTree))) ReportTree();
    if (kSubItemDescriptors[i].command) tree->cut = reportTreeCut(report);
    s->reportTrees[i] = tree;
  }
  for (unsigned i = 0; i < DERIVED_REPORTS; ++i) {
    unsigned report = FIRST_DERIVED_REPORT + i;
    DerivedItems* derived = new (allocOrFail(sizeof(DerivedItems))) DerivedItems();
    initDerivedItems(derived, derivedItemsCut(report), nullptr);
    s->derivedItems[i] = derived;
  }
}

ReportTree* reportTreeOf(Settings* s, unsigned report) {
  if (report < FIRST_TREE_REPORT || report >= FIRST_TREE_REPORT + REPORT_TREES) return nullptr;
  return s->reportTrees[report - FIRST_TREE_REPORT];
}
