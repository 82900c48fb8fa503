// The line pipeline on lines read by the real line reader through the logfile loop: status
// classes, the FROM/TO window, filters, am/pm hours, the second host, case and query strings,
// logfile prefixes, the LOWMEM levels, corrupt lines with their debug text, formats without
// status or request, header-driven logs, trees fed while reading, and the range buckets.
#include "input/line_pipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_recorder.h"
#include "config/defaults.h"
#include "config/pipeline_setup.h"
#include "config/settings.h"
#include "input/aliases.h"
#include "input/field_parsers.h"
#include "input/filters.h"
#include "input/format_commands.h"
#include "input/line_reader.h"
#include "input/logfile_loop.h"
#include "input/source.h"
#include "input_test_support.h"
#include "store/derived_items.h"
#include "store/report_tree.h"

namespace {

using input_test::CapturedDiagnostics;

// Writes short logfiles, reads them through the real logfile loop and line pipeline, and checks
// what was counted where. SetUp builds default settings and empty stores; a test then changes
// settings or prefix and calls run, which builds the pipeline from them, reads the file and leaves
// its results in entry, stores and window. Changes must therefore come before run, and a test with
// several cases calls SetUp again for each to start from zero. The helpers counter, count, record
// and rangeOf read the results back.
constexpr unsigned kFile = unsigned(ItemKind::FILE);
constexpr unsigned kHost = unsigned(ItemKind::HOST);
constexpr unsigned kBrow = unsigned(ItemKind::BROW);

// The status classes as the settings finalisation makes them.
void fillStatusClasses(Settings* s, bool success304) {
  // Codes below 100 keep STATUS_UNCOUNTED, and everything from 400 up counts as a failure.
  for (unsigned c = 0; c < 600; ++c) {
    uint8_t cls = STATUS_UNCOUNTED;
    if (c >= 100 && c < 200) cls = STATUS_INFORMATIONAL;
    if (c >= 200 && c < 300) cls = STATUS_SUCCESS;
    if (c >= 300 && c < 400) cls = STATUS_REDIRECT;
    if (c >= 400) cls = STATUS_FAILURE;
    s->statusTable[c] = cls;
  }
  // Set after the loop, which has already made 304 a redirect along with the other 3xx codes.
  s->statusTable[304] = success304 ? STATUS_SUCCESS : STATUS_REDIRECT;
}

// An empty list gives nullptr, which the tests use for "no filter". Patterns are added in the
// order given.
FilterEntry* chain(std::initializer_list<std::pair<bool, const char*>> patterns) {
  FilterEntry* c = nullptr;
  std::string err;
  for (auto [include, pattern] : patterns)
    EXPECT_EQ(addFilterPattern(&c, include, pattern, false, &err), FilterAdd::ADDED) << pattern;
  return c;
}

// Months count from 0, so at(2024, 0, 15, 10, 30) is 15 January 2024, 10:30.
TimeCode at(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute) {
  return codeFromFields(year, month, day, hour, minute);
}

// A slash cut for the trees and a whole-name cut for derived items (the report code's cut
// functions are not needed to see what the pipeline feeds).
void firstSegmentCut(const char** start, const char** end, const char* name, const void*) {
  // A cut function is called repeatedly: a null *start asks for the first piece, and setting it
  // back to null says there are no more. This one gives a single piece.
  if (*start) {
    *start = nullptr;
    return;
  }
  // Searching from the second character skips the leading slash: "/d/a.html" gives "/d/". Without
  // another slash the whole name is the piece. The name must have at least one character.
  const char* slash = strchr(name + 1, '/');
  *start = name;
  *end = slash ? slash + 1 : name + strlen(name);
}
// Follows the same protocol, with the whole name as its one piece.
void wholeNameCut(const char** start, const char** end, const char* name, const void*) {
  if (*start) {
    *start = nullptr;
    return;
  }
  *start = name;
  *end = name + strlen(name);
}

class LinePipelineTest : public ::testing::Test {
 protected:
  // Also called by the tests themselves between cases, so it must replace everything a run has
  // filled in.
  void SetUp() override {
    applyProcessDefaults("ovelin");
    settings = std::make_unique<Settings>();
    window = DateWindow();  // a test that calls SetUp again starts a new run
    applyDefaults(settings.get());
    stores = Stores();
    stores.sizeRanges = makeRangeTable(kFileSizeBounds);
    stores.statusRanges = makeRangeTable(kStatusCodeBounds);
    stores.procTimeRanges = makeRangeTable(kProcTimeBounds);
    for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
      stores.hashes[k] = itemHashNew(ITEM_HASH_INITIAL_SIZE);
      maps[k] = fullColumnMap();
      scripts[k] = fullCountScript();
      // The stores hold pointers to the fixture's maps and scripts, so these must live as long as
      // the stores do.
      stores.columnMaps[k] = &maps[k];
      stores.countScripts[k] = &scripts[k];
    }
    fillStatusClasses(settings.get(), true);
    // Names ending in ".html" or "/" are pages; "/b.gif" isn't.
    settings->pageInclude = chain({{true, "*.html"}, {true, "*/"}});
    capture("");
  }

  void capture(const char* debugLetters) {
    // The old capture is destroyed before the new one is made, so two never hold the channel at
    // once. Text captured so far is lost, and tests therefore choose their letters before run.
    diagnostics.reset();
    diagnostics = std::make_unique<CapturedDiagnostics>(debugLetters);
    letters = debugLetters;
    ::diagnostics().debugLetters = letters;
  }

