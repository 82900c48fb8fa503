// Report trees: pooled tree tables, treeAdd for configured patterns and for data, the copying
// and spreading of wildcard patterns, and the per-report tree descriptors.
#include "store/report_tree.h"

#include <cstdlib>
#include <cstring>

#include "base/patterns.h"

namespace {

// Bucket arrays that would not fit in a pool block come from the heap and are freed on growth.
inline bool bucketsOnHeap(unsigned size) { return size * sizeof(ItemEntry*) >= POOL_BLOCK_SIZE; }

// The memory is cleared by hand because every chain walk in this code stops at a null link.
// Callers must later apply bucketsOnHeap to the same size to know whether the array has to be
// freed.
ItemEntry** newBuckets(unsigned size, StringPool* pool) {
  size_t bytes = size * sizeof(ItemEntry*);
  void* memory = bucketsOnHeap(size) ? allocOrFail(bytes) : poolAlloc(pool, bytes);
  std::memset(memory, 0, bytes);
  return static_cast<ItemEntry**>(memory);
}

// The size must be at least 2, since size - 1 is the divisor. With the initial size 3, hash 7
// gives 7 % 2 + 1 = 2, and the result is never 0, the bucket kept for patterns.
inline unsigned treeBucketOf(uint32_t hash, unsigned size) { return hash % (size - 1) + 1; }

inline bool hasWildcard(const char* start, const char* end) {
  for (const char* p = start; p < end; ++p)
    if (*p == '*' || *p == '?') return true;
  return false;
}

// The piece need not be terminated, so strncmp compares its length and the terminator test then
// refuses a longer node name: piece "ab" does not match node "abc".
inline bool isNamed(const ItemEntry* node, const char* start, size_t length, uint32_t hash) {
  return node->hash == hash && std::strncmp(node->name, start, length) == 0 &&
         node->name[length] == '\0';
}

inline bool pieceMatches(const char* start, const char* end, const char* pattern) {
  return matchWildcard(start, end, pattern);
}

ItemRecord* zeroRecord(StringPool* pool, unsigned ncols) {
  return recordCopy(BLANK, pool, ncols);  // BLANK's counters and bytes are always zero
}

ItemEntry* makeNode(TreeTable* table, unsigned bucket, const char* start, const char* end,
                    uint32_t hash, const ItemEntry* source, bool copyName, bool shareRecord,
                    StringPool* pool, unsigned ncols) {
  ItemEntry* node = static_cast<ItemEntry*>(poolAlloc(pool, sizeof(ItemEntry)));
  node->name = (copyName || *end != '\0')
                   ? poolCopy(pool, std::string_view(start, size_t(end - start)))
                   : const_cast<char*>(start);
  node->own = shareRecord ? source->own : recordCopy(source->own, pool, ncols);
  node->child = nullptr;
  node->next = nullptr;
  node->hash = hash;
  node->length = 0;
  ItemEntry** link = &table->buckets[bucket];
  while (*link) link = &(*link)->next;
  *link = node;
  ++table->count;
  return node;
}

// A data node, named [start, end), receives the children of every wildcard pattern of its
// level (table) that matches it only when a piece first has to go below it (until then its
// length field holds PATTERN_CHILDREN_DUE): most data nodes never get a piece below them (a
// request without arguments), and a copy of the patterns' children under each would cost
// more than the node itself. Nothing can reach the node's children before that moment, so
// the level below is the same as if copied at its making.
void receivePatternChildren(ItemEntry* node, const TreeTable* table, const char* start,
                            const char* end, StringPool* pool, unsigned ncols) {
  for (const ItemEntry* pattern = table->buckets[0]; pattern; pattern = pattern->next)
    if (pattern->child && pieceMatches(start, end, pattern->name))
      treeCopySubtree(&node->child, pattern->child, pool, ncols);
}

// The pieces after [start, end) go below node, a node of table.
void descend(ItemEntry* node, const TreeTable* table, const char* start, const char* end,
             const ItemEntry* source, CutFunction cut, const TreeCutArg* cutArg, bool copyName,
             bool shareRecord, StringPool* pool, const CountScript* script, unsigned ncols) {
  if (!cut) return;
  const char* nextStart = start;
  const char* nextEnd = end;
  cut(&nextStart, &nextEnd, source->name, cutArg);
  if (!nextStart) return;
  if (node->length & PATTERN_CHILDREN_DUE) {
    node->length &= ~PATTERN_CHILDREN_DUE;
    receivePatternChildren(node, table, start, end, pool, ncols);
  }
  treeAdd(nextStart, nextEnd, &node->child, source, cut, cutArg, copyName, shareRecord, pool,
          script, ncols);
}

// Nodes and table headers lie in the pool and only large bucket arrays are freed here. The
// children go first, because they are reached through the array that is freed last.
void freeHeapBuckets(TreeTable* table) {
  if (!table) return;
  for (unsigned b = 0; b < table->size; ++b)
    for (ItemEntry* node = table->buckets[b]; node; node = node->next) freeHeapBuckets(node->child);
  if (bucketsOnHeap(table->size)) std::free(table->buckets);
}

}  // namespace

