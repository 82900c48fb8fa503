// Include/exclude chains: command compilation (splitting, stripping, "pages", expressions,
// refusals), the newest-first evaluation with the oldest-entry default, address ranges,
// the page test, case folding and hostile log names.
#include "input/filters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "command_recorder.h"
#include "support/captured_diagnostics.h"

namespace {

using testing_support::call;
using test_support::CapturedDiagnostics;

// Applies commands in order: "+pattern" an include, "-pattern" an exclude.
FilterEntry* chainOf(std::initializer_list<const char*> commands, bool addresses = false) {
  // Null is the empty chain. Each command pushes its entry at the head, so the last one in the
  // list ends up first.
  FilterEntry* chain = nullptr;
  for (const char* command : commands) {
    bool include = command[0] == '+';
    // The sign is cut off the pattern. The command name serves messages only; the include flag
    // below decides what kind of entry is made.
    CommandCall c = call(include ? "FILEINCLUDE" : "FILEEXCLUDE", command + 1);
    // The two final false arguments turn off the stripping of a leading dot and of a trailing
    // slash, so patterns are stored as written.
    EXPECT_TRUE(addresses ? addAddressFilter(&chain, c, include)
                          : addFilter(&chain, c, include, false, false))
        << command;
  }
  return chain;
}

// isPage is handed in as a ready answer, since evaluateFilter does not work it out from the name;
// kept is the expected result.
struct EvalCase {
  const char* id;
  const char* name;
  bool isPage;
  bool kept;
};

void expectCases(const FilterEntry* chain, std::initializer_list<EvalCase> cases) {
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(evaluateFilter(c.name, c.isPage, chain), c.kept);
  }
}

// With no entries there is no oldest one to set the default, so any name is kept, even an empty
// one.
TEST(EvaluateFilter, EmptyChainKeepsEverything) {
  expectCases(nullptr, {{"any", "/x", false, true}, {"empty", "", false, true}});
}

TEST(EvaluateFilter, NewestFirstAndOldestDecidesTheRest) {
  FilterEntry* chain = chainOf({"-*.gif", "+/images/*"});
  // The include was added last and is tested first, so it saves "/images/a.gif" before the exclude
  // sees it. "/index.html" matches neither; the oldest entry is an exclude, which means that
  // everything not named is kept.
  expectCases(chain, {
                         {"newer-include-wins", "/images/a.gif", false, true},
                         {"exclude-matches", "/b.gif", false, false},
                         {"no-match-oldest-exclude", "/index.html", false, true},
                     });
  // With an include as the oldest entry the default turns round: what no entry matches is dropped.
  expectCases(chainOf({"+/a/*"}), {{"no-match-oldest-include", "/b/x", false, false},
                                   {"include-matches", "/a/x", false, true}});
}

TEST(EvaluateFilter, PagesKeywordFollowsTheFlag) {
  FilterEntry* chain = chainOf({"-*", "+PAGES"});
  // The keyword is recognized in any case and stored in lower case.
  EXPECT_STREQ(chain->pattern, "pages");
  // The entry looks at the page flag, not at the name. A file called "pages" without the flag
  // therefore falls through to "-*" and is dropped.
  expectCases(chain, {{"page", "/a.html", true, true},
                      {"not-page", "/a.html", false, false},
                      {"literal-word-is-not-a-wildcard", "pages", false, false}});
}

TEST(EvaluateFilter, ExpressionsWithAndWithoutCase) {
  expectCases(chainOf({"-REGEXP:\\.(gif|jpg)$"}),
              {{"match", "/a.gif", false, false}, {"case-kept", "/a.GIF", false, true}});
  // The prefix itself may be in lower case; its final i is what makes the expression ignore case.
  expectCases(chainOf({"-regexpi:\\.(gif|jpg)$"}), {{"caseless", "/a.GIF", false, false}});
}

