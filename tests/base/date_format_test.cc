// Dates from every format code, month numbers, the no-date days, the twelve-hour clock and
// padding to the widest name, with built-in English names and names of the test's own.
#include "base/date_format.h"

#include <gtest/gtest.h>

#include <string>

#include "base/timecode.h"

namespace {

// Checks formatted dates by exact string comparison. dayOf builds a day number by dividing a
// minute-based time code by the minutes in a day, and date hands it on with the start and end
// times, defaulting to no padding and month numbers shown. The tests change copies of the English
// names, so no change reaches another test. Months count from 0 here: dayOf(2024, 0, 5) is 5
// January.
unsigned dayOf(unsigned year, unsigned month, unsigned day) {
  return codeFromFields(year, month, day, 0, 0) / MINUTES_PER_DAY;
}

std::string date(const DateNames& names, const char* format, unsigned day, unsigned hour,
                 unsigned minute, unsigned endDay, unsigned endHour, unsigned endMinute,
                 bool noPadding = true, unsigned char months = 1) {
  return formatDateWith(names, format, day, hour, minute, endDay, endHour, endMinute, noPadding,
                        months);
}

TEST(FormatDate, EveryCode) {
  // Friday 5 January 2024, 14:07, to Monday 3 March 2025, 0:30.
  unsigned start = dayOf(2024, 0, 5);
  // The end differs from the start in year, month, day, hour, minute and half of the day, so a
  // code that reads the wrong side gives a wrong string.
  unsigned end = dayOf(2025, 2, 3);
  DateNames names = kEnglishDateNames;
  // A visible separator shows where the code made of a percent sign and a backspace character is
  // replaced: "a%\bb" is a, percent, backspace, b, and becomes "a|b".
  names.compSep = "|";
  struct Case {
    const char* id;
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"percent", "%%", "%"},
      {"compsep", "a%\bb", "a|b"},
      {"Y", "%Y", "2024"},
      {"y", "%y", "24"},
      {"Z", "%Z", "2025"},
      {"z", "%z", "25"},
      {"M", "%M", "01"},
      {"L", "%L", "03"},
      {"m", "%m", "Jan"},
      {"l", "%l", "Mar"},
      {"q", "%q", "1"},
      {"D", "%D", "05"},
      {"d", "%d", " 5"},
      {"E", "%E", "03"},
      {"e", "%e", " 3"},
      {"X", "%X", "2024-01-05"},
      {"w", "%w", "Fri"},
      {"H", "%H", "14"},
      {"h", "%h", "14"},
      {"I", "%I", "00"},
      {"i", "%i", " 0"},
      {"j", "%j", " 2"},
      {"k", "%k", "12"},
      {"n", "%n", "07"},
      {"o", "%o", "30"},
      {"a", "%a", "pm"},
      {"b", "%b", "am"},
      {"x", "%x", "-"},
      {"unknown code vanishes", "<%Q>", "<>"},
      {"trailing percent kept", "50%", "50%"},
      {"mixed", "%d %m %Y %H:%n%x%e %l", " 5 Jan 2024 14:07- 3 Mar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(date(names, c.format, start, 14, 7, end, 0, 30), c.expected);
  }
}

TEST(FormatDate, MonthNumbersOnlyWhenAsked) {
  // Month 10 is November. With months 0 the %M disappears and leaves "202409"; with 1 it gives
  // "20241109".
  unsigned day = dayOf(2024, 10, 9);
  EXPECT_EQ(date(kEnglishDateNames, "%Y%M%D", day, 0, 0, 0, 0, 0, true, 0), "202409");
  EXPECT_EQ(date(kEnglishDateNames, "%Y%M%D", day, 0, 0, 0, 0, 0, true, 1), "20241109");
  DateNames numeric = kEnglishDateNames;
  numeric.numericMonths = true;
  // MONTHS_BY_STYLE leaves the choice to the names' numericMonths: "11" when it is set, nothing
  // when it is not.
  EXPECT_EQ(date(numeric, "%M", day, 0, 0, 0, 0, 0, true, MONTHS_BY_STYLE), "11");
  EXPECT_EQ(date(kEnglishDateNames, "%M", day, 0, 0, 0, 0, 0, true, MONTHS_BY_STYLE), "");
}

TEST(FormatDate, NoDateKeepsOnlySeparators) {
  DateNames names = kEnglishDateNames;
  names.compSep = "\t";
  // Five fields with four separators between them, so a missing date must leave exactly four tabs,
  // keeping the columns in place.
  const char* format = "%Y%\b%M%\b%D%\b%H%\b%n";
  EXPECT_EQ(date(names, format, NO_DATE_DAY, 1, 2, 3, 4, 5), "\t\t\t\t");
  EXPECT_EQ(date(names, format, LAST_TIMECODE_DAY, 1, 2, 3, 4, 5), "\t\t\t\t");
  // Ordinary text such as the hyphen goes too; only the separator code survives a missing date.
  EXPECT_EQ(date(names, "%Y-%M", NO_DATE_DAY, 1, 2, 3, 4, 5), "");
  EXPECT_EQ(date(kEnglishDateNames, format, NO_DATE_DAY, 1, 2, 3, 4, 5), "");
}

TEST(FormatDate, TwelveHourClockAndNoonWords) {
  unsigned day = dayOf(2024, 0, 1);
  EXPECT_EQ(date(kEnglishDateNames, "%j%a", day, 0, 0, day, 0, 0), "12am");
  EXPECT_EQ(date(kEnglishDateNames, "%j%a", day, 12, 0, day, 0, 0), "12pm");
  EXPECT_EQ(date(kEnglishDateNames, "%j%a", day, 23, 0, day, 0, 0), "11pm");
  // An end hour of 24 is the midnight that closes the day, so it reads 12am like hour 0, not 12pm.
  EXPECT_EQ(date(kEnglishDateNames, "%k%b", day, 0, 0, day, 24, 0), "12am");
}

TEST(FormatDate, PaddingToWidestName) {
  DateNames names = kEnglishDateNames;
  const char* months[12] = {"January", "February", "March", "April", "May", "June",
                            "July", "August", "September", "October", "November", "December"};
  for (int m = 0; m < 12; ++m) names.months[m] = months[m];
  // Nine is the length of "September", so "May" gets six spaces when padding is on.
  names.monthWidth = 9;
  unsigned day = dayOf(2024, 4, 1);
  EXPECT_EQ(date(names, "[%m]", day, 0, 0, day, 0, 0, false), "[May      ]");
  EXPECT_EQ(date(names, "[%m]", day, 0, 0, day, 0, 0, true), "[May]");
  EXPECT_EQ(date(kEnglishDateNames, "[%a]", day, 0, 0, day, 0, 0, false), "[am]");
}

}  // namespace
