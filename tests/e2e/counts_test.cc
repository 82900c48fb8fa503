// What the analysis counts, through the real binary: status classes, the FROM/TO window,
// include/exclude lists of every item kind, aliases, case folding, logfile prefixes, query
// strings, the LOWMEM levels, corrupt dates and the second host field. Every expected figure
// is worked out by hand from the fixture lines written here.
#include <gtest/gtest.h>

#include "e2e/fixture_logs.h"

namespace {

using fixture::combined;
using fixture::countArgs;
using fixture::countLines;
using fixture::Counts;
using fixture::gensumFigure;
using fixture::sixLine;
using fixture::summaryBlock;
using fixture::summaryLines;
using fixture::writeLog;

// The six LOWMEM commands, all at one level.
std::vector<std::string> lowMemAt(int level) {
  std::vector<std::string> commands;
  for (const char* kind : {"VHOST", "FILE", "USER", "REF", "BROW", "HOST"})
    commands.push_back(std::string("+C") + kind + "LOWMEM " + std::to_string(level));
  return commands;
}

std::string when(int day, int hour, int minute) {
  char text[32];
  snprintf(text, sizeof text, "%02d/Mar/2024:%02d:%02d:00", day, hour, minute);
  return text;
}

// Eleven lines, one per status code, with bytes 1, 2, 4 ... so that a byte total names the
// lines it came from.
std::string statusLog() {
  const int codes[] = {200, 206, 301, 302, 307, 304, 404, 500, 100, 101, 199};
  std::string text;
  long bytes = 1;
  for (int code : codes) {
    text += combined("192.0.2.1", "/a.html", code, bytes);
    bytes *= 2;
  }
  return text;
}

TEST(EndToEndCounts, StatusClassesAndStatusFilters) {
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;
    const char* bytes;  // the General Summary byte total, "" when none is written
  } cases[] = {
      // 200, 206, 304 succeed (1 + 2 + 32 bytes); 301, 302, 307 redirect; 404, 500 fail;
      // 100, 101, 199 are informational.
      {"defaults", {}, {3, 3, 2, 3, 0, 0, 0}, "35"},
      {"304 is a redirect", {"+C304ISSUCCESS OFF"}, {2, 4, 2, 3, 0, 0, 0}, "3"},
      {"exclude 404", {"+CSTATUSEXCLUDE 404"}, {3, 3, 1, 3, 0, 1, 0}, "35"},
      {"exclude the informational range", {"+CSTATUSEXCLUDE 100-199"}, {3, 3, 2, 0, 0, 3, 0}, "35"},
      // The first status command an include: every code outside it is not counted.
      {"include 200-299", {"+CSTATUSINCLUDE 200-299"}, {2, 0, 0, 0, 0, 9, 0}, "3"},
      {"include only 304, not a success",
       {"+CSTATUSINCLUDE 304", "+C304ISSUCCESS OFF"}, {0, 1, 0, 0, 0, 10, 0}, ""},
      {"include all, then exclude 3xx",
       {"+CSTATUSINCLUDE *", "+CSTATUSEXCLUDE 300-399"}, {2, 0, 2, 3, 0, 4, 0}, "3"},
      {"exclude from 400 on", {"+CSTATUSEXCLUDE 400-"}, {3, 3, 0, 3, 0, 2, 0}, "35"},
  };
  std::string log = writeLog(statusLog());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({log}, c.commands));
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    EXPECT_EQ(gensumFigure(run.out, "BT"), c.bytes);
    EXPECT_EQ(run.exitCode, 0);
  }
}

