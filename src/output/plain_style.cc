// The PLAIN table: every operation writes fixed-width text. Paragraphs go through the
// wrapping writer, whose current column is shared between calls.
#include "output/plain_style.h"

#include <cmath>
#include <cstring>

#include "base/diagnostics.h"
#include "config/lang_strings.h"
#include "config/language_files.h"
#include "config/report_table.h"
#include "output/escaping.h"
#include "report/formatting.h"
#include "report/listing_line.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// Lays a report out as fixed-width text through kPlainOps, the table whose entries the report code
// calls with a ReportContext. Titles, figures and table cells go straight to ctx.out, while
// running prose goes through writeWrapped, which keeps its column in shared state from one call to
// the next. A paragraph is therefore built from several wrapped pieces and has to be closed with
// paragraphEnd before other output follows. Cells pad themselves to the width they are given and
// end in ": ", so headings, dashes and figures line up when they get the same widths.
unsigned plainPageWidth(const Settings* s) { return s->plainPageWidth; }

// The width paragraphs wrap at; never 0, which would end the paragraph instead.
unsigned wrapWidth(const Settings* s) { return s->plainPageWidth > 0 ? s->plainPageWidth : 1; }
// Closes the paragraph that earlier writeWrapped calls built up. If it is left out, the next
// paragraph carries on from the column where this one stopped.
void paragraphEnd(FILE* out) { writeWrapped(out, 0, " "); }

// Serves as the end of the page head, as the separator between reports and as the border of an
// included file. A page width of 0 gives no dashes but still the two newlines.
void ruleLine(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  for (unsigned i = 0; i < s->plainPageWidth; ++i) putc('-', out);
  fputs("\n\n", out);
}

}  // namespace

// The count is signed because plainRowName and plainPercentCell pass differences that can fall
// below zero; as an unsigned number such a difference would become an enormous run of spaces.
void writeSpaces(FILE* out, long n) {
  for (long i = 0; i < n; ++i) putc(' ', out);
}

void writeBytesWord(ReportContext& ctx, unsigned unit) {
  FILE* out = ctx.out;
  const char* word = langText(ctx, LS_PREFIXED_BYTES);
  const char* mark = strchr(word, '?');
  // A language text without the "?" is written as it stands, and the size prefix is then left out.
  if (!mark) {
    fputs(word, out);
    return;
  }
  // The prefix strings are numbered in a row, so unit 1 gives LS_KILO and unit 2 the string after
  // it. Unit 0 would pick the string before LS_KILO, which is why writeAmountWithWord handles that
  // case itself.
  fprintf(out, "%.*s%s%s", static_cast<int>(mark - word), word,
          langText(ctx, LS_KILO - 1 + static_cast<int>(unit)), mark + 1);
}

void writeAmountWithWord(ReportContext& ctx, double bytes) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // With rawBytes the unit stays 0, so the amount is written in full and followed by the plain
  // word for bytes instead of a prefixed one.
  unsigned unit = s->rawBytes ? 0 : bytesPrefix(bytes, s->bytesDp);
  writeBytes(ctx, bytes, unit, 0, sepChar(s));
  if (unit == 0) {
    fprintf(out, " %s", langText(ctx, LS_BYTES));
  } else {
    putc(' ', out);
    writeBytesWord(ctx, unit);
  }
}

void writeRunningTime(ReportContext& ctx, long seconds) {
  FILE* out = ctx.out;
  // Zero and negative times share the "less than" text, so the branches below deal with at least
  // one second.
  if (seconds <= 0) {
    fprintf(out, "%s %s.\n", langText(ctx, LS_LESS_THAN_1), langText(ctx, LS_SECOND));
  } else if (seconds < 60) {
    fprintf(out, "%ld %s.\n", seconds, langText(ctx, seconds == 1 ? LS_SECOND : LS_SECONDS));
  } else {
    // Minutes are the largest unit: 3725 seconds gives 62 minutes and 5 seconds. The singular
    // minute covers 60 to 119 seconds, and the rest is written even when it is 0.
    long rest = seconds % 60;
    fprintf(out, "%ld %s, %ld %s.\n", seconds / 60,
            langText(ctx, seconds < 120 ? LS_MINUTE : LS_MINUTES), rest,
            langText(ctx, rest == 1 ? LS_SECOND : LS_SECONDS));
  }
}