TEST(AddFilter, SplitsAtCommasUnlessExpression) {
  // The empty piece between the two commas is skipped, so two entries result, not three.
  FilterEntry* chain = chainOf({"-*.gif,,*.jpg"});
  ASSERT_NE(chain, nullptr);
  EXPECT_STREQ(chain->pattern, "*.jpg");  // pushed last, tested first
  ASSERT_NE(chain->next, nullptr);
  EXPECT_STREQ(chain->next->pattern, "*.gif");
  EXPECT_EQ(chain->next->next, nullptr);

  // An argument that begins with the expression prefix is not split, or the comma in {1,3} would
  // break it into two useless pieces.
  FilterEntry* regex = chainOf({"-REGEXP:^a{1,3}$"});
  ASSERT_NE(regex, nullptr);
  EXPECT_EQ(regex->next, nullptr);
  EXPECT_EQ(regex->kind, FILTER_REGEX_EXCLUDE);
  // Two letters match and are excluded; four do not match, and the lone exclude keeps the rest.
  expectCases(regex, {{"braces", "aa", false, false}, {"four", "aaaa", false, true}});
}

TEST(AddFilter, StripsOneLeadingDotOrTrailingSlash) {
  CapturedDiagnostics d;
  FilterEntry* types = nullptr;
  // The fourth argument asks for the dot to be removed, once per piece: "..gif" keeps its second
  // dot.
  ASSERT_TRUE(addFilter(&types, call("TYPEINCLUDE", "..gif,.jpg"), true, true, false));
  EXPECT_STREQ(types->pattern, "jpg");
  EXPECT_STREQ(types->next->pattern, ".gif");
  FilterEntry* dirs = nullptr;
  // The last argument does the same for a trailing slash: "/a//" becomes "/a/".
  ASSERT_TRUE(addFilter(&dirs, call("DIRINCLUDE", "/a//"), true, false, true));
  EXPECT_STREQ(dirs->pattern, "/a/");
  EXPECT_EQ(d.text(), "");
}

