// Search queries and words cut from referrers of several search engines: engine patterns,
// argument names, separators, repeated and encoded words, and hostile queries.
#include "report/search_terms.h"

#include <gtest/gtest.h>

#include <string>

#include "cut_pieces.h"
#include "base/lists.h"

namespace {

// Runs referrer strings through the query and word cutters against a small list of engines, each
// pairing an address pattern with the argument that holds the query. The fixture builds that list
// before each test, and a table of cases gives the expected raw query and words for each referrer.
// Further tests use a separate list for request paths and very long inputs.
class SearchTermsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appendPair(&engines, "http://www.google.*/*", "q");
    appendPair(&engines, "http://*bing.com/*", "q");
    appendPair(&engines, "http://search.yahoo.com/*", "p");
    appendPair(&engines, "http://*duckduckgo.com/*", "q");
    // The same pattern is listed a second time with another argument name, so a referrer with an
    // empty q can still yield its query: "q=&as_q=fallback" gives "fallback".
    appendPair(&engines, "http://www.google.*/*", "as_q");
  }
  // Starts null and is passed by address, so the first append can set the head; gtest makes a new
  // fixture for each test, so entries don't pile up.
  PairList* engines = nullptr;
};

struct QueryCase {
  const char* id;
  const char* referrer;
  const char* query;  // raw, before the report's conversion
  // Can be empty while the query is not: "+++..." is a query made only of separators. Escapes stay
  // undecoded, so "%22exact" keeps its prefix, while a literal quote separates words.
  const char* words;  // "|" between words
};

TEST_F(SearchTermsTest, QueriesAndWords) {
  const QueryCase cases[] = {
      {"google", "http://www.google.com/search?q=red+shoes&hl=en", "red+shoes", "red|shoes"},
      {"google later argument", "http://www.google.de/search?hl=de&q=rote+Schuhe", "rote+Schuhe",
       "rote|Schuhe"},
      {"bing", "http://www.bing.com/search?q=%22exact+phrase%22&form=QBLH", "%22exact+phrase%22",
       "%22exact|phrase%22"},
      {"yahoo p", "http://search.yahoo.com/search?p=cheap+flights;ei=UTF-8", "cheap+flights",
       "cheap|flights"},
      {"duckduckgo", "http://duckduckgo.com/?q=a+b+a", "a+b+a", "a|b|a"},
      {"quotes and brackets", "http://www.bing.com/s?q=\"one two\"+(three,four)",
       "\"one two\"+(three,four)", "one|two|three|four"},
      {"minus keeps its word", "http://www.bing.com/s?q=jaguar+-car+x-ray", "jaguar+-car+x-ray",
       "jaguar|-car|x|ray"},
      {"lone minus", "http://www.bing.com/s?q=a+-+b+--c", "a+-+b+--c", "a|b|-c"},
      {"dots between letters", "http://www.bing.com/s?q=www.example.com+end.+.start",
       "www.example.com+end.+.start", "www.example.com|end|start"},
      {"only separators", "http://www.bing.com/s?q=+++...", "+++...", ""},
      {"second engine entry", "http://www.google.com/advanced?as_q=deep+search", "deep+search",
       "deep|search"},
      {"empty value, next engine", "http://www.google.com/search?q=&as_q=fallback", "fallback",
       "fallback"},
      {"argument name must be whole", "http://www.google.com/search?aq=x&qq=y", "", ""},
      {"no query", "http://www.google.com/", "", ""},
      {"empty query", "http://www.google.com/?", "", ""},
      {"unknown engine", "http://www.example.org/search?q=x", "", ""},
      {"cut short escape", "http://www.bing.com/s?q=abc%2", "abc%2", "abc%2"},
      {"percent only", "http://www.bing.com/s?q=%", "%", "%"},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(queryOf(c.referrer, engines), c.query);
    // Cutting by pieces must agree with the direct lookup, including yielding nothing when no
    // query is found.
    EXPECT_EQ(joinedPieces(searchQuery, c.referrer, engines), c.query);
    EXPECT_EQ(joinedPieces(searchWords, c.referrer, engines), c.words);
  }
}

TEST_F(SearchTermsTest, InternalSearchOnRequests) {
  PairList* internal = nullptr;
  appendPair(&internal, "/cgi-bin/search*", "words");
  EXPECT_EQ(joinedPieces(searchWords, "/cgi-bin/search.pl?words=log+analysis", internal),
            "log|analysis");
  // The argument name matches here but the path does not, and both are needed.
  EXPECT_EQ(joinedPieces(searchQuery, "/other?words=x", internal), "");
}

TEST_F(SearchTermsTest, HostileQueriesAreLinear) {
  std::string plus = "http://www.bing.com/s?q=" + std::string(32000, '+');
  EXPECT_EQ(cutPieces(searchWords, plus.c_str(), engines).size(), 0u);
  std::string words = "http://www.bing.com/s?q=";
  // Repeated words are not merged, and the trailing plus adds no empty piece, so the count is
  // exactly 10000.
  for (int i = 0; i < 10000; ++i) words += "a+";
  EXPECT_EQ(cutPieces(searchWords, words.c_str(), engines).size(), 10000u);
  std::string args = "http://www.bing.com/s?";
  // The wanted argument comes after 8000 others, so the lookup must step past them all.
  for (int i = 0; i < 8000; ++i) args += "x=1&";
  args += "q=found";
  EXPECT_EQ(queryOf(args.c_str(), engines), "found");
}

}  // namespace
