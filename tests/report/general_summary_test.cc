// The General Summary: which lines are written for GENSUMLINES, the per-day averages at the
// half-hour boundary, when the seven-day figures appear, and the distinct files and hosts.
#include "report/general_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "report/item_fixture.h"
#include "report/recording_ops.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "store/stores.h"

namespace {

using Calls = std::vector<std::string>;
constexpr TimeCode DAY0 = 20000 * MINUTES_PER_DAY;  // some day in 2024

// Every figure starts at 0, so a test names just the ones it needs, in declaration order as
// designated initialisers require. setFigures copies the zeros too, which clears whatever an
// earlier call in the same test left behind.
struct Figures {
  uint32_t success = 0, success7 = 0, pages = 0, pages7 = 0, nostatus = 0, failed = 0,
           redirected = 0, info = 0, corrupt = 0, unwanted = 0;
  double bytes = 0, bytes7 = 0;
};

// GoogleTest builds a new fixture object for each test, so settings, stores and window start
// afresh. A test sets letters, span and figures, then run() returns the output calls as text. In
// "gensumCount 235 2 2 avg" the fields are the line's number, the whole figure, the seven-day
// figure ("-" when there is none) and the mark of an average.
class GeneralSummary : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<Settings>();
    report.ops = &recording::kOps;
    // The run holds a pointer to the fixture's own window, so later calls of setSpan and setWindow
    // take effect without setting this again.
    report.window = &window;
    // With every letter on, a line absent from the log is absent because of its figure or the time
    // span, not because of the selection.
    setLines("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    s->lastSeven = 0;
    setSpan(DAY0, DAY0 + 2 * MINUTES_PER_DAY);
  }
  void setSpan(TimeCode first, TimeCode last) {
    window.earliest = first;
    window.latest = last;
  }
  // A seven-day window ending at last.
  void setWindow() {
    // Reads window.latest, so setSpan must come first. A setSpan made afterwards leaves these
    // bounds at the old span.
    window.bounds.sevenDayEnd = window.latest;
    window.bounds.sevenDayStart = window.latest - MINUTES_PER_WEEK;
  }
  void setFigures(const Figures& f) {
    uint64_t* c = stores.totals.count;
    c[SUCCESS_REQUESTS] = f.success;
    c[SUCCESS_REQUESTS7] = f.success7;
    c[SUCCESS_PAGES] = f.pages;
    c[SUCCESS_PAGES7] = f.pages7;
    c[NOSTATUS_REQUESTS] = f.nostatus;
    c[FAILED_REQUESTS] = f.failed;
    c[REDIRECT_REQUESTS] = f.redirected;
    c[INFO_REQUESTS] = f.info;
    c[CORRUPT_LINES] = f.corrupt;
    c[UNWANTED_LINES] = f.unwanted;
    stores.totals.successBytes = f.bytes;
    stores.totals.successBytes7 = f.bytes7;
  }
  Calls run(ItemEntry* const* secondLists = nullptr) {
    // The log outlives a run, so without this a second run() in one test would return the first
    // run's calls as well.
    recording::log().clear();
    ReportContext ctx;
    // The tests compare the log, not this file. A tmpfile is removed by the system once it is
    // closed.
    ctx.out = tmpfile();
    ctx.settings = s.get();
    ctx.run = &report;
    ctx.ops = report.ops;
    writeGeneralSummary(ctx, stores, secondLists);
    fclose(ctx.out);
    return recording::log();
  }
  // GENSUMLINES, kept here because Settings only points at the letters.
  void setLines(const char* letters) {
    lines_ = letters;
    // Assigning to lines_ can move its buffer, so the pointer has to be taken again after each
    // change of the letters.
    s->genSumLines = lines_.data();
  }
  std::unique_ptr<Settings> s;
  Stores stores;
  DateWindow window;  // the run's window
  ReportRun report;
  std::string lines_;
};

TEST_F(GeneralSummary, OffStillWritesTheFirstLineEvenWhenZero) {
  setLines("");
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumCount 234 0 -", "gensumEnd"}));
  setFigures({.success = 9, .pages = 3, .failed = 2, .bytes = 100});
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumCount 234 9 -", "gensumEnd"}));
  s->genSumLines = nullptr;  // never set: the same as no letter
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumCount 234 9 -", "gensumEnd"}));
}

