// The XML document head, report settings, General Summary rows, table rows and the writers
// that keep log text inside its element, each written into a memory stream and compared
// with the whole expected text.
#include "output/xml_style.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "config/language_files.h"
#include "config/run_settings.h"
#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"
#include "base/platform.h"
#include "base/timecode.h"
#include "store/stores.h"
#include "style_fixture.h"

namespace {

// Calls the XML output functions with fixed input, lets them append to a memory stream and
// compares the result with text spelled out in the test. The fixture restarts the diagnostics and
// prepares the XML style before a test body changes s_ and calls through ops_. Where several calls
// build one document their order matters, because they share one stream. The row and report tables
// use a fresh stream per case instead. The last two tests need no fixture: they call the text
// writers and the language overrides directly, and those overrides yield the kind of row names
// that the row test passes in by hand.
class XmlStyle : public StyleFixture {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void SetUp() override {
    diagnosticsInUse_.restart();
    prepareStyle(XML);
  }
};

TEST_F(XmlStyle, DocumentHeadAndTail) {
  // Static storage outlives the test body, so an address kept in s_ is still valid while the
  // fixture is torn down.
  static char dtd[] = "/usr/share/ovelin/dtd/ovelin-data.dtd";
  s_.xmlDtd = dtd;
  s_.run.startTime = 1710061500;  // 2024-03-10 09:05:00 UTC
  // Months count from 0, so 2 is March. The code says 10:05 while startTime says 09:05 UTC, so the
  // expected text shows which source feeds which field: the timestamp attribute comes from
  // startTime and the starttime property from this code.
  s_.run.startCode = codeFromFields(2024, 2, 10, 10, 5);
  RunSpan span;
  span.first = codeFromFields(2024, 2, 1, 0, 0);
  // From 1 March 00:00 to 2 March 12:00 is 2160 minutes, or 1.5 days. The days attribute carries a
  // further 0.005, hence 1.505000.
  span.last = codeFromFields(2024, 2, 2, 12, 0);
  ops_->docHead(ctx(out_));
  ops_->pageTitle(ctx(out_));
  ops_->analysisSpan(ctx(out_), &span);
  ops_->headEnd(ctx(out_));
  ops_->footStart(ctx(out_));
  ops_->creditLine(ctx(out_));
  // The 3 appears nowhere in the expected text, so a run time must not leak into the XML document.
  ops_->runTimeLine(ctx(out_), 3);
  ops_->pageFooter(ctx(out_));
  ops_->docTail(ctx(out_));
  // The build stamp changes with the build, so it is replaced before the comparison. The pattern
  // demands exactly twelve digits, and a stamp of another shape stays in place and fails the test.
  const std::string text = std::regex_replace(
      out_.text(), std::regex("\"built\" content=\"[0-9]{12}\""), "\"built\" content=\"B\"");
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
            "<!DOCTYPE ovelin-data PUBLIC \"::ferrow/ovelin-data::\" "
            "\"/usr/share/ovelin/dtd/ovelin-data.dtd\">\n"
            "<ovelin-data version=\"6.0.11\" timestamp=\"20240310090500\">\n"
            "<ovelin>\n"
            "<property name=\"version\" content=\"" OVELIN_VERSION
            "\"/>\n"
            "<property name=\"built\" content=\"B\"/>\n"
            "<property name=\"starttime\" content=\"202403101005\"/> \n"
            "<timespan from=\"202403010000\" to=\"202403021200\" days=\"1.505000\"/>\n"
            "</ovelin>\n"
            "</ovelin-data>");
}

TEST_F(XmlStyle, NothingAnalysedAndAnAwkwardDtdAddress) {
  // The address is written inside double quotes, so a quote in it would end the literal. The quote
  // becomes %22, the octet E9 becomes %E9 and the percent sign becomes %25, while the space stays
  // as it is.
  static char dtd[] = "a\"b c\xE9%.dtd";
  s_.xmlDtd = dtd;
  RunSpan span;
  // The first time lies after the last, which stands for a run that analysed nothing. Both ends
  // must then be empty and the length exactly 0, neither negative nor raised by the 0.005 that a
  // real span gets.
  span.first = codeFromFields(2024, 2, 2, 0, 0);
  span.last = codeFromFields(2024, 2, 1, 0, 0);
  ops_->docHead(ctx(out_));
  ops_->analysisSpan(ctx(out_), &span);
  const std::string text = out_.text();
  EXPECT_NE(text.find("PUBLIC \"::ferrow/ovelin-data::\" \"a%22b c%E9%25.dtd\">\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n<timespan from=\"\" to=\"\" days=\"0.000000\"/>"), std::string::npos);
}