  // Reads data as one logfile with the formats through the logfile loop.
  void run(const std::string& data, FormatListNode* formats, unsigned bucketsPerDay = 24) {
    // Must be set before makeLinePipeline, which takes its settings from here.
    settings->needs.bucketsPerDay = bucketsPerDay;
    makeLinePipeline(settings.get(), stores, nullptr, &pipeline);
    window.bounds = settings->window;  // the run's window, from the configured bounds
    // Points at the fixture's members, so the counts can still be read after run returns.
    lines = LineRun{&pipeline, &stores, &window};
    char name[] = "/tmp/ovelin_pipeline_testXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, data.data(), data.size()), ssize_t(data.size()));
    close(fd);
    // entry.name points into this member. The local array is gone once run returns, while entry is
    // still used by the tests.
    path = name;
    entry = LogFileEntry();
    entry.name = path.data();
    entry.formats = formats;
    entry.prefix = prefix.empty() ? nullptr : prefix.data();
    entry.prefixLength = int(prefix.size());
    size_t v = prefix.find("%v");
    entry.vhostPosition = v == std::string::npos ? -1 : int(v);
    LogfileSteps steps;
    // Takes over the list rebuilt from a header in the log; returning true lets reading go on.
    steps.adoptNewFormats = [](const Settings*, LogFileEntry* e, FormatListNode* rebuilt) {
      e->formats = rebuilt;
      return true;
    };
    // The close step gets the run's window and totals along with the entry. The tests read the
    // file's own counters from entry afterwards.
    steps.closeLogfile = [](const Settings*, const LineRun& run, LogFileEntry* e) {
      closeSource(e, nullptr, e, "logfile", run.window, &run.stores->totals);
    };
    LineCounter counter;
    readLogfiles(steps, settings.get(), lines, test_support::testLines(), &entry, &counter);
    // The loop has finished with the file here; removing it earlier could leave nothing to open.
    unlink(name);
  }
  void run(const std::string& data, const char* format, unsigned bucketsPerDay = 24) {
    run(data, input_test::formatList({format}), bucketsPerDay);
  }

  uint32_t counter(FileCounter c) const { return entry.counters.count[c]; }

  // The record a name counts into, or nullptr when the kind's store does not hold it.
  ItemRecord* record(unsigned kind, const char* name) const {
    // Looks through every bucket by name. An entry without a record of its own gives its result,
    // which is either a shared record or a marker such as EXCLUDED, so callers must test
    // isRealRecord before they read through the pointer.
    const ItemHash* h = stores.hashes[kind];
    for (unsigned b = 0; b < h->size; ++b)
      for (ItemEntry* e = h->buckets[b]; e; e = e->next)
        if (strcmp(e->name, name) == 0) return isRealRecord(e->own) ? e->own : e->result;
    return nullptr;
  }
  // Gives 0 both for a name that isn't stored and for one that is excluded; a test that needs to
  // tell them apart uses record. The kind's column map turns the column into its place in
  // counters.
  uint32_t count(unsigned kind, const char* name, DataColumn column = REQUESTS) const {
    ItemRecord* r = record(kind, name);
    return isRealRecord(r) ? r->counters[maps[kind].slot[column]] : 0;
  }
  // Requests over all records of a kind that count (each shared record once).
  uint32_t totalRequests(unsigned kind) const {
    const ItemHash* h = stores.hashes[kind];
    uint32_t total = 0;
    for (unsigned b = 0; b < h->size; ++b)
      for (ItemEntry* e = h->buckets[b]; e; e = e->next)
        if (hasOwnRecord(e)) total += e->own->counters[maps[kind].slot[REQUESTS]];
    return total;
  }
  // Adds up all days in the window's list. bucketsPerDay must still be the value run set, as it
  // gives the length of each day's array.
  uint32_t daySeriesRequests() const {
    uint32_t total = 0;
    for (DayBuckets* d = window.firstNode; d; d = d->next)
      for (unsigned b = 0; b < settings->needs.bucketsPerDay; ++b) total += d->requests[b];
    return total;
  }
  // Finds the first bucket whose bound isn't below the value, as 100 is for 50. The negative bound
  // marks the last bucket, which takes everything larger and also ends the loop.
  const RangeBucket& rangeOf(const RangeBucket* table, double value) const {
    while (table->bound > -0.5 && table->bound < value) ++table;
    return *table;
  }

  std::unique_ptr<Settings> settings;
  Stores stores;
  LinePipeline pipeline;
  DateWindow window;
  LineRun lines;
  ColumnMap maps[ITEM_KIND_COUNT];
  CountScript scripts[ITEM_KIND_COUNT];
  std::unique_ptr<CapturedDiagnostics> diagnostics;
  std::string letters;
  // SetUp doesn't clear this, so a test that calls SetUp again sets the prefix it needs.
  std::string prefix;
  std::string path;
  LogFileEntry entry;
};

// Host, date and time to the minute, request, status and bytes.
constexpr const char* kDated = "%S [%d/%M/%Y:%h:%n] %r %c %b";

