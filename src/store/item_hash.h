// ItemHash, the per-kind table from item name to ItemEntry, with itemAdd (raw and final
// names), the one-entry memory of the previous line's name, and the turning of a table into
// one list once reading is over. Also the scratch entry LINEITEM.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/pool.h"
#include "store/item_record.h"

struct TreeTable;

// In an ItemHash: name (in the kind's string pool), own (the record of a final name; EXCLUDED
// when that name is excluded; null for a name only seen raw and aliased elsewhere), result (for
// a name seen raw: the record its lines count into; null until resolved), next (the bucket
// chain; after itemHashToList the list). In a TreeTable: own is the node's record and child
// the next level's table. hash caches the full hash of the name, so neither a look-up nor a
// growth re-reads names that cannot match.
struct ItemEntry {
  char* name;
  ItemRecord* own;
  union {
    ItemRecord* result;
    TreeTable* child;
  };
  ItemEntry* next;
  uint32_t hash;
  uint32_t length;  // of name, in the item tables (tree nodes: flags, see report_tree.h)
};

// Moves the entries of the chains from[first, end), visited in order, each onto the front of
// its chain to[bucketOf(hash)]; returns how many moved. The growth step of the item tables
// and the report trees, which differ only in how a hash picks a bucket.
template <typename BucketOf>
unsigned moveChains(ItemEntry* const* from, unsigned first, unsigned end, ItemEntry** to,
                    BucketOf bucketOf) {
  unsigned moved = 0;
  for (unsigned b = first; b < end; ++b) {
    for (ItemEntry* entry = from[b]; entry;) {
      ItemEntry* next = entry->next;
      ItemEntry** head = &to[bucketOf(entry->hash)];
      entry->next = *head;
      *head = entry;
      ++moved;
      entry = next;
    }
  }
  return moved;
}

// True when the entry has a record of its own that counts (not null, BLANK or EXCLUDED).
inline bool hasOwnRecord(const ItemEntry* entry) { return isRealRecord(entry->own); }

// A scratch entry (name and a record of 14 counters) carrying one line's values into trees
// and derived items of kinds whose names are not stored. fillLineItem rewrites it for each line
// on the one thread that counts, and it holds nothing past that line, so no run sees another's
// values; it stays process-wide so that the per-line path reaches it without an indirection.
extern ItemEntry gLineItem;
inline constexpr ItemEntry* LINEITEM = &gLineItem;

// Fills LINEITEM with name and, by the kind's map, the success counts of one line: a
// request, the 7-day flag, the page flag, page-and-7-days, the time as last and first date,
// the bytes and (in the last 7 days) the 7-day bytes. Slots the kind does not keep stay 0.
void fillLineItem(char* name, const ColumnMap& map, bool in7, bool page, TimeCode code,
                  double bytes);

struct ItemHash {
  ItemEntry** buckets;
  unsigned size;
  unsigned count;
};
constexpr unsigned ITEM_HASH_INITIAL_SIZE = 8;

// An empty table of size buckets (from the heap; the table lives for the run).
ItemHash* itemHashNew(unsigned size);
// Rehashes every entry into size new buckets, each pushed onto the front of its new chain
// while the old buckets are visited in order, and frees the old bucket array. The table
// header stays where it is, so pointers to it remain valid.
void itemHashResize(ItemHash* table, unsigned size);

// The bytes p[0..n) (n below 8) as one little-endian number, read without a byte-wise copy
// (which would stall the load that follows it) and without touching a byte outside the name:
// whole names of 8 bytes or more load the 8 bytes that end at the tail (full is true), shorter
// ones two overlapping pieces.
inline uint64_t itemHashTail(const unsigned char* p, size_t n, bool full) {
  if (n == 0) return 0;
  if (full) {
    uint64_t word;
    std::memcpy(&word, p + n - 8, 8);
    return word >> (8 * (8 - n));
  }
  if (n >= 4) {
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + n - 4, 4);
    return uint64_t(low) | uint64_t(high) << (8 * (n - 4));
  }
  return uint64_t(p[0]) | uint64_t(p[n / 2]) << (8 * (n / 2)) | uint64_t(p[n - 1]) << (8 * (n - 1));
}

