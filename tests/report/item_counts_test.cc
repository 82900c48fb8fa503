// Reading item counters through a column map and deciding whether a report has an item to
// show: sentinels and missing columns, both lists, filter and page flag, tree levels with
// their conversion, the first derived name, and tables built while reading. Also defines
// the item-list builders of item_fixture.h, which need the store's types.
#include "report/item_counts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "report/item_fixture.h"
#include "store/columns.h"
#include "store/derived_items.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"

namespace fixture {

// The map is built once and kept in a static, so the returned pointer stays valid for all tests.
const ColumnMap* fourColumnMap() {
  static const ColumnMap map = [] {
    ColumnMap m;
    // Slots are marked as not kept before four are assigned; a zeroed slot would read as column 0
    // and return the request count for a missing column.
    for (uint8_t& s : m.slot) s = NO_SLOT;
    m.slot[REQUESTS] = 0;
    m.slot[REQUESTS7] = 1;
    m.slot[REDIRECTS] = 2;
    m.slot[FAILURES] = 3;
    m.ncols = 4;
    return m;
  }();
  return &map;
}

// Counters and the page flag of an Item matter only for Own::RECORD. The other kinds store a null
// or sentinel pointer and drop the numbers given.
ItemEntry* makeList(std::initializer_list<Item> items) {
  ItemEntry* head = nullptr;
  // Points at the link to fill next, so the first entry needs no special case and the given order
  // is kept.
  ItemEntry** tail = &head;
  for (const Item& item : items) {
    auto* e = new ItemEntry{};
    e->name = strdup(item.name);
    switch (item.own) {
      case Own::NONE:
        e->own = nullptr;
        break;
      case Own::EXCLUDED:
        e->own = EXCLUDED;
        break;
      case Own::BLANK:
        e->own = BLANK;
        break;
      case Own::RECORD: {
        auto* r = new ItemRecord{};
        // The order must agree with slots 0 to 3 of fourColumnMap(); changing one without the
        // other makes tests read the wrong counter.
        r->counters = new uint32_t[4]{item.requests, item.requests7, item.redirects, item.failures};
        r->itemOwned = 1;
        r->page = item.page;
        e->own = r;
        break;
      }
    }
    *tail = e;
    tail = &e->next;
  }
  return head;
}

}  // namespace fixture

