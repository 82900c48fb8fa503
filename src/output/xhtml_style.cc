// The XHTML table (the default style): one XHTML 1.0 Strict document whose blocks and table
// cells carry CSS classes prefixed with CSSPREFIX, with a built-in style sheet when no
// STYLESHEET is named. Log texts are escaped; invalid UTF-8 never reaches the page.
#include "output/xhtml_style.h"

#include <cstring>

#include "config/lang_strings.h"
#include "config/language_files.h"
#include "config/report_table.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/pie_chart.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "report/listing_line.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// Turns the report calls into XHTML markup, with one small writer per operation, gathered in
// kXhtmlOps. The writers share the stream and settings in the context and keep no state of their
// own, so balanced markup rests on the order of calls: the page title opens a div that the head
// end closes, the credit line opens a paragraph that the page footer closes, and a table body
// opens after the column rule and closes with the table. Class names start with classPrefix to
// match the built-in style sheet. A column number outside kColumnLetters gets the class letter 'x'
// instead of an out-of-range read.
char columnLetter(int column) {
  return column >= 0 && column < COLUMN_COUNT ? kColumnLetters[column] : 'x';
}

// The empty line ends the CGI header, and what follows it is the document. The character set is
// the same language string that xhtmlDocHead declares, so header and document agree.
void xhtmlCgiHeader(ReportContext& ctx) {
  FILE* out = ctx.out;
  fprintf(out, "Content-Type: application/xhtml+xml; charset=%s\n\n", langText(ctx, LS_CHARSET));
}

// The built-in style sheet; "%1$s" is the class prefix.
const char* const kInternalStyle[] = {
    "<style type=\"text/css\" id=\"internalStyle\">\n",
    "h2 {\n\tbackground-color: #A0C0F0;\n\twidth: 98%;\n\tpadding: 3px 6px;\n}\n",
    "table {\n\ttext-align: right;\n\tmargin-left: 30px;\n\tbackground-color: #D0E0F0;\n"
    "\tborder-collapse: collapse;\n}\n",
    "th {\n\tborder-bottom: 1px solid #404050;\n\tborder-right: 1px dotted #606070;\n"
    "\tborder-top: none;\n\tborder-left: none;\n\tpadding: 0px 5px 1px 5px;\n"
    "\tfont-weight: bold;\n\tbackground-color: #A0C0F0;\n}\n",
    "td {\n\tpadding: 0px 5px 1px 5px;\n\tborder-right: 1px dotted #606070;\n"
    "\tborder-left: none;\n\tborder-bottom: none;\n\tborder-top:none;\n}\n",
    "td.%sx {\n\tfont-family: monospace;\n\twhite-space: pre;\n}\n",
    ".%sxl {\n\ttext-align: left;\n\tborder-right: none;\n}\n",
    ".%sxr {\n\ttext-align: right;\n\tborder-right: none;\n}\n",
    ".%sbar {\n\ttext-align: left;\n\tborder-right: none;\n}\n",
    "tr.%ssub {background-color: #C0C0FF;\n\tfont-style: italic;\n}\n",
    ".%srepdesc {\n\tfont-style: italic;\n}\n",
    ".%srepspan {\n\tfont-style: italic;\n}\n",
    ".%sgoto {\n\tfont-size: small;\n}\n",
    ".%sgensumtitle {\n\tfont-weight: bold;\n}\n",
    ".%sgototitle {\n\tfont-weight: bold;\n}\n",
    ".%sruntimetitle {\n\tfont-weight: bold;\n}\n",
    "img {\n\tborder-style: none;\n}\n",
    "a:link {\n\tcolor: blue;\n\ttext-decoration: none;\n}\n",
    "a:visited {\n\tcolor: purple;\n\ttext-decoration: none;\n}\n",
    "a:link:hover {\n\ttext-decoration: underline;\n}\n",
    "a:visited:hover {\n\ttext-decoration: underline;\n}\n",
    "a:link:active {\n\tcolor: red;\n\ttext-decoration: underline;\n}\n",
    "a:visited:active {\n\tcolor: red;\n\ttext-decoration: underline;\n}\n",
    "</style>\n",
};

