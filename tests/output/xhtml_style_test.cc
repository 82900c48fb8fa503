// The XHTML style through its operations: the document head with the built-in or a named
// style sheet and CSSPREFIX, the title block, the go-to lines, the General Summary, table
// cells and bars, and item names that are escaped and linked only to harmless addresses.
#include "output/xhtml_style.h"

#include <gtest/gtest.h>

#include <string>

#include "input/filters.h"
#include "markup_fixture.h"
#include "output/html_family.h"
#include "base/timecode.h"
#include "support/temp_text_file.h"

namespace {

// Takes the version from the macro, so the expected heads follow a change of version without an
// edit.
const std::string kGenerator = std::string("ovelin ") + OVELIN_VERSION;
const std::string kDoctype =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\n"
    "\t\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n";

// Prepares the fixture for XHTML and builds the go-to lines that the tests expect. String 87 is
// the title that busiestLine() writes in TimeReportTable.
class XhtmlStyle : public MarkupStyle {
 protected:
  void SetUp() override {
    language_.strings[87] = "Busiest month:";
    prepare(XHTML);
  }
  // Builds the line expected under the heading of the report with the anchor current. That report
  // appears as bare text, because a link to the place the reader is at would lead nowhere. An
  // empty string matches no anchor, which gives the line for the page head and foot with the three
  // reports linked. For "req" the line ends in a plain "Request Report" before the bracket.
  std::string gotoLine(const std::string& current) {
    std::string line =
        "<p class=\"goto\">(<span class=\"gototitle\">Go To</span>: <a href=\"#Top\">Top</a>";
    for (auto [anchor, title] :
         {std::pair{"gensum", "General Summary"}, std::pair{"month", "Monthly Report"},
          std::pair{"req", "Request Report"}}) {
      line += current == anchor ? std::string(" | ") + title
                                : std::string(" | <a href=\"#") + anchor + "\">" + title + "</a>";
    }
    return line + ")</p>\n";
  }
};

TEST_F(XhtmlStyle, UsesItsOwnTable) {
  // Comparing one slot shows that preparing for XHTML selected this table, which the results below
  // rely on.
  EXPECT_EQ(ops_->docHead, kXhtmlOps.docHead);
  EXPECT_STREQ(ops_->rangeDash(ctx_), "&ndash;");
  EXPECT_EQ(ops_->pageWidth(&s_), 65u);
  // The blank line at the end is part of the result: it separates the HTTP header from the
  // document that follows.
  ops_->cgiHeader(ctx(out_));
  EXPECT_EQ(out_.text(), "Content-Type: application/xhtml+xml; charset=us-ascii\n\n");
}

TEST_F(XhtmlStyle, HeadCarriesTheBuiltInSheetWithThePrefix) {
  static char prefix[] = "ov-";
  s_.cssPrefix = prefix;
  ops_->docHead(ctx(out_));
  const std::string head = out_.text();
  // The stylesheet instruction points at "#internalStyle", the id of the style element further
  // down, so the two must change together.
  const std::string opening =
      "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
      "<?xml-stylesheet href=\"#internalStyle\" type=\"text/css\"?>\n" +
      kDoctype +
      "<head>\n"
      "<title>Web Server Statistics for Example Ltd</title>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=us-ascii\" />\n"
      "<meta name=\"robots\" content=\"noindex,nofollow\" />\n"
      "<meta name=\"generator\" content=\"" +
      kGenerator +
      "\" />\n"
      "<style type=\"text/css\" id=\"internalStyle\">\n"
      "h2 {\n\tbackground-color: #A0C0F0;\n\twidth: 98%;\n";
  // The start is compared in full, up to the first rule of the sheet. The rest is sampled by the
  // loop below, whose last entry also checks that the sheet, the head and the start of the body
  // follow one another without a gap.
  EXPECT_EQ(head.substr(0, opening.size()), opening);
  for (const char* rule : {"td.ov-x {\n\tfont-family: monospace;\n\twhite-space: pre;\n}\n",
                           ".ov-xl {\n\ttext-align: left;\n\tborder-right: none;\n}\n",
                           "tr.ov-sub {background-color: #C0C0FF;\n\tfont-style: italic;\n}\n",
                           ".ov-runtimetitle {\n\tfont-weight: bold;\n}\n",
                           "a:visited:active {\n\tcolor: red;\n\ttext-decoration: underline;\n}\n"
                           "</style>\n</head>\n<body>\n"}) {
    EXPECT_NE(head.find(rule), std::string::npos) << rule;
  }
  // The eleven rules that name a class all carry the prefix; nothing else does.
  size_t prefixed = 0;
  // Counts the prefix wherever it occurs in the head. The program name in the generator line
  // begins with "ove" and so doesn't match "ov-". A new rule in the sheet that names a class
  // raises the number expected below.
  for (size_t at = head.find("ov-"); at != std::string::npos; at = head.find("ov-", at + 1))
    ++prefixed;
  EXPECT_EQ(prefixed, 11u);
  EXPECT_EQ(head.find("<link"), std::string::npos);
}

TEST_F(XhtmlStyle, HeadWithANamedStyleSheet) {
  // The ampersand and the quote would end or break the attribute, so they must come out as
  // entities in both places that carry the address: the stylesheet instruction and the link
  // element.
  static char sheet[] = "/css/a&b\".css";
  s_.styleSheet = sheet;
  // Takes out the robots line that the test above expects with the default setting.
  s_.noRobots = 0;
  ops_->docHead(ctx(out_));
  EXPECT_EQ(out_.text(),
            "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
            "<?xml-stylesheet href=\"/css/a&amp;b&quot;.css\" type=\"text/css\"?>\n" +
                kDoctype +
                "<head>\n"
                "<title>Web Server Statistics for Example Ltd</title>\n"
                "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=us-ascii\" />\n"
                "<meta name=\"generator\" content=\"" +
                kGenerator +
                "\" />\n"
                "<link href=\"/css/a&amp;b&quot;.css\" rel=\"stylesheet\" />\n"
                "</head>\n<body>\n");
}

TEST_F(XhtmlStyle, TitleBlock) {
  static char none[] = "none", absolute[] = "/pics/me.gif", remote[] = "http://cdn.example/l.png",
              plain[] = "mylogo", hostUrl[] = "http://example.com/?a=1&b=2", hostile[] = "<b>&\"",
              quoteDir[] = "img\"dir/";
  // A null pointer leaves the default setting in place, while the text "none" switches the item
  // off. The png flag is applied in every case.
  struct Case {
    const char* id;
    char* logo;
    char* logoUrl;
    char* hostUrl;
    char* hostName;
    char* imageDir;
    bool png;
    const char* expected;
  };
  // Stops inside the opening anchor tag, because the cases differ from there on: the expected text
  // goes on either with an href or with the end of the tag.
  const char* kStart = "<div class=\"header\"><h1><a name=\"Top\" id=\"Top\"";
  // A logo that begins with a slash or is a full address is used as it stands, and another name
  // gets the image directory in front. The built-in logo takes .png or .gif from the flag, but
  // "mylogo" gets no extension. Without a logo the Top anchor holds the title itself. If the host
  // is linked too, that anchor closes before the host name, since anchors must not be nested.
  const Case cases[] = {
      {"defaults", nullptr, nullptr, nullptr, nullptr, nullptr, true,
       " href=\"https://ovelin.example.org/\"><img src=\"images/ovelino.png\" alt=\"\" /></a> "
       "Web Server Statistics for Example Ltd</h1>\n\n"},
      {"gif logo", nullptr, nullptr, nullptr, nullptr, nullptr, false,
       " href=\"https://ovelin.example.org/\"><img src=\"images/ovelino.gif\" alt=\"\" /></a> "
       "Web Server Statistics for Example Ltd</h1>\n\n"},
      {"no logo, no logo link", none, none, nullptr, nullptr, nullptr, true,
       ">Web Server Statistics for Example Ltd</a></h1>\n\n"},
      {"absolute logo, linked host", absolute, nullptr, hostUrl, nullptr, nullptr, true,
       " href=\"https://ovelin.example.org/\"><img src=\"/pics/me.gif\" alt=\"\" /></a> "
       "Web Server Statistics for <a href=\"http://example.com/?a=1&amp;b=2\">Example "
       "Ltd</a></h1>\n\n"},
      {"remote logo", remote, none, nullptr, nullptr, nullptr, true,
       "><img src=\"http://cdn.example/l.png\" alt=\"\" /></a> "
       "Web Server Statistics for Example Ltd</h1>\n\n"},
      {"other logo name", plain, none, nullptr, nullptr, nullptr, true,
       "><img src=\"images/mylogo\" alt=\"\" /></a> Web Server Statistics for Example "
       "Ltd</h1>\n\n"},
      {"no logo, linked host", none, nullptr, hostUrl, nullptr, nullptr, true,
       " href=\"https://ovelin.example.org/\">Web Server Statistics for</a> "
       "<a href=\"http://example.com/?a=1&amp;b=2\">Example Ltd</a></h1>\n\n"},
      {"markup in the host name and image directory", nullptr, none, nullptr, hostile, quoteDir,
       true,
       "><img src=\"img&quot;dir/ovelino.png\" alt=\"\" /></a> Web Server Statistics for "
       "&lt;b&gt;&amp;&quot;</h1>\n\n"},
  };
  const Settings defaults = s_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Starts from the saved settings again, so that an override from one case doesn't reach the
    // next.
    s_ = defaults;
    if (c.logo) s_.logo = c.logo;
    if (c.logoUrl) s_.logoUrl = c.logoUrl;
    if (c.hostUrl) s_.hostUrl = c.hostUrl;
    if (c.hostName) s_.hostName = c.hostName;
    if (c.imageDir) s_.imageDir = c.imageDir;
    s_.pngImages = c.png;
    MemoryStream out;
    ops_->pageTitle(ctx(out));
    EXPECT_EQ(out.text(), kStart + std::string(c.expected));
  }
}