void treePrefetchBucket(const TreeTable* table, uint32_t hash) {
  __builtin_prefetch(&table->buckets[treeBucketOf(hash, table->size)]);
}

void treePrefetchChain(const TreeTable* table, uint32_t hash) {
  if (const ItemEntry* node = table->buckets[treeBucketOf(hash, table->size)])
    __builtin_prefetch(&node->hash);
}

TreeTable* treeTableNew(unsigned size, StringPool* pool) {
  TreeTable* table = static_cast<TreeTable*>(poolAlloc(pool, sizeof(TreeTable)));
  table->buckets = newBuckets(size, pool);
  table->size = size;
  table->count = 0;
  return table;
}

void treeTableResize(TreeTable* table, unsigned size, StringPool* pool) {
  ItemEntry** buckets = newBuckets(size, pool);
  // Patterns are not placed by hash, so their chain keeps its order. They are counted here because
  // moveChains starts at bucket 1.
  buckets[0] = table->buckets[0];
  unsigned count = 0;
  for (ItemEntry* node = buckets[0]; node; node = node->next) ++count;
  count += moveChains(table->buckets, 1, table->size, buckets,
                      [size](uint32_t hash) { return treeBucketOf(hash, size); });
  // This test needs the old size, so it comes before the header is overwritten. An old array from
  // the pool stays there until the pool is released.
  if (bucketsOnHeap(table->size)) std::free(table->buckets);
  table->buckets = buckets;
  table->size = size;
  table->count = count;
}

