// Item hashes: growth, raw and final adds with conversion, aliases and filters, the page flag,
// the previous-name memory and the list made at the end of reading.
#include "store/item_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_test_util.h"

namespace {

class ItemHashTest : public ::testing::Test {
 protected:
  void TearDown() override { poolReleaseBlocks(&workspace); }

  ItemEntry* add(const std::string& name, bool final, uint8_t page = PAGE_DECIDE) {
    pushName(&workspace, name);
    return itemAdd(&workspace, table, 3, &fake.rules, page, final);
  }

  StringPool workspace = newPool();
  ItemHash* table = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  FakeRules fake;
};

// h = h * 9 + byte from 0, bytes unsigned, wrapping at 2^32: the order of the lists follows it.
uint32_t timesNinePlusByte(const std::string& name) {
  uint32_t h = 0;
  for (char c : name) h = h * 9 + uint8_t(c);
  return h;
}

TEST(ItemHashFunction, TimesNinePlusByte) {
  EXPECT_EQ(itemHashOf("", 0), 0u);
  EXPECT_EQ(itemHashOf("a", 1), 97u);
  EXPECT_EQ(itemHashOf("ab", 2), 97u * 9 + 98);
  EXPECT_EQ(itemHashOf("\xff", 1), 255u);  // bytes are unsigned
  EXPECT_EQ(itemHashOf("Bc", 2), 66u * 9 + 99);
  // Every length from 0 to 40, in and across words of eight, with bytes above 127, and long
  // enough to wrap.
  const std::string text =
      "Mozilla/5.0 (X11; \xe9\xff\x80 Linux x86_64) Gecko/20100101 Firefox/121.0";
  for (size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    std::string name = text.substr(0, length);
    EXPECT_EQ(itemHashOf(name.c_str(), length), timesNinePlusByte(name));
  }
  EXPECT_EQ(itemHashOf(text.c_str(), text.size()), timesNinePlusByte(text));
  // Only the name's own bytes count: what follows it in memory does not.
  char buffer[] = "Mozilla/5.0 (X11; Linux x86_64)XXXXXXXX";
  EXPECT_EQ(itemHashOf(buffer, 31), timesNinePlusByte(std::string(buffer, 31)));
}

TEST(ItemHashFunction, TailIsTheNamesLastBytesInOrder) {
  // The tail read in pieces equals the bytes copied one by one, for every tail length, in
  // names shorter and longer than one word.
  const char text[] = "\x01\x82\x03\xf4\x05\x66\x87\x08\x09\xaa\x0b\x0c\xdd\x0e\x0f\x90";
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t length = 0; length < 16; ++length) {
    SCOPED_TRACE(length);
    size_t n = length % 8;
    const unsigned char* tail = bytes + (length - n);
    uint64_t expected = 0;
    memcpy(&expected, tail, n);
    EXPECT_EQ(itemHashTail(tail, n, length >= 8), expected);
  }
}

TEST_F(ItemHashTest, GrowthKeepsEveryEntryFindable) {
  const unsigned n = 200000;
  std::vector<ItemEntry*> entries;
  for (unsigned i = 0; i < n; ++i)
    entries.push_back(
        add("/dir" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".html", true));
  EXPECT_EQ(table->count, n);
  EXPECT_GE(table->size, n / 2);
  EXPECT_EQ(table->size & (table->size - 1), 0u);  // doubled from 8
  for (unsigned i = 0; i < n; i += 7) {
    SCOPED_TRACE(i);
    char* before = workspace.nextFree;
    ItemEntry* again =
        add("/dir" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".html", true);
    EXPECT_EQ(again, entries[i]);
    EXPECT_EQ(workspace.nextFree, before);  // the repeated name gave its space back
  }
  EXPECT_EQ(table->count, n);
}

TEST_F(ItemHashTest, GrowsWhenCountPassesSize) {
  for (int i = 0; i < 9; ++i) add("n" + std::to_string(i), true);
  EXPECT_EQ(table->size, 8u);  // 9 > 8 is only checked before the next add
  add("n9", true);
  EXPECT_EQ(table->size, 16u);
  EXPECT_EQ(table->count, 10u);
}

TEST_F(ItemHashTest, NewNameStaysInWorkspace) {
  ItemEntry* e = add("/index.html", true);
  EXPECT_EQ(static_cast<void*>(e->name), poolLast(&workspace));
  EXPECT_STREQ(e->name, "/index.html");
}

