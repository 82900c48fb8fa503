// The time reports through the recording operations: where rows start (quarters begun
// midway, weeks before the first day that exists), ROWS against the totals and the busiest
// period, the breaks of BACK and of every summary, and an empty store.
#include "report/time_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "output/language_fixture.h"
#include "report/recording_ops.h"
#include "base/timecode.h"

namespace {

using Calls = std::vector<std::string>;

unsigned dayOf(unsigned year, unsigned month, unsigned day) {
  return codeFromFields(year, month, day, 0, 0) / MINUTES_PER_DAY;
}

class TimeReports : public ::testing::Test {
 protected:
  void SetUp() override {
    language_.strings[371] = "%D-%m-%Y";
    language_.strings[378] = "%D-%m-%Y";
    language_.strings[380] = "Q%q %Y";
    language_.strings[372] = "%w";
    language_.strings[374] = "%H:%n";
    language_.strings[375] = "%w %H:%n";
    language_.strings[377] = "%H:%n";
    s = std::make_unique<Settings>();
    language_.bind(&run_);
    run_.ops = &recording::kOps;
    run_.window = &window;
    for (ReportSettings& r : s->reports) {
      r.columns.col[0] = 1;  // R
      r.columns.col[1] = 7;  // r
      r.columns.col[2] = COLUMN_END;
      r.graph = 'R';
    }
    recording::log().clear();
  }
  void add(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
           uint32_t requests = 1) {
    addToDaySeries(&window, codeFromFields(year, month, day, hour, minute), requests, 0, 0,
                   slots);
  }
  // The calls that show the rows: names written after the cells, request cells, shares,
  // breaks, the widths' maxima and the busiest line.
  Calls rowsOf(void (*write)(ReportContext&, int, const DateWindow&, unsigned), int report) {
    recording::log().clear();
    write(ctx(), report, window, slots);
    Calls shown;
    for (const std::string& call : recording::log()) {
      for (const char* kind : {"rowName after", "countCell", "percentCell", "periodBreak",
                               "busiestLine", "columnWidths"}) {
        if (call.rfind(kind, 0) == 0) shown.push_back(call);
      }
    }
    return shown;
  }
  // The document's context, writing to standard output (the recording table writes nothing
  // there).
  ReportContext& ctx() {
    prepareContext(&ctx_, stdout, s.get(), &run_);
    return ctx_;
  }
  TestLanguage language_;
  std::unique_ptr<Settings> s;
  DateWindow window;  // the run's window the day series is added to
  ReportRun run_;
  unsigned slots = 288;
  ReportContext ctx_;
};

TEST_F(TimeReports, AQuarterBegunMidwayIsDatedAtItsFirstDayAndBackBreaksBeforeOctober) {
  s->reports[REP_QUARTERLY].back = 1;
  add(2024, 1, 15, 9, 0);   // 15 Feb 2024
  add(2024, 10, 10, 9, 0);  // 10 Nov 2024
  add(2025, 0, 3, 9, 0);    // 3 Jan 2025
  const unsigned q1 = dayOf(2024, 0, 1);
  // Newest first: Q1 2025, then the October quarter after a break, two empty quarters and
  // Q1 2024. The three quarters with one request tie; the earliest, from 1 January 2024
  // (not 15 February) to 89 days later, is the busiest.
  EXPECT_EQ(rowsOf(writeTimeReport, REP_QUARTERLY),
            (Calls{"columnWidths 1 R1 P0 B0 N0 unit0", "countCell R 1 w1", "percentCell r 1/3 w7",
                   "rowName after 'Q1 2025' mode3 w7 first indent0", "periodBreak",
                   "countCell R 1 w1", "percentCell r 1/3 w7",
                   "rowName after 'Q4 2024' mode3 w7 first indent0", "countCell R 0 w1",
                   "percentCell r 0/3 w7", "rowName after 'Q3 2024' mode3 w7 first indent0",
                   "countCell R 0 w1", "percentCell r 0/3 w7",
                   "rowName after 'Q2 2024' mode3 w7 first indent0", "countCell R 1 w1",
                   "percentCell r 1/3 w7", "rowName after 'Q1 2024' mode3 w7 first indent0",
                   "busiestLine 1 Q%q %Y R1 P0 B0 " + std::to_string(q1) + " 0:0 " +
                       std::to_string(q1 + 89) + " 23:59 R"}));
}

TEST_F(TimeReports, RowsKeepTheNewestWhileTotalsAndTheBusiestCoverAll) {
  // Ten days of March 2024, one request each but five on 2 March. ROWS 3 shows 8, 9 and
  // 10 March (a Sunday, WEEKBEGINSON, so a break before it); the shares are of all 14
  // requests, the widths see only the rows shown, and the busiest day is 2 March.
  s->reports[REP_DAYREP].rows = 3;
  for (unsigned d = 1; d <= 10; ++d) add(2024, 2, d, 12, 0, d == 2 ? 5 : 1);
  const unsigned march2 = dayOf(2024, 2, 2);
  EXPECT_EQ(rowsOf(writeTimeReport, REP_DAYREP),
            (Calls{"columnWidths 4 R1 P0 B0 N0 unit0", "countCell R 1 w1", "percentCell r 1/14 w7",
                   "rowName after '08-Mar-2024' mode3 w11 first indent0", "countCell R 1 w1",
                   "percentCell r 1/14 w7", "rowName after '09-Mar-2024' mode3 w11 first indent0",
                   "periodBreak", "countCell R 1 w1", "percentCell r 1/14 w7",
                   "rowName after '10-Mar-2024' mode3 w11 first indent0",
                   "busiestLine 4 %D-%m-%Y R5 P0 B0 " + std::to_string(march2) + " 0:0 " +
                       std::to_string(march2) + " 23:59 R"}));
}

TEST_F(TimeReports, AWeekIsNeverDatedBeforeTheFirstDay) {
  // 1 January 1970 (day 1) is a Thursday; the Sunday before it has no day number.
  slots = 1;
  addToDaySeries(&window, MINUTES_PER_DAY + 600, 1, 0, 0, slots);
  Calls rows = rowsOf(writeTimeReport, REP_WEEK);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), "busiestLine 3 %D-%m-%Y R1 P0 B0 1 0:0 7 23:59 R");
}