TEST(EndToEndCounts, FromAndToWindow) {
  std::string log = writeLog(combined("h", "/a.html", 200, 1, "-", "b", when(1, 10, 0)) +
                             combined("h", "/a.html", 200, 2, "-", "b", when(1, 10, 5)) +
                             combined("h", "/a.html", 404, 4, "-", "b", when(1, 10, 10)) +
                             combined("h", "/a.html", 200, 8, "-", "b", when(2, 9, 0)) +
                             combined("h", "/a.html", 301, 16, "-", "b", when(3, 0, 0)));
  auto span = [](const char* first, const char* last) {
    return std::string("S: Earliest entry in logfile: ") + first +
           "\nS: Latest entry in logfile: " + last + "\n";
  };
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;
    std::string dates;
  } cases[] = {
      {"no window", {}, {3, 1, 1, 0, 0, 0, 0}, span(" 1/Mar/24:1000", " 3/Mar/24:0000")},
      {"from a minute", {"+CFROM 240301:1005"}, {2, 1, 1, 0, 0, 1, 0},
       span(" 1/Mar/24:1005", " 3/Mar/24:0000")},
      {"to a minute, inclusive", {"+CTO 240301:1005"}, {2, 0, 0, 0, 0, 3, 0},
       span(" 1/Mar/24:1000", " 1/Mar/24:1005")},
      {"one whole day", {"+CFROM 240302", "+CTO 240302"}, {1, 0, 0, 0, 0, 4, 0},
       span(" 2/Mar/24:0900", " 2/Mar/24:0900")},
      {"from midnight of the last day", {"+CFROM 240303"}, {0, 1, 0, 0, 0, 4, 0},
       span(" 3/Mar/24:0000", " 3/Mar/24:0000")},
      {"switches", {"+F240302:0900", "+T240303:0000"}, {1, 1, 0, 0, 0, 3, 0},
       span(" 2/Mar/24:0900", " 3/Mar/24:0000")},
      // Nothing inside the window: no dated line, and no requests, so no date lines at all.
      {"before everything", {"+CTO 240229"}, {0, 0, 0, 0, 0, 5, 0}, ""},
      // FROM later than TO: both are ignored.
      {"from after to", {"+CFROM 240302", "+CTO 240301"}, {3, 1, 1, 0, 0, 0, 0},
       span(" 1/Mar/24:1000", " 3/Mar/24:0000")},
      // An excluded status and a date outside the window: one unwanted line, not two.
      {"excluded status outside the window", {"+CSTATUSEXCLUDE 404", "+CTO 240301:1005"},
       {2, 0, 0, 0, 0, 3, 0}, span(" 1/Mar/24:1000", " 1/Mar/24:1005")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({log}, c.commands));
    EXPECT_EQ(summaryLines(run.err), summaryBlock(c.counts) + c.dates);
  }
}

// Four lines with all six items: two successes, a failure and a redirect.
std::string sixItemLog() {
  return sixLine("vh1", "h1.example", "alice", "/a.html", 200, 100, "http://ref.example/x",
                 "Mozilla/4.0 (compatible)") +
         sixLine("vh2", "h2.example", "bob", "/b.gif", 200, 200, "http://other.example/",
                 "Lynx/2.8") +
         sixLine("vh1", "10.0.0.5", "-", "/images/c.gif", 404, 300, "-",
                 "Mozilla/4.0 (compatible)") +
         sixLine("vh1", "192.168.4.7", "carol", "/d/", 301, 400, "http://ref.example/y",
                 "Opera 6.0");
}

TEST(EndToEndCounts, IncludeAndExcludeOnEveryKind) {
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;  // the lines a list rejects are unwanted
  } cases[] = {
      {"no lists", {}, {2, 1, 1, 0, 0, 0, 0}},
      {"file exclude", {"+CFILEEXCLUDE *.gif"}, {1, 1, 0, 0, 0, 2, 0}},
      // The newer include is tested first: /images/c.gif stays, /b.gif goes.
      {"file exclude then include", {"+CFILEEXCLUDE *.gif", "+CFILEINCLUDE /images/*"},
       {1, 1, 1, 0, 0, 1, 0}},
      // Pages by the default page list: /a.html and /d/.
      {"file include pages", {"+CFILEINCLUDE pages"}, {1, 1, 0, 0, 0, 2, 0}},
      {"file include folded to lower case", {"+CFILEINCLUDE /A*"}, {1, 0, 0, 0, 0, 3, 0}},
      {"host exclude by prefix length", {"+CHOSTEXCLUDE 192.168.0.0/16"}, {2, 0, 1, 0, 0, 1, 0}},
      {"host exclude by dashed range", {"+CHOSTEXCLUDE 10.0.0-5"}, {2, 1, 0, 0, 0, 1, 0}},
      {"host include folded", {"+CHOSTINCLUDE *.EXAMPLE"}, {2, 0, 0, 0, 0, 2, 0}},
      {"host exclude by name", {"+CHOSTEXCLUDE H1.example"}, {1, 1, 1, 0, 0, 1, 0}},
      // An absent user ("-") is the empty name, which an include list drops.
      {"user include folded", {"+CUSERINCLUDE ALICE"}, {1, 0, 0, 0, 0, 3, 0}},
      {"user exclude", {"+CUSEREXCLUDE bob"}, {1, 1, 1, 0, 0, 1, 0}},
      // An absent referrer passes an exclude list (the oldest entry is an exclude).
      {"referrer exclude", {"+CREFEXCLUDE http://ref.example/*"}, {1, 0, 1, 0, 0, 2, 0}},
      {"referrer include drops the absent one", {"+CREFINCLUDE http://*"}, {2, 1, 0, 0, 0, 1, 0}},
      {"browser exclude", {"+CBROWEXCLUDE Mozilla*"}, {1, 1, 0, 0, 0, 2, 0}},
      {"virtual host include folded", {"+CVHOSTINCLUDE VH1"}, {1, 1, 1, 0, 0, 1, 0}},
      {"virtual host exclude", {"+CVHOSTEXCLUDE vh2"}, {1, 1, 1, 0, 0, 1, 0}},
      // Two lists rejecting different lines; a line rejected twice counts once.
      {"two kinds", {"+CFILEEXCLUDE /d/", "+CHOSTEXCLUDE h1.example", "+CUSEREXCLUDE carol"},
       {1, 0, 1, 0, 0, 2, 0}},
      {"file regular expression", {"+CFILEEXCLUDE REGEXP:^/[ab]\\."}, {0, 1, 1, 0, 0, 2, 0}},
  };
  std::string log = writeLog(sixItemLog());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    for (int level = 0; level <= 3; ++level) {  // the store's use must not change the counts
      SCOPED_TRACE("LOWMEM " + std::to_string(level));
      std::vector<std::string> commands = lowMemAt(level);
      commands.push_back(fixture::kSixFormat);
      commands.insert(commands.end(), c.commands.begin(), c.commands.end());
      BinaryRun run = runOvelin(countArgs({log}, commands));
      EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    }
  }
}

