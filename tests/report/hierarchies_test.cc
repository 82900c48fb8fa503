// Cut functions of the report trees: the pieces each gives for real-looking and hostile names,
// and which reports have which cut.
#include "report/hierarchies.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "cut_pieces.h"

namespace {

struct CutCase {
  const char* id;
  const char* name;
  const char* pieces;  // "|" between pieces
};

TEST(ArgumentCut, CutsAtFirstQuestionMarkAfterFirstCharacter) {
  const CutCase cases[] = {
      {"plain", "/index.html", "/index.html"},
      {"query", "/search?q=a+b", "/search|q=a+b"},
      {"second mark stays in the arguments", "/a?b?c", "/a|b?c"},
      {"leading mark is part of the name", "?x", "?x"},
      {"leading mark then query", "?x?y", "?x|y"},
      {"empty arguments", "/a?", "/a|"},
      {"empty name", "", ""},
      {"only marks", "???", "?|?"},
      {"url", "http://e.org/p?id=1&x=2", "http://e.org/p|id=1&x=2"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(joinedPieces(argumentCut, c.name), c.pieces);
    EXPECT_EQ(joinedPieces(argumentCut, c.name, CUT_PATTERN), c.pieces);
  }
}

TEST(ArgumentCut, DefaultPatternGivesTwoWildcards) {
  EXPECT_EQ(joinedPieces(argumentCut, "*?*", CUT_PATTERN), "*|*");
}

TEST(ReportTreeCut, ArgumentReportsUseTheArgumentCut) {
  for (unsigned report : {REP_REQ, REP_REDIR, REP_FAIL, REP_REF, REP_REDIRREF, REP_FAILREF}) {
    SCOPED_TRACE(report);
    EXPECT_EQ(reportTreeCut(report), &argumentCut);
  }
  for (unsigned report : {REP_HOST, REP_VHOST, REP_USER, REP_SIZE, REP_STATUS}) {
    SCOPED_TRACE(report);
    EXPECT_EQ(reportTreeCut(report), nullptr);
  }
}

}  // namespace