void writeCountAndSevenDay(ReportContext& ctx, uint64_t value, uint64_t value7) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  writeExactCount(ctx, value, sepChar(s));
  // A seven-day figure of 0 is a real figure and appears as "(0)"; NO_FIGURE alone suppresses the
  // parentheses.
  if (value7 != NO_FIGURE) {
    fputs(" (", out);
    writeExactCount(ctx, value7, sepChar(s));
    putc(')', out);
  }
  putc('\n', out);
}

// Both figures go through the same amount function, so a style that passes its own writer gets the
// main and the seven-day amount in the same form.
void writeAmountAndSevenDay(ReportContext& ctx, double bytes, double bytes7,
                            void (*amount)(ReportContext& ctx, double)) {
  FILE* out = ctx.out;
  amount(ctx, bytes);
  // Comparing doubles with != is reliable here because -1 has an exact representation and is a
  // marker, not a computed amount.
  if (bytes7 != -1) {
    fputs(" (", out);
    amount(ctx, bytes7);
    putc(')', out);
  }
  putc('\n', out);
}

namespace {

void plainPageTitle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* lead = langText(ctx, LS_WEB_SERVER_STATISTICS_FOR);
  const char* host = s->hostName ? s->hostName : "";
  fprintf(out, "%s %s\n", lead, host);
  const OutputOps* ops = ctx.ops;
  // The underline is made of the two measured lengths, and the "=" written next stands for the
  // space between them: a lead of 25 and a host name of 11 give 36 + 1 = 37, the length of the
  // title line.
  repeatChar(ctx, static_cast<long>(ops->displayLength(host) + ops->displayLength(lead)), '=');
  fputs("=\n\n", out);
  if (includeFileWanted(s->headerFile)) ops->includeFile(ctx, s->headerFile, 'h');
}

void plainAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* format = langText(ctx, LS_DATE_FORMAT_PAGE_HEAD);
  if (s->runTime) {
    fprintf(out, "%s %s.\n", langText(ctx, LS_PROGRAM_STARTED_AT),
            formatTimeCode(ctx, format, span->programStart, MONTHS_BY_STYLE));
  }
  // A last time before the first means there is no period to describe. The start line above has
  // been written by then and stays.
  if (span->last < span->first) return;
  unsigned width = wrapWidth(s);
  writeWrapped(out, width, "%s %s ", langText(ctx, LS_ANALYSED_REQUESTS_FROM),
               formatTimeCode(ctx, format, span->first, MONTHS_BY_STYLE));
  writeWrapped(out, width, "%s %s", langText(ctx, LS_TO),
               formatTimeCode(ctx, format, span->last, MONTHS_BY_STYLE));
  unsigned long whole;
  unsigned hundredths;
  dayCountParts(span->first, span->last, &whole, &hundredths);
  // The day count is put together from three writes: whole days, decimal point, and hundredths
  // padded to two digits. 12 days and 5 hundredths come out as "(12.05", where an unpadded 5 would
  // read as a half.
  writeWrapped(out, width, " (%lu", whole);
  putc(s->decPoint, out);
  writeWrapped(out, width, "%02u %s).", hundredths, langText(ctx, LS_DAYS));
  paragraphEnd(out);
}

void plainCreditLine(ReportContext& ctx) {
  FILE* out = ctx.out;
  fprintf(out, "%s ovelin %s.\n", langText(ctx, LS_THIS_REPORT_WAS_GENERATED_BY), kReportVersion);
}

void plainRunTimeLine(ReportContext& ctx, long seconds) {
  FILE* out = ctx.out;
  fprintf(out, "%s: ", langText(ctx, LS_RUNNING_TIME));
  writeRunningTime(ctx, seconds);
}

void plainPageFooter(ReportContext& ctx) {
  const Settings* s = ctx.settings;
  if (includeFileWanted(s->footerFile)) ctx.ops->includeFile(ctx, s->footerFile, 'f');
}

void plainReportTitle(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const char* title = langText(ctx, reportInfo(report).title);
  fprintf(out, "%s\n", title);
  underlineText(ctx, title, '-');
  putc('\n', out);
}

void plainReportDescription(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* text = outDescription(ctx, report);
  // Without a description just the paragraph end is written, so the layout below does not depend
  // on whether there was a text.
  if (text) writeWrapped(out, wrapWidth(s), "%s", text);
  paragraphEnd(out);
  // Size and processing time reports get no blank line here; plainReportSpan writes it if a span
  // line follows the description.
  if (!isSizeOrProcTime(report)) putc('\n', out);
}

