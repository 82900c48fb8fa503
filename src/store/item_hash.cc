// The item hash tables: look-up and insertion of raw and final names, growth, the previous
// line's entry, and the list made from a table at the end of reading.
#include "store/item_hash.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "base/platform.h"

namespace {

uint32_t gLineItemCounters[COUNTER_COLUMNS];
ItemRecord gLineItemRecord = {0, 0, gLineItemCounters, 1, 0};

// Tables start at 8 and double, so the remainder is nearly always a mask.
inline unsigned bucketOf(uint32_t hash, unsigned size) {
  return (size & (size - 1)) == 0 ? hash & (size - 1) : hash % size;
}

inline bool keepName(const ItemRules* rules, const char* name, bool isPage) {
  return !rules || !rules->keep || rules->keep(rules, name, isPage);
}

inline bool pageOf(const ItemRules* rules, const char* name, uint8_t page) {
  if (page != PAGE_DECIDE) return page != 0;
  return rules && rules->isPage && rules->isPage(rules, name);
}

// The own record of a final name: a new record, or EXCLUDED when the name is not kept.
ItemRecord* ownRecordFor(const ItemRules* rules, const char* name, uint8_t page, unsigned ncols) {
  bool isPage = pageOf(rules, name, page);
  return keepName(rules, name, isPage) ? recordNew(ncols, isPage) : EXCLUDED;
}

// A rejected name counts as the empty name.
inline ItemRecord* rejectedRecord(const ItemRules* rules) {
  return keepName(rules, "", false) ? BLANK : EXCLUDED;
}

// Converts and aliases the raw name of entry and sets what its lines count into.
void resolveRaw(ItemEntry* entry, bool isNew, StringPool* workspace, ItemHash* table,
                unsigned ncols, const ItemRules* rules, uint8_t page) {
  std::string_view changed;
  uint8_t verdict = (rules && rules->prepare) ? rules->prepare(rules, entry->name, &changed) : 0;
  if (verdict == 0) {
    if (!entry->own) entry->own = ownRecordFor(rules, entry->name, page, ncols);
    entry->result = entry->own;
  } else if (verdict == 1) {
    poolCopy(workspace, changed);
    ItemEntry* target = itemAdd(workspace, table, ncols, rules, PAGE_DECIDE, true);
    entry->result = target->own;
  } else {
    entry->result = rejectedRecord(rules);
    if (isNew) entry->own = entry->result;
  }
}

}  // namespace

ItemEntry gLineItem = {nullptr, &gLineItemRecord, {nullptr}, nullptr, 0, 0};

void fillLineItem(char* name, const ColumnMap& map, bool in7, bool page, TimeCode code,
                  double bytes) {
  gLineItem.name = name;
  std::memset(gLineItemCounters, 0, sizeof gLineItemCounters);
  uint32_t values[COUNTER_COLUMNS] = {};
  values[REQUESTS] = 1;
  values[REQUESTS7] = in7;
  values[PAGES] = page;
  values[PAGES7] = page && in7;
  values[LASTDATE] = code;
  values[FIRSTDATE] = code;
  for (unsigned column = 0; column < COUNTER_COLUMNS; ++column)
    if (map.slot[column] != NO_SLOT) gLineItemCounters[map.slot[column]] = values[column];
  gLineItemRecord.bytes = bytes;
  gLineItemRecord.bytes7 = in7 ? bytes : 0;
  gLineItemRecord.page = page;
}

ItemHash* itemHashNew(unsigned size) {
  ItemHash* table = static_cast<ItemHash*>(allocOrFail(sizeof(ItemHash)));
  table->buckets = static_cast<ItemEntry**>(allocOrFail(size * sizeof(ItemEntry*)));
  std::memset(table->buckets, 0, size * sizeof(ItemEntry*));
  table->size = size;
  table->count = 0;
  return table;
}

void itemHashResize(ItemHash* table, unsigned size) {
  assert(size > 0 && table->buckets && "itemAdd on a table that became a list");
  ItemEntry** buckets = static_cast<ItemEntry**>(allocOrFail(size * sizeof(ItemEntry*)));
  std::memset(buckets, 0, size * sizeof(ItemEntry*));
  unsigned count = moveChains(table->buckets, 0, table->size, buckets,
                              [size](uint32_t hash) { return bucketOf(hash, size); });
  std::free(table->buckets);
  table->buckets = buckets;
  table->size = size;
  table->count = count;
}