// Each case reads one line and checks every place it could count. Bytes, pages, sizes and the day
// series take successes only, the status ranges take every class here, and the items get requests,
// redirects or failures to match.
TEST_F(LinePipelineTest, StatusClassesCountWhereTheyBelong) {
  struct Case {
    const char* id;
    unsigned status;
    bool success304;
    FileCounter counted;
    DataColumn itemColumn;  // the item counter the line adds to; REQUESTS7 for none
  };
  // clang-format off
  const Case cases[] = {
    {"200 success",          200, true,  SUCCESS_REQUESTS,  REQUESTS},
    {"304 success when on",  304, true,  SUCCESS_REQUESTS,  REQUESTS},
    {"304 redirect when off",304, false, REDIRECT_REQUESTS, REDIRECTS},
    {"302 redirect",         302, true,  REDIRECT_REQUESTS, REDIRECTS},
    {"404 failure",          404, true,  FAILED_REQUESTS,   FAILURES},
    {"503 failure",          503, true,  FAILED_REQUESTS,   FAILURES},
    {"100 informational",    100, true,  INFO_REQUESTS,     REQUESTS7},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    // SetUp has just filled the table with 304 as a success, so the case's own choice must come
    // after it.
    fillStatusClasses(settings.get(), c.success304);
    run("h1 [15/Jan/2024:10:30] /a.html " + std::to_string(c.status) + " 1234\n", kDated);
    bool success = c.counted == SUCCESS_REQUESTS;
    // Checking all seven counters also shows that the line isn't counted twice.
    for (FileCounter f : {SUCCESS_REQUESTS, REDIRECT_REQUESTS, FAILED_REQUESTS, INFO_REQUESTS,
                          NOSTATUS_REQUESTS, UNWANTED_LINES, CORRUPT_LINES})
      EXPECT_EQ(counter(f), f == c.counted ? 1u : 0u) << int(f);
    EXPECT_EQ(counter(SUCCESS_PAGES), success ? 1u : 0u);
    EXPECT_EQ(entry.counters.successBytes, success ? 1234 : 0);
    EXPECT_EQ(daySeriesRequests(), success ? 1u : 0u);
    EXPECT_EQ(rangeOf(stores.sizeRanges, 1234).requests, success ? 1u : 0u);
    EXPECT_EQ(rangeOf(stores.statusRanges, c.status).requests, 1u);
    EXPECT_EQ(rangeOf(stores.statusRanges, c.status).lastDate, at(2024, 0, 15, 10, 30));
    // REQUESTS7 isn't in this list, so the informational line expects 0 in all three columns.
    for (DataColumn column : {REQUESTS, REDIRECTS, FAILURES}) {
      uint32_t expected = column == c.itemColumn ? 1 : 0;
      EXPECT_EQ(count(kFile, "/a.html", column), expected) << int(column);
      EXPECT_EQ(count(kHost, "h1", column), expected) << int(column);
    }
    ItemRecord* host = record(kHost, "h1");
    ASSERT_TRUE(isRealRecord(host));
    EXPECT_EQ(host->bytes, success ? 1234 : 0);
    EXPECT_EQ(entry.earliest, at(2024, 0, 15, 10, 30));
  }
}

// Only 15 January lies between the 10th and the 17th. The totals are therefore 50 + 5000 = 5050
// bytes in all and 50 for the seven days.
TEST_F(LinePipelineTest, SevenDayCountsAndRanges) {
  settings->window.sevenDayStart = at(2024, 0, 10, 0, 0);
  settings->window.sevenDayEnd = at(2024, 0, 17, 0, 0);
  run("h1 [15/Jan/2024:10:30] /a.html 200 50\n"
      "h1 [01/Jan/2024:10:30] /b.gif 200 5000\n",
      kDated);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 2u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS7), 1u);
  EXPECT_EQ(counter(SUCCESS_PAGES), 1u);
  EXPECT_EQ(counter(SUCCESS_PAGES7), 1u);
  EXPECT_EQ(entry.counters.successBytes, 5050);
  EXPECT_EQ(entry.counters.successBytes7, 50);
  const RangeBucket& small = rangeOf(stores.sizeRanges, 50);
  // 50 falls in the bucket that ends at 100, and 5000 in a later one.
  EXPECT_EQ(small.bound, 100);
  EXPECT_EQ(small.requests7, 1u);
  EXPECT_EQ(small.pages7, 1u);
  EXPECT_EQ(small.bytes7, 50);
  EXPECT_EQ(count(kHost, "h1", REQUESTS7), 1u);
  EXPECT_EQ(count(kHost, "h1", PAGES), 1u);
  // The dates sit among the counters, so count reads them too. The second line is the older one:
  // first and last dates must not depend on the order of lines.
  EXPECT_EQ(count(kHost, "h1", FIRSTDATE), at(2024, 0, 1, 10, 30));
  EXPECT_EQ(count(kHost, "h1", LASTDATE), at(2024, 0, 15, 10, 30));
  EXPECT_EQ(record(kHost, "h1")->bytes7, 50);
  EXPECT_EQ(entry.earliest, at(2024, 0, 1, 10, 30));
  EXPECT_EQ(entry.latest, at(2024, 0, 15, 10, 30));
}

