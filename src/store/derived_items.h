// DerivedItems: the items of the Search Query, Search Word, Internal Search Query, Internal
// Search Word, Browser Summary and Operating System reports, derived from the names of
// another kind's items by a cut function and counted in a hash of their own.
#pragma once

#include "base/pool.h"
#include "store/item_hash.h"
#include "store/report_tree.h"

struct DerivedItems {
  ItemHash* hash = nullptr;
  CutFunction cut = nullptr;
  StringPool pool = {.alignment = 8};  // derived names are copied here before itemAdd
  const void* extra = nullptr;         // passed to cut (search-engine pairs, robot chain)
};
constexpr unsigned FIRST_DERIVED_REPORT = 35;
constexpr unsigned DERIVED_REPORTS = 6;  // reports 35..40

// Gives the descriptor an empty hash of ITEM_HASH_INITIAL_SIZE buckets, cut and extra.
void initDerivedItems(DerivedItems* derived, CutFunction cut, const void* extra);

// Derives the names of one entry and counts its own record into each: every derived name is
// copied into the descriptor's pool, added raw to its hash with rules (the conversion of the
// derived report; no include/exclude chain, page 0) and, unless it resolves to BLANK or
// EXCLUDED, receives entry's record merged with script.
void deriveEntry(DerivedItems* derived, const ItemEntry* entry, const ItemRules* rules,
                 const CountScript* script, unsigned ncols);

// deriveEntry for each entry with an own record of first, then of second.
void deriveItems(DerivedItems* derived, const ItemEntry* first, const ItemEntry* second,
                 const ItemRules* rules, const CountScript* script, unsigned ncols);