namespace {

// A node of a later item takes the place of an adopted item entry in its chain (link), with
// the item's name and a record of its own, so that the item's entry and record stay as the
// item list holds them.
ItemEntry* replaceAdopted(ItemEntry** link, StringPool* pool, unsigned ncols) {
  ItemEntry* item = *link;
  ItemEntry* node = static_cast<ItemEntry*>(poolAlloc(pool, sizeof(ItemEntry)));
  *node = *item;
  node->own = recordCopy(item->own, pool, ncols);
  node->length = PATTERN_CHILDREN_DUE;
  *link = node;
  return node;
}

// Whether item can be the node of its first piece [start, end) itself: the piece is the
// whole name and nothing of the name would go below it.
bool canAdopt(const ItemEntry* item, const char* start, const char* end, CutFunction cut,
              const TreeCutArg* cutArg) {
  if (start != item->name || *end != '\0' || !isRealRecord(item->own)) return false;
  if (!cut) return true;
  const char* nextStart = start;
  const char* nextEnd = end;
  cut(&nextStart, &nextEnd, item->name, cutArg);
  return nextStart == nullptr;
}

// treeAdd, where item (null: none) may become the node of its own first piece.
ItemEntry* addPiece(const char* start, const char* end, TreeTable** location,
                    const ItemEntry* source, ItemEntry* item, CutFunction cut,
                    const TreeCutArg* cutArg, bool copyName, bool shareRecord, StringPool* pool,
                    const CountScript* script, unsigned ncols) {
  const bool patternMode = cutArg && cutArg->pattern;
  TreeTable* table = *location;
  if (!table) {
    if (!patternMode) return nullptr;
    table = *location = treeTableNew(TREE_TABLE_INITIAL_SIZE, pool);
  } else if (table->count > table->size) {
    treeTableResize(table, table->size * 2 - 1, pool);
  }
  size_t length = size_t(end - start);
  uint32_t hash = treeHashOf(start, end);
  unsigned bucket = (patternMode && hasWildcard(start, end)) ? 0 : treeBucketOf(hash, table->size);

  for (ItemEntry** link = &table->buckets[bucket]; *link; link = &(*link)->next) {
    ItemEntry* node = *link;
    if (!isNamed(node, start, length, hash)) continue;
    if (node->length & ADOPTED_ITEM) node = replaceAdopted(link, pool, ncols);
    if (script) {
      // A node still sharing an item's record gets its own copy before anything is added.
      if (node->own->itemOwned) node->own = recordCopy(node->own, pool, ncols);
      recordMerge(node->own, source->own, script);
    }
    descend(node, table, start, end, source, cut, cutArg, copyName, shareRecord, pool, script,
            ncols);
    return node;
  }

  if (!patternMode) {
    const ItemEntry* pattern = table->buckets[0];
    while (pattern && !pieceMatches(start, end, pattern->name)) pattern = pattern->next;
    if (!pattern) return nullptr;
  }
  if (item && !patternMode && canAdopt(item, start, end, cut, cutArg)) {
    // The item's entry is the node: its list link and hash serve the tree until
    // treeReturnItems, and its raw-name result (child) is no longer read once reading is over.
    // It never receives pattern children: a piece below it makes a node of its own first.
    item->child = nullptr;
    item->next = nullptr;
    item->hash = hash;
    item->length |= ADOPTED_ITEM;
    ItemEntry** link = &table->buckets[bucket];
    while (*link) link = &(*link)->next;
    *link = item;
    ++table->count;
    return item;
  }
  ItemEntry* node =
      makeNode(table, bucket, start, end, hash, source, copyName, shareRecord, pool, ncols);
  if (!patternMode) node->length = PATTERN_CHILDREN_DUE;
  descend(node, table, start, end, source, cut, cutArg, copyName, shareRecord, pool, script, ncols);
  return node;
}

}  // namespace

ItemEntry* treeAdd(const char* start, const char* end, TreeTable** location,
                   const ItemEntry* source, CutFunction cut, const TreeCutArg* cutArg,
                   bool copyName, bool shareRecord, StringPool* pool, const CountScript* script,
                   unsigned ncols) {
  return addPiece(start, end, location, source, nullptr, cut, cutArg, copyName, shareRecord, pool,
                  script, ncols);
}

ItemEntry* treeAddItem(const char* start, const char* end, TreeTable** location, ItemEntry* item,
                       CutFunction cut, const TreeCutArg* cutArg, StringPool* pool,
                       const CountScript* script, unsigned ncols) {
  return addPiece(start, end, location, item, item, cut, cutArg, false, true, pool, script, ncols);
}

void treeReturnItems(ItemEntry* const* items, const uint32_t* hashes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (i + 8 < count) __builtin_prefetch(items[i + 8], 1);
    ItemEntry* e = items[i];
    if (!(e->length & ADOPTED_ITEM)) continue;
    e->child = nullptr;
    e->length &= ~ADOPTED_ITEM;
    e->hash = hashes[i];
  }
}

void treeCopySubtree(TreeTable** location, const TreeTable* patterns, StringPool* pool,
                     unsigned ncols) {
  for (unsigned b = 0; b < patterns->size; ++b) {
    for (const ItemEntry* pattern = patterns->buckets[b]; pattern; pattern = pattern->next) {
      const char* name = pattern->name;
      ItemEntry* node = treeAdd(name, name + std::strlen(name), location, pattern, nullptr,
                                CUT_PATTERN, false, false, pool, nullptr, ncols);
      if (pattern->child) treeCopySubtree(&node->child, pattern->child, pool, ncols);
    }
  }
}

