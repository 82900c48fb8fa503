// STATUSINCLUDE/STATUSEXCLUDE: the starting table, the piece forms, the policy byte of the
// first command, later commands overriding earlier ones, and refused pieces.
#include "input/status_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "command_recorder.h"
#include "support/captured_diagnostics.h"

namespace {

using testing_support::call;
using test_support::CapturedDiagnostics;

// Checks which status codes a run of STATUSINCLUDE and STATUSEXCLUDE commands lets through. Table
// wraps one code array: its constructor fills in the starting values, add() builds a command and
// hands it to addStatusFilter, and wanted() reads the outcome back through statusCodeWanted. Entry
// 0 holds no status code but the policy, which the first accepted command sets and which decides
// what becomes of codes left unset.
struct Table {
  uint8_t codes[STATUS_CODES];
  Table() { initStatusTable(codes); }
  bool add(bool include, const char* argument) {
    return addStatusFilter(codes, call(include ? "STATUSINCLUDE" : "STATUSEXCLUDE", argument),
                           include);
  }
  // The codes from..to that are wanted, as a string of 0/1.
  std::string wanted(unsigned from, unsigned to) const {
    std::string s;
    for (unsigned c = from; c <= to; c++) s += statusCodeWanted(codes, c) ? '1' : '0';
    return s;
  }
};

TEST(StatusTable, StartingValues) {
  Table t;
  EXPECT_EQ(t.codes[0], STATUS_UNSET);
  EXPECT_EQ(t.codes[1], STATUS_DROP);
  EXPECT_EQ(t.codes[99], STATUS_DROP);
  EXPECT_EQ(t.codes[100], STATUS_UNSET);
  EXPECT_EQ(t.codes[599], STATUS_UNSET);
  // 98 and 99 are dropped outright; 100 and 101 are unset, which counts as wanted while no command
  // has set the policy.
  EXPECT_EQ(t.wanted(98, 101), "0011");
}

TEST(StatusTable, FirstIncludeDropsTheRest) {
  Table t;
  EXPECT_TRUE(t.add(true, "200-299"));
  // KEEP here records that the first command was an include, so codes still unset, such as 199 and
  // 404, are dropped.
  EXPECT_EQ(t.codes[0], STATUS_KEEP);
  EXPECT_EQ(t.wanted(199, 200) + t.wanted(299, 300), "0110");
  EXPECT_FALSE(statusCodeWanted(t.codes, 404));
}

TEST(StatusTable, FirstExcludeKeepsTheRest) {
  Table t;
  EXPECT_TRUE(t.add(false, "404"));
  EXPECT_EQ(t.codes[0], STATUS_DROP);
  EXPECT_EQ(t.wanted(403, 405), "101");
  EXPECT_TRUE(t.add(true, "404"));  // a later command overrides code by code
  EXPECT_EQ(t.codes[0], STATUS_DROP);
  EXPECT_EQ(t.wanted(403, 405), "111");
}

TEST(StatusTable, PieceForms) {
  struct Case {
    const char* id;
    const char* argument;
    unsigned from, to;  // the codes set to keep
  };
  const Case cases[] = {
      {"star", "*", 100, 599},        {"single", "304", 304, 304},
      {"open-end", "500-", 500, 599}, {"open-start", "-199", 100, 199},
      {"pair", "301-302", 301, 302},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Table t;
    ASSERT_TRUE(t.add(true, c.argument));
    // Starts at 100 because entry 0 also holds KEEP after an include and would spoil the
    // comparison.
    for (unsigned code = 100; code < STATUS_CODES; code++)
      EXPECT_EQ(t.codes[code] == STATUS_KEEP, code >= c.from && code <= c.to) << code;
  }
}

TEST(StatusTable, BadPiecesAreRefused) {
  // 99 and 600 lie just outside the accepted range of 100 to 599, and the last piece is too long
  // for an ordinary integer.
  const char* bad[] = {
      "99", "600", "300-200", "2x", "200-300-", "", "-", "**", "99999999999999999999"};
  for (const char* argument : bad) {
    SCOPED_TRACE(argument);
    CapturedDiagnostics d;
    Table t;
    EXPECT_FALSE(t.add(false, argument));
    // A wholly refused command must leave the policy unset, or the next valid command would no
    // longer count as the first.
    EXPECT_EQ(t.codes[0], STATUS_UNSET);
    EXPECT_EQ(d.text(),
              std::string("ovelin: Warning C: bad argument 1: STATUSEXCLUDE ") + argument + "\n");
  }
  CapturedDiagnostics d;
  Table t;
  EXPECT_TRUE(t.add(false, "404,x,500,y"));  // good pieces apply; one message for the command
  EXPECT_EQ(t.wanted(404, 404) + t.wanted(500, 500), "00");
  EXPECT_EQ(d.text(), "ovelin: Warning C: bad argument 1: STATUSEXCLUDE 404,x,500,y\n");
}

}  // namespace
