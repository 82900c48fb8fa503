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

// The entries of the two item lists fed into a tree, in list order, with the item hashes of
// those from the first one that became a tree node on, and how many of them were the first
// list's. Only the entries from that first node on are kept, unless the order is wanted
// again: then all of them are (whole), and a tree fed next from the same lists walks them
// here instead of along the lists, which fetches entries ahead instead of one after another.
struct FedItems {
  std::vector<ItemEntry*> entries;
  std::vector<uint32_t> hashes;  // of entries[adoptedFrom..]
  size_t firstCount = 0;
  size_t adoptedFrom = 0;
  ItemEntry* heads[2] = {};  // the two lists' heads as fed (whole only)
  bool whole = false;
  bool adopted = false;  // some entry became a tree node
};

// treeAddItem of the first piece of every item of first, then second, that has an own record:
// the node shares the item's record (copied once something is added to it) and its name, and
// is the item's entry itself while no other item reaches it. fed receives what returnFedItems
// needs (sizeHint: how many entries to expect); with keepOrder it receives every entry. When
// fed already holds every entry of these same lists, they are walked there.
void feedTree(ReportTree* tree, ItemEntry* first, ItemEntry* second, const CountScript* script,
              unsigned ncols, FedItems* fed, size_t sizeHint, bool keepOrder = false);

// Makes order (the entries of the list first, in list order, with an empty second list) the
// whole fed of these lists, for the next feed to walk; order is used up either way.
void takeListOrder(FedItems* fed, std::vector<ItemEntry*>* order, ItemEntry* first,
                   ItemEntry* second);

// Once the tree fed from them is released: gives the entries back, so that both lists are as
// they were before feeding. With keepOrder a whole fed keeps its entries for the next feed.
void returnFedItems(FedItems* fed, bool keepOrder = false);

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
