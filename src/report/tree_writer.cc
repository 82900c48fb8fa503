// Report trees at report time: feeding, level-by-level selection and the walk over the shown
// nodes. A selected level keeps its shown list in bucket 0 of its table, where the configured
// patterns were (selection has emptied the table and patterns are never shown).
#include "report/tree_writer.h"

#include "report/hierarchies.h"
#include "report/tree_names.h"
#include "store/item_hash.h"
#include "store/report_tree.h"

namespace {

// The include test of a tree level sees the node's full name.
struct LevelNames {
  unsigned report;
  // Points at the ancestor stack that selectTree pushes and pops, so the names tested always start
  // from the branch being selected.
  std::vector<const char*>* pieces;
  // Mutable because the test receives its context as a const pointer yet has to build the name
  // somewhere.
  mutable std::string buffer;
};

// Lends the tested node to the ancestor stack just long enough to join the full name. The returned
// pointer refers to the shared buffer, so the next call overwrites it.
const char* fullNameForTest(const ItemEntry* node, const void* context) {
  const LevelNames* names = static_cast<const LevelNames*>(context);
  names->pieces->push_back(node->name);
  names->buffer.clear();
  treeName(names->report, names->pieces->data(), names->pieces->size(), false, &names->buffer);
  names->pieces->pop_back();
  return names->buffer.c_str();
}

void visitLevel(unsigned report, const TreeTable* table, unsigned depth,
                std::vector<const char*>* pieces, const TreeVisit& visit) {
  if (!table) return;
  std::string name;
  // Only bucket 0 is read, so the table must have been through selectTree first.
  for (const ItemEntry* node = table->buckets[0]; node; node = node->next) {
    pieces->push_back(node->name);
    name.clear();
    treeName(report, pieces->data(), pieces->size(), true, &name);
    visit(node, depth, name);
    if (node->child) visitLevel(report, node->child, depth + 1, pieces, visit);
    // Popped only after the children are visited, because their names are built on this node's
    // piece.
    pieces->pop_back();
  }
}

}  // namespace

namespace {

// Feeds one item into the tree; true when its entry became a node.
inline bool feedItem(ReportTree* tree, ItemEntry* e, const CountScript* script, unsigned ncols) {
  if (!hasOwnRecord(e)) return false;
  const char* start = nullptr;
  const char* end = nullptr;
  tree->cut(&start, &end, e->name, &tree->dataArg);
  return start && treeAddItem(start, end, &tree->root, e, tree->cut, &tree->dataArg, &tree->pool,
                              script, ncols) == e;
}

// How far ahead the walk over fed entries fetches an entry, its name and record, the bucket
// of its first piece in the top table, and the first node of that bucket.
constexpr size_t FETCH_ENTRY_AHEAD = 24;
constexpr size_t FETCH_FIELDS_AHEAD = 16;
constexpr size_t FETCH_BUCKET_AHEAD = 8;
constexpr size_t FETCH_CHAIN_AHEAD = 4;
constexpr size_t HASH_RING = 8;  // holds the hashes from FETCH_BUCKET_AHEAD on; a power of 2
static_assert(HASH_RING >= FETCH_BUCKET_AHEAD - FETCH_CHAIN_AHEAD + 1);
// From this many buckets (1 MB of them) on, the top table is fetched ahead, which costs a
// second cut of each name: smaller tables stay in the caches.
constexpr unsigned FETCHED_TABLE_SIZE = 1u << 17;

// The tree hash of the first piece of e's name (0 for none), for the hints.
inline uint32_t firstPieceHash(const ReportTree* tree, const ItemEntry* e) {
  if (!hasOwnRecord(e)) return 0;
  const char* start = nullptr;
  const char* end = nullptr;
  tree->cut(&start, &end, e->name, &tree->dataArg);
  return start ? treeHashOf(start, end) : 0;
}

}  // namespace

