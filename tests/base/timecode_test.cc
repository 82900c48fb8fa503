// TimeCode conversions, lineTime's validity rules, FROM/TO time texts and the day series.
#include "base/timecode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks that dates, log line times and typed time texts become the right minute codes, and that
// those codes land in the right day and bucket. A code counts minutes, with 1 January 1970 00:00
// at 1440, so dividing by 1440 gives the day number that dayToDate turns back into a date. Months
// count from 0 and days from 1. lineTime and unixLineTime judge a code against the bounds in a
// DateWindow, and addToDaySeries keeps its linked list of days in the same type.
TEST(TimeCode, FromFieldsAndBack) {
  EXPECT_EQ(codeFromFields(1970, 0, 1, 0, 0), 1440u);
  TimeCode leapNoon = codeFromFields(2000, 1, 29, 12, 0);
  CalendarDate d = dayToDate(leapNoon / 1440);
  EXPECT_EQ(d.day, 29u);
  EXPECT_EQ(d.month, 1u);
  EXPECT_EQ(d.year, 2000u);
  CalendarDate eve = dayToDate(codeFromFields(1972, 11, 31, 0, 0) / 1440);
  EXPECT_EQ(eve.day, 31u);
  EXPECT_EQ(eve.month, 11u);
  EXPECT_EQ(eve.year, 1972u);
}

TEST(TimeCode, RoundTripEveryDayOfRange) {
  unsigned first = codeFromFields(1970, 0, 1, 0, 0) / 1440;
  unsigned last = codeFromFields(2069, 11, 31, 0, 0) / 1440;
  for (unsigned n = first; n <= last; ++n) {
    CalendarDate d = dayToDate(n);
    ASSERT_EQ(codeFromFields(d.year, d.month, d.day, 0, 0) / 1440, n) << n;
  }
  EXPECT_EQ(last - first + 1, 36525u);  // 100 years, 25 of them leap years
}