TEST_F(ItemHashTest, FinalAdd) {
  fake.excluded = {"/bad"};
  fake.pages = {"/page"};
  ItemEntry* kept = add("/page", true);
  EXPECT_TRUE(isRealRecord(kept->own));
  EXPECT_EQ(kept->own->page, 1);
  EXPECT_EQ(kept->result, nullptr);
  EXPECT_EQ(add("/bad", true)->own, EXCLUDED);
  EXPECT_EQ(add("/other", true)->own->page, 0);
  EXPECT_EQ(add("/given", true, 1)->own->page, 1);  // a given page flag is used as it is
  EXPECT_EQ(add("/page", true), kept);
  EXPECT_EQ(fake.prepareCalls, 0);  // final names are never converted
}

TEST_F(ItemHashTest, RawAddUnchangedChangedRejected) {
  fake.aliases = {{"/Old", "/new"}};
  fake.rejected = {"junk"};
  ItemEntry* plain = add("/x", false);
  EXPECT_TRUE(isRealRecord(plain->own));
  EXPECT_EQ(plain->result, plain->own);

  ItemEntry* aliased = add("/Old", false);
  EXPECT_EQ(aliased->own, nullptr);
  ItemEntry* target = add("/new", true);
  EXPECT_TRUE(isRealRecord(target->own));
  EXPECT_EQ(aliased->result, target->own);

  EXPECT_EQ(add("junk", false)->result, BLANK);
  EXPECT_EQ(add("junk", false)->own, BLANK);
  fake.excluded = {""};
  EXPECT_TRUE(isRealRecord(add("junk2", false)->result));  // not rejected: unchanged, kept
  fake.rejected.insert("junk3");
  EXPECT_EQ(add("junk3", false)->result, EXCLUDED);  // the empty name is excluded
}

TEST_F(ItemHashTest, RawResultIsCachedAndConversionRunsOnce) {
  fake.aliases = {{"/a", "/t"}};
  ItemEntry* first = add("/a", false);
  int calls = fake.prepareCalls;
  char* before = workspace.nextFree;
  EXPECT_EQ(add("/a", false), first);
  EXPECT_EQ(fake.prepareCalls, calls);
  EXPECT_EQ(workspace.nextFree, before);
}

TEST_F(ItemHashTest, ChangedNameThatExistsGivesItsCopyBack) {
  fake.aliases = {{"/a", "/t"}};
  add("/t", true);
  ItemEntry* a = add("/a", false);  // "/a" stays as a new name; the copy of "/t" is given back
  EXPECT_EQ(workspace.nextFree, a->name + 8);
  EXPECT_EQ(table->count, 2u);
}

TEST_F(ItemHashTest, TwoRawNamesAliasedToOneTargetShareItsRecord) {
  fake.aliases = {{"/a", "/t"}, {"/b", "/t"}};
  EXPECT_EQ(add("/a", false)->result, add("/b", false)->result);
  EXPECT_TRUE(isRealRecord(add("/t", true)->own));
  EXPECT_EQ(add("/t", true)->own, add("/a", false)->result);
}

TEST_F(ItemHashTest, RawAliasedNameLaterMetAsAliasTarget) {
  // "/b" is aliased to "/c"; later "/a" is aliased to "/b".
  fake.aliases = {{"/b", "/c"}, {"/a", "/b"}};
  ItemEntry* b = add("/b", false);
  ItemRecord* c = b->result;
  EXPECT_EQ(b->own, nullptr);
  ItemEntry* a = add("/a", false);
  EXPECT_TRUE(isRealRecord(b->own));  // "/b" gets its own record as a target
  EXPECT_NE(b->own, c);
  EXPECT_EQ(a->result, b->own);
  EXPECT_EQ(add("/b", false)->result, c);  // raw "/b" lines keep counting into "/c"
}

TEST_F(ItemHashTest, AliasTargetExcludedExcludesTheRawName) {
  fake.aliases = {{"/a", "/secret"}};
  fake.excluded = {"/secret"};
  EXPECT_EQ(add("/a", false)->result, EXCLUDED);
}

TEST_F(ItemHashTest, NoRulesKeepsEverything) {
  pushName(&workspace, "x");
  ItemEntry* e = itemAdd(&workspace, table, 0, nullptr, PAGE_DECIDE, false);
  EXPECT_TRUE(isRealRecord(e->result));
  EXPECT_EQ(e->result->page, 0);
}

TEST_F(ItemHashTest, PreviousNameIsReusedWithoutLookUp) {
  PreviousItem previous;
  pushName(&workspace, "host.example");
  ItemEntry* first = itemAddRepeated(&previous, &workspace, table, 3, &fake.rules);
  char* before = workspace.nextFree;
  pushName(&workspace, "host.example");
  fake.aliases = {{"host.example", "changed"}};  // would change it if it were looked up again
  EXPECT_EQ(itemAddRepeated(&previous, &workspace, table, 3, &fake.rules), first);
  EXPECT_EQ(workspace.nextFree, before);
  pushName(&workspace, "other.example");
  EXPECT_NE(itemAddRepeated(&previous, &workspace, table, 3, &fake.rules), first);
  EXPECT_EQ(table->count, 2u);
}