namespace {

// itemAdd of name, the last allocation of workspace, whose length the caller has measured.
ItemEntry* addName(StringPool* workspace, ItemHash* table, char* name, size_t length,
                   unsigned ncols, const ItemRules* rules, uint8_t page, bool final) {
  // Doubling past 2^31 buckets would overflow; no run gets near that many names.
  if (table->count > table->size && table->size <= 0x80000000u / 2)
    itemHashResize(table, table->size * 2);
  uint32_t hash = itemHashOf(name, length);
  ItemEntry** link = &table->buckets[bucketOf(hash, table->size)];
  for (ItemEntry* entry; (entry = *link) != nullptr; link = &entry->next) {
    if (entry->hash != hash || entry->length != length ||
        std::memcmp(entry->name, name, length) != 0)
      continue;
    poolUndoLast(workspace);
    if (final) {
      if (!entry->own) entry->own = ownRecordFor(rules, entry->name, page, ncols);
    } else if (!entry->result) {
      resolveRaw(entry, false, workspace, table, ncols, rules, page);
    }
    return entry;
  }
  ItemEntry* entry = static_cast<ItemEntry*>(poolAlloc(gThreadItemPool, sizeof(ItemEntry)));
  entry->name = name;
  entry->own = nullptr;
  entry->result = nullptr;
  entry->next = nullptr;
  entry->hash = hash;
  entry->length = static_cast<uint32_t>(length);
  *link = entry;
  ++table->count;
  if (final)
    entry->own = ownRecordFor(rules, name, page, ncols);
  else
    resolveRaw(entry, true, workspace, table, ncols, rules, page);
  return entry;
}

}  // namespace

ItemEntry* itemAdd(StringPool* workspace, ItemHash* table, unsigned ncols, const ItemRules* rules,
                   uint8_t page, bool final) {
  char* name = static_cast<char*>(poolLast(workspace));
  return addName(workspace, table, name, std::strlen(name), ncols, rules, page, final);
}

ItemEntry* itemAddRepeated(PreviousItem* previous, StringPool* workspace, ItemHash* table,
                           unsigned ncols, const ItemRules* rules) {
  char* name = static_cast<char*>(poolLast(workspace));
  size_t length = std::strlen(name);
  // Entries keep their name's length, so most different names are told apart without
  // reading them.
  ItemEntry** recent = previous->recent;
  unsigned i = 0;
  for (; i < RECENT_ITEMS && recent[i]; ++i) {
    ItemEntry* known = recent[i];
    if (known->length == length && std::memcmp(known->name, name, length) == 0) {
      poolUndoLast(workspace);
      break;
    }
  }
  ItemEntry* entry;
  if (i < RECENT_ITEMS && recent[i]) {
    entry = recent[i];
  } else {
    entry = addName(workspace, table, name, length, ncols, rules, PAGE_DECIDE, false);
    if (i == RECENT_ITEMS) i = RECENT_ITEMS - 1;
  }
  for (; i > 0; --i) recent[i] = recent[i - 1];
  recent[0] = entry;
  return entry;
}

namespace {

constexpr unsigned RELEASED_BUCKETS = 1u << 16;  // 512 KB of buckets

// The walk of itemHashToList; counting looks at each entry's record as well.
template <bool kCounting>
ItemEntry* chainsToList(ItemHash* table, const uint8_t* slots, unsigned* counts,
                        std::vector<ItemEntry*>* order) {
  ItemEntry* list = nullptr;
  // The list is the reverse of the visiting order: order receives the visiting order and is
  // turned round at the end. While it grows, the buckets already visited give their pages
  // back, so that the two arrays of a large table are not held at once.
  if (order) {
    order->clear();
    order->reserve(table->count);
  }
  unsigned released = 0;
  for (unsigned b = 0; b < table->size; ++b) {
    if (order && b - released == RELEASED_BUCKETS) {
      releasePagesWithin(table->buckets + released, RELEASED_BUCKETS * sizeof(ItemEntry*));
      released = b;
    }
    for (ItemEntry* entry = table->buckets[b]; entry;) {
      ItemEntry* next = entry->next;
      if (order) order->push_back(entry);
      if constexpr (kCounting) {
        if (hasOwnRecord(entry)) {
          const uint32_t* counters = entry->own->counters;
          counts[0] += slots[0] != NO_SLOT && counters[slots[0]] != 0;
          counts[1] += slots[1] != NO_SLOT && counters[slots[1]] != 0;
        }
      }
      entry->next = list;
      list = entry;
      entry = next;
    }
  }
  std::free(table->buckets);
  table->buckets = nullptr;
  table->size = 0;
  if (order) std::reverse(order->begin(), order->end());
  return list;
}

}  // namespace

ItemEntry* itemHashToList(ItemHash* table) {
  return chainsToList<false>(table, nullptr, nullptr, nullptr);
}

ItemEntry* itemHashToCountedList(ItemHash* table, const uint8_t slots[2], unsigned counts[2],
                                 std::vector<ItemEntry*>* order) {
  counts[0] = counts[1] = 0;
  return chainsToList<true>(table, slots, counts, order);
}