TEST(TimeCode, LineTimeValidity) {
  struct Case {
    const char* id;
    unsigned day, month, year;
    LineTimeVerdict verdict;
  } cases[] = {
      {"31 Apr", 31, 3, 2005, TIME_INVALID}, {"29 Feb 2005", 29, 1, 2005, TIME_INVALID},
      {"29 Feb 2004", 29, 1, 2004, TIME_INSIDE}, {"2070", 1, 0, 2070, TIME_INVALID},
      {"1969", 31, 11, 1969, TIME_INVALID},      {"day 0", 0, 0, 2005, TIME_INVALID},
      {"month 12", 1, 12, 2005, TIME_INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh window sets no bound that shuts out 2004, so the verdicts here come from the date
    // alone. The month counts from 0, which makes 12 invalid.
    DateWindow w;
    TimeCode code = 0;
    EXPECT_EQ(lineTime(&w, 10, 30, c.day, c.month, c.year, 0, &code), c.verdict);
  }
}

TEST(TimeCode, LineTimeWindowAndOffsetAndCache) {
  DateWindow w;
  w.bounds.from = codeFromFields(2005, 0, 1, 0, 0);
  w.bounds.to = codeFromFields(2005, 0, 1, 23, 59);
  TimeCode code;
  EXPECT_EQ(lineTime(&w, 23, 59, 1, 0, 2005, 0, &code), TIME_INSIDE);
  // The offset is added before the bounds are tested: 23:59 plus one minute is 00:00 on 2 January,
  // just past the window. The code is stored even when the verdict is TIME_OUTSIDE.
  EXPECT_EQ(lineTime(&w, 23, 59, 1, 0, 2005, 1, &code), TIME_OUTSIDE);
  EXPECT_EQ(code, codeFromFields(2005, 0, 2, 0, 0));
  EXPECT_EQ(lineTime(&w, 23, 0, 1, 0, 2005, 0, &code), TIME_INSIDE);  // same hour, cached
  EXPECT_EQ(code, codeFromFields(2005, 0, 1, 23, 0));
  EXPECT_EQ(lineTime(&w, 0, 0, 31, 11, 2004, 0, &code), TIME_OUTSIDE);
  EXPECT_EQ(unixLineTime(&w, 0, 0, &code), TIME_OUTSIDE);
  EXPECT_EQ(code, 1440u);
}

TEST(TimeCode, OffsetBeforeTheFirstMinuteIsInvalid) {
  // 1 January 1970 00:10 is minute 1450. An offset that moves it before 1970 once gave 31
  // December 1969, which reports write as no date, or, further back, a sum wrapped round to
  // a time about 8000 years ahead, which was counted and grew the day series by millions of
  // days.
  DateWindow w;
  TimeCode code = 0;
  EXPECT_EQ(lineTime(&w, 0, 10, 1, 0, 1970, -10, &code), TIME_INSIDE);
  EXPECT_EQ(code, 1440u);
  // The 7 is a marker. 1450 - 11 is 1439, below the first valid minute, and 1450 - 1500 is below
  // zero; neither may write to code.
  code = 7;
  EXPECT_EQ(lineTime(&w, 0, 10, 1, 0, 1970, -11, &code), TIME_INVALID);
  EXPECT_EQ(lineTime(&w, 0, 10, 1, 0, 1970, -1500, &code), TIME_INVALID);
  EXPECT_EQ(lineTime(&w, 0, 10, 1, 0, 1970, -40320, &code), TIME_INVALID);
  EXPECT_EQ(code, 7u);
  // 600 seconds are 10 minutes, so this is minute 1450 again and the same limits apply.
  EXPECT_EQ(unixLineTime(&w, 600, -10, &code), TIME_INSIDE);
  EXPECT_EQ(code, 1440u);
  EXPECT_EQ(unixLineTime(&w, 600, -11, &code), TIME_INVALID);
  EXPECT_EQ(unixLineTime(&w, 600, -1500, &code), TIME_INVALID);
  // The far end of the range with the largest offset forward stays a valid code.
  EXPECT_EQ(lineTime(&w, 23, 59, 31, 11, 2069, 40320, &code), TIME_INSIDE);
  EXPECT_EQ(code, codeFromFields(2069, 11, 31, 23, 59) + 40320);
}

class TimeSpec : public testing::Test {
 protected:
  void SetUp() override {
    // Relative texts are worked out from now_ in local time, so the zone is fixed before a test
    // parses one.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // 2005-06-15 10:20 UTC
  time_t now_ = 1118830800;
};

TEST_F(TimeSpec, AbsoluteRelativeAndInvalid) {
  // Signed parts count from now_, 15 June 2005. In "05+07+00" month 6 plus 7 is 13, so January
  // 2006. In "0503-100" the date is 15 March less 100 days, 5 December 2004. "23+45" is 23:20 plus
  // 45 minutes, 00:05 the next day. Without a time, FROM means 00:00 and TO means 23:59.
  struct Case {
    const char* id;
    const char* text;
    bool isFrom;
    bool ok;
    TimeCode expected;
  } cases[] = {
      {"plain date from", "050101", true, true, codeFromFields(2005, 0, 1, 0, 0)},
      {"plain date to", "050101", false, true, codeFromFields(2005, 0, 1, 23, 59)},
      {"clamped day", "040230", true, true, codeFromFields(2004, 1, 29, 0, 0)},
      {"year before 70 is 20xx", "690101", true, true, codeFromFields(2069, 0, 1, 0, 0)},
      {"year 70 is 1970", "700101", true, true, codeFromFields(1970, 0, 1, 0, 0)},
      {"with time", "050101:1230", true, true, codeFromFields(2005, 0, 1, 12, 30)},
      {"present minute", "-00-00-00:-00-00", true, true, codeFromFields(2005, 5, 15, 10, 20)},
      {"yesterday from", "-00-00-01", true, true, codeFromFields(2005, 5, 14, 0, 0)},
      {"yesterday to", "-00-00-01", false, true, codeFromFields(2005, 5, 14, 23, 59)},
      {"a year ago", "-01-00-00", false, true, codeFromFields(2004, 5, 15, 23, 59)},
      {"previous month", "+00-01+00", true, true, codeFromFields(2005, 4, 15, 0, 0)},
      {"month carry into year", "05+07+00", true, true, codeFromFields(2006, 0, 15, 0, 0)},
      {"day borrows months", "0503-100", true, true, codeFromFields(2004, 11, 5, 0, 0)},
      {"day letter", "050101E", false, true, codeFromFields(2005, 0, 1, 23, 59)},
      {"minutes carry", "050101:23+45", true, true, codeFromFields(2005, 0, 2, 0, 5)},
      {"no day", "0501", true, false, 0},
      {"hour 24", "050101:2460", true, false, 0},
      {"trailing junk", "050101x", false, false, 0},
      {"month 13", "051301", true, false, 0},
      {"one digit", "5", true, false, 0},
      {"empty", "", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TimeCode code = 0;
    ASSERT_EQ(parseTimeSpec(now_, c.text, c.isFrom, false, &code), c.ok);
    if (c.ok) {
      EXPECT_EQ(code, c.expected);
    }
  }
}

TEST_F(TimeSpec, UtcCountsFrom1970) {
  TimeCode code;
  ASSERT_TRUE(parseTimeSpec(now_, "700101:0001", true, true, &code));
  // With the UTC flag the count starts at 0 on 1 January 1970, so 00:01 is 1, not the 1441 that
  // codeFromFields would give.
  EXPECT_EQ(code, 1u);
}

TEST(DaySeries, BucketsAndGrowthBothWays) {
  DateWindow w;
  // 288 buckets make 5 minutes each. 00:04 falls in bucket 0, 23:59 in 1439 / 5 = 287, and 12:00
  // in 720 / 5 = 144.
  TimeCode may3 = codeFromFields(2005, 4, 3, 0, 4);
  addToDaySeries(&w, may3, 1, 1, 10, 288);
  addToDaySeries(&w, codeFromFields(2005, 4, 3, 23, 59), 1, 0, 5, 288);
  addToDaySeries(&w, codeFromFields(2005, 4, 1, 12, 0), 2, 0, 0, 288);
  addToDaySeries(&w, codeFromFields(2005, 4, 5, 12, 0), 3, 0, 0, 288);
  // The series starts at 3 May, grows back to the 1st and then forward to the 5th. The 2nd and 4th
  // get nodes too although nothing was counted on them, so position in the list matches the day.
  EXPECT_EQ(w.lastDay - w.firstDay, 4u);
  unsigned nodes = 0;
  for (DayBuckets* d = w.firstNode; d; d = d->next) ++nodes;
  EXPECT_EQ(nodes, 5u);
  DayBuckets* third = w.firstNode->next->next;
  EXPECT_EQ(third->requests[0], 1u);
  EXPECT_EQ(third->requests[287], 1u);
  EXPECT_EQ(third->bytes[0], 10.0);
  EXPECT_EQ(w.firstNode->requests[144], 2u);
  EXPECT_EQ(w.lastNode->requests[144], 3u);
  // From the 5th two steps back must reach the 3rd, which checks the backward links over a filled
  // gap.
  EXPECT_EQ(w.lastNode->previous->previous, third);
  // Walking back from the current node to a day in the middle.
  addToDaySeries(&w, codeFromFields(2005, 4, 2, 0, 0), 4, 0, 0, 288);
  EXPECT_EQ(w.firstNode->next->requests[0], 4u);
}

}  // namespace
