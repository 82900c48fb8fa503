// The settings checks and finalisation through checkSettings, finishSettings and
// checkLogfileItems: the date window, page widths, per-report repairs, fatal output
// collisions, status classes, wildcard logfiles, the fields read per format, and include
// patterns that do not compile.
#include "report/hierarchies.h"
#include "config/check_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/finish_settings.h"
#include "config/language_files.h"
#include "config/run_settings.h"
#include "config/store_setup.h"
#include "config_fixture.h"
#include "input/aliases.h"
#include "input/filters.h"
#include "input/format_commands.h"
#include "input/log_format.h"
#include "output/output_selection.h"
#include "report/output_settings.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "store/derived_items.h"
#include "store/report_tree.h"
#include "store/stores.h"

namespace {

// Both helpers build the text expected for one warning, of class D or C. Tests join several with
// +, so a comparison with output() fixes the order of the warnings as well as their words.
std::string dmsg(const std::string& text) { return warning('D', text); }
std::string cmsg(const std::string& text) { return warning('C', text); }

class CheckSettingsTest : public ConfigTest {
 protected:
  // Configuration lines; the compiled-in logfile is dropped first.
  void lines(const std::vector<std::string>& texts) {
    line("LOGFILE none");
    for (const std::string& t : texts) line(t);
    // quiet() throws away what the commands printed, so later comparisons see only what
    // checkSettings or a later step prints. A test that is about a command's own warning calls
    // line() directly instead.
    quiet();
  }
  ReportSettings& report(unsigned r) { return settings_->reports[r]; }
  // selectOutput leaves run.language pointing at language_.texts, so this object must live as long
  // as anything that reads texts through the run. As a fixture member it outlasts the locals of a
  // test body.
  LoadedLanguage language_;  // what finalisation loads, kept by the run
};

TEST_F(CheckSettingsTest, DefaultsPassSilently) {
  checkSettings(settings_);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(report(REP_REQ).chart, REQUESTS);  // CHART ON resolved to the sort
  EXPECT_EQ(report(REP_TYPE).chart, BYTES);
  EXPECT_EQ(report(REP_OS).chart, PAGES);
  EXPECT_EQ(settings_->needs.bucketsPerDay, 24u);  // the Hourly Summary is on
  EXPECT_TRUE(settings_->needs.date);
  EXPECT_TRUE(settings_->needs.status);
  EXPECT_FALSE(settings_->needs.procTime);
}

TEST_F(CheckSettingsTest, FromLaterThanToIgnoresBoth) {
  // FROM is 1 January 2024 and TO is 1 January 2023, so no time lies between them. Both limits
  // return to their open values, and the last seven days are then counted back from the start of
  // the run, not from the rejected TO.
  lines({"FROM 240101", "TO 230101"});
  checkSettings(settings_);
  EXPECT_EQ(output(),
            cmsg("FROM time is later than TO time: would exclude everything so ignoring them"));
  EXPECT_EQ(settings_->window.from, NO_LOWER_LIMIT);
  EXPECT_EQ(settings_->window.to, NO_UPPER_LIMIT);
  EXPECT_EQ(settings_->window.sevenDayEnd, settings_->run.startCode);
  EXPECT_EQ(settings_->window.sevenDayStart, settings_->run.startCode - MINUTES_PER_WEEK);
}

TEST_F(CheckSettingsTest, ToAloneEndsTheLastSevenDays) {
  lines({"TO 230101"});
  checkSettings(settings_);
  EXPECT_EQ(output(), "");
  TimeCode to = settings_->window.to;
  EXPECT_NE(to, NO_UPPER_LIMIT);
  EXPECT_EQ(settings_->window.sevenDayEnd, to);
  EXPECT_EQ(settings_->window.sevenDayStart, to - MINUTES_PER_WEEK);
  // One limit is enough to make dateLimits needed, even though window.from is still open.
  EXPECT_TRUE(settings_->needs.dateLimits);
}

TEST_F(CheckSettingsTest, InvalidFromAndFutureFrom) {
  lines({"FROM nonsense"});
  checkSettings(settings_);
  EXPECT_EQ(output(), cmsg("Invalid FROM string nonsense: ignoring it"));
  EXPECT_EQ(settings_->window.from, NO_LOWER_LIMIT);

  // applyDefaults puts the settings back before the second half; otherwise the first FROM and the
  // changes made by checkSettings would carry over.
  applyDefaults(settings_);
  // The two-digit year 69 has to be read as 2069, since 1969 would not be later than the present.
  lines({"FROM 690101"});
  checkSettings(settings_);
  EXPECT_EQ(output(), dmsg("FROM time is later than the present"));
}

TEST_F(CheckSettingsTest, PageWidthBounds) {
  lines({"HTMLPAGEWIDTH 0"});
  checkSettings(settings_);
  EXPECT_EQ(output(), "");
  // Zero is raised to the lowest width, 1, without a warning, while a width above the maximum is
  // cut to 240 with one.
  EXPECT_EQ(settings_->htmlPageWidth, 1u);

  applyDefaults(settings_);
  lines({"HTMLPAGEWIDTH 500"});
  checkSettings(settings_);
  EXPECT_EQ(output(), cmsg("HTMLPAGEWIDTH 500 too large: using maximum allowed value of 240"));
  EXPECT_EQ(settings_->htmlPageWidth, 240u);

  applyDefaults(settings_);  // another style's width is not looked at
  // 241 is the first width past the limit, so this pins the bound itself and not just some large
  // value.
  lines({"OUTPUT ASCII", "HTMLPAGEWIDTH 500", "PLAINPAGEWIDTH 241"});
  checkSettings(settings_);
  EXPECT_EQ(output(), cmsg("PLAINPAGEWIDTH 241 too large: using maximum allowed value of 240"));
  EXPECT_EQ(settings_->htmlPageWidth, 500u);
}

TEST_F(CheckSettingsTest, SmallRepairs) {
  lines({"MARKCHAR none", "DECPOINT none", "BYTESDP 9", "ARGSINCLUDE pages,*.cgi"});
  checkSettings(settings_);
  EXPECT_EQ(output(), cmsg("MARKCHAR none not allowed. Using + instead.") +
                          cmsg("DECPOINT none not allowed. Getting it from language file "
                               "instead.") +
                          cmsg("The maximum allowed value of BYTESDP is 6. For exact numbers, "
                               "use RAWBYTES ON") +
                          cmsg("ARGSINCLUDE/EXCLUDE can't include 'pages'"));
  EXPECT_EQ(settings_->markChar, '+');
  // CHAR_NOT_GIVEN marks a character still to be filled in, which happens by the time
  // finishSettings and selectOutput have run. MARKCHAR has no such later source, so it gets + at
  // once.
  EXPECT_EQ(settings_->decPoint, CHAR_NOT_GIVEN);
  EXPECT_EQ(settings_->bytesDp, 6u);
  ASSERT_NE(settings_->argsInclude, nullptr);
  // The refused word stood at the head of the list, so the head itself must be replaced:
  // "pages,*.cgi" ends as a single entry.
  EXPECT_STREQ(settings_->argsInclude->pattern, "*.cgi");
  EXPECT_EQ(settings_->argsInclude->next, nullptr);
}

TEST_F(CheckSettingsTest, FailureReportSortedByPagesWithByteFloor) {
  lines({"FAILURE ON", "FAILSORTBY PAGES", "FAILFLOOR 10b", "FAILCOLS RrPb"});
  checkSettings(settings_);
  // The columns are reported first, then the sort, then the floor. No warning about a mismatch
  // follows, so the consistency checks must work on the repaired values: a sort and a floor in
  // requests, with R among the columns.
  EXPECT_EQ(output(),
            cmsg("In Failure Report, P, p, Q, q B, b, C and c not allowed in COLS: ignoring "
                 "them") +
                cmsg("In Failure Report, illegal SORTBY (pages): will sort by requests instead") +
                cmsg("In Failure Report, illegal FLOOR (bytes): will use -50r instead"));
  const ReportSettings& r = report(REP_FAIL);
  EXPECT_EQ(r.sortBy, REQUESTS);
  // The floor is replaced whole: 10b becomes -50r, and the 10 is lost. The Request Report in the
  // next test treats a wrong unit differently.
  EXPECT_EQ(r.floor.value, -50);
  EXPECT_EQ(r.floor.quantity, REQUESTS);
  EXPECT_EQ(r.chart, REQUESTS);
  // FAILCOLS RrPb loses P and b. The columns that remain move up in the order given, and
  // COLUMN_END closes the list, so a reader must stop there.
  EXPECT_EQ(r.columns.col[0], 1);  // R
  EXPECT_EQ(r.columns.col[1], 7);  // r
  EXPECT_EQ(r.columns.col[2], COLUMN_END);
}

TEST_F(CheckSettingsTest, RequestReportPageFloorKeepsItsNumber) {
  lines({"REQFLOOR 5p"});
  checkSettings(settings_);
  EXPECT_EQ(output(), cmsg("In Request Report, illegal FLOOR (pages): will use requests instead"));
  // Only the unit changes here: 5p becomes 5 requests.
  EXPECT_EQ(report(REP_REQ).floor.value, 5);
  EXPECT_EQ(report(REP_REQ).floor.quantity, REQUESTS);
}

TEST_F(CheckSettingsTest, HostReportChartsByTheFloorQuantity) {
  lines({"HOST ON"});
  // These two asserts pin the starting point. An alphabetical sort names no quantity to chart by,
  // so CHART_ON has to be resolved from the floor, which is in requests.
  ASSERT_EQ(report(REP_HOST).sortBy, ALPHABETICAL);
  ASSERT_EQ(report(REP_HOST).chart, CHART_ON);
  checkSettings(settings_);
  EXPECT_EQ(output(), "");
  EXPECT_EQ(report(REP_HOST).chart, REQUESTS);
  EXPECT_TRUE(settings_->needs.kind[static_cast<unsigned>(ItemKind::HOST)]);
}

TEST_F(CheckSettingsTest, ChartsAreLeftAloneWithoutChartingStyle) {
  lines({"OUTPUT ASCII", "HOST ON"});
  checkSettings(settings_);
  EXPECT_EQ(output(), "");
  // In this style CHART_ON stays unresolved after the checks, so code reading the field cannot
  // assume it names a quantity.
  EXPECT_EQ(report(REP_HOST).chart, CHART_ON);
}

TEST_F(CheckSettingsTest, ConsistencyDiagnostics) {
  struct Case {
    const char* id;
    std::vector<std::string> commands;
    std::string expected;
  };
  // Each case gives the whole output, so an extra warning fails it too. DIRCOLS R takes away the
  // bytes column that five settings of the Directory Report rely on, and each gets its own
  // warning. MONTHCOLS RPSN loses S and N but keeps P, so its graph draws no complaint, while
  // MONTHCOLS R leaves the graph without its column.
  const std::vector<Case> cases = {
      // The sort no longer matches the sub-items' sort nor the floor; the chart follows it.
      {"sort-floor", {"REQSORTBY BYTES"},
       dmsg("In Request Report, SORTBY (bytes) doesn't match ARGSSORTBY (requests)") +
           dmsg("In Request Report, SORTBY (bytes) doesn't match FLOOR (requests)") +
           dmsg("In Request Report, CHART (bytes) doesn't match FLOOR (requests)")},
      {"no-cols", {"DIRCOLS \"\""}, dmsg("Directory Report contains no COLS")},
      {"floor-not-in-cols", {"DIRCOLS R"},
       dmsg("In Directory Report, SORTBY (bytes) isn't included in COLS") +
           dmsg("In Directory Report, FLOOR (bytes) isn't included in COLS") +
           dmsg("In Directory Report, SUBSORTBY (bytes) isn't included in COLS") +
           dmsg("In Directory Report, SUBFLOOR (bytes) isn't included in COLS") +
           dmsg("In Directory Report, CHART (bytes) isn't included in COLS")},
      {"time-cols", {"MONTHCOLS RPSN"},
       cmsg("In Monthly Report, C, c, D, d, E, e, Q, q, S, s and N not allowed in COLS: "
            "ignoring them")},
      {"time-graph", {"MONTHCOLS R"}, dmsg("In Monthly Report, GRAPH (P) isn't included in COLS")},
      {"size-n", {"SIZECOLS NR"},
       cmsg("In File Size Report, N not allowed in COLS: ignoring it")},
      {"back", {"DAILYREP ON", "DAYREPBACK ON"},
       dmsg("Time reports have not all got same value of BACK")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Without this reset the commands would pile up: DIRCOLS R from one case would still raise its
    // warnings in the next.
    applyDefaults(settings_);
    lines(c.commands);
    checkSettings(settings_);
    EXPECT_EQ(output(), c.expected);
  }
}

TEST_F(CheckSettingsTest, CacheOutFileEqualToOutFileIsFatal) {
  lines({"OUTFILE /tmp/ovelin-report.out", "CACHEOUTFILE /tmp/ovelin-report.out"});
  // checkSettings ends the program here, so EXPECT_EXIT runs it in a child process and leaves
  // settings_ in this one unchanged. The text is a regular expression searched for in the child's
  // standard error.
  EXPECT_EXIT(checkSettings(settings_), testing::ExitedWithCode(1),
              "OUTFILE and CACHEOUTFILE are the same: exiting");
}

TEST_F(CheckSettingsTest, BothOnStdoutIsFatal) {
  // OUTFILE is not set because it is stdout by default, so this one command is enough for the
  // collision.
  lines({"CACHEOUTFILE stdout"});
  EXPECT_EXIT(checkSettings(settings_), testing::ExitedWithCode(1),
              "OUTFILE and CACHEOUTFILE both set to stdout: exiting");
}

TEST_F(CheckSettingsTest, NoReportAndNoCacheIsFatal) {
  lines({"OUTPUT NONE"});
  EXPECT_EXIT(checkSettings(settings_), testing::ExitedWithCode(1),
              "OUTPUT NONE and CACHEOUTFILE none selected: exiting");
}

TEST_F(CheckSettingsTest, CacheOutputWantsEverything) {
  lines({"OUTPUT NONE", "CACHEOUTFILE /tmp/ovelin-cache.out", "FILELOWMEM 3"});
  checkSettings(settings_);
  EXPECT_EQ(output(), dmsg("LOWMEM 3 prevents that item being cached"));
  // 288 is 24 * 12, one bucket for every five minutes, against the 24 hourly ones that the default
  // reports ask for.
  EXPECT_EQ(settings_->needs.bucketsPerDay, 288u);
  for (bool wanted : settings_->needs.kind) EXPECT_TRUE(wanted);
  EXPECT_TRUE(settings_->needs.procTime);
}

TEST_F(CheckSettingsTest, ComputerStyleFixesItsSeparators) {
  // The command holds a backslash and a t, two characters, which must arrive in compSep as one
  // real tab.
  lines({"OUTPUT COMPUTER", "COMPSEP a\\tb", "LANGUAGE GERMAN"});
  checkSettings(settings_);
  EXPECT_EQ(settings_->sepChar, 0);
  EXPECT_EQ(settings_->repSepChar, 0);
  EXPECT_EQ(settings_->decPoint, '.');
  EXPECT_EQ(settings_->rawBytes, 1);
  EXPECT_EQ(settings_->language, 11);
  EXPECT_STREQ(settings_->compSep, "a\tb");
}

TEST_F(CheckSettingsTest, VhostPrefixDroppedUnderLowMem3) {
  lines({"VHOSTLOWMEM 3", "LOGFORMAT COMBINED", "LOGFILE a.log http://%v", "LOGFILE b.log %v"});
  checkSettings(settings_);
  EXPECT_EQ(output(), cmsg("Ignoring %v in logfile prefixes because of VHOSTLOWMEM 3"));
  EXPECT_STREQ(settings_->logfiles->prefix, "http://");
  EXPECT_EQ(settings_->logfiles->vhostPosition, -1);
  EXPECT_STREQ(settings_->logfiles->next->prefix, "");
}

TEST_F(CheckSettingsTest, CaseInsensitiveListsAreFolded) {
  lines({"HOSTINCLUDE *.Example.COM", "USERCASE SENSITIVE", "USERINCLUDE Fred"});
  checkSettings(settings_);
  // The filters are found by slot number: 5 holds the host patterns, 2 the user patterns and, in
  // the next test, 1 the file patterns. Fred keeps its capital because USERCASE SENSITIVE was
  // given.
  EXPECT_STREQ(settings_->inputFilters[5]->pattern, "*.example.com");
  EXPECT_STREQ(settings_->inputFilters[2]->pattern, "Fred");
}

// ---- Include, exclude and alias commands compile as they are read.

TEST_F(CheckSettingsTest, BadRegexpIsRefusedAndChainKept) {
  line("FILEINCLUDE /a/*");
  quiet();
  FilterEntry* before = settings_->inputFilters[1];
  ASSERT_NE(before, nullptr);
  line("FILEINCLUDE REGEXP:(");
  std::string got = output();
  // Calling rfind with position 0 tests whether the output starts with this text. The reason in
  // the middle comes from the regular expression library, so only the beginning and the end of the
  // message are compared.
  EXPECT_EQ(got.rfind("ovelin: Warning C: Bad argument in configuration command: ignoring "
                      "it:\n  FILEINCLUDE REGEXP:(\novelin: ...cont..:   (",
                      0),
            0u)
      << got;
  EXPECT_NE(got.find(" in regular expression)\n"), std::string::npos) << got;
  // A refused pattern must leave no trace in either list: the compiled filters and the arguments
  // they came from have to stay in step.
  EXPECT_EQ(settings_->inputFilters[1], before);
  EXPECT_EQ(before->next, nullptr);
  ASSERT_NE(settings_->inputFilterArgs[1], nullptr);
  EXPECT_EQ(settings_->inputFilterArgs[1]->next, nullptr);

  line("FILEINCLUDE REGEXPI:\\.gif$");
  EXPECT_EQ(output(), "");
  EXPECT_EQ(settings_->inputFilters[1]->kind, FILTER_REGEX_INCLUDE);
  line("FILEINCLUDE none");
  EXPECT_EQ(settings_->inputFilters[1], nullptr);
  EXPECT_EQ(settings_->inputFilterArgs[1], nullptr);
}

TEST_F(CheckSettingsTest, OutputFiltersAndAliasesCompile) {
  lines({"DIRINCLUDE /images/", "HOSTREPEXCLUDE 10.0.0-5", "REQALIAS /a/* /b/$1"});
  ASSERT_NE(report(REP_DIR).outputFilter, nullptr);
  EXPECT_STREQ(report(REP_DIR).outputFilter->pattern, "/images");  // trailing slash removed
  ASSERT_NE(report(REP_HOST).outputFilter, nullptr);
  // A host pattern may be a range of addresses, so 10.0.0-5 gets the range kind and not that of a
  // plain wildcard.
  EXPECT_EQ(report(REP_HOST).outputFilter->kind, FILTER_RANGE_EXCLUDE);
  ASSERT_NE(report(REP_REQ).outputAliases, nullptr);
  EXPECT_STREQ(report(REP_REQ).outputAliases->from, "/a/*");
  line("REQALIAS none");
  EXPECT_EQ(report(REP_REQ).outputAliases, nullptr);
  EXPECT_EQ(report(REP_REQ).outputAliasArgs, nullptr);
}

// A cut into "/"-separated levels, enough to see patterns reach the tree.
void cutAtSlash(const char** start, const char** end, const char* name, const void*) {
  // A null *start asks for the first piece; otherwise the cut goes on from *end. "/a/b" gives
  // "/a", then "/b", and the third call finds the end of the string and sets *start to null, which
  // tells the caller to stop.
  const char* p = *start ? *end : name;
  if (!*p) {
    *start = nullptr;
    return;
  }
  // Starting one character on steps over the leading slash. Otherwise the piece would be empty and
  // the next call would begin at the same place. The test above has ruled out an empty rest, so p
  // + 1 is still inside the string.
  const char* q = p + 1;
  while (*q && *q != '/') ++q;
  *start = p;
  *end = q;
}

TEST_F(CheckSettingsTest, SubItemPatternsGoIntoTheTree) {
  line("SUBDIR /a/*,/b/*");
  EXPECT_EQ(output(), "");
  ReportCuts cuts;
  cuts.treeCut = [](unsigned report) -> CutFunction {
    return report == REP_DIR ? cutAtSlash : nullptr;
  };
  cuts.derivedCut = [](unsigned) -> CutFunction { return nullptr; };
  Stores stores;
  setUpStores(settings_, cuts, &stores);
  EXPECT_EQ(output(), "");
  // The trees are numbered from the first tree report, so a report code must be reduced by
  // FIRST_TREE_REPORT before it is used as an index.
  ReportTree* tree = stores.trees[REP_DIR - FIRST_TREE_REPORT];
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(tree->root, nullptr);
  // The default "*" (bucket 0) stays beside /a and /b: list commands add.
  EXPECT_EQ(tree->root->count, 3u);
}

// ---- Finalisation

TEST_F(CheckSettingsTest, StatusIncludeAloneCountsOnlyItsCodes) {
  lines({"STATUSINCLUDE 200", "OUTPUT NONE", "CACHEOUTFILE /tmp/ovelin-cache.out"});
  checkSettings(settings_);
  finishSettings(settings_, &language_);
  EXPECT_EQ(settings_->statusTable[200], STATUS_SUCCESS);
  // Once a code is included by name, codes not named are uncounted, even those such as 304 and 404
  // that have a class of their own without status commands.
  EXPECT_EQ(settings_->statusTable[304], STATUS_UNCOUNTED);
  EXPECT_EQ(settings_->statusTable[404], STATUS_UNCOUNTED);
  EXPECT_EQ(settings_->statusTable[99], STATUS_UNCOUNTED);
}

TEST_F(CheckSettingsTest, StatusClassesWithoutStatusCommands) {
  lines({"OUTPUT NONE", "CACHEOUTFILE /tmp/ovelin-cache.out", "304ISSUCCESS OFF"});
  checkSettings(settings_);
  finishSettings(settings_, &language_);
  const uint8_t* t = settings_->statusTable;
  EXPECT_EQ(t[100], STATUS_INFORMATIONAL);
  EXPECT_EQ(t[200], STATUS_SUCCESS);
  EXPECT_EQ(t[301], STATUS_REDIRECT);
  EXPECT_EQ(t[304], STATUS_REDIRECT);
  EXPECT_EQ(t[404], STATUS_FAILURE);
  EXPECT_EQ(t[599], STATUS_FAILURE);
  for (ReportSettings& r : settings_->reports) EXPECT_EQ(r.on, 0);
  Stores stores;
  setUpStores(settings_, reportCuts(), &stores);
  // A run that only writes a cache still stores items of each kind, so the maps and scripts must
  // be set up although all reports are off.
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    ASSERT_NE(stores.columnMaps[k], nullptr);
    ASSERT_NE(stores.countScripts[k], nullptr);
  }
}

TEST_F(CheckSettingsTest, SubOrgLowMemListsAndDerivedSources) {
  lines({"OUTPUT NONE", "CACHEOUTFILE /tmp/ovelin-cache.out", "SUBORG com*,10.*,example.org",
         "FILELOWMEM 3", "BROWLOWMEM 3", "SEARCHENGINE *google.* q", "TIMEOFFSET 60"});
  const TimeCode before = settings_->run.startCode;
  checkSettings(settings_);
  // TIMEOFFSET 60 moves the start time on by 60, so a time code counts minutes.
  EXPECT_EQ(settings_->run.startCode, before + 60);
  finishSettings(settings_, &language_);
  EXPECT_EQ(output(),
            dmsg("LOWMEM 3 prevents that item being cached") +
                cmsg("SUBORG com* meaningless: must specify a domain because organisations are "
                     "at different levels in different domains"));
  std::vector<std::string> patterns;
  for (StringList* p = settings_->reports[REP_ORG].subItems; p; p = p->next)
    patterns.push_back(p->text);
  // The refused com* leaves no entry, and the default "*" stays in front of the patterns that were
  // accepted.
  EXPECT_EQ(patterns, (std::vector<std::string>{"*", "10.*", "example.org"}));
  Stores stores;
  setUpStores(settings_, reportCuts(), &stores);
  // OUTPUT NONE turned every report off, so only the unconditional entries remain.
  EXPECT_EQ(stores.lowMemTreeReports[0], REP_TYPE);
  // REPORT_COUNT is no report's code and ends these lists. The derived list holds it in its first
  // place, so it is empty.
  EXPECT_EQ(stores.lowMemTreeReports[1], REPORT_COUNT);
  EXPECT_EQ(stores.lowMemDerivedReports[0], REPORT_COUNT);
  // These compare pointers: the derived items use the lists held by the settings rather than
  // copies, so those lists must outlive the stores.
  EXPECT_EQ(stores.derived[0]->extra, settings_->searchEngine);
  EXPECT_EQ(stores.derived[5]->extra, settings_->robotInclude);
}

class WildcardTest : public CheckSettingsTest {
 protected:
  void SetUp() override {
    CheckSettingsTest::SetUp();
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/ovwildXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // access2.log is made before access1.log so that creation order differs from the sorted order
    // the test expects. other.txt must not match the pattern.
    for (const char* name : {"access2.log", "access1.log", "other.txt"}) {
      FILE* f = fopen((dir_ + "/" + name).c_str(), "w");
      ASSERT_NE(f, nullptr);
      fclose(f);
    }
  }
  void TearDown() override {
    std::string command = "rm -rf " + dir_;
    if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
    CheckSettingsTest::TearDown();
  }
  std::string dir_;
};

TEST_F(WildcardTest, LogfilePatternsExpand) {
  lines({"LOGFILE " + dir_ + "/access*.log", "LOGFILE " + dir_ + "/missing*.log",
         "OUTPUT NONE", "CACHEOUTFILE " + dir_ + "/cache.out"});
  checkSettings(settings_);
  finishSettings(settings_, &language_);
  std::vector<std::string> names;
  for (LogFileEntry* e = settings_->logfiles; e; e = e->next) names.push_back(e->name);
  // One LOGFILE entry becomes two, in sorted order and in the place of the pattern. A pattern
  // without a match stays in the list as written.
  EXPECT_EQ(names, (std::vector<std::string>{dir_ + "/access1.log", dir_ + "/access2.log",
                                             dir_ + "/missing*.log"}));
}

TEST_F(CheckSettingsTest, LanguageIsReadAndBound) {
  checkSettings(settings_);
  finishSettings(settings_, &language_);
  ReportRun run;
  selectOutput(settings_, language_, &run);
  EXPECT_EQ(output(),
            dmsg("Turning all pie charts off because OUTFILE is stdout and CHARTDIR is unset"));
  // The chart that checkSettings resolved to a quantity is taken back by a later step, so its
  // value is settled only after selectOutput.
  EXPECT_EQ(settings_->reports[REP_REQ].chart, CHART_NONE);
  ASSERT_NE(run.language, nullptr);
  EXPECT_EQ(run.language, language_.texts);
  ReportContext ctx;
  ctx.settings = settings_;
  ctx.run = &run;
  EXPECT_NE(std::string(langText(ctx, 53)), "");
  EXPECT_EQ(langText(ctx, 53), languageString(run.language, 53));
  EXPECT_NE(settings_->sepChar, CHAR_NOT_GIVEN);
  EXPECT_NE(settings_->decPoint, CHAR_NOT_GIVEN);
  EXPECT_NE(run.ops, nullptr);
  // The classifiers' placeholders now show as language texts, tried before the user's.
  ASSERT_NE(settings_->reports[REP_OS].outputAliases, nullptr);
  EXPECT_STREQ(aliasedName(ctx, REP_OS, "Robots"), languageString(run.language, 262));
  EXPECT_EQ(settings_->dirSuffixLength, 10u);  // index.html
}

// ---- checkLogfileItems

class LogfileItemsTest : public CheckSettingsTest {
 protected:
  // One logfile with the given LOGFORMAT, after the checks of everything else.
  LogFileEntry* logfile(const std::vector<std::string>& commands) {
    lines(commands);
    checkSettings(settings_);
    // checkSettings has already warned about the logfile's fields. Dropping that output lets a
    // test call checkLogfileItems again and compare only the second round.
    quiet();
    return settings_->logfiles;
  }
};

TEST_F(LogfileItemsTest, UnwantedFieldsAreDroppedOrSkipped) {
  LogFileEntry* e = logfile({"SEARCHWORD OFF", "LOGFORMAT COMBINED", "LOGFILE a.log"});
  ASSERT_NE(e->formats, nullptr);
  const ItemFlags& f = e->formats->flags;
  EXPECT_EQ(f.slot[FLAG_REQUEST], FIELD_COUNTED);
  EXPECT_EQ(f.slot[FLAG_HOST], FIELD_COUNTED);      // Domain and Organisation Reports
  EXPECT_EQ(f.slot[FLAG_REFERRER], FIELD_ABSENT);   // no report and no filter: skipped
  EXPECT_EQ(f.slot[FLAG_BROWSER], FIELD_COUNTED);   // Operating System Report
  EXPECT_EQ(f.slot[FLAG_USER], FIELD_ABSENT);
  // The referrer still stands in each log line, so the parser must step over it. Its element
  // therefore stays in the format with the skipping entry; the loop ends at an element without an
  // entry.
  bool skipped = false;
  for (FormatElement* el = e->formats->format->first; el && el->entry; el = el->next)
    skipped = skipped || el->entry == &kSkippedFieldEntry;
  EXPECT_TRUE(skipped);
}

TEST_F(LogfileItemsTest, FilteredFieldsAreParsedButNotCounted) {
  LogFileEntry* e =
      logfile({"SEARCHWORD OFF", "LOGFORMAT COMBINED", "LOGFILE a.log", "REFINCLUDE *"});
  EXPECT_EQ(e->formats->flags.slot[FLAG_REFERRER], FIELD_PARSED);
}

TEST_F(LogfileItemsTest, MissingDataWarnings) {
  lines({"LOGFORMAT \"%S %r\"", "LOGFILE a.log", "FROM 000101", "STATUSEXCLUDE 404",
         "BROWINCLUDE Mozilla*"});
  checkSettings(settings_);
  // Each filter command in this test depends on a field that the format lacks: BROWINCLUDE the
  // browser, STATUSEXCLUDE the status code and FROM the date. The warning about bytes comes
  // without any filter and speaks of low counts instead.
  EXPECT_EQ(output(),
            warning('M', "Logfile " + std::string(settings_->logfiles->name) +
                             " contains lines with no browsers, which are being filtered") +
                warning('M', "Logfile " + std::string(settings_->logfiles->name) +
                                 " contains lines with no status codes, which are being "
                                 "filtered") +
                warning('M', "Logfile " + std::string(settings_->logfiles->name) +
                                 " contains lines with no dates, which are being filtered") +
                warning('M', "Logfile " + std::string(settings_->logfiles->name) +
                                 " contains lines with no bytes: byte counts may be low"));
}

TEST_F(LogfileItemsTest, NothingCountedEmptiesTheList) {
  LogFileEntry* e = logfile({"SEARCHWORD OFF", "LOGFORMAT %f", "LOGFILE refs.log"});
  // The format reads only the referrer. With the Search Word Report off nothing counts it, so the
  // format is removed and the list becomes null; callers must allow for that.
  EXPECT_EQ(e->formats, nullptr);
  EXPECT_EQ(checkLogfileItems(settings_, e), nullptr);

  applyDefaults(settings_);
  e = logfile({"LOGFORMAT %f", "LOGFILE refs.log"});  // the Search Word Report reads it
  ASSERT_NE(e->formats, nullptr);
  EXPECT_EQ(checkLogfileItems(settings_, e), e->formats);
  EXPECT_EQ(output(), warning('M', "Logfile " + std::string(e->name) +
                                       " contains lines with no file names: page counts may "
                                       "be low") +
                          warning('M', "Logfile " + std::string(e->name) +
                                           " contains lines with no bytes: byte counts may be "
                                           "low"));
}

TEST_F(LogfileItemsTest, AutoDetectionCountsAsWanted) {
  LogFileEntry* e = logfile({"LOGFILE a.log"});
  ASSERT_NE(e->formats, nullptr);
  // Without a LOGFORMAT the fields are not yet known, so the format is kept and no missing data is
  // reported.
  EXPECT_EQ(checkLogfileItems(settings_, e), e->formats);
  EXPECT_EQ(output(), "");
}

}  // namespace
