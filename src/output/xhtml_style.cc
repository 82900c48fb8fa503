// The XHTML table (the default style): one XHTML 1.0 Strict document whose blocks and table
// cells carry CSS classes prefixed with CSSPREFIX, with a built-in style sheet when no
// STYLESHEET is named. Log texts are escaped; invalid UTF-8 never reaches the page.
#include "output/xhtml_style.h"

#include <cstring>

#include "config/language_files.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/output_settings.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "config/report_table.h"

namespace {

char columnLetter(int column) {
  return column >= 0 && column < COLUMN_COUNT ? kColumnLetters[column] : 'x';
}

void xhtmlCgiHeader(FILE* out, const Settings* s) {
  fprintf(out, "Content-Type: application/xhtml+xml; charset=%s\n\n", langText(s, 0));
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

void writeInternalStyle(FILE* out, const Settings* s) {
  const char* P = classPrefix(s);
  for (const char* rule : kInternalStyle) {
    // A rule names the prefix at most once, as "%s".
    const char* mark = strstr(rule, "%s");
    if (!mark) {
      fputs(rule, out);
      continue;
    }
    fwrite(rule, 1, static_cast<size_t>(mark - rule), out);
    fputs(P, out);
    fputs(mark + 2, out);
  }
}

void xhtmlDocHead(FILE* out, const Settings* s) {
  const char* charset = langText(s, 0);
  fprintf(out, "<?xml version=\"1.0\" encoding=\"%s\"?>\n", charset);
  const bool internal = !settingGiven(s->styleSheet);
  if (internal) {
    fputs("<?xml-stylesheet href=\"#internalStyle\" type=\"text/css\"?>\n", out);
  } else {
    fputs("<?xml-stylesheet href=\"", out);
    writeEscaped(out, s, s->styleSheet, ESCAPE_URL);
    fputs("\" type=\"text/css\"?>\n", out);
  }
  fputs(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\n"
      "\t\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
      "<head>\n",
      out);
  fprintf(out, "<title>%s ", langText(s, 53));
  writeEscaped(out, s, s->hostName, ESCAPE_HOSTNAME);
  fputs("</title>\n", out);
  fprintf(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\" />\n", charset);
  if (s->noRobots) fputs("<meta name=\"robots\" content=\"noindex,nofollow\" />\n", out);
  fprintf(out, "<meta name=\"generator\" content=\"ovelin %s\" />\n", OVELIN_VERSION);
  if (internal) {
    writeInternalStyle(out, s);
  } else {
    fputs("<link href=\"", out);
    writeEscaped(out, s, s->styleSheet, ESCAPE_URL);
    fputs("\" rel=\"stylesheet\" />\n", out);
  }
  fputs("</head>\n<body>\n", out);
}

void xhtmlPageTitle(FILE* out, const Settings* s) {
  fprintf(out, "<div class=\"%sheader\">", classPrefix(s));
  fputs("<h1><a name=\"Top\" id=\"Top\"", out);
  if (settingGiven(s->logoUrl)) {
    fputs(" href=\"", out);
    writeEscaped(out, s, s->logoUrl, ESCAPE_URL);
    putc('"', out);
  }
  putc('>', out);
  const bool logo = settingGiven(s->logo);
  if (logo) {
    fputs("<img src=\"", out);
    writeLogoSource(out, s);
    fputs("\" alt=\"\" /></a> ", out);
  }
  if (!settingGiven(s->hostUrl)) {
    fprintf(out, "%s ", langText(s, 53));
    writeEscaped(out, s, s->hostName, ESCAPE_HOSTNAME);
    if (!logo) fputs("</a>", out);
  } else {
    fputs(langText(s, 53), out);
    if (!logo) fputs("</a>", out);
    fputs(" <a href=\"", out);
    writeEscaped(out, s, s->hostUrl, ESCAPE_URL);
    fputs("\">", out);
    writeEscaped(out, s, s->hostName, ESCAPE_HOSTNAME);
    fputs("</a>", out);
  }
  fputs("</h1>\n\n", out);
  if (includeFileWanted(s->headerFile)) outOps(s)->includeFile(out, s, s->headerFile, 'h');
}

void xhtmlAnalysisSpan(FILE* out, const Settings* s, const RunSpan* span) {
  const bool empty = span->last < span->first;
  if (!s->runTime && empty) return;
  const char* format = langText(s, 370);
  fprintf(out, "<p class=\"%sanalysisspan\">", classPrefix(s));
  if (s->runTime) {
    fprintf(out, "%s %s.", langText(s, 231),
            formatTimeCode(s, format, span->programStart, MONTHS_BY_STYLE));
  }
  if (empty) {
    fputs("</p>\n", out);
    return;
  }
  if (s->runTime) fputs("\n<br />", out);
  fprintf(out, "%s %s ", langText(s, 232), formatTimeCode(s, format, span->first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s", langText(s, 233), formatTimeCode(s, format, span->last, MONTHS_BY_STYLE));
  writeSpanDays(out, s, span);
  fputs(".</p>\n", out);
}

void xhtmlHeadEnd(FILE* out, const Settings* s) {
  fputs("</div>\n", out);
  if (s->gotos == 2) writeGotoLine(out, s, -1, true);
}

void xhtmlFootStart(FILE* out, const Settings* s) {
  fprintf(out, "<div class=\"%sfooter\">", classPrefix(s));
}

void xhtmlCreditLine(FILE* out, const Settings* s) {
  fprintf(out,
          "<p class=\"%scredit\">%s <a href=\"%s\">ovelin</a> <a href=\"%s\">Velmor Edition "
          "%s</a>.\n",
          classPrefix(s), langText(s, 217), kProductUrl, kEditionUrl, kReportVersion);
}

void xhtmlRunTimeLine(FILE* out, const Settings* s, long seconds) {
  fprintf(out, "<br /><span class=\"%sruntimetitle\">%s:</span> ", classPrefix(s),
          langText(s, 218));
  writeRunningTime(out, s, seconds);
}

void xhtmlPageFooter(FILE* out, const Settings* s) {
  fputs("</p>\n", out);
  if (s->gotos != 0) writeGotoLine(out, s, -1, true);
  fputs("</div>\n", out);
  if (includeFileWanted(s->footerFile)) outOps(s)->includeFile(out, s, s->footerFile, 'f');
}

void xhtmlDocTail(FILE* out, const Settings*) { fputs("</body>\n</html>\n", out); }

void xhtmlReportTitle(FILE* out, const Settings* s, int report) {
  const ReportInfo& info = reportInfo(report);
  fprintf(out, "<div class=\"%s%s\">", classPrefix(s), info.anchor);
  fprintf(out, "<h2><a name=\"%s\" id=\"%s\">%s</a></h2>\n", info.anchor, info.anchor,
          langText(s, info.title));
  if (s->gotos == 1) writeGotoLine(out, s, report, true);
}

void xhtmlReportEnd(FILE* out, const Settings*, int) { fputs("</div>", out); }

void xhtmlReportDescription(FILE* out, const Settings* s, int report) {
  const char* text = outDescription(s, report);
  fprintf(out, "<p class=\"%srepdesc\">%s</p>\n", classPrefix(s), text ? text : "");
}

void xhtmlReportSpan(FILE* out, const Settings* s, int, TimeCode last, TimeCode first) {
  const char* format = langText(s, 370);
  fprintf(out, "<p class=\"%srepspan\">%s %s ", classPrefix(s), langText(s, 321),
          formatTimeCode(s, format, first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s.</p>\n", langText(s, 233), formatTimeCode(s, format, last, MONTHS_BY_STYLE));
}

void xhtmlGensumCount(FILE* out, const Settings* s, int string, uint32_t value, uint32_t value7,
                      bool) {
  const char* P = classPrefix(s);
  if (string == 234) {
    fprintf(out, "<p class=\"%sgensumlines\">\n", P);
  } else {
    fputs("<br />", out);
  }
  fprintf(out, "<span class=\"%sgensumtitle\">%s%s</span> ", P, langText(s, string),
          langText(s, 366));
  writeCountAndSevenDay(out, s, value, value7);
}

void xhtmlGensumBytes(FILE* out, const Settings* s, int string, double bytes, double bytes7, bool) {
  fprintf(out, "<br /><span class=\"%sgensumtitle\">%s%s</span> ", classPrefix(s),
          langText(s, string), langText(s, 366));
  writeAmountAndSevenDay(out, s, bytes, bytes7);
}

void xhtmlGensumEnd(FILE* out, const Settings*) { fputs("</p>\n", out); }

void xhtmlGensumLastSeven(FILE* out, const Settings* s, TimeCode time) {
  fprintf(out, "<p class=\"%slastseven\">", classPrefix(s));
  fprintf(out, "%s %s %s.</p>\n", langText(s, 248), langText(s, 249),
          formatTimeCode(s, langText(s, 369), time, MONTHS_BY_STYLE));
}

void xhtmlTableStart(FILE* out, const Settings*) { fputs("<table>\n", out); }
void xhtmlTableEnd(FILE* out, const Settings*) { fputs("</tbody></table>\n", out); }
const char* xhtmlRangeDash() { return "&ndash;"; }

void xhtmlBarUnitLine(FILE* out, const Settings* s, char graphBy, double unit, unsigned bytesUnit) {
  fprintf(out, "<p class=\"%seachunit\">", classPrefix(s));
  fprintf(out, "%s (", langText(s, 220));
  writeBarUnitMark(out, s, graphBy, "", "", "\" />");
  fprintf(out, ") %s ", langText(s, 221));
  writeBarUnitWords(out, s, graphBy, unit, bytesUnit);
  fputs("</p>\n", out);
}

void xhtmlColHeadStart(FILE* out, const Settings*, int) { fputs("<thead><tr>", out); }

void xhtmlColHeadCell(FILE* out, const Settings* s, int, int column, unsigned, const char* heading,
                      bool isLast) {
  fprintf(out, "<th class=\"%s%c%s\">%s</th>", classPrefix(s), columnLetter(column),
          isLast ? "l" : "", heading ? heading : "");
}

void xhtmlColHeadEnd(FILE* out, const Settings* s, int report) {
  if (report >= 0 && report < static_cast<int>(TIME_REPORT_COUNT)) {
    fprintf(out, "<th class=\"%sbar\">&nbsp;</th>", classPrefix(s));
  }
  fputs("</tr></thead>\n", out);
}

void xhtmlColRuleEnd(FILE* out, const Settings*, int) { fputs("<tbody>", out); }

void xhtmlRowStart(FILE* out, const Settings* s, int, const ColumnList*, int level, const char*,
                   const char*, const char*) {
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

void xhtmlRowName(FILE* out, const Settings* s, int report, const RowLabel* label) {
  if (label->isBefore != label->labelFirst) return;
  const char* P = classPrefix(s);
  if (label->isBefore) {
    fprintf(out, "<td class=\"%sx\">", P);
  } else {
    fprintf(out, "<td class=\"%s%s\">", P, label->alignRight ? "xr" : "xl");
  }
  const char* shown = aliasedName(s, report, label->name ? label->name : "");
  const bool trailing = !label->isBefore;
  if (trailing && !label->alignRight) nbsp(out, label->indent);
  writeLinkedName(out, s, label, shown, !isSizeOrProcTime(report));
  if (trailing && label->alignRight) nbsp(out, label->indent);
  fputs("</td>", out);
}

void xhtmlCountCell(FILE* out, const Settings* s, int, int column, uint32_t count, unsigned) {
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writeCount(out, s, count, 0, repSepChar(s));
  fputs("</td>", out);
}

void xhtmlDateCell(FILE* out, const Settings* s, int, int column, const char* text, unsigned) {
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writeEscaped(out, s, text, ESCAPE_LANGUAGE);
  fputs("</td>", out);
}

void xhtmlBytesCell(FILE* out, const Settings* s, int, int column, double bytes, unsigned unit,
                    unsigned) {
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writeBytes(out, s, bytes, unit, 0, repSepChar(s));
  fputs("</td>", out);
}

void xhtmlPercentCell(FILE* out, const Settings* s, int, int column, double part, double total,
                      unsigned) {
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  writePercent(out, s, part, total, "&nbsp;", "100%");
  fputs("</td>", out);
}

void xhtmlIndexCell(FILE* out, const Settings* s, int, int column, long index, unsigned) {
  fprintf(out, "<td class=\"%s%c\">", classPrefix(s), columnLetter(column));
  if (index > 0) {
    writeCount(out, s, static_cast<double>(index), 0, repSepChar(s));
  } else {
    fputs("&nbsp;", out);
  }
  fputs("</td>", out);
}

void xhtmlRowEnd(FILE* out, const Settings*, int) { fputs("</tr>\n", out); }

void xhtmlPeriodBreak(FILE* out, const Settings* s, const ColumnList* columns) {
  const char* P = classPrefix(s);
  fprintf(out, "<tr><td class=\"%sx\">&nbsp;</td>", P);
  if (columns) {
    for (unsigned i = 0; i < MAX_COLUMNS && columns->col[i] != COLUMN_END; ++i) {
      fprintf(out, "<td class=\"%s%c\">&nbsp;</td>", P, columnLetter(columns->col[i]));
    }
  }
  fprintf(out, "<td class=\"%sbar\">&nbsp;</td></tr>\n", P);
}

void xhtmlBarCell(FILE* out, const Settings* s, unsigned long marks, char graphBy) {
  fprintf(out, "<td class=\"%sbar\">", classPrefix(s));
  writeBar(out, s, marks, graphBy, "\" />");
  fputs("</td>", out);
}

void xhtmlBusiestLine(FILE* out, const Settings* s, int report, const char* dateFormat,
                      const PeriodAmount* p, char graphBy) {
  fprintf(out, "<p class=\"%sbusiesttime\">%s %s (", classPrefix(s),
          langText(s, busiestLabelString(report)),
          formatDate(s, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
  writeBusiestAmount(out, s, p, graphBy);
  fputs(").</p>\n", out);
}

void xhtmlNotListedTail(FILE* out, const Settings* s, int report, unsigned long count) {
  const unsigned title = reportInfo(report).title;
  fprintf(out, "<td class=\"%sxl\">[%s: ", classPrefix(s),
          langText(s, 225 + reportNounGender(s, report)));
  writeCount(out, s, static_cast<double>(count), 0, sepChar(s));
  fprintf(out, " %s]</td>", langText(s, title + (count == 1 ? 1 : 2)));
}

void xhtmlProseStart(FILE* out, const Settings* s) {
  fprintf(out, "<p class=\"%swhatinc\">\n", classPrefix(s));
}
void xhtmlProseEnd(FILE* out, const Settings*) { fputs("</p>\n", out); }
void xhtmlProseText(FILE* out, const Settings* s, const char* text) {
  writeEscaped(out, s, text, ESCAPE_LANGUAGE);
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
    .putEscapedChar    = putCharAsEntity,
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
    .listingLine       = writeListingLineThroughHook,
    .proseStart        = xhtmlProseStart,
    .proseEnd          = xhtmlProseEnd,
    .proseText         = xhtmlProseText,
    .proseNumber       = writeLeastDecimalsNumber,
    .includeFile       = includeFileUnchanged,
};
// clang-format on
