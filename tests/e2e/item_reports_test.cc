// End-to-end runs of the item and array reports on a fixture log of 19 lines: whole plain and
// computer-readable reports, then the Host Report under every floor kind and sort key, the
// tie rules, output aliases with the alignment of alphabetical host names, and the
// computer-readable floor-and-sort line. Every figure is worked out by hand below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"

namespace {

const std::string kData = std::string(OVELIN_SOURCE_DIR) + "/tests/e2e/data/";

// items.log, line by line (virtual host, host, user, time, request, status, bytes, ms,
// referrer, browser; all in March 2024):
//   L1-L7  x.a.com alice www.a Moz/1: /a.html 1000, /a.html 2000, /b.html?x=1 500 twice,
//          /missing.html 404, /c.gif 2048, /a.html 500 (01-Mar 10:00 .. 02-Mar 12:00);
//          L1's referrer http://s.example/find?q=cats
//   L8-L12 2001:db8::1 carol www.b Bot/1: /b.html 2048 (700000 ms), /b.html?x=2 300 (1500 ms),
//          /old.html 301, /b.html?x=1 500, /d.html 100000 with referrer ...?q=dogs
//          (03-Mar 08:00 .. 10:00)
//   L13-15 010.1.2.3 no user www.a Moz/2: /a.html 1000, /c.gif 2048, /b.html?x=1 500
//   L16-17 b.org bob www.b Moz/2: /a.html 1000, /c.gif 2048 (04-Mar 09:00, 10:00)
//   L18-19 9.1.1.1 no user www.a Moz/1: /e.html 100 (04-Mar 11:00), /missing.html 404
// Successes 16, bytes 116092. Hosts: x.a.com 6 requests 6548 bytes, 2001:db8::1 4 / 102848,
// 010.1.2.3 3 / 3548, b.org 2 / 3048, 9.1.1.1 1 / 100; failures x.a.com 1, 9.1.1.1 1;
// redirect 2001:db8::1 1.
// Host keys for alphabetical order: 009.001.001.001 < 010.001.002.003 < 2001:db8::1 (not a
// dotted number, kept) < com.a.x < org.b; names are shown as counted (010.1.2.3 keeps its 0).
// Shares of the bytes: 100 0.09%, 3548 3.06%, 102848 88.59%, 6548 5.64%, 3048 2.63%.
//
// The Request Report (REQFLOOR 2r, REQARGSFLOOR 1r): /b.html 6 requests 4348 bytes (3.75%)
// with x=1 4 / 2000 (1.72%) and x=2 1 / 300 (0.26%); /a.html 5 / 5500 (4.74%); /c.gif 3 /
// 6144 (5.29%); /d.html and /e.html not listed: 2 requests, 100100 bytes (86.22%), last
// 04-Mar 11:00. Users: alice 6 / 6548, carol 4 / 102848, bob 2 / 3048 of 112444 bytes (the
// lines without a user count in no user's share): 5.82%, 91.47%, 2.71%. Virtual hosts by
// bytes: www.b 6 / 105896 (91.22%), www.a 10 / 10196 (8.78%). Browsers by pages (top 40,
// fewer shown, so worded as a floor of 1 page): Moz/1 7 requests 6 pages, Bot/1 4 / 4, Moz/2
// 5 / 3. Status codes 200: 16, 301: 1, 404: 2. Sizes of the successes: 100 in 11b-100b; 9 in
// 101b-1kB (5800 bytes, 5.00%); 5 in 1kB-10kB (10192, 8.78%); 1 in 10kB-100kB (86.14%); the
// empty named buckets 0 and 1b-10b shown, the empty ones after the last counted not.
// Processing times: 0 ms 1; up to 10: 6; 15 ms 1; 25, 40, 40: 3; 150 three times: 3; 1500 ms
// 1; 700000 ms in "> 600 " 1; the fine names since buckets up to half a second are counted.
// Referrers (REFFLOOR 1r): http://s.example/find 2, its arguments (1 each) below the default
// REFARGSFLOOR 10r.
const std::string kLog = kData + "items.log";

std::vector<std::string> baseArgs(const std::string& style) {
  return {"-G",
          "+CLOGFORMAT (%v %S %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b %T \"%f\" \"%B\")",
          "+COUTPUT " + style,
          "+CALL OFF",
          "+CGENERAL OFF",
          "+CRUNTIME OFF",
          "+CDESCRIPTIONS OFF",
          "+CERRLINELENGTH 0"};
}

const std::vector<std::string> kEveryReport = {
    "+CREQUEST ON",   "+CREDIR ON",    "+CFAILURE ON",    "+CHOST ON",         "+CREDIRHOST ON",
    "+CFAILHOST ON",  "+CREFERRER ON", "+CBROWSERREP ON", "+CVHOST ON",        "+CREDIRVHOST ON",
    "+CFAILVHOST ON", "+CUSER ON",     "+CREDIRUSER ON",  "+CFAILUSER ON",     "+CSTATUS ON",
    "+CSIZE ON",      "+CPROCTIME ON", "+CREQFLOOR 2r",   "+CREQARGSFLOOR 1r", "+CREFFLOOR 1r"};

BinaryRun runWith(const std::string& style, const std::vector<std::string>& extra) {
  std::vector<std::string> args = baseArgs(style);
  args.insert(args.end(), kEveryReport.begin(), kEveryReport.end());
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(kLog);
  return runOvelin(args);
}

const std::string kHostHead = "Host Report\n-----------\n";
const std::string kHostTable = "\nreqs: %bytes: host\n----: ------: ----\n";

TEST(ItemReportsEndToEnd, EveryItemAndArrayReportPlainAndAscii) {
  const std::string expected = readFile(kData + "items_plain.txt");
  for (const char* style : {"PLAIN", "ASCII"}) {
    SCOPED_TRACE(style);
    BinaryRun run = runWith(style, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
  }
}

TEST(ItemReportsEndToEnd, EveryItemAndArrayReportComputer) {
  // Tree rows carry "l" and their level; the not-listed row its bracketed count; the size and
  // processing-time reports have no floor-and-sort line.
  BinaryRun run = runWith("COMPUTER", {});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, readFile(kData + "items_computer.txt"));
}

TEST(ItemReportsEndToEnd, HostReportFloorsAndSortKeys) {
  struct Case {
    const char* id;
    std::vector<std::string> settings;
    std::string body;  // after the title
  } cases[] = {
      {"counts: 3 requests, sorted alphabetically",
       {"+CHOSTFLOOR 3r"},
       "Listing hosts with at least 3 requests, sorted alphabetically.\n" + kHostTable +
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   3:  2.71%: [not listed: 2 hosts]\n"},  // b.org and 9.1.1.1: 3148 bytes
      {"a fraction is said as the smallest whole count it lets through",
       {"+CHOSTFLOOR 2.5r"},
       "Listing hosts with at least 3 requests, sorted alphabetically.\n" + kHostTable +
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   3:  2.71%: [not listed: 2 hosts]\n"},
      {"percentage of the total: 20% of 16 is 3.2, so 4 requests",
       {"+CHOSTFLOOR 20%r"},
       "Listing hosts with at least 20% of the requests, sorted alphabetically.\n" + kHostTable +
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   6:  5.77%: [not listed: 3 hosts]\n"},  // 6696 bytes
      {"percentage of the largest: 50% of 6",
       {"+CHOSTFLOOR 50:r"},
       "Listing hosts with at least 50% of the maximum number of requests, sorted\n"
       "  alphabetically.\n" +
           kHostTable +
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   3:  2.71%: [not listed: 2 hosts]\n"},
      {"bytes with a prefix: 3 kilobytes is 3072 bytes, b.org's 3048 is below",
       {"+CHOSTFLOOR 3kb"},
       "Listing hosts with at least 3 kilobytes of traffic, sorted alphabetically.\n" + kHostTable +
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   3:  2.71%: [not listed: 2 hosts]\n"},
      {"date: a request since 03-Mar; x.a.com's last is 02-Mar 12:00",
       {"+CHOSTFLOOR 240303D"},
       "Listing hosts with a request since 03-Mar-2024 00:00, sorted alphabetically.\n" +
           kHostTable +
           "   1:  0.09%: 9.1.1.1\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   2:  2.63%: b.org\n"  // the widest right-aligned name shown
           "   6:  5.64%: [not listed: 1 host]\n"},
      {"the two most recent last dates: 9.1.1.1 04-Mar 11:00, b.org 10:00",
       {"+CHOSTFLOOR -2d"},
       "Listing the top 2 hosts by the date of the most recent request, sorted\n"
       "  alphabetically.\n" +
           kHostTable +
           "   1:  0.09%: 9.1.1.1\n"
           "   2:  2.63%: b.org\n"
           "  13: 97.29%: [not listed: 3 hosts]\n"},  // 112944 bytes
      {"the two most recent first dates: 9.1.1.1 04-Mar 11:00, b.org 09:00",
       {"+CHOSTFLOOR -2e"},
       "Listing the top 2 hosts by the date of the first request, sorted\n"
       "  alphabetically.\n" +
           kHostTable +
           "   1:  0.09%: 9.1.1.1\n"
           "   2:  2.63%: b.org\n"
           "  13: 97.29%: [not listed: 3 hosts]\n"},
      {"top 1 ends the sentence after its measure",
       {"+CHOSTFLOOR -1r"},
       "Listing the top host by the number of requests.\n" + kHostTable +
           "   6:  5.64%: x.a.com\n"
           "  10: 94.36%: [not listed: 4 hosts]\n"},  // 109544 bytes
      {"top 2 by requests, then alphabetical",
       {"+CHOSTFLOOR -2r"},
       "Listing the top 2 hosts by the number of requests, sorted alphabetically.\n" + kHostTable +
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   6:  5.77%: [not listed: 3 hosts]\n"},
      {"top 3 unsorted is worded and ordered by its measure",
       {"+CHOSTFLOOR -3r", "+CHOSTSORTBY RANDOM"},
       "Listing the top 3 hosts by the number of requests, sorted by the number of\n"
       "  requests.\n" +
           kHostTable +
           "   6:  5.64%: x.a.com\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   3:  2.71%: [not listed: 2 hosts]\n"},
      {"sorted by requests: no right alignment",
       {"+CHOSTSORTBY REQUESTS"},
       "Listing hosts, sorted by the number of requests.\n" + kHostTable +
           "   6:  5.64%: x.a.com\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   2:  2.63%: b.org\n"
           "   1:  0.09%: 9.1.1.1\n"},
      {"sorted by bytes",
       {"+CHOSTSORTBY BYTES"},
       "Listing hosts, sorted by the amount of traffic.\n" + kHostTable +
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   2:  2.63%: b.org\n"
           "   1:  0.09%: 9.1.1.1\n"},
      {"sorted by last date: 04-Mar 11:00, 10:00, 08:00, 03-Mar 10:00, 02-Mar 12:00",
       {"+CHOSTSORTBY DATE"},
       "Listing hosts, sorted by the date of the most recent request.\n" + kHostTable +
           "   1:  0.09%: 9.1.1.1\n"
           "   2:  2.63%: b.org\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"},
      {"sorted by first date: 04-Mar 11:00, 09:00, 03-Mar 11:00, 08:00, 01-Mar 10:00",
       {"+CHOSTSORTBY FIRSTDATE"},
       "Listing hosts, sorted by the date of the first request.\n" + kHostTable +
           "   1:  0.09%: 9.1.1.1\n"
           "   2:  2.63%: b.org\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%: x.a.com\n"},
      {"an output alias is shown and sets the width of the right-aligned names",
       {"+CHOSTOUTPUTALIAS b.org the-b-org-host"},
       "Listing hosts, sorted alphabetically.\n" + kHostTable +
           "   1:  0.09%: 9.1.1.1\n"
           "   3:  3.06%: 010.1.2.3\n"
           "   4: 88.59%: 2001:db8::1\n"
           "   6:  5.64%:        x.a.com\n"
           "   2:  2.63%: the-b-org-host\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runWith("PLAIN", c.settings);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fixture::plainSection(run.out, "Host Report"), kHostHead + c.body);
  }
}

TEST(ItemReportsEndToEnd, EqualCountsFollowTheEarlierReportsOrder) {
  // The Host Failure Report reads the host lists as the Host Redirection Report left them:
  // 2001:db8::1 first, then the rest as the Host Report showed them, so x.a.com and 9.1.1.1
  // (one failure each) are met as 9.1.1.1, x.a.com. Sorted, equal items come out reversed;
  // unsorted they stay as met; a top-N list sorted by its own measure keeps them as met.
  const std::string head = "Host Failure Report\n-------------------\n";
  const std::string table = "\nreqs: host\n----: ----\n";
  struct Case {
    const char* id;
    std::vector<std::string> settings;
    std::string body;
  } cases[] = {
      {"sorted",
       {"+CFAILHOSTFLOOR 1r"},
       "Listing hosts, sorted by the number of failed requests.\n" + table +
           "   1: x.a.com\n   1: 9.1.1.1\n"},
      {"unsorted",
       {"+CFAILHOSTFLOOR 1r", "+CFAILHOSTSORTBY RANDOM"},
       "Listing hosts, unsorted.\n" + table + "   1: 9.1.1.1\n   1: x.a.com\n"},
      {"top N by its measure",
       {},
       "Listing hosts, sorted by the number of failed requests.\n" + table +
           "   1: 9.1.1.1\n   1: x.a.com\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runWith("PLAIN", c.settings);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fixture::plainSection(run.out, "Host Failure Report"), head + c.body);
  }
}

TEST(ItemReportsEndToEnd, ReportSpanOfTheReportsOwnDates) {
  // The failures fall on 02-Mar 10:00 (L5) and 04-Mar 12:00 (L19); the run starts 01-Mar
  // 10:00, so the report's earliest date is more than an hour after the run's: its span is
  // written. A threshold of 100000 minutes (more than the run) writes none.
  const std::string head = "Host Failure Report\n-------------------\n";
  const std::string rest =
      "Listing hosts, sorted by the number of failed requests.\n\nreqs: host\n----: ----\n"
      "   1: 9.1.1.1\n   1: x.a.com\n";
  BinaryRun spanned = runWith("PLAIN", {"+CREPORTSPAN ON"});
  EXPECT_EQ(fixture::plainSection(spanned.out, "Host Failure Report"),
            head +
                "This report covers the period from Sat 02-Mar-2024 10:00 to Mon 04-Mar-2024\n"
                "  12:00.\n\n" +
                rest);
  BinaryRun computer = runWith("COMPUTER", {"+CREPORTSPAN ON"});
  EXPECT_NE(computer.out.find("L\t*FR\t2024\t03\t02\t10\t00\nL\t*LR\t2024\t03\t04\t12\t00\n"
                              "L\t*f\t"),
            std::string::npos);
  BinaryRun unspanned = runWith("PLAIN", {"+CREPORTSPAN ON", "+CREPORTSPANTHRESHOLD 100000"});
  EXPECT_EQ(fixture::plainSection(unspanned.out, "Host Failure Report"), head + rest);
}

TEST(ItemReportsEndToEnd, ComputerFloorAndSortLine) {
  struct Case {
    const char* id;
    std::vector<std::string> settings;
    std::string line;
  } cases[] = {
      {"default top 50 alphabetical", {}, "S\t*f\t-50R\ta\n"},
      {"a unit writes the number in full", {"+CHOSTFLOOR 20%r"}, "S\t*f\t20.000000%R\ta\n"},
      {"a date floor", {"+CHOSTFLOOR 240303D"}, "S\t*f\t20240303:0000D\ta\n"},
      {"random top N is sorted by its measure",
       {"+CHOSTFLOOR -3b", "+CHOSTSORTBY RANDOM"},
       "S\t*f\t-3B\tb\n"},
      {"a plain count", {"+CHOSTFLOOR 2r", "+CHOSTSORTBY FIRSTDATE"}, "S\t*f\t2R\te\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runWith("COMPUTER", c.settings);
    EXPECT_EQ(run.exitCode, 0);
    size_t at = run.out.find("S\t*f\t");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(at, run.out.find('\n', at) + 1 - at), c.line);
  }
}

TEST(ItemReportsEndToEnd, DerivedSearchReports) {
  // Six referrals from one search engine: "red cats" three times, "red dogs" twice, "blue"
  // once, so the words are red 5, cats 3, dogs 2, blue 1 ("+" separates the words).
  std::string log;
  for (const char* q : {"red+cats", "red+cats", "red+cats", "red+dogs", "red+dogs", "blue"})
    log += std::string(
               "www.a.example h.example u [01/Mar/2024:10:00:00 +0000] \"GET /x.html "
               "HTTP/1.1\" 200 100 5 \"http://s.example/find?q=") +
           q + "\" \"Moz/1\"\n";
  const std::string dir = makeTempDir();
  writeFile(dir + "/search.log", log);
  std::vector<std::string> args = baseArgs("PLAIN");
  for (const char* extra :
       {"+CSEARCHQUERY ON", "+CSEARCHWORD ON", "+CSEARCHENGINE http://s.example/* q"})
    args.push_back(extra);
  args.push_back(dir + "/search.log");
  BinaryRun run = runOvelin(args);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fixture::plainSection(run.out, "Search Query Report"),
            "Search Query Report\n-------------------\n"
            "Listing search queries, sorted by the number of requests.\n\n"
            "reqs: search query\n----: ------------\n"
            "   3: red cats\n   2: red dogs\n   1: blue\n");
  EXPECT_EQ(fixture::plainSection(run.out, "Search Word Report"),
            "Search Word Report\n------------------\n"
            "Listing search words, sorted by the number of requests.\n\n"
            "reqs: search word\n----: -----------\n"
            "   5: red\n   3: cats\n   2: dogs\n   1: blue\n");
}

TEST(ItemReportsEndToEnd, EmptyReportsAreTurnedOff) {
  // The redirected and failed lines (L5, L10, L19) have no referrer, so the referrer reports
  // of redirections and failures have nothing to show and are turned off before writing.
  std::vector<std::string> args = baseArgs("PLAIN");
  for (const char* on : {"+CREDIRREF ON", "+CFAILREF ON", "+CHOST ON"}) args.push_back(on);
  args.push_back(kLog);
  BinaryRun run = runOvelin(args);
  EXPECT_EQ(run.exitCode, 0);
  const std::string program = OVELIN_BINARY;
  EXPECT_EQ(run.err, program + ": ovelin Velmor Edition version " + OVELIN_VERSION + "\n" +
                         program + ": Warning R: Turning off empty Redirected Referrer Report\n" +
                         "  (For help on all errors and warnings, see docs/errors.html)\n" +
                         program + ": Warning R: Turning off empty Failed Referrer Report\n");
  EXPECT_EQ(fixture::plainSection(run.out, "Redirected Referrer Report").substr(0, 4), "<no ");
  EXPECT_NE(run.out.find("Host Report\n"), std::string::npos);
}

TEST(ItemReportsEndToEnd, FileTreesAtEveryFileLowMemLevel) {
  // The five file trees, computer-readable. At FILELOWMEM 0 to 2 they are fed at report time
  // from the stored names: /a.html, /c.gif, /d.html and /e.html are whole-name pieces, each
  // node fed by its item alone; /b.html is reached by /b.html and its argument items, so its
  // node gathers 6 requests (4348 bytes) with x=1 (4) and x=2 (1) below. The Redirection and
  // Failure Reports, fed after the Request Report from the same lists, still see every name.
  // At FILELOWMEM 3 no names are stored: the File Type and Directory trees are built while
  // reading, the same as at the end; the other three are turned off. File types: .html 13
  // requests, 116092 - 3 x 2048 = 109948 bytes (94.708%), .gif 3 (5.292%); every file is in
  // the root directory.
  const std::string types =
      "t\t*f\t0.100000%B\tb\n"
      "t\tlRb\t1\t13\t94.708\t.html\n"
      "t\tlRb\t1\t3\t5.292\t.gif\n"
      "i\t*f\t0.010000%B\tb\n"
      "i\tlRb\t1\t16\t100.000\t[root directory]\n";
  const std::string named =
      "E\t*f\t-30R\tr\n"
      "E\tlR\t1\t1\t/old.html\n"
      "I\t*f\t-30R\tr\n"
      "I\tlR\t1\t2\t/missing.html\n"
      "r\t*f\t2R\tr\n"
      "r\tlRbD\t1\t6\t3.745\t2024\t03\t04\t08\t00\t/b.html\n"
      "r\tlRbD\t2\t4\t1.723\t2024\t03\t04\t08\t00\t/b.html?x=1\n"
      "r\tlRbD\t2\t1\t0.258\t2024\t03\t03\t08\t30\t/b.html?x=2\n"
      "r\tlRbD\t1\t5\t4.738\t2024\t03\t04\t09\t00\t/a.html\n"
      "r\tlRbD\t1\t3\t5.292\t2024\t03\t04\t10\t00\t/c.gif\n"
      "r\tlRbD\t1\t2\t86.225\t2024\t03\t04\t11\t00\t[not listed: 2]\n";
  for (const char* level : {"0", "1", "2", "3"}) {
    SCOPED_TRACE(level);
    std::vector<std::string> args = baseArgs("COMPUTER");
    for (const char* on : {"+CREQUEST ON", "+CREDIR ON", "+CFAILURE ON", "+CDIRECTORY ON",
                           "+CFILETYPE ON", "+CREQFLOOR 2r", "+CREQARGSFLOOR 1r"})
      args.push_back(on);
    args.push_back(std::string("+CFILELOWMEM ") + level);
    args.push_back(kLog);
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0);
    std::string reports;
    for (size_t at = 0; at < run.out.size();) {
      size_t end = run.out.find('\n', at);
      end = end == std::string::npos ? run.out.size() : end + 1;
      if (run.out.compare(at, 2, "x\t") != 0) reports += run.out.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(reports, std::string(level) == "3" ? types : types + named);
  }
}

}  // namespace
