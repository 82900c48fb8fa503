// End-to-end runs on logs of a few lines where the order of equal rows, the rows a top-N cut
// keeps among equal values, the joining of a referring site's pieces and the organisation of
// an IPv6 host are fixed by the rules of the store and the reports. Every order is worked out
// below from the item hash (h = h * 9 + byte, bucket h mod 8), the tree hash (h = h * 33 +
// byte, bucket h mod 2 + 1 of 3) and the selection rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"

namespace {

using fixture::combined;
using fixture::plainSection;
using fixture::writeLog;

// A plain report of the given reports only, without dates that change from run to run.
BinaryRun runPlain(const std::string& log, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"-G",
                                   "+COUTPUT PLAIN",
                                   "+CALL OFF",
                                   "+CGENERAL OFF",
                                   "+CDESCRIPTIONS OFF",
                                   "+CRUNTIME OFF",
                                   "+CERRLINELENGTH 0"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(log);
  return runOvelin(args);
}

// Hosts a, b, c (h = 97, 98, 99: buckets 1, 2, 3 of 8) with one page request each, browsers
// Ba, Bb, Bc (h = 66 * 9 + 97 = 691, 692, 693: buckets 3, 4, 5); host d (100, bucket 4) adds two
// more requests. Each item table lists its items in the reverse of visiting its buckets:
// hosts d, c, b, a; browsers Bc, Bb, Ba.
std::string abcLog(bool withD) {
  std::string log;
  for (const char* h : {"a", "b", "c"})
    log += combined(h, "/x.html", 200, 100, "-", std::string("B") + h);
  if (withD) log += combined("d", "/x.html", 200, 100, "-", "Bd") + combined("d", "/y.html", 200);
  return log;
}

TEST(TiedRowsEndToEnd, FlatReportsFollowTheListOrder) {
  const std::string log = writeLog(abcLog(false));
  struct Case {
    const char* id;
    std::vector<std::string> args;
    const char* title;
    const char* rows;
  } cases[] = {
      // Top 50 by requests, sorted by the floor's measure: the kept list ascends a, b, c (each
      // met item goes before the equal ones kept) and is reversed.
      {"top N, sorted by its measure",
       {"+CHOST ON", "+CHOSTSORTBY REQUESTS"},
       "Host Report",
       "   1: 33.33%: c\n   1: 33.33%: b\n   1: 33.33%: a\n"},
      // The Browser Report's top 40 by pages, sorted by pages: the same rule on Bc, Bb, Ba.
      {"browsers",
       {"+CBROWSERREP ON"},
       "Browser Report",
       "   1:     1: Bc\n   1:     1: Bb\n   1:     1: Ba\n"},
      // A minimum keeps c, b, a in list order; the merge sort puts equal items in reverse.
      {"minimum, then sorted",
       {"+CHOST ON", "+CHOSTSORTBY REQUESTS", "+CHOSTFLOOR 1r"},
       "Host Report",
       "   1: 33.33%: a\n   1: 33.33%: b\n   1: 33.33%: c\n"},
      // Top 50 by requests sorted by bytes: the ascending a, b, c is merge-sorted, equal bytes
      // coming out reversed.
      {"top N, sorted by another key",
       {"+CHOST ON", "+CHOSTSORTBY BYTES"},
       "Host Report",
       "   1: 33.33%: c\n   1: 33.33%: b\n   1: 33.33%: a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runPlain(log, c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string section = plainSection(run.out, c.title);
    const size_t rows = section.find("----: ");
    ASSERT_NE(rows, std::string::npos) << section;
    EXPECT_EQ(section.substr(section.find('\n', rows) + 1), c.rows);
  }
}

TEST(TiedRowsEndToEnd, TopNCutInsideATieKeepsTheItemMetFirst) {
  // Top 2 by requests over d (2), c, b, a (1 each): d is kept, then c; b would go first among
  // two kept and is not listed, nor is a. Reversed: d, c.
  BinaryRun run =
      runPlain(writeLog(abcLog(true)), {"+CHOST ON", "+CHOSTSORTBY REQUESTS", "+CHOSTFLOOR -2r"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(plainSection(run.out, "Host Report"),
            "Host Report\n-----------\n"
            "Listing the top 2 hosts by the number of requests, sorted by the number of\n"
            "  requests.\n\n"
            "reqs: %bytes: host\n----: ------: ----\n"
            "   2: 40.00%: d\n   1: 20.00%: c\n   2: 40.00%: [not listed: 2 hosts]\n");
}

TEST(TiedRowsEndToEnd, TreeReportFollowsItsTablesOrder) {
  // Referrers met y, z, x: h mod 8 gives x 5, y 6, z 7, so the list is z, y, x. Fed in that
  // order, the sites http://z.org and http://x.org fall in tree bucket 1 (h33 = 995355240,
  // 992983398, both even) and http://y.org (994169319) in bucket 2: visiting z, x, y, the
  // level's list is y, x, z. Top 30 by requests, sorted by requests: y, x, z; a top 2 drops z.
  std::string log;
  for (const char* site : {"y", "z", "x"})
    log += combined("h", "/p.html", 200, 100, std::string("http://") + site + ".org/");
  const std::string path = writeLog(log);
  BinaryRun run = runPlain(path, {"+CREFSITE ON"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(plainSection(run.out, "Referring Site Report"),
            "Referring Site Report\n---------------------\n"
            "Listing referring sites, sorted by the number of requests.\n\n"
            "reqs: referring site\n----: --------------\n"
            "   1: http://y.org/\n   1: http://x.org/\n   1: http://z.org/\n");
  run = runPlain(path, {"+CREFSITE ON", "+CREFSITEFLOOR -2r"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("   1: http://y.org/\n   1: http://x.org/\n   1: [not listed: 1 "
                         "referring site]\n"),
            std::string::npos)
      << run.out;
}

TEST(ReferringSitesEndToEnd, EmptyPathPartsJoinTheSite) {
  // The site's piece is the scheme and host up to the first "/", however many follow: the
  // three referrers are one site of 3 requests.
  const std::string log =
      "1.2.3.4 - - [10/Jun/2006:10:00:00 +0000] \"GET /x.html HTTP/1.0\" 200 100 "
      "\"http://www.example.com/a.html\" \"agent\"\n"
      "1.2.3.5 - - [10/Jun/2006:10:01:00 +0000] \"GET /x.html HTTP/1.0\" 200 100 "
      "\"http://www.example.com//\" \"agent\"\n"
      "1.2.3.6 - - [10/Jun/2006:10:02:00 +0000] \"GET /y.html HTTP/1.0\" 200 100 "
      "\"http://www.example.com/b/c.html\" \"agent\"\n";
  const std::string path = writeLog(log);
  BinaryRun run = runPlain(path, {"+CREFSITE ON"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(plainSection(run.out, "Referring Site Report"),
            "Referring Site Report\n---------------------\n"
            "Listing referring sites, sorted by the number of requests.\n\n"
            "reqs: referring site\n----: --------------\n"
            "   3: http://www.example.com/\n");
  // Below the site, d/ and d// are one directory: /d/a.html and /d//b.html count under
  // http://www.example.com/d/ (2), /b/c.html under .../b/ (1), and //, at the site, under
  // none (sub-items sorted by requests, at least 1).
  const std::string deeper = log +
                             combined("h", "/p.html", 200, 100, "http://www.example.com/d/a.html") +
                             combined("h", "/p.html", 200, 100, "http://www.example.com/d//b.html");
  run = runPlain(writeLog(deeper),
                 {"+CREFSITE ON", "+CREFDIR http://www.example.com/*", "+CREFDIRFLOOR 1r"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(plainSection(run.out, "Referring Site Report"),
            "Referring Site Report\n---------------------\n"
            "Listing referring sites, sorted by the number of requests.\n\n"
            "reqs: referring site\n----: --------------\n"
            "   5: http://www.example.com/\n"
            "   2:   http://www.example.com/d/\n"
            "   1:   http://www.example.com/b/\n");
}

TEST(OrganisationsEndToEnd, Ipv6HostsCountUnderTheirFirstTwoGroups) {
  // 2001:db8::1 twice and 2001:db8:1::2 make the block 2001:db8 (3 of 6 requests, 50%);
  // 2001:db9::a twice 2001:db9 (33.33%); ::1 the block :: (16.67%). Below 2001:db8 (SUBORG2,
  // sub-item floor 0.5% of the requests) each address's next group: ::1 (2), :1 (1).
  std::string log;
  for (const char* host :
       {"2001:db8::1", "2001:db8::1", "2001:db8:1::2", "2001:db9::a", "2001:db9::a", "::1"})
    log += combined(host, "/x.html", 200);
  BinaryRun run = runPlain(writeLog(log), {"+CORGANISATION ON", "+CSUBORG2 2001:db8:*"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(plainSection(run.out, "Organisation Report"),
            "Organisation Report\n-------------------\n"
            "Listing organisations, sorted by the number of requests.\n\n"
            "reqs: %bytes: organisation\n----: ------: ------------\n"
            "   3: 50.00%: 2001:db8\n"
            "   2: 33.33%:   2001:db8::1\n"
            "   1: 16.67%:   2001:db8:1\n"
            "   2: 33.33%: 2001:db9\n"
            "   1: 16.67%: ::\n");
}

}  // namespace