TEST(EndToEndCounts, AliasesWithCapturesAndRegularExpressions) {
  std::string log = writeLog(combined("192.0.2.1", "/old/a.html", 200, 10) +
                             combined("192.0.2.1", "/old/b.html", 200, 20) +
                             combined("192.0.2.2", "/new/a.html", 200, 40) +
                             combined("192.0.2.2", "/x/y/z.html", 200, 80) +
                             combined("A.Example.COM", "/keep.html", 200, 160) +
                             combined("b.example.com", "/keep.html", 200, 320) +
                             combined("a.example.org", "/keep.html", 404, 640));
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;
    const char* files;  // distinct files requested (successfully)
    const char* hosts;  // distinct hosts served
  } cases[] = {
      // Files /old/a, /old/b, /new/a, /x/y/z, /keep; hosts 192.0.2.1, 192.0.2.2,
      // a.example.com (lower-cased), b.example.com; a.example.org only failed.
      {"no aliases", {}, {6, 0, 1, 0, 0, 0, 0}, "5", "4"},
      {"wildcard with $1", {"+CFILEALIAS /old/* /new/$1"}, {6, 0, 1, 0, 0, 0, 0}, "4", "4"},
      {"wildcard with a star", {"+CFILEALIAS /old/* /new/*"}, {6, 0, 1, 0, 0, 0, 0}, "4", "4"},
      {"regular expression", {"+CFILEALIAS REGEXP:^/old/(.*)\\.html$ /new/$1.html"},
       {6, 0, 1, 0, 0, 0, 0}, "4", "4"},
      // The exclude list sees the aliased name.
      {"alias then exclude", {"+CFILEALIAS /old/* /new/$1", "+CFILEEXCLUDE /new/b*"},
       {5, 0, 1, 0, 0, 1, 0}, "3", "4"},
      {"captures swapped", {"+CFILEALIAS /*/*/z.html /$2/$1/z.html", "+CFILEEXCLUDE /y/x/*"},
       {5, 0, 1, 0, 0, 1, 0}, "4", "4"},
      // Only the first matching alias applies: /old/a.html becomes /new/a.html and stays so,
      // while the raw /new/a.html becomes /newer/a.html.
      {"first match only", {"+CFILEALIAS /old/* /new/$1", "+CFILEALIAS /new/* /newer/$1"},
       {6, 0, 1, 0, 0, 0, 0}, "5", "4"},
      // Refused aliases change nothing.
      {"refused aliases",
       {"+CFILEALIAS /*/*.html /*", "+CFILEALIAS /old/* /$2", "+CFILEALIAS REGEXP:( /x"},
       {6, 0, 1, 0, 0, 0, 0}, "5", "4"},
      // Host names are lower-cased before aliases; the replacement lands on the failed host.
      {"host regular expression",
       {"+CHOSTALIAS REGEXPI:^(.*)\\.EXAMPLE\\.COM$ $1.example.org",
        "+CHOSTEXCLUDE b.example.org"},
       {5, 0, 1, 0, 0, 1, 0}, "5", "3"},
      {"plain replacement", {"+CHOSTALIAS *.example.com PLAIN:$1*"}, {6, 0, 1, 0, 0, 0, 0},
       "5", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    for (int level = 0; level <= 3; ++level) {
      SCOPED_TRACE("LOWMEM " + std::to_string(level));
      std::vector<std::string> commands = lowMemAt(level);
      commands.insert(commands.end(), c.commands.begin(), c.commands.end());
      BinaryRun run = runOvelin(countArgs({log}, commands));
      EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
      if (level == 3) continue;  // names are not stored: no distinct counts
      EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
      EXPECT_EQ(gensumFigure(run.out, "NH"), c.hosts);
    }
  }
}