void feedTree(ReportTree* tree, ItemEntry* first, ItemEntry* second, const CountScript* script,
              unsigned ncols, FedItems* fed, size_t sizeHint, bool keepOrder) {
  if (!tree || !tree->cut) return;
  fed->adopted = false;
  fed->adoptedFrom = 0;
  fed->hashes.clear();
  if (fed->whole && (fed->heads[0] != first || fed->heads[1] != second)) {
    // Not the lists the entries were recorded from: walk the lists.
    std::vector<ItemEntry*>().swap(fed->entries);
    fed->whole = false;
  }
  if (fed->whole) {
    std::vector<ItemEntry*>& entries = fed->entries;
    const size_t n = entries.size();
    // The top table of a tree of many items is far larger than the caches: the bucket of an
    // item's first piece and its chain are fetched a few items ahead as well (a missing hash
    // only costs a fetch for nothing).
    // That cuts each name twice, so not with the Domain cut, which may write a debug line.
    const TreeTable* top = tree->cut != domainCut ? tree->root : nullptr;
    uint32_t hashes[HASH_RING] = {};
    for (size_t i = 0; i < n; ++i) {
      if (i + FETCH_ENTRY_AHEAD < n) __builtin_prefetch(entries[i + FETCH_ENTRY_AHEAD]);
      if (i + FETCH_FIELDS_AHEAD < n) {
        const ItemEntry* ahead = entries[i + FETCH_FIELDS_AHEAD];
        __builtin_prefetch(ahead->name);
        __builtin_prefetch(ahead->own);
      }
      if (top && top->size >= FETCHED_TABLE_SIZE) {
        if (i + FETCH_BUCKET_AHEAD < n) {
          const uint32_t h = firstPieceHash(tree, entries[i + FETCH_BUCKET_AHEAD]);
          hashes[(i + FETCH_BUCKET_AHEAD) % HASH_RING] = h;
          treePrefetchBucket(top, h);
        }
        if (i + FETCH_CHAIN_AHEAD < n)
          treePrefetchChain(top, hashes[(i + FETCH_CHAIN_AHEAD) % HASH_RING]);
      }
      ItemEntry* e = entries[i];
      const uint32_t hash = e->hash;  // read first: the tree may take e's hash
      if (feedItem(tree, e, script, ncols) && !fed->adopted) {
        fed->adopted = true;
        fed->adoptedFrom = i;
        fed->hashes.reserve(n - i);
      }
      if (fed->adopted) fed->hashes.push_back(hash);
    }
    return;
  }
  // Without keepOrder only an adopted entry's link changes, so the entries before the first
  // adopted one keep theirs and need no record (a tree whose pieces are never whole names
  // records nothing).
  fed->entries.clear();
  if (keepOrder) fed->entries.reserve(sizeHint);
  for (ItemEntry* list : {first, second}) {
    for (ItemEntry* e = list; e;) {
      // The walk waits on memory: the entry after next and the next name and record are
      // fetched while this item is added (the one after next was asked for one item ago).
      ItemEntry* next = e->next;  // read first: the tree may take e's link and hash
      if (next) {
        __builtin_prefetch(next->next);
        __builtin_prefetch(next->name);
        __builtin_prefetch(next->own);
      }
      const uint32_t hash = e->hash;
      if (feedItem(tree, e, script, ncols) && !fed->adopted) {
        fed->adopted = true;
        fed->adoptedFrom = keepOrder ? fed->entries.size() : 0;
        if (fed->entries.capacity() == 0) fed->entries.reserve(sizeHint);
        fed->hashes.reserve(sizeHint);
      }
      if (keepOrder || fed->adopted) fed->entries.push_back(e);
      if (fed->adopted) fed->hashes.push_back(hash);
      e = next;
    }
    if (list == first) fed->firstCount = fed->entries.size();
  }
  fed->whole = keepOrder;
  fed->heads[0] = first;
  fed->heads[1] = second;
}

void takeListOrder(FedItems* fed, std::vector<ItemEntry*>* order, ItemEntry* first,
                   ItemEntry* second) {
  if (second || order->empty() || order->front() != first) {
    std::vector<ItemEntry*>().swap(*order);
    return;
  }
  fed->entries.swap(*order);
  std::vector<ItemEntry*>().swap(*order);
  fed->hashes.clear();
  fed->firstCount = fed->entries.size();
  fed->adoptedFrom = 0;
  fed->heads[0] = first;
  fed->heads[1] = nullptr;
  fed->whole = true;
  fed->adopted = false;
}

void returnFedItems(FedItems* fed, bool keepOrder) {
  std::vector<ItemEntry*>& entries = fed->entries;
  const size_t n = entries.size();
  if (fed->adopted) {
    const size_t from = fed->adoptedFrom;
    treeReturnItems(entries.data() + from, fed->hashes.data(), n - from);
    // The list heads are the same entries as before; the links of the entries from the first
    // adopted one on are remade, each list ending where it ended.
    for (size_t i = from; i < n; ++i) {
      if (i + 8 < n) __builtin_prefetch(entries[i + 8], 1);
      entries[i]->next = i + 1 == n || i + 1 == fed->firstCount ? nullptr : entries[i + 1];
    }
  }
  fed->adopted = false;
  fed->adoptedFrom = 0;
  std::vector<uint32_t>().swap(fed->hashes);
  if (keepOrder && fed->whole) return;
  std::vector<ItemEntry*>().swap(entries);
  fed->whole = false;
}

void selectTree(const TreeSelection& sel, TreeTable* table, unsigned depth,
                std::vector<const char*>* pieces, SelectFigures* figures, SelectResult* result) {
  if (!table) return;
  ItemEntry* list = treeTableToList(table, sel.pool);
  ItemEntry* second = nullptr;
  const unsigned row = sel.report - FIRST_TREE_REPORT;
  if (depth == 0 && row < REPORT_TREES && kTreeNameRules[row].topLevel)
    kTreeNameRules[row].topLevel(sel.settings, sel.report, &list, &second, sel.script, sel.pool,
                                 sel.ncols);

  LevelNames names{sel.report, pieces, {}};
  SelectOptions options = depth == 0 ? sel.top : sel.below;
  options.topLevel = depth == 0;
  options.wantNotListed = depth == 0;
  options.testName = fullNameForTest;
  options.nameContext = &names;
  SelectResult levelResult;
  selectItems(&list, &second, options, figures, depth == 0 ? result : &levelResult);

  table->buckets[0] = list;
  table->count = static_cast<unsigned>(depth == 0 ? result->shown : levelResult.shown);
  for (ItemEntry* node = list; node; node = node->next) {
    if (!node->child) continue;
    pieces->push_back(node->name);
    selectTree(sel, node->child, depth + 1, pieces, figures, result);
    pieces->pop_back();
  }
}

void visitShownTree(unsigned report, const TreeTable* table, const TreeVisit& visit) {
  std::vector<const char*> pieces;
  visitLevel(report, table, 0, &pieces, visit);
}

void writeTreeRows(unsigned report, const TreeTable* table, const TreeRowWriter& writeRowOf) {
  long index = 0;
  visitShownTree(report, table,
                 [&](const ItemEntry* node, unsigned depth, const std::string& name) {
                   // Only top-level rows advance the index: A with child B, followed by C, gives
                   // 1, -1, 2.
                   writeRowOf(node, name, depth == 0 ? ++index : -1, depth);
                 });
}