TEST_F(GeneralSummary, AllLinesWithoutSevenDays) {
  // Two days: (101 - 1) * 1440 / 2880 = 50 requests and (11 - 1) / 2 = 5 pages a day.
  setFigures({.success = 101,
              .success7 = 40,
              .pages = 11,
              .nostatus = 3,
              .failed = 4,
              .redirected = 5,
              .info = 0,
              .corrupt = 2,
              .unwanted = 7,
              .bytes = 1000,
              .bytes7 = 300});
  // The informational count is 0 and gets no line. The seven-day figures 40 and 300 show as "-"
  // because lastSeven is off. The byte average divides the whole total, 1000 / 2 = 500, without
  // the minus one used for requests and pages.
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumCount 234 101 -", "gensumCount 235 50 - avg",
                          "gensumCount 238 3 -", "gensumCount 236 11 -", "gensumCount 237 5 - avg",
                          "gensumCount 239 4 -", "gensumCount 240 5 -", "gensumCount 244 2 -",
                          "gensumCount 245 7 -", "gensumBytes 246 1000 -",
                          "gensumBytes 247 500 - avg", "gensumEnd"}));
}

// The 8 redirected requests are not written because no chosen letter stands for them. The failed
// request is, while pages and bytes are chosen or not to no effect, being 0.
TEST_F(GeneralSummary, LettersSelectLinesAndZeroFiguresAreLeftOut) {
  setLines("DFN");
  setFigures({.success = 5, .pages = 0, .failed = 1, .redirected = 8, .bytes = 0});
  EXPECT_EQ(run(),
            (Calls{"gensumStart", "gensumCount 234 5 -", "gensumCount 239 1 -", "gensumEnd"}));
}

TEST_F(GeneralSummary, AveragesNeedHalfAnHourAndTwoRequests) {
  struct Case {
    const char* id;
    TimeCode span;
    uint32_t success;
    Calls expected;
  };
  // Spans are in minutes. At 30 minutes two requests give (2 - 1) * 1440 / 30 = 48 and 60 bytes
  // give 60 * 1440 / 30 = 2880; one minute less and both averages go. A single request loses just
  // the request average: bytes still give 60 * 1440 / 3000 = 28.8, kept as a fraction.
  const Case cases[] = {
      {"29 minutes",
       29,
       2,
       {"gensumStart", "gensumCount 234 2 -", "gensumBytes 246 60 -", "gensumEnd"}},
      {"30 minutes",
       30,
       2,
       {"gensumStart", "gensumCount 234 2 -", "gensumCount 235 48 - avg", "gensumBytes 246 60 -",
        "gensumBytes 247 2880 - avg", "gensumEnd"}},
      {"one request",
       3000,
       1,
       {"gensumStart", "gensumCount 234 1 -", "gensumBytes 246 60 -", "gensumBytes 247 28.8 - avg",
        "gensumEnd"}},
      // (2 - 1) * 1440 / 3000 truncates to 0, and a zero average is not written.
      {"rounds to zero",
       3000,
       2,
       {"gensumStart", "gensumCount 234 2 -", "gensumBytes 246 60 -", "gensumBytes 247 28.8 - avg",
        "gensumEnd"}},
      // Far beyond 32 bits: the whole figure, (4e9 - 1) * 1440 / 30, neither capped nor wrapped.
      {"huge",
       30,
       4000000000u,
       {"gensumStart", "gensumCount 234 4000000000 -", "gensumCount 235 191999999952 - avg",
        "gensumBytes 246 60 -", "gensumBytes 247 2880 - avg", "gensumEnd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    setSpan(DAY0, DAY0 + c.span);
    setFigures({.success = c.success, .bytes = 60});
    EXPECT_EQ(run(), c.expected);
  }
}

TEST_F(GeneralSummary, NoDatedLineGivesNoAveragesAndNoSevenDays) {
  s->lastSeven = 1;
  // An earliest time still at its limit and a latest time of 0 stand for a log in which no line
  // had a date, so there is no span to divide by.
  setSpan(NO_UPPER_LIMIT, 0);
  setFigures({.success = 10, .pages = 4, .bytes = 60});
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumCount 234 10 -", "gensumCount 236 4 -",
                          "gensumBytes 246 60 -", "gensumEnd"}));
}