TEST_F(XmlStyle, ReportSettingsByReport) {
  // The row count is written as the rowlimit, and back turns the sort direction to descending. The
  // year report below is left untouched and shows the other side: a count of 0 and ascending.
  s_.reports[REP_DAYREP].rows = 7;
  s_.reports[REP_DAYREP].back = 1;
  ReportSettings& req = s_.reports[REP_REQ];
  req.sortBy = BYTES;
  // The main sort is written by name but the sub-item sort as a number, so ALPHABETICAL appears as
  // 16 here and as a word for the host report.
  req.subSortBy = ALPHABETICAL;
  // The qualifier character becomes the qual attribute. The sub-item floor on the next line has 0
  // there, and its element has no such attribute.
  req.floor = Floor{2.5, '%', BYTES};
  req.subFloor = Floor{-10, 0, REQUESTS7};
  ReportSettings& host = s_.reports[REP_HOST];  // no sub-items: their settings are not written
  host.sortBy = ALPHABETICAL;
  host.subSortBy = PAGES;
  // LASTDATE is written as SUCCDATE, so the text in the document is not simply the name of the
  // constant.
  host.floor = Floor{1, 0, LASTDATE};
  host.subFloor = Floor{5, 0, PAGES};
  // With no sort method the by attribute is empty, and the PAGES set for the sub-items must not
  // produce a second sort element.
  s_.reports[REP_DIR].sortBy = SORT_NONE;
  s_.reports[REP_DIR].subSortBy = PAGES;
  struct Case {
    int report;
    const char* text;
  };
  // The time reports have an empty by and no floor. REP_WEEKHOUR lacks the rowlimit element
  // altogether, which differs from REP_YEAR, where a limit of 0 is written out. REP_GENSUM has no
  // settings, but its element is still opened and closed.
  const Case cases[] = {
      {REP_DAYREP,
       "\n<report name=\"rep_dayrep\">\n<rowlimit count=\"7\"/>\n"
       "<sort dir=\"descending\" by=\"\"/>\n</report><!-- name=\"rep_dayrep\" -->"},
      {REP_YEAR,
       "\n<report name=\"rep_year\">\n<rowlimit count=\"0\"/>\n"
       "<sort dir=\"ascending\" by=\"\"/>\n</report><!-- name=\"rep_year\" -->"},
      {REP_WEEKHOUR,
       "\n<report name=\"rep_weekhour\">\n<sort dir=\"ascending\" by=\"\"/>\n"
       "</report><!-- name=\"rep_weekhour\" -->"},
      {REP_GENSUM, "\n<report name=\"rep_gensum\">\n</report><!-- name=\"rep_gensum\" -->"},
      {REP_REQ,
       "\n<report name=\"rep_req\">\n<sort dir=\"ascending\" by=\"BYTES\"/>\n"
       "<sort dir=\"ascending\" by=\"16\"/>\n<floor level=\"2.500000\" qual=\"%\" by=\"BYTES\"/>\n"
       "<floor level=\"-10.000000\" by=\"REQUESTS7\"/>\n</report><!-- name=\"rep_req\" -->"},
      {REP_HOST,
       "\n<report name=\"rep_host\">\n<sort dir=\"ascending\" by=\"ALPHABETICAL\"/>\n"
       "<floor level=\"1.000000\" by=\"SUCCDATE\"/>\n</report><!-- name=\"rep_host\" -->"},
      {REP_DIR,
       "\n<report name=\"rep_dir\">\n<sort dir=\"ascending\" by=\"\"/>\n"
       "<floor level=\"0.000000\" by=\"REQUESTS\"/>\n</report><!-- name=\"rep_dir\" -->"},
      {REP_PROCTIME,
       "\n<report name=\"rep_proctime\">\n<sort dir=\"ascending\" by=\"REQUESTS\"/>\n"
       "<floor level=\"0.000000\" by=\"REQUESTS\"/>\n</report><!-- name=\"rep_proctime\" -->"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    MemoryStream out;
    ops_->reportTitle(ctx(out), c.report);
    ops_->reportDescription(ctx(out), c.report);
    ops_->reportEnd(ctx(out), c.report);
    // The expected texts end with the closing comment of the report, so the separator has to add
    // nothing after it.
    ops_->reportSeparator(ctx(out));
    EXPECT_EQ(out.text(), c.text);
  }
}

TEST_F(XmlStyle, GeneralSummaryFiguresPast32Bits) {
  // The first figure is the largest 64-bit value. Passing it through a double would print a final
  // 6 instead of 5. The second is 4294967296 + 14 and would print as 14 if it were cut to 32 bits.
  ops_->gensumCount(ctx(out_), 234, 18446744073709551615ull, 4294967310ull, false);
  EXPECT_EQ(out_.text(),
            "\n<row><col name=\"name\"><i18n key=\"succreqs_\"/></col>"
            "\n<col name=\"col_reqs\">18446744073709551615.000000</col>"
            "\n<col name=\"col_reqs7\">4294967310.000000</col>\n</row>");
}

TEST_F(XmlStyle, GeneralSummaryRows) {
  ops_->gensumStart(ctx(out_));
  ops_->gensumLastSeven(ctx(out_), codeFromFields(2024, 2, 9, 23, 59));
  ops_->gensumCount(ctx(out_), 234, 12345, 678, false);
  // A missing seven-day figure is written as 0.000000, so the row keeps both of its columns.
  ops_->gensumCount(ctx(out_), 235, 1000, NO_FIGURE, true);
  // No key belongs to 999. The row is still written, under the key __unknown__, so its figures are
  // not lost.
  ops_->gensumCount(ctx(out_), 999, 1, 2, false);
  // Byte rows use the same col_reqs and col_reqs7 names as the counts. Here -1 is printed as it
  // stands, unlike NO_FIGURE in a count.
  ops_->gensumBytes(ctx(out_), 246, 1536000.5, -1, false);
  ops_->gensumEnd(ctx(out_));
  EXPECT_EQ(out_.text(),
            "\n<!-- lastseven: 202403092359 -->"
            "\n<row><col name=\"name\"><i18n key=\"succreqs_\"/></col>"
            "\n<col name=\"col_reqs\">12345.000000</col>"
            "\n<col name=\"col_reqs7\">678.000000</col>\n</row>"
            "\n<row><col name=\"name\"><i18n key=\"avereqs_\"/></col>"
            "\n<col name=\"col_reqs\">1000.000000</col>"
            "\n<col name=\"col_reqs7\">0.000000</col>\n</row>"
            "\n<row><col name=\"name\"><i18n key=\"__unknown__\"/></col>"
            "\n<col name=\"col_reqs\">1.000000</col>"
            "\n<col name=\"col_reqs7\">2.000000</col>\n</row>"
            "\n<row><col name=\"name\"><i18n key=\"totdata_\"/></col>"
            "\n<col name=\"col_reqs\">1536000.500000</col>"
            "\n<col name=\"col_reqs7\">-1.000000</col>\n</row>");
}

// One row: start, the name before the cells (never written), the cells, the name after.
std::string row(const OutputOps* ops, Settings* s, const ReportRun* run, int report, int level,
                const char* name, const RangeBucket* buckets) {
  MemoryStream out;
  ReportContext ctx;
  prepareContext(&ctx, out.file(), s, run);
  // Set after prepareContext, so the context carries the table under test whatever the preparation
  // put there.
  ctx.ops = ops;
  RowLabel label;
  label.name = name;
  label.buckets = buckets;
  // The name is offered twice, before and after the cells. The XML style must ignore the first
  // offer, or the row would hold two name columns.
  label.isBefore = true;
  // Reports numbered below TIME_REPORT_COUNT ask for their label first. The expected rows put the
  // name last for both kinds, so this flag must not change the XML.
  label.labelFirst = report < static_cast<int>(TIME_REPORT_COUNT);
  ops->rowStart(ctx, report, &s->reports[report].columns, level, name, "", "");
  ops->rowName(ctx, report, &label);
  ops->rowLevel(ctx, report, level);
  // The 42 must come out without padding although a 6 is passed with it.
  ops->countCell(ctx, report, 1, 42, 6);
  label.isBefore = false;
  ops->rowName(ctx, report, &label);
  ops->rowEnd(ctx, report);
  return out.text();
}

TEST_F(XmlStyle, RowNamesByReport) {
  static RangeBucket sizes[] = {{0}, {10}, {100}, {-1}};
  for (int i = 0; i < 4; ++i) sizes[i].requests = 1;
  const char* digits[] = {"0", "1", "2", "3"};
  // The size names are set to their own index, as applyXmlLanguage does. A row named "2" thus
  // leads to sizes[2], whose 100 is written as 100.000000, while "9" matches none of the four
  // buckets and gives an empty name.
  for (int i = 0; i < 4; ++i) language_.strings[70 + i] = digits[i];
  struct Case {
    const char* id;
    int report;
    int level;
    const char* name;
    const char* label;  // what follows <col name="name">
  };
  // Time names arrive as fields split by spaces: start, end, then a weekday, hour or minute whose
  // meaning depends on the report. Placeholders turn into keys with a report prefix, in lower
  // case, with brackets dropped and spaces or slashes made hyphens. Ordinary names such as .html
  // go into a CDATA section. A status keeps just its first word, escaped as plain text, so "4<4 x"
  // gives 4&lt;4.
  const Case cases[] = {
      {"month", REP_MONTH, -1, "202403010000 202403312359",
       "<timespan from=\"202403010000\" to=\"202403312359\" />"},
      {"daysum", REP_DAYSUM, -1, "202403030000 202403032359 0",
       "<timespan from=\"202403030000\" to=\"202403032359\" dayofweek=\"0\" />"},
      {"hoursum", REP_HOURSUM, -1, "202403030000 202403030059 00",
       "<timespan from=\"202403030000\" to=\"202403030059\" hour=\"00\" />"},
      {"weekhour", REP_WEEKHOUR, -1, "202403030000 202403030059 0 00",
       "<timespan from=\"202403030000\" to=\"202403030059\" dayofweek=\"0\" hour=\"00\" />"},
      {"fivesum", REP_FIVESUM, -1, "202403030005 202403030009 05",
       "<timespan from=\"202403030005\" to=\"202403030009\" minute=\"05\" />"},
      {"type placeholder", REP_TYPE, 0, "[No Extension]", "<i18n key=\"type-no-extension\"/>"},
      {"type name", REP_TYPE, 0, ".html", "<![CDATA[.html]]>"},
      {"domain placeholder", REP_DOM, 1, "[Unknown domain]",
       "<i18n key=\"domain-unknown-domain\"/>"},
      {"system", REP_OS, 2, "Unix/Linux Other", "<i18n key=\"os-unix-linux-other\"/>"},
      {"status", REP_STATUS, 0, "404 Not found", "404"},
      {"status markup", REP_STATUS, 0, "4<4 x", "4&lt;4"},
      {"size", REP_SIZE, 0, "2", "100.000000"},
      {"size catch-all", REP_SIZE, 0, "3", "-1.000000"},
      {"size unknown", REP_SIZE, 0, "9", ""},
      {"host with tab", REP_HOST, 0, "a\tb.example", "<![CDATA[a[0x09]b.example]]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Level -1 stands for a row without a level attribute, whereas level 0 is written.
    const std::string open =
        c.level == -1 ? "\n<row>" : "\n<row level=\"" + std::to_string(c.level) + "\">";
    EXPECT_EQ(row(ops_, &s_, &run_, c.report, c.level, c.name, sizes),
              open + "\n<col name=\"col_reqs\">42</col>\n<col name=\"name\">" + c.label +
                  "</col>\n</row>");
  }
}

TEST_F(XmlStyle, CellsBusiestAndNotListed) {
  // Just the first of the two times is used. An empty name, as in the next call, still gives the
  // column but with nothing inside.
  ops_->dateCell(ctx(out_), REP_REQ, 14, "202403010000 202403010000", 10);
  ops_->dateCell(ctx(out_), REP_REQ, 16, "", 10);
  // The amount is written in plain bytes: the 1 after it must not scale 1536.25 down to about 1.5.
  ops_->bytesCell(ctx(out_), REP_REQ, 5, 1536.25, 1, 8);
  ops_->percentCell(ctx(out_), REP_REQ, 7, 1, 3, 6);
  // A total of 0 must give 0.000000 rather than a division by zero, which would print as inf.
  ops_->percentCell(ctx(out_), REP_REQ, 11, 1, 0, 6);
  ops_->indexCell(ctx(out_), REP_REQ, 17, 12, 3);
  ops_->notListedTail(ctx(out_), REP_REQ, 25);
  PeriodAmount p;
  // Time codes count minutes, so dividing by the minutes in a day leaves the day number. The hour
  // and minute are stored apart and are joined to it again as 202403051330.
  p.fromDay = codeFromFields(2024, 2, 5, 0, 0) / MINUTES_PER_DAY;
  p.fromHour = 13;
  p.fromMinute = 30;
  p.requests = 7;
  p.pages = 3;
  p.bytes = 2048;
  ops_->busiestLine(ctx(out_), REP_DAYREP, "", &p, 'B');
  ops_->busiestLine(ctx(out_), REP_DAYREP, "", &p, 'p');
  ops_->busiestLine(ctx(out_), REP_DAYREP, "", &p, 'R');
  // An unknown column letter drops the figure but keeps the element and its time.
  ops_->busiestLine(ctx(out_), REP_DAYREP, "", &p, 'x');
  EXPECT_EQ(out_.text(),
            "\n<col name=\"col_time\"><timespan from=\"202403010000\"/></col>"
            "\n<col name=\"col_firstt\"></col>"
            "\n<col name=\"col_bytes\">1536.250000</col>"
            "\n<col name=\"col_preqs\">33.333333</col>"
            "\n<col name=\"col_pbytes\">0.000000</col>"
            "\n<col name=\"col_index\">12</col>"
            "\n<col name=\"name\"><i18n key=\"notlisted-rep_req\" var=\"25\"/></col>"
            "\n<busiest time=\"202403051330\" bytes=\"2048.000000\"/>"
            "\n<busiest time=\"202403051330\" pages=\"3\"/>"
            "\n<busiest time=\"202403051330\" reqs=\"7\"/>"
            "\n<busiest time=\"202403051330\" />");
}

TEST(XmlText, LogTextCannotEndItsElement) {
  struct Case {
    const char* id;
    const char* text;
    const char* cdata;
    const char* escaped;
  };
  // A CDATA section ends at the first "]]>", so the writer closes it after the two brackets and
  // opens another before the ">". The check must look at what was written, not at the input: byte
  // 01 becomes [0x01], whose own bracket joins the next "]" and ">" to form an end mark. Brackets
  // at the very end need no split. Control characters and bytes above 7F become hex codes, even in
  // valid UTF-8, so the output stays ASCII. Text that already holds &amp; is escaped again, so a
  // reader gets the log's own characters back.
  const Case cases[] = {
      {"plain", "/index.html", "<![CDATA[/index.html]]>", "/index.html"},
      {"markup", "<a href=\"x\">&amp;</a>", "<![CDATA[<a href=\"x\">&amp;</a>]]>",
       "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"},
      {"section end", "a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>", "a]]&gt;b"},
      {"three brackets", "]]]>", "<![CDATA[]]]]]><![CDATA[>]]>", "]]]&gt;"},
      {"bracket after a byte", "\x01]>", "<![CDATA[[0x01]]]]><![CDATA[>]]>", "[0x01]]&gt;"},
      {"ends in brackets", "x]]", "<![CDATA[x]]]]>", "x]]"},
      {"controls", "a\tb\nc\x7F", "<![CDATA[a[0x09]b[0x0A]c[0x7F]]]>", "a[0x09]b[0x0A]c[0x7F]"},
      {"invalid octets", "caf\xE9 \xFF\xFE", "<![CDATA[caf[0xE9] [0xFF][0xFE]]]>",
       "caf[0xE9] [0xFF][0xFE]"},
      {"utf-8", "\xC3\xA9", "<![CDATA[[0xC3][0xA9]]]>", "[0xC3][0xA9]"},
      {"empty", "", "<![CDATA[]]>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MemoryStream cdata, text;
    writeXmlCdata(cdata.file(), c.text);
    writeXmlText(text.file(), c.text);
    EXPECT_EQ(cdata.text(), c.cdata);
    EXPECT_EQ(text.text(), c.escaped);
  }
}

TEST(XmlOverrides, TheDocumentSetsWhatItReliesOn) {
  Settings s;
  LanguageTexts texts;
  // Ordinary language texts go in first, to show that the overrides replace what a language file
  // supplied.
  texts.strings[70] = "0 bytes";
  texts.strings[372] = "%w";
  texts.strings[371] = "%D %m %Y";
  texts.dayNames[0] = "Sunday";
  applyXmlLanguage(&texts);
  EXPECT_STREQ(texts.dayNames[0], "0");
  EXPECT_STREQ(texts.dayNames[6], "6");
  // Size names become bucket numbers from string 70 on, so string 80 is "10" although nothing was
  // set there before.
  EXPECT_STREQ(texts.strings[70], "0");
  EXPECT_STREQ(texts.strings[80], "10");
  // These formats print the start and end of a period as two fields. Strings 372 and 375 append
  // the weekday, or weekday and hour, which the time rows turn into attributes. A changed field
  // order would put values under the wrong attribute.
  EXPECT_STREQ(texts.strings[371], "%Y%M%D%H%n %Z%L%E%I%o");
  EXPECT_STREQ(texts.strings[372], "%Y%M%D%H%n %Z%L%E%I%o %w");
  EXPECT_STREQ(texts.strings[375], "%Y%M%D%H%n %Z%L%E%I%o %w %h");
  EXPECT_STREQ(texts.strings[383], "%Y%M%D%H%n %Z%L%E%I%o");
}

}  // namespace
