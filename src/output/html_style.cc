// The HTML table: an HTML 2.0 page whose report tables are preformatted text laid out as in
// the plain style, with bars of images or marks and item names as links. Log texts are
// escaped; the number cells are the plain style's (their characters go through the entity
// writer of this table).
#include "output/html_style.h"

#include <cstring>
#include <string>

#include "config/lang_strings.h"
#include "config/language_files.h"
#include "config/report_table.h"
#include "output/embedded_images.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/pie_chart.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "report/listing_line.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// The blank line ends the CGI header block, so nothing of the page may be written before this
// call. The character set is the language's, the same text htmlDocHead repeats in its meta
// element.
void htmlCgiHeader(ReportContext& ctx) {
  FILE* out = ctx.out;
  fprintf(out, "Content-Type: text/html; charset=%s\n\n", langText(ctx, LS_CHARSET));
}

// Leaves the body element open. The later operations write into it and htmlDocTail closes it
// together with the html element.
void htmlDocHead(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fputs("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html>\n<head>\n", out);
  fprintf(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\n",
          langText(ctx, LS_CHARSET));
  if (s->noRobots) fputs("<meta name=\"robots\" content=\"noindex,nofollow\">\n", out);
  fprintf(out, "<meta name=\"GENERATOR\" content=\"ovelin %s\">\n", OVELIN_VERSION);
  fprintf(out, "<title>%s ", langText(ctx, LS_WEB_SERVER_STATISTICS_FOR));
  writeEscaped(ctx, s->hostName, ESCAPE_HOSTNAME);
  fputs("</title>\n", out);
  // A style sheet that is unset or "none" gives no link element at all, rather than one with an
  // empty address.
  if (settingGiven(s->styleSheet)) {
    fputs("<link href=\"", out);
    writeEscaped(ctx, s->styleSheet, ESCAPE_URL);
    fputs("\" rel=\"stylesheet\">\n", out);
  }
  fputs("</head>\n<body>\n", out);
}

// The "Top" anchor is closed before the host name, because the host name may be a link of its own
// and HTML does not let one anchor stand inside another.
void htmlPageTitle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fputs("<h1><a NAME=\"Top\">", out);
  if (settingGiven(s->logo)) {
    fputs("<IMG src=\"", out);
    writeLogoSource(ctx);
    fputs("\" alt=\"\"> ", out);
  }
  if (!settingGiven(s->hostUrl)) {
    fprintf(out, "%s</a> ", langText(ctx, LS_WEB_SERVER_STATISTICS_FOR));
    writeEscaped(ctx, s->hostName, ESCAPE_HOSTNAME);
  } else {
    fprintf(out, "%s</a> <a HREF=\"", langText(ctx, LS_WEB_SERVER_STATISTICS_FOR));
    writeEscaped(ctx, s->hostUrl, ESCAPE_URL);
    fputs("\">", out);
    writeEscaped(ctx, s->hostName, ESCAPE_HOSTNAME);
    fputs("</a>", out);
  }
  fputs("</h1>\n\n", out);
  // The header file comes after the closed heading and goes through the operations table of the
  // context, so it gets the rules drawn by htmlIncludeFile.
  if (includeFileWanted(s->headerFile)) ctx.ops->includeFile(ctx, s->headerFile, 'h');
}

// Writes up to two lines: the program's start when RUNTIME-like output is on (runTime), and the
// period of the analysed data. The break after the first puts the second on a line of its own.
void htmlAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* format = langText(ctx, LS_DATE_FORMAT_PAGE_HEAD);
  if (s->runTime) {
    fprintf(out, "%s %s.\n<br>", langText(ctx, LS_PROGRAM_STARTED_AT),
            formatTimeCode(ctx, format, span->programStart, MONTHS_BY_STYLE));
  }
  // A last time before the first means that there is no period to show, so only the start line, if
  // any, is written.
  if (span->last < span->first) return;
  fprintf(out, "%s %s ", langText(ctx, LS_ANALYSED_REQUESTS_FROM),
          formatTimeCode(ctx, format, span->first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s", langText(ctx, LS_TO),
          formatTimeCode(ctx, format, span->last, MONTHS_BY_STYLE));
  writeSpanDays(ctx, span);
  fputs(".\n", out);
}

void htmlHeadEnd(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // The value of gotos decides where the line stands: 0 writes none, 1 writes it under every
  // report title and at the page's foot, 2 writes it here and at the foot. The -1 says that no
  // report is the current one.
  if (s->gotos == 2) writeGotoLine(ctx, -1, false);
  fputs("<hr>\n", out);
}