// Copying comes before the recursion so that patterns just copied are spread too. If "a*" has the
// children "*" (with child "c") and "b", plain "abc" first receives both, and the recursion then
// puts "c" under its "b".
void treeSpreadWildcards(TreeTable* table, StringPool* pool, unsigned ncols) {
  if (!table) return;
  for (unsigned b = 1; b < table->size; ++b) {
    for (ItemEntry* node = table->buckets[b]; node; node = node->next) {
      const char* end = node->name + std::strlen(node->name);
      for (ItemEntry* pattern = table->buckets[0]; pattern; pattern = pattern->next)
        if (pattern->child && pieceMatches(node->name, end, pattern->name))
          treeCopySubtree(&node->child, pattern->child, pool, ncols);
      treeSpreadWildcards(node->child, pool, ncols);
    }
  }
}

ItemEntry* treeTableToList(TreeTable* table, StringPool* pool) {
  ItemEntry* list = nullptr;
  for (unsigned b = 0; b < table->size; ++b) {
    for (ItemEntry* node = table->buckets[b]; node;) {
      ItemEntry* next = node->next;
      node->next = list;
      list = node;
      node = next;
    }
    table->buckets[b] = nullptr;
  }
  // A level of millions of nodes gives its empty bucket array back before it is selected.
  if (bucketsOnHeap(table->size)) {
    std::free(table->buckets);
    table->buckets = newBuckets(TREE_TABLE_INITIAL_SIZE, pool);
    table->size = TREE_TABLE_INITIAL_SIZE;
  }
  table->count = 0;
  return list;
}

void addTreePattern(ReportTree* tree, std::string_view pattern) {
  if (!tree->cut) return;
  ItemEntry source = {};
  source.name = poolCopy(&tree->pool, pattern);
  source.own = zeroRecord(&tree->pool, COUNTER_COLUMNS);
  const char* start = nullptr;
  const char* end = nullptr;
  tree->cut(&start, &end, source.name, &tree->patternArg);
  if (start)
    treeAdd(start, end, &tree->root, &source, tree->cut, &tree->patternArg, true, false,
            &tree->pool, nullptr, COUNTER_COLUMNS);
}

// The heap arrays must be freed before the pool, since finding them means walking nodes that lie
// in pool memory. The cut function stays set, so patterns can be added again.
void releaseReportTree(ReportTree* tree) {
  freeHeapBuckets(tree->root);
  poolReleaseBlocks(&tree->pool);
  tree->root = nullptr;
}

// clang-format off
const SubItemDescriptor kSubItemDescriptors[REPORT_TREES] = {
  {14, "REQARGS",      "*?*"},
  {15, "REDIRARGS",    "*?*"},
  {16, "FAILARGS",     "*?*"},
  {17, "SUBTYPE",      "*"},
  {18, "SUBDIR",       "*"},
  {19, nullptr,        nullptr},
  {20, nullptr,        nullptr},
  {21, nullptr,        nullptr},
  {22, "SUBDOMAIN",    "*"},
  {23, "REFARGS",      "*?*"},
  {24, "REFDIR",       "*"},
  {25, "REDIRREFARGS", "*?*"},
  {26, "FAILREFARGS",  "*?*"},
  {27, nullptr,        nullptr},
  {28, nullptr,        nullptr},
  {29, nullptr,        nullptr},
  {30, nullptr,        nullptr},
  {31, nullptr,        nullptr},
  {32, nullptr,        nullptr},
  {33, nullptr,        nullptr},
  {34, "SUBORG2",      "*"},
  {35, nullptr,        nullptr},
  {36, nullptr,        nullptr},
  {37, nullptr,        nullptr},
  {38, nullptr,        nullptr},
  {39, "SUBBROW",      "*"},
  {40, "SUBOS",        "*:*"},
  {41, nullptr,        nullptr},
  {42, nullptr,        nullptr},
  {43, nullptr,        nullptr},
};
// clang-format on
static_assert(sizeof kSubItemDescriptors / sizeof kSubItemDescriptors[0] == REPORT_TREES);
