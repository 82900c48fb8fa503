// Wildcard matching with captures, regular expressions with captures and case, the limits
// that keep hostile patterns from stalling a run, and the "REGEXP:" prefix test.
#include "base/patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks both kinds of pattern through their match results and the capture offsets they write. The
// capture helper turns one pair of offsets back into text, so the tests compare strings instead of
// positions. In a wildcard match pair 0 is the first run of stars, while in a regular expression
// pair 0 is the whole match and the groups start at pair 1.
std::string capture(const char* name, const int* captures, int pair) {
  // A pair is a start and an end offset into name, the end exclusive; a negative start means that
  // the pair captured nothing, which differs from an empty capture, where start equals end.
  if (captures[2 * pair] < 0) return "<unset>";
  return std::string(name + captures[2 * pair], name + captures[2 * pair + 1]);
}

struct WildcardCase {
  const char* id;
  const char* name;
  const char* pattern;
  bool matches;
  std::vector<std::string> captures;  // per run of stars, when it matches
};

TEST(MatchWildcard, TableWithCaptures) {
  // Each piece between stars takes its first fit, and the last piece is tied to the end of the
  // name. In "abcabc" against "*b*c" the b at offset 1 gives "a", then the final c leaves "cab".
  // "ab" fails "ab*b" because its one b cannot serve both ends.
  const WildcardCase cases[] = {
      {"exact", "/index.html", "/index.html", true, {}},
      {"exact-differs-in-case", "/Index.html", "/index.html", false, {}},
      {"exact-longer-name", "/index.htmlx", "/index.html", false, {}},
      {"question-one-char", "/a.gif", "/?.gif", true, {}},
      {"question-not-empty", "/.gif", "/?.gif", false, {}},
      {"star-suffix", "/images/a/b.gif", "*.gif", true, {"/images/a/b"}},
      {"star-prefix", "/old/a/b", "/old/*", true, {"a/b"}},
      {"star-empty", "/old/", "/old/*", true, {""}},
      {"star-only", "", "*", true, {""}},
      {"two-stars-shortest-middle", "/a/b/c/x", "/*/*/x", true, {"a", "b/c"}},
      {"middle-first-fit", "abcabc", "*b*c", true, {"a", "cab"}},
      {"prefix-suffix-overlap", "ab", "ab*b", false, {}},
      {"suffix-anchored", "a.gif.txt", "*.gif", false, {}},
      {"run-of-stars-is-one", "/x/yz", "/x/**z", true, {"y"}},
      {"question-in-middle", "/ab/cd/e", "/*?d/*", true, {"ab/", "e"}},
      {"no-fit-for-middle", "/a/b", "/*/c/*", false, {}},
  };
  for (const WildcardCase& c : cases) {
    SCOPED_TRACE(c.id);
    int captures[CAPTURE_INTS];
    // The array starts uninitialised, so a wrong result must end the test before the offsets are
    // read.
    ASSERT_EQ(matchWildcard(c.name, c.pattern, captures), c.matches);
    EXPECT_EQ(matchPattern(c.name, c.pattern), c.matches);
    if (!c.matches) continue;
    for (size_t k = 0; k < c.captures.size(); k++)
      EXPECT_EQ(capture(c.name, captures, static_cast<int>(k)), c.captures[k]) << "pair " << k;
    // The pair after the last capture must be -1, which marks the end of the list: two captures
    // put it in captures[4]. With all pairs in use there is no such pair to check.
    if (c.captures.size() < CAPTURE_PAIRS) {
      EXPECT_EQ(captures[2 * c.captures.size()], -1);
    }
  }
}

TEST(MatchWildcard, PieceOfAString) {
  const char* text = "/dir/file.html?q=1";
  // Offset 14 is the question mark, so the name ends after ".html" and matches. Offset 18 is the
  // end of the whole text, where "q=1" spoils the suffix.
  const char* query = text + 14;
  EXPECT_TRUE(matchWildcard(text, query, "*.html"));
  EXPECT_FALSE(matchWildcard(text, text + 18, "*.html"));
  EXPECT_TRUE(matchWildcard(text, size_t{5}, "/dir/", nullptr));
}

TEST(MatchWildcard, RecordsAtMostFifteenPairs) {
  std::string name, pattern;
  // Twenty runs of stars, more than there are pairs: the match must still succeed, with the first
  // captures kept and the rest dropped.
  for (int i = 0; i < 20; i++) {
    name += char('a' + i);
    name += '-';
    pattern += "*-";
  }
  int captures[CAPTURE_INTS];
  ASSERT_TRUE(matchWildcard(name.c_str(), pattern.c_str(), captures));
  for (int k = 0; k < CAPTURE_PAIRS; k++)
    EXPECT_EQ(capture(name.c_str(), captures, k), std::string(1, char('a' + k)));
}

