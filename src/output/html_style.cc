// The HTML table: an HTML 2.0 page whose report tables are preformatted text laid out as in
// the plain style, with bars of images or marks and item names as links. Log texts are
// escaped; the number cells are the plain style's (their characters go through the entity
// writer of this table).
#include "output/html_style.h"

#include <cstring>

#include "config/language_files.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/output_settings.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "config/report_table.h"

namespace {

void htmlCgiHeader(FILE* out, const Settings* s) {
  fprintf(out, "Content-Type: text/html; charset=%s\n\n", langText(s, 0));
}

void htmlDocHead(FILE* out, const Settings* s) {
  fputs("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n<html>\n<head>\n", out);
  fprintf(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\n",
          langText(s, 0));
  if (s->noRobots) fputs("<meta name=\"robots\" content=\"noindex,nofollow\">\n", out);
  fprintf(out, "<meta name=\"GENERATOR\" content=\"ovelin %s\">\n", OVELIN_VERSION);
  fprintf(out, "<title>%s ", langText(s, 53));
  writeEscaped(out, s, s->hostName, ESCAPE_HOSTNAME);
  fputs("</title>\n", out);
  if (settingGiven(s->styleSheet)) {
    fputs("<link href=\"", out);
    writeEscaped(out, s, s->styleSheet, ESCAPE_URL);
    fputs("\" rel=\"stylesheet\">\n", out);
  }
  fputs("</head>\n<body>\n", out);
}

void htmlPageTitle(FILE* out, const Settings* s) {
  fputs("<h1><a NAME=\"Top\">", out);
  if (settingGiven(s->logo)) {
    fputs("<IMG src=\"", out);
    writeLogoSource(out, s);
    fputs("\" alt=\"\"> ", out);
  }
  if (!settingGiven(s->hostUrl)) {
    fprintf(out, "%s</a> ", langText(s, 53));
    writeEscaped(out, s, s->hostName, ESCAPE_HOSTNAME);
  } else {
    fprintf(out, "%s</a> <a HREF=\"", langText(s, 53));
    writeEscaped(out, s, s->hostUrl, ESCAPE_URL);
    fputs("\">", out);
    writeEscaped(out, s, s->hostName, ESCAPE_HOSTNAME);
    fputs("</a>", out);
  }
  fputs("</h1>\n\n", out);
  if (includeFileWanted(s->headerFile)) outOps(s)->includeFile(out, s, s->headerFile, 'h');
}

void htmlAnalysisSpan(FILE* out, const Settings* s, const RunSpan* span) {
  const char* format = langText(s, 370);
  if (s->runTime) {
    fprintf(out, "%s %s.\n<br>", langText(s, 231),
            formatTimeCode(s, format, span->programStart, MONTHS_BY_STYLE));
  }
  if (span->last < span->first) return;
  fprintf(out, "%s %s ", langText(s, 232), formatTimeCode(s, format, span->first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s", langText(s, 233), formatTimeCode(s, format, span->last, MONTHS_BY_STYLE));
  writeSpanDays(out, s, span);
  fputs(".\n", out);
}

void htmlHeadEnd(FILE* out, const Settings* s) {
  if (s->gotos == 2) writeGotoLine(out, s, -1, false);
  fputs("<hr>\n", out);
}

void htmlCreditLine(FILE* out, const Settings* s) {
  fprintf(out, "<i>%s <a HREF=\"%s\">ovelin</a> <a HREF=\"%s\">Velmor Edition %s</a>.\n",
          langText(s, 217), kProductUrl, kEditionUrl, kReportVersion);
}

void htmlRunTimeLine(FILE* out, const Settings* s, long seconds) {
  fprintf(out, "<br><b>%s:</b> ", langText(s, 218));
  writeRunningTime(out, s, seconds);
}

void htmlPageFooter(FILE* out, const Settings* s) {
  fputs("</i>\n", out);
  if (s->gotos != 0) writeGotoLine(out, s, -1, false);
  if (includeFileWanted(s->footerFile)) outOps(s)->includeFile(out, s, s->footerFile, 'f');
  fprintf(out, "<p><a href=\"%s\">\n<img src=\"", kValidatorUrl);
  writeEscaped(out, s, s->imageDir, ESCAPE_URL);
  fprintf(out, "html2.%s\"\nalt=\"HTML 2.0 Conformant!\"></a>\n", imageExtension(s));
}

void htmlDocTail(FILE* out, const Settings*) { fputs("</body>\n</html>\n", out); }

void htmlReportTitle(FILE* out, const Settings* s, int report) {
  const ReportInfo& info = reportInfo(report);
  fprintf(out, "<h2><a NAME=\"%s\">%s</a></h2>\n", info.anchor, langText(s, info.title));
  if (s->gotos == 1) writeGotoLine(out, s, report, false);
}

void htmlReportDescription(FILE* out, const Settings* s, int report) {
  const char* text = outDescription(s, report);
  fprintf(out, "<p><em>%s</em>\n", text ? text : "");
}

void htmlReportSpan(FILE* out, const Settings* s, int, TimeCode last, TimeCode first) {
  const char* format = langText(s, 370);
  fprintf(out, "<p><em>%s %s ", langText(s, 321),
          formatTimeCode(s, format, first, MONTHS_BY_STYLE));
  fprintf(out, "%s %s.</em>\n", langText(s, 233), formatTimeCode(s, format, last, MONTHS_BY_STYLE));
}

void htmlGensumCount(FILE* out, const Settings* s, int string, uint32_t value, uint32_t value7,
                     bool) {
  const bool opens = string == 234 && value7 == 0xFFFFFFFFu;
  fprintf(out, opens ? "<p><b>%s%s</b> " : "<br><b>%s%s</b> ", langText(s, string),
          langText(s, 366));
  writeCountAndSevenDay(out, s, value, value7);
}

void htmlGensumBytes(FILE* out, const Settings* s, int string, double bytes, double bytes7, bool) {
  fprintf(out, "<br><b>%s%s</b> ", langText(s, string), langText(s, 366));
  writeAmountAndSevenDay(out, s, bytes, bytes7);
}

void htmlGensumLastSeven(FILE* out, const Settings* s, TimeCode time) {
  fprintf(out, "<p>(%s %s %s).\n", langText(s, 248), langText(s, 249),
          formatTimeCode(s, langText(s, 369), time, MONTHS_BY_STYLE));
}

void htmlTableStart(FILE* out, const Settings*) { fputs("<pre><tt>", out); }
void htmlTableEnd(FILE* out, const Settings*) { fputs("</tt></pre>\n", out); }
void htmlReportSeparator(FILE* out, const Settings*) { fputs("<hr>\n", out); }

void htmlBarUnitLine(FILE* out, const Settings* s, char graphBy, double unit, unsigned bytesUnit) {
  fprintf(out, "<p>\n%s (", langText(s, 220));
  writeBarUnitMark(out, s, graphBy, "<tt>", "</tt>", "\">");
  fprintf(out, ") %s ", langText(s, 221));
  writeBarUnitWords(out, s, graphBy, unit, bytesUnit);
  putc('\n', out);
}

void htmlColHeadCell(FILE* out, const Settings* s, int, int, unsigned width, const char* heading,
                     bool isLast) {
  const char* text = heading ? heading : "";
  if (isLast) {
    fputs(text, out);
    return;
  }
  // Entities take one column on the page but several bytes in the padding.
  const long wide = static_cast<long>(width) + static_cast<long>(strlen(text)) -
                    static_cast<long>(outOps(s)->displayLength(text));
  fprintf(out, "%*s: ", static_cast<int>(wide), text);
}

void htmlRowName(FILE* out, const Settings* s, int report, const RowLabel* label) {
  if (label->isBefore != label->labelFirst) return;
  const char* shown = aliasedName(s, report, label->name ? label->name : "");
  const long length = static_cast<long>(outOps(s)->displayLength(shown));
  if (label->isBefore) {
    writeSpaces(out, static_cast<long>(label->width) - length);
  } else if (label->alignRight) {
    writeSpaces(out, static_cast<long>(label->width) - static_cast<long>(label->indent) - length);
  } else {
    writeSpaces(out, static_cast<long>(label->indent));
  }
  writeLinkedName(out, s, label, shown, !isSizeOrProcTime(report));
  if (label->isBefore) fputs(": ", out);
}

// The number cells are the plain style's; their characters go through putCharAsEntity.
void htmlCountCell(FILE* out, const Settings* s, int report, int column, uint32_t count,
                   unsigned width) {
  kPlainOps.countCell(out, s, report, column, count, width);
}
void htmlBytesCell(FILE* out, const Settings* s, int report, int column, double bytes,
                   unsigned unit, unsigned width) {
  kPlainOps.bytesCell(out, s, report, column, bytes, unit, width);
}
void htmlIndexCell(FILE* out, const Settings* s, int report, int column, long index,
                   unsigned width) {
  kPlainOps.indexCell(out, s, report, column, index, width);
}
void htmlColRuleCell(FILE* out, const Settings* s, int report, int column, unsigned width,
                     const char* text) {
  kPlainOps.colRuleCell(out, s, report, column, width, text);
}
void htmlNotListedTail(FILE* out, const Settings* s, int report, unsigned long count) {
  kPlainOps.notListedTail(out, s, report, count);
}

void htmlDateCell(FILE* out, const Settings* s, int, int, const char* text, unsigned width) {
  writeSpaces(out, static_cast<long>(width) - static_cast<long>(outOps(s)->displayLength(text)));
  writeEscaped(out, s, text, ESCAPE_LANGUAGE);
  fputs(": ", out);
}

void htmlPercentCell(FILE* out, const Settings* s, int, int, double part, double total,
                     unsigned width) {
  writeSpaces(out, static_cast<long>(width) - 6);
  writePercent(out, s, part, total, "      ", "  100%");
  fputs(": ", out);
}

void htmlBarCell(FILE* out, const Settings* s, unsigned long marks, char graphBy) {
  writeBar(out, s, marks, graphBy, "\">");
}

void htmlBusiestLine(FILE* out, const Settings* s, int report, const char* dateFormat,
                     const PeriodAmount* p, char graphBy) {
  fprintf(out, "%s %s (", langText(s, busiestLabelString(report)),
          formatDate(s, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
  writeBusiestAmount(out, s, p, graphBy);
  fputs(").\n", out);
}

void htmlProseStart(FILE* out, const Settings*) { fputs("<p>\n", out); }
void htmlProseText(FILE* out, const Settings* s, const char* text) {
  writeEscaped(out, s, text, ESCAPE_LANGUAGE);
}

void htmlIncludeFile(FILE* out, const Settings*, const char* path, char kind) {
  FILE* in = openIncludedFile(path, kind);
  if (!in) return;
  fputs("<hr>\n", out);
  copyIncludedFile(out, in, path, kind);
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
    .putEscapedChar    = putCharAsEntity,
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
    .listingLine       = writeListingLineThroughHook,
    .proseStart        = htmlProseStart,
    .proseEnd          = writeNewline,
    .proseText         = htmlProseText,
    .proseNumber       = writeLeastDecimalsNumber,
    .includeFile       = htmlIncludeFile,
};
// clang-format on