TEST_F(GeneralSummary, LastSevenWithAllDataInsideTheWindowShowsNoSevenDayFigures) {
  s->lastSeven = 1;
  // Over three days the averages are (4 - 1) / 3 = 1 request and 60 / 3 = 20 bytes. The window
  // would only repeat the whole figures, so the second column stays "-" although lastSeven is on.
  setSpan(DAY0, DAY0 + 3 * MINUTES_PER_DAY);
  setWindow();  // starts four days before the first line
  setFigures({.success = 4, .success7 = 4, .bytes = 60, .bytes7 = 60});
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumCount 234 4 -", "gensumCount 235 1 - avg",
                          "gensumBytes 246 60 -", "gensumBytes 247 20 - avg", "gensumEnd"}));
}

// The whole-period averages run over 14 days: (29 - 1) * 1440 / 20160 = 2 requests and 1400 / 14 =
// 100 bytes. Once the seven-day column is on, a zero in it is written as 0, as for the failed
// requests, and not as "-".
TEST_F(GeneralSummary, LastSevenFiguresWhenTheDataReachBeyondTheWindow) {
  s->lastSeven = 1;
  setSpan(DAY0, DAY0 + 14 * MINUTES_PER_DAY);
  setWindow();
  // 7-day average: (15 - 1) * 1440 / 10080 = 2; 7-day bytes per day: 700 / 7 = 100.
  setFigures({.success = 29,
              .success7 = 15,
              .pages = 8,
              .pages7 = 1,
              .failed = 2,
              .bytes = 1400,
              .bytes7 = 700});
  // (8 - 1) * 1440 / 20160 truncates to 0: the page average is not written, and one page
  // in the window gives no 7-day average.
  EXPECT_EQ(run(), (Calls{"gensumStart", "gensumLastSeven " + std::to_string(DAY0 + 20160),
                          "gensumCount 234 29 15", "gensumCount 235 2 2 avg", "gensumCount 236 8 1",
                          "gensumCount 239 2 0", "gensumBytes 246 1400 700",
                          "gensumBytes 247 100 100 avg", "gensumEnd"}));
  // Without the seven-day heading the first count moves up to index 1, and its second column goes
  // back to "-".
  s->lastSeven = 0;
  EXPECT_EQ(run()[1], "gensumCount 234 29 -");
}

TEST_F(GeneralSummary, DistinctFilesAndHostsCountBothListsWithRequests) {
  using fixture::Item;
  using fixture::Own;
  stores.columnMaps[1] = const_cast<ColumnMap*>(fixture::fourColumnMap());
  stores.columnMaps[5] = const_cast<ColumnMap*>(fixture::fourColumnMap());
  stores.itemLists[1] = fixture::makeList({{"/a", 3, 1},
                                       {"/b", 0, 0, 4},  // redirected only
                                       {"/c", 0, 0, 0, 0, false, Own::NONE},
                                       {"/d", 0, 0, 0, 0, false, Own::EXCLUDED}});
  // One slot for each item kind, null where a kind has no second list, as for the hosts here.
  ItemEntry* second[ITEM_KIND_COUNT] = {};
  second[1] = fixture::makeList({{"/e", 2, 0}});
  stores.itemLists[5] = fixture::makeList({{"h1", 1, 1}, {"h2", 1, 1}, {"h3", 1, 0}});
  setFigures({.success = 6});
  setLines("IJ");
  // Files are /a from the main list and /e from the second. /b was only redirected, and /c and /d
  // carry no request that counts. All three hosts have one.
  EXPECT_EQ(run(second), (Calls{"gensumStart", "gensumCount 234 6 -", "gensumCount 242 2 -",
                                "gensumCount 243 3 -", "gensumEnd"}));

  s->lastSeven = 1;
  setSpan(DAY0, DAY0 + 14 * MINUTES_PER_DAY);
  setWindow();
  // The third value of an item is its requests in the window: /a has one and /e none, so 1 of 2
  // files; h1 and h2 have one and h3 none, so 2 of 3 hosts.
  EXPECT_EQ(run(second), (Calls{"gensumStart", "gensumLastSeven " + std::to_string(DAY0 + 20160),
                                "gensumCount 234 6 0", "gensumCount 242 2 1", "gensumCount 243 3 2",
                                "gensumEnd"}));
}

}  // namespace
