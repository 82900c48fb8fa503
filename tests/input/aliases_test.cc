// Alias commands (counts, "none", the refusals with their continuation lines, "PLAIN:",
// "$$"), replacement with wildcard and expression captures in command order, the name
// length limit, and case folding of input alias lists.
#include "input/aliases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_recorder.h"
#include "base/text_util.h"
#include "support/captured_diagnostics.h"

namespace {

using testing_support::call;
using test_support::CapturedDiagnostics;

// Builds a list from (from, to) pairs and puts it in command order, as the reconciliation
// does.
AliasEntry* listOf(std::initializer_list<std::pair<const char*, const char*>> rules) {
  AliasEntry* list = nullptr;
  for (const auto& rule : rules)
    EXPECT_TRUE(addAlias(&list, call("FILEALIAS", rule.first, rule.second))) << rule.first;
  // addAlias leaves the newest rule at the head, so without this reversal a later command would
  // take precedence over an earlier one.
  return reverseList(list);
}

// The name after the list, or "<none>" if no rule applied.
std::string rewrite(const AliasEntry* list, const std::string& name) {
  static char out[NAME_BUFFER_SIZE];
  size_t length = 0;
  // The false return is turned into a marker before the buffer is read, since the buffer is static
  // and may still hold the result of an earlier call.
  if (!applyAliases(name.c_str(), name.size(), out, &length, list)) return "<none>";
  // The reported length must agree with the terminating zero, as callers may use either to find
  // the end of the new name.
  EXPECT_EQ(std::strlen(out), length);
  return std::string(out, length);
}

TEST(ApplyAliases, Replacements) {
  struct Case {
    const char* id;
    const char* from;
    const char* to;
    const char* name;
    const char* result;
  };
  // In "swap", the two stars take "a" and "b" from "/a/b/x", so "/$2/$1" gives "/b/a". In
  // "literal-dollars", "$$" becomes one dollar and the "1" after it is plain text, while a dollar
  // before another character or at the end stays as it is. An expression that matches just part of
  // the name still replaces the whole of it: "b" turns "abc" into "X", not "aXc". A group that
  // took no part in the match gives empty text.
  const Case cases[] = {
      {"star-to-dollar", "/old/*", "/new/$1", "/old/a/b", "/new/a/b"},
      {"star-to-star", "/old/*", "/new/*", "/old/a/b", "/new/a/b"},
      {"swap", "/*/*/x", "/$2/$1", "/a/b/x", "/b/a"},
      {"repeat-capture", "*.gif", "$1-$1", "a.gif", "a-a"},
      {"no-match", "/old/*", "/new/$1", "/other", "<none>"},
      {"literal-dollars", "/a", "/$$1/$x/$", "/a", "/$1/$x/$"},
      {"plain", "/a/*", "PLAIN:/b/$1/*", "/a/c", "/b/$1/*"},
      {"plain-any-case", "/a", "plain:/z", "/a", "/z"},
      {"regex-groups", "REGEXP:^/(\\w+)/(\\w+)$", "/$2/$1", "/ab/cd", "/cd/ab"},
      {"regex-unset-group", "REGEXP:^/(x)?(y)$", "[$1][$2]", "/y", "[][y]"},
      {"regex-whole-name-replaced", "REGEXP:b", "X", "abc", "X"},
      {"regex-caseless", "REGEXPI:^/A$", "/b", "/a", "/b"},
      {"run-of-stars", "/x/**", "/y/$1", "/x/z", "/y/z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(rewrite(listOf({{c.from, c.to}}), c.name), c.result);
  }
}

TEST(ApplyAliases, FirstMatchingRuleInCommandOrderOnly) {
  // The result "/first/b" would match the third rule, but a rewritten name is not passed through
  // the list again. The exact rule for "/a/b" loses because it comes second.
  AliasEntry* list = listOf({{"/a/*", "/first/$1"}, {"/a/b", "/second"}, {"/first/*", "/x"}});
  EXPECT_EQ(rewrite(list, "/a/b"), "/first/b");
}

TEST(ApplyAliases, ResultBeyondLimitLeavesNameAsItWas) {
  AliasEntry* list = listOf({{"*", "$1$1"}});
  std::string half(MAX_NAME_LENGTH / 2, 'n');
  // Doubling half the limit lands exactly on MAX_NAME_LENGTH, which is still accepted. One more
  // letter in the name makes the result two longer, and the rule then counts as not applied.
  EXPECT_EQ(rewrite(list, half).size(), MAX_NAME_LENGTH);
  EXPECT_EQ(rewrite(list, half + "n"), "<none>");
  std::string big(NAME_BUFFER_SIZE - 1, 'n');
  // The limit is on the result, not on the name matched: a name filling the buffer can still be
  // replaced by a short text, but not by itself plus one letter.
  EXPECT_EQ(rewrite(listOf({{"*", "PLAIN:x"}}), big), "x");
  EXPECT_EQ(rewrite(listOf({{"*", "x$1"}}), big), "<none>");
}

TEST(AddAlias, CountsAndNone) {
  CapturedDiagnostics d;
  AliasEntry* list = listOf({{"/a", "/b"}});
  EXPECT_FALSE(addAlias(&list, call("FILEALIAS", nullptr)));
  EXPECT_FALSE(addAlias(&list, call("FILEALIAS", "/a")));
  EXPECT_NE(list, nullptr);
  // Surplus arguments draw a warning but the rule is added, whereas too few leave the list as it
  // was.
  EXPECT_TRUE(addAlias(&list, call("FILEALIAS", "/c", "/d", 3)));
  // A lone "none", in whatever case, is a complete command that empties the list, so it adds no
  // warning to the text below.
  EXPECT_TRUE(addAlias(&list, call("FILEALIAS", "NoNe")));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(d.text(),
            "ovelin: Warning C: not enough: FILEALIAS\n"
            "ovelin: Warning C: not enough: FILEALIAS\n"
            "ovelin: Warning C: too many: FILEALIAS\n");
}

TEST(AddAlias, Refusals) {
  struct Case {
    const char* id;
    const char* from;
    const char* to;
    const char* continuation;
  };
  const Case cases[] = {
      {"star-with-two-stars", "/*/*.gif", "/*",
       "  (Can't have * on RHS with two *'s on LHS: use $1, $2 etc.)"},
      {"star-with-two-groups", "REGEXP:(a)(b)", "*",
       "  (Can't have * on RHS with two ('s on LHS: use $1, $2 etc.)"},
      {"too-high-wildcard", "/x/*", "/$2", "  (More substitutions on RHS than *'s on LHS)"},
      {"star-without-stars", "/x", "/y*", "  (More substitutions on RHS than *'s on LHS)"},
      {"too-high-regex", "REGEXP:^(a)$", "$2", "  (More substitutions on RHS than ('s on LHS)"},
      {"bad-regex", "REGEXP:a[", "b",
       "  (missing terminating ] for character class in regular expression)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CapturedDiagnostics d;
    AliasEntry* list = listOf({{"/keep", "/kept"}});
    AliasEntry* before = list;
    EXPECT_FALSE(addAlias(&list, call("FILEALIAS", c.from, c.to)));
    // New rules go in at the head, so an unchanged head shows that the refused rule was not linked
    // in.
    EXPECT_EQ(list, before);
    EXPECT_EQ(d.text(), std::string("ovelin: Warning C: bad argument 0: FILEALIAS ") + c.from +
                            "\novelin: ...cont..: " + c.continuation + "\n");
  }
}

TEST(AddAlias, PlainAndEscapedDollarsPassChecks) {
  CapturedDiagnostics d;
  AliasEntry* list = nullptr;
  // "PLAIN:" turns off substitution, so "$9" needs no ninth star. In "/$$9" the dollar is escaped
  // and the 9 is ordinary text.
  EXPECT_TRUE(addAlias(&list, call("FILEALIAS", "/a", "PLAIN:/$9/*")));
  EXPECT_TRUE(addAlias(&list, call("FILEALIAS", "/a", "/$$9")));
  EXPECT_TRUE(addAlias(&list, call("FILEALIAS", "/*/*", "/$2$1")));
  EXPECT_EQ(d.text(), "");
}

TEST(FoldCase, AliasListsWithAndWithoutReplacements) {
  AliasEntry* input = listOf({{"/Old/*?Q", "/New/$1"}, {"REGEXP:^/X$", "/Y"}});
  foldCase(input, true);
  // Folding stops at the question mark, so the "Q" of the arguments keeps its case.
  EXPECT_STREQ(input->from, "/old/*?Q");
  EXPECT_EQ(rewrite(input, "/old/a?Q"), "/new/a");
  // The expression was written with a capital X, so this match shows that folding reaches
  // expressions too.
  EXPECT_EQ(rewrite(input, "/x"), "/y");
  AliasEntry* output = listOf({{"/Old", "/New"}});
  // With false the pattern is folded but the replacement keeps its capital, as the result "/New"
  // shows.
  foldCase(output, false);
  EXPECT_EQ(rewrite(output, "/old"), "/New");
}

}  // namespace