TEST_F(XhtmlStyle, AnalysisSpan) {
  RunSpan full;
  full.programStart = codeFromFields(2024, 2, 10, 9, 5);
  full.first = codeFromFields(2024, 2, 1, 0, 0);
  full.last = codeFromFields(2024, 2, 2, 12, 0);
  RunSpan empty = full;
  // One minute past the end puts first after last, which marks a span without analysed requests.
  empty.first = full.last + 1;
  struct Case {
    const char* id;
    bool runTime;
    const RunSpan* span;
    const char* expected;
  };
  // The line break belongs between the two sentences, so it appears in the first case and in no
  // other. With neither sentence to write, the paragraph is left out too, which avoids an empty
  // element on the page.
  const Case cases[] = {
      {"both", true, &full,
       "<p class=\"analysisspan\">Program started at 10-Mar-2024 09:05.\n<br />Analysed requests "
       "from 01-Mar-2024 00:00 to 02-Mar-2024 12:00 (1.50 days).</p>\n"},
      {"start only", true, &empty,
       "<p class=\"analysisspan\">Program started at 10-Mar-2024 09:05.</p>\n"},
      {"period only", false, &full,
       "<p class=\"analysisspan\">Analysed requests from 01-Mar-2024 00:00 to 02-Mar-2024 12:00 "
       "(1.50 days).</p>\n"},
      {"nothing", false, &empty, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s_.runTime = c.runTime;
    MemoryStream out;
    ops_->analysisSpan(ctx(out), c.span);
    EXPECT_EQ(out.text(), c.expected);
  }
}

TEST_F(XhtmlStyle, GotoLinesByGotos) {
  struct Case {
    const char* id;
    uint8_t gotos;
    bool underHeading, inHead, inFoot;
  };
  // With 1 the line stands under the report heading and in the foot, with 2 in the page head and
  // the foot, and with 0 nowhere.
  const Case cases[] = {
      {"ON", 1, true, false, true},
      {"FEW", 2, false, true, true},
      {"OFF", 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s_.gotos = c.gotos;
    MemoryStream out;
    // The calls follow the order of a page with one report, so a go-to line in the wrong place
    // shows up in the text. creditLine() is left out. It is the call that opens the foot's
    // paragraph, which is why the expected text has the closing paragraph tag directly after the
    // footer's opening tag.
    ops_->headEnd(ctx(out));
    ops_->reportTitle(ctx(out), REP_REQ);
    ops_->reportEnd(ctx(out), REP_REQ);
    ops_->reportSeparator(ctx(out));
    ops_->footStart(ctx(out));
    ops_->pageFooter(ctx(out));
    EXPECT_EQ(out.text(), "</div>\n" + (c.inHead ? gotoLine("") : "") +
                              "<div class=\"req\"><h2><a name=\"req\" id=\"req\">Request "
                              "Report</a></h2>\n" +
                              (c.underHeading ? gotoLine("req") : "") +
                              "</div><div class=\"footer\"></p>\n" +
                              (c.inFoot ? gotoLine("") : "") + "</div>\n");
  }
}

TEST_F(XhtmlStyle, GeneralSummaryAndFoot) {
  // Keeps the go-to lines out of the text, as GotoLinesByGotos covers them.
  s_.gotos = 0;
  ops_->reportTitle(ctx(out_), REP_GENSUM);
  ops_->gensumStart(ctx(out_));
  ops_->gensumLastSeven(ctx(out_), codeFromFields(2024, 2, 2, 12, 0));
  // The first figure after gensumStart() comes without a line break and the later ones begin with
  // one. The style therefore has to remember between calls whether a line has been written, and
  // the calls must share one context.
  ops_->gensumCount(ctx(out_), 234, 12345, 678, false);
  ops_->gensumCount(ctx(out_), 236, 5, NO_FIGURE, false);
  ops_->gensumBytes(ctx(out_), 246, 1536000, 1536, false);
  ops_->gensumBytes(ctx(out_), 246, 999, -1, true);
  ops_->gensumEnd(ctx(out_));
  ops_->reportEnd(ctx(out_), REP_GENSUM);
  ops_->footStart(ctx(out_));
  // Opens the paragraph that runTimeLine() continues after a line break and pageFooter() closes.
  // The body and the document are closed by docTail(), so that call has to be the last.
  ops_->creditLine(ctx(out_));
  ops_->runTimeLine(ctx(out_), 61);
  ops_->pageFooter(ctx(out_));
  ops_->docTail(ctx(out_));
  EXPECT_EQ(out_.text(),
            "<div class=\"gensum\"><h2><a name=\"gensum\" id=\"gensum\">General "
            "Summary</a></h2>\n"
            "<p class=\"lastseven\">Figures in parentheses refer to the 7 days to 02-Mar-2024 "
            "12:00.</p>\n"
            "<p class=\"gensumlines\">\n"
            "<span class=\"gensumtitle\">Successful requests:</span> 12,345 (678)\n"
            "<br /><span class=\"gensumtitle\">Successful requests for pages:</span> 5\n"
            "<br /><span class=\"gensumtitle\">Data transferred:</span> 1.46 megabytes (1.50 "
            "kilobytes)\n"
            "<br /><span class=\"gensumtitle\">Data transferred:</span> 999 bytes\n"
            "</p>\n"
            "</div><div class=\"footer\"><p class=\"credit\">This analysis was produced by <a "
            "href=\"https://ovelin.example.org/\">ovelin</a> <a "
            "href=\"https://ovelin.example.org/velmor/\">Velmor Edition 6.0.11</a>.\n"
            "<br /><span class=\"runtimetitle\">Running time:</span> 1 minute, 1 second.\n"
            "</p>\n</div>\n</body>\n</html>\n");
}

TEST_F(XhtmlStyle, HeaderAndFooterFilesAreCopiedUnframed) {
  test_support::TempTextFile header("<p>OURS</p>\n");
  ASSERT_TRUE(header.written());
  static char none[] = "none";
  // With logo and link both off, the title block shrinks to the heading, which keeps the expected
  // text to what this test is about.
  s_.logo = none;
  s_.logoUrl = none;
  s_.headerFile = header.path();
  s_.footerFile = header.path();
  s_.gotos = 0;
  // The file's markup must arrive unescaped, as it is meant to be part of the page. The header
  // text follows the heading inside the header block, and the footer text comes after the footer
  // block is closed. The plain style's rules have no counterpart here.
  ops_->pageTitle(ctx(out_));
  ops_->pageFooter(ctx(out_));
  EXPECT_EQ(out_.text(),
            "<div class=\"header\"><h1><a name=\"Top\" id=\"Top\">Web Server Statistics for "
            "Example Ltd</a></h1>\n\n<p>OURS</p>\n</p>\n</div>\n<p>OURS</p>\n");
}

TEST_F(XhtmlStyle, TimeReportTable) {
  ColumnList columns;
  columns.col[0] = 1;  // R
  columns.col[1] = 7;  // r
  columns.col[2] = COLUMN_END;
  // A capital letter asks for bars made of images, so the sentence shows the smallest image with
  // the mark as its alternative text. A lower-case letter shows the mark itself.
  ops_->barUnitLine(ctx(out_), 'P', 20, 0);
  ops_->tableStart(ctx(out_));
  ops_->colHeadStart(ctx(out_), REP_MONTH);
  ops_->colHeadCell(ctx(out_), REP_MONTH, 0, 8, "month", false);
  ops_->colHeadCell(ctx(out_), REP_MONTH, 1, 5, "#reqs", false);
  ops_->colHeadCell(ctx(out_), REP_MONTH, 7, 6, "%reqs", false);
  ops_->colHeadEnd(ctx(out_), REP_MONTH);
  ops_->colRuleStart(ctx(out_), REP_MONTH);
  // The dashes that a text page would have under its headings have no place in a table, so the
  // column's text doesn't turn up a second time in the result.
  ops_->colRuleCell(ctx(out_), REP_MONTH, 1, 5, "#reqs");
  ops_->colRuleEnd(ctx(out_), REP_MONTH);
  RowLabel label;
  label.name = "Mar 2024";
  label.labelFirst = true;
  label.width = 8;
  for (int row = 0; row < 2; ++row) {
    // Gives one row of non-breaking spaces, with a cell for the label, one for each listed column
    // and one for the bar. This is why it needs the column list.
    if (row == 1) ops_->periodBreak(ctx(out_), &columns);
    ops_->rowStart(ctx(out_), REP_MONTH, &columns, -1, label.name, "", "");
    label.isBefore = true;
    // labelFirst is true, so this call writes the name and the one after the cells writes nothing,
    // the reverse of the item rows.
    ops_->rowName(ctx(out_), REP_MONTH, &label);
    ops_->countCell(ctx(out_), REP_MONTH, 1, 1234, 5);
    ops_->percentCell(ctx(out_), REP_MONTH, 7, 1, 8, 6);
    // A bar of images is put together from powers of two: 45 = 32 + 8 + 4 + 1 gives four images.
    // The first carries the 45 marks as its alternative text and the others have an empty one, so
    // a browser without images shows the right length once. The second row uses the lower-case
    // letter and gets three marks as text.
    ops_->barCell(ctx(out_), row == 0 ? 45 : 3, row == 0 ? 'P' : 'p');
    label.isBefore = false;
    ops_->rowName(ctx(out_), REP_MONTH, &label);
    ops_->rowEnd(ctx(out_), REP_MONTH);
  }
  ops_->tableEnd(ctx(out_));
  PeriodAmount busiest;
  busiest.requests = 1234;
  // Time codes count minutes, so dividing by the minutes in a day gives the day number that
  // PeriodAmount holds.
  busiest.fromDay = codeFromFields(2024, 2, 1, 0, 0) / MINUTES_PER_DAY;
  busiest.toDay = codeFromFields(2024, 2, 31, 0, 0) / MINUTES_PER_DAY;
  ops_->busiestLine(ctx(out_), REP_MONTH, "%m %Y", &busiest, 'R');
  std::string firstAlt(45, '+');
  EXPECT_EQ(out_.text(),
            "<p class=\"eachunit\">Each unit (<img src=\"images/barb1.png\" alt=\"+\" />) "
            "represents 20 pages or part thereof.</p>\n"
            "<table>\n"
            "<thead><tr><th class=\"x\">month</th><th class=\"R\">#reqs</th><th "
            "class=\"r\">%reqs</th><th class=\"bar\">&nbsp;</th></tr></thead>\n"
            "<tbody><tr><td class=\"x\">Mar 2024</td><td class=\"R\">1234</td><td "
            "class=\"r\">12.50%</td><td class=\"bar\"><img src=\"images/barb32.png\" alt=\"" +
                firstAlt +
                "\" /><img src=\"images/barb8.png\" alt=\"\" /><img src=\"images/barb4.png\" "
                "alt=\"\" /><img src=\"images/barb1.png\" alt=\"\" /></td></tr>\n"
                "<tr><td class=\"x\">&nbsp;</td><td class=\"R\">&nbsp;</td><td "
                "class=\"r\">&nbsp;</td><td class=\"bar\">&nbsp;</td></tr>\n"
                "<tr><td class=\"x\">Mar 2024</td><td class=\"R\">1234</td><td "
                "class=\"r\">12.50%</td><td class=\"bar\">+++</td></tr>\n"
                "</tbody></table>\n"
                "<p class=\"busiesttime\">Busiest month: Mar 2024 (1,234 requests).</p>\n");
}

TEST_F(XhtmlStyle, CellsAndUnitSentences) {
  struct Case {
    const char* id;
    double part, total;
    const char* expected;
  };
  // A share too small to show and a total of 0 both become a non-breaking space, so the cell isn't
  // empty. 12345 of 100000 is 12.345 and rounds to 12.35%. A figure with one digit before the
  // point keeps a leading space, while 100% gets no padding.
  const Case percents[] = {
      {"no total", 0, 0, "&nbsp;"},   {"below 0.005 %", 1, 1000000, "&nbsp;"},
      {"all", 1, 1, "100%"},          {"rounds up", 12345, 100000, "12.35%"},
      {"one digit", 1, 20, " 5.00%"},
  };
  for (const Case& c : percents) {
    SCOPED_TRACE(c.id);
    MemoryStream out;
    ops_->percentCell(ctx(out), REP_REQ, 8, c.part, c.total, 6);
    EXPECT_EQ(out.text(), std::string("<td class=\"s\">") + c.expected + "</td>");
  }
  MemoryStream cells;
  // The separator and the mark are set to characters with a meaning in markup, which shows that
  // characters from the settings are escaped like names: 1234 becomes "1&amp;234" in the source,
  // and the bar becomes two escaped signs.
  s_.repSepChar = '&';
  s_.markChar = '<';
  ops_->indexCell(ctx(cells), REP_REQ, 17, 1234, 5);
  // A negative index stands for a row without a number and gives a non-breaking space, not "-1".
  ops_->indexCell(ctx(cells), REP_REQ, 17, -1, 5);
  ops_->bytesCell(ctx(cells), REP_REQ, 5, 1536, 1, 8);
  ops_->dateCell(ctx(cells), REP_REQ, 13, "1/Mar/24 <x>", 8);
  ops_->barCell(ctx(cells), 2, 'r');
  // A unit of exactly 1 takes the singular and drops "or part thereof", since a single request
  // can't be split. The next call has a unit of 1.5 kilobytes and keeps the phrase.
  ops_->barUnitLine(ctx(cells), 'r', 1, 0);
  ops_->barUnitLine(ctx(cells), 'B', 1.5, 1);
  EXPECT_EQ(cells.text(),
            "<td class=\"N\">1&amp;234</td><td class=\"N\">&nbsp;</td><td "
            "class=\"B\">1.50</td><td class=\"d\">1/Mar/24 &lt;x&gt;</td><td "
            "class=\"bar\">&lt;&lt;</td>"
            "<p class=\"eachunit\">Each unit (&lt;) represents 1 request.</p>\n"
            "<p class=\"eachunit\">Each unit (<img src=\"images/barb1.png\" alt=\"&lt;\" />) "
            "represents 1.5 kilobytes or part thereof.</p>\n");
}

TEST_F(XhtmlStyle, ItemRowsWithSubItemsAndTheNotListedRow) {
  FilterEntry* links = nullptr;
  // The pattern "*" matches any name, so whether a row gets a link doesn't depend on this list.
  addFilterPattern(&links, true, "*", false, nullptr);
  ColumnList columns;
  columns.col[0] = 1;
  columns.col[1] = COLUMN_END;
  RowLabel label;
  label.links = links;
  label.escapeMode = ESCAPE_ITEM;
  label.width = 30;
  // Writes a full row in the order the report uses: start, name before the cells, count, name
  // after the cells, end. From level 2 on the row gets a class with its level. The indent turns
  // into that many non-breaking spaces, before the name normally and after it when the label is
  // aligned right.
  auto row = [&](int level, const char* name, unsigned indent, bool right) {
    label.name = name;
    label.indent = indent;
    label.alignRight = right;
    ops_->rowStart(ctx(out_), REP_REQ, &columns, level, name, "", "");
    label.isBefore = true;
    ops_->rowName(ctx(out_), REP_REQ, &label);
    ops_->countCell(ctx(out_), REP_REQ, 1, 7, 3);
    label.isBefore = false;
    ops_->rowName(ctx(out_), REP_REQ, &label);
    ops_->rowEnd(ctx(out_), REP_REQ);
  };
  row(1, "/dir/", 0, false);
  row(2, "/dir/a<b>.html", 2, false);
  row(3, "/dir/c.html", 3, true);
  // The closing row has no name and level 0, so it gets no class. notListedTail() fills the label
  // cell itself, which is why rowName() isn't called for this row.
  ops_->rowStart(ctx(out_), REP_REQ, &columns, 0, nullptr, "", "");
  ops_->countCell(ctx(out_), REP_REQ, 1, 3, 3);
  ops_->notListedTail(ctx(out_), REP_REQ, 3);
  ops_->rowEnd(ctx(out_), REP_REQ);
  EXPECT_EQ(out_.text(),
            "<tr><td class=\"R\">7</td><td class=\"xl\"><a href=\"/dir/\">/dir/</a></td></tr>\n"
            "<tr class=\"sub level2\"><td class=\"R\">7</td><td class=\"xl\">&nbsp;&nbsp;<a "
            "href=\"/dir/a%3Cb%3E.html\">/dir/a&lt;b&gt;.html</a></td></tr>\n"
            "<tr class=\"sub level3\"><td class=\"R\">7</td><td class=\"xr\"><a "
            "href=\"/dir/c.html\">/dir/c.html</a>&nbsp;&nbsp;&nbsp;</td></tr>\n"
            "<tr><td class=\"R\">3</td><td class=\"xl\">[not listed: 3 files]</td></tr>\n");
}

TEST_F(XhtmlStyle, LinksGoOnlyToAddressesThatCannotRunScript) {
  FilterEntry* links = nullptr;
  addFilterPattern(&links, true, "*", false, nullptr);
  static char baseUrl[] = "http://www.example.com";
  static char scriptBase[] = "javascript:";
  struct Case {
    const char* id;
    const char* name;
    char* prefix;
    const char* expected;  // the cell's contents
  };
  // A name becomes a link if the address is a path or begins with http, https or ftp, in capitals
  // too. The test is made on the whole address: "/a.html" is fine alone, but with "javascript:" in
  // front it stays text. A colon after a slash doesn't make a scheme. Names that aren't linked are
  // still escaped. Within a link the two copies differ: a less-than sign is percent-encoded in the
  // address and an entity in the text, and the control character shows as a question mark.
  const Case cases[] = {
      {"path", "/a b.html", nullptr, "<a href=\"/a%20b.html\">/a b.html</a>"},
      {"path with base", "/a.html", baseUrl,
       "<a href=\"http://www.example.com/a.html\">/a.html</a>"},
      {"http with markup and quotes", "http://r.example/?q=<script>&x=\"1\"", nullptr,
       "<a href=\"http://r.example/?q=%3Cscript%3E&amp;x=%221%22\">"
       "http://r.example/?q=&lt;script&gt;&amp;x=&quot;1&quot;</a>"},
      {"https", "HTTPS://r.example/", nullptr,
       "<a href=\"HTTPS://r.example/\">HTTPS://r.example/</a>"},
      {"ftp", "ftp://f.example/a", nullptr, "<a href=\"ftp://f.example/a\">ftp://f.example/a</a>"},
      {"javascript", "javascript:alert(1)", nullptr, "javascript:alert(1)"},
      {"javascript in capitals", "JavaScript:alert(document.cookie)", nullptr,
       "JavaScript:alert(document.cookie)"},
      {"data", "data:text/html,<script>alert(1)</script>", nullptr,
       "data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"vbscript", "vbscript:msgbox", nullptr, "vbscript:msgbox"},
      {"mailto", "mailto:a@b.example", nullptr, "mailto:a@b.example"},
      {"script scheme from the base", "/a.html", scriptBase, "/a.html"},
      {"control characters", "/\x01<b>", nullptr, "<a href=\"/%01%3Cb%3E\">/?&lt;b&gt;</a>"},
      {"colon after a path", "/x:y", nullptr, "<a href=\"/x:y\">/x:y</a>"},
  };
  RowLabel label;
  label.links = links;
  label.escapeMode = ESCAPE_ITEM;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    label.name = c.name;
    label.linkPrefix = c.prefix;
    MemoryStream out;
    ops_->rowName(ctx(out), REP_REF, &label);
    EXPECT_EQ(out.text(), std::string("<td class=\"xl\">") + c.expected + "</td>");
  }
  // Without a link list nothing is a link.
  label.links = nullptr;
  label.name = "/a.html";
  label.linkPrefix = nullptr;
  MemoryStream plain;
  ops_->rowName(ctx(plain), REP_REF, &label);
  EXPECT_EQ(plain.text(), "<td class=\"xl\">/a.html</td>");
}

TEST_F(XhtmlStyle, RangeNamesAreEscapedEvenWithRawLanguageText) {
  // With raw language text on, a name from the language file is copied as it is, so that it may
  // hold markup. The size report's names contain a real less-than sign and have to be escaped all
  // the same. The same label is written for both reports to show the difference.
  s_.rawLanguageText = 1;
  RowLabel label;
  label.name = "<1kB";
  label.escapeMode = ESCAPE_LANGUAGE;
  label.labelFirst = true;
  label.isBefore = true;
  MemoryStream size, status;
  ops_->rowName(ctx(size), REP_SIZE, &label);
  EXPECT_EQ(size.text(), "<td class=\"x\">&lt;1kB</td>");
  // rowName() writes when labelFirst and isBefore agree, so both are turned round together.
  // Changing one alone would leave the cell out.
  label.labelFirst = false;
  label.isBefore = false;
  ops_->rowName(ctx(status), REP_STATUS, &label);
  EXPECT_EQ(status.text(), "<td class=\"xl\"><1kB</td>");
}

TEST_F(XhtmlStyle, InvalidUtf8ComesOutAsReplacementCharacters) {
  language_.strings[0] = "UTF-8";
  RowLabel label;
  // The first name part holds a valid two-byte character, which passes unchanged. After it come a
  // byte that can't occur in UTF-8, an overlong form of the slash, the code point U+FFFF, which
  // XML doesn't allow, and a three-byte character cut off after two bytes.
  label.name = "caf\xC3\xA9 \xFF|\xC0\xAF|\xEF\xBF\xBF|\xE2\x82";
  label.escapeMode = ESCAPE_ITEM;
  ops_->rowName(ctx(out_), REP_HOST, &label);
  // U+FFFD in UTF-8. One stands in for each rejected byte, not for each sequence, so the four
  // faulty parts give 1, 2, 3 and 2 of them.
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(out_.text(), "<td class=\"xl\">caf\xC3\xA9 " + r + "|" + r + r + "|" + r + r + r + "|" +
                             r + r + "</td>");
}

}  // namespace
