// The HTML style through its operations: the page head and title, the General Summary, the
// go-to lines, the foot with the validator badge, the framed header and footer files, and
// the preformatted table cells whose padding does not count entities.
#include "output/html_style.h"

#include <gtest/gtest.h>

#include <string>

#include "input/filters.h"
#include "markup_fixture.h"
#include "base/timecode.h"
#include "support/temp_text_file.h"

namespace {

// Each test calls single operations of the table in ops_ and compares the whole text they wrote,
// so a changed line break fails too. String 87 is set here because neither the small language nor
// prepare fills it; it would stay empty and the busiest-period line would lose its opening words.
class HtmlStyle : public MarkupStyle {
 protected:
  void SetUp() override {
    language_.strings[87] = "Busiest month:";
    prepare(HTML);
  }
};

TEST_F(HtmlStyle, HeadAndTitle) {
  // The settings keep a bare pointer to this text, so the array is static and outlives the test
  // body.
  static char sheet[] = "style.css";
  s_.styleSheet = sheet;
  ops_->cgiHeader(ctx(out_));
  ops_->docHead(ctx(out_));
  ops_->pageTitle(ctx(out_));
  // Language string 0 supplies the character set in both the CGI header and the meta element. The
  // host name is plain text here because the fixture's host address is "none".
  EXPECT_EQ(out_.text(),
            "Content-Type: text/html; charset=us-ascii\n\n"
            "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n"
            "<html>\n<head>\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=us-ascii\">\n"
            "<meta name=\"robots\" content=\"noindex,nofollow\">\n"
            "<meta name=\"GENERATOR\" content=\"ovelin " OVELIN_VERSION
            "\">\n"
            "<title>Web Server Statistics for Example Ltd</title>\n"
            "<link href=\"style.css\" rel=\"stylesheet\">\n"
            "</head>\n<body>\n"
            "<h1><a NAME=\"Top\"><IMG src=\"images/ovelino.png\" alt=\"\"> Web Server "
            "Statistics for</a> Example Ltd</h1>\n\n");

  // The word "none" as logo drops the image, while a real host address turns the name into a link.
  // The quote in the address must come out as &quot;, or it would end the HREF attribute early.
  static char none[] = "none", hostUrl[] = "http://h.example/\"x";
  s_.logo = none;
  s_.hostUrl = hostUrl;
  MemoryStream linked;
  ops_->pageTitle(ctx(linked));
  EXPECT_EQ(linked.text(),
            "<h1><a NAME=\"Top\">Web Server Statistics for</a> <a "
            "HREF=\"http://h.example/&quot;x\">Example Ltd</a></h1>\n\n");
}

TEST_F(HtmlStyle, AnalysisSpanGeneralSummaryAndFoot) {
  RunSpan span;
  // Months count from zero, so 2 is March. From 1 March 00:00 to 2 March 12:00 is 36 hours, which
  // gives 1.50 days, printed as 1,50 with the decimal comma set below.
  span.programStart = codeFromFields(2024, 2, 10, 9, 5);
  span.first = codeFromFields(2024, 2, 1, 0, 0);
  span.last = codeFromFields(2024, 2, 2, 12, 0);
  s_.gotos = 0;
  s_.decPoint = ',';
  ops_->analysisSpan(ctx(out_), &span);
  ops_->headEnd(ctx(out_));
  ops_->reportTitle(ctx(out_), REP_GENSUM);
  ops_->gensumStart(ctx(out_));
  // The number 234 is the index of the label in the language strings. NO_FIGURE here, and -1 for
  // the bytes, mean that there is no seven-day figure, so no parentheses follow. The first line
  // opens the paragraph with <p> and the next one starts with <br>; 2048 / 1024 gives 2,00
  // kilobytes.
  ops_->gensumCount(ctx(out_), 234, 12, NO_FIGURE, false);
  ops_->gensumBytes(ctx(out_), 246, 2048, -1, false);
  ops_->gensumEnd(ctx(out_));
  ops_->reportEnd(ctx(out_), REP_GENSUM);
  ops_->reportSeparator(ctx(out_));
  ops_->footStart(ctx(out_));
  ops_->creditLine(ctx(out_));
  // Zero seconds takes the "Less than 1" text instead of printing a 0.
  ops_->runTimeLine(ctx(out_), 0);
  ops_->pageFooter(ctx(out_));
  ops_->docTail(ctx(out_));
  EXPECT_EQ(out_.text(),
            "Program started at 10-Mar-2024 09:05.\n"
            "<br>Analysed requests from 01-Mar-2024 00:00 to 02-Mar-2024 12:00 (1,50 days).\n"
            "<hr>\n"
            "<h2><a NAME=\"gensum\">General Summary</a></h2>\n"
            "<p><b>Successful requests:</b> 12\n"
            "<br><b>Data transferred:</b> 2,00 kilobytes\n"
            "<hr>\n"
            "<i>This analysis was produced by <a HREF=\"https://ovelin.example.org/\">ovelin</a> "
            "<a HREF=\"https://ovelin.example.org/velmor/\">Velmor Edition 6.0.11</a>.\n"
            "<br><b>Running time:</b> Less than 1 second.\n"
            "</i>\n"
            "<p><a href=\"https://validator.w3.org/check?uri=referer\">\n"
            "<img src=\"images/html2.png\"\nalt=\"HTML 2.0 Conformant!\"></a>\n"
            "</body>\n</html>\n");

  // With the seven-day figures the sentence opens the paragraph.
  MemoryStream seven;
  ops_->gensumLastSeven(ctx(seven), codeFromFields(2024, 2, 2, 12, 0));
  // The sentence has already opened the paragraph, so this first count starts with <br>. The
  // seven-day figure 3 follows the total in parentheses.
  ops_->gensumCount(ctx(seven), 234, 12, 3, false);
  EXPECT_EQ(seven.text(),
            "<p>(Figures in parentheses refer to the 7 days to 02-Mar-2024 12:00).\n"
            "<br><b>Successful requests:</b> 12 (3)\n");
}

TEST_F(HtmlStyle, GotoLinesAndFramedIncludeFiles) {
  test_support::TempTextFile header("OURS\n");
  ASSERT_TRUE(header.written());
  static char none[] = "none";
  s_.logo = none;
  s_.headerFile = header.path();
  s_.footerFile = header.path();
  // With 2 the go-to line stands once near the top and once in the foot, not under the report
  // title, and each report in it is a link. The Host Report is switched off in the fixture and is
  // therefore not named.
  s_.gotos = 2;
  s_.pngImages = 0;
  ops_->pageTitle(ctx(out_));
  ops_->headEnd(ctx(out_));
  ops_->reportTitle(ctx(out_), REP_MONTH);
  // The footer operation closes the <i> that footStart opens. This test leaves footStart out,
  // which is why the expected text has a closing tag without its partner.
  ops_->pageFooter(ctx(out_));
  const std::string gotoLine =
      "<p>(<b>Go To</b>: <a HREF=\"#Top\">Top</a>: <a HREF=\"#gensum\">General Summary</a>: "
      "<a HREF=\"#month\">Monthly Report</a>: <a HREF=\"#req\">Request Report</a>)\n";
  EXPECT_EQ(out_.text(),
            "<h1><a NAME=\"Top\">Web Server Statistics for</a> Example Ltd</h1>\n\n"
            "<hr>\nOURS\n<hr>\n" +
                gotoLine + "<hr>\n<h2><a NAME=\"month\">Monthly Report</a></h2>\n</i>\n" +
                gotoLine +
                "<hr>\nOURS\n<p><a href=\"https://validator.w3.org/check?uri=referer\">\n"
                "<img src=\"images/html2.gif\"\nalt=\"HTML 2.0 Conformant!\"></a>\n");

  // With 1 the line moves below each report title, and the current report appears as plain text
  // between the links.
  s_.gotos = 1;
  MemoryStream current;
  ops_->reportTitle(ctx(current), REP_MONTH);
  EXPECT_EQ(current.text(),
            "<h2><a NAME=\"month\">Monthly Report</a></h2>\n"
            "<p>(<b>Go To</b>: <a HREF=\"#Top\">Top</a>: <a HREF=\"#gensum\">General "
            "Summary</a>: Monthly Report: <a HREF=\"#req\">Request Report</a>)\n");
}

TEST_F(HtmlStyle, PreformattedTimeReport) {
  ColumnList columns;
  columns.col[0] = 1;
  columns.col[1] = 7;
  columns.col[2] = COLUMN_END;
  // A capital letter draws bars with images, a small one with the mark character. The unit of 2
  // brings in the plural and "or part thereof".
  ops_->barUnitLine(ctx(out_), 'R', 2, 0);
  ops_->tableStart(ctx(out_));
  // The entity shows as one character, so the heading is five columns wide and gets three spaces
  // to reach eight. Counting its bytes would leave it unpadded and shift the column.
  ops_->colHeadCell(ctx(out_), REP_MONTH, 0, 8, "m&ouml;nth", false);
  ops_->colHeadCell(ctx(out_), REP_MONTH, 1, 5, "#reqs", false);
  ops_->colHeadEnd(ctx(out_), REP_MONTH);
  ops_->colRuleCell(ctx(out_), REP_MONTH, 0, 8, "");
  ops_->colRuleCell(ctx(out_), REP_MONTH, 1, 5, "");
  ops_->colRuleEnd(ctx(out_), REP_MONTH);
  RowLabel label;
  label.name = "Mar 2024";
  // rowName is meant to be called both before and after the figures of a row. It writes when
  // isBefore agrees with labelFirst, here in the call before the figures.
  label.labelFirst = true;
  label.isBefore = true;
  label.width = 8;
  ops_->rowName(ctx(out_), REP_MONTH, &label);
  // An awkward separator on purpose: 1&234 fills the five columns exactly, though it is written as
  // 1&amp;234.
  s_.repSepChar = '&';
  ops_->countCell(ctx(out_), REP_MONTH, 1, 1234, 5);
  ops_->percentCell(ctx(out_), REP_MONTH, 7, 1, 1, 6);
  // A length of 3 is put together from a two-unit and a one-unit image. The first carries the
  // whole bar as its alternative text and the second an empty one, so a text browser shows +++
  // once.
  ops_->barCell(ctx(out_), 3, 'R');
  ops_->rowEnd(ctx(out_), REP_MONTH);
  ops_->periodBreak(ctx(out_), &columns);
  label.name = "Apr 2024";
  ops_->rowName(ctx(out_), REP_MONTH, &label);
  ops_->countCell(ctx(out_), REP_MONTH, 1, 7, 5);
  // A share of zero leaves the six columns blank, which keeps the bar after it aligned.
  ops_->percentCell(ctx(out_), REP_MONTH, 7, 0, 1, 6);
  ops_->barCell(ctx(out_), 2, 'r');
  ops_->rowEnd(ctx(out_), REP_MONTH);
  ops_->tableEnd(ctx(out_));
  PeriodAmount busiest;
  busiest.bytes = 2048;
  // The period start is a day number, so the minute code is divided by the minutes in a day.
  busiest.fromDay = codeFromFields(2024, 2, 1, 0, 0) / MINUTES_PER_DAY;
  ops_->busiestLine(ctx(out_), REP_MONTH, "%m %Y", &busiest, 'B');
  EXPECT_EQ(out_.text(),
            "<p>\nEach unit (<img src=\"images/barb1.png\" alt=\"+\">) represents 2 requests or "
            "part thereof.\n"
            "<pre><tt>   m&ouml;nth: #reqs: \n"
            "--------: -----: \n"
            "Mar 2024: 1&amp;234:   100%: <img src=\"images/barb2.png\" alt=\"+++\"><img "
            "src=\"images/barb1.png\" alt=\"\">\n"
            "\n"
            "Apr 2024:     7:       : ++\n"
            "</tt></pre>\n"
            "Busiest month: Mar 2024 (2.00 kilobytes).\n");
}

TEST_F(HtmlStyle, ItemNamesArePaddedEscapedAndLinked) {
  FilterEntry* links = nullptr;
  // The list accepts names ending in .html, which decides below whether a name may become a link.
  addFilterPattern(&links, true, "*.html", false, nullptr);
  RowLabel label;
  label.links = links;
  label.escapeMode = ESCAPE_ITEM;
  label.width = 20;
  struct Case {
    const char* id;
    const char* name;
    unsigned indent;
    bool right;
    const char* expected;
  };
  // Right alignment takes the indent off the right edge: width 20 less 2 leaves 18 columns, so the
  // eight-character name gets ten spaces. The script address matches the link pattern and still
  // must stay plain text.
  const Case cases[] = {
      {"linked", "/a&b.html", 0, false, "<a href=\"/a&amp;b.html\">/a&amp;b.html</a>"},
      {"not in the link list", "/pic.gif", 2, false, "  /pic.gif"},
      {"right-aligned", "/pic.gif", 2, true, "          /pic.gif"},
      {"script address", "javascript:x.html", 0, false, "javascript:x.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    label.name = c.name;
    label.indent = c.indent;
    label.alignRight = c.right;
    MemoryStream out;
    // Both calls of a row are made; the name must come out exactly once.
    label.isBefore = true;
    ops_->rowName(ctx(out), REP_REQ, &label);
    label.isBefore = false;
    ops_->rowName(ctx(out), REP_REQ, &label);
    EXPECT_EQ(out.text(), c.expected);
  }
  MemoryStream tail;
  // A count of 1 selects the singular word.
  ops_->notListedTail(ctx(tail), REP_REQ, 1);
  EXPECT_EQ(tail.text(), "[not listed: 1 file]");
}

TEST_F(HtmlStyle, Utf8HeadingsArePaddedByDisplayColumns) {
  // Three CJK characters: nine bytes, six columns; the heading is padded as six wide.
  const char* heading = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
  // Replaces the fixture's table by one finished for UTF-8. Six columns in a width of eight need
  // two spaces, whereas the nine bytes would seem too wide already and get none.
  ops_ = finishOutputStyle(&s_, nullptr, "UTF-8");
  ops_->colHeadCell(ctx(out_), REP_MONTH, 0, 8, heading, false);
  EXPECT_EQ(out_.text(), std::string("  ") + heading + ": ");
}

}  // namespace
