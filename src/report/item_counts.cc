// Reading item counters through a kind's ColumnMap and deciding whether a report has an
// item to show. This file sees the store's types; its callers only forward declarations.
#include "report/item_counts.h"

#include <cstring>
#include <type_traits>

#include "store/columns.h"
#include "store/derived_items.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"

// Reads single counters out of item records and answers two questions with them: how many entries
// have a non-zero counter, and whether some entry would show under a rule. Both start from
// entryCounter, which gives 0 for an entry without a record of its own, so after a non-zero result
// entry->own may be read without another test. Listed entries are judged by the rule's name
// source, tree and derived-hash entries by their own names, and a search stops at the first entry
// that shows. The assertion keeps the header's cut type equal to the store's, so descriptor
// functions pass into rules without a cast.
static_assert(std::is_same_v<NameCutter, CutFunction>);

uint32_t entryCounter(const ItemEntry* entry, const ColumnMap* map, unsigned column) {
  if (!entry || !hasOwnRecord(entry)) return 0;
  const uint8_t slot = slotOf(map, column);
  // NO_SLOT has to be caught before indexing, since it is a marker and not a position in counters.
  return slot == NO_SLOT ? 0 : entry->own->counters[slot];
}

unsigned countNonZero(const ItemEntry* first, const ItemEntry* second, const ColumnMap* map,
                      unsigned column) {
  unsigned count = 0;
  for (const ItemEntry* list : {first, second}) {
    for (const ItemEntry* e = list; e; e = e->next) {
      // Lists of millions of entries: the entry after next and the next record are fetched
      // while this one is counted.
      if (const ItemEntry* next = e->next) {
        // Prefetching a null address does not fault, so the end of the list needs no test here.
        __builtin_prefetch(next->next);
        __builtin_prefetch(next->own);
      }
      if (entryCounter(e, map, column) != 0) ++count;
    }
  }
  return count;
}

namespace {

bool passes(const char* name, size_t length, bool isPage, const ShowRule& rule) {
  return !rule.keep || rule.keep(name, length, isPage, rule.filter);
}

// Each level is copied out, since the filter test and the conversion want a string of
// its own; a level longer than the buffer is tested cut at its end.
constexpr size_t LEVEL_BUFFER = 4096;

bool levelPasses(const char* start, const char* end, bool isPage, const ShowRule& rule) {
  char buffer[LEVEL_BUFFER];
  size_t length = static_cast<size_t>(end - start);
  // One byte is kept for the terminator: a level of 5000 bytes is tested as its first 4095.
  if (length >= LEVEL_BUFFER) length = LEVEL_BUFFER - 1;
  std::memcpy(buffer, start, length);
  buffer[length] = '\0';
  // The conversion may change the length as well as the text, so the filter gets the updated
  // length. A rejected name fails even when the rule has no filter.
  if (rule.convert && !rule.convert(buffer, &length, LEVEL_BUFFER, rule.report)) return false;
  return passes(buffer, length, isPage, rule);
}

bool entryShows(const ItemEntry* e, const ColumnMap* map, const ShowRule& rule) {
  if (entryCounter(e, map, rule.column) == 0) return false;
  const bool isPage = e->own->page != 0;
  switch (rule.source) {
    case NameSource::ITEM:
      return passes(e->name, std::strlen(e->name), isPage, rule);
    case NameSource::TREE_LEVELS: {
      if (!rule.cut) return passes(e->name, std::strlen(e->name), isPage, rule);
      const char* start = nullptr;
      const char* end = nullptr;
      // The cut works as an iterator: a null start asks for the first level, and each later call
      // continues from the start and end left by the one before. Neither may be changed in the
      // loop body; levelPasses works on a copy for that reason.
      for (rule.cut(&start, &end, e->name, rule.cutArg); start;
           rule.cut(&start, &end, e->name, rule.cutArg))
        if (levelPasses(start, end, isPage, rule)) return true;
      return false;
    }
    case NameSource::FIRST_DERIVED: {
      if (!rule.cut) return false;
      const char* start = nullptr;
      const char* end = nullptr;
      rule.cut(&start, &end, e->name, rule.cutArg);
      // The derived name is a range without a terminator of its own, so its length comes from the
      // two pointers. A null start means the item has no derived name and does not show.
      return start && passes(start, static_cast<size_t>(end - start), isPage, rule);
    }
  }
  return false;
}

bool entryShowsByOwnName(const ItemEntry* e, const ColumnMap* map, const ShowRule& rule) {
  // The counter test must stay first, because it also guards the read of e->own->page.
  return entryCounter(e, map, rule.column) != 0 &&
         passes(e->name, std::strlen(e->name), e->own->page != 0, rule);
}

}  // namespace

bool anyEntryShows(const ItemEntry* first, const ItemEntry* second, const ColumnMap* map,
                   const ShowRule& rule) {
  for (const ItemEntry* list : {first, second})
    for (const ItemEntry* e = list; e; e = e->next)
      if (entryShows(e, map, rule)) return true;
  return false;
}

NameCutter treeLevelCut(const ReportTree* tree) {
  return tree && tree->cut && tree->root ? tree->cut : nullptr;
}
// The cut receives the address of the tree's field, not its value, so the result is valid only as
// long as the tree is.
const void* treeLevelCutArg(const ReportTree* tree) { return tree ? &tree->dataArg : nullptr; }
NameCutter derivedCut(const DerivedItems* derived) { return derived ? derived->cut : nullptr; }
const void* derivedCutArg(const DerivedItems* derived) {
  return derived ? derived->extra : nullptr;
}

bool anyTreeNodeShows(const ReportTree* tree, const ColumnMap* map, const ShowRule& rule) {
  const TreeTable* table = tree ? tree->root : nullptr;
  if (!table || !table->buckets) return false;
  for (unsigned b = 0; b < table->size; ++b)
    for (const ItemEntry* e = table->buckets[b]; e; e = e->next)
      if (entryShowsByOwnName(e, map, rule)) return true;
  return false;
}

bool anyDerivedEntryShows(const DerivedItems* derived, const ColumnMap* map, const ShowRule& rule) {
  const ItemHash* hash = derived ? derived->hash : nullptr;
  if (!hash || !hash->buckets) return false;
  for (unsigned b = 0; b < hash->size; ++b)
    for (const ItemEntry* e = hash->buckets[b]; e; e = e->next)
      if (entryShowsByOwnName(e, map, rule)) return true;
  return false;
}
