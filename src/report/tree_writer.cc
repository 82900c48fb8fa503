// Report trees at report time: feeding, level-by-level selection and the walk over the shown
// nodes. A selected level keeps its shown list in bucket 0 of its table, where the configured
// patterns were (selection has emptied the table and patterns are never shown).
#include "report/tree_writer.h"

#include "report/tree_names.h"
#include "store/item_hash.h"
#include "store/report_tree.h"

namespace {

// The include test of a tree level sees the node's full name.
struct LevelNames {
  unsigned report;
  std::vector<const char*>* pieces;
  mutable std::string buffer;
};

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
  for (const ItemEntry* node = table->buckets[0]; node; node = node->next) {
    pieces->push_back(node->name);
    name.clear();
    treeName(report, pieces->data(), pieces->size(), true, &name);
    visit(node, depth, name);
    if (node->child) visitLevel(report, node->child, depth + 1, pieces, visit);
    pieces->pop_back();
  }
}

}  // namespace

void feedTree(ReportTree* tree, ItemEntry* first, ItemEntry* second, const CountScript* script,
              unsigned ncols, FedItems* fed, size_t sizeHint) {
  if (!tree || !tree->cut) return;
  // Only an adopted entry's link changes, so the entries before the first adopted one keep
  // theirs and need no record (a tree whose pieces are never whole names records nothing).
  auto record = [fed, sizeHint](ItemEntry* e, uint32_t hash) {
    if (fed->entries.empty()) {
      fed->entries.reserve(sizeHint);
      fed->hashes.reserve(sizeHint);
    }
    fed->entries.push_back(e);
    fed->hashes.push_back(hash);
  };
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
      if (hasOwnRecord(e)) {
        const char* start = nullptr;
        const char* end = nullptr;
        tree->cut(&start, &end, e->name, &tree->dataArg);
        if (start && treeAddItem(start, end, &tree->root, e, tree->cut, &tree->dataArg, &tree->pool,
                                 script, ncols) == e)
          fed->adopted = true;
      }
      if (fed->adopted) record(e, hash);
      e = next;
    }
    if (list == first) fed->firstCount = fed->entries.size();
  }
}

void returnFedItems(FedItems* fed) {
  std::vector<ItemEntry*>& entries = fed->entries;
  const size_t n = entries.size();
  treeReturnItems(entries.data(), fed->hashes.data(), n);
  // The list heads are the same entries as before; the links of the recorded entries are
  // remade, each list ending where it ended.
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) __builtin_prefetch(entries[i + 8], 1);
    entries[i]->next = i + 1 == n || i + 1 == fed->firstCount ? nullptr : entries[i + 1];
  }
  std::vector<ItemEntry*>().swap(entries);
  std::vector<uint32_t>().swap(fed->hashes);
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
                   writeRowOf(node, name, depth == 0 ? ++index : -1, depth);
                 });
}
