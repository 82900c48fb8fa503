// Derived items: cutting derived names out of item names and counting them.
#include "store/derived_items.h"

void initDerivedItems(DerivedItems* derived, CutFunction cut, const void* extra) {
  derived->hash = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  derived->cut = cut;
  derived->extra = extra;
}

void deriveEntry(DerivedItems* derived, const ItemEntry* entry, const ItemRules* rules,
                 const CountScript* script, unsigned ncols) {
  const char* start = nullptr;
  const char* end = nullptr;
  // The cut function acts as an iterator: start is null on the first call, later calls get back
  // the bounds it last set, and a null start ends the loop, so one name can count towards several
  // derived items or none.
  for (derived->cut(&start, &end, entry->name, derived->extra); start;
       derived->cut(&start, &end, entry->name, derived->extra)) {
    // itemAdd is given the pool but no name, so this copy has to come first.
    poolCopy(&derived->pool, std::string_view(start, size_t(end - start)));
    ItemEntry* item = itemAdd(&derived->pool, derived->hash, ncols, rules, 0, false);
    if (isRealRecord(item->result)) recordMerge(item->result, entry->own, script);
  }
}

void deriveItems(DerivedItems* derived, const ItemEntry* first, const ItemEntry* second,
                 const ItemRules* rules, const CountScript* script, unsigned ncols) {
  // Either list may be null. Entries without an own record are skipped because deriveEntry merges
  // from entry->own.
  for (const ItemEntry* list : {first, second})
    for (const ItemEntry* entry = list; entry; entry = entry->next)
      if (hasOwnRecord(entry)) deriveEntry(derived, entry, rules, script, ncols);
}