TEST(EndToEndCounts, CaseFoldingOfRequests) {
  std::string log = writeLog(combined("h", "/A.HTML", 200) + combined("h", "/a.html", 200) +
                             combined("h", "/Dir/Page.HTML?Q=A", 200) +
                             combined("h", "/dir/page.html?Q=A", 200) +
                             combined("h", "/dir/page.html?q=a", 200));
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;
    const char* files;
  } cases[] = {
      // The path is folded, the query keeps its case.
      {"insensitive", {}, {5, 0, 0, 0, 0, 0, 0}, "3"},
      {"sensitive", {"+CCASE SENSITIVE"}, {5, 0, 0, 0, 0, 0, 0}, "5"},
      {"insensitive without queries", {"+CARGSEXCLUDE *"}, {5, 0, 0, 0, 0, 0, 0}, "2"},
      {"insensitive exclude", {"+CFILEEXCLUDE /A.HTML"}, {3, 0, 0, 0, 0, 2, 0}, "2"},
      {"sensitive exclude", {"+CCASE SENSITIVE", "+CFILEEXCLUDE /A.HTML"},
       {4, 0, 0, 0, 0, 1, 0}, "4"},
      // Pattern and replacement of the alias are folded, and so is the exclude up to its "?".
      {"insensitive alias", {"+CFILEALIAS /DIR/* /Other/$1", "+CFILEEXCLUDE /OTHER/*?q=a"},
       {4, 0, 0, 0, 0, 1, 0}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({log}, c.commands));
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
  }
}