// Opens the italics that htmlPageFooter closes. The running time is written between the two calls
// and so stays inside them; the footer must follow even when there is no running time.
void htmlCreditLine(ReportContext& ctx) {
  FILE* out = ctx.out;
  fprintf(out, "<i>%s <a HREF=\"%s\">ovelin</a> <a HREF=\"%s\">Velmor Edition %s</a>.\n",
          langText(ctx, LS_THIS_REPORT_WAS_GENERATED_BY), kProductUrl, kEditionUrl, kReportVersion);
}

void htmlRunTimeLine(ReportContext& ctx, long seconds) {
  FILE* out = ctx.out;
  fprintf(out, "<br><b>%s:</b> ", langText(ctx, LS_RUNNING_TIME));
  writeRunningTime(ctx, seconds);
}

// The closing tag comes first because it ends the italics of htmlCreditLine; the go-to line, the
// footer file and the badge must stand outside them.
void htmlPageFooter(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fputs("</i>\n", out);
  if (s->gotos != 0) writeGotoLine(ctx, -1, false);
  if (includeFileWanted(s->footerFile)) ctx.ops->includeFile(ctx, s->footerFile, 'f');
  fprintf(out, "<p><a href=\"%s\">\n<img src=\"", kValidatorUrl);
  // The image name takes the extension of the chosen image kind, giving "html2.png" or
  // "html2.gif".
  writeImageDirSource(ctx, std::string("html2.") + imageExtension(s));
  fputs("\"\nalt=\"HTML 2.0 Conformant!\"></a>\n", out);
}

void htmlDocTail(ReportContext& ctx) { fputs("</body>\n</html>\n", ctx.out); }

// The anchor comes from the report table and is the name by which links within the page can reach
// this heading. With gotos at 1 the report's own number is passed on, so that the line names this
// report without linking to it.
void htmlReportTitle(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const ReportInfo& info = reportInfo(report);
  fprintf(out, "<h2><a NAME=\"%s\">%s</a></h2>\n", info.anchor, langText(ctx, info.title));
  if (s->gotos == 1) writeGotoLine(ctx, report, false);
}

void htmlReportDescription(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const char* text = outDescription(ctx, report);
  // A report without a description still gets its paragraph, with nothing between the tags; the
  // check keeps a null pointer away from the format.
  fprintf(out, "<p><em>%s</em>\n", text ? text : "");
}

// The last time comes before the first in the parameters, while the sentence gives the first one
// first. Both have the same type, so the compiler would not notice a swap.
void htmlReportSpan(ReportContext& ctx, int, TimeCode last, TimeCode first) {
  FILE* out = ctx.out;
  const char* format = langText(ctx, LS_DATE_FORMAT_PAGE_HEAD);
  fprintf(out, "<p><em>%s %s ", langText(ctx, LS_THIS_REPORT_COVERS_PERIOD_FROM),
          formatTimeCode(ctx, format, first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s.</em>\n", langText(ctx, LS_TO),
          formatTimeCode(ctx, format, last, MONTHS_BY_STYLE));
}

void htmlGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7, bool) {
  FILE* out = ctx.out;
  // Only the successful requests without a seven-day figure open a paragraph. Every other count
  // starts with a break and so continues a paragraph already begun, such as the one
  // htmlGensumLastSeven opens. Both formats take the same two texts.
  const bool opens = string == LS_SUMMARY_SUCCESSFUL_REQUESTS && value7 == NO_FIGURE;
  fprintf(out, opens ? "<p><b>%s%s</b> " : "<br><b>%s%s</b> ", langText(ctx, string),
          langText(ctx, LS_LABEL_SEPARATOR));
  writeCountAndSevenDay(ctx, value, value7);
}

// Unlike a count, an amount of data cannot open the paragraph, so it relies on one begun by an
// earlier line.
void htmlGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7, bool) {
  FILE* out = ctx.out;
  fprintf(out, "<br><b>%s%s</b> ", langText(ctx, string), langText(ctx, LS_LABEL_SEPARATOR));
  writeAmountAndSevenDay(ctx, bytes, bytes7);
}

void htmlGensumLastSeven(ReportContext& ctx, TimeCode time) {
  FILE* out = ctx.out;
  fprintf(out, "<p>(%s %s %s).\n", langText(ctx, LS_FIGURES_IN_PARENTHESES_REFER_TO),
          langText(ctx, LS_7_DAY_PERIOD_ENDING),
          formatTimeCode(ctx, langText(ctx, LS_DATE_FORMAT_LAST_SEVEN_DAYS), time, MONTHS_BY_STYLE));
}

// Inside the preformatted text, spaces and newlines count as written. The cells below rely on
// this, as they align their columns with spaces alone.
void htmlTableStart(ReportContext& ctx) { fputs("<pre><tt>", ctx.out); }
void htmlTableEnd(ReportContext& ctx) { fputs("</tt></pre>\n", ctx.out); }
void htmlReportSeparator(ReportContext& ctx) { fputs("<hr>\n", ctx.out); }

