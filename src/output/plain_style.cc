// The PLAIN table: every operation writes fixed-width text. Paragraphs go through the
// wrapping writer, whose current column is shared between calls.
#include "output/plain_style.h"

#include <cmath>
#include <cstring>

#include "config/language_files.h"
#include "output/escaping.h"
#include "output/output_settings.h"
#include "report/formatting.h"
#include "config/report_table.h"
#include "base/diagnostics.h"

namespace {

unsigned plainPageWidth(const Settings* s) { return s->plainPageWidth; }

// The width paragraphs wrap at; never 0, which would end the paragraph instead.
unsigned wrapWidth(const Settings* s) { return s->plainPageWidth > 0 ? s->plainPageWidth : 1; }
void paragraphEnd(FILE* out) { writeWrapped(out, 0, " "); }

void ruleLine(FILE* out, const Settings* s) {
  for (unsigned i = 0; i < s->plainPageWidth; ++i) putc('-', out);
  fputs("\n\n", out);
}

}  // namespace

void writeSpaces(FILE* out, long n) {
  for (long i = 0; i < n; ++i) putc(' ', out);
}

void writeBytesWord(FILE* out, const Settings* s, unsigned unit) {
  const char* word = langText(s, 14);
  const char* mark = strchr(word, '?');
  if (!mark) {
    fputs(word, out);
    return;
  }
  fprintf(out, "%.*s%s%s", static_cast<int>(mark - word), word,
          langText(s, 53 + static_cast<int>(unit)), mark + 1);
}

void writeAmountWithWord(FILE* out, const Settings* s, double bytes) {
  unsigned unit = s->rawBytes ? 0 : bytesPrefix(bytes, s->bytesDp);
  writeBytes(out, s, bytes, unit, 0, sepChar(s));
  if (unit == 0) {
    fprintf(out, " %s", langText(s, 13));
  } else {
    putc(' ', out);
    writeBytesWord(out, s, unit);
  }
}

void writeRunningTime(FILE* out, const Settings* s, long seconds) {
  if (seconds <= 0) {
    fprintf(out, "%s %s.\n", langText(s, 219), langText(s, 10));
  } else if (seconds < 60) {
    fprintf(out, "%ld %s.\n", seconds, langText(s, seconds == 1 ? 10 : 11));
  } else {
    long rest = seconds % 60;
    fprintf(out, "%ld %s, %ld %s.\n", seconds / 60, langText(s, seconds < 120 ? 8 : 9), rest,
            langText(s, rest == 1 ? 10 : 11));
  }
}

void writeCountAndSevenDay(FILE* out, const Settings* s, uint32_t value, uint32_t value7) {
  writeCount(out, s, value, 0, sepChar(s));
  if (value7 != 0xFFFFFFFFu) {
    fputs(" (", out);
    writeCount(out, s, value7, 0, sepChar(s));
    putc(')', out);
  }
  putc('\n', out);
}

void writeAmountAndSevenDay(FILE* out, const Settings* s, double bytes, double bytes7,
                            void (*amount)(FILE*, const Settings*, double)) {
  amount(out, s, bytes);
  if (bytes7 != -1) {
    fputs(" (", out);
    amount(out, s, bytes7);
    putc(')', out);
  }
  putc('\n', out);
}

