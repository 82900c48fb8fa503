// The end of reading: every kind's table becomes its list, counted (items with a request, and
// with one in the last seven days), and the kinds asked for keep their list order, also for
// tables large enough that the visited buckets give their pages back during the walk.
#include "store/stores.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/item_hash.h"
#include "store/item_record.h"
#include "store_test_util.h"

namespace {

TEST(FinishItemLists, CountsEveryKindAndKeepsTheOrdersAskedFor) {
  StringPool workspace = newPool();
  Stores stores;
  createItemHashes(&stores);
  for (ColumnMap*& map : stores.columnMaps) map = const_cast<ColumnMap*>(&fullColumnMap());
  // Kind 1: 300,000 names (a table of 2^19 buckets); every third without a request, every
  // fifth with one in the last seven days. Kind 5: three names, not asked for.
  unsigned requested = 0, requested7 = 0;
  for (unsigned i = 0; i < 300000; ++i) {
    pushName(&workspace, "/page" + std::to_string(i) + ".html");
    ItemEntry* e = itemAdd(&workspace, stores.hashes[1], COUNTER_COLUMNS, nullptr, 0, true);
    e->own->counters[REQUESTS] = i % 3 ? 1 : 0;
    e->own->counters[REQUESTS7] = i % 5 ? 0 : 1;
    requested += i % 3 != 0;
    requested7 += i % 5 == 0;
  }
  for (const char* host : {"a", "b", "c"}) {
    pushName(&workspace, host);
    itemAdd(&workspace, stores.hashes[5], COUNTER_COLUMNS, nullptr, 0, true)
        ->own->counters[REQUESTS] = 1;
  }
  ASSERT_GT(stores.hashes[1]->size, 1u << 18);

  finishItemLists(&stores, 1u << 1);
  EXPECT_TRUE(stores.itemsCounted);
  EXPECT_EQ(stores.requestedItems[1], requested);
  EXPECT_EQ(stores.requestedItems7[1], requested7);
  EXPECT_EQ(stores.requestedItems[5], 3u);
  EXPECT_EQ(stores.requestedItems7[5], 0u);
  EXPECT_EQ(stores.requestedItems[0], 0u);
  std::vector<ItemEntry*> listed;
  for (ItemEntry* e = stores.itemLists[1]; e; e = e->next) listed.push_back(e);
  EXPECT_EQ(listed.size(), 300000u);
  EXPECT_TRUE(stores.listOrders[1] == listed);
  EXPECT_TRUE(stores.listOrders[5].empty());
  size_t hosts = 0;
  for (ItemEntry* e = stores.itemLists[5]; e; e = e->next) ++hosts;
  EXPECT_EQ(hosts, 3u);
  poolReleaseBlocks(&workspace);
}

}  // namespace