// Rules go out through fputs and fwrite and not as printf formats, because they hold bare percent
// signs such as "width: 98%". Only the first "%s" of a rule is replaced, so a rule that needs the
// prefix twice has to be split into two entries.
void writeInternalStyle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* P = classPrefix(s);
  for (const char* rule : kInternalStyle) {
    // A rule names the prefix at most once, as "%s".
    const char* mark = strstr(rule, "%s");
    // Rules on plain elements, such as table or img, hold no mark and go out whole.
    if (!mark) {
      fputs(rule, out);
      continue;
    }
    // With the prefix "p", the entry "td.%sx {" goes out as "td.", then "p", then "x {". The 2
    // added to mark below is the length of "%s".
    fwrite(rule, 1, static_cast<size_t>(mark - rule), out);
    fputs(P, out);
    fputs(mark + 2, out);
  }
}

// Declares the style sheet twice, as an XML processing instruction before the document type and as
// a style or link element in the head. Both places follow the same test, so they cannot name
// different sheets. The body element opened at the end is closed by xhtmlDocTail.
void xhtmlDocHead(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* charset = langText(ctx, LS_CHARSET);
  fprintf(out, "<?xml version=\"1.0\" encoding=\"%s\"?>\n", charset);
  const bool internal = !settingGiven(s->styleSheet);
  if (internal) {
    // The fragment has to equal the id of the style element in kInternalStyle, since the
    // instruction points into this same document.
    fputs("<?xml-stylesheet href=\"#internalStyle\" type=\"text/css\"?>\n", out);
  } else {
    fputs("<?xml-stylesheet href=\"", out);
    writeEscaped(ctx, s->styleSheet, ESCAPE_URL);
    fputs("\" type=\"text/css\"?>\n", out);
  }
  fputs(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\n"
      "\t\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
      "<head>\n",
      out);
  fprintf(out, "<title>%s ", langText(ctx, LS_WEB_SERVER_STATISTICS_FOR));
  writeEscaped(ctx, s->hostName, ESCAPE_HOSTNAME);
  fputs("</title>\n", out);
  // Repeats the character set of the XML declaration for browsers that parse the page as HTML.
  fprintf(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\" />\n", charset);
  if (s->noRobots) fputs("<meta name=\"robots\" content=\"noindex,nofollow\" />\n", out);
  fprintf(out, "<meta name=\"generator\" content=\"ovelin %s\" />\n", OVELIN_VERSION);
  if (internal) {
    writeInternalStyle(ctx);
  } else {
    fputs("<link href=\"", out);
    writeEscaped(ctx, s->styleSheet, ESCAPE_URL);
    fputs("\" rel=\"stylesheet\" />\n", out);
  }
  fputs("</head>\n<body>\n", out);
}

// Opens the header div, which stays open past the analysis span until xhtmlHeadEnd. The "Top"
// anchor wraps the logo when there is one and otherwise the title words, and becomes a link as
// well when a logo address is set.
void xhtmlPageTitle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<div class=\"%sheader\">", classPrefix(s));
  fputs("<h1><a name=\"Top\" id=\"Top\"", out);
  if (settingGiven(s->logoUrl)) {
    fputs(" href=\"", out);
    writeEscaped(ctx, s->logoUrl, ESCAPE_URL);
    putc('"', out);
  }
  putc('>', out);
  // Remembered because it decides where the "Top" anchor closes: directly after the image here, or
  // after the text in the branches below.
  const bool logo = settingGiven(s->logo);
  if (logo) {
    fputs("<img src=\"", out);
    writeLogoSource(ctx);
    fputs("\" alt=\"\" /></a> ", out);
  }
  // Without a host address the host name is plain text and can sit inside the "Top" anchor.
  if (!settingGiven(s->hostUrl)) {
    fprintf(out, "%s ", langText(ctx, LS_WEB_SERVER_STATISTICS_FOR));
    writeEscaped(ctx, s->hostName, ESCAPE_HOSTNAME);
    if (!logo) fputs("</a>", out);
  } else {
    fputs(langText(ctx, LS_WEB_SERVER_STATISTICS_FOR), out);
    // The anchor has to close before the host link starts, because XHTML does not allow one a
    // element inside another.
    if (!logo) fputs("</a>", out);
    fputs(" <a href=\"", out);
    writeEscaped(ctx, s->hostUrl, ESCAPE_URL);
    fputs("\">", out);
    writeEscaped(ctx, s->hostName, ESCAPE_HOSTNAME);
    fputs("</a>", out);
  }
  fputs("</h1>\n\n", out);
  // Called through ctx.ops, so the table in use for the run decides how the file is copied.
  if (includeFileWanted(s->headerFile)) ctx.ops->includeFile(ctx, s->headerFile, 'h');
}

