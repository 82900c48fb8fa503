// What the output styles fix in the settings at finalisation: XHTML's class prefix and the
// settings the XML document relies on.
#include "config/style_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "base/diagnostics.h"
#include "base/pool.h"
#include "support/captured_diagnostics.h"

namespace {

TEST(StyleSettings, ClassPrefixKeepsOnlyClassNameCharacters) {
  // A prefix is written into every class attribute and the built-in sheet: a quote or "<"
  // would end the attribute or the style element.
  test_support::CapturedDiagnostics diagnostics;
  Settings s;
  s.cssPrefix = copyString("my\"-<pre fix>_1{");
  checkClassPrefix(&s);
  EXPECT_STREQ(s.cssPrefix, "my-prefix_1");
  EXPECT_EQ(diagnostics.text(),
            "ovelin: Warning C: CSSPREFIX may hold only letters, digits, '-' and '_': using "
            "\"my-prefix_1\"\n");
  char* kept = copyString("ok-1_");
  s.cssPrefix = kept;
  checkClassPrefix(&s);
  EXPECT_EQ(s.cssPrefix, kept);
  EXPECT_EQ(diagnostics.take().find("ok-1_"), std::string::npos);
}

TEST(StyleSettings, TheXmlDocumentSetsWhatItReliesOn) {
  Settings s;
  s.rawBytes = 0;
  s.lastSeven = 0;
  s.reportOrder[0] = REP_REQ;
  s.reportOrder[1] = REPORT_ORDER_END;
  s.reports[REP_REQ].columns = ColumnList{{1, 7, COLUMN_END}};
  diagnostics().cgi = true;
  applyXmlSettings(&s);
  EXPECT_EQ(s.rawBytes, 1);
  EXPECT_EQ(s.lastSeven, 1);
  EXPECT_FALSE(diagnostics().cgi);
  EXPECT_STREQ(s.genSumLines, "BCDEFGHIJKLMN");
  for (unsigned r = 0; r < REPORT_COUNT; ++r) EXPECT_EQ(s.reportOrder[r], r);
  EXPECT_EQ(s.reportOrder[REPORT_COUNT], REPORT_ORDER_END);
  auto letters = [](const ColumnList& list) {
    std::string text;
    for (const uint8_t* c = list.col; *c != COLUMN_END; ++c) text.push_back(kColumnLetters[*c]);
    return text;
  };
  EXPECT_EQ(letters(s.reports[REP_YEAR].columns), "RrPpBb");
  EXPECT_EQ(letters(s.reports[REP_FIVESUM].columns), "RrPpBb");
  EXPECT_EQ(letters(s.reports[REP_REQ].columns), "RrSsPpQqBbCcDEN");
  EXPECT_EQ(letters(s.reports[REP_PROCTIME].columns), "RrSsPpQqBbCcDEN");
}

}  // namespace
