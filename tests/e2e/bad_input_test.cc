// Hostile patterns and hostile log lines through the real binary: wildcard patterns with
// twenty stars, a regular expression that backtracks without end, a replacement longer than
// the work buffer, names of 32 KB, "%" escapes at the end of a name and address ranges with
// invalid octets. Each run must end normally with the counts worked out by hand.
#include <gtest/gtest.h>

#include "e2e/fixture_logs.h"

namespace {

using fixture::combined;
using fixture::countArgs;
using fixture::countLines;
using fixture::Counts;
using fixture::gensumFigure;
using fixture::summaryBlock;
using fixture::writeLog;

struct PatternCase {
  const char* id;
  std::string log;
  std::vector<std::string> commands;
  Counts counts;
};

void runPatternCases(const std::vector<PatternCase>& cases) {
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({writeLog(c.log)}, c.commands));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
  }
}

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(EndToEndBadInput, PatternsFromUsers) {
  // Twenty stars, and a name of 3000 letters that almost matches: a backtracking matcher
  // would not finish.
  const std::string twentyStars = "/" + repeat("*a", 19) + "*b";
  const std::string nearMiss = "/" + std::string(3000, 'a');
  const std::string hit = "/" + std::string(40, 'a') + "b";
  // An alias with twenty stars: /1-2-...-20 becomes /9/1, which is then excluded.
  std::string dashed = "/", starred = "/";
  for (int i = 1; i <= 20; ++i) {
    dashed += (i > 1 ? "-" : "") + std::to_string(i);
    starred += i > 1 ? "-*" : "*";
  }
  // ^/(a+)+$ backtracks exponentially on a run of a's that ends in "!": the match limit is
  // reached, which counts as no match.
  const std::string catastrophic = "REGEXP:^/(a+)+$";
  const std::string runaway = "/" + std::string(40, 'a') + "!";
  // A replacement three times as long as a 12000-character name would pass the work buffer:
  // the name stays as it was.
  const std::string longX = "/x" + std::string(12000, 'c');
  runPatternCases({
      {"twenty stars in an exclude",
       combined("h", nearMiss, 200) + combined("h", hit, 200),
       {"+CFILEEXCLUDE " + twentyStars},
       {1, 0, 0, 0, 0, 1, 0}},
      {"twenty stars in an alias",
       combined("h", dashed, 200) + combined("h", "/1-2", 200),
       {"+CFILEALIAS " + starred + " /$9/$1", "+CFILEEXCLUDE /9/1"},
       {1, 0, 0, 0, 0, 1, 0}},
      {"catastrophic expression in an exclude",
       combined("h", "/aaaa", 200) + combined("h", runaway, 200),
       {"+CFILEEXCLUDE " + catastrophic},
       {1, 0, 0, 0, 0, 1, 0}},
      {"catastrophic expression in an alias",
       combined("h", "/aaaa", 200) + combined("h", runaway, 200),
       {"+CFILEALIAS " + catastrophic + " /matched", "+CFILEEXCLUDE /matched"},
       {1, 0, 0, 0, 0, 1, 0}},
      // Twenty groups, more than the capture vector holds: still a match, with the first
      // groups captured.
      {"expression with twenty groups",
       combined("h", "/abcdefghijklmnopqrst", 200) + combined("h", "/abc", 200),
       {"+CFILEALIAS REGEXP:^/" + repeat("(.)", 20) + "$ /$9$1", "+CFILEEXCLUDE /ia"},
       {1, 0, 0, 0, 0, 1, 0}},
      {"replacement past the buffer",
       combined("h", "/xab", 200) + combined("h", longX, 200),
       {"+CFILEALIAS /x* /y$1$1$1", "+CFILEEXCLUDE /y*"},
       {1, 0, 0, 0, 0, 1, 0}},
  });
}