TEST(EndToEndCounts, LogfilePrefixWithVirtualHost) {
  // Two formats: one with a virtual host first, one without.
  const std::string withVhost =
      "+CLOGFORMAT (%v %S [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b)";
  const std::string withoutVhost = "+CLOGFORMAT (%S [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b)";
  const std::string noVhostLine = "h [01/Mar/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 8";
  std::string log = writeLog("vh1 h [01/Mar/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1\n"
                             "vh2 h [01/Mar/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 2\n"
                             "vh1 h [01/Mar/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 4\n" +
                             noVhostLine + "\n");
  struct Case {
    const char* id;
    std::string logfile;
    std::vector<std::string> more;
    Counts counts;
    const char* files;
    const char* bytes;
    std::string corrupt;  // the C debug lines
  } cases[] = {
      {"no prefix", log, {}, {4, 0, 0, 0, 0, 0, 0}, "1", "15", ""},
      {"plain prefix", log + " /pre", {}, {4, 0, 0, 0, 0, 0, 0}, "1", "15", ""},
      // http://vh1/a and http://vh2/a; the line without a virtual host is corrupt.
      {"prefix with %v", log + " http://%v", {}, {3, 0, 0, 0, 0, 0, 1}, "2", "7",
       "C: " + noVhostLine + "\nC:   (%v in file prefix but no VHOST in line)\n"},
      // VHOSTLOWMEM 3 drops %v from the prefixes, so every line has the same name again.
      {"prefix with %v under VHOSTLOWMEM 3", log + " http://%v", {"+CVHOSTLOWMEM 3"},
       {4, 0, 0, 0, 0, 0, 0}, "1", "15", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> commands = {"+CDEBUG SC", withVhost, withoutVhost};
    commands.insert(commands.end(), c.more.begin(), c.more.end());
    commands.push_back("+CLOGFILE " + c.logfile);
    BinaryRun run = runOvelin(countArgs({}, commands));
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
    EXPECT_EQ(gensumFigure(run.out, "BT"), c.bytes);
    EXPECT_EQ(fixture::linesStarting(run.err, "C: "), c.corrupt);
  }
}

TEST(EndToEndCounts, QueryStringsAndTheArgsList) {
  std::string log = writeLog(
      combined("h", "/search?q=1", 200) + combined("h", "/search?q=2", 200) +
      combined("h", "/other?x=1", 200) + combined("h", "/other?x=2", 200) +
      combined("h", "/plain", 200) + combined("h", "/?x=1", 200));
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    const char* files;
  } cases[] = {
      {"every query kept", {}, "6"},
      {"every query cut", {"+CARGSEXCLUDE *"}, "4"},  // /search, /other, /plain, /
      {"queries of one path", {"+CARGSINCLUDE /search"}, "5"},
      {"queries of one path, folded", {"+CARGSINCLUDE /SEARCH"}, "5"},
      {"queries but one path", {"+CARGSEXCLUDE /other"}, "5"},
      {"pages refused in the args list", {"+CARGSINCLUDE pages"}, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({log}, c.commands));
    EXPECT_EQ(countLines(run.err), summaryBlock({6, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
  }
}

TEST(EndToEndCounts, SeparateQueryField) {
  // /search?q=1, /search?q=2 (its own "?" dropped), /search, and /search?z=1 whose query
  // field is dropped because the request has one already.
  std::string log = writeLog("h /search q=1 200 1\nh /search ?q=2 200 1\nh /search - 200 1\n"
                             "h /search?z=1 q=3 200 1\n");
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    const char* files;
  } cases[] = {
      {"queries joined", {}, "4"},
      {"queries refused", {"+CARGSEXCLUDE *"}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> commands = {"+CLOGFORMAT (%S %r %q %c %b)"};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    BinaryRun run = runOvelin(countArgs({log}, commands));
    EXPECT_EQ(countLines(run.err), summaryBlock({4, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
  }
}

TEST(EndToEndCounts, EveryLowmemLevelCountsAlike) {
  const std::string ref = "http://ref.example/";
  std::string log = writeLog(
      sixLine("vh1", "h1", "alice", "/a.html", 200, 1, ref, "Moz/1") +
      sixLine("vh1", "h1", "alice", "/a.html", 200, 2, ref, "Moz/1") +  // repeats every name
      sixLine("vh1", "h1", "alice", "/old/x.html", 200, 4, ref, "Moz/1") +  // aliased
      sixLine("vh2", "h2", "-", "/b.gif", 404, 8, ref, "Moz/1") +
      sixLine("vh2", "10.0.0.5", "bob", "/c.html", 301, 16, ref, "Moz/1") +  // host excluded
      sixLine("vh1", "h1", "alice", "/a.html", 200, 32, "noscheme", "Moz/1") +  // ref rejected
      sixLine("vh1", "h1", "alice", "/skip.html", 200, 64, ref, "Moz/1") +  // file excluded
      sixLine("vh1", "h2", "alice", "/new/x.html", 200, 128, ref, "x") +  // browser rejected
      sixLine("vh3", "h1", "alice", "/a.html", 100, 256, ref, "Moz/1") +
      sixLine("vh1", "h1", "alice", "/a.html", 200, 512, ref, "Lynx/2"));  // browser excluded
  // Successes: lines 1, 2, 3 and 8 (1 + 2 + 4 + 128 bytes, all pages); one failure, one
  // informational line; unwanted: the excluded host, the rejected referrer (the referrer
  // include list drops the empty name), the excluded file and the excluded browser.
  const std::string expected = summaryBlock({4, 0, 1, 1, 0, 4, 0});
  for (int level = 0; level <= 3; ++level) {
    SCOPED_TRACE("LOWMEM " + std::to_string(level));
    std::string n = " " + std::to_string(level);
    BinaryRun run = runOvelin(countArgs(
        {log}, {fixture::kSixFormat, "+CFILEALIAS /old/* /new/$1", "+CFILEEXCLUDE /skip*",
                "+CHOSTEXCLUDE 10.0.0.0/8", "+CREFINCLUDE http://*", "+CBROWEXCLUDE Lynx*",
                "+CVHOSTLOWMEM" + n, "+CFILELOWMEM" + n, "+CUSERLOWMEM" + n,
                "+CREFLOWMEM" + n, "+CBROWLOWMEM" + n, "+CHOSTLOWMEM" + n}));
    EXPECT_EQ(countLines(run.err), expected);
    EXPECT_EQ(gensumFigure(run.out, "SR"), "4");
    EXPECT_EQ(gensumFigure(run.out, "PR"), "4");
    EXPECT_EQ(gensumFigure(run.out, "BT"), "135");
    if (level < 3) {
      EXPECT_EQ(gensumFigure(run.out, "NF"), "2");  // /a.html, /new/x.html
      EXPECT_EQ(gensumFigure(run.out, "NH"), "2");  // h1, h2
    }
  }
}

TEST(EndToEndCounts, CorruptDates) {
  const std::string bad[] = {
      "192.0.2.1 - - [31/Apr/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
      "192.0.2.1 - - [29/Feb/2023:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
      "192.0.2.1 - - [01/Mar/2070:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
      "192.0.2.1 - - [01/Mar/1969:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
      "192.0.2.1 - - [01/Mar/2024:24:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
      "192.0.2.1 - - [01/Mar/2024:10:60:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
      "192.0.2.1 - - [00/Mar/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"",
  };
  const std::string noMonth =
      "192.0.2.1 - - [01/Foo/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1 \"-\" \"b\"";
  std::string text = combined("192.0.2.1", "/a", 200, 1, "-", "b", "29/Feb/2024:10:00:00");
  std::string expectedC;
  for (const std::string& line : bad) {
    text += line + "\n";
    expectedC += "C: " + line + "\nC:   (Corrupt date or time)\n";
  }
  text += noMonth + "\n";
  // The month name is where every format stops: column 18.
  expectedC += "C: " + noMonth + "\nC: " + std::string(18, ' ') + "*\n";
  std::string log = writeLog(text);
  BinaryRun run = runOvelin(countArgs({log}, {"+CDEBUG SC"}));
  EXPECT_EQ(summaryLines(run.err), summaryBlock({1, 0, 0, 0, 0, 0, 8}) +
                                       "S: Earliest entry in logfile: 29/Feb/24:1000\n"
                                       "S: Latest entry in logfile: 29/Feb/24:1000\n");
  EXPECT_EQ(fixture::linesStarting(run.err, "C: "), expectedC);

  // An excluded status code is decided before the date: the line is unwanted, not corrupt.
  std::string excluded = writeLog(
      "192.0.2.1 - - [31/Apr/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 404 1 \"-\" \"b\"\n");
  run = runOvelin(countArgs({excluded}, {"+CSTATUSEXCLUDE 404"}));
  EXPECT_EQ(countLines(run.err), summaryBlock({0, 0, 0, 0, 0, 1, 0}));
}

TEST(EndToEndCounts, SecondHostField) {
  std::string log = writeLog("- example /a 200 1\nh1 example /a 200 2\n- - /a 200 4\n"
                             "Example2 - /a 200 8\n");
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;
    const char* hosts;
  } cases[] = {
      // Hosts example (from the second field), h1, none, example2 (lower-cased).
      {"second host fills in", {}, {4, 0, 0, 0, 0, 0, 0}, "3"},
      {"host include", {"+CHOSTINCLUDE example*"}, {2, 0, 0, 0, 0, 2, 0}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> commands = {"+CLOGFORMAT (%S %s %r %c %b)"};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    BinaryRun run = runOvelin(countArgs({log}, commands));
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    EXPECT_EQ(gensumFigure(run.out, "NH"), c.hosts);
  }
  // A lone %s stands for the host.
  std::string lone = writeLog("h9 /a 200 1\nh9 /b 200 1\n");
  BinaryRun run = runOvelin(countArgs({lone}, {"+CLOGFORMAT (%s %r %c %b)"}));
  EXPECT_EQ(countLines(run.err), summaryBlock({2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gensumFigure(run.out, "NH"), "1");
}

TEST(EndToEndCounts, LastSevenDaysFigures) {
  // TO 1 March 12:00 puts the last seven days after 23 February 12:00, up to TO itself.
  auto line = [](const char* date, const char* request, int status, long bytes) {
    return "192.0.2.1 - - [" + std::string(date) + " +0100] \"GET " + request +
           " HTTP/1.1\" " + std::to_string(status) + " " + std::to_string(bytes) +
           " \"-\" \"b\"\n";
  };
  std::string log = writeLog(line("20/Feb/2024:10:00:00", "/a.html", 200, 1) +   // before
                             line("25/Feb/2024:10:00:00", "/a.html", 200, 2) +   // inside
                             line("01/Mar/2024:10:00:00", "/b.gif", 200, 4) +    // inside
                             line("01/Mar/2024:10:00:00", "/c", 404, 8) +        // inside
                             line("29/Feb/2024:10:00:00", "/d", 302, 16) +       // inside
                             line("23/Feb/2024:12:00:00", "/e.html", 200, 32) +  // the start
                             line("23/Feb/2024:12:01:00", "/g.html", 100, 64) +  // inside
                             line("01/Mar/2024:12:01:00", "/h.html", 200, 128)); // after TO
  BinaryRun run = runOvelin(countArgs({log}, {"+CTO 240301:1200"}));
  EXPECT_EQ(countLines(run.err), summaryBlock({4, 1, 1, 1, 0, 1, 0}));
  // Successes a, a, b.gif, e (pages a, a, e); in the window a (25th) and b.gif; files with a
  // success in the window: a.html and b.gif.
  EXPECT_EQ(fixture::gensumCounts(run.out),
            "SR\t4\nS7\t2\n"
            "PR\t3\nP7\t1\n"
            "FL\t1\nF7\t1\n"
            "RR\t1\nR7\t1\n"
            "NI\t1\nI7\t1\n"
            "NF\t3\nN7\t2\n"
            "NH\t1\nH7\t1\n"
            "UL\t1\n"
            "BT\t39\nB7\t6\n");
}

TEST(EndToEndCounts, FormatsWithoutStatusOrRequest) {
  struct Case {
    const char* id;
    std::string format;
    std::string text;
    std::string summary;  // all S lines
    const char* bytes;
  } cases[] = {
      // Status words: OK..., not modified and get file succeed; ERR!, PRIV and get failed
      // fail; an unknown word is a request whose status is not given.
      {"status words", "(%S %r %C)",
       "h /a OK\nh /a OKAY\nh /a ERR!\nh /a PRIV\nh /a not modified\nh /a get file\n"
       "h /a get failed\nh /a PENDING\n",
       summaryBlock({4, 0, 3, 0, 1, 0, 0}) + "S: No times in logfile\n", ""},
      // A request but no status: successes, bytes counted.
      {"no status", "(%S %r %b)", "h /a 1\nh /b 2\n",
       summaryBlock({2, 0, 0, 0, 0, 0, 0}) + "S: No times in logfile\n", "3"},
      // Neither status nor request: status not given, and bytes are not counted.
      {"no status, no request", "(%S %b)", "h 1\nh 2\n",
       summaryBlock({0, 0, 0, 0, 2, 0, 0}) + "S: No times in logfile\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({writeLog(c.text)}, {"+CLOGFORMAT " + c.format}));
    EXPECT_EQ(summaryLines(run.err), c.summary);
    EXPECT_EQ(gensumFigure(run.out, "BT"), c.bytes);
  }
}

TEST(EndToEndCounts, AmPmUnixTimesAndTimeOffsets) {
  std::string ampm = writeLog(
      "03/01/2024 12:30 a /x 200\n"   // 00:30
      "03/01/2024 12:30 p /x 200\n"   // 12:30
      "03/01/2024 01:15 p /x 200\n"   // 13:15
      "03/01/2024 13:00 a /x 200\n"   // corrupt
      "03/01/2024 11:59 A /x 200\n",  // 11:59
      "ampm.log");
  // 1 March 2024 10:00 and 11:00 as seconds since 1970.
  std::string unix = writeLog("1709287200 /x 200\n1709290800 /y 200\n", "unix.log");
  const std::string ampmFormat = "+CLOGFORMAT (%m/%d/%Y %h:%n %a %r %c)";
  const std::string unixFormat = "+CLOGFORMAT (%U %r %c)";
  const std::string corrupt = "C: 03/01/2024 13:00 a /x 200\nC:   (Hour greater than 12)\n";
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    std::string summary;
  } cases[] = {
      {"am and pm", {ampmFormat, "+CLOGFILE " + ampm},
       corrupt + summaryBlock({4, 0, 0, 0, 0, 0, 1}) +
           "S: Earliest entry in logfile:  1/Mar/24:0030\n"
           "S: Latest entry in logfile:  1/Mar/24:1315\n"},
      {"unix time", {unixFormat, "+CLOGFILE " + unix},
       summaryBlock({2, 0, 0, 0, 0, 0, 0}) +
           "S: Earliest entry in logfile:  1/Mar/24:1000\n"
           "S: Latest entry in logfile:  1/Mar/24:1100\n"},
      // The offset moves the times before FROM is applied: 09:30 and 10:30 for the first
      // file, 02:00, 14:00, 14:45 and 13:29 for the second.
      {"offsets and a window",
       {"+CFROM 240301:1000", unixFormat, "+CLOGTIMEOFFSET -30", "+CLOGFILE " + unix,
        ampmFormat, "+CLOGTIMEOFFSET 90", "+CLOGFILE " + ampm},
       summaryBlock({1, 0, 0, 0, 0, 1, 0}) +
           "S: Times in logfile offset by -30 minutes\n"
           "S: Earliest entry in logfile:  1/Mar/24:1030\n"
           "S: Latest entry in logfile:  1/Mar/24:1030\n" +
           corrupt + summaryBlock({3, 0, 0, 0, 0, 1, 1}) +
           "S: Times in logfile offset by +90 minutes\n"
           "S: Earliest entry in logfile:  1/Mar/24:1329\n"
           "S: Latest entry in logfile:  1/Mar/24:1445\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> commands = {"+CDEBUG SC"};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    BinaryRun run = runOvelin(countArgs({}, commands));
    std::string both;
    // The S and C lines in the order written.
    size_t start = 0;
    while (start < run.err.size()) {
      size_t end = run.err.find('\n', start);
      std::string l = run.err.substr(start, end - start + 1);
      if (l.rfind("S: ", 0) == 0 || l.rfind("C: ", 0) == 0) both += l;
      start = end + 1;
    }
    EXPECT_EQ(both, c.summary);
  }
}

TEST(EndToEndCounts, PageCounts) {
  std::string log = writeLog(
      combined("h", "/a.html", 200) + combined("h", "/b/", 200) + combined("h", "/c.gif", 200) +
      combined("h", "/d.php", 200) + combined("h", "/e.HTM", 200) +
      combined("h", "/f.html?x=1", 200) + combined("h", "/g.html", 404) +
      combined("h", "/h.html", 301));
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    const char* pages;
  } cases[] = {
      // Pages by default: names ending in "/" or ".htm(l)", without their query; only
      // successes count: /a.html, /b/, /e.htm, /f.html?x=1.
      {"default page list", {}, "4"},
      {"one more kind", {"+CPAGEINCLUDE *.php"}, "5"},
      {"a directory taken out", {"+CPAGEEXCLUDE /b/*"}, "3"},
      {"no pages", {"+CPAGEINCLUDE none", "+CPAGEINCLUDE /nothing"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({log}, c.commands));
    EXPECT_EQ(countLines(run.err), summaryBlock({6, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(gensumFigure(run.out, "PR"), c.pages);
  }
}

TEST(EndToEndCounts, NamesAreConvertedBeforeTheyAreTested) {
  std::string log = writeLog(
      combined("h", "/a//b/./c/../d;id=1?x=%41", 200) + combined("h", "/a/b/d?x=A", 200) +
      combined("h", "/dir/index.html", 200) + combined("h", "/dir/", 200) +
      combined("h", "/p.html#top", 200, 1, "HTTP://WWW.Example.COM.:0080?q") +
      combined("h", "/p.html", 200, 1, "file:///etc/passwd") +
      combined("h", "/p.html", 200, 1, "mailto:Someone@Example.com") +
      combined("h", "/q.html", 200, 1, "-", "Mozilla/4.0 via proxy.example"));
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    Counts counts;
    const char* files;
  } cases[] = {
      // /a/b/d?x=A twice, /dir/ twice, /p.html three times, /q.html.
      {"conversions", {}, {8, 0, 0, 0, 0, 0, 0}, "4"},
      {"referrer scheme, host and port normalised",
       {"+CREFEXCLUDE http://www.example.com/?q"}, {7, 0, 0, 0, 0, 1, 0}, "4"},
      // The file scheme is rejected and "-" is absent: both are the empty name, which the
      // include list drops; mailto is kept as it is.
      {"referrer include", {"+CREFINCLUDE *:*"}, {2, 0, 0, 0, 0, 6, 0}, "1"},
      // Browsers "b" are rejected (one character) and dropped by the include list.
      {"browser cut at via", {"+CBROWINCLUDE *o*", "+CBROWEXCLUDE *proxy*"},
       {1, 0, 0, 0, 0, 7, 0}, "1"},
      {"no DIRSUFFIX", {"+CDIRSUFFIX none"}, {8, 0, 0, 0, 0, 0, 0}, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> commands = {"+CLOGFORMAT COMBINED"};
    commands.insert(commands.end(), c.commands.begin(), c.commands.end());
    BinaryRun run = runOvelin(countArgs({log}, commands));
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
    EXPECT_EQ(gensumFigure(run.out, "NF"), c.files);
  }
  // User names: backslashes become slashes, and the name is folded.
  std::string users = writeLog(
      fixture::sixLine("vh", "h", "DOMAIN\\User", "/r.html", 200, 1, "-", "b") +
      fixture::sixLine("vh", "h", "domain/user", "/r.html", 200, 1, "-", "b") +
      fixture::sixLine("vh", "h", "other", "/r.html", 200, 1, "-", "b"));
  BinaryRun run = runOvelin(countArgs({users}, {fixture::kSixFormat, "+CUSEREXCLUDE domain/user"}));
  EXPECT_EQ(countLines(run.err), summaryBlock({1, 0, 0, 0, 0, 2, 0}));
}

}  // namespace
