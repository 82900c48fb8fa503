// The report driver: the order of the page head, the reports in REPORTORDER order and the
// page foot; what each family writer is handed; the optional calls left out; the output file
// (named file, standard output in any spelling, a file that cannot be opened, OUTPUT NONE);
// and the pruning of empty time, item and array reports.
#include "report/report_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/language_files.h"
#include "config/run_settings.h"
#include "config/pipeline_setup.h"
#include "config/settings.h"
#include "input/line_pipeline.h"
#include "input/filters.h"
#include "report/output_settings.h"
#include "output/plain_style.h"
#include "report/item_fixture.h"
#include "report/recording_ops.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "report/tree_writer.h"
#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"
#include "base/platform.h"
#include "store/stores.h"

namespace {

using Calls = std::vector<std::string>;

// The flush and the rewind are needed because the diagnostics file is open for both writing and
// reading, and C requires one of them between the two. Reading from the start means that each call
// returns the whole text so far, not just what is new.
std::string readAll(FILE* f) {
  fflush(f);
  rewind(f);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

std::string readFile(const std::string& path) {
  FILE* f = fopen(path.c_str(), "r");
  // A file that cannot be opened gives "<missing>" and an empty one gives "", so a test can tell
  // that no output file was created from one that was created and left empty.
  if (!f) return "<missing>";
  std::string text = readAll(f);
  fclose(f);
  return text;
}

// The job a body writer was last given, for checks of what the driver hands over.
// (Only addresses are compared afterwards: the second lists live while the report is written.)
ReportJob gLastJob[REPORT_COUNT];
// Noted during the call, because the list behind the job's pointer is gone once the report is
// written. It is true only if the driver passed a pointer and the list it points to was empty; a
// null pointer gives false.
bool gSecondListEmpty[REPORT_COUNT];

void recordBody(const ReportJob& job) {
  gLastJob[job.report] = job;
  gSecondListEmpty[job.report] = job.second && *job.second == nullptr;
  recording::note(job.context->out, "body " + std::to_string(job.report));
}

void writeNothing(const ReportJob&) {}

const char* descriptionOf14(const ReportContext&, int report) {
  return report == REP_REQ ? "Requests" : nullptr;
}

class ReportDriver : public ::testing::Test {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void SetUp() override {
    diagnostics_ = tmpfile();
    diagnosticsInUse_.restart();
    ::diagnostics().channel = diagnostics_;
    ::diagnostics().bannerWritten = true;
    ::diagnostics().trailerWritten = true;
    ::diagnostics().debugLetters = "F";
    recording::log().clear();

    s = std::make_unique<Settings>();
    run.ops = &recording::kOps;
    run.window = &window;
    // One file per test: ctest runs the tests of this fixture in parallel processes.
    path_ = testing::TempDir() + "report_driver_" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    std::remove(path_.c_str());
    s->outFile = path_.data();
    for (unsigned i = 0; i < REPORT_COUNT; ++i) s->reportOrder[i] = static_cast<uint8_t>(i);
    s->reportOrder[REPORT_COUNT] = REPORT_ORDER_END;
    window.firstNode = &day_;
    window.earliest = 5000;
    window.latest = 9000;
    s->runTime = 1;
    s->descriptions = 1;
    s->run.startCode = 777;
    s->run.startTime = 1000;
    stores.columnMaps[1] = const_cast<ColumnMap*>(fixture::fourColumnMap());
    stores.itemLists[1] = fixture::makeList({{"/index.html", 2, 0, 0, 0}});
    for (RangeBucket& b : sizes_) b.bound = 10;
    sizes_[2].bound = -1;
    stores.sizeRanges = sizes_;
    makeLinePipeline(s.get(), stores, nullptr, &pipeline);
  }
  void TearDown() override {
    ::diagnostics().channel = nullptr;
    diagnosticsInUse_.restart();
    fclose(diagnostics_);
    std::remove(path_.c_str());
  }
  std::string diagnostics() { return readAll(diagnostics_); }

  // GENSUMLINES, kept here because Settings only points at the letters.
  void setLines(const char* letters) {
    lines_ = letters;
    s->genSumLines = lines_.data();
  }
  std::unique_ptr<Settings> s;
  Stores stores;
  LinePipeline pipeline;
  DateWindow window;  // the run's window
  ReportRun run;      // what the run writes its report with
  std::string lines_;
  std::string path_;
  DayBuckets day_{};
  RangeBucket sizes_[3];
  FILE* diagnostics_ = nullptr;
};

TEST_F(ReportDriver, WritesHeadReportsInOrderAndFoot) {
  ReportServices services = standardReportServices();  // the General Summary writer is the real one
  services.writers[static_cast<unsigned>(ReportFamily::TIME_REPORT)] = recordBody;
  services.writers[static_cast<unsigned>(ReportFamily::ITEM)] = recordBody;
  services.writers[static_cast<unsigned>(ReportFamily::ARRAY)] = recordBody;
  services.description = descriptionOf14;
  ::diagnostics().cgi = true;
  const uint8_t order[] = {REP_REQ, REP_GENSUM, REP_REDIR, REP_YEAR, REP_SIZE};
  unsigned i = 0;
  for (uint8_t r : order) s->reportOrder[i++] = r;
  for (unsigned r = 0; r < REPORT_COUNT; ++r)
    if (std::find(std::begin(order), std::end(order), r) == std::end(order))
      s->reportOrder[i++] = static_cast<uint8_t>(r);
  for (uint8_t r : order) s->reports[r].on = 1;  // the Redirection Report has no redirect
  sizes_[1].requests = 1;

  writeReportWith(s.get(), &stores, &pipeline, &run, services, 1042);

  const Calls expected = {"cgiHeader",
                          "docHead",
                          "pageTitle",
                          "analysisSpan 777 5000 9000",
                          "headEnd",
                          "reportTitle 14",
                          "reportDescription 14",
                          "body 14",
                          "reportEnd 14",
                          "reportSeparator",
                          "reportTitle 13",
                          "gensumStart",
                          "gensumCount 234 0 -",
                          "gensumEnd",
                          "reportEnd 13",
                          "reportSeparator",
                          "reportTitle 0",
                          "body 0",
                          "reportEnd 0",
                          "reportSeparator",
                          "reportTitle 41",
                          "body 41",
                          "reportEnd 41",
                          "reportSeparator",
                          "footStart",
                          "creditLine",
                          "runTimeLine 42",
                          "pageFooter",
                          "docTail"};
  EXPECT_EQ(recording::log(), expected);
  EXPECT_FALSE(run.on[REP_REDIR]);
  EXPECT_TRUE(s->reports[REP_REDIR].on);  // turned off for the run, not in the settings

  // Everything went to the named file, which is closed and complete.
  std::string text;
  for (const std::string& call : expected) text += "[" + call + "]";
  EXPECT_EQ(readFile(path_), text);

  // What the family writers were handed.
  const ReportJob& req = gLastJob[REP_REQ];
  EXPECT_EQ(req.settings, s.get());
  EXPECT_EQ(req.first, &stores.itemLists[1]);
  EXPECT_TRUE(gSecondListEmpty[REP_REQ]);
  EXPECT_EQ(req.map, stores.columnMaps[1]);
  EXPECT_EQ(req.script, stores.countScripts[1]);
  EXPECT_NE(req.secondLists, nullptr);
  EXPECT_EQ(gLastJob[REP_SIZE].buckets, sizes_);
  EXPECT_EQ(gLastJob[REP_YEAR].first, nullptr);
}

// The whole name as the one piece.
void cutWhole(const char** start, const char** end, const char* name, const void*) {
  if (*start) {
    *start = nullptr;
    return;
  }
  *start = name;
  *end = name + std::strlen(name);
}

TEST_F(ReportDriver, TreeReportsInARowOfOneKindPassTheFedOrderOn) {
  // Only item reports one right after another among those written, each feeding a tree of
  // its own from the same kind's lists at writing time, keep the fed order for the next.
  ReportServices services = standardReportServices();
  services.writers[static_cast<unsigned>(ReportFamily::TIME_REPORT)] = recordBody;
  services.writers[static_cast<unsigned>(ReportFamily::ITEM)] = recordBody;
  ReportTree trees[5];
  const unsigned treeReports[] = {REP_REQ, REP_REDIR, REP_FAIL, REP_TYPE, REP_DIR};
  for (unsigned i = 0; i < 5; ++i) {
    trees[i].cut = cutWhole;
    if (treeReports[i] != REP_FAIL) addTreePattern(&trees[i], "*");  // no root: not fed
    stores.trees[treeReports[i] - FIRST_TREE_REPORT] = &trees[i];
  }
  // A success, a redirect and a failure, so that none of the reports is empty.
  stores.itemLists[1] = fixture::makeList({{"/index.html", 2, 0, 1, 1}});
  // A tree built while reading shows its own nodes: the pattern node has a request.
  trees[4].root->buckets[0]->own->counters[0] = 1;
  struct Case {
    const char* id;
    std::vector<uint8_t> order;
    std::vector<uint8_t> builtWhileReading;
    std::vector<uint8_t> keeping;  // the reports whose job says keepFed
  } cases[] = {
      {"three in a row", {REP_TYPE, REP_DIR, REP_REQ}, {}, {REP_TYPE, REP_DIR}},
      {"a time report between", {REP_TYPE, REP_YEAR, REP_DIR, REP_REQ}, {}, {REP_DIR}},
      {"a report turned off between", {REP_TYPE, REP_HOST, REP_DIR}, {}, {REP_TYPE}},
      {"a tree without root between", {REP_TYPE, REP_FAIL, REP_DIR}, {}, {}},
      {"a tree built while reading", {REP_TYPE, REP_DIR, REP_REDIR}, {REP_DIR}, {}},
      {"the last one", {REP_REQ, REP_REDIR}, {}, {REP_REQ}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    unsigned i = 0;
    for (uint8_t r : c.order) s->reportOrder[i++] = r;
    s->reportOrder[i] = REPORT_ORDER_END;
    for (unsigned r = 0; r < REPORT_COUNT; ++r) s->reports[r].on = 0;
    for (uint8_t r : c.order) s->reports[r].on = r != REP_HOST;
    i = 0;
    for (uint8_t r : c.builtWhileReading) stores.lowMemTreeReports[i++] = r;
    stores.lowMemTreeReports[i] = LOW_MEM_LIST_END;
    for (ReportJob& job : gLastJob) job = ReportJob{};
    writeReportWith(s.get(), &stores, &pipeline, &run, services, 1042);
    for (uint8_t r : c.order) {
      if (r == REP_HOST || r == REP_YEAR) continue;
      SCOPED_TRACE(r);
      EXPECT_EQ(gLastJob[r].keepFed,
                std::find(c.keeping.begin(), c.keeping.end(), r) != c.keeping.end());
      EXPECT_NE(gLastJob[r].fed, nullptr);
    }
    EXPECT_EQ(gLastJob[REP_YEAR].fed, nullptr);
  }
}

// Whether the fed order a body writer was handed held every entry of the lists.
bool gFedWhole[REPORT_COUNT];
void recordFedOrder(const ReportJob& job) {
  gFedWhole[job.report] = job.fed && job.fed->whole;
  recordBody(job);
}

TEST_F(ReportDriver, TheFirstItemReportOfAKindTakesTheListOrderWhenItFeedsATree) {
  // The order made at the end of reading goes to the first item report of its kind that is
  // written, when that one feeds a tree from the lists; otherwise it is given up. The kinds
  // worth ordering are those whose first item report on feeds a tree (none without output).
  ReportServices services = standardReportServices();
  services.writers[static_cast<unsigned>(ReportFamily::ITEM)] = recordFedOrder;
  ReportTree trees[3];
  const unsigned treeReports[] = {REP_TYPE, REP_DIR, REP_FAIL};
  for (unsigned i = 0; i < 3; ++i) {
    trees[i].cut = cutWhole;
    if (treeReports[i] != REP_FAIL) addTreePattern(&trees[i], "*");  // no root: not fed
    stores.trees[treeReports[i] - FIRST_TREE_REPORT] = &trees[i];
  }
  stores.itemLists[1] = fixture::makeList({{"/index.html", 2, 0, 1, 1}});
  struct Case {
    const char* id;
    std::vector<uint8_t> order;
    bool firstTakes;
  } cases[] = {
      {"a tree first", {REP_TYPE, REP_DIR}, true},
      {"a report of another kind first", {REP_HOST, REP_TYPE}, true},
      {"a tree without root first", {REP_FAIL, REP_TYPE}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    unsigned i = 0;
    for (uint8_t r : c.order) s->reportOrder[i++] = r;
    s->reportOrder[i] = REPORT_ORDER_END;
    for (unsigned r = 0; r < REPORT_COUNT; ++r) s->reports[r].on = 0;
    for (uint8_t r : c.order) s->reports[r].on = 1;
    s->output = PLAIN;
    EXPECT_EQ(kindsFedFirstByATree(s.get(), stores), c.firstTakes ? 1u << 1 : 0u);
    s->output = NONE;
    EXPECT_EQ(kindsFedFirstByATree(s.get(), stores), 0u);
    s->output = PLAIN;
    stores.listOrders[1] = {stores.itemLists[1]};
    for (bool& whole : gFedWhole) whole = false;
    writeReportWith(s.get(), &stores, &pipeline, &run, services, 1042);
    // The Host Report has no hosts and is not written.
    const unsigned firstFile = c.order[0] == REP_HOST ? unsigned(REP_TYPE) : c.order[0];
    EXPECT_EQ(gFedWhole[firstFile], c.firstTakes);
    EXPECT_FALSE(gFedWhole[REP_TYPE] && !c.firstTakes);
    EXPECT_TRUE(stores.listOrders[1].empty());
  }
}

TEST_F(ReportDriver, OptionalCallsAreLeftOut) {
  ReportServices services;  // writers that write nothing
  for (ReportBodyWriter& writer : services.writers) writer = writeNothing;
  services.description = descriptionOf14;
  s->descriptions = 0;
  s->runTime = 0;
  s->reports[REP_REQ].on = 1;
  s->reports[REP_HOURSUM].on = 1;

  writeReportWith(s.get(), &stores, &pipeline, &run, services, 1042);

  EXPECT_EQ(recording::log(),
            (Calls{"docHead", "pageTitle", "analysisSpan 777 5000 9000", "headEnd", "reportTitle 9",
                   "reportEnd 9", "reportSeparator", "reportTitle 14", "reportEnd 14",
                   "reportSeparator", "footStart", "creditLine", "pageFooter", "docTail"}));
  EXPECT_EQ(diagnostics(),
            "F: Opening " + path_ + " as output file\n" + "F: Closing " + path_ + "\n");
}

TEST_F(ReportDriver, StandardOutputInAnySpellingStaysOpen) {
  for (const char* name : {"-", "stdout", "STDOUT", "StdOut"}) {
    SCOPED_TRACE(name);
    recording::log().clear();
    std::string text = name;
    s->outFile = text.data();
    writeReportWith(s.get(), &stores, &pipeline, &run, ReportServices{}, 1000);
    EXPECT_TRUE(recording::lastOutWasStdout());
    EXPECT_EQ(recording::log().back(), "docTail");
    EXPECT_EQ(readFile(path_), "<missing>");
  }
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "F: Opening stdout as output file\n";
  EXPECT_EQ(diagnostics(), expected);             // and never "Closing"
  EXPECT_NE(fcntl(fileno(stdout), F_GETFD), -1);  // standard output was not closed
}

TEST_F(ReportDriver, AnOutputFileThatCannotBeOpenedIsFatal) {
  ::diagnostics().channel = nullptr;
  ::diagnostics().wrapWidth = 200;
  std::string name = "/nonexistent-directory/out.html";
  s->outFile = name.data();
  EXPECT_EXIT(writeReportWith(s.get(), &stores, &pipeline, &run, ReportServices{}, 1000),
              testing::ExitedWithCode(1),
              "^ovelin: Fatal error: failed to open output file /nonexistent-directory/out.html "
              "for writing: exiting\n$");
}

TEST_F(ReportDriver, OutputNoneWritesNothing) {
  s->output = NONE;
  s->reports[REP_GENSUM].on = 1;
  writeReportWith(s.get(), &stores, &pipeline, &run, standardReportServices(), 1000);
  EXPECT_TRUE(recording::log().empty());
  EXPECT_EQ(readFile(path_), "<missing>");
  EXPECT_EQ(diagnostics(), "");
}

// Pruning.

bool keepOnlyIndex(const char* name, size_t length, bool, const FilterEntry*) {
  // Exactly length bytes are compared, without relying on a terminating null.
  return std::string(name, length) == "/index.html";
}

TEST_F(ReportDriver, PruneTurnsOffEveryTimeReportOnceWhenNoDatedLineWasCounted) {
  window.firstNode = nullptr;
  run.on[REP_MONTH] = true;
  run.on[REP_FIVESUM] = true;
  run.on[REP_GENSUM] = true;
  pruneEmptyReports(s.get(), stores, &run, ReportServices{}, nullptr);
  for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) EXPECT_FALSE(run.on[r]) << r;
  EXPECT_TRUE(run.on[REP_GENSUM]);
  pruneEmptyReports(s.get(), stores, &run, ReportServices{}, nullptr);  // none left on: no second warning
  EXPECT_EQ(diagnostics(), "ovelin: Warning R: Turning off empty time reports\n");
}

TEST_F(ReportDriver, PruneKeepsItemReportsWithAShowingItemOnly) {
  run.on[REP_REQ] = true;          // /index.html has 2 requests
  run.on[REP_FAIL] = true;         // no failures
  run.on[REP_HOST] = true;         // no host list at all
  run.on[REP_USER] = false;         // off: not examined, no warning
  run.on[REP_SEARCHQUERY] = true;  // nothing derived
  run.on[REP_YEAR] = true;
  pruneEmptyReports(s.get(), stores, &run, ReportServices{}, nullptr);
  EXPECT_TRUE(run.on[REP_REQ]);
  EXPECT_TRUE(run.on[REP_YEAR]);
  EXPECT_FALSE(run.on[REP_FAIL]);
  EXPECT_FALSE(run.on[REP_HOST]);
  EXPECT_FALSE(run.on[REP_SEARCHQUERY]);
  EXPECT_EQ(diagnostics(),
            "ovelin: Warning R: Turning off empty Failure Report\n"
            "ovelin: Warning R: Turning off empty Host Report\n"
            "ovelin: Warning R: Turning off empty Search Query Report\n");
}

TEST_F(ReportDriver, PruneTestsNamesAgainstTheOutputFilterAndSecondLists) {
  ReportServices services;
  services.keepName = keepOnlyIndex;
  stores.itemLists[1] = fixture::makeList({{"/other.html", 2}});
  ItemEntry* second[ITEM_KIND_COUNT] = {};
  run.on[REP_REQ] = true;
  pruneEmptyReports(s.get(), stores, &run, services, second);
  EXPECT_FALSE(run.on[REP_REQ]);

  run.on[REP_REQ] = true;
  second[1] = fixture::makeList({{"/index.html", 1}});
  pruneEmptyReports(s.get(), stores, &run, services, second);
  EXPECT_TRUE(run.on[REP_REQ]);
  EXPECT_EQ(diagnostics(), "ovelin: Warning R: Turning off empty Request Report\n");
}

TEST_F(ReportDriver, PruneUsesTheReportsOutputIncludeExcludeChain) {
  std::string error;
  FilterEntry* excludeIndex = nullptr;
  ASSERT_EQ(addFilterPattern(&excludeIndex, false, "/index.html", false, &error), FilterAdd::ADDED);
  FilterEntry* includeHtml = nullptr;
  ASSERT_EQ(addFilterPattern(&includeHtml, true, "*.html", false, &error), FilterAdd::ADDED);
  run.on[REP_REQ] = true;
  s->reports[REP_REQ].outputFilter = includeHtml;
  pruneEmptyReports(s.get(), stores, &run, standardReportServices(), nullptr);
  EXPECT_TRUE(run.on[REP_REQ]);
  s->reports[REP_REQ].outputFilter = excludeIndex;
  pruneEmptyReports(s.get(), stores, &run, standardReportServices(), nullptr);
  EXPECT_FALSE(run.on[REP_REQ]);
  EXPECT_EQ(diagnostics(), "ovelin: Warning R: Turning off empty Request Report\n");
}

TEST_F(ReportDriver, PruneTurnsOffArrayReportsWithoutARequest) {
  RangeBucket codes[2];
  codes[0].bound = 200;
  codes[0].requests7 = 3;  // only the request count decides
  codes[1].bound = -1;
  stores.statusRanges = codes;
  stores.procTimeRanges = nullptr;
  run.on[REP_SIZE] = true;
  run.on[REP_STATUS] = true;
  run.on[REP_PROCTIME] = true;
  sizes_[1].requests = 4;
  pruneEmptyReports(s.get(), stores, &run, ReportServices{}, nullptr);
  EXPECT_TRUE(run.on[REP_SIZE]);
  EXPECT_FALSE(run.on[REP_STATUS]);
  EXPECT_FALSE(run.on[REP_PROCTIME]);
  EXPECT_EQ(diagnostics(),
            "ovelin: Warning R: Turning off empty Status Code Report\n"
            "ovelin: Warning R: Turning off empty Processing Time Report\n");
}

TEST_F(ReportDriver, PruneCountsTheCatchAllBucket) {
  // Only lines above every bound (a file over a gigabyte, an unknown status code): the
  // catch-all bucket holds them, and the report has them to show.
  RangeBucket codes[2];
  codes[0].bound = 200;
  codes[1].bound = -1;
  codes[1].requests = 2;
  stores.statusRanges = codes;
  run.on[REP_STATUS] = true;
  pruneEmptyReports(s.get(), stores, &run, ReportServices{}, nullptr);
  EXPECT_TRUE(run.on[REP_STATUS]);
  EXPECT_EQ(diagnostics(), "");
}

}  // namespace

namespace {

// The driver with the real plain-text table: every slot it calls is filled, and the
// General Summary figures reach the page.
TEST_F(ReportDriver, PlainStyleEndToEndSmoke) {
  static LanguageTexts language;
  language.strings[234] = "Successful requests";
  language.strings[239] = "Failed requests";
  run.language = &language;
  run.ops = &kPlainOps;
  s->output = ASCII;
  s->reports[REP_GENSUM].on = 1;
  setLines("F");
  stores.totals.count[SUCCESS_REQUESTS] = 1234;
  stores.totals.count[FAILED_REQUESTS] = 5;
  writeReportWith(s.get(), &stores, &pipeline, &run, standardReportServices(), 1003);
  const std::string text = readFile(path_);
  // Each summary line holds its label and its figure; how they are laid out is the style's.
  auto lineWith = [&text](const std::string& label, const std::string& figure) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return false;
    const size_t end = text.find('\n', at);
    return text.substr(at, end - at).find(figure) != std::string::npos;
  };
  EXPECT_TRUE(lineWith("Successful requests", "1234")) << text;
  EXPECT_TRUE(lineWith("Failed requests", "5")) << text;
}

}  // namespace
