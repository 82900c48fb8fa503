// Report trees: TreeTable (pooled tables whose nodes are ItemEntry records, bucket 0 holding
// wildcard patterns), treeAdd in pattern and data mode, the copying and spreading of
// configured patterns, ReportTree (one per item report 14..43) and the table of sub-item
// pattern commands with their default patterns.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/lists.h"
#include "base/pool.h"
#include "store/item_hash.h"

// Bucket 0 holds wildcard patterns; buckets 1..size-1 plain names.
struct TreeTable {
  ItemEntry** buckets;
  unsigned size;
  unsigned count;
};
constexpr unsigned TREE_TABLE_INITIAL_SIZE = 3;

// Cuts a name into pieces. Called first with *start null; each call sets [*start, *end) to the
// next piece of name, or *start to null when there is none. For trees arg is a TreeCutArg
// (null: data, no table); for derived items it is the descriptor's extra argument.
using CutFunction = void (*)(const char** start, const char** end, const char* name,
                             const void* arg);

struct CountryDb;

// The argument of a tree's cut: whether a configured pattern (else data) is cut, the
// DOMLEVEL table that the organisation cut reads: 677 lists of (domain, level) pairs, one per
// two-letter code aa..zz and one for every other domain (null: no entries), and the country
// database that the domain cut places numerical addresses with (null: none).
struct TreeCutArg {
  bool pattern = false;
  const PairList* const* domLevel = nullptr;
  CountryDb* countries = nullptr;
};
inline constexpr TreeCutArg kCutPatternArg = {true, nullptr};
inline constexpr const TreeCutArg* CUT_DATA = nullptr;
inline constexpr const TreeCutArg* CUT_PATTERN = &kCutPatternArg;

// What a tree's cut reads of its argument.
inline bool cutsPattern(const void* arg) {
  return arg && static_cast<const TreeCutArg*>(arg)->pattern;
}
inline const PairList* const* cutDomLevel(const void* arg) {
  return arg ? static_cast<const TreeCutArg*>(arg)->domLevel : nullptr;
}
inline CountryDb* cutCountries(const void* arg) {
  return arg ? static_cast<const TreeCutArg*>(arg)->countries : nullptr;
}

// The length field of a tree node holds flags (trees keep no lengths): PATTERN_CHILDREN_DUE
// while a node made for data (not a pattern) has not yet received the children of the
// wildcard patterns that match it, which happens when the first piece goes below it. An
// item's own entry serving as a node (treeAddItem) keeps its name's length, with ADOPTED_ITEM
// added.
constexpr uint32_t PATTERN_CHILDREN_DUE = 1;
constexpr uint32_t ADOPTED_ITEM = 0x80000000u;

// The tree hash of [start, end): h = h * 33 + byte; the bucket is h mod (size - 1) plus 1.
inline uint32_t treeHashOf(const char* start, const char* end) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(start);
       p < reinterpret_cast<const unsigned char*>(end); ++p)
    h = h * 33 + *p;
  return h;
}

// Hints for a walk that adds many pieces to one table: fetch the bucket a piece of tree hash
// hash goes to, or the first node of that bucket's chain (once the bucket has arrived). They
// read the table as it is at the call (it may have grown since the hash was taken) and
// change nothing.
void treePrefetchBucket(const TreeTable* table, uint32_t hash);
void treePrefetchChain(const TreeTable* table, uint32_t hash);

// An empty table of size buckets. Header and buckets come from pool while the bucket array is
// smaller than one pool block, else from the heap.
TreeTable* treeTableNew(unsigned size, StringPool* pool);
// Rehashes buckets 1.. into size buckets (bucket 0 is carried over as it is); the header stays.
void treeTableResize(TreeTable* table, unsigned size, StringPool* pool);

