// End-to-end runs of the hierarchy and derived reports (Domain, Organisation, Referring Site,
// Search Query, Search Word, Browser Summary, Operating System, File Type, Directory) on a
// fixture log of ten lines: whole plain and computer-readable reports with the default
// sub-items, again with sub-item patterns and floors, and the reports LOWMEM 3 builds while
// reading against the same reports built at the end. Every figure is worked out below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"

namespace {

const std::string kData = std::string(OVELIN_SOURCE_DIR) + "/tests/e2e/data/";

// hierarchies.log (combined format, 01-Mar-2024 10:00 to 10:09), success bytes 6800:
//   L1  www.cs.example.com /a/b/x.html 1000, from google.com q=Red+Shoes, Chrome on NT 10.0
//   L2  10.1.2.3 /a/y.tar.gz 2000, from example.org/dir/page.html, Firefox on Mac OS X 10_15_7
//   L3  localhost /index.html (DIRSUFFIX makes it /) 300, Googlebot ("compatible")
//   L4  host.ox.ac.uk /docs/ 400, from google.co.uk hl=en&q=red+boots, Lynx
//   L5  a.b.zz /docs/ 500, Lynx
//   L6  130.5.6.7 /a/b/z.gif 600, from example.org/dir/other.html, Safari on iPhone OS 5_1
//   L7  mail.example.com. (the dot goes) /README 700, from google.com q=shoes, Trident/7 on NT 6.1
//   L8  www.cs.example.com /a/b/x.html 404 (a failure: in none of these reports), Lynx
//   L9  www.cs.example.com /a/c/w.html 100, from http://www.example.org/, Lynx
//   L10 10.1.9.9 /dl/pkg.tar.gz 1200, from google.com q=shoes+-cheap+Red%3F, Firefox on Linux
// Pages (*/ and .html): L1, L3, L4, L5, L9.
//
// Domain (by bytes): numerical L2 L6 L10 3 / 3800 (55.88%); .com L1 L7 L9 3 / 1800 (26.47%);
// zz is not in the domains file: [unknown domain] 500 (7.35%); .uk 400 (5.88%); localhost
// [domain not given] 300 (4.41%).
// Organisation (by requests): example.com 3 (1800); 10 (a one-number block) L2 L10 2 (3200,
// 47.06%); 130.5 (two numbers) 600 (8.82%); ox.ac.uk (uk keeps three labels) 400; [domain not
// given] 300; [unknown domain] 500.
// Referring sites: www.example.org L2 L6 L9 3; www.google.com L1 L7 L10 3; www.google.co.uk 1.
// Queries (each 1): "red shoes", "red boots", "shoes", "shoes -cheap red?" (%3F decoded, the
// minus kept before a word). Words: shoes 3 (L1 L7 L10), red 2 (L1 L4), boots, red?, -cheap.
// Browser Summary (by pages, floor 1 page): Lynx 3 requests 3 pages, Chrome 1/1, Netscape
// (compatible) 1/1; not listed Firefox (L2 L10), Safari, MSIE: 3 browsers, 4 requests, 0 pages.
// Operating systems (by pages): OS unknown (Googlebot, Lynx) 4/4; Windows 2/1 (Windows 10/11
// 1/1, Windows 7/Server 2008 R2 1/0); Unix 1/0 (Linux); iOS (Apple) 1/0 (iPhone 5.0); Apple 1/0
// (Mac OS X 10.15).
// File types (by bytes): .gz 2 / 3200 (47.06%); [directories] L3 L4 L5 3 / 1200 (17.65%);
// .html L1 L9 1100 (16.18%); [no extension] 700 (10.29%); .gif 600 (8.82%).
// Directories (by bytes): /a/ L1 L2 L6 L9 4 / 3700 (54.41%); /dl/ 1200 (17.65%); [root
// directory] L3 L7 2 / 1000 (14.71%); /docs/ 2 / 900 (13.24%).
//
// With kSubItems: /a/b/ 2 / 1600 (23.53%) shows, /a/c/ (100 bytes) is under SUBDIRFLOOR;
// .tar.gz 2 / 3200 under .gz; 10 and 10.1 (2 / 3200) under the numerical placeholder (130 has
// no pattern); example.com under .com; cs.example.com 2 / 1100 (16.18%) and
// mail.example.com 1 / 700 (10.29%) under example.com; 130.5.6 under 130.5;
// http://www.example.org/dir/ 2 under its site; Lynx/2 3/3 and Chrome/120 1/1; of the
// operating systems only Windows 10/11 has a page (SUBOSFLOOR 1p).
const std::string kLog = kData + "hierarchies.log";

const std::vector<std::string> kSubItems = {"+CSUBDIR /a/*",
                                            "+CSUBDIRFLOOR 1000b",
                                            "+CSUBTYPE *.gz",
                                            "+CSUBDOMAIN *.com,10.*",
                                            "+CSUBORG2 *.example.com,130.5.*",
                                            "+CREFDIR http://www.example.org/*",
                                            "+CREFDIRFLOOR 1r",
                                            "+CSUBBROW */*",
                                            "+CSUBOSFLOOR 1p"};

const std::vector<std::string> kEveryLowMem = {"+CFILELOWMEM 3", "+CHOSTLOWMEM 3", "+CREFLOWMEM 3",
                                               "+CBROWLOWMEM 3"};

BinaryRun runWith(const std::string& style, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"-G",
                                   "+COUTPUT " + style,
                                   "+CALL OFF",
                                   "+CGENERAL OFF",
                                   "+CRUNTIME OFF",
                                   "+CDESCRIPTIONS OFF",
                                   "+CERRLINELENGTH 0",
                                   "+CDOMAIN ON",
                                   "+CORGANISATION ON",
                                   "+CDIRECTORY ON",
                                   "+CFILETYPE ON",
                                   "+CREFSITE ON",
                                   "+CSEARCHQUERY ON",
                                   "+CSEARCHWORD ON",
                                   "+CBROWSERSUM ON",
                                   "+COSREP ON",
                                   "+CSEARCHENGINE http://www.google.*/* q"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(kLog);
  return runOvelin(args);
}

TEST(HierarchiesEndToEnd, DefaultSubItems) {
  struct Case {
    const char* style;
    const char* golden;
  } cases[] = {{"PLAIN", "hierarchies_plain.txt"}, {"COMPUTER", "hierarchies_computer.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    BinaryRun run = runWith(c.style, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, readFile(kData + c.golden));
  }
}

TEST(HierarchiesEndToEnd, SubItemPatternsAndFloors) {
  struct Case {
    const char* style;
    const char* golden;
  } cases[] = {{"PLAIN", "hierarchies_subitems_plain.txt"},
               {"COMPUTER", "hierarchies_subitems_computer.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    BinaryRun run = runWith(c.style, kSubItems);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, readFile(kData + c.golden));
  }
}

TEST(HierarchiesEndToEnd, LowMemThreeBuildsTheSameReportsWhileReading) {
  // Items of equal figures come in line order while reading and in list order at the end, so
  // the reports are compared sorted by name, where no two items tie.
  std::vector<std::string> settings = kSubItems;
  for (const char* command :
       {"DOMSORTBY", "ORGSORTBY", "DIRSORTBY", "TYPESORTBY", "REFSITESORTBY", "SEARCHQUERYSORTBY",
        "SEARCHWORDSORTBY", "BROWSUMSORTBY", "OSSORTBY", "SUBDOMSORTBY", "SUBORGSORTBY",
        "SUBDIRSORTBY", "SUBTYPESORTBY", "REFDIRSORTBY", "SUBBROWSORTBY", "SUBOSSORTBY"})
    settings.push_back(std::string("+C") + command + " ALPHABETICAL");
  for (const char* style : {"PLAIN", "COMPUTER"}) {
    SCOPED_TRACE(style);
    BinaryRun full = runWith(style, settings);
    std::vector<std::string> low = settings;
    low.insert(low.end(), kEveryLowMem.begin(), kEveryLowMem.end());
    BinaryRun reading = runWith(style, low);
    EXPECT_EQ(full.exitCode, 0);
    EXPECT_EQ(reading.exitCode, 0);
    EXPECT_EQ(reading.err, full.err);
    EXPECT_EQ(reading.out, full.out);
    EXPECT_NE(full.out.find("mail.example.com"), std::string::npos);
  }
}

std::string line(const std::string& host, const std::string& request, long bytes,
                 const std::string& referrer, const std::string& agent) {
  return host + " - - [01/Mar/2024:10:00:00 +0000] \"GET " + request + " HTTP/1.1\" 200 " +
         std::to_string(bytes) + " \"" + referrer + "\" \"" + agent + "\"\n";
}

TEST(HierarchiesEndToEnd, HostileNamesGiveSoundLevels) {
  // H1 "...." (one dot is dropped, no label is left: not given) 100 bytes; H2 500 labels
  // under .com 200; H3 invalid octets whose top level \x80 is unknown 300; H4 nine numbers
  // 400. Requests: "/", "////" (one slash), "/\xff/\xfe.\x80" (the directory /\xff) and
  // "/?/?/?" (the root with a query). Agents of dots only, of thousands of version dots, of
  // invalid octets and of colons; search queries "%", "a%2", "%ZZ" cut short or invalid.
  std::string labels;
  for (int i = 0; i < 500; ++i) labels += "l" + std::to_string(i) + ".";
  const std::string log = line("....", "/", 100, "http://www.google.com/search?q=%", "....") +
                          line(labels + "com", "////", 200, "http://www.google.com/search?q=a%2",
                               "Mozilla/5.0 (Windows NT 10.0) Firefox/1" + std::string(3000, '.')) +
                          line("\xff\xfe.\x80", "/\xff/\xfe.\x80", 300,
                               "http://www.google.com/search?q=%ZZ+", "\xff\xfe") +
                          line("1.2.3.4.5.6.7.8.9", "/?/?/?", 400, ":///?", ":::");
  const std::string dir = makeTempDir();
  writeFile(dir + "/hostile.log", log);
  BinaryRun run = runOvelin({"-G",
                             "+COUTPUT PLAIN",
                             "+CALL OFF",
                             "+CRUNTIME OFF",
                             "+CDESCRIPTIONS OFF",
                             "+CERRLINELENGTH 0",
                             "+CDOMAIN ON",
                             "+CORGANISATION ON",
                             "+CDIRECTORY ON",
                             "+CFILETYPE ON",
                             "+CREFSITE ON",
                             "+CSEARCHQUERY ON",
                             "+CSEARCHWORD ON",
                             "+CBROWSERSUM ON",
                             "+COSREP ON",
                             "+CSUBDOMAIN *",
                             "+CSUBDIR *",
                             "+CSUBORG2 *",
                             "+CSUBBROW */*",
                             "+CSEARCHENGINE http://www.google.*/* q",
                             dir + "/hostile.log"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fixture::plainSection(run.out, "Domain Report"),
            "Domain Report\n"
            "-------------\n"
            "Listing domains, sorted by the amount of traffic.\n"
            "\n"
            "reqs: %bytes: domain\n"
            "----: ------: ------\n"
            "   1: 40.00%: [unresolved numerical addresses]\n"
            "   1: 30.00%: [unknown domain]\n"
            "   1: 20.00%: .com (Commercial)\n"
            "   1: 10.00%: [domain not given]\n");
  EXPECT_EQ(fixture::plainSection(run.out, "Directory Report"),
            "Directory Report\n"
            "----------------\n"
            "Listing directories with at least 0.01% of the traffic, sorted by the amount\n"
            "  of traffic.\n"
            "\n"
            "reqs: %bytes: directory\n"
            "----: ------: ---------\n"
            "   3: 70.00%: [root directory]\n"
            "   1: 30.00%: /\xff/\n");
  EXPECT_EQ(fixture::plainSection(run.out, "Operating System Report"),
            "Operating System Report\n"
            "-----------------------\n"
            "Listing operating systems, sorted by the number of page requests.\n"
            "\n"
            "no.: reqs: pages: operating system\n"
            "---: ----: -----: ----------------\n"
            "  1:    3:     2: OS unknown\n"
            "  2:    1:     1: Windows\n"
            "   :    1:     1:   Windows 10/11\n");
}

TEST(HierarchiesEndToEnd, InternalSearchQueriesAndWords) {
  // Two requests of the site's search page: "Log+Analysis" (lower-cased) and "log"; the
  // query ends at the next argument. Queries 1 each; words log 2, analysis 1.
  const std::string dir = makeTempDir();
  writeFile(dir + "/search.log",
            line("h.example.com", "/cgi-bin/search?words=Log+Analysis&x=1", 100, "-", "Lynx/2.8") +
                line("h.example.com", "/cgi-bin/search?words=log", 100, "-", "Lynx/2.8"));
  BinaryRun run = runOvelin({"-G", "+COUTPUT COMPUTER", "+CALL OFF", "+CINTSEARCHQUERY ON",
                             "+CINTSEARCHWORD ON", "+CINTSEARCHENGINE /cgi-bin/search* words",
                             dir + "/search.log"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  std::string derived;
  for (size_t at = 0; at < run.out.size();) {
    size_t end = run.out.find('\n', at);
    if (end == std::string::npos) end = run.out.size();
    const std::string row = run.out.substr(at, end - at);
    if (row.rfind("Y\t", 0) == 0 || row.rfind("y\t", 0) == 0) derived += row + "\n";
    at = end + 1;
  }
  EXPECT_EQ(derived,
            "Y\t*f\t-30R\tr\n"
            "Y\tR\t1\tlog analysis\n"
            "Y\tR\t1\tlog\n"
            "y\t*f\t-30R\tr\n"
            "y\tR\t2\tlog\n"
            "y\tR\t1\tanalysis\n");
}

}  // namespace