// The last time comes before the first in the parameter list, although the sentence names the
// first one first. Both have the same type, so the compiler does not notice swapped arguments.
void plainReportSpan(ReportContext& ctx, int report, TimeCode last, TimeCode first) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Supplies the blank line that plainReportDescription held back for these reports, but just when
  // a description was really shown, so that no stray gap appears under the title.
  if (isSizeOrProcTime(report) && s->descriptions && outDescription(ctx, report)) putc('\n', out);
  const char* format = langText(ctx, LS_DATE_FORMAT_PAGE_HEAD);
  unsigned width = wrapWidth(s);
  writeWrapped(out, width, "%s %s ", langText(ctx, LS_THIS_REPORT_COVERS_PERIOD_FROM),
               formatTimeCode(ctx, format, first, MONTHS_BY_STYLE));
  writeWrapped(out, width, "%s %s.", langText(ctx, LS_TO),
               formatTimeCode(ctx, format, last, MONTHS_BY_STYLE));
  paragraphEnd(out);
  if (!isSizeOrProcTime(report)) putc('\n', out);
}

void plainGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7, bool) {
  FILE* out = ctx.out;
  fprintf(out, "%s%s ", langText(ctx, string), langText(ctx, LS_LABEL_SEPARATOR));
  // The shared writer also ends the line, so nothing may be added to the row after this call.
  writeCountAndSevenDay(ctx, value, value7);
}

void plainGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7, bool) {
  FILE* out = ctx.out;
  fprintf(out, "%s%s ", langText(ctx, string), langText(ctx, LS_LABEL_SEPARATOR));
  writeAmountAndSevenDay(ctx, bytes, bytes7);
}

void plainGensumLastSeven(ReportContext& ctx, TimeCode time) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  writeWrapped(
      out, wrapWidth(s), "(%s %s %s).\n", langText(ctx, LS_FIGURES_IN_PARENTHESES_REFER_TO),
      langText(ctx, LS_7_DAY_PERIOD_ENDING),
      formatTimeCode(ctx, langText(ctx, LS_DATE_FORMAT_LAST_SEVEN_DAYS), time, MONTHS_BY_STYLE));
  paragraphEnd(out);
}

void plainBarUnitLine(ReportContext& ctx, char graphBy, double unit, unsigned bytesUnit) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  unsigned width = wrapWidth(s);
  writeWrapped(out, width, "%s (%c) %s ", langText(ctx, LS_EACH_UNIT), s->markChar,
               langText(ctx, LS_REPRESENTS));
  // These are language string numbers for one and for several items. A pair of 0 marks the byte
  // case and is tested as such below, so 0 must not be used for a real word here.
  int singular, plural;
  if (graphBy == 'R' || graphBy == 'r') {
    singular = 15, plural = 16;
  } else if (graphBy == 'P' || graphBy == 'p') {
    singular = 223, plural = 224;
  } else {
    singular = plural = 0;
  }
  if (singular != 0 || bytesUnit == 0) {
    // writeCount prints straight to the file, past the wrapping writer. Its result is added to the
    // shared column by hand; without that the rest of the sentence would wrap too late.
    diagnostics().column += static_cast<unsigned>(writeCount(ctx, unit, 0, sepChar(s)));
    // One request or page cannot be split, so a unit of 1 gets the singular word and no "or part
    // thereof". A unit of one byte has singular 0 and takes the other branch.
    if (singular != 0 && unit == 1) {
      writeWrapped(out, width, " %s.", langText(ctx, singular));
    } else {
      writeWrapped(out, width, " %s %s.", langText(ctx, singular != 0 ? plural : LS_BYTES),
                   langText(ctx, LS_OR_PART_THEREOF));
    }
  } else {
    // A prefixed byte unit may have decimals, so it is written by the prose operation, which goes
    // through the wrapping writer and needs no column correction.
    ctx.ops->proseNumber(ctx, unit);
    const char* word = langText(ctx, LS_PREFIXED_BYTES);
    const char* mark = strchr(word, '?');
    // The precision limits the word to the part before the "?". Without a mark the whole word is
    // printed, the prefix follows it and the tail is empty.
    int before = mark ? static_cast<int>(mark - word) : static_cast<int>(strlen(word));
    writeWrapped(out, width, " %.*s%s%s %s.", before, word,
                 langText(ctx, LS_KILO - 1 + static_cast<int>(bytesUnit)), mark ? mark + 1 : "",
                 langText(ctx, LS_OR_PART_THEREOF));
  }
  paragraphEnd(out);
}