// Adds the piece [start, end) of source's name at this level (*location, created on demand in
// pattern mode) and, with a cut function, the following pieces below it, cut with cutArg
// (pattern mode when cutArg->pattern, else data mode). source's own record holds the counts,
// merged into an existing node with script (none: no merging). A new node copies its name
// into pool when copyName is set or the piece does not run to the end of the string, and
// shares source's record when shareRecord is set, else gets a recordCopy of ncols counters.
// In data mode a piece creates a node only when a wildcard pattern of the level matches it
// (matchWildcard on the piece); the node receives the children of every matching pattern
// when the first piece goes below it. Returns the node reached at this level, or null (data
// mode: no table, or no pattern matched).
ItemEntry* treeAdd(const char* start, const char* end, TreeTable** location,
                   const ItemEntry* source, CutFunction cut, const TreeCutArg* cutArg,
                   bool copyName, bool shareRecord, StringPool* pool, const CountScript* script,
                   unsigned ncols);

// treeAdd of an item of an item list, as feeding a tree at report time does (no name copy, the
// item's record shared): when the first piece is the item's whole name, nothing of the name
// goes below it and no node of that name exists, the item's entry itself becomes the node
// (its next, hash and length then serve the tree) until a second item reaches the node, which
// then becomes a node of the tree's own. The caller gives the entries back with
// treeReturnItems once the tree is released, and relinks its list.
ItemEntry* treeAddItem(const char* start, const char* end, TreeTable** location, ItemEntry* item,
                       CutFunction cut, const TreeCutArg* cutArg, StringPool* pool,
                       const CountScript* script, unsigned ncols);

// Restores every entry of items[0, count) that was adopted as a tree node: its item hash
// (hashes[i], taken before feeding), its length, and a cleared raw-name result (which nothing
// reads once reading is over). The links through next are the caller's to remake.
void treeReturnItems(ItemEntry* const* items, const uint32_t* hashes, size_t count);

// Adds every node of patterns (all buckets), then its children, under *location in pattern
// mode, without cutting and without merging.
void treeCopySubtree(TreeTable** location, const TreeTable* patterns, StringPool* pool,
                     unsigned ncols);

// For every plain node, copies under it the children of every wildcard pattern of its level
// that matches its name, then does the same inside the node's children.
void treeSpreadWildcards(TreeTable* table, StringPool* pool, unsigned ncols);

// All nodes of one level (bucket 0 first, then buckets 1.., each chain in order) as a list
// through next, pushed onto the front as visited; the table's buckets are cleared, and a
// bucket array on the heap is freed for TREE_TABLE_INITIAL_SIZE empty buckets from pool.
ItemEntry* treeTableToList(TreeTable* table, StringPool* pool);

// One per item report 14..43: the root table (null until the first pattern or item), the cut
// function of the report (null for reports without sub-items), its arguments for data and for
// configured patterns (both with the run's DOMLEVEL table, set where the tree is made) and the
// pool of the tree.
struct ReportTree {
  TreeTable* root = nullptr;
  CutFunction cut = nullptr;
  TreeCutArg dataArg = {false, nullptr};
  TreeCutArg patternArg = {true, nullptr};
  StringPool pool = {.alignment = 8};
};
constexpr unsigned FIRST_TREE_REPORT = 14;
constexpr unsigned REPORT_TREES = 30;  // reports 14..43

// Enters one configured sub-item pattern (no commas) into the tree: cut in pattern mode and
// added with name copying, a fresh record of 14 zero counters as source and no script.
// Does nothing for a tree without a cut function or a pattern that gives no piece.
void addTreePattern(ReportTree* tree, std::string_view pattern);

// Frees the tree's pool after its report is written; the tree is empty afterwards.
void releaseReportTree(ReportTree* tree);

// The sub-item pattern command of each item report and its default pattern; reports without
// sub-items have neither. Row i is report FIRST_TREE_REPORT + i.
struct SubItemDescriptor {
  uint8_t report;
  const char* command;
  const char* defaultPattern;
};
extern const SubItemDescriptor kSubItemDescriptors[REPORT_TREES];