namespace {

void plainPageTitle(FILE* out, const Settings* s) {
  const char* lead = langText(s, 53);
  const char* host = s->hostName ? s->hostName : "";
  fprintf(out, "%s %s\n", lead, host);
  const OutputOps* ops = outOps(s);
  repeatChar(out, s, static_cast<long>(ops->displayLength(host) + ops->displayLength(lead)), '=');
  fputs("=\n\n", out);
  if (includeFileWanted(s->headerFile)) ops->includeFile(out, s, s->headerFile, 'h');
}

void plainAnalysisSpan(FILE* out, const Settings* s, const RunSpan* span) {
  const char* format = langText(s, 370);
  if (s->runTime) {
    fprintf(out, "%s %s.\n", langText(s, 231),
            formatTimeCode(s, format, span->programStart, MONTHS_BY_STYLE));
  }
  if (span->last < span->first) return;
  unsigned width = wrapWidth(s);
  writeWrapped(out, width, "%s %s ", langText(s, 232),
               formatTimeCode(s, format, span->first, MONTHS_BY_STYLE));
  writeWrapped(out, width, "%s %s", langText(s, 233),
               formatTimeCode(s, format, span->last, MONTHS_BY_STYLE));
  unsigned long whole;
  unsigned hundredths;
  dayCountParts(span->first, span->last, &whole, &hundredths);
  writeWrapped(out, width, " (%lu", whole);
  putc(s->decPoint, out);
  writeWrapped(out, width, "%02u %s).", hundredths, langText(s, 6));
  paragraphEnd(out);
}

void plainCreditLine(FILE* out, const Settings* s) {
  fprintf(out, "%s ovelin %s.\n", langText(s, 217), kReportVersion);
}

void plainRunTimeLine(FILE* out, const Settings* s, long seconds) {
  fprintf(out, "%s: ", langText(s, 218));
  writeRunningTime(out, s, seconds);
}

void plainPageFooter(FILE* out, const Settings* s) {
  if (includeFileWanted(s->footerFile)) outOps(s)->includeFile(out, s, s->footerFile, 'f');
}

void plainReportTitle(FILE* out, const Settings* s, int report) {
  const char* title = langText(s, reportInfo(report).title);
  fprintf(out, "%s\n", title);
  underlineText(out, s, title, '-');
  putc('\n', out);
}

void plainReportDescription(FILE* out, const Settings* s, int report) {
  const char* text = outDescription(s, report);
  if (text) writeWrapped(out, wrapWidth(s), "%s", text);
  paragraphEnd(out);
  if (!isSizeOrProcTime(report)) putc('\n', out);
}

void plainReportSpan(FILE* out, const Settings* s, int report, TimeCode last, TimeCode first) {
  if (isSizeOrProcTime(report) && s->descriptions && outDescription(s, report)) putc('\n', out);
  const char* format = langText(s, 370);
  unsigned width = wrapWidth(s);
  writeWrapped(out, width, "%s %s ", langText(s, 321),
               formatTimeCode(s, format, first, MONTHS_BY_STYLE));
  writeWrapped(out, width, "%s %s.", langText(s, 233),
               formatTimeCode(s, format, last, MONTHS_BY_STYLE));
  paragraphEnd(out);
  if (!isSizeOrProcTime(report)) putc('\n', out);
}

void plainGensumCount(FILE* out, const Settings* s, int string, uint32_t value, uint32_t value7,
                      bool) {
  fprintf(out, "%s%s ", langText(s, string), langText(s, 366));
  writeCountAndSevenDay(out, s, value, value7);
}

void plainGensumBytes(FILE* out, const Settings* s, int string, double bytes, double bytes7,
                      bool) {
  fprintf(out, "%s%s ", langText(s, string), langText(s, 366));
  writeAmountAndSevenDay(out, s, bytes, bytes7);
}

void plainGensumLastSeven(FILE* out, const Settings* s, TimeCode time) {
  writeWrapped(out, wrapWidth(s), "(%s %s %s).\n", langText(s, 248), langText(s, 249),
               formatTimeCode(s, langText(s, 369), time, MONTHS_BY_STYLE));
  paragraphEnd(out);
}

void plainBarUnitLine(FILE* out, const Settings* s, char graphBy, double unit,
                      unsigned bytesUnit) {
  unsigned width = wrapWidth(s);
  writeWrapped(out, width, "%s (%c) %s ", langText(s, 220), s->markChar, langText(s, 221));
  int singular, plural;
  if (graphBy == 'R' || graphBy == 'r') {
    singular = 15, plural = 16;
  } else if (graphBy == 'P' || graphBy == 'p') {
    singular = 223, plural = 224;
  } else {
    singular = plural = 0;
  }
  if (singular != 0 || bytesUnit == 0) {
    gDiagnostics.column += static_cast<unsigned>(writeCount(out, s, unit, 0, sepChar(s)));
    if (singular != 0 && unit == 1) {
      writeWrapped(out, width, " %s.", langText(s, singular));
    } else {
      writeWrapped(out, width, " %s %s.", langText(s, singular != 0 ? plural : 13),
                   langText(s, 222));
    }
  } else {
    outOps(s)->proseNumber(out, s, unit);
    const char* word = langText(s, 14);
    const char* mark = strchr(word, '?');
    int before = mark ? static_cast<int>(mark - word) : static_cast<int>(strlen(word));
    writeWrapped(out, width, " %.*s%s%s %s.", before, word,
                 langText(s, 53 + static_cast<int>(bytesUnit)), mark ? mark + 1 : "",
                 langText(s, 222));
  }
  paragraphEnd(out);
}

void plainColHeadCell(FILE* out, const Settings*, int, int, unsigned width, const char* heading,
                      bool isLast) {
  if (isLast) {
    fputs(heading, out);
  } else {
    fprintf(out, "%*s: ", static_cast<int>(width), heading);
  }
}

void plainColRuleCell(FILE* out, const Settings* s, int, int column, unsigned width,
                      const char* text) {
  if (column == 0 && width == 0) {
    underlineText(out, s, text, '-');
    return;
  }
  for (unsigned i = 0; i < width; ++i) putc('-', out);
  fputs(": ", out);
}

void plainRowName(FILE* out, const Settings* s, int report, const RowLabel* label) {
  if (label->isBefore != label->labelFirst) return;
  const char* name = label->name ? label->name : "";
  if (label->isBefore) {
    fprintf(out, "%*s: ", static_cast<int>(label->width), name);
    return;
  }
  const char* shown = aliasedName(s, report, name);
  long pad = label->alignRight ? static_cast<long>(label->width) -
                                     static_cast<long>(label->indent) -
                                     static_cast<long>(strlen(shown))
                               : static_cast<long>(label->indent);
  writeSpaces(out, pad);
  fputs(shown, out);
}

void plainCountCell(FILE* out, const Settings* s, int, int, uint32_t count, unsigned width) {
  writeCount(out, s, count, width, repSepChar(s));
  fputs(": ", out);
}

void plainDateCell(FILE* out, const Settings*, int, int, const char* text, unsigned width) {
  fprintf(out, "%*s: ", static_cast<int>(width), text);
}

void plainBytesCell(FILE* out, const Settings* s, int, int, double bytes, unsigned unit,
                    unsigned width) {
  writeBytes(out, s, bytes, unit, width, repSepChar(s));
  fputs(": ", out);
}

void plainPercentCell(FILE* out, const Settings* s, int, int, double part, double total,
                      unsigned width) {
  writeSpaces(out, static_cast<long>(width) - 6);
  double v = total == 0 ? 0 : part * 10000 / total;
  if (total == 0 || v < 0.5) {
    fputs("      ", out);
  } else if (v >= 9999.5) {
    fputs("  100%", out);
  } else {
    long n = static_cast<long>(v + 0.5);
    fprintf(out, "%2ld", n / 100);
    putc(s->decPoint, out);
    fprintf(out, "%02ld%%", n % 100);
  }
  fputs(": ", out);
}

void plainIndexCell(FILE* out, const Settings* s, int, int, long index, unsigned width) {
  if (index > 0) {
    writeCount(out, s, static_cast<double>(index), width, repSepChar(s));
  } else {
    writeSpaces(out, width);
  }
  fputs(": ", out);
}

void plainBarCell(FILE* out, const Settings* s, unsigned long marks, char) {
  for (unsigned long i = 0; i < marks; ++i) putc(s->markChar, out);
}

void plainBusiestLine(FILE* out, const Settings* s, int report, const char* dateFormat,
                      const PeriodAmount* p, char graphBy) {
  fprintf(out, "\n%s %s (", langText(s, busiestLabelString(report)),
          formatDate(s, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
  char graph = static_cast<char>(graphBy | 0x20);
  if (graph == 'r') {
    writeCount(out, s, p->requests, 0, sepChar(s));
    fprintf(out, " %s).\n", langText(s, p->requests == 1 ? 15 : 16));
  } else if (graph == 'p') {
    writeCount(out, s, p->pages, 0, sepChar(s));
    fprintf(out, " %s).\n", langText(s, p->pages == 1 ? 223 : 224));
  } else {
    writeAmountWithWord(out, s, p->bytes);
    fputs(").\n", out);
  }
}

void plainNotListedTail(FILE* out, const Settings* s, int report, unsigned long count) {
  unsigned title = reportInfo(report).title;
  fprintf(out, "[%s: ", langText(s, 225 + reportNounGender(s, report)));
  writeCount(out, s, static_cast<double>(count), 0, sepChar(s));
  fprintf(out, " %s]", langText(s, title + (count == 1 ? 1 : 2)));
}

void plainProseText(FILE* out, const Settings* s, const char* text) {
  writeWrapped(out, wrapWidth(s), "%s", text);
}

void plainProseNumber(FILE* out, const Settings* s, double number) {
  char text[64];
  formatLeastDecimals(text, sizeof text, number, s->decPoint);
  writeWrapped(out, wrapWidth(s), "%s", text);
}

void plainProseEnd(FILE* out, const Settings*) { paragraphEnd(out); }

void plainIncludeFile(FILE* out, const Settings* s, const char* path, char kind) {
  FILE* in = openIncludedFile(path, kind);
  if (!in) return;
  if (kind == 'f') ruleLine(out, s);
  copyIncludedFile(out, in, path, kind);
  if (kind == 'h') ruleLine(out, s);
}

}  // namespace

void formatLeastDecimals(char* buffer, size_t size, double number, char decimalPoint) {
  double whole = std::trunc(number);
  double f = number - whole;
  auto exact = [](double x) { return x - std::trunc(x + 0.000005) <= 0.00001; };
  if (exact(f)) {
    snprintf(buffer, size, "%.0f", std::trunc(number + 0.00000001));
    return;
  }
  int decimals = 0;
  // Fifteen decimals exhaust a double; the cap only guards against a value that never settles.
  while (!exact(f) && decimals < 15) {
    f *= 10;
    ++decimals;
  }
  snprintf(buffer, size, "%.0f%c%0*.0f", whole, decimalPoint, decimals,
           std::trunc(f + 0.00000001));
}

// clang-format off
const OutputOps kPlainOps = {
    .pageWidth         = plainPageWidth,
    .cgiHeader         = writeTextPlainHeader,
    .docHead           = kEmptyOperation,
    .pageTitle         = plainPageTitle,
    .analysisSpan      = plainAnalysisSpan,
    .headEnd           = ruleLine,
    .footStart         = kEmptyOperation,
    .creditLine        = plainCreditLine,
    .runTimeLine       = plainRunTimeLine,
    .pageFooter        = plainPageFooter,
    .docTail           = kEmptyOperation,
    .reportTitle       = plainReportTitle,
    .reportEnd         = kEmptyOperation,
    .reportDescription = plainReportDescription,
    .reportSpan        = plainReportSpan,
    .gensumStart       = kEmptyOperation,
    .gensumEnd         = kEmptyOperation,
    .gensumCount       = plainGensumCount,
    .gensumBytes       = plainGensumBytes,
    .gensumLastSeven   = plainGensumLastSeven,
    .tableStart        = writeNewline,
    .tableEnd          = kEmptyOperation,
    .reportSeparator   = ruleLine,
    .rangeDash         = plainRangeDash,
    .putEscapedChar    = putCharUnchanged,
    .displayLength     = byteLength,
    .numericMonths     = numericMonthsNo,
    .columnWidths      = computeColumnWidths,
    .barUnitLine       = plainBarUnitLine,
    .colHeadStart      = kEmptyOperation,
    .colHeadCell       = plainColHeadCell,
    .colHeadEnd        = writeReportNewline,
    .colRuleStart      = kEmptyOperation,
    .colRuleCell       = plainColRuleCell,
    .colRuleEnd        = writeReportNewline,
    .rowStart          = kEmptyOperation,
    .rowLevel          = kEmptyOperation,
    .rowName           = plainRowName,
    .countCell         = plainCountCell,
    .dateCell          = plainDateCell,
    .bytesCell         = plainBytesCell,
    .percentCell       = plainPercentCell,
    .indexCell         = plainIndexCell,
    .rowEnd            = writeReportNewline,
    .periodBreak       = writePeriodNewline,
    .barCell           = plainBarCell,
    .busiestLine       = plainBusiestLine,
    .notListedTail     = plainNotListedTail,
    .listingLine       = writeListingLineThroughHook,
    .proseStart        = kEmptyOperation,
    .proseEnd          = plainProseEnd,
    .proseText         = plainProseText,
    .proseNumber       = plainProseNumber,
    .includeFile       = plainIncludeFile,
};
// clang-format on
