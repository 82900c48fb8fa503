// Report trees: pattern and data mode, wildcard patterns, copy-on-write of shared records,
// items serving as their own nodes, growth of tree tables, spreading of wildcards, and the
// sub-item descriptor table.
#include "store/report_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/derived_items.h"
#include "store_test_util.h"

namespace {

// Pieces separated by "/": "a/b/c" gives a, b, c.
void slashCut(const char** start, const char** end, const char* name, const void*) {
  // A null *start asks for the first piece; otherwise the search goes on from the *end of the
  // previous one.
  const char* p = *start ? *end : name;
  if (*start) {
    // A piece ends at a slash or at the end of the name. In the second case there is no further
    // piece, which a null *start tells the caller.
    if (*p != '/') {
      *start = nullptr;
      return;
    }
    // Just one slash is skipped, so "a//b" has an empty piece in the middle and "a/" an empty last
    // one.
    ++p;
  }
  const char* q = p;
  while (*q && *q != '/') ++q;
  *start = p;
  *end = q;
}

class ReportTreeTest : public ::testing::Test {
 protected:
  // With these two columns counters[0] holds the requests and counters[1] the last date, which the
  // tests below rely on.
  void SetUp() override {
    tree.cut = slashCut;
    buildColumnMap((1u << REQUESTS) | (1u << LASTDATE), &map);
    buildCountScript(map, &script);
  }
  void TearDown() override { releaseReportTree(&tree); }

  // Adds the data item name with requests counted, sharing its record as feedTree does.
  ItemEntry* feed(const char* name, uint32_t requests, ItemEntry* item = nullptr) {
    if (!item) {
      item = static_cast<ItemEntry*>(poolAlloc(&tree.pool, sizeof(ItemEntry)));
      *item = ItemEntry{};
      item->name = poolCopy(&tree.pool, name);
      item->own = recordNew(map.ncols, false);
    }
    // The count must be in the record before treeAdd, which shares the record or adds it to the
    // node's.
    item->own->counters[0] += requests;
    const char* start = nullptr;
    const char* end = nullptr;
    slashCut(&start, &end, item->name, CUT_DATA);
    // Only the first piece is cut here; treeAdd goes on with slashCut for the levels below. The
    // two flags are the reverse of those for a line item, whose name and record can't be kept.
    treeAdd(start, end, &tree.root, item, slashCut, CUT_DATA, false, true, &tree.pool, &script,
            map.ncols);
    return item;
  }

  // Looks through the buckets instead of hashing, so it finds a node wherever it lies. Wildcards
  // are compared as plain text, and a null table gives null, so a missing child level can be
  // passed.
  static ItemEntry* find(const TreeTable* table, const char* name) {
    if (!table) return nullptr;
    for (unsigned b = 0; b < table->size; ++b)
      for (ItemEntry* n = table->buckets[b]; n; n = n->next)
        if (std::strcmp(n->name, name) == 0) return n;
    return nullptr;
  }
  static unsigned bucketOfNode(const TreeTable* table, const char* name) {
    for (unsigned b = 0; b < table->size; ++b)
      for (ItemEntry* n = table->buckets[b]; n; n = n->next)
        if (std::strcmp(n->name, name) == 0) return b;
    // Larger than any bucket number in these small tables, so a missing node can't pass for one in
    // bucket 0.
    return 999;
  }