void plainColHeadCell(ReportContext& ctx, int, int, unsigned width, const char* heading,
                      bool isLast) {
  FILE* out = ctx.out;
  // The last heading has no column to its right, so it gets neither padding nor separator and the
  // line ends with its text.
  if (isLast) {
    fputs(heading, out);
  } else {
    fprintf(out, "%*s: ", static_cast<int>(width), heading);
  }
}

void plainColRuleCell(ReportContext& ctx, int, int column, unsigned width, const char* text) {
  FILE* out = ctx.out;
  // Column 0 with width 0 is a column without a fixed width, so the dashes follow the heading's
  // own text. Other columns are ruled over their full width, with the same ": " as the cells
  // below.
  if (column == 0 && width == 0) {
    underlineText(ctx, text, '-');
    return;
  }
  for (unsigned i = 0; i < width; ++i) putc('-', out);
  fputs(": ", out);
}

void plainRowName(ReportContext& ctx, int report, const RowLabel* label) {
  FILE* out = ctx.out;
  // The label is offered before and after the figures, and this test lets one of the two calls
  // through: the first when labelFirst is set, the second otherwise.
  if (label->isBefore != label->labelFirst) return;
  const char* name = label->name ? label->name : "";
  if (label->isBefore) {
    fprintf(out, "%*s: ", static_cast<int>(label->width), name);
    return;
  }
  const char* shown = aliasedName(ctx, report, name);
  // Right alignment fills up what indent and name leave free: width 10, indent 2 and a name of 5
  // bytes give 3 spaces. The casts to long come before the subtraction so that an overlong name
  // gives a negative pad, which writes nothing. Otherwise the pad is the indent alone.
  long pad = label->alignRight ? static_cast<long>(label->width) -
                                     static_cast<long>(label->indent) -
                                     static_cast<long>(strlen(shown))
                               : static_cast<long>(label->indent);
  writeSpaces(out, pad);
  fputs(shown, out);
}

void plainCountCell(ReportContext& ctx, int, int, uint64_t count, unsigned width) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Table figures use repSepChar, whereas figures in running text use sepChar; the two separators
  // are separate settings.
  writeCount(ctx, count, width, repSepChar(s));
  fputs(": ", out);
}

void plainDateCell(ReportContext& ctx, int, int, const char* text, unsigned width) {
  FILE* out = ctx.out;
  fprintf(out, "%*s: ", static_cast<int>(width), text);
}

void plainBytesCell(ReportContext& ctx, int, int, double bytes, unsigned unit, unsigned width) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  writeBytes(ctx, bytes, unit, width, repSepChar(s));
  fputs(": ", out);
}

void plainPercentCell(ReportContext& ctx, int, int, double part, double total, unsigned width) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // The forms below are all six characters wide, so the padding fills the rest of the column. A
  // width under 6 gives no padding and the cell sticks out.
  writeSpaces(out, static_cast<long>(width) - 6);
  // The share is counted in hundredths of a percent: 1 of 8 gives 1250, printed as 12.50%. A total
  // of 0 is caught before the division.
  double v = total == 0 ? 0 : part * 10000 / total;
  // Shares that would round to 0.00% are left blank, but with six spaces so that the next column
  // stays in place.
  if (total == 0 || v < 0.5) {
    // From 9999.5 on, rounding would reach 10000 and print "100.00%", seven characters instead of
    // six; hence the separate short form below.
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

void plainIndexCell(ReportContext& ctx, int, int, long index, unsigned width) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // An index of 0 or less means the row has no number; blanks of the same width keep the columns
  // aligned.
  if (index > 0) {
    writeCount(ctx, static_cast<double>(index), width, repSepChar(s));
  } else {
    writeSpaces(out, width);
  }
  fputs(": ", out);
}

void plainBarCell(ReportContext& ctx, unsigned long marks, char) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  for (unsigned long i = 0; i < marks; ++i) putc(s->markChar, out);
}