TEST(EndToEndBadInput, ResultsAtTheLengthLimit) {
  // Lines holding only a name, so that names can reach the length limit of 32766 characters.
  const std::string atLimit = "/x" + std::string(16382, 'c');  // doubled: 2 + 32764 = 32766
  struct Case {
    const char* id;
    std::string text;
    std::vector<std::string> commands;
    Counts counts;
  } cases[] = {
      // An alias result of exactly 32766 characters is made (and then excluded); one of
      // 32767 is not, and the name stays as it was.
      {"alias result of 32766", atLimit + "\n", {"+CLOGFORMAT %r", "+CFILEALIAS /x* /y$1$1",
                                                 "+CFILEEXCLUDE /y*"},
       {0, 0, 0, 0, 0, 1, 0}},
      {"alias result of 32767", atLimit + "\n", {"+CLOGFORMAT %r", "+CFILEALIAS /x* /y$1$1z",
                                                 "+CFILEEXCLUDE /y*"},
       {1, 0, 0, 0, 0, 0, 0}},
      // The slash after a referrer's host is inserted while the result stays within the
      // limit; a referrer of 32767 characters keeps its form. Referrer-only lines are
      // requests whose status is not given.
      {"slash inserted up to the limit", "http://" + std::string(32765 - 7, 'h') + "\n",
       {"+CREFERRER ON", "+CLOGFORMAT %f", "+CREFEXCLUDE *h/"}, {0, 0, 0, 0, 0, 1, 0}},
      {"no slash past the limit", "http://" + std::string(32767 - 7, 'h') + "\n",
       {"+CREFERRER ON", "+CLOGFORMAT %f", "+CREFEXCLUDE *h/"}, {0, 0, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({writeLog(c.text)}, c.commands));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
  }
}

TEST(EndToEndBadInput, NamesOf32Kilobytes) {
  const std::string longName = "/" + std::string(32600, 'A');
  const std::string longHost = std::string(32600, 'H') + ".example";
  struct Case {
    const char* id;
    std::string log;
    std::vector<std::string> commands;
    Counts counts;
    const char* files;
    const char* hosts;
  } cases[] = {
      // The same long name twice (folded to lower case): one file.
      {"long request", combined("h", longName, 200) + combined("h", longName, 200), {},
       {2, 0, 0, 0, 0, 0, 0}, "1", "1"},
      {"long request, case kept", combined("h", longName, 200), {"+CCASE SENSITIVE"},
       {1, 0, 0, 0, 0, 0, 0}, "1", "1"},
      {"long host", combined(longHost, "/a", 200) + combined("h", "/a", 200), {},
       {2, 0, 0, 0, 0, 0, 0}, "1", "2"},
      {"long referrer and browser",
       combined("h", "/a", 200, 1, "http://r.example/" + std::string(16000, 'r'),
                std::string(16000, 'b')),
       {}, {1, 0, 0, 0, 0, 0, 0}, "1", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({writeLog(c.log)}, c.commands));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
    EXPECT_EQ(gensumFigure(run.out, "NH"), c.hosts);
  }
}

TEST(EndToEndBadInput, PrefixMakingTheNameTooLong) {
  const std::string prefix = "http://" + std::string(180, 'p');
  const std::string longLine =
      "h - - [01/Mar/2024:10:00:00 +0100] \"GET /" + std::string(32600, 'a') +
      " HTTP/1.1\" 200 1 \"-\" \"b\"";
  std::string log = writeLog(longLine + "\n" + combined("h", "/short", 200));
  BinaryRun run = runOvelin(countArgs({}, {"+CDEBUG SC", "+CLOGFILE " + log + " " + prefix}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(countLines(run.err), summaryBlock({1, 0, 0, 0, 0, 0, 1}));
  // The shown line is cut at 500 characters.
  EXPECT_EQ(fixture::linesStarting(run.err, "C: "),
            "C: " + longLine.substr(0, 500) + "\nC:   (Filename too long)\n");
}

TEST(EndToEndBadInput, PercentEscapesAtTheEndOfNames) {
  // /a% and /a%4 stay; /a%41 and /aA are one name; /% stays; /%%41 becomes /%A; %25 is never
  // decoded, so /%2541 stays; /a%zz stays.
  std::string log = writeLog(
      combined("h", "/a%", 200) + combined("h", "/a%4", 200) + combined("h", "/a%41", 200) +
      combined("h", "/aA", 200, 100, "http://r.example/%") + combined("h", "/%", 200) +
      combined("h", "/%%41", 200, 100, "http://r.example/%4") + combined("h", "/%2541", 200) +
      combined("h", "/a%zz", 200, 100, "http://r.example/%%"));
  BinaryRun run = runOvelin(countArgs({log}, {"+CCASE SENSITIVE"}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(countLines(run.err), summaryBlock({8, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gensumFigure(run.out, "NF"), "7");
}

TEST(EndToEndBadInput, AddressRangesWithInvalidOctets) {
  std::string log;
  for (const char* host : {"10.0.0.5", "10.1.2.3", "10.0.0.256", "10.1.2.3.4",
                           "10.99999999999.1.1", "host.example"})
    log += combined(host, "/a", 200);
  runPatternCases({
      // Not valid ranges: kept as wildcard patterns, which match none of the hosts.
      {"octet above 255 in the pair", log, {"+CHOSTEXCLUDE 10.0.0-300"}, {6, 0, 0, 0, 0, 0, 0}},
      {"prefix length 33", log, {"+CHOSTEXCLUDE 10.0.0.0/33"}, {6, 0, 0, 0, 0, 0, 0}},
      {"prefix length 0", log, {"+CHOSTEXCLUDE 10.0.0.0/0"}, {6, 0, 0, 0, 0, 0, 0}},
      {"address octet 256", log, {"+CHOSTEXCLUDE 256.0.0.0/8"}, {6, 0, 0, 0, 0, 0, 0}},
      {"digit after the pair", log, {"+CHOSTEXCLUDE 10.0.0-5.7"}, {6, 0, 0, 0, 0, 0, 0}},
      {"pair not rising", log, {"+CHOSTEXCLUDE 5-3.*"}, {6, 0, 0, 0, 0, 0, 0}},
      {"huge octet", log, {"+CHOSTEXCLUDE 10.0.0.99999999999/8"}, {6, 0, 0, 0, 0, 0, 0}},
      // Valid ranges: only the two dotted addresses of 10/8 fall in them; 10.0.0.256,
      // 10.1.2.3.4 and 10.99999999999.1.1 are not addresses.
      {"prefix length 8", log, {"+CHOSTEXCLUDE 10.0.0.0/8"}, {4, 0, 0, 0, 0, 2, 0}},
      {"dashed first octet", log, {"+CHOSTEXCLUDE 10-20.*"}, {4, 0, 0, 0, 0, 2, 0}},
      {"include by range", log, {"+CHOSTINCLUDE 10.0.0.0/8"}, {2, 0, 0, 0, 0, 4, 0}},
  });
}

}  // namespace
