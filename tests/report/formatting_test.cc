// Time codes and file names as dates, counts with and without separators, size prefixes at the
// unit thresholds, prefixed byte amounts, count widths and bar units.
#include "report/formatting.h"

#include <gtest/gtest.h>

#include <string>

#include "../output/memory_stream.h"
#include "output/escaping.h"
#include "base/timecode.h"

namespace {

// Checks the report's number and date formatting on values close to where the result changes:
// rounding, unit steps, group separators and available width. The helpers count and bytes write
// through a memory stream, return the text and also compare the function's return value with its
// length. The other functions are called directly.
TEST(FormatDate, TimeCodesAndFileNames) {
  TimeCode code = codeFromFields(2023, 11, 31, 23, 59);
  EXPECT_STREQ(formatTimeCode(nullptr, "%D %m %Y %H:%n", code, 0), "31 Dec 2023 23:59");
  EXPECT_STREQ(expandDateCodes("/logs/access-%Y%M%D.log", code), "/logs/access-20231231.log");
  EXPECT_STREQ(expandDateCodes("plain.log", code), "plain.log");
}

std::string count(double value, unsigned width, char separator) {
  MemoryStream out;
  // The returned number has to include padding and separators, so it is compared with the whole
  // text.
  int n = writeCountWith(out.file(), putCharUnchanged, value, width, separator);
  std::string text = out.text();
  EXPECT_EQ(n, static_cast<int>(text.size())) << text;
  return text;
}

TEST(WriteCount, SeparatorsAndWidths) {
  struct Case {
    const char* id;
    double value;
    unsigned width;
    char separator;
    const char* expected;
  };
  // With a separator the fraction is cut, so 999.9999999 gives 999, but without one the value is
  // rounded and 1234.5001 gives 1235. The width covers separators too: "1,234" has five characters
  // and gets three spaces to reach 8. A width that is too small cuts nothing. The last value is
  // beyond 64-bit integers and must still print all its digits.
  const Case cases[] = {
      {"zero", 0, 0, ',', "0"},
      {"below a group", 999.9999999, 0, ',', "999"},
      {"one group", 1000, 0, ',', "1,000"},
      {"two groups", 1234567, 0, ',', "1,234,567"},
      {"largest count", 4294967295.0, 0, '.', "4.294.967.295"},
      {"padded", 1234, 8, ',', "   1,234"},
      {"width smaller than groups", 1234567, 5, ',', "1,234,567"},
      {"no separator rounds", 1234.5001, 0, 0, "1235"},
      {"no separator padded", 42, 5, 0, "   42"},
      {"huge", 1e20, 0, ',', "100,000,000,000,000,000,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(count(c.value, c.width, c.separator), c.expected);
  }
}

TEST(BytesPrefix, UnitThresholds) {
  EXPECT_EQ(bytesPrefix(0, 2), 0u);
  EXPECT_EQ(bytesPrefix(1023, 2), 0u);
  EXPECT_EQ(bytesPrefix(1024, 2), 1u);
  EXPECT_EQ(bytesPrefix(1024.0 * 1000 - 1, 2), 2u);  // 999.999 k would show as 1000.00
  EXPECT_EQ(bytesPrefix(1024.0 * 999, 2), 1u);
  EXPECT_EQ(bytesPrefix(1024.0 * 1024, 2), 2u);
  // With no decimals the step to the next unit comes at 999.5: 999.4 shows as 999, but 999.6 would
  // show as 1000.
  EXPECT_EQ(bytesPrefix(1024.0 * 999.4, 0), 1u);
  EXPECT_EQ(bytesPrefix(1024.0 * 999.6, 0), 2u);
  // The prefix stops at the largest one, however big the amount.
  EXPECT_EQ(bytesPrefix(1e300, 2), MAX_BYTES_PREFIX);
}

std::string bytes(double amount, unsigned power, unsigned width, unsigned decimals) {
  MemoryStream out;
  int n = writeBytesWith(out.file(), putCharUnchanged, amount, power, width, ',', decimals, '.');
  std::string text = out.text();
  EXPECT_EQ(n, static_cast<int>(text.size())) << text;
  return text;
}

TEST(WriteBytes, PrefixedAmounts) {
  EXPECT_EQ(bytes(1536, 1, 0, 2), "1.50");
  EXPECT_EQ(bytes(1536, 1, 7, 2), "   1.50");
  EXPECT_EQ(bytes(1024.0 * 1024 * 3.14159, 2, 0, 3), "3.142");
  EXPECT_EQ(bytes(1024.0 * 5.004, 1, 0, 2), "5.00");
  // Rounding the decimals carries into the whole part, so the result is 6.00 and not 5.100.
  EXPECT_EQ(bytes(1024.0 * 5.996, 1, 0, 2), "6.00");
  EXPECT_EQ(bytes(1536, 1, 4, 0), "   2");
  EXPECT_EQ(bytes(123456, 0, 0, 2), "123,456");  // power 0 is a count with separators
}

TEST(CountWidth, WithAndWithoutSeparators) {
  EXPECT_EQ(countWidth(0, true), 1u);
  EXPECT_EQ(countWidth(999, true), 3u);
  EXPECT_EQ(countWidth(1000, true), 5u);
  // Seven digits and two separators.
  EXPECT_EQ(countWidth(1000000, true), 9u);
  EXPECT_EQ(countWidth(1000000, false), 7u);
}

TEST(BarUnit, StepsAndRoom) {
  // A column takes its width plus 2, so the 10 uses 12 characters and a 6 uses 8.
  unsigned widths[COLUMN_COUNT] = {10, 6, 0, 6};
  ColumnList columns;
  columns.col[0] = 1;  // R
  columns.col[1] = 3;  // P
  columns.col[2] = COLUMN_END;
  // room = 76 - 12 - 8 - 8 = 48
  EXPECT_EQ(barUnitFor(1, 76, 15, widths, &columns), 1);
  // The unit is the smallest permitted step that fits the largest value into the room: 49 / 48
  // needs more than 1, so 2.
  EXPECT_EQ(barUnitFor(49, 76, 15, widths, &columns), 2);
  EXPECT_EQ(barUnitFor(48 * 6 + 1, 76, 15, widths, &columns), 8);   // 6 becomes 7
  EXPECT_EQ(barUnitFor(48 * 8 + 1, 76, 15, widths, &columns), 10);  // 8 becomes 9
  EXPECT_EQ(barUnitFor(48 * 12 + 1, 76, 15, widths, &columns), 15);
  EXPECT_EQ(barUnitFor(48 * 17 + 1, 76, 15, widths, &columns), 20);
  EXPECT_EQ(barUnitFor(48 * 22 + 1, 76, 15, widths, &columns), 25);
  EXPECT_EQ(barUnitFor(48 * 30 + 1, 76, 15, widths, &columns), 40);
  // At least 1001 per mark is needed, and the next permitted step is 1500.
  EXPECT_EQ(barUnitFor(48000 + 1, 76, 15, widths, &columns), 1500);
  // A narrow page still gives the graph MINGRAPHWIDTH marks.
  EXPECT_EQ(barUnitFor(16, 20, 15, widths, &columns), 2);
  // Column x has no cell and takes no room: still 48.
  columns.col[2] = 0;
  // The end mark moves along, because column 0 has taken its former place.
  columns.col[3] = COLUMN_END;
  EXPECT_EQ(barUnitFor(48 * 3 + 1, 76, 15, widths, &columns), 4);  // 36 columns would give 5
}


TEST(DayCountParts, PeriodLengthCutAfterTwoDecimals) {
  struct Case {
    TimeCode minutes;
    unsigned long whole;
    unsigned hundredths;
  };
  // The length in days gets 0.005 added and is then cut after two decimals. For 1620 minutes the
  // sum is exactly 1.13, which a double can miss from below. For 1433 minutes the addition carries
  // into the whole days, while 1425 gives 0.99458 and stays at 0.99.
  const Case cases[] = {
      {0, 0, 0},        // 0.005
      {1620, 1, 13},    // 1.125 + 0.005: the double gave 1.12
      {2160, 1, 50},    // 36 hours
      {11520, 8, 0},    // 8.005
      {1433, 1, 0},     // 0.99514 + 0.005 = 1.00014
      {1425, 0, 99},    // 0.98958 + 0.005
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    // Starting at 99 shows up a whole part that was not written.
    unsigned long whole = 99;
    unsigned hundredths = 99;
    // The period starts at 1440, not 0, so the result must depend on the difference of the two
    // codes.
    dayCountParts(1440, 1440 + c.minutes, &whole, &hundredths);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(hundredths, c.hundredths);
  }
}

}  // namespace