namespace {

using fixture::Item;
using fixture::makeList;
using fixture::Own;

// The lookup has to recognise null, EXCLUDED and BLANK before reading a counter, and a column
// without a slot before indexing.
TEST(ItemCounts, CounterThroughMapIsZeroForSentinelsAndColumnsNotKept) {
  ItemEntry* list = makeList({{"/a", 3, 1, 2, 5},
                              {"/none", 0, 0, 0, 0, false, Own::NONE},
                              {"/excluded", 0, 0, 0, 0, false, Own::EXCLUDED},
                              {"/blank", 0, 0, 0, 0, false, Own::BLANK}});
  const ColumnMap* map = fixture::fourColumnMap();
  EXPECT_EQ(entryCounter(list, map, REQUESTS), 3u);
  EXPECT_EQ(entryCounter(list, map, REQUESTS7), 1u);
  EXPECT_EQ(entryCounter(list, map, REDIRECTS), 2u);
  EXPECT_EQ(entryCounter(list, map, FAILURES), 5u);
  EXPECT_EQ(entryCounter(list, map, PAGES), 0u);  // not kept by this kind
  // Starts at the second entry: the first has a real record, the other three do not.
  for (const ItemEntry* e = list->next; e; e = e->next) {
    SCOPED_TRACE(e->name);
    EXPECT_EQ(entryCounter(e, map, REQUESTS), 0u);
  }
  // A missing map gives zero even though this entry has 3 requests.
  EXPECT_EQ(entryCounter(list, nullptr, REQUESTS), 0u);
}

// By requests /a, /e and /f count, but /c does not: its 1 is dropped with the record. By 7-day
// requests /f falls out too, leaving 2.
TEST(ItemCounts, CountNonZeroWalksBothLists) {
  ItemEntry* first = makeList({{"/a", 3, 1},
                               {"/b", 0, 0},
                               {"/c", 1, 0, 0, 0, false, Own::NONE},
                               {"/d", 0, 0, 0, 0, false, Own::EXCLUDED}});
  ItemEntry* second = makeList({{"/e", 2, 2}, {"/f", 7, 0}});
  const ColumnMap* map = fixture::fourColumnMap();
  EXPECT_EQ(countNonZero(first, second, map, REQUESTS), 3u);
  EXPECT_EQ(countNonZero(first, second, map, REQUESTS7), 2u);
  EXPECT_EQ(countNonZero(nullptr, nullptr, map, REQUESTS), 0u);
}

// Records every name the filter test sees, and keeps the names it is told to.
std::vector<std::string> gSeen;
// Empty means that any name may pass; otherwise the name must be equal to it.
std::string gKeepOnly;
// Applies on top of gKeepOnly, so a name must meet both conditions.
bool gRequirePage = false;
// State lives in globals because the rule holds a plain function. The length is used since a cut
// name may end in the middle of its item's text.
bool keepTest(const char* name, size_t length, bool isPage, const FilterEntry*) {
  std::string n(name, length);
  // Recorded before the decision, so tests see rejected names and the order of the calls.
  gSeen.push_back(n + (isPage ? " page" : ""));
  return (gKeepOnly.empty() || n == gKeepOnly) && (!gRequirePage || isPage);
}

// Cuts "/a/b/c" into "/a/", "/a/b/", ... (the directory levels of the name).
void cutLevels(const char** start, const char** end, const char* name, const void*) {
  // A null start marks the first call; later calls resume where the last level ended.
  const char* from = *start ? *end : name;
  if (*from == '\0') {
    *start = nullptr;
    return;
  }
  // The search skips one character so that a leading slash does not end the first level. For
  // /x/y/z.html the levels are /x/, /x/y/ and the whole name.
  const char* slash = std::strchr(from + 1, '/');
  *start = name;
  *end = slash ? slash + 1 : from + std::strlen(from);
}

// One derived name: the text after "q=", if any.
void cutQuery(const char** start, const char** end, const char* name, const void*) {
  // A start that is already set means the one name was handed out, so the second call ends the
  // cut.
  const char* q = *start ? nullptr : std::strstr(name, "q=");
  if (!q) {
    *start = nullptr;
    return;
  }
  *start = q + 2;
  *end = q + 2 + std::strlen(q + 2);
}

bool upperCase(char* text, size_t* length, size_t, unsigned report) {
  // Checks that the rule's report number reaches the conversion, which can depend on it.
  EXPECT_EQ(report, 39u);
  for (size_t i = 0; i < *length; ++i) text[i] = static_cast<char>(toupper(text[i]));
  return true;
}

// The recording globals outlive a test, so SetUp clears them; otherwise names seen earlier would
// spoil the comparisons.
class ShowRules : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen.clear();
    gKeepOnly.clear();
    gRequirePage = false;
    rule.keep = keepTest;
  }
  ShowRule rule;
  const ColumnMap* map = fixture::fourColumnMap();
};

// /ok has 4 requests but no redirects, so it must not reach the filter. With FAILURES neither item
// qualifies and the filter is not called.
TEST_F(ShowRules, OnlyItemsWithTheClassCounterAreTested) {
  ItemEntry* list = makeList({{"/ok", 4, 0, 0, 0}, {"/redir", 0, 0, 2, 0}});
  rule.column = REDIRECTS;
  EXPECT_TRUE(anyEntryShows(list, nullptr, map, rule));
  EXPECT_EQ(gSeen, std::vector<std::string>{"/redir"});
  gSeen.clear();
  rule.column = FAILURES;
  EXPECT_FALSE(anyEntryShows(list, nullptr, map, rule));
  EXPECT_TRUE(gSeen.empty());
}

