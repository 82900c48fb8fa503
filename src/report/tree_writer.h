// The item reports with sub-items: feeding a report tree from its kind's item lists,
// selecting it level by level (the report's floor and sort key at the top, the sub-item
// floor and sort key below), and walking the shown nodes in writing order with their full
// names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "report/item_selection.h"

struct ReportTree;
struct TreeTable;
struct CountScript;
struct Settings;
struct StringPool;

// The entries of the two item lists fed into a tree from the first one that became a tree
// node on, in list order, with their item hashes, and how many of them were the first list's.
struct FedItems {
  std::vector<ItemEntry*> entries;
  std::vector<uint32_t> hashes;
  size_t firstCount = 0;
  bool adopted = false;  // some entry became a tree node
};

// treeAddItem of the first piece of every item of first, then second, that has an own record:
// the node shares the item's record (copied once something is added to it) and its name, and
// is the item's entry itself while no other item reaches it. fed receives what returnFedItems
// needs (sizeHint: how many entries to expect).
void feedTree(ReportTree* tree, ItemEntry* first, ItemEntry* second, const CountScript* script,
              unsigned ncols, FedItems* fed, size_t sizeHint);

// Once the tree fed from them is released: gives the entries back, so that both lists are as
// they were before feeding.
void returnFedItems(FedItems* fed);

// What selecting one tree needs besides the tree.
struct TreeSelection {
  const Settings* settings = nullptr;
  unsigned report = 0;
  SelectOptions top;    // the report's floor and sort key, totals, not-listed record
  SelectOptions below;  // the sub-item floor and sort key
  const CountScript* script = nullptr;
  StringPool* pool = nullptr;
  unsigned ncols = 0;
};

// Selects one level (depth 0 the top) and, below every shown node with children, the next
// level. The level's shown nodes are left, in shown order, as the list in bucket 0 of its
// table (table->count their number); the others are dropped. The name tested against the
// include list is the node's full name (without display extras). At the top, figures and
// result receive the report's totals, maxima, dates and not-listed record.
void selectTree(const TreeSelection& selection, TreeTable* table, unsigned depth,
                std::vector<const char*>* pieces, SelectFigures* figures, SelectResult* result);

// Calls visit for every shown node in writing order (each node, then its shown children) with
// its depth and its full name as displayed.
using TreeVisit =
    std::function<void(const ItemEntry* node, unsigned depth, const std::string& name)>;
void visitShownTree(unsigned report, const TreeTable* table, const TreeVisit& visit);

// The rows of one shown level and, after each row, its children's rows: writeRowOf receives
// the node, its displayed name, its index (1, 2, ... at depth 0, -1 below) and its depth.
using TreeRowWriter =
    std::function<void(const ItemEntry* node, const std::string& name, long index, unsigned depth)>;
void writeTreeRows(unsigned report, const TreeTable* table, const TreeRowWriter& writeRowOf);