void htmlBarUnitLine(ReportContext& ctx, char graphBy, double unit, unsigned bytesUnit) {
  FILE* out = ctx.out;
  fprintf(out, "<p>\n%s (", langText(ctx, LS_EACH_UNIT));
  // The last argument ends an image tag the HTML way, without the slash of XHTML; htmlBarCell
  // passes the same ending.
  writeBarUnitMark(ctx, graphBy, "<tt>", "</tt>", "\">");
  fprintf(out, ") %s ", langText(ctx, LS_REPRESENTS));
  writeBarUnitWords(ctx, graphBy, unit, bytesUnit);
  putc('\n', out);
}

void htmlColHeadCell(ReportContext& ctx, int, int, unsigned width, const char* heading,
                     bool isLast) {
  FILE* out = ctx.out;
  const char* text = heading ? heading : "";
  // The last heading has nothing to its right to line up with, so it gets neither padding nor the
  // colon.
  if (isLast) {
    fputs(text, out);
    return;
  }
  // Entities take one column on the page but several bytes in the padding.
  const long wide = static_cast<long>(width) + static_cast<long>(strlen(text)) -
                    static_cast<long>(ctx.ops->displayLength(text));
  // For example "&eacute;t" has 9 bytes but shows 2 characters. In a column of 5 the field becomes
  // 5 + 9 - 2 = 12 bytes, so printf adds 3 spaces and the page shows 5 columns. A heading wider
  // than its column is printed in full.
  fprintf(out, "%*s: ", static_cast<int>(wide), text);
}

// The label can stand before or after the number cells, and this operation serves both places. It
// writes only when the place of the call (isBefore) agrees with the place chosen for the label
// (labelFirst), so the other call leaves no trace.
void htmlRowName(ReportContext& ctx, int report, const RowLabel* label) {
  FILE* out = ctx.out;
  if (label->isBefore != label->labelFirst) return;
  const char* shown = aliasedName(ctx, report, label->name ? label->name : "");
  // The length is that of the converted name in shown characters, not bytes; otherwise each entity
  // in a name would push the row out of line.
  const long length = static_cast<long>(ctx.ops->displayLength(shown));
  // Before the cells the name is set to the right: a width of 12 and a name of 8 give 4 spaces.
  // After them, a right-aligned name also gives up its indent, so an indent of 2 leaves 2 spaces,
  // while other names get just their indent.
  if (label->isBefore) {
    writeSpaces(out, static_cast<long>(label->width) - length);
  } else if (label->alignRight) {
    writeSpaces(out, static_cast<long>(label->width) - static_cast<long>(label->indent) - length);
  } else {
    writeSpaces(out, static_cast<long>(label->indent));
  }
  // The link is matched on the row's unconverted name, so the whole label is passed along with the
  // converted text. Names in the size and processing time reports are written without raw language
  // text.
  writeLinkedName(ctx, label, shown, !isSizeOrProcTime(report));
  if (label->isBefore) fputs(": ", out);
}

// The number cells are the plain style's; their characters go through putCharAsEntity.
void htmlCountCell(ReportContext& ctx, int report, int column, uint64_t count, unsigned width) {
  // The plain table is read when the cell is written. Taking its members in the initialiser of
  // kHtmlOps instead could depend on the order in which objects of different source files are
  // initialised.
  kPlainOps.countCell(ctx, report, column, count, width);
}
void htmlBytesCell(ReportContext& ctx, int report, int column, double bytes, unsigned unit,
                   unsigned width) {
  kPlainOps.bytesCell(ctx, report, column, bytes, unit, width);
}
void htmlIndexCell(ReportContext& ctx, int report, int column, long index, unsigned width) {
  kPlainOps.indexCell(ctx, report, column, index, width);
}
void htmlColRuleCell(ReportContext& ctx, int report, int column, unsigned width, const char* text) {
  kPlainOps.colRuleCell(ctx, report, column, width, text);
}
void htmlNotListedTail(ReportContext& ctx, int report, unsigned long count) {
  kPlainOps.notListedTail(ctx, report, count);
}

// Sets the date to the right by its shown length, since escaping can make the text longer in bytes
// than it is on the page.
void htmlDateCell(ReportContext& ctx, int, int, const char* text, unsigned width) {
  FILE* out = ctx.out;
  writeSpaces(out, static_cast<long>(width) - static_cast<long>(ctx.ops->displayLength(text)));
  writeEscaped(ctx, text, ESCAPE_LANGUAGE);
  fputs(": ", out);
}