TEST_F(ShowRules, FilterDecidesWithThePageFlagAndSecondListCounts) {
  ItemEntry* first = makeList({{"/a", 1, 0, 0, 0, false}});
  ItemEntry* second = makeList({{"/b", 1, 0, 0, 0, true}});
  gRequirePage = true;
  // /a is refused for not being a page, and the search goes on into the second list.
  EXPECT_TRUE(anyEntryShows(first, second, map, rule));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"/a", "/b page"}));
  gKeepOnly = "/c";
  EXPECT_FALSE(anyEntryShows(first, second, map, rule));
  rule.keep = nullptr;  // no filter test: every name passes
  EXPECT_TRUE(anyEntryShows(first, second, map, rule));
}

// The search stops at the first level that passes, so z.html is not tried the first time. When
// nothing passes, the full name is tried as the last level.
TEST_F(ShowRules, TreeLevelsAreTestedInTurnUntilOnePasses) {
  ItemEntry* list = makeList({{"/x/y/z.html", 1}});
  rule.source = NameSource::TREE_LEVELS;
  rule.cut = cutLevels;
  gKeepOnly = "/x/y/";
  EXPECT_TRUE(anyEntryShows(list, nullptr, map, rule));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"/x/", "/x/y/"}));
  gSeen.clear();
  gKeepOnly = "/nowhere/";
  EXPECT_FALSE(anyEntryShows(list, nullptr, map, rule));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"/x/", "/x/y/", "/x/y/z.html"}));
}

TEST_F(ShowRules, TreeLevelsGoThroughTheReportConversion) {
  ItemEntry* list = makeList({{"mozilla/5", 1}});
  rule.source = NameSource::TREE_LEVELS;
  rule.cut = cutLevels;
  rule.convert = upperCase;
  rule.report = 39;
  // In capitals because the filter must be given the converted level, not the text of the item.
  gKeepOnly = "MOZILLA/5";
  EXPECT_TRUE(anyEntryShows(list, nullptr, map, rule));
  EXPECT_EQ(gSeen, (std::vector<std::string>{"MOZILLA/", "MOZILLA/5"}));
}

TEST_F(ShowRules, DerivedReportsTestTheFirstDerivedName) {
  ItemEntry* list = makeList({{"http://s/?x=1", 1}, {"http://s/?q=cats", 1}});
  rule.source = NameSource::FIRST_DERIVED;
  rule.cut = cutQuery;
  EXPECT_TRUE(anyEntryShows(list, nullptr, map, rule));
  EXPECT_EQ(gSeen, std::vector<std::string>{"cats"});  // the first item derives nothing
  // Without a cut no name can be derived, so the report has nothing to show although both items
  // have requests.
  rule.cut = nullptr;
  EXPECT_FALSE(anyEntryShows(list, nullptr, map, rule));
}

TEST_F(ShowRules, TablesBuiltWhileReadingTestTheirOwnEntries) {
  ItemEntry* nodes = makeList({{"/empty/", 0}, {"/full/", 2}});
  // The filled bucket lies between empty ones, so the walk must pass over null buckets on both
  // sides.
  ItemEntry* buckets[3] = {nullptr, nodes, nullptr};
  TreeTable table{buckets, 3, 2};
  ReportTree tree;
  EXPECT_FALSE(anyTreeNodeShows(&tree, map, rule));  // no root yet
  tree.root = &table;
  EXPECT_TRUE(anyTreeNodeShows(&tree, map, rule));
  EXPECT_EQ(gSeen, std::vector<std::string>{"/full/"});
  EXPECT_EQ(treeLevelCut(&tree), nullptr);  // a root but no cut function
  tree.cut = cutLevels;
  EXPECT_EQ(treeLevelCut(&tree), &cutLevels);

  ItemEntry* derivedNodes = makeList({{"dogs", 0, 0, 0, 0}});
  ItemEntry* hashBuckets[2] = {derivedNodes, nullptr};
  ItemHash hash{hashBuckets, 2, 1};
  DerivedItems derived;
  derived.hash = &hash;
  EXPECT_FALSE(anyDerivedEntryShows(&derived, map, rule));
  // The same table now has something to show: the answer depends on the entry's count, not on its
  // presence.
  derivedNodes->own->counters[0] = 1;
  EXPECT_TRUE(anyDerivedEntryShows(&derived, map, rule));
  EXPECT_FALSE(anyDerivedEntryShows(nullptr, map, rule));
}

}  // namespace