// Writes one paragraph with up to two sentences: when the program started, if runTime is set, and
// which period the requests cover, if there were any. With neither, no paragraph is opened at all.
void xhtmlAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // A last time before the first means that nothing was analysed.
  const bool empty = span->last < span->first;
  if (!s->runTime && empty) return;
  const char* format = langText(ctx, LS_DATE_FORMAT_PAGE_HEAD);
  fprintf(out, "<p class=\"%sanalysisspan\">", classPrefix(s));
  if (s->runTime) {
    fprintf(out, "%s %s.", langText(ctx, LS_PROGRAM_STARTED_AT),
            formatTimeCode(ctx, format, span->programStart, MONTHS_BY_STYLE));
  }
  // Only the start time was wanted, so the paragraph is closed here and the meaningless period is
  // not formatted.
  if (empty) {
    fputs("</p>\n", out);
    return;
  }
  // The line break separates the two sentences, so it is needed only when the first was written.
  if (s->runTime) fputs("\n<br />", out);
  fprintf(out, "%s %s ", langText(ctx, LS_ANALYSED_REQUESTS_FROM),
          formatTimeCode(ctx, format, span->first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s", langText(ctx, LS_TO),
          formatTimeCode(ctx, format, span->last, MONTHS_BY_STYLE));
  writeSpanDays(ctx, span);
  fputs(".</p>\n", out);
}

// Closes the div that xhtmlPageTitle opened. The value 2 of gotos puts a goto line here at the
// top, while 1 puts one under each report title, in xhtmlReportTitle.
void xhtmlHeadEnd(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fputs("</div>\n", out);
  if (s->gotos == 2) writeGotoLine(ctx, -1, true);
}

// This div stays open until xhtmlPageFooter closes it.
void xhtmlFootStart(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<div class=\"%sfooter\">", classPrefix(s));
}

// Leaves its paragraph open so that xhtmlRunTimeLine can add a line to it. The closing tag comes
// from xhtmlPageFooter, which therefore has to follow even when no running time is written.
void xhtmlCreditLine(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out,
          "<p class=\"%scredit\">%s <a href=\"%s\">ovelin</a> <a href=\"%s\">Velmor Edition "
          "%s</a>.\n",
          classPrefix(s), langText(ctx, LS_THIS_REPORT_WAS_GENERATED_BY), kProductUrl, kEditionUrl,
          kReportVersion);
}

// Starts with a line break because it continues the credit paragraph and opens none of its own.
void xhtmlRunTimeLine(ReportContext& ctx, long seconds) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<br /><span class=\"%sruntimetitle\">%s:</span> ", classPrefix(s),
          langText(ctx, LS_RUNNING_TIME));
  writeRunningTime(ctx, seconds);
}

// Closes the credit paragraph first, then the footer div, with the goto line between them for any
// gotos value but 0. The footer file is copied after the div, so its content stands outside it.
void xhtmlPageFooter(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fputs("</p>\n", out);
  if (s->gotos != 0) writeGotoLine(ctx, -1, true);
  fputs("</div>\n", out);
  if (includeFileWanted(s->footerFile)) ctx.ops->includeFile(ctx, s->footerFile, 'f');
}

void xhtmlDocTail(ReportContext& ctx) { fputs("</body>\n</html>\n", ctx.out); }

// Opens the div that xhtmlReportEnd closes. The report's anchor serves as the class of the div,
// with the prefix, and as the name and id of the heading, without it, so changing an anchor
// changes both the styling and the link target.
void xhtmlReportTitle(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const ReportInfo& info = reportInfo(report);
  fprintf(out, "<div class=\"%s%s\">", classPrefix(s), info.anchor);
  fprintf(out, "<h2><a name=\"%s\" id=\"%s\">%s</a></h2>\n", info.anchor, info.anchor,
          langText(ctx, info.title));
  if (s->gotos == 1) writeGotoLine(ctx, report, true);
}

void xhtmlReportEnd(ReportContext& ctx, int) { fputs("</div>", ctx.out); }

void xhtmlReportDescription(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* text = outDescription(ctx, report);
  // A report without a description gets an empty paragraph, since a null pointer must not reach
  // "%s".
  fprintf(out, "<p class=\"%srepdesc\">%s</p>\n", classPrefix(s), text ? text : "");
}

