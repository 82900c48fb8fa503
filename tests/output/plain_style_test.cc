// The plain-text page head, General Summary, page foot and table cells, each written into a
// memory stream and compared with the whole expected text.
#include "output/plain_style.h"

#include <gtest/gtest.h>

#include <string>

#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"
#include "base/timecode.h"
#include "style_fixture.h"
#include "support/temp_text_file.h"

namespace {

// Runs the plain style's operations with the diagnostics restarted and s_, run_ and ops_ prepared
// for ASCII. A test calls the operations in the order the page needs them, passing the context
// through ctx(), and compares the text that has gathered in the stream. Changes a test makes to s_
// afterwards take effect at the next call, since the context holds a pointer to s_.
class PlainStyle : public StyleFixture {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  // ops_ is null until prepareStyle() has run, so an override of this method has to keep that
  // call.
  void SetUp() override {
    diagnosticsInUse_.restart();
    prepareStyle(ASCII);
  }
};

// The first newline ends the rule and the second leaves a blank line under it. The 76 hyphens
// match the page width that the bar arithmetic in ColumnWidthsAndBarUnit starts from.
const std::string kRule = std::string(76, '-') + "\n\n";

TEST_F(PlainStyle, PageHead) {
  RunSpan span;
  // Months count from 0 here, so 2 is March, while days count from 1. The span below runs from 1
  // March 00:00 to 2 March 12:00, which is 36 hours or 1.50 days.
  span.programStart = codeFromFields(2024, 2, 10, 9, 5);
  span.first = codeFromFields(2024, 2, 1, 0, 0);
  span.last = codeFromFields(2024, 2, 2, 12, 0);
  ops_->docHead(ctx(out_));
  ops_->pageTitle(ctx(out_));
  ops_->analysisSpan(ctx(out_), &span);
  ops_->headEnd(ctx(out_));
  EXPECT_EQ(out_.text(),
            "Web Server Statistics for Example Ltd\n"
            "=====================================\n"
            "\n"
            "Program started at 10-Mar-2024 09:05.\n"
            "Analysed requests from 01-Mar-2024 00:00 to 02-Mar-2024 12:00 (1.50 days).\n" +
                kRule);
}

TEST_F(PlainStyle, PageHeadWithoutAnalysedRequestsAndWrapped) {
  RunSpan span;
  span.programStart = codeFromFields(2024, 2, 10, 9, 5);
  // First lies after last, which stands for a run without analysed requests: the line with the
  // period is left out and the program start remains.
  span.first = codeFromFields(2024, 2, 2, 0, 0);
  span.last = codeFromFields(2024, 2, 1, 0, 0);
  ops_->analysisSpan(ctx(out_), &span);
  EXPECT_EQ(out_.text(), "Program started at 10-Mar-2024 09:05.\n");

  MemoryStream narrow;
  // At 50 columns the line up to "to" takes 43 characters, and the next date would bring it to 55,
  // so the break comes before that date and the rest is indented by two spaces. From 1 March 00:00
  // to 9 March 06:00 is 8 days and 6 hours, hence 8.25.
  s_.plainPageWidth = 50;
  s_.runTime = 0;
  span.first = codeFromFields(2024, 2, 1, 0, 0);
  span.last = codeFromFields(2024, 2, 9, 6, 0);
  ops_->analysisSpan(ctx(narrow), &span);
  EXPECT_EQ(narrow.text(),
            "Analysed requests from 01-Mar-2024 00:00 to\n"
            "  09-Mar-2024 06:00 (8.25 days).\n");
}

TEST_F(PlainStyle, HeaderAndFooterFilesAreFramedByRules) {
  test_support::TempTextFile header("HEADER TEXT\n");
  ASSERT_TRUE(header.written());
  s_.headerFile = header.path();
  s_.footerFile = header.path();
  // No report is written between the two calls, so the rule that closes the header text and the
  // rule that opens the footer text follow one another directly.
  ops_->pageTitle(ctx(out_));
  ops_->pageFooter(ctx(out_));
  EXPECT_EQ(out_.text(),
            "Web Server Statistics for Example Ltd\n"
            "=====================================\n"
            "\n"
            "HEADER TEXT\n" +
                kRule + kRule + "HEADER TEXT\n");

  MemoryStream missing;
  char gone[] = "/tmp/ovelin_no_such_header";
  s_.footerFile = gone;
  // A footer file that can't be opened must not leave a lone rule behind, so the expected text is
  // empty.
  ops_->pageFooter(ctx(missing));
  EXPECT_EQ(missing.text(), "");
}

TEST_F(PlainStyle, GeneralSummaryFiguresPast32Bits) {
  // Every digit of a 64-bit figure, grouped, also past 2^53 where a double would round.
  ops_->gensumCount(ctx(out_), 234, 18446744073709551615ull, 4294967296ull, false);
  // This is 2^53 + 1, which a double would turn into 9,007,199,254,740,992. NO_FIGURE drops the
  // parentheses as well as the second figure.
  ops_->gensumCount(ctx(out_), 234, 9007199254740993ull, NO_FIGURE, false);
  EXPECT_EQ(out_.text(),
            "Successful requests: 18,446,744,073,709,551,615 (4,294,967,296)\n"
            "Successful requests: 9,007,199,254,740,993\n");
}

TEST_F(PlainStyle, GeneralSummary) {
  ops_->reportTitle(ctx(out_), REP_GENSUM);
  ops_->gensumStart(ctx(out_));
  ops_->gensumLastSeven(ctx(out_), codeFromFields(2024, 2, 2, 12, 0));
  ops_->gensumCount(ctx(out_), 234, 12345, 678, false);
  ops_->gensumCount(ctx(out_), 236, 5, NO_FIGURE, false);
  ops_->gensumCount(ctx(out_), 235, 1000, NO_FIGURE, true);
  // The two figures pick their units separately: 1536000 / 1048576 gives 1.46 megabytes and 1536 /
  // 1024 gives 1.50 kilobytes. The next call stays below 1024, so it prints whole bytes without
  // decimals, and its -1 leaves out the parentheses.
  ops_->gensumBytes(ctx(out_), 246, 1536000, 1536, false);
  ops_->gensumBytes(ctx(out_), 246, 999, -1, false);
  ops_->gensumEnd(ctx(out_));
  ops_->reportEnd(ctx(out_), REP_GENSUM);
  ops_->reportSeparator(ctx(out_));
  EXPECT_EQ(out_.text(),
            "General Summary\n"
            "---------------\n"
            "(Figures in parentheses refer to the 7 days to 02-Mar-2024 12:00).\n"
            "  \n"
            "Successful requests: 12,345 (678)\n"
            "Successful requests for pages: 5\n"
            "Average successful requests per day: 1,000\n"
            "Data transferred: 1.46 megabytes (1.50 kilobytes)\n"
            "Data transferred: 999 bytes\n" +
                kRule);
}

TEST_F(PlainStyle, RawBytesInTheSummary) {
  // With rawBytes set no unit is chosen: the 1536000 that GeneralSummary shows as 1.46 megabytes
  // appears here as the full grouped count.
  s_.rawBytes = 1;
  ops_->gensumBytes(ctx(out_), 246, 1536000, 2048, false);
  EXPECT_EQ(out_.text(), "Data transferred: 1,536,000 bytes (2,048 bytes)\n");
}

TEST_F(PlainStyle, PageFootAndRunningTimes) {
  ops_->footStart(ctx(out_));
  ops_->creditLine(ctx(out_));
  ops_->runTimeLine(ctx(out_), 125);
  ops_->pageFooter(ctx(out_));
  ops_->docTail(ctx(out_));
  EXPECT_EQ(out_.text(),
            "This analysis was produced by ovelin 6.0.11.\n"
            "Running time: 2 minutes, 5 seconds.\n");
  struct Case {
    long seconds;
    const char* expected;
  };
  // These are the edges of the wording: zero has a sentence of its own, 1 takes the singular for
  // minutes and seconds alike, and from a minute upwards the seconds stay even when they are 0.
  const Case cases[] = {
      {0, "Running time: Less than 1 second.\n"},
      {1, "Running time: 1 second.\n"},
      {59, "Running time: 59 seconds.\n"},
      {61, "Running time: 1 minute, 1 second.\n"},
      {120, "Running time: 2 minutes, 0 seconds.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    MemoryStream line;
    ops_->runTimeLine(ctx(line), c.seconds);
    EXPECT_EQ(line.text(), c.expected);
  }
}

TEST_F(PlainStyle, PercentCells) {
  struct Case {
    const char* id;
    double part, total;
    unsigned width;
    const char* expected;
  };
  // The width covers the figure and its percent sign, and the colon and space come after it.
  // Exactly 100 drops the decimals. A share that would round to 0.00 and a total of 0, which can't
  // be divided by, both leave a blank cell of the same width, so the columns stay aligned.
  const Case cases[] = {
      {"all", 100, 100, 6, "  100%: "},
      {"rounded", 12.345, 100, 6, "12.35%: "},
      {"tiny", 0.004, 100, 6, "      : "},
      {"no total", 5, 0, 6, "      : "},
      {"wide", 1, 3, 8, "  33.33%: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MemoryStream cell;
    ops_->percentCell(ctx(cell), REP_REQ, 7, c.part, c.total, c.width);
    EXPECT_EQ(cell.text(), c.expected);
  }
}

TEST_F(PlainStyle, ItemRowAndNotListedTail) {
  RowLabel label;
  label.name = "/index.html";
  label.width = 20;
  label.labelFirst = false;
  label.isBefore = true;
  ops_->rowStart(ctx(out_), REP_REQ, &s_.reports[REP_REQ].columns, 0, label.name, "",
                 "");
  // The name is offered twice, before and after the cells, and labelFirst decides which call
  // writes it. Here it is false, so this call writes nothing and the later one, with isBefore
  // false, puts the name at the end of the row behind its indent.
  ops_->rowName(ctx(out_), REP_REQ, &label);
  ops_->countCell(ctx(out_), REP_REQ, 1, 1234, 5);
  ops_->bytesCell(ctx(out_), REP_REQ, 5, 1536, 1, 6);
  // An index of 0 prints as three blanks, so the columns after it don't shift.
  ops_->indexCell(ctx(out_), REP_REQ, 17, 0, 3);
  label.isBefore = false;
  label.indent = 2;
  ops_->rowName(ctx(out_), REP_REQ, &label);
  ops_->rowEnd(ctx(out_), REP_REQ);
  ops_->notListedTail(ctx(out_), REP_REQ, 15);
  ops_->notListedTail(ctx(out_), REP_REQ, 1);
  EXPECT_EQ(out_.text(), " 1234:   1.50:    :   /index.html\n[not listed: 15 files][not listed: 1 file]");
}

TEST_F(PlainStyle, LeastDecimals) {
  char text[64];
  struct Case {
    double number;
    const char* expected;
  };
  // Trailing zeros go, and so does the separator when nothing follows it. In 10.000001 the 1 lies
  // beyond the decimals kept, so the result is a bare 10.
  const Case cases[] = {{5, "5"}, {0.5, "0.5"}, {2.25, "2.25"}, {0.01, "0.01"}, {10.000001, "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    formatLeastDecimals(text, sizeof text, c.number, '.');
    EXPECT_STREQ(text, c.expected);
  }
}

}  // namespace

namespace {

TEST_F(PlainStyle, ColumnWidthsAndBarUnit) {
  language_.strings[264] = "#reqs";
  language_.strings[268] = "#pages";
  language_.strings[272] = "bytes";
  language_.strings[273] = "?bytes";
  language_.strings[62] = "k";
  language_.strings[63] = "M";
  language_.strings[276] = "%bytes";
  language_.strings[382] = "%D-%m-%Y";
  language_.strings[383] = "%D-%m-%Y %H:%n";
  // SetUp() has bound the strings once already, so they are bound again after the changes above.
  language_.bind(&run_);
  s_.repSepChar = ',';
  ReportSettings& r = s_.reports[REP_DAYREP];
  r.columns.col[0] = 1;   // R
  r.columns.col[1] = 3;   // P
  r.columns.col[2] = 5;   // B
  r.columns.col[3] = COLUMN_END;
  r.graph = 'R';
  // Element 0 is the label width handed in, and the other elements start at 0 for columnWidths()
  // to fill. Both units start at 9, so the results 2 and 0 must come from the call.
  unsigned widths[COLUMN_COUNT] = {11};
  unsigned unit = 9, unit7 = 9;
  double bar = 0;
  ColumnMaxima maxima;
  maxima.requests = 123456;  // "123,456": 7
  maxima.pages = 42;
  maxima.bytes = 5.0 * 1024 * 1024;
  s_.reports[REP_DAYREP].columns = r.columns;
  // A column gets the wider of its heading and its largest figure: "123,456" with separators beats
  // "#reqs", while "#pages" beats 42. A bar unit of 3000 would need 42 marks for 123456 requests
  // in a room of 38, whereas 4000 needs 31.
  ops_->columnWidths(ctx(out_), REP_DAYREP, widths, &unit, &unit7, &bar, &maxima);
  EXPECT_EQ(widths[0], 11u);
  EXPECT_EQ(widths[1], 7u);
  EXPECT_EQ(widths[3], 6u);   // the heading is wider than 42
  EXPECT_EQ(unit, 2u);        // megabytes
  EXPECT_EQ(widths[5], 6u);   // "Mbytes" and "5.00" in BYTESDP + 4
  EXPECT_EQ(unit7, 0u);
  EXPECT_EQ(widths[13], 11u); // "01-Jan-1970"
  EXPECT_EQ(widths[14], 17u);
  EXPECT_EQ(widths[7], 6u);
  // room = 76 - 13 - 9 - 8 - 8 = 38; (123456 - 1) / 38 = 3248.8 -> 3 * 1000 -> 4000
  EXPECT_EQ(bar, 4000);

  // An item report's label column takes what the page leaves.
  unsigned itemWidths[COLUMN_COUNT] = {0};
  double noBar = 1;
  // The label width goes in as 0 and comes back as 76 - 9 - 8 - 8 = 51, where each subtracted
  // number is a column's width plus 2 for its separator. The bar unit goes in as 1 and is left
  // alone.
  ops_->columnWidths(ctx(out_), REP_DAYREP, itemWidths, &unit, &unit7, &noBar, &maxima);
  EXPECT_EQ(itemWidths[0], 76u - 9 - 8 - 8);
  EXPECT_EQ(noBar, 1);
}

}  // namespace
