// Feeding report trees from item lists: the order of the lists' entries kept for the next
// tree fed from the same lists gives that tree exactly the nodes, chains and counts a feed
// along the lists gives, with or without entries becoming nodes, and the lists come back as
// they were; lists other than the recorded ones are walked as lists.
#include "report/tree_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "report/hierarchies.h"
#include "store/columns.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"
#include "support/diagnostics_in_use.h"

namespace {

// The name up to the first "?" after its first character, then the rest: a name without
// arguments is its own first piece, so its entry can become the node.
void cutAtQuery(const char** start, const char** end, const char* name, const void*) {
  if (!*start) {
    const char* q = name[0] ? std::strchr(name + 1, '?') : nullptr;
    *start = name;
    *end = q ? q : name + std::strlen(name);
  } else if (**end == '?') {
    *start = *end + 1;
    *end = *start + std::strlen(*start);
  } else {
    *start = nullptr;
  }
}

// The name's last character, then nothing: never the whole name (names here are longer).
void cutLastCharacter(const char** start, const char** end, const char* name, const void*) {
  if (*start) {
    *start = nullptr;
    return;
  }
  const size_t n = std::strlen(name);
  *start = name + (n > 0 ? n - 1 : 0);
  *end = name + n;
}

struct Item {
  std::string name;
  uint32_t requests;
};

// Entries with item hashes and lengths as the item tables leave them; the list is their order.
std::vector<ItemEntry*> makeEntries(const std::vector<Item>& items) {
  std::vector<ItemEntry*> entries;
  ItemEntry* previous = nullptr;
  for (const Item& item : items) {
    auto* e = new ItemEntry{};
    e->name = strdup(item.name.c_str());
    e->length = static_cast<uint32_t>(item.name.size());
    e->hash = itemHashOf(e->name, e->length);
    e->own = recordNew(COUNTER_COLUMNS, false);
    e->own->counters[REQUESTS] = item.requests;
    e->own->bytes = 10.0 * item.requests;
    if (previous) previous->next = e;
    previous = e;
    entries.push_back(e);
  }
  return entries;
}

// Items whose names repeat pieces (so nodes gather several items), with and without
// arguments, and an excluded one that is not fed.
std::vector<Item> sampleItems(unsigned n) {
  std::vector<Item> items;
  for (unsigned i = 0; i < n; ++i) {
    std::string name = "/p" + std::to_string(i % 7);
    if (i % 3 == 1) name += "?q=" + std::to_string(i);
    if (i >= 7 && i % 3 != 1) name += "/" + std::to_string(i);
    items.push_back({name, i % 5 + 1});
  }
  return items;
}

// Every level's buckets in order, chains in order, with each node's count and its children.
void dump(const TreeTable* table, std::string* out) {
  if (!table) return;
  *out += "{";
  for (unsigned b = 0; b < table->size; ++b) {
    for (const ItemEntry* node = table->buckets[b]; node; node = node->next) {
      *out += std::to_string(b) + ":" + node->name + "=" +
              std::to_string(node->own->counters[REQUESTS]) + "/" +
              std::to_string(static_cast<long>(node->own->bytes)) + " ";
      dump(node->child, out);
    }
  }
  *out += "}";
}

struct Fed {
  std::string tree;
  bool adopted;
};

// Feeds a tree with cut from first and second, dumps it, releases it and gives the entries
// back.
Fed feedAndDump(CutFunction cut, ItemEntry* first, ItemEntry* second, FedItems* fed, bool keepOrder,
                size_t hint) {
  ReportTree tree;
  tree.cut = cut;
  addTreePattern(&tree, "*");
  feedTree(&tree, first, second, &fullCountScript(), COUNTER_COLUMNS, fed, hint, keepOrder);
  Fed result{"", fed->adopted};
  dump(tree.root, &result.tree);
  releaseReportTree(&tree);
  returnFedItems(fed, keepOrder);
  return result;
}

struct Snapshot {
  ItemEntry* entry;
  ItemEntry* next;
  ItemRecord* own;
  uint32_t hash, length;
};
std::vector<Snapshot> snapshot(const std::vector<ItemEntry*>& entries) {
  std::vector<Snapshot> out;
  for (ItemEntry* e : entries) out.push_back({e, e->next, e->own, e->hash, e->length});
  return out;
}
void expectUnchanged(const std::vector<Snapshot>& before) {
  for (const Snapshot& s : before) {
    SCOPED_TRACE(s.entry->name);
    EXPECT_EQ(s.entry->next, s.next);
    EXPECT_EQ(s.entry->own, s.own);
    EXPECT_EQ(s.entry->hash, s.hash);
    EXPECT_EQ(s.entry->length, s.length);
    EXPECT_EQ(s.entry->result, nullptr);
  }
}

TEST(FeedTree, TreesFedFromTheKeptOrderEqualTreesFedAlongTheLists) {
  // 40 items: enough for the root tables to grow several times. The first list ends after
  // 25 (the second list's head is item 25); also with an empty first list.
  for (size_t split : {size_t(25), size_t(0)}) {
    SCOPED_TRACE(split);
    std::vector<ItemEntry*> entries = makeEntries(sampleItems(40));
    std::vector<ItemEntry*> copies = makeEntries(sampleItems(40));
    auto lists = [split](const std::vector<ItemEntry*>& e) {
      if (split > 0) e[split - 1]->next = nullptr;
      return std::pair{split > 0 ? e[0] : nullptr, e[split]};
    };
    auto [first, second] = lists(entries);
    auto [copyFirst, copySecond] = lists(copies);
    const std::vector<Snapshot> before = snapshot(entries);

    // Reference trees, each fed along the lists of the copies.
    FedItems plain;
    const Fed lastCharacter =
        feedAndDump(cutLastCharacter, copyFirst, copySecond, &plain, false, 40);
    const Fed query = feedAndDump(cutAtQuery, copyFirst, copySecond, &plain, false, 40);
    const Fed queryAgain = feedAndDump(cutAtQuery, copyFirst, copySecond, &plain, false, 40);
    EXPECT_FALSE(lastCharacter.adopted);
    EXPECT_TRUE(query.adopted);
    EXPECT_EQ(query.tree, queryAgain.tree);

    // The same trees in a row: the first feed keeps the order, the next two walk it (the
    // second keeping it again), and the last one gives it up.
    FedItems fed;
    EXPECT_EQ(feedAndDump(cutLastCharacter, first, second, &fed, true, 40).tree,
              lastCharacter.tree);
    EXPECT_TRUE(fed.whole);
    EXPECT_EQ(fed.entries, entries);
    EXPECT_EQ(fed.firstCount, split);
    expectUnchanged(before);
    EXPECT_EQ(feedAndDump(cutAtQuery, first, second, &fed, true, 40).tree, query.tree);
    EXPECT_TRUE(fed.whole);
    expectUnchanged(before);
    EXPECT_EQ(feedAndDump(cutAtQuery, first, second, &fed, false, 40).tree, query.tree);
    EXPECT_FALSE(fed.whole);
    EXPECT_TRUE(fed.entries.empty());
    expectUnchanged(before);
  }
}

TEST(FeedTree, OtherListsThanTheKeptOnesAreWalkedAsLists) {
  std::vector<ItemEntry*> kept = makeEntries({{"/a", 1}, {"/b", 2}});
  std::vector<ItemEntry*> other = makeEntries({{"/c", 3}, {"/d", 4}, {"/c?x", 5}});
  std::vector<ItemEntry*> otherCopy = makeEntries({{"/c", 3}, {"/d", 4}, {"/c?x", 5}});
  FedItems fed;
  feedAndDump(cutAtQuery, kept[0], nullptr, &fed, true, 2);
  ASSERT_TRUE(fed.whole);
  FedItems plain;
  const Fed expected = feedAndDump(cutAtQuery, otherCopy[0], nullptr, &plain, false, 3);
  const std::vector<Snapshot> before = snapshot(other);
  EXPECT_EQ(feedAndDump(cutAtQuery, other[0], nullptr, &fed, false, 3).tree, expected.tree);
  EXPECT_NE(expected.tree.find("/c=8/80"), std::string::npos);  // /c and /c?x
  expectUnchanged(before);
  // The same first list with another second list is not the kept order either.
  feedAndDump(cutAtQuery, kept[0], nullptr, &fed, true, 2);
  ASSERT_TRUE(fed.whole);
  const Fed withSecond = feedAndDump(cutAtQuery, kept[0], other[0], &plain, false, 5);
  EXPECT_EQ(feedAndDump(cutAtQuery, kept[0], other[0], &fed, false, 5).tree, withSecond.tree);
  EXPECT_NE(withSecond.tree.find("/d"), std::string::npos);
}

TEST(FeedTree, ALargeTopTableFedFromTheKeptOrderCutsEachNameOnceWhereCutsWrite) {
  // 140,000 distinct last labels grow the Domain tree's top table past the size from which
  // the feed fetches ahead; the Domain cut writes a V debug line for a name without a dot,
  // which must come once per such name, in list order, as from a feed along the list.
  test_support::DiagnosticsInUse diagnosticsInUse;
  FILE* channel = tmpfile();
  ASSERT_NE(channel, nullptr);
  diagnostics().channel = channel;
  diagnostics().bannerWritten = true;
  diagnostics().debugLetters = "V";
  std::vector<Item> items;
  // Last labels of letters only: a name ending in a digit would be a numerical address.
  auto letters = [](unsigned i) {
    std::string label;
    for (; i > 0; i /= 26) label += static_cast<char>('a' + i % 26);
    return label;
  };
  for (unsigned i = 1; i <= 140000; ++i) items.push_back({"h." + letters(i), 1});
  for (unsigned i = 0; i < 50; ++i)
    items.insert(items.begin() + 2800 * i, {"local" + std::to_string(i), 1});
  std::vector<ItemEntry*> entries = makeEntries(items);
  FedItems fed;
  feedAndDump(cutAtQuery, entries[0], nullptr, &fed, true, items.size());
  ASSERT_TRUE(fed.whole);
  ReportTree tree;
  tree.cut = domainCut;
  addTreePattern(&tree, "*");
  feedTree(&tree, entries[0], nullptr, &fullCountScript(), COUNTER_COLUMNS, &fed, items.size());
  EXPECT_GT(tree.root->size, 1u << 17);
  releaseReportTree(&tree);
  returnFedItems(&fed);
  diagnostics().channel = nullptr;
  std::string written;
  rewind(channel);
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, channel)) > 0;) written.append(buffer, n);
  fclose(channel);
  std::string expected;
  for (unsigned i = 0; i < 50; ++i) expected += "V: local" + std::to_string(i) + "\n";
  EXPECT_EQ(written, expected);
}

}  // namespace