// The parameters come as last, then first, while the sentence is written from first to last.
void xhtmlReportSpan(ReportContext& ctx, int, TimeCode last, TimeCode first) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* format = langText(ctx, LS_DATE_FORMAT_PAGE_HEAD);
  fprintf(out, "<p class=\"%srepspan\">%s %s ", classPrefix(s),
          langText(ctx, LS_THIS_REPORT_COVERS_PERIOD_FROM),
          formatTimeCode(ctx, format, first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s.</p>\n", langText(ctx, LS_TO),
          formatTimeCode(ctx, format, last, MONTHS_BY_STYLE));
}

// The summary lines form one paragraph. The successful-requests line opens it and later lines only
// start with a break, so that line has to come first, and xhtmlGensumEnd has to follow.
void xhtmlGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7, bool) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* P = classPrefix(s);
  if (string == LS_SUMMARY_SUCCESSFUL_REQUESTS) {
    fprintf(out, "<p class=\"%sgensumlines\">\n", P);
  } else {
    fputs("<br />", out);
  }
  fprintf(out, "<span class=\"%sgensumtitle\">%s%s</span> ", P, langText(ctx, string),
          langText(ctx, LS_LABEL_SEPARATOR));
  writeCountAndSevenDay(ctx, value, value7);
}

// Begins with a break like the later count lines, so it relies on xhtmlGensumCount having opened
// the paragraph.
void xhtmlGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7, bool) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<br /><span class=\"%sgensumtitle\">%s%s</span> ", classPrefix(s),
          langText(ctx, string), langText(ctx, LS_LABEL_SEPARATOR));
  writeAmountAndSevenDay(ctx, bytes, bytes7);
}

void xhtmlGensumEnd(ReportContext& ctx) { fputs("</p>\n", ctx.out); }

void xhtmlGensumLastSeven(ReportContext& ctx, TimeCode time) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<p class=\"%slastseven\">", classPrefix(s));
  fprintf(out, "%s %s %s.</p>\n", langText(ctx, LS_FIGURES_IN_PARENTHESES_REFER_TO),
          langText(ctx, LS_7_DAY_PERIOD_ENDING),
          formatTimeCode(ctx, langText(ctx, LS_DATE_FORMAT_LAST_SEVEN_DAYS), time, MONTHS_BY_STYLE));
}

void xhtmlTableStart(ReportContext& ctx) { fputs("<table>\n", ctx.out); }
// The tbody closed here was opened by xhtmlColRuleEnd, so a table has to pass through the column
// heading and rule calls before it ends.
void xhtmlTableEnd(ReportContext& ctx) { fputs("</tbody></table>\n", ctx.out); }
const char* xhtmlRangeDash(const ReportContext&) { return "&ndash;"; }

void xhtmlBarUnitLine(ReportContext& ctx, char graphBy, double unit, unsigned bytesUnit) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<p class=\"%seachunit\">", classPrefix(s));
  fprintf(out, "%s (", langText(ctx, LS_EACH_UNIT));
  // The last argument closes an image tag in XHTML form; the two empty strings put nothing around
  // the mark.
  writeBarUnitMark(ctx, graphBy, "", "", "\" />");
  fprintf(out, ") %s ", langText(ctx, LS_REPRESENTS));
  writeBarUnitWords(ctx, graphBy, unit, bytesUnit);
  fputs("</p>\n", out);
}

void xhtmlColHeadStart(ReportContext& ctx, int) { fputs("<thead><tr>", ctx.out); }

// The class is the prefix, the column letter and, for the last heading, an "l". With prefix "p", a
// column with the letter 'R' gets "pR", or "pRl" when it is last. A null heading leaves the cell
// empty.
void xhtmlColHeadCell(ReportContext& ctx, int, int column, unsigned, const char* heading,
                      bool isLast) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<th class=\"%s%c%s\">%s</th>", classPrefix(s), columnLetter(column),
          isLast ? "l" : "", heading ? heading : "");
}

// Time reports end their rows with a bar cell, so their heading row needs one more cell to keep
// the columns aligned. The time reports are the numbers from 0 up to TIME_REPORT_COUNT.
void xhtmlColHeadEnd(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (report >= 0 && report < static_cast<int>(TIME_REPORT_COUNT)) {
    fprintf(out, "<th class=\"%sbar\">&nbsp;</th>", classPrefix(s));
  }
  fputs("</tr></thead>\n", out);
}

// The rule itself has no output in this style. Its end is used as the point between heading and
// rows where the table body starts.
void xhtmlColRuleEnd(ReportContext& ctx, int) { fputs("<tbody>", ctx.out); }