// Twenty stars against a long name that almost matches: a backtracking matcher would need
// astronomically many steps; this one finishes in a single pass per piece.
TEST(MatchWildcard, TwentyStarsDoNotBlowUp) {
  std::string pattern;
  for (int i = 0; i < 20; i++) pattern += "*a";
  pattern += "*b";
  // No b anywhere, so the last piece fails after all twenty others have fitted; changing the final
  // character then makes the same pattern match.
  std::string name(32767, 'a');
  EXPECT_FALSE(matchPattern(name.c_str(), pattern.c_str()));
  name.back() = 'b';
  EXPECT_TRUE(matchPattern(name.c_str(), pattern.c_str()));
}

TEST(Regex, MatchesWithCapturesAndCase) {
  std::string err;
  // The optional (x)? takes no part in matching "/news/today", so pair 2 stays unset although pair
  // 3 after it is filled.
  CompiledRegex* regex = compileRegex("^/(\\w+)/(x)?(.*)$", false, &err);
  ASSERT_NE(regex, nullptr) << err;
  EXPECT_EQ(regexCaptureCount(regex), 3u);
  const char* name = "/news/today";
  int captures[CAPTURE_INTS];
  ASSERT_TRUE(matchPattern(name, nullptr, regex, true, captures));
  EXPECT_EQ(capture(name, captures, 0), "/news/today");
  EXPECT_EQ(capture(name, captures, 1), "news");
  EXPECT_EQ(capture(name, captures, 2), "<unset>");
  EXPECT_EQ(capture(name, captures, 3), "today");
  EXPECT_FALSE(matchPattern("/NEWS", nullptr, compileRegex("news", false, &err), true, nullptr));
  EXPECT_TRUE(matchPattern("/NEWS", nullptr, compileRegex("news", true, &err), true, nullptr));
  // Dot-all: a dot matches a newline inside a name.
  EXPECT_TRUE(matchRegex(compileRegex("^a.b$", false, &err), "a\nb", 3, nullptr));
}

TEST(Regex, MatchesOnlyTheGivenLength) {
  std::string err;
  CompiledRegex* regex = compileRegex("html$", false, &err);
  const char* text = "/a.html?x";
  // Seven characters end at "html", so $ matches there; with all nine, "?x" follows and it does
  // not.
  EXPECT_TRUE(matchRegex(regex, text, 7, nullptr));
  EXPECT_FALSE(matchRegex(regex, text, 9, nullptr));
}

TEST(Regex, CompileErrorGivesLibraryText) {
  std::string err;
  EXPECT_EQ(compileRegex("a(b", false, &err), nullptr);
  EXPECT_EQ(err, "missing closing parenthesis");
}

// A classic catastrophic expression: the match limit ends it and it counts as no match.
TEST(Regex, CatastrophicExpressionEndsAsNoMatch) {
  std::string err;
  // The nested repeats can split 4000 a's in a vast number of ways, and the final "!" makes every
  // one of them fail.
  CompiledRegex* regex = compileRegex("^(a|aa)+(b|c)*(a+)+$", false, &err);
  ASSERT_NE(regex, nullptr) << err;
  std::string name(4000, 'a');
  name += '!';
  int captures[CAPTURE_INTS];
  EXPECT_FALSE(matchRegex(regex, name.c_str(), name.size(), captures));
  // A search that was cut short must still mark its captures as unset.
  EXPECT_EQ(captures[0], -1);
  // A plain expression on a long name still matches.
  EXPECT_TRUE(matchRegex(compileRegex("a!$", false, &err), name.c_str(), name.size(), nullptr));
}

TEST(Regex, PrefixLength) {
  // Starts true so that the first call has to clear it. The length includes the colon, without
  // which the result is 0.
  bool caseless = true;
  EXPECT_EQ(regexPrefixLength("REGEXP:a", &caseless), 7u);
  EXPECT_FALSE(caseless);
  EXPECT_EQ(regexPrefixLength("regexpi:a", &caseless), 8u);
  EXPECT_TRUE(caseless);
  EXPECT_EQ(regexPrefixLength("REGEXP", nullptr), 0u);
  EXPECT_EQ(regexPrefixLength("REGEXPX:a", nullptr), 0u);
  EXPECT_EQ(regexPrefixLength("", nullptr), 0u);
}

}  // namespace
