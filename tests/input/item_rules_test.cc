// itemAdd with the real conversions, chains and page test behind KindRules.
#include "input/item_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "store/store_test_util.h"

namespace {

// Checks that itemAdd applies a kind's conversion, include and exclude chains and page test before
// it decides where a name counts. The add helper pushes a name onto the workspace pool and itemAdd
// looks it up in the fixture's table, so names added in one test can meet and share a record. An
// entry's own is its record, and result is where its counts go: another entry's record, EXCLUDED
// or BLANK.
FilterEntry* chainOf(std::initializer_list<std::pair<bool, const char*>> patterns) {
  FilterEntry* chain = nullptr;
  std::string err;
  for (const auto& [include, pattern] : patterns)
    EXPECT_EQ(addFilterPattern(&chain, include, pattern, false, &err), FilterAdd::ADDED);
  return chain;
}

class ItemRulesTest : public ::testing::Test {
 protected:
  void TearDown() override { poolReleaseBlocks(&workspace); }
  ItemEntry* add(KindRules* rules, const char* name, bool final = false) {
    // itemAdd gets no name of its own: it takes the one just pushed, so the push must come first.
    pushName(&workspace, name);
    return itemAdd(&workspace, table, 2, &rules->rules, PAGE_DECIDE, final);
  }
  StringPool workspace = newPool();
  ItemHash* table = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  ConversionOptions options;
};

TEST_F(ItemRulesTest, RequestsAreConvertedFilteredAndPaged) {
  KindRules rules;
  initKindRules(&rules, ItemKind::FILE, chainOf({{false, "*.gif"}}), chainOf({{true, "*.html"}}),
                nullptr, &options);
  ItemEntry* raw = add(&rules, "/a//b.html");
  EXPECT_EQ(raw->own, nullptr);  // converted to /a/b.html
  ItemEntry* converted = add(&rules, "/a/b.html", true);
  // "/a//b.html" keeps an entry without a record and counts into that of "/a/b.html".
  EXPECT_EQ(raw->result, converted->own);
  EXPECT_EQ(converted->own->page, 1);
  EXPECT_EQ(add(&rules, "/c.txt")->result->page, 0);
  EXPECT_EQ(add(&rules, "/x.gif")->result, EXCLUDED);
}

TEST_F(ItemRulesTest, ReferrersArePagesAndRejectedOnesBlank) {
  KindRules rules;
  initKindRules(&rules, ItemKind::REF, nullptr, nullptr, nullptr, &options);
  EXPECT_EQ(add(&rules, "http://example.com/")->result->page, 1);
  EXPECT_EQ(add(&rules, "file:/etc/passwd")->result, BLANK);  // the file scheme is rejected
  KindRules excluding;
  // With an include list the rejected name is tested as an empty one, so it ends as EXCLUDED where
  // the rules above gave BLANK.
  initKindRules(&excluding, ItemKind::REF, chainOf({{true, "http:*"}}), nullptr, nullptr, &options);
  EXPECT_EQ(add(&excluding, "file:/etc/hosts")->result, EXCLUDED);  // "" fails the include
}

TEST_F(ItemRulesTest, DerivedSearchWordsAreLowerCased) {
  KindRules rules;
  initDerivedRules(&rules, 36, &options);
  ItemEntry* upper = add(&rules, "Fox");
  ItemEntry* lower = add(&rules, "fox", true);
  // "Fox" is lower-cased to "fox", so both names count into one record.
  EXPECT_EQ(upper->result, lower->own);
  EXPECT_EQ(lower->own->page, 0);
}

}  // namespace