void htmlPercentCell(ReportContext& ctx, int, int, double part, double total, unsigned width) {
  FILE* out = ctx.out;
  // Each form of the percentage takes six columns: the blank is six spaces, "  100%" has two in
  // front, and a number such as "12.34%" is 2 + 1 + 2 + 1 characters. Changing one of these texts
  // means changing this 6 as well.
  writeSpaces(out, static_cast<long>(width) - 6);
  writePercent(ctx, part, total, "      ", "  100%");
  fputs(": ", out);
}

void htmlBarCell(ReportContext& ctx, unsigned long marks, char graphBy) {
  writeBar(ctx, marks, graphBy, "\">");
}

// The opening parenthesis is written here, the amount by the shared writer, which stops short of
// the closing one; that one and the full stop follow here.
void htmlBusiestLine(ReportContext& ctx, int report, const char* dateFormat, const PeriodAmount* p,
                     char graphBy) {
  FILE* out = ctx.out;
  fprintf(out, "%s %s (", langText(ctx, busiestLabelString(report)),
          formatDate(ctx, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
  writeBusiestAmount(ctx, p, graphBy);
  fputs(").\n", out);
}

// Only the opening tag is written, as HTML lets a paragraph end by itself; the end operation adds
// just a newline.
void htmlProseStart(ReportContext& ctx) { fputs("<p>\n", ctx.out); }
void htmlProseText(ReportContext& ctx, const char* text) {
  writeEscaped(ctx, text, ESCAPE_LANGUAGE);
}

void htmlIncludeFile(ReportContext& ctx, const char* path, char kind) {
  FILE* out = ctx.out;
  FILE* in = openIncludedFile(path, kind);
  // The file is opened before anything is written, so a file that cannot be opened leaves no stray
  // rule on the page.
  if (!in) return;
  fputs("<hr>\n", out);
  copyIncludedFile(out, in, path, kind);
  // A header file (kind 'h') is set off by a rule on both sides, a footer file only by the one
  // before it.
  if (kind == 'h') fputs("<hr>\n", out);
}

}  // namespace

// clang-format off
const OutputOps kHtmlOps = {
    .pageWidth         = htmlPageWidth,
    .cgiHeader         = htmlCgiHeader,
    .docHead           = htmlDocHead,
    .pageTitle         = htmlPageTitle,
    .analysisSpan      = htmlAnalysisSpan,
    .headEnd           = htmlHeadEnd,
    .footStart         = kEmptyOperation,
    .creditLine        = htmlCreditLine,
    .runTimeLine       = htmlRunTimeLine,
    .pageFooter        = htmlPageFooter,
    .docTail           = htmlDocTail,
    .reportTitle       = htmlReportTitle,
    .reportEnd         = kEmptyOperation,
    .reportDescription = htmlReportDescription,
    .reportSpan        = htmlReportSpan,
    .gensumStart       = kEmptyOperation,
    .gensumEnd         = kEmptyOperation,
    .gensumCount       = htmlGensumCount,
    .gensumBytes       = htmlGensumBytes,
    .gensumLastSeven   = htmlGensumLastSeven,
    .tableStart        = htmlTableStart,
    .tableEnd          = htmlTableEnd,
    .reportSeparator   = htmlReportSeparator,
    .rangeDash         = plainRangeDash,
    .putEscapedChar    = putEscapedEntity,
    .displayLength     = entityLength,
    .numericMonths     = numericMonthsNo,
    .columnWidths      = computeColumnWidths,
    .barUnitLine       = htmlBarUnitLine,
    .colHeadStart      = kEmptyOperation,
    .colHeadCell       = htmlColHeadCell,
    .colHeadEnd        = writeReportNewline,
    .colRuleStart      = kEmptyOperation,
    .colRuleCell       = htmlColRuleCell,
    .colRuleEnd        = writeReportNewline,
    .rowStart          = kEmptyOperation,
    .rowLevel          = kEmptyOperation,
    .rowName           = htmlRowName,
    .countCell         = htmlCountCell,
    .dateCell          = htmlDateCell,
    .bytesCell         = htmlBytesCell,
    .percentCell       = htmlPercentCell,
    .indexCell         = htmlIndexCell,
    .rowEnd            = writeReportNewline,
    .periodBreak       = writePeriodNewline,
    .barCell           = htmlBarCell,
    .busiestLine       = htmlBusiestLine,
    .notListedTail     = htmlNotListedTail,
    .listingLine       = writeListingLine,
    .proseStart        = htmlProseStart,
    .proseEnd          = writeNewline,
    .proseText         = htmlProseText,
    .proseNumber       = writeLeastDecimalsNumber,
    .includeFile       = htmlIncludeFile,
    .pieChart          = drawPieChart,
};
// clang-format on