TEST_F(TimeReports, SummaryRowsAndBreaks) {
  struct Case {
    int report;
    size_t rows;
    size_t breaks;
    const char* firstAfterBreak;  // the name of the row after the first break, if any
  };
  const Case cases[] = {
      {REP_DAYSUM, 7, 0, nullptr},
      {REP_HOURSUM, 24, 0, nullptr},
      {REP_WEEKHOUR, 168, 6, "Monday    00:00"},
      {REP_QUARTERSUM, 96, 5, "04:00"},
      {REP_FIVESUM, 288, 23, "01:00"},
  };
  add(2024, 2, 5, 10, 0);  // Tuesday 5 March 2024
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    Calls calls = rowsOf(writeTimeSummary, c.report);
    size_t rows = 0, breaks = 0;
    std::string afterBreak;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].rfind("rowName after", 0) == 0) ++rows;
      if (calls[i] == "periodBreak" && breaks++ == 0) afterBreak = calls[i + 3];
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(breaks, c.breaks);
    if (c.firstAfterBreak) {
      EXPECT_EQ(afterBreak.substr(0, afterBreak.find("' ")),
                std::string("rowName after '") + c.firstAfterBreak);
    }
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call == "countCell R 1 w1"; }),
              1);
  }
}

TEST_F(TimeReports, TheHourOfTheWeekStartsOnWeekBeginsOn) {
  s->weekBeginsOn = 2;     // Tuesday
  add(2024, 2, 5, 10, 0);  // Tuesday 5 March 2024, 10:00
  Calls calls = rowsOf(writeTimeSummary, REP_WEEKHOUR);
  // Tuesday is the first day, so its 10:00, the eleventh row, holds the request; day names
  // are padded to the widest (9), so the name column is 15 wide ("Thursday  23:59").
  EXPECT_EQ(calls[0], "columnWidths 10 R1 P0 B0 N0 unit0");
  EXPECT_EQ(calls[1 + 3 * 10], "countCell R 1 w1");
  EXPECT_EQ(calls[3 + 3 * 10], "rowName after 'Tuesday   10:00' mode3 w15 first indent0");
  EXPECT_EQ(calls.back(), "rowName after 'Monday    23:00' mode3 w15 first indent0");
}

TEST_F(TimeReports, AnEmptyStoreWritesNothing) {
  recording::log().clear();
  writeTimeReport(ctx(), REP_MONTH, window, slots);
  writeTimeSummary(ctx(), REP_HOURSUM, window, slots);
  EXPECT_TRUE(recording::log().empty());
}

}  // namespace