// The item hash of eight bytes (the first in the lowest byte of word) from h = 0: the sum of
// byte i times 9^(7 - i). Pairs and then quads are summed in lanes that cannot carry into
// each other (a pair is at most 2550, a quad at most 209100).
inline uint32_t itemHashOfWord(uint64_t word) {
  const uint64_t pairs = (word & 0x00FF00FF00FF00FFull) * 9 + ((word >> 8) & 0x00FF00FF00FF00FFull);
  const uint64_t quads =
      (pairs & 0x0000FFFF0000FFFFull) * 81 + ((pairs >> 16) & 0x0000FFFF0000FFFFull);
  return uint32_t(quads) * 6561u + uint32_t(quads >> 32);
}

// The item hash of a name: h = 0, then h = h * 9 + byte for each byte (unsigned 32-bit,
// wrapping); a table's bucket is h mod its size, which sets the order of its list and so the
// order of equal rows in the reports. Computed eight bytes at a time, h * 9^8 plus the word's
// own sum, so that one multiply per eight bytes, not one step per byte, lies on the chain of
// dependent operations (names of browsers and referrers run to hundreds of bytes).
inline uint32_t itemHashOf(const char* name, size_t length) {
  constexpr uint32_t kPowersOfNine[8] = {1, 9, 81, 729, 6561, 59049, 531441, 4782969};
  constexpr uint32_t kNineToTheEighth = 43046721;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  const bool full = length >= 8;
  uint32_t h = 0;
  for (; length >= 8; p += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = h * kNineToTheEighth + itemHashOfWord(word);
  }
  // The tail goes into the word's last bytes: leading zero bytes add nothing to the sum.
  if (length > 0)
    h = h * kPowersOfNine[length] +
        itemHashOfWord(itemHashTail(p, length, full) << (8 * (8 - length)));
  return h;
}

// How a kind's names are converted and tested, filled once per kind from the settings (the
// kind's conversion settings and alias list, include/exclude chain and page list, all behind
// context). Any of the three may be null: no conversion, keep everything, never a page.
struct ItemRules {
  // Conversion then aliases: 0 unchanged, 1 changed (*changed holds the new name, valid until
  // the next call), 255 rejected.
  uint8_t (*prepare)(const ItemRules* rules, const char* name, std::string_view* changed);
  // The include/exclude chain given the page flag: true keeps the name.
  bool (*keep)(const ItemRules* rules, const char* name, bool isPage);
  // The page test of a name of this kind.
  bool (*isPage)(const ItemRules* rules, const char* name);
  const void* context;
};

constexpr uint8_t PAGE_DECIDE = 255;

// Finds or adds the name that is the most recent allocation of workspace (NUL-terminated).
// When the name is known already its space is given back to workspace at once; a new name
// stays where it is and becomes the entry's name. page is 0 or 1, or PAGE_DECIDE to have the
// page test decide for a new record. final: the name is already converted and aliased; the
// caller then reads own. Raw (final false): conversion and aliases apply here and the caller
// reads result (a record, BLANK or EXCLUDED). Grows the table (doubling) when it holds more
// entries than buckets. Allocates only for a new entry, its record and a changed name.
ItemEntry* itemAdd(StringPool* workspace, ItemHash* table, unsigned ncols, const ItemRules* rules,
                   uint8_t page, bool final);

// The entries of a kind's most recent distinct names, the previous line's first: names repeat
// from line to line (a host's visit) or alternate among a few (the common browsers).
constexpr unsigned RECENT_ITEMS = 4;
struct PreviousItem {
  ItemEntry* recent[RECENT_ITEMS] = {};
};
// A raw itemAdd that first compares the name with the recent entries' names: when one is equal
// the workspace space is given back and that entry is returned without hashing (an entry the
// table already holds, resolved, is what the table would return). The entry returned becomes
// the most recent.
ItemEntry* itemAddRepeated(PreviousItem* previous, StringPool* workspace, ItemHash* table,
                           unsigned ncols, const ItemRules* rules);

// All entries of the table as one list through next: buckets are visited in order, each
// chain in order, and every entry is pushed onto the front of the list (so the list is in
// reverse visiting order). The table is used up: its buckets are freed and its size is 0;
// count keeps the number of entries.
ItemEntry* itemHashToList(ItemHash* table);

// itemHashToList that also counts, for each of the two counter slots (NO_SLOT: none), the
// entries whose own record counts (hasOwnRecord) and holds a non-zero value there, and with
// order (may be null) replaces what order holds by the entries in list order. The walk over
// the buckets fetches many entries at once, where a later walk along the list waits for one
// entry after another.
ItemEntry* itemHashToCountedList(ItemHash* table, const uint8_t slots[2], unsigned counts[2],
                                 std::vector<ItemEntry*>* order = nullptr);