// One line lies inside the window, one is a minute before the 10th and one a minute after midnight
// on the 20th. The two outside add to UNWANTED_LINES and nothing else: no names, no bytes, no
// change to the latest date.
TEST_F(LinePipelineTest, FromToCutsLinesAsUnwanted) {
  settings->window.from = at(2024, 0, 10, 0, 0);
  settings->window.to = at(2024, 0, 20, 0, 0);
  run("h1 [15/Jan/2024:10:30] /in.html 200 10\n"
      "h2 [09/Jan/2024:23:59] /early.html 200 10\n"
      "h3 [20/Jan/2024:00:01] /late.html 200 10\n",
      kDated);
  EXPECT_EQ(counter(UNWANTED_LINES), 2u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  EXPECT_EQ(entry.counters.successBytes, 10);
  EXPECT_EQ(daySeriesRequests(), 1u);
  EXPECT_EQ(stores.hashes[kHost]->count, 1u);
  EXPECT_EQ(stores.hashes[kFile]->count, 1u);
  EXPECT_EQ(entry.latest, at(2024, 0, 15, 10, 30));
}

// Every line must pass the filters of both kinds. "-" stands for an empty host, which can't match
// "*.example.com" and so fails the include list.
TEST_F(LinePipelineTest, IncludeAndExcludeOnAKind) {
  settings->inputFilters[kFile] = chain({{false, "*.gif"}});
  settings->inputFilters[kHost] = chain({{true, "*.example.com"}});
  run("a.example.com [15/Jan/2024:10:30] /a.html 200 10\n"
      "a.example.com [15/Jan/2024:10:31] /b.gif 200 10\n"
      "other.org [15/Jan/2024:10:32] /c.html 200 10\n"
      "- [15/Jan/2024:10:33] /d.html 200 10\n",
      kDated);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  EXPECT_EQ(counter(UNWANTED_LINES), 3u);  // the gif, the other host, the empty host
  EXPECT_EQ(count(kFile, "/a.html"), 1u);
  EXPECT_EQ(count(kFile, "/c.html"), 0u);
  // The excluded name stays in the store with a marker in place of a record.
  EXPECT_EQ(record(kFile, "/b.gif"), EXCLUDED);
}

// "12a" becomes 0 and "12p" stays 12; otherwise p adds 12, so "01:05p" is 13:05. An hour above 12
// can't go with either letter and makes the line corrupt.
TEST_F(LinePipelineTest, AmPmHours) {
  struct Case {
    const char* id;
    const char* time;
    unsigned hour;  // 99: corrupt
  };
  const Case cases[] = {
      {"12a is midnight", "12:05a", 0}, {"12p is noon", "12:05p", 12},
      {"1p is 13", "01:05p", 13},       {"11a stays", "11:05a", 11},
      {"13p corrupt", "13:05p", 99},    {"13a corrupt", "13:05a", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    // SetUp has installed a channel without debug letters, so this must follow it for the reason
    // to be written.
    capture("C");
    std::string line = std::string("h1 15/Jan/2024 ") + c.time + " /a.html 200";
    run(line + "\n", "%S %d/%M/%Y %h:%n%a %r %c");
    if (c.hour == 99) {
      EXPECT_EQ(counter(CORRUPT_LINES), 1u);
      EXPECT_EQ(counter(SUCCESS_REQUESTS), 0u);
      EXPECT_EQ(diagnostics->text(), "C: " + line + "\nC:   (Hour greater than 12)\n");
      // The date is checked before anything is stored: the corrupt line leaves no host behind.
      EXPECT_EQ(stores.hashes[kHost]->count, 0u);
    } else {
      EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
      EXPECT_EQ(entry.earliest, at(2024, 0, 15, c.hour, 5));
      EXPECT_EQ(diagnostics->text(), "");
    }
  }
}

// The first line counts for "example", because its first host is empty. In the second "h1" wins
// and "other" isn't stored. The third has no host at all but is still a successful request, giving
// three requests and two hosts.
TEST_F(LinePipelineTest, SecondHostStandsInForAnEmptyHost) {
  run("- example /a.html 200\n"
      "h1 other /b.html 200\n"
      "- - /c.html 200\n",
      "%S %s %r %c");
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 3u);
  EXPECT_EQ(count(kHost, "example"), 1u);
  EXPECT_EQ(count(kHost, "h1"), 1u);
  EXPECT_EQ(record(kHost, "other"), nullptr);
  EXPECT_EQ(stores.hashes[kHost]->count, 2u);
}

// Lower-casing stops at the query, so "?Q=A" keeps its capitals. A separate query field is joined
// with one "?", whether or not it brings its own, and is left out if the request already has a
// query. When the name fails the argument filter, the query is dropped and the path stays.
TEST_F(LinePipelineTest, CaseInsensitiveRequestsAndQueryStrings) {
  struct Case {
    const char* id;
    const char* format;
    const char* line;
    std::initializer_list<std::pair<bool, const char*>> args;
    // The long names put capitals and the "?" at different distances from the start. "@", "[", "`"
    // and "{" stand right beside A to Z and a to z in ASCII and must not change, nor may bytes
    // above 0x7F: "\xC9T\xE9" becomes "\xC9t\xE9".
    const char* stored;
  };
  // clang-format off
  const Case cases[] = {
    {"args kept",             "%r %c",    "/Dir/Page.HTML?Q=A 200",   {},                   "/dir/page.html?Q=A"},
    {"args included",         "%r %c",    "/Dir/Page.HTML?Q=A 200",   {{true, "/dir/*"}},   "/dir/page.html?Q=A"},
    {"args excluded",         "%r %c",    "/Dir/Page.HTML?Q=A 200",   {{false, "*"}},       "/dir/page.html"},
    {"leading ? is no query", "%r %c",    "?X=1 200",                 {{false, "*"}},       "?X=1"},
    {"separate query",        "%r %q %c", "/Dir/Page.HTML Q=A 200",   {},                   "/dir/page.html?Q=A"},
    {"separate ?query",       "%r %q %c", "/Dir/Page.HTML ?Q=A 200",  {},                   "/dir/page.html?Q=A"},
    {"separate query dropped","%r %q %c", "/Dir/Page.HTML Q=A 200",   {{false, "*.html"}},  "/dir/page.html"},
    {"empty query",           "%r %q %c", "/Dir/Page.HTML - 200",     {},                   "/dir/page.html"},
    {"query beside a ?",      "%r %q %c", "/Dir/P.HTML?B=1 Q=A 200",  {},                   "/dir/p.html?B=1"},
    {"long path",             "%r %c",    "/ABCDEFGHIJKLMNOPQRSTUVWXYZ/Index.HTML 200", {}, "/abcdefghijklmnopqrstuvwxyz/index.html"},
    {"query in second block", "%r %c",    "/Docs/Manual/Chapter.HTML?Q=ABC 200", {},     "/docs/manual/chapter.html?Q=ABC"},
    {"query in first block",  "%r %c",    "/A?QQQQQQQQQQQQQQQQQQQQ=Z 200", {},          "/a?QQQQQQQQQQQQQQQQQQQQ=Z"},
    {"only A to Z change",    "%r %c",    "/@[`{AZ/CAF\xC3\x89/\xC9T\xE9/LONGER.HTML 200", {}, "/@[`{az/caf\xC3\x89/\xC9t\xE9/longer.html"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    settings->argsInclude = chain(c.args);
    run(std::string(c.line) + "\n", c.format);
    EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
    EXPECT_EQ(count(kFile, c.stored), 1u);
    // A second entry would mean the name was also stored in another spelling.
    EXPECT_EQ(stores.hashes[kFile]->count, 1u);
  }
}

// The request keeps its case and query. The referrer loses its query to the filter, and its host
// is lower-cased by the referrer conversion, which works apart from this setting: "Search" in the
// path keeps its capital.
TEST_F(LinePipelineTest, CaseSensitiveKeepsTheRequest) {
  settings->caseInsensitive = 0;
  settings->refArgsInclude = chain({{false, "*"}});
  run("/Dir/Page.HTML?Q=A http://Ref.example/Search?q=x 200\n", "%r %f %c");
  EXPECT_EQ(count(kFile, "/Dir/Page.HTML?Q=A"), 1u);
  EXPECT_EQ(count(unsigned(ItemKind::REF), "http://ref.example/Search"), 1u);
}

TEST_F(LinePipelineTest, LogfilePrefixes) {
  prefix = "%v";
  run("vh1 /a.html 200\n", "%v %r %c");
  EXPECT_EQ(count(kFile, "vh1/a.html"), 1u);

  SetUp();
  // Only the request is lower-cased: "VH2" keeps its capitals inside the prefix, while "/A.html"
  // becomes "/a.html".
  prefix = "http://%v.example";
  settings->caseInsensitive = 1;
  run("VH2 /A.html 200\n", "%v %r %c");
  EXPECT_EQ(count(kFile, "http://VH2.example/a.html"), 1u);

  SetUp();
  prefix = "/site";
  run("/a.html 200\n", "%r %c");
  EXPECT_EQ(count(kFile, "/site/a.html"), 1u);

  SetUp();
  capture("C");
  prefix = "%v";
  // Without a virtual host there is nothing to put in place of "%v", so the first line is corrupt.
  // Reading goes on with the second.
  run("- /a.html 200\nvh1 /b.html 200\n", "%v %r %c");
  EXPECT_EQ(counter(CORRUPT_LINES), 1u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  EXPECT_EQ(diagnostics->text(),
            "C: - /a.html 200\nC:   (%v in file prefix but no VHOST in line)\n");
  EXPECT_EQ(count(kFile, "vh1/b.html"), 1u);
}

TEST_F(LinePipelineTest, OverlongPrefixedRequestIsCorrupt) {
  capture("C");
  // 20000 + 15001 = 35001 characters are more than a 32 KB name buffer holds, though each part
  // alone would fit. "/a" makes 20002 and is counted.
  prefix = std::string(20000, 'p');
  std::string request = "/" + std::string(15000, 'r');
  run(request + " 200\n/a 200\n", "%r %c");
  EXPECT_EQ(counter(CORRUPT_LINES), 1u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  EXPECT_EQ(diagnostics->text(), "C: " + request.substr(0, 500) + "\nC:   (Filename too long)\n");
}

// The same log at every LOWMEM level of the request kind gives the same counts.
TEST_F(LinePipelineTest, LowMemLevelsCountAlike) {
  // Six lines succeed, five of them pages, with 10 + 10 + 10 + 20 + 50 + 60 = 160 bytes. The 404
  // is a failure and the .cgi line unwanted. The last line has no request name but still counts as
  // a success for the file and its host.
  const std::string log =
      "h1 [15/Jan/2024:10:30] /a.html 200 10\n"
      "h1 [15/Jan/2024:10:31] /a.html 200 10\n"
      "h2 [15/Jan/2024:10:32] /x/../a.html 200 10\n"  // converts to /a.html
      "h2 [15/Jan/2024:10:33] /old.html 200 20\n"     // aliased to /new.html
      "h3 [15/Jan/2024:10:34] /b.gif 404 30\n"
      "h3 [15/Jan/2024:10:35] /skip.cgi 200 40\n"  // excluded
      "h3 [15/Jan/2024:10:36] /dir/ 304 50\n"
      "h4 [15/Jan/2024:10:37] - 200 60\n";
  FileCounters reference;
  for (uint8_t level = 0; level <= 3; ++level) {
    SCOPED_TRACE(int(level));
    SetUp();
    settings->lowMem[kFile] = level;
    // Level 3 would store no hosts, so the host kind goes back to 0 there and its counts can still
    // be checked.
    settings->lowMem[kHost] = level == 3 ? 0 : level;
    settings->inputFilters[kFile] = chain({{false, "*.cgi"}});
    ASSERT_TRUE(addAlias(&settings->inputAliases[kFile],
                         testing_support::call("FILEALIAS", "/old.html", "/new.html")));
    run(log, kDated);
    EXPECT_EQ(counter(SUCCESS_REQUESTS), 6u);
    EXPECT_EQ(counter(SUCCESS_PAGES), 5u);
    EXPECT_EQ(counter(FAILED_REQUESTS), 1u);
    EXPECT_EQ(counter(UNWANTED_LINES), 1u);
    EXPECT_EQ(entry.counters.successBytes, 160);
    EXPECT_EQ(daySeriesRequests(), 6u);
    EXPECT_EQ(count(kHost, "h1"), 2u);
    EXPECT_EQ(count(kHost, "h3"), 1u);
    EXPECT_EQ(count(kHost, "h3", FAILURES), 1u);
    // Level 0 runs first and sets the figures that the later levels are compared with.
    if (level == 0) reference = entry.counters;
    for (unsigned f = 0; f < FILE_COUNTER_COUNT; ++f)
      EXPECT_EQ(entry.counters.count[f], reference.count[f]) << f;
    if (level < 3) {
      // Two plain lines and "/x/../a.html", which is converted to the same name.
      EXPECT_EQ(count(kFile, "/a.html"), 3u);
      EXPECT_EQ(count(kFile, "/a.html", PAGES), 3u);
      EXPECT_EQ(count(kFile, "/new.html"), 1u);
      EXPECT_EQ(count(kFile, "/b.gif", FAILURES), 1u);
      EXPECT_EQ(count(kFile, "/dir/"), 1u);
      // 3 for /a.html, 1 for /new.html and 1 for /dir/. The sixth success has no request name and
      // so isn't here.
      EXPECT_EQ(totalRequests(kFile), 5u);
      EXPECT_EQ(record(kFile, "/a.html")->bytes, 30);
    } else {
      // At level 3 no request names are kept, so only the file's and the hosts' counts remain to
      // check.
      EXPECT_EQ(stores.hashes[kFile]->count, 0u);
    }
  }
}

// At level 3 the names aren't stored, so the directory tree and the browser summary have to be fed
// while the lines are read. Both are set up by hand and entered in the stores before run.
TEST_F(LinePipelineTest, LowMemThreeFeedsTreesAndDerivedItems) {
  settings->lowMem[kFile] = 3;
  settings->lowMem[kBrow] = 3;
  ReportTree dirTree;
  dirTree.cut = firstSegmentCut;
  addTreePattern(&dirTree, "*");
  // The array starts at the first tree report, so the report's number is shifted by
  // FIRST_TREE_REPORT; derived reports work the same way.
  stores.trees[REP_DIR - FIRST_TREE_REPORT] = &dirTree;
  DerivedItems browsers;
  initDerivedItems(&browsers, wholeNameCut, nullptr);
  stores.derived[REP_BROWSUM - FIRST_DERIVED_REPORT] = &browsers;
  uint8_t trees[8] = {REP_DIR, 44};
  uint8_t derived[8] = {REP_BROWSUM, 44};
  memcpy(stores.lowMemTreeReports, trees, sizeof trees);
  memcpy(stores.lowMemDerivedReports, derived, sizeof derived);
  run("h1 /d/a.html 200 \"Mozilla\"\n"
      "h1 /d/b.html 200 \"Mozilla\"\n"
      "h1 /e/c.html 404 \"Lynx\"\n"
      "h1 /e/d.html 200 \"Lynx\"\n",
      "%S %r %c \"%B\"");
  EXPECT_EQ(stores.hashes[kFile]->count, 0u);
  EXPECT_EQ(stores.hashes[kBrow]->count, 0u);
  // Hosts stay at the default level and are stored as usual: three successes, as the 404 isn't
  // one.
  EXPECT_EQ(count(kHost, "h1"), 3u);
  auto node = [&](const char* name) -> ItemEntry* {
    for (unsigned b = 0; b < dirTree.root->size; ++b)
      for (ItemEntry* e = dirTree.root->buckets[b]; e; e = e->next)
        if (strcmp(e->name, name) == 0) return e;
    return nullptr;
  };
  // Has to hold before the lines below read through the pointer, as node returns nullptr for a
  // missing name.
  ASSERT_NE(node("/d/"), nullptr);
  ASSERT_NE(node("/e/"), nullptr);
  EXPECT_EQ(node("/d/")->own->counters[maps[kFile].slot[REQUESTS]], 2u);
  EXPECT_EQ(node("/e/")->own->counters[maps[kFile].slot[REQUESTS]], 1u);  // the failure is not fed
  auto derivedCount = [&](const char* name) -> uint32_t {
    for (unsigned b = 0; b < browsers.hash->size; ++b)
      for (ItemEntry* e = browsers.hash->buckets[b]; e; e = e->next)
        if (strcmp(e->name, name) == 0 && isRealRecord(e->result))
          return e->result->counters[maps[kBrow].slot[REQUESTS]];
    return 0;
  };
  // Two successes came from Mozilla and one from Lynx, whose other line was the 404.
  EXPECT_EQ(derivedCount("Mozilla"), 2u);
  EXPECT_EQ(derivedCount("Lynx"), 1u);
  // The tree is local to this test, so its storage is given back here.
  releaseReportTree(&dirTree);
}

TEST_F(LinePipelineTest, CorruptDates) {
  struct Case {
    const char* id;
    const char* line;
  };
  // Each value is just outside a limit. 2024 is a leap year, so February has 29 days and the 30th
  // is still wrong; the years 1969 and 2070 are refused as well.
  const Case cases[] = {
      {"day 32", "h1 [32/Jan/2024:10:30] /a 200 1"},
      {"30 February", "h1 [30/Feb/2024:10:30] /a 200 1"},
      {"hour 24", "h1 [15/Jan/2024:24:00] /a 200 1"},
      {"minute 60", "h1 [15/Jan/2024:10:60] /a 200 1"},
      {"year 1969", "h1 [15/Jan/1969:10:30] /a 200 1"},
      {"year 2070", "h1 [15/Jan/2070:10:30] /a 200 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetUp();
    capture("C");
    // The good second line shows that reading picks up again right after the corrupt one.
    run(std::string(c.line) + "\nh1 [15/Jan/2024:10:30] /b 200 1\n", kDated);
    EXPECT_EQ(counter(CORRUPT_LINES), 1u);
    EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
    EXPECT_EQ(diagnostics->text(), "C: " + std::string(c.line) + "\nC:   (Corrupt date or time)\n");
    EXPECT_EQ(record(kFile, "/a"), nullptr);
  }
}

TEST_F(LinePipelineTest, CorruptLineStarUnderTheFailingColumn) {
  capture("C");
  run("host.example.com /abcd x\nh /b 200\n", "%S %r %c");
  EXPECT_EQ(counter(CORRUPT_LINES), 1u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  // The star stands under the "x" where a status was expected: 16 characters of host, a space, 5
  // of request and another space put it at offset 23.
  EXPECT_EQ(diagnostics->text(), "C: host.example.com /abcd x\nC: " + std::string(23, ' ') + "*\n");

  SetUp();  // without debug letter C the line is only counted
  run("host.example.com /abcd x\n", "%S %r %c");
  EXPECT_EQ(counter(CORRUPT_LINES), 1u);
  EXPECT_EQ(diagnostics->text(), "");
}

TEST_F(LinePipelineTest, CorruptLineShowsAtMost500Characters) {
  capture("C");
  std::string line = "x" + std::string(700, 'y');
  run(line + "\n", "%c");
  // The line has 701 characters and its first 500 are shown. The status fails at the very first
  // one, so the star has no spaces before it.
  EXPECT_EQ(diagnostics->text(), "C: " + line.substr(0, 500) + "\nC: *\n");
}

// With neither status nor request, a line counts under NOSTATUS_REQUESTS; its 10 bytes reach the
// host's record but not the file's total or the size ranges.
TEST_F(LinePipelineTest, FormatsWithoutStatus) {
  // Without a request the bytes are read but not counted as the file's (only the items').
  run("h1 10\nh2 -\n", "%S %b");
  EXPECT_EQ(counter(NOSTATUS_REQUESTS), 2u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 0u);
  EXPECT_EQ(entry.counters.successBytes, 0);
  EXPECT_EQ(rangeOf(stores.sizeRanges, 10).requests, 0u);
  EXPECT_EQ(count(kHost, "h1"), 1u);
  EXPECT_EQ(record(kHost, "h1")->bytes, 10);

  SetUp();  // with a request but no status: successes
  run("h1 /a.html\n", "%S %r");
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  EXPECT_EQ(counter(SUCCESS_PAGES), 1u);
  EXPECT_EQ(counter(NOSTATUS_REQUESTS), 0u);
}

TEST_F(LinePipelineTest, UnknownStatusWordAndExcludedStatus) {
  // "OK" counts as a success and "ERR!" as a failure. "PENDING" is no known word, so that line
  // counts as having no status and its request isn't stored.
  run("/a.html PENDING\n/b.html OK\n/c.html ERR!\n", "%r %C");
  EXPECT_EQ(counter(NOSTATUS_REQUESTS), 1u);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 1u);
  EXPECT_EQ(counter(FAILED_REQUESTS), 1u);
  EXPECT_EQ(record(kFile, "/a.html"), nullptr);

  SetUp();
  // A code without a class makes the line unwanted, not failed, and it is also left out of the
  // status ranges.
  settings->statusTable[404] = STATUS_UNCOUNTED;
  run("/a.html 404\n/b.html 200\n", "%r %c");
  EXPECT_EQ(counter(UNWANTED_LINES), 1u);
  EXPECT_EQ(counter(FAILED_REQUESTS), 0u);
  EXPECT_EQ(rangeOf(stores.statusRanges, 404).requests, 0u);
  EXPECT_EQ(record(kFile, "/a.html"), nullptr);
}

// The second "#Fields" line has other columns, so the format must be rebuilt in mid-file: the
// field after the address is now a user name, and bytes are added at the end. Header and remark
// lines must not show up in any counter.
TEST_F(LinePipelineTest, W3CHeaderBlocksCountNothing) {
  const char* data =
      "#Software: Microsoft Internet Information Services 5.0\r\n"
      "#Version: 1.0\r\n"
      "#Date: 2002-01-15 00:00:00\r\n"
      "#Fields: date time c-ip cs-method cs-uri-stem sc-status\r\n"
      "2002-01-15 00:00:01 10.0.0.1 GET /a.html 200\r\n"
      "2002-01-15 00:00:02 10.0.0.2 GET /b.html 404\r\n"
      "#Software: Microsoft Internet Information Services 5.0\r\n"
      "#Version: 1.0\r\n"
      "#Date: 2002-01-16 00:00:00\r\n"
      "#Fields: date time c-ip cs-username cs-uri-stem sc-status sc-bytes\r\n"
      "2002-01-16 00:00:01 10.0.0.3 bob /c.html 200 512\r\n"
      "#Remark: the end\r\n";
  // This list belongs to the line context that the tests share. It is emptied first so that
  // formats from an earlier test can't be tried on this log.
  FormatListNode** detected = &test_support::testLines()->detectedFormats;
  *detected = nullptr;
  setLogFormat(detected, "LOGFORMAT", "AUTO", -1);
  run(data, *detected);
  EXPECT_EQ(counter(SUCCESS_REQUESTS), 2u);
  EXPECT_EQ(counter(FAILED_REQUESTS), 1u);
  for (FileCounter f : {NOSTATUS_REQUESTS, UNWANTED_LINES, CORRUPT_LINES, INFO_REQUESTS})
    EXPECT_EQ(counter(f), 0u) << int(f);
  // Only the second block has a bytes column, so all bytes come from its one line.
  EXPECT_EQ(entry.counters.successBytes, 512);
  EXPECT_EQ(count(kHost, "10.0.0.3"), 1u);
  EXPECT_EQ(count(unsigned(ItemKind::USER), "bob"), 1u);
  // Times are kept to the minute, so 00:00:01 reads as 00:00.
  EXPECT_EQ(entry.earliest, at(2002, 0, 15, 0, 0));
  EXPECT_EQ(entry.latest, at(2002, 0, 16, 0, 0));
}

// Names already stored give their texts back, so the text pools do not grow line by line.
TEST_F(LinePipelineTest, RepeatedLinesDoNotGrowThePools) {
  // Notes where each text pool would store its next text. Equal marks before and after a run mean
  // that nothing was left behind.
  auto fill = [] {
    std::vector<char*> marks;
    for (const StringPool& p : test_support::testLines()->textPools) marks.push_back(p.nextFree);
    return marks;
  };
  std::string line = "h1 [15/Jan/2024:10:30] /a.html?x=1 200 10 \"http://r/\" \"B\"\n";
  const char* format = "%S [%d/%M/%Y:%h:%n] %r %c %b \"%f\" \"%B\"";
  for (uint8_t level : {0, 1, 2, 3}) {
    SCOPED_TRACE(int(level));
    SetUp();
    for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) settings->lowMem[k] = level;
    // Stores the names once. The marks are taken after this, because a new name may keep its text.
    run(line, format);
    std::vector<char*> before = fill();
    std::string many;
    for (int i = 0; i < 500; ++i) many += line;
    // All 500 repeated lines are at 10:30 and fall before this; the last line, at 10:32, is
    // counted. Both ways through the pipeline must give their texts back. SetUp isn't called in
    // between, so the names are already known.
    settings->window.from = at(2024, 0, 15, 10, 31);  // half unwanted
    run(many + "h1 [15/Jan/2024:10:32] /a.html?x=1 200 10 \"http://r/\" \"B\"\n", format);
    EXPECT_EQ(fill(), before);
    EXPECT_EQ(counter(UNWANTED_LINES), 500u);
  }
}

// A bound belongs to its own bucket: 10 goes to the second and 10.5 to the third, which ends with
// 10.5 + 50 = 60.5 bytes. 1e9 is above every bound and lands in the last bucket, marked by -1.
TEST(LinePipelineRanges, AddToRangeFindsTheBucket) {
  RangeBucket table[4];
  table[0].bound = 0;
  table[1].bound = 10;
  table[2].bound = 100;
  table[3].bound = -1;
  addToRange(table, 0, 1, 0, 0, 0, 0, 0, 5000);
  addToRange(table, 10, 1, 1, 1, 1, 10, 10, 6000);
  addToRange(table, 10.5, 1, 0, 0, 0, 10.5, 0, 4000);
  addToRange(table, 1e9, 2, 0, 0, 0, 1e9, 0, 7000);
  addToRange(table, 50, 1, 0, 0, 0, 50, 0, 0);  // no date: times stay
  EXPECT_EQ(table[0].requests, 1u);
  EXPECT_EQ(table[1].requests, 1u);
  EXPECT_EQ(table[1].requests7, 1u);
  EXPECT_EQ(table[1].pages7, 1u);
  EXPECT_EQ(table[1].bytes7, 10);
  EXPECT_EQ(table[2].requests, 2u);
  EXPECT_EQ(table[2].bytes, 60.5);
  EXPECT_EQ(table[2].firstDate, 4000u);
  EXPECT_EQ(table[2].lastDate, 4000u);
  EXPECT_EQ(table[3].requests, 2u);
  EXPECT_EQ(table[3].firstDate, 7000u);
  EXPECT_EQ(table[0].firstDate, 5000u);
  RangeBucket unset[1];
  unset[0].bound = -1;
  // Starts at the highest value so that the first real date is lower and replaces it. With 900 and
  // then 800, the first date moves down to 800 and the last stays at 900.
  unset[0].firstDate = NO_UPPER_LIMIT;
  addToRange(unset, 3, 1, 0, 0, 0, 0, 0, 900);
  addToRange(unset, 3, 1, 0, 0, 0, 0, 0, 800);
  EXPECT_EQ(unset[0].firstDate, 800u);
  EXPECT_EQ(unset[0].lastDate, 900u);
}

}  // namespace