// Levels below 2 are ordinary rows. A deeper row gets two classes: level 3 with the prefix "p"
// gives "psub plevel3", so a style sheet can address sub-items in general or one depth.
void xhtmlRowStart(ReportContext& ctx, int, const ColumnList*, int level, const char*, const char*,
                   const char*) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (level < 2) {
    fputs("<tr>", out);
  } else {
    const char* P = classPrefix(s);
    fprintf(out, "<tr class=\"%ssub %slevel%d\">", P, P, level);
  }
}

void nbsp(FILE* out, unsigned count) {
  for (unsigned i = 0; i < count; ++i) fputs("&nbsp;", out);
}

// Writes the name cell either before or after the figures of a row, depending on the report. A
// leading name gets the class "x"; a trailing one gets "xl" or "xr" by its alignment.
void xhtmlRowName(ReportContext& ctx, int report, const RowLabel* label) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Only the call whose position matches labelFirst writes the cell, so a row that offers its name
  // at both ends still shows it once.
  if (label->isBefore != label->labelFirst) return;
  const char* P = classPrefix(s);
  if (label->isBefore) {
    fprintf(out, "<td class=\"%sx\">", P);
  } else {
    fprintf(out, "<td class=\"%s%s\">", P, label->alignRight ? "xr" : "xl");
  }
  const char* shown = aliasedName(ctx, report, label->name ? label->name : "");
  const bool trailing = !label->isBefore;
  // The indent goes on the side the text is aligned to: before a left-aligned name here, after a
  // right-aligned one below. Non-breaking spaces are used because ordinary ones would collapse.
  if (trailing && !label->alignRight) nbsp(out, label->indent);
  writeLinkedName(ctx, label, shown, !isSizeOrProcTime(report));
  if (trailing && label->alignRight) nbsp(out, label->indent);
  fputs("</td>", out);
}

void xhtmlCountCell(ReportContext& ctx, int, int column, uint64_t count, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writeCount(ctx, count, 0, repSepChar(s));
  fputs("</td>", out);
}

void xhtmlDateCell(ReportContext& ctx, int, int column, const char* text, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writeEscaped(ctx, text, ESCAPE_LANGUAGE);
  fputs("</td>", out);
}

void xhtmlBytesCell(ReportContext& ctx, int, int column, double bytes, unsigned unit, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writeBytes(ctx, bytes, unit, 0, repSepChar(s));
  fputs("</td>", out);
}

void xhtmlPercentCell(ReportContext& ctx, int, int column, double part, double total, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  // The non-breaking space and "100%" are handed over as the HTML forms of the padding and of the
  // full share.
  writePercent(ctx, part, total, "&nbsp;", "100%");
  fputs("</td>", out);
}

void xhtmlIndexCell(ReportContext& ctx, int, int column, long index, unsigned) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  // An index of 0 or less stands for no position. The cell is still written, with a non-breaking
  // space, so that the later cells of the row stay in their columns.
  if (index > 0) {
    writeCount(ctx, static_cast<double>(index), 0, repSepChar(s));
  } else {
    fputs("&nbsp;", out);
  }
  fputs("</td>", out);
}

void xhtmlRowEnd(ReportContext& ctx, int) { fputs("</tr>\n", ctx.out); }

// Writes an empty row that keeps the shape of a time-report row: the name cell, one cell for each
// listed column and the bar cell. With no column list only the first and last are written.
void xhtmlPeriodBreak(ReportContext& ctx, const ColumnList* columns) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* P = classPrefix(s);
  fprintf(out, "<tr><td class=\"%sx\">&nbsp;</td>", P);
  if (columns) {
    // The bound is tested before the element is read, so a full list without COLUMN_END ends at
    // MAX_COLUMNS.
    for (unsigned i = 0; i < MAX_COLUMNS && columns->col[i] != COLUMN_END; ++i) {
      fprintf(out, "<td class=\"%s%c\">&nbsp;</td>", P, columnLetter(columns->col[i]));
    }
  }
  fprintf(out, "<td class=\"%sbar\">&nbsp;</td></tr>\n", P);
}

// The closing text handed to writeBar ends an image tag in XHTML form.
void xhtmlBarCell(ReportContext& ctx, unsigned long marks, char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<td class=\"%sbar\">", classPrefix(s));
  writeBar(ctx, marks, graphBy, "\" />");
  fputs("</td>", out);
}