  ReportTree tree;
  ColumnMap map;
  CountScript script;
};

TEST(TreeHashFunction, TimesThirtyThreePlusByte) {
  const char* s = "ab";
  // 97 * 33 + 98 is 3299; the item hash of the same two bytes, with its factor 9, is 971.
  EXPECT_EQ(treeHashOf(s, s + 2), 97u * 33 + 98);
  EXPECT_EQ(treeHashOf(s, s), 0u);
}

TEST_F(ReportTreeTest, PatternsBuildLevelsWithWildcardsInBucketZero) {
  addTreePattern(&tree, "*/x");
  addTreePattern(&tree, "a/*");
  ASSERT_NE(tree.root, nullptr);
  EXPECT_EQ(tree.root->size, 3u);
  // A wildcard can't be found by the hash of the data it matches, so such nodes are gathered in
  // one known bucket and literal names are kept out of it.
  EXPECT_EQ(bucketOfNode(tree.root, "*"), 0u);
  EXPECT_NE(bucketOfNode(tree.root, "a"), 0u);
  ItemEntry* star = find(tree.root, "*");
  ASSERT_NE(star->child, nullptr);
  EXPECT_NE(find(star->child, "x"), nullptr);
  EXPECT_EQ(bucketOfNode(find(tree.root, "a")->child, "*"), 0u);
  // The record of a pattern node belongs to the tree, not to an item.
  EXPECT_EQ(find(tree.root, "a")->own->itemOwned, 0);
}

TEST_F(ReportTreeTest, DataFollowsPatternsAndStopsWhereNoneMatches) {
  addTreePattern(&tree, "a*/*");
  // "ab" matches "a*" and "c" matches "*"; "d" has no pattern level left, so the item's 2 requests
  // end at "c".
  feed("ab/c/d", 2);
  feed("zz/c", 5);  // matches no top-level pattern
  ItemEntry* ab = find(tree.root, "ab");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(find(tree.root, "zz"), nullptr);
  ItemEntry* c = find(ab->child, "c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->own->counters[0], 2u);
  EXPECT_EQ(c->child, nullptr);  // the patterns end at the second level
}

TEST_F(ReportTreeTest, SharedRecordIsCopiedBeforeASecondItemIsAdded) {
  addTreePattern(&tree, "*");
  ItemEntry* first = feed("a/1", 3);
  ItemEntry* node = find(tree.root, "a");
  EXPECT_EQ(node->own, first->own);  // shared while only one item counts there
  // Reaches the same node. Adding 4 to the shared record would raise the first item's own count
  // too, so the node must get its own copy first.
  ItemEntry* second = feed("a/2", 4);
  EXPECT_NE(node->own, first->own);
  EXPECT_EQ(node->own->counters[0], 7u);
  EXPECT_EQ(first->own->counters[0], 3u);  // the item's own record is untouched
  EXPECT_EQ(second->own->counters[0], 4u);
  EXPECT_EQ(node->own->itemOwned, 0);
}

TEST_F(ReportTreeTest, TableGrowsThreeFiveNineKeepingWildcards) {
  addTreePattern(&tree, "*");
  addTreePattern(&tree, "?x");
  std::vector<unsigned> sizes;
  for (int i = 0; i < 12; ++i) {
    feed(("n" + std::to_string(i)).c_str(), 1);
    // Notes a size only when it differs from the last one, which leaves the steps of growth.
    if (sizes.empty() || sizes.back() != tree.root->size) sizes.push_back(tree.root->size);
  }
  // Each size is one bucket for the wildcards plus 2, 4, 8 and then 16 for the other names.
  EXPECT_EQ(sizes, (std::vector<unsigned>{3, 5, 9, 17}));
  EXPECT_EQ(bucketOfNode(tree.root, "*"), 0u);
  EXPECT_EQ(bucketOfNode(tree.root, "?x"), 0u);
  // The 2 patterns and the 12 data names, each of which "*" lets in.
  EXPECT_EQ(tree.root->count, 14u);
  for (int i = 0; i < 12; ++i) {
    std::string n = "n" + std::to_string(i);
    EXPECT_NE(find(tree.root, n.c_str()), nullptr) << n;
    EXPECT_NE(bucketOfNode(tree.root, n.c_str()), 0u) << n;
  }
}

TEST_F(ReportTreeTest, EveryMatchingPatternContributesChildren) {
  addTreePattern(&tree, "a*/x");
  addTreePattern(&tree, "*b/y");
  // "ab" matches both "a*" and "*b". If only the first match gave its children, one of the two
  // pieces below would find no pattern and be dropped.
  feed("ab/x", 1);
  feed("ab/y", 1);
  ItemEntry* ab = find(tree.root, "ab");
  ASSERT_NE(ab, nullptr);
  EXPECT_EQ(find(ab->child, "x")->own->counters[0], 1u);
  EXPECT_EQ(find(ab->child, "y")->own->counters[0], 1u);
  // Both items pass through "ab", 1 + 1.
  EXPECT_EQ(ab->own->counters[0], 2u);
}

TEST_F(ReportTreeTest, SpreadWildcardsGivesPlainNodesThePatternsChildren) {
  addTreePattern(&tree, "*/y");
  addTreePattern(&tree, "a/x");
  ItemEntry* a = find(tree.root, "a");
  EXPECT_EQ(find(a->child, "y"), nullptr);
  // Copies "y" from below "*" to the plain "a". Data named "a" finds that node by its exact name,
  // so without this step "a/y" would have nothing to match below it.
  treeSpreadWildcards(tree.root, &tree.pool, COUNTER_COLUMNS);
  EXPECT_NE(find(a->child, "y"), nullptr);
  EXPECT_NE(find(a->child, "x"), nullptr);
  feed("a/y", 6);
  EXPECT_EQ(find(a->child, "y")->own->counters[0], 6u);
}

TEST_F(ReportTreeTest, NoTableInDataModeGivesNull) {
  char name[] = "a";
  ItemEntry item = {};
  item.name = name;
  item.own = recordNew(map.ncols, false);
  TreeTable* none = nullptr;
  // No table means no patterns at this level, so the data is refused before a cut function would
  // be needed; null can be passed for it.
  EXPECT_EQ(treeAdd(name, name + 1, &none, &item, nullptr, CUT_DATA, false, true, &tree.pool,
                    &script, map.ncols),
            nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ReportTreeTest, LineItemIsCopiedNotShared) {
  addTreePattern(&tree, "*");
  char name[] = "d/e";
  // LINEITEM is a single entry refilled for each line, so a node may keep neither its name nor its
  // record.
  fillLineItem(name, map, false, false, 5000, 10);
  const char* start = nullptr;
  const char* end = nullptr;
  slashCut(&start, &end, name, CUT_DATA);
  // The flags true and false ask for a copied name and an unshared record.
  ItemEntry* node = treeAdd(start, end, &tree.root, LINEITEM, slashCut, CUT_DATA, true, false,
                            &tree.pool, &script, map.ncols);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->own, LINEITEM->own);
  EXPECT_NE(node->name, name);  // copied: the line's text is reused
  EXPECT_STREQ(node->name, "d");
  // Overwrites the line item's record. The node must still hold the first line's counts, and start
  // and end still mark "d", as the buffer is the same.
  fillLineItem(name, map, false, false, 6000, 10);
  treeAdd(start, end, &tree.root, LINEITEM, slashCut, CUT_DATA, true, false, &tree.pool, &script,
          map.ncols);
  // 1 + 1 requests, the later of 5000 and 6000, and 10 + 10 bytes.
  EXPECT_EQ(node->own->counters[0], 2u);
  EXPECT_EQ(node->own->counters[1], 6000u);
  EXPECT_EQ(node->own->bytes, 20);
}

TEST_F(ReportTreeTest, LevelBecomesListWithPatterns) {
  addTreePattern(&tree, "*");
  feed("a", 1);
  feed("b", 1);
  unsigned n = 0;
  for (ItemEntry* e = treeTableToList(tree.root, &tree.pool); e; e = e->next) ++n;
  // The pattern "*" is in the list along with "a" and "b", so a user of the list has to expect
  // pattern nodes.
  EXPECT_EQ(n, 3u);
  // The nodes are now linked through the list, so the table gives them up and is left empty.
  EXPECT_EQ(tree.root->count, 0u);
  EXPECT_EQ(tree.root->buckets[0], nullptr);
}

// An item entry as feedTree holds it: name, its item hash and length, a record of its own.
ItemEntry* listItem(StringPool* pool, const ColumnMap& map, const char* name, uint32_t requests) {
  ItemEntry* item = static_cast<ItemEntry*>(poolAlloc(pool, sizeof(ItemEntry)));
  *item = ItemEntry{};
  item->name = poolCopy(pool, name);
  item->length = static_cast<uint32_t>(std::strlen(name));
  // This is the times-nine item hash; the tree works with its own times-thirty-three hash.
  item->hash = itemHashOf(item->name, item->length);
  item->own = recordNew(map.ncols, false);
  item->own->counters[0] = requests;
  return item;
}

// Goes through treeAddItem, which may link the item itself into the tree, where feed goes through
// treeAdd. Returns the node of the item's first piece.
ItemEntry* addItem(ReportTree* tree, ItemEntry* item, const CountScript& script, unsigned ncols) {
  const char* start = nullptr;
  const char* end = nullptr;
  slashCut(&start, &end, item->name, CUT_DATA);
  return treeAddItem(start, end, &tree->root, item, slashCut, CUT_DATA, &tree->pool, &script,
                     ncols);
}

TEST_F(ReportTreeTest, ItemWhoseNameIsThePieceIsTheNodeUntilASecondItemJoins) {
  addTreePattern(&tree, "*/*");
  ItemEntry* a = listItem(&tree.pool, map, "a", 3);
  ItemEntry* b = listItem(&tree.pool, map, "b/1", 4);  // its piece "b" is not its whole name
  // Kept here because an entry serving as a node carries the tree's hash, and treeReturnItems has
  // to be given the item's hash again.
  const uint32_t aHash = a->hash;
  ItemRecord* aRecord = a->own;
  EXPECT_EQ(addItem(&tree, a, script, map.ncols), a);
  ItemEntry* bNode = addItem(&tree, b, script, map.ncols);
  EXPECT_NE(bNode, b);
  EXPECT_EQ(bNode->own, b->own);  // a node of its own, sharing the single item's record
  EXPECT_EQ(find(tree.root, "a"), a);
  EXPECT_EQ(a->hash, treeHashOf(a->name, a->name + 1));
  // "*", "a" and "b".
  EXPECT_EQ(tree.root->count, 3u);

  // A second item reaching "a" (with a piece below it) replaces the entry by a node with a
  // record of its own, in the same place of the chain.
  ItemEntry* a2 = listItem(&tree.pool, map, "a/2", 5);
  const unsigned bucket = bucketOfNode(tree.root, "a");
  // "a/2" also counts at "a", whose entry holds an item's own record. A new node takes its place
  // with 3 + 5 = 8 requests, so the count of nodes stays at 3.
  ItemEntry* node = addItem(&tree, a2, script, map.ncols);
  EXPECT_NE(node, a);
  EXPECT_EQ(find(tree.root, "a"), node);
  EXPECT_EQ(bucketOfNode(tree.root, "a"), bucket);
  EXPECT_EQ(tree.root->count, 3u);
  // The same pointer: the node takes over the item's text without copying it.
  EXPECT_EQ(node->name, a->name);
  EXPECT_EQ(node->own->itemOwned, 0);
  EXPECT_EQ(node->own->counters[0], 8u);
  EXPECT_EQ(aRecord->counters[0], 3u);  // the items' records are untouched
  EXPECT_EQ(a2->own->counters[0], 5u);
  ASSERT_NE(node->child, nullptr);  // the pattern's children arrive with the first piece below
  EXPECT_EQ(find(node->child, "2")->own->counters[0], 5u);

  ItemEntry* items[] = {a, b, a2};
  // In step with items. Only a served as a node, so the other two still hold their item hashes.
  const uint32_t hashes[] = {aHash, b->hash, a2->hash};
  // Puts the entries back as they were before the tree used them, with their own hash, length and
  // record and no child.
  treeReturnItems(items, hashes, 3);
  EXPECT_EQ(a->hash, aHash);
  EXPECT_EQ(a->length, 1u);
  EXPECT_EQ(a->own, aRecord);
  EXPECT_EQ(a->child, nullptr);
  EXPECT_EQ(b->length, 3u);
}

TEST_F(ReportTreeTest, DataNodeReceivesPatternChildrenOnlyWhenAPieceGoesBelow) {
  addTreePattern(&tree, "*/x/*");
  feed("a", 1);
  ItemEntry* a = find(tree.root, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->child, nullptr);  // nothing below "a" yet: no copy of the patterns' children
  // The first piece below "a" brings in the patterns' children, so "x" and then "y" find a match.
  feed("a/x/y", 2);
  ASSERT_NE(a->child, nullptr);
  EXPECT_EQ(find(a->child, "x")->own->counters[0], 2u);
  EXPECT_EQ(find(find(a->child, "x")->child, "y")->own->counters[0], 2u);
  // 1 from "a" itself and 2 from "a/x/y".
  EXPECT_EQ(a->own->counters[0], 3u);
}

TEST_F(ReportTreeTest, PlainPatternBelowAWildcardKeepsOnlyItsOwnChildren) {
  // "x" below the top "*" is a plain pattern without children: "*/*/z" gives the sibling
  // wildcard "*" its child, which reaches data nodes made below "a" but not the copy of "x".
  addTreePattern(&tree, "*/*/z");
  addTreePattern(&tree, "*/x");
  // Runs after both patterns are in and before any data, so that the nodes made for data start
  // from the finished patterns.
  treeSpreadWildcards(tree.root, &tree.pool, COUNTER_COLUMNS);
  feed("a/x/z", 1);
  feed("a/y/z", 2);
  ItemEntry* a = find(tree.root, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(find(a->child, "x")->own->counters[0], 1u);
  // "a/x/z" was counted at "x" and went no further, whereas "y", which came in through the
  // wildcard, has "z" below it.
  EXPECT_EQ(find(a->child, "x")->child, nullptr);
  EXPECT_EQ(find(find(a->child, "y")->child, "z")->own->counters[0], 2u);
}

TEST(SubItemDescriptors, RowIIsReportFourteenPlusI) {
  for (unsigned i = 0; i < REPORT_TREES; ++i) {
    SCOPED_TRACE(i);
    // Rows are reached by report number minus the first tree report, so their order in the table
    // matters.
    EXPECT_EQ(kSubItemDescriptors[i].report, FIRST_TREE_REPORT + i);
    // A row has both a command and a default pattern or neither of them.
    EXPECT_EQ(kSubItemDescriptors[i].command == nullptr,
              kSubItemDescriptors[i].defaultPattern == nullptr);
  }
  EXPECT_STREQ(kSubItemDescriptors[14 - 14].defaultPattern, "*?*");
  EXPECT_STREQ(kSubItemDescriptors[40 - 14].command, "SUBOS");
  EXPECT_STREQ(kSubItemDescriptors[40 - 14].defaultPattern, "*:*");
  unsigned withPatterns = 0;
  for (const auto& d : kSubItemDescriptors) withPatterns += d.command != nullptr;
  EXPECT_EQ(withPatterns, 13u);
}

// Derived items: each word of a name is one derived name.
void wordCut(const char** start, const char** end, const char* name, const void*) {
  // Follows the same protocol as slashCut, but skips runs of spaces, so it gives no empty piece;
  // an empty name or trailing spaces end the cut.
  const char* p = *start ? *end : name;
  while (*p == ' ') ++p;
  if (!*p) {
    *start = nullptr;
    return;
  }
  const char* q = p;
  while (*q && *q != ' ') ++q;
  *start = p;
  *end = q;
}

TEST(DerivedItems, WordsCountTheirItemsRecords) {
  DerivedItems derived;
  initDerivedItems(&derived, wordCut, nullptr);
  FakeRules fake;
  fake.rejected = {"the"};
  const CountScript& script = fullCountScript();
  // Makes an item with the given record, or a new one if own is null. The count is written even
  // into a sentinel, which is shared, so EXCLUDED must come with 0 requests.
  auto item = [&](const char* name, uint32_t requests, ItemRecord* own) {
    ItemEntry* e = static_cast<ItemEntry*>(poolAlloc(&gItemPool, sizeof(ItemEntry)));
    *e = ItemEntry{};
    e->name = poolCopy(&gItemPool, name);
    e->own = own ? own : recordNew(COUNTER_COLUMNS, false);
    e->own->counters[REQUESTS] = requests;
    return e;
  };
  ItemEntry* a = item("red fox", 2, nullptr);
  ItemEntry* b = item("the fox", 3, nullptr);
  a->next = b;
  ItemEntry* excluded = item("fox", 0, EXCLUDED);
  ItemEntry* second = item("red", 1, nullptr);
  excluded->next = second;
  // Two lists are passed: "red fox" with "the fox", and the excluded "fox" with "red".
  deriveItems(&derived, a, excluded, &fake.rules, &script, COUNTER_COLUMNS);
  std::vector<std::pair<std::string, uint32_t>> got;
  for (ItemEntry* e = itemHashToList(derived.hash); e; e = e->next)
    got.push_back({e->name, isRealRecord(e->own) ? e->own->counters[REQUESTS] : 0});
  // The table's list follows the hash, so the pairs are sorted before they are compared.
  std::sort(got.begin(), got.end());
  // "fox" is 2 + 3, with nothing from the excluded item, and "red" is 2 + 1. "the" is rejected by
  // the conversion, yet keeps an entry, shown as 0.
  EXPECT_EQ(got,
            (std::vector<std::pair<std::string, uint32_t>>{{"fox", 5}, {"red", 3}, {"the", 0}}));
  EXPECT_EQ(EXCLUDED->counters[REQUESTS], 0u);
}

}  // namespace