TEST_F(ItemHashTest, RecentNamesAreReusedWithoutLookUpUntilPushedOut) {
  // Names alternating among RECENT_ITEMS come back as their entries, their space given back;
  // one name more pushes out the least recent, which is then found in the table again.
  PreviousItem previous;
  std::vector<ItemEntry*> first;
  for (unsigned i = 0; i < RECENT_ITEMS; ++i) {
    pushName(&workspace, "host" + std::to_string(i));
    first.push_back(itemAddRepeated(&previous, &workspace, table, 3, &fake.rules));
  }
  char* before = workspace.nextFree;
  for (unsigned round = 0; round < 3; ++round) {
    for (unsigned i = RECENT_ITEMS; i-- > 0;) {
      SCOPED_TRACE(i);
      pushName(&workspace, "host" + std::to_string(i));
      EXPECT_EQ(itemAddRepeated(&previous, &workspace, table, 3, &fake.rules), first[i]);
      EXPECT_EQ(workspace.nextFree, before);
    }
  }
  // The recent order is now host0 .. host3, least recent last: a new name pushes host3 out.
  pushName(&workspace, "new");
  ItemEntry* added = itemAddRepeated(&previous, &workspace, table, 3, &fake.rules);
  EXPECT_EQ(previous.recent[0], added);
  EXPECT_EQ(previous.recent[RECENT_ITEMS - 1], first[RECENT_ITEMS - 2]);
  before = workspace.nextFree;
  pushName(&workspace, "host" + std::to_string(RECENT_ITEMS - 1));
  EXPECT_EQ(itemAddRepeated(&previous, &workspace, table, 3, &fake.rules), first[RECENT_ITEMS - 1]);
  EXPECT_EQ(workspace.nextFree, before);  // found in the table: given back as well
  EXPECT_EQ(previous.recent[0], first[RECENT_ITEMS - 1]);
  EXPECT_EQ(table->count, RECENT_ITEMS + 1);
  // A name of the same length as a recent one but different is its own entry.
  pushName(&workspace, "hostX");
  EXPECT_NE(itemAddRepeated(&previous, &workspace, table, 3, &fake.rules), first[0]);
  EXPECT_EQ(table->count, RECENT_ITEMS + 2);
}

TEST_F(ItemHashTest, ToListReversesVisitingOrder) {
  // With 8 buckets: "a" (97) and "i" (105) share bucket 1 in that order, "b" (98) is in
  // bucket 2; "q" (113) joins bucket 1 after "i", "y" (121) after "q".
  for (const char* n : {"a", "i", "b", "q", "y"}) add(n, true);
  std::vector<std::string> names;
  for (ItemEntry* e = itemHashToList(table); e; e = e->next) names.push_back(e->name);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "y", "q", "i", "a"}));
  EXPECT_EQ(table->size, 0u);
  EXPECT_EQ(table->buckets, nullptr);
  EXPECT_EQ(table->count, 5u);
}

TEST_F(ItemHashTest, GrowthPushesEntriesToTheFrontOfTheirNewChains) {
  // Nine one-byte names whose codes are multiples of 8 share bucket 0 of 8; the tenth add
  // grows the table to 16 first, visiting that chain in order and pushing each entry onto
  // the front of bucket 0 or 8. New names then go to the end of their chain.
  for (const char* n : {"0", "8", "@", "H", "P", "X", "`", "h", "p"}) add(n, true);
  add("~", true);  // 126: bucket 14 after the growth
  ASSERT_EQ(table->size, 16u);
  add("\x80", true);  // 128: bucket 0, after the moved entries
  auto chain = [&](unsigned b) {
    std::string out;
    for (ItemEntry* e = table->buckets[b]; e; e = e->next) out += e->name;
    return out;
  };
  EXPECT_EQ(chain(0), "p`P@0\x80");
  EXPECT_EQ(chain(8), "hXH8");
  EXPECT_EQ(chain(14), "~");
  EXPECT_EQ(table->count, 11u);
  std::string list;
  for (ItemEntry* e = itemHashToList(table); e; e = e->next) list += e->name;
  EXPECT_EQ(list,
            "~8HXh\x80"
            "0@P`p");
}