void plainBusiestLine(ReportContext& ctx, int report, const char* dateFormat, const PeriodAmount* p,
                      char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "\n%s %s (", langText(ctx, busiestLabelString(report)),
          formatDate(ctx, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                     p->toMinute, true, MONTHS_BY_STYLE));
  // Setting bit 0x20 turns an ASCII capital into its small letter, so "R" and "r" choose the same
  // figure. Letters other than r and p fall through to bytes.
  char graph = static_cast<char>(graphBy | 0x20);
  if (graph == 'r') {
    writeCount(ctx, p->requests, 0, sepChar(s));
    fprintf(out, " %s).\n", langText(ctx, p->requests == 1 ? LS_REQUEST : LS_REQUESTS));
  } else if (graph == 'p') {
    writeCount(ctx, p->pages, 0, sepChar(s));
    fprintf(out, " %s).\n", langText(ctx, p->pages == 1 ? LS_PAGE_REQUEST : LS_PAGE_REQUESTS));
  } else {
    writeAmountWithWord(ctx, p->bytes);
    fputs(").\n", out);
  }
}

void plainNotListedTail(ReportContext& ctx, int report, unsigned long count) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  unsigned title = reportInfo(report).title;
  // The gender number is an offset from LS_NOT_LISTED_M, so the strings for the other genders must
  // follow it in order.
  fprintf(out, "[%s: ", langText(ctx, LS_NOT_LISTED_M + reportNounGender(ctx, report)));
  writeCount(ctx, static_cast<double>(count), 0, sepChar(s));
  // The strings after a report's title are its singular and plural nouns: title + 1 for a count of
  // 1, title + 2 for other counts, 0 included.
  fprintf(out, " %s]", langText(ctx, title + (count == 1 ? 1 : 2)));
}

void plainProseText(ReportContext& ctx, const char* text) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  writeWrapped(out, wrapWidth(s), "%s", text);
}

void plainProseNumber(ReportContext& ctx, double number) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  char text[64];
  // The number is formatted first and then passed on as text, so that the wrapping writer counts
  // its width in the column.
  formatLeastDecimals(text, sizeof text, number, s->decPoint);
  writeWrapped(out, wrapWidth(s), "%s", text);
}

void plainProseEnd(ReportContext& ctx) { paragraphEnd(ctx.out); }

void plainIncludeFile(ReportContext& ctx, const char* path, char kind) {
  FILE* out = ctx.out;
  FILE* in = openIncludedFile(path, kind);
  // Returning before any rule line means that a file that did not open leaves no trace in the
  // layout.
  if (!in) return;
  // The rule stands between the file and the reports: above a footer, below a header.
  if (kind == 'f') ruleLine(ctx);
  copyIncludedFile(out, in, path, kind);
  if (kind == 'h') ruleLine(ctx);
}

}  // namespace

void formatLeastDecimals(char* buffer, size_t size, double number, char decimalPoint) {
  double whole = std::trunc(number);
  double f = number - whole;
  // Tells whether x is a whole number within a small tolerance on both sides. Repeated
  // multiplication by 10 may leave 4.9999999999 in place of 5; adding 0.000005 before truncating
  // makes that count as 5.
  auto exact = [](double x) { return x - std::trunc(x + 0.000005) <= 0.00001; };
  if (exact(f)) {
    // The small addition lifts a value such as 2.9999999999 to 3 before it is truncated, so it is
    // not printed as 2.
    snprintf(buffer, size, "%.0f", std::trunc(number + 0.00000001));
    return;
  }
  int decimals = 0;
  // Fifteen decimals exhaust a double; the cap only guards against a value that never settles.
  while (!exact(f) && decimals < 15) {
    // Shifts one decimal at a time in front of the point: for 2.05 the fraction goes from 0.05 to
    // 0.5 to 5, which is whole, so decimals ends at 2.
    f *= 10;
    ++decimals;
  }
  // The fraction is printed as an integer padded with zeros to the number of decimals: 5 with two
  // decimals becomes "05" and gives "2.05", where no padding would give "2.5".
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
    .listingLine       = writeListingLine,
    .proseStart        = kEmptyOperation,
    .proseEnd          = plainProseEnd,
    .proseText         = plainProseText,
    .proseNumber       = plainProseNumber,
    .includeFile       = plainIncludeFile,
    .pieChart          = kEmptyOperation,
};
// clang-format on
