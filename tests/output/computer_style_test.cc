// The computer-readable page head, General Summary, page foot, item rows and the
// floor-and-sort line, written into a memory stream and compared with the whole text.
#include "output/computer_style.h"

#include <gtest/gtest.h>

#include <string>

#include "base/timecode.h"
#include "style_fixture.h"

namespace {

// Calls the style's operations through ops_ in page order and compares the text gathered in out_
// with the exact bytes expected. Each record is one line: a report letter, a code or column
// letters, then the figures, with a tab between fields unless compSep says otherwise. SetUp
// selects the computer codes and then the COMPUTER style, and gtest runs it on a fresh fixture for
// every test, so a test can change s_ before its calls. Since out_ keeps growing during a test, a
// check that needs one call's text alone uses its own MemoryStream.
class ComputerStyle : public StyleFixture {
 protected:
  void SetUp() override {
    language_.useComputerCodes();
    prepareStyle(COMPUTER);
  }
};

TEST_F(ComputerStyle, PageHeadSummaryAndFoot) {
  RunSpan span;
  // Months count from 0 and days from 1, so month 2, day 10 is printed as 03 and 10.
  span.programStart = codeFromFields(2024, 2, 10, 9, 5);
  span.first = codeFromFields(2024, 2, 1, 0, 0);
  span.last = codeFromFields(2024, 2, 2, 12, 0);
  ops_->docHead(ctx(out_));
  ops_->pageTitle(ctx(out_));
  ops_->analysisSpan(ctx(out_), &span);
  ops_->headEnd(ctx(out_));
  ops_->reportTitle(ctx(out_), REP_GENSUM);
  ops_->gensumStart(ctx(out_));
  ops_->gensumLastSeven(ctx(out_), codeFromFields(2024, 2, 2, 12, 0));
  ops_->gensumCount(ctx(out_), 234, 12345, 678, false);
  // The one call here with true as its last argument leaves no line: its 1000 is nowhere in the
  // expected text.
  ops_->gensumCount(ctx(out_), 235, 1000, 10, true);
  // NO_FIGURE drops just the seven-day line: CL is written with 3 and has no partner, unlike SR
  // and S7.
  ops_->gensumCount(ctx(out_), 244, 3, NO_FIGURE, false);
  ops_->gensumBytes(ctx(out_), 246, 1536000, 1536, false);
  // B7 is the last line expected, so nothing from here to docTail adds text, the credit and the
  // run time included.
  ops_->gensumEnd(ctx(out_));
  ops_->reportEnd(ctx(out_), REP_GENSUM);
  ops_->reportSeparator(ctx(out_));
  ops_->footStart(ctx(out_));
  ops_->creditLine(ctx(out_));
  ops_->runTimeLine(ctx(out_), 3);
  ops_->pageFooter(ctx(out_));
  ops_->docTail(ctx(out_));
  EXPECT_EQ(out_.text(),
            std::string("x\tVE\t</a>ovelin Velmor Edition 6.0.11 ( <a href=\"") + kProductUrl +
                "\">Ovelin</a> | <a href=\"" + kEditionUrl + "\">Velmor</a> | <a href=\"" +
                kUpdateCheckUrl +
                "\">Update Check</a> )\n"
                "x\tHN\tExample Ltd\n"
                "x\tPS\t2024\t03\t10\t09\t05\n"
                "x\tFR\t2024\t03\t01\t00\t00\n"
                "x\tLR\t2024\t03\t02\t12\t00\n"
                "x\tE7\t2024\t03\t02\t12\t00\n"
                "x\tSR\t12345\n"
                "x\tS7\t678\n"
                "x\tCL\t3\n"
                "x\tBT\t1536000\n"
                "x\tB7\t1536\n");
}

TEST_F(ComputerStyle, GeneralSummaryFiguresPast32Bits) {
  // The first figure is the largest unsigned 64-bit value, which a signed type would show as -1.
  // The second is 2^32 + 14, which a 32-bit type would cut to 14.
  ops_->gensumCount(ctx(out_), 234, 18446744073709551615ull, 4294967310ull, false);
  EXPECT_EQ(out_.text(), "x\tSR\t18446744073709551615\nx\tS7\t4294967310\n");
}

TEST_F(ComputerStyle, HostUrlLineAndSeparator) {
  char url[] = "http://www.example.com/";
  char sep[] = ";";
  s_.hostUrl = url;
  s_.compSep = sep;
  RunSpan span;
  span.first = codeFromFields(2024, 2, 2, 0, 0);
  span.last = 0;  // nothing analysed
  s_.runTime = 0;
  // An end code of 0 suppresses the FR line too, although first is set. In the next call -1
  // likewise leaves no B7 line, so BT stands alone.
  ops_->analysisSpan(ctx(out_), &span);
  ops_->gensumBytes(ctx(out_), 246, 10, -1, false);
  EXPECT_EQ(out_.text(), "x;BT;10\n");
  MemoryStream title;
  ops_->pageTitle(ctx(title));
  std::string text = title.text();
  // The search text starts with a newline because another line precedes HN, and runs on through HU
  // so that the two must be adjacent.
  EXPECT_NE(text.find("\nx;HN;Example Ltd\nx;HU;http://www.example.com/\n"), std::string::npos)
      << text;
}

TEST_F(ComputerStyle, ItemRowsAndListingLine) {
  ReportSettings& r = s_.reports[REP_REQ];
  r.columns.col[0] = 1;   // R
  r.columns.col[1] = 11;  // b
  r.columns.col[2] = COLUMN_END;
  r.floor = Floor{-50, 0, REQUESTS};
  r.sortBy = REQUESTS;
  ops_->listingLine(ctx(out_), REP_REQ, 10, nullptr);
  RowLabel label;
  label.name = "/index.html";
  // The name is offered before and after the figures. With isBefore true nothing is written, which
  // keeps the name as the last field of the row.
  label.isBefore = true;
  ops_->rowStart(ctx(out_), REP_REQ, &r.columns, 2, label.name, "", "");
  ops_->rowName(ctx(out_), REP_REQ, &label);
  ops_->rowLevel(ctx(out_), REP_REQ, 2);
  ops_->countCell(ctx(out_), REP_REQ, 1, 12, 0);
  // 1 of 3 gives 33.333; the later row's 0 of 0 must give 0.000 and not a division by zero.
  ops_->percentCell(ctx(out_), REP_REQ, 11, 1, 3, 0);
  label.isBefore = false;
  ops_->rowName(ctx(out_), REP_REQ, &label);
  ops_->rowEnd(ctx(out_), REP_REQ);
  // A row started at level 0 has neither the l before its column letters nor a level field.
  ops_->rowStart(ctx(out_), REP_REQ, &r.columns, 0, nullptr, "", "");
  ops_->countCell(ctx(out_), REP_REQ, 1, 7, 0);
  ops_->percentCell(ctx(out_), REP_REQ, 11, 0, 0, 0);
  ops_->notListedTail(ctx(out_), REP_REQ, 15);
  ops_->rowEnd(ctx(out_), REP_REQ);
  EXPECT_EQ(out_.text(),
            "r\t*f\t-50R\tr\n"
            "r\tlRb\t2\t12\t33.333\t/index.html\n"
            "r\tRb\t7\t0.000\t[not listed: 15]\n");
}

TEST_F(ComputerStyle, FloorForms) {
  struct Case {
    const char* id;
    Floor floor;
    SortBy sortBy;
    const char* expected;
  };
  // The line joins the floor's value, its optional % and its measure letter, then gives the sort
  // letter. With RANDOM, a negative floor prints its own measure (-20P, then p), while a positive
  // one keeps x. Date floors go in as time codes and come out as 20240102:0304.
  const Case cases[] = {
      {"top by random sorts by floor", {-20, 0, PAGES}, RANDOM, "r\t*f\t-20P\tp\n"},
      {"percent", {0.5, '%', BYTES}, BYTES, "r\t*f\t0.500000%B\tb\n"},
      {"plain count", {20, 0, REQUESTS}, ALPHABETICAL, "r\t*f\t20R\ta\n"},
      {"date", {static_cast<double>(codeFromFields(2024, 0, 2, 3, 4)), 0, LASTDATE}, LASTDATE,
       "r\t*f\t20240102:0304D\td\n"},
      {"first date", {static_cast<double>(codeFromFields(2024, 0, 2, 3, 4)), 0, FIRSTDATE},
       RANDOM, "r\t*f\t20240102:0304E\tx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s_.reports[REP_REQ].floor = c.floor;
    s_.reports[REP_REQ].sortBy = c.sortBy;
    MemoryStream line;
    ops_->listingLine(ctx(line), REP_REQ, 0, nullptr);
    EXPECT_EQ(line.text(), c.expected);
  }
}

TEST_F(ComputerStyle, BusiestLineByEachGraphLetter) {
  // Each \b is a single backspace character; "%\b" in the format comes out as the field separator.
  const char* format = "%Y%\b%M%\b%D";
  PeriodAmount p;
  p.requests = 12;
  p.pages = 5;
  p.bytes = 1536;
  p.fromDay = p.toDay = codeFromFields(2024, 0, 2, 0, 0) / MINUTES_PER_DAY;
  p.toHour = 23;
  p.toMinute = 59;
  // The letter's case makes no difference to the figure: p gives P and 5, and B and b give the
  // same line.
  for (char graph : {'R', 'p', 'B', 'b'})
    ops_->busiestLine(ctx(out_), REP_DAYREP, format, &p, graph);
  EXPECT_EQ(out_.text(),
            "D\t*BT\tR\t12\t2024\t01\t02\n"
            "D\t*BT\tP\t5\t2024\t01\t02\n"
            "D\t*BT\tB\t1536\t2024\t01\t02\n"
            "D\t*BT\tB\t1536\t2024\t01\t02\n");
}

TEST_F(ComputerStyle, ColumnWidthsAreZero) {
  unsigned widths[COLUMN_COUNT];
  // The presets are nonzero so that the zeros checked below must have been written by
  // columnWidths.
  for (unsigned& w : widths) w = 7;
  unsigned unit = 3, unit7 = 3;
  double bar = 5;
  ColumnMaxima maxima;
  maxima.bytes = 1e9;
  ops_->columnWidths(ctx(out_), REP_REQ, widths, &unit, &unit7, &bar, &maxima);
  for (unsigned w : widths) EXPECT_EQ(w, 0u);
  EXPECT_EQ(unit, 0u);
  EXPECT_EQ(unit7, 0u);
}

}  // namespace