TEST_F(ItemHashTest, ListOrderOfLongNamesAfterTwoGrowths) {
  // Eighteen names force growth to 16 (before the tenth) and to 32 (before the eighteenth);
  // the list is the reverse of visiting the buckets of 32 in order, worked out here from the
  // times-nine hash and the growth rule: each growth re-threads a chain by pushing to the
  // front, later names are appended.
  std::vector<std::string> names;
  for (int i = 0; i < 18; ++i) names.push_back("/docs/manual/page-" + std::to_string(i) + ".html");
  std::vector<std::vector<std::string>> buckets(8);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i == 9 || i == 17) {  // count 9 > 8, then 17 > 16: grow before this add
      std::vector<std::vector<std::string>> grown(buckets.size() * 2);
      for (auto& chain : buckets)
        for (auto& n : chain) {
          auto& to = grown[timesNinePlusByte(n) % grown.size()];
          to.insert(to.begin(), n);
        }
      buckets = grown;
    }
    buckets[timesNinePlusByte(names[i]) % buckets.size()].push_back(names[i]);
    add(names[i], true);
  }
  ASSERT_EQ(table->size, 32u);
  std::vector<std::string> expected;
  for (auto& chain : buckets)
    for (auto& n : chain) expected.insert(expected.begin(), n);
  std::vector<std::string> listed;
  for (ItemEntry* e = itemHashToList(table); e; e = e->next) listed.push_back(e->name);
  EXPECT_EQ(listed, expected);
}

TEST_F(ItemHashTest, CountedListCountsNonZeroSlotsOfRealRecordsOnly) {
  // Thirty names with counts in slots 0 and 1 by a rule, and the entries that must not count
  // whatever they hold: an excluded name, a name the conversion rejects (BLANK), a raw name
  // aliased to another (no record of its own), and a record whose slot 0 is zero (a file
  // only ever failed). The list is the one itemHashToList makes of the same table.
  fake.excluded = {"excluded"};
  fake.rejected = {"rejected"};
  fake.aliases = {{"alias", "name7"}};
  unsigned expected0 = 0, expected1 = 0;
  for (unsigned i = 0; i < 30; ++i) {
    ItemEntry* e = add("name" + std::to_string(i), true);
    e->own->counters[0] = i % 3 == 0 ? 0 : i;
    e->own->counters[1] = i % 4 == 0 ? i + 1 : 0;
    e->own->counters[2] = 9;  // not looked at
    expected0 += i % 3 != 0;
    expected1 += i % 4 == 0;
  }
  EXPECT_EQ(add("excluded", true)->own, EXCLUDED);
  EXPECT_EQ(add("rejected", false)->own, BLANK);
  EXPECT_EQ(add("alias", false)->own, nullptr);
  for (ItemRecord* sentinel : {EXCLUDED, BLANK}) ASSERT_EQ(sentinel->counters[0], 0u);
  ASSERT_EQ(table->count, 33u);

  // The same names in the same order in a second table give the order to compare with.
  ItemHash* plain = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  for (unsigned i = 0; i < 30; ++i) {
    pushName(&workspace, "name" + std::to_string(i));
    itemAdd(&workspace, plain, 3, &fake.rules, PAGE_DECIDE, true);
  }
  for (const char* n : {"excluded", "rejected", "alias"}) {
    pushName(&workspace, n);
    itemAdd(&workspace, plain, 3, &fake.rules, PAGE_DECIDE, std::string(n) == "excluded");
  }
  std::vector<std::string> order;
  for (ItemEntry* e = itemHashToList(plain); e; e = e->next) order.push_back(e->name);

  const uint8_t slots[2] = {0, 1};
  unsigned counts[2] = {77, 77};
  std::vector<std::string> listed;
  std::vector<ItemEntry*> inOrder, entryOrder(5, nullptr);  // what it held is replaced
  unsigned walked0 = 0, walked1 = 0;
  for (ItemEntry* e = itemHashToCountedList(table, slots, counts, &entryOrder); e; e = e->next) {
    inOrder.push_back(e);
    listed.push_back(e->name);
    walked0 += hasOwnRecord(e) && e->own->counters[0] != 0;
    walked1 += hasOwnRecord(e) && e->own->counters[1] != 0;
  }
  EXPECT_EQ(listed, order);
  EXPECT_EQ(entryOrder, inOrder);
  EXPECT_EQ(counts[0], expected0);
  EXPECT_EQ(counts[1], expected1);
  EXPECT_EQ(counts[0], walked0);
  EXPECT_EQ(counts[1], walked1);
  EXPECT_EQ(table->buckets, nullptr);
  EXPECT_EQ(table->count, 33u);
}

TEST_F(ItemHashTest, CountedListCountsNothingForAMissingSlot) {
  add("a", true)->own->counters[0] = 4;
  add("b", true)->own->counters[2] = 5;
  const uint8_t slots[2] = {NO_SLOT, 2};
  unsigned counts[2];
  itemHashToCountedList(table, slots, counts);
  EXPECT_EQ(counts[0], 0u);
  EXPECT_EQ(counts[1], 1u);
}

}  // namespace
