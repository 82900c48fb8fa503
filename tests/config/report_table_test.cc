// The report table: row i is report i, the codes spell the default report order, the
// families cover the number ranges their writers expect, and names and anchors are unique.
#include "config/report_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/language_files.h"
#include "config/settings.h"

namespace {

// The row index doubles as the report number, so rows can't be reordered freely. Joining the 44
// codes checks their order in one comparison: "1" is report 0, "x" is report 13 and "P" is report
// 43.
TEST(ReportTable, RowIIsReportIAndCodesSpellTheDefaultOrder) {
  std::string codes;
  for (unsigned i = 0; i < REPORT_TABLE_SIZE; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kReportTable[i].number, i);
    EXPECT_EQ(reportNumberOfCode(kReportTable[i].code), static_cast<int>(i));
    codes += kReportTable[i].code;
  }
  EXPECT_EQ(codes, "1QmWDH45dhw67xrEItiSlLofskKBvRMujJZNnYybpzcP");
  EXPECT_EQ(reportNumberOfCode('q'), -1);
  // The zero character needs its own check: a search such as strchr would match a string's
  // terminator and return a position instead of -1.
  EXPECT_EQ(reportNumberOfCode('\0'), -1);
}

// The expected family is worked out from the number alone: 0 to 7, 8 to 12, 13, 14 to 34, 35 to
// 40, and 41 upwards. A report added in the middle moves these limits, and code relying on the
// ranges has to move with them.
TEST(ReportTable, FamiliesKindsAndClassesFollowTheNumberRanges) {
  for (unsigned i = 0; i < REPORT_TABLE_SIZE; ++i) {
    SCOPED_TRACE(i);
    const ReportInfo& r = kReportTable[i];
    const ReportFamily family = i < 8     ? ReportFamily::TIME_REPORT
                                : i < 13  ? ReportFamily::TIME_SUMMARY
                                : i == 13 ? ReportFamily::GENERAL
                                : i < 35  ? ReportFamily::ITEM
                                : i < 41  ? ReportFamily::DERIVED
                                          : ReportFamily::ARRAY;
    EXPECT_EQ(r.family, family);
    // Kind and status class go together: both are set from the first item report on and both are
    // NONE before it.
    const bool counts = i >= FIRST_ITEM_REPORT;
    EXPECT_EQ(r.kind != ReportKind::NONE, counts);
    EXPECT_EQ(r.statusClass != ReportClass::NONE, counts);
    if (counts && i < 41) {
      EXPECT_LE(static_cast<unsigned>(r.kind), 5u);
    }
    EXPECT_NE(r.commands[0], nullptr);
    EXPECT_EQ(r.stem == nullptr, i == 13);
  }
}

// A set drops duplicates, so a repeated name, anchor or title makes its size smaller than the
// table.
TEST(ReportTable, NamesAnchorsAndTitlesAreUnique) {
  std::set<std::string> names, anchors;
  std::set<unsigned> titles;
  for (const ReportInfo& r : kReportTable) {
    names.insert(r.name);
    anchors.insert(r.anchor);
    titles.insert(r.title);
  }
  EXPECT_EQ(names.size(), REPORT_TABLE_SIZE);
  EXPECT_EQ(anchors.size(), REPORT_TABLE_SIZE);
  EXPECT_EQ(titles.size(), REPORT_TABLE_SIZE);
}

// Spot checks that the columns of a row hold the right values, followed by the mapping from a
// report's status class to the column it counts in: failures, redirects or requests.
TEST(ReportTable, SampleRowsAndClassColumns) {
  const ReportInfo& req = reportInfo(REP_REQ);
  EXPECT_STREQ(req.anchor, "req");
  EXPECT_STREQ(req.name, "Request Report");
  EXPECT_STREQ(req.subItems, "REQARGS");
  EXPECT_EQ(req.title, 123);
  const ReportInfo& browser = reportInfo(REP_BROWREP);
  EXPECT_STREQ(browser.commands[2], "FULLBROWSER");
  EXPECT_EQ(browser.kind, ReportKind::BROW);
  EXPECT_EQ(reportInfo(REP_STATUS).statusClass, ReportClass::ALL_COUNTED);
  EXPECT_EQ(reportInfo(REP_ORG).kind, ReportKind::HOST);
  EXPECT_STREQ(reportInfo(REP_ORG).subItems, "SUBORG2");

  EXPECT_EQ(reportClassColumn(reportInfo(REP_FAILREF).statusClass), unsigned{FAILURES});
  EXPECT_EQ(reportClassColumn(reportInfo(REP_REDIRVHOST).statusClass), unsigned{REDIRECTS});
  EXPECT_EQ(reportClassColumn(reportInfo(REP_USER).statusClass), unsigned{REQUESTS});
}

// The styles take each heading from the title column: in the shipped English language file
// that string is the report's English name.
TEST(ReportTable, TitlesNameTheReportsInTheEnglishLanguageFile) {
  // The plain style is used because it keeps the file's own texts. For example, the request report
  // has title 123, and string 123 must read "Request Report".
  LanguageTexts texts;
  readLanguageFile((std::string(OVELIN_SOURCE_DIR) + "/lang/uk.lng").c_str(), LANG_STYLE_PLAIN,
                   &texts);
  for (unsigned i = 0; i < REPORT_TABLE_SIZE; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(languageString(&texts, kReportTable[i].title), kReportTable[i].name);
  }
}

}  // namespace