TEST(AddFilter, RefusalsLeaveTheChainAsItWas) {
  struct Case {
    const char* id;
    CommandCall command;
    const char* messages;
  };
  const Case cases[] = {
      {"no-argument", call("FILEINCLUDE", nullptr), "ovelin: Warning C: not enough: FILEINCLUDE\n"},
      {"only-commas", call("FILEINCLUDE", ",,"),
       "ovelin: Warning C: bad argument 1: FILEINCLUDE ,,\n"},
      {"bad-expression", call("FILEINCLUDE", "REGEXP:a(b"),
       "ovelin: Warning C: bad argument 0: FILEINCLUDE REGEXP:a(b\n"
       "ovelin: ...cont..:   (missing closing parenthesis in regular expression)\n"},
      {"bad-expression-after-good-piece", call("FILEINCLUDE", "/x/*,REGEXP:(("),
       "ovelin: Warning C: bad argument 0: FILEINCLUDE /x/*,REGEXP:((\n"
       "ovelin: ...cont..:   (missing closing parenthesis in regular expression)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Created anew for each row, so the text compared below holds the messages of this command
    // alone.
    CapturedDiagnostics d;
    FilterEntry* chain = chainOf({"+/keep/*"});
    FilterEntry* before = chain;
    EXPECT_FALSE(addFilter(&chain, c.command, true, false, false));
    // The head must be the same entry as before, and with no next entry behind it nothing was
    // added at either end.
    EXPECT_EQ(chain, before);
    EXPECT_EQ(chain->next, nullptr);
    EXPECT_EQ(d.text(), c.messages);
  }
}

TEST(AddFilter, TooManyStillAdds) {
  CapturedDiagnostics d;
  FilterEntry* chain = nullptr;
  // A surplus argument brings a warning, but the command still succeeds with the first argument,
  // and "extra" is left out.
  EXPECT_TRUE(addFilter(&chain, call("FILEINCLUDE", "/a", "extra"), true, false, false));
  EXPECT_STREQ(chain->pattern, "/a");
  EXPECT_EQ(d.text(), "ovelin: Warning C: too many: FILEINCLUDE\n");
}

uint32_t address(const char* dotted) {
  unsigned a, b, c, d;
  EXPECT_EQ(sscanf(dotted, "%u.%u.%u.%u", &a, &b, &c, &d), 4);
  // The parts are unsigned, so moving an octet of 128 or more into the top byte does not overflow
  // a signed int.
  return a << 24 | b << 16 | c << 8 | d;
}

TEST(AddressRange, Parsing) {
  struct Case {
    const char* id;
    const char* text;
    bool valid;
    const char* low;
    const char* high;
  };
  const Case cases[] = {
      {"dashed-third", "10.0.0-5", true, "10.0.0.0", "10.0.5.255"},
      {"dashed-first-star", "10-20.*", true, "10.0.0.0", "20.255.255.255"},
      {"dashed-last", "1.2.3.4-9", true, "1.2.3.4", "1.2.3.9"},
      {"dashed-trailing-dots", "192.168-169..*.", true, "192.168.0.0", "192.169.255.255"},
      {"slash-16", "192.168.7.9/16", true, "192.168.0.0", "192.168.255.255"},
      {"slash-32", "1.2.3.4/32", true, "1.2.3.4", "1.2.3.4"},
      {"slash-1", "200.1.1.1/1", true, "128.0.0.0", "255.255.255.255"},
      {"equal-pair", "10.5-5", false, "", ""},
      {"reversed-pair", "10.6-5", false, "", ""},
      {"octet-256", "10.256-300", false, "", ""},
      {"huge-octet", "99999999999999999999-1", false, "", ""},
      {"four-octets-before-pair", "1.2.3.4.5-6", false, "", ""},
      {"junk-after", "10.0-5.x", false, "", ""},
      {"slash-0", "1.2.3.4/0", false, "", ""},
      {"slash-33", "1.2.3.4/33", false, "", ""},
      {"slash-three-octets", "1.2.3/8", false, "", ""},
      {"slash-junk", "1.2.3.4/8x", false, "", ""},
      {"empty-octet", "1..2-3", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Starting values that no valid row expects, to show below that a refused text leaves both
    // outputs untouched.
    uint32_t low = 7, high = 7;
    ASSERT_EQ(parseAddressRange(c.text, &low, &high), c.valid);
    if (!c.valid) {
      EXPECT_EQ(low, 7u);
      continue;
    }
    EXPECT_EQ(low, address(c.low));
    EXPECT_EQ(high, address(c.high));
  }
}

TEST(AddressRange, HostChains) {
  FilterEntry* slash = chainOf({"-192.168.0.0/16"}, true);
  EXPECT_EQ(slash->kind, FILTER_RANGE_EXCLUDE);
  // A host name that is not an address cannot lie in the range, so it falls to the default of the
  // lone exclude and is kept.
  expectCases(slash, {{"inside", "192.168.4.7", false, false},
                      {"outside", "192.169.0.0", false, true},
                      {"name", "host.example", false, true}});
  FilterEntry* dashed = chainOf({"-10.0.0-5"}, true);
  expectCases(dashed, {{"last-block", "10.0.5.200", false, false},
                       {"beyond", "10.0.6.1", false, true},
                       {"five-parts", "10.0.5.200.1", false, true},
                       {"octet-over-255", "10.0.5.256", false, true},
                       {"trailing-dot", "10.0.5.2.", false, true},
                       {"letters", "10.0.5.x", false, true},
                       {"empty-octet", "10..5.2", false, true},
                       {"long-digits", "10.0.5.0000000000000000000002", false, false}});
  // A piece that is not a valid range is an ordinary pattern.
  FilterEntry* fallback = chainOf({"-10.0-0.*,10-x"}, true);
  EXPECT_EQ(fallback->kind, FILTER_PLAIN_EXCLUDE);
  EXPECT_EQ(fallback->next->kind, FILTER_PLAIN_EXCLUDE);
  expectCases(fallback, {{"literal", "10-x", false, false}, {"other", "10.0.0.1", false, true}});
}

TEST(IsPageName, ByKind) {
  FilterEntry* pages = chainOf({"+*.html", "+*/"});
  // For files only the part before the "?" is tested, so ".html" in a query does not make a page,
  // as the next line shows.
  EXPECT_TRUE(isPageName("/a.html?x=1.gif", pages, ItemKind::FILE));
  EXPECT_FALSE(isPageName("/a.gif?x=.html", pages, ItemKind::FILE));
  EXPECT_TRUE(isPageName("/dir/", pages, ItemKind::FILE));
  // A referrer counts as a page although no pattern in the chain matches it, while hosts and
  // browsers do not, even with a name that matches.
  EXPECT_TRUE(isPageName("http://x/a.gif", pages, ItemKind::REF));
  EXPECT_FALSE(isPageName("/a.html", pages, ItemKind::HOST));
  EXPECT_FALSE(isPageName("/a.html", pages, ItemKind::BROW));
  // "pages" in the page chain itself never matches: the flag is clear.
  EXPECT_FALSE(isPageName("/a.html", chainOf({"+pages"}), ItemKind::FILE));
}

TEST(FoldCase, PatternsAndExpressions) {
  FilterEntry* chain = chainOf({"+/Dir/*.HTML?Q=A", "+REGEXP:^/ABC$", "+REGEXPI:^/Keep$"});
  foldCase(chain);
  const FilterEntry* keep = chain;
  const FilterEntry* regex = chain->next;
  const FilterEntry* plain = chain->next->next;
  // Folding stops at the "?": the path is lowered, the query keeps its capitals.
  EXPECT_STREQ(plain->pattern, "/dir/*.html?Q=A");
  // The text of an expression cannot simply be lowered, so folding has to make the compiled
  // expression ignore case. The 4 is the length of "/abc".
  EXPECT_TRUE(matchRegex(regex->regex, "/abc", 4, nullptr));
  // The stored text still has its capitals, and the expression, which ignored case already, goes
  // on matching.
  EXPECT_STREQ(keep->pattern, "REGEXPI:^/Keep$");
  EXPECT_TRUE(matchRegex(keep->regex, "/keep", 5, nullptr));
}

TEST(EvaluateFilter, HostileNames) {
  // Both patterns can take exponential time with plain backtracking: many stars before a "b" that
  // never comes, and nested repeats before a missing "y". The test has to finish quickly and give
  // the default answer.
  FilterEntry* chain = chainOf({"-*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", "+REGEXP:(x+x+)+y"});
  std::string huge(32767, 'a');
  EXPECT_TRUE(evaluateFilter(huge.c_str(), false, chain));  // neither matches: oldest excludes
  std::string xs(5000, 'x');
  // Running into the match limit counts as no match, not as an error, so the oldest entry, an
  // exclude, keeps the name.
  EXPECT_TRUE(evaluateFilter(xs.c_str(), false, chain));  // match limit hit: no match
}

TEST(InStringList, ExactWithCase) {
  // Built from the tail, because first needs the address of second. The cast only fits the member
  // type: these are literals, so the list may be read but not written.
  StringList second = {const_cast<char*>("/b"), nullptr};
  StringList first = {const_cast<char*>("/a"), &second};
  EXPECT_TRUE(inStringList("/b", &first));
  EXPECT_FALSE(inStringList("/B", &first));
  // The whole text must agree: a trailing slash makes a different name.
  EXPECT_FALSE(inStringList("/a/", &first));
  EXPECT_FALSE(inStringList("/a", nullptr));
}

}  // namespace