// The amount in parentheses is the measure that graphBy selects, written by writeBusiestAmount.
void xhtmlBusiestLine(ReportContext& ctx, int report, const char* dateFormat, const PeriodAmount* p,
                      char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<p class=\"%sbusiesttime\">%s %s (", classPrefix(s),
          langText(ctx, busiestLabelString(report)),
          formatDate(ctx, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
  writeBusiestAmount(ctx, p, graphBy);
  fputs(").</p>\n", out);
}

void xhtmlNotListedTail(ReportContext& ctx, int report, unsigned long count) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // The language strings are laid out so that the singular noun follows the report title and the
  // plural follows the singular. A count of 1 takes title + 1; 0, 2 and more take title + 2.
  // Moving these strings apart would break the sum.
  const unsigned title = reportInfo(report).title;
  // The "not listed" strings stand in a row by grammatical gender, so the gender of the report's
  // noun is added to the first of them.
  fprintf(out, "<td class=\"%sxl\">[%s: ", classPrefix(s),
          langText(ctx, LS_NOT_LISTED_M + reportNounGender(ctx, report)));
  writeCount(ctx, static_cast<double>(count), 0, sepChar(s));
  fprintf(out, " %s]</td>", langText(ctx, title + (count == 1 ? 1 : 2)));
}

void xhtmlProseStart(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<p class=\"%swhatinc\">\n", classPrefix(s));
}
void xhtmlProseEnd(ReportContext& ctx) { fputs("</p>\n", ctx.out); }
void xhtmlProseText(ReportContext& ctx, const char* text) {
  writeEscaped(ctx, text, ESCAPE_LANGUAGE);
}

}  // namespace

// clang-format off
const OutputOps kXhtmlOps = {
    .pageWidth         = htmlPageWidth,
    .cgiHeader         = xhtmlCgiHeader,
    .docHead           = xhtmlDocHead,
    .pageTitle         = xhtmlPageTitle,
    .analysisSpan      = xhtmlAnalysisSpan,
    .headEnd           = xhtmlHeadEnd,
    .footStart         = xhtmlFootStart,
    .creditLine        = xhtmlCreditLine,
    .runTimeLine       = xhtmlRunTimeLine,
    .pageFooter        = xhtmlPageFooter,
    .docTail           = xhtmlDocTail,
    .reportTitle       = xhtmlReportTitle,
    .reportEnd         = xhtmlReportEnd,
    .reportDescription = xhtmlReportDescription,
    .reportSpan        = xhtmlReportSpan,
    .gensumStart       = kEmptyOperation,
    .gensumEnd         = xhtmlGensumEnd,
    .gensumCount       = xhtmlGensumCount,
    .gensumBytes       = xhtmlGensumBytes,
    .gensumLastSeven   = xhtmlGensumLastSeven,
    .tableStart        = xhtmlTableStart,
    .tableEnd          = xhtmlTableEnd,
    .reportSeparator   = kEmptyOperation,
    .rangeDash         = xhtmlRangeDash,
    .putEscapedChar    = putEscapedEntity,
    .displayLength     = entityLength,
    .numericMonths     = numericMonthsNo,
    .columnWidths      = computeColumnWidths,
    .barUnitLine       = xhtmlBarUnitLine,
    .colHeadStart      = xhtmlColHeadStart,
    .colHeadCell       = xhtmlColHeadCell,
    .colHeadEnd        = xhtmlColHeadEnd,
    .colRuleStart      = kEmptyOperation,
    .colRuleCell       = kEmptyOperation,
    .colRuleEnd        = xhtmlColRuleEnd,
    .rowStart          = xhtmlRowStart,
    .rowLevel          = kEmptyOperation,
    .rowName           = xhtmlRowName,
    .countCell         = xhtmlCountCell,
    .dateCell          = xhtmlDateCell,
    .bytesCell         = xhtmlBytesCell,
    .percentCell       = xhtmlPercentCell,
    .indexCell         = xhtmlIndexCell,
    .rowEnd            = xhtmlRowEnd,
    .periodBreak       = xhtmlPeriodBreak,
    .barCell           = xhtmlBarCell,
    .busiestLine       = xhtmlBusiestLine,
    .notListedTail     = xhtmlNotListedTail,
    .listingLine       = writeListingLine,
    .proseStart        = xhtmlProseStart,
    .proseEnd          = xhtmlProseEnd,
    .proseText         = xhtmlProseText,
    .proseNumber       = writeLeastDecimalsNumber,
    .includeFile       = includeFileUnchanged,
    .pieChart          = drawPieChart,
};
// clang-format on
