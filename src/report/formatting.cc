// Dates in the context's language and style (through base/date_format), counts, byte
// amounts and their prefixes, column widths and bar units.
#include "report/formatting.h"

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <string>

#include "config/lang_strings.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// Turns numbers, byte amounts and dates into report text and works out how much room they need.
// The writers print straight to the context's output, sending separators and decimal points
// through a style callback, while the width functions repeat the writers' rounding so that columns
// fit what is printed later. Layout runs in one direction: the maxima give the column widths,
// these give the room left for bars, and that room gives the value of one bar mark. Dates take
// their names and measures afresh from the context on each call.
unsigned decimalDigits(unsigned long long n) {
  unsigned digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

DateNames dateNamesOf(const ReportContext& ctx) {
  const Settings* s = ctx.settings;
  const OutputOps* ops = ctx.ops;
  DateNames names;
  for (int m = 0; m < 12; ++m) names.months[m] = monthName(ctx, m);
  for (int d = 0; d < 7; ++d) names.days[d] = dayName(ctx, d);
  names.am = langText(ctx, LS_AM);
  names.pm = langText(ctx, LS_PM);
  names.monthWidth = monthNameWidth(ctx);
  names.dayWidth = dayNameWidth(ctx);
  names.noonWidth = noonWordWidth(ctx);
  names.compSep = s->compSep;
  names.rangeDash = ops->rangeDash(ctx);
  names.numericMonths = ops->numericMonths();
  names.displayLength = ops->displayLength;
  return names;
}

const char* formatDate(ReportContext& ctx, const char* format, unsigned startDay,
                       unsigned startHour, unsigned startMinute, unsigned endDay, unsigned endHour,
                       unsigned endMinute, bool noPadding, unsigned char monthNumbers) {
  return formatDateWith(dateNamesOf(ctx), format, startDay, startHour, startMinute, endDay,
                        endHour, endMinute, noPadding, monthNumbers);
}

// The shared engine does the work; this overload only adds the names of the context's language and
// style.
const char* formatTimeCode(ReportContext& ctx, const char* format, TimeCode code,
                           unsigned char monthNumbers) {
  return formatTimeCodeWith(dateNamesOf(ctx), format, code, monthNumbers);
}

const char* formatTimeCode(std::nullptr_t, const char* format, TimeCode code,
                           unsigned char monthNumbers) {
  return formatTimeCodeWith(kEnglishDateNames, format, code, monthNumbers);
}

// Measures one sample date instead of the dates of the report, so the width is known before a row
// is written. Padding stays on, as the sample stands for names of other lengths too.
unsigned dateWidth(ReportContext& ctx, const char* format) {
  const char* text = formatDate(ctx, format, 1, 23, 59, 1, 23, 59, false, MONTHS_BY_STYLE);
  return static_cast<unsigned>(ctx.ops->displayLength(text));
}

// Without a separator the number is rounded to nearest, with one it is cut: 2.7 prints as 3 or as
// 2. countWidth makes the same distinction, so the two must change together.
int writeCountWith(ReportContext& ctx, void (*putChar)(ReportContext&, char), double value,
                   unsigned width, char separator) {
  FILE* out = ctx.out;
  // The small addition lifts a sum that floating-point error left just below a whole number, so
  // that cutting does not lose one.
  double v = value + 0.00000001;
  int w = static_cast<int>(width);
  if (separator == 0) return fprintf(out, "%*.0f", w, v);
  // The truncated digits are grouped from the exact decimal text of the number, which keeps
  // every digit right even where scaling by 0.001 would lose precision.
  char digits[400];
  // Negative values print as 0 here. The buffer holds the largest finite double, which has 309
  // digits.
  int length = snprintf(digits, sizeof digits, "%.0f", std::floor(v < 0 ? 0 : v));
  if (length <= 0 || length >= static_cast<int>(sizeof digits)) return 0;
  int groups = (length - 1) / 3;
  int leadDigits = length - 3 * groups;
  // Each group takes four places, three digits and its separator, and the padding goes before the
  // leading digits. For 1234567 in width 12 there are 2 groups and 1 leading digit, so lead is 4
  // and the text is three spaces and 1,234,567.
  int lead = w - 4 * groups;
  int written = fprintf(out, "%*.*s", lead > 0 ? lead : 0, leadDigits, digits);
  for (int g = 0; g < groups; ++g) {
    putChar(ctx, separator);
    fwrite(digits + leadDigits + 3 * g, 1, 3, out);
  }
  // A separator counts as one character even when putChar writes it as a longer escape, so the
  // result measures columns and not bytes.
  return written + 4 * groups;
}

int writeCount(ReportContext& ctx, double value, unsigned width, char separator) {
  return writeCountWith(ctx, ctx.ops->putEscapedChar, value, width, separator);
}

// Takes the digits from the integer itself, never through a double. The longest 64-bit value has
// 20 digits, which fits the buffer with its terminator.
int writeExactCount(ReportContext& ctx, uint64_t value, char separator) {
  FILE* out = ctx.out;
  char digits[24];
  const int length = snprintf(digits, sizeof digits, "%" PRIu64, value);
  if (separator == 0) return fprintf(out, "%s", digits);
  const int groups = (length - 1) / 3;
  const int leadDigits = length - 3 * groups;
  fwrite(digits, 1, size_t(leadDigits), out);
  for (int g = 0; g < groups; ++g) {
    ctx.ops->putEscapedChar(ctx, separator);
    fwrite(digits + leadDigits + 3 * g, 1, 3, out);
  }
  return length + groups;
}

// Amounts below 1024 stay plain bytes, yet a prefixed amount moves on as soon as it would round to
// 1000. With 2 decimals the limit is 999.995, so 1024000 bytes passes 1000 K and becomes 0.98 at
// power 2.
unsigned bytesPrefix(double amount, unsigned decimals) {
  if (amount < 1024) return 0;
  double half = 0.5 * std::pow(0.1, static_cast<double>(decimals));
  unsigned power = 0;
  while (amount >= 1000 - half && power < MAX_BYTES_PREFIX) {
    amount /= 1024;
    ++power;
  }
  return power;
}

int writeBytesWith(ReportContext& ctx, void (*putChar)(ReportContext&, char), double amount,
                   unsigned power, unsigned width, char separator, unsigned decimals,
                   char decimalPoint) {
  if (power == 0) return writeCountWith(ctx, putChar, amount, width, separator);
  FILE* out = ctx.out;
  for (unsigned i = 0; i < power; ++i) amount /= 1024;
  // Half of the last decimal is added once, before the split, so that a carry reaches the whole
  // part. With 2 decimals 1.996 becomes 2.001 and prints as 2.00, where rounding the fraction
  // alone would give 100 hundredths.
  amount += 0.5 * std::pow(0.1, static_cast<double>(decimals));
  double whole = std::floor(amount);
  int w = static_cast<int>(width);
  if (decimals == 0) return fprintf(out, "%*.0f", w, whole);
  // The point and decimals take their places from the width. The cap keeps lead from going
  // negative, which printf would read as left alignment.
  int lead = w - static_cast<int>(std::min(decimals + 1, width));
  int written = fprintf(out, "%*.0f", lead, whole);
  putChar(ctx, decimalPoint);
  double fraction = (amount - whole) * std::pow(10.0, static_cast<double>(decimals));
  // Zero padding keeps the decimal places: 5 hundredths must print as 05.
  written += 1 + fprintf(out, "%0*.0f", static_cast<int>(decimals), std::floor(fraction));
  return written;
}

int writeBytes(ReportContext& ctx, double amount, unsigned power, unsigned width, char separator) {
  return writeBytesWith(ctx, ctx.ops->putEscapedChar, amount, power, width, separator,
                        ctx.settings->bytesDp, ctx.settings->decPoint);
}

void dayCountParts(TimeCode first, TimeCode last, unsigned long* whole, unsigned* hundredths) {
  // A period that ends before it starts counts as 0; the subtraction would otherwise wrap if the
  // codes are unsigned.
  const unsigned long long minutes = last > first ? last - first : 0;
  // Adding 720, half a day's minutes, before the integer division rounds to the nearest hundredth:
  // 1620 minutes give 162720 / 1440 = 113, that is 1.13 days.
  const unsigned long long total = (minutes * 100 + MINUTES_PER_DAY / 2) / MINUTES_PER_DAY;
  *whole = static_cast<unsigned long>(total / 100);
  *hundredths = static_cast<unsigned>(total % 100);
}

void repeatChar(ReportContext& ctx, long count, char c) {
  void (*put)(ReportContext&, char) = ctx.ops->putEscapedChar;
  for (long i = 0; i < count; ++i) put(ctx, c);
}

void underlineText(ReportContext& ctx, const char* text, char c) {
  repeatChar(ctx, static_cast<long>(ctx.ops->displayLength(text)), c);
}

// Follows writeCountWith, cutting with separators and rounding without. 1234567 needs 7 digits and
// 2 separators, so 9. Values are capped below 2^64, because converting a larger double to the
// integer type is undefined.
unsigned countWidth(double value, bool separators) {
  double v = value + 0.00000001;
  unsigned long long n = v <= 0 ? 0
                         : v >= 1.8e19 ? 18000000000000000000ull
                                       : static_cast<unsigned long long>(
                                             separators ? v : std::floor(v + 0.5));
  unsigned digits = decimalDigits(n);
  return separators ? digits + (digits - 1) / 3 : digits;
}

double barUnitFor(double largest, unsigned pageWidth, unsigned minWidth, const unsigned* widths,
                  const ColumnList* columns) {
  // With a page of 80, a label of 20 and two columns of 7, the room is 80 - 22 - 9 - 9 = 40.
  long room = static_cast<long>(pageWidth) - (static_cast<long>(widths[0]) + 2);
  // Column x has no cell, so it takes no room (its code is the name column's).
  for (const uint8_t* c = columns ? columns->col : nullptr; c && *c < COLUMN_END; ++c) {
    if (*c != 0) room -= static_cast<long>(widths[*c]) + 2;
  }
  if (room < static_cast<long>(minWidth)) room = minWidth;
  if (room < 1) room = 1;
  // Subtracting 1 lets a value that exactly fills the room keep the smaller unit: 50 in a room of
  // 50 gives 0.98, hence unit 1 and not 2.
  double e = (largest - 1) / static_cast<double>(room);
  double scale = 1;
  while (e > 24) {
    e /= 10;
    scale *= 10;
  }
  // Rounds up to a convenient step: 1 to 6, 8, 10, 15, 20 or 25, times the power of ten taken out
  // above. For 5000 in a room of 50, e falls from 99.98 to 9.998, f is 9 and the unit 100, which
  // gives 50 marks.
  long f = static_cast<long>(e);
  if (f == 6) f = 7;
  else if (f == 8) f = 9;
  else if (f >= 20 && f <= 24) f = 24;
  else if (f >= 15 && f <= 19) f = 19;
  else if (f >= 10 && f <= 14) f = 14;
  return static_cast<double>(f + 1) * scale;
}

double barUnit(const ReportContext& ctx, double largest, const unsigned* widths,
               const ColumnList* columns) {
  const Settings* s = ctx.settings;
  return barUnitFor(largest, ctx.ops->pageWidth(s), s->minGraphWidth, widths, columns);
}

// The table is indexed by column code, the same index that widths uses, so its order must match
// the codes.
int columnHeadingString(int column) {
  // clang-format off
  static const int kHeadings[COLUMN_COUNT] = {
    0,                              // x
    LS_COLUMN_REQS,                 // R
    LS_COLUMN_7_DAY_REQS,           // S
    LS_COLUMN_PAGES,                // P
    LS_COLUMN_7_DAY_PAGES,          // Q
    LS_COLUMN_BYTES,                // B
    LS_COLUMN_7_DAY_BYTES,          // C
    LS_COLUMN_PERCENT_REQS,         // r
    LS_COLUMN_PERCENT_7_DAY_REQS,   // s
    LS_COLUMN_PERCENT_PAGES,        // p
    LS_COLUMN_PERCENT_7_DAY_PAGES,  // q
    LS_COLUMN_PERCENT_BYTES,        // b
    LS_COLUMN_PERCENT_7_DAY_BYTES,  // c
    LS_LAST_DATE,                   // d
    LS_LAST_TIME,                   // D
    LS_FIRST_DATE,                  // e
    LS_FIRST_TIME,                  // E
    LS_COLUMN_NO,                   // N
  };
  // clang-format on
  return column >= 0 && column < COLUMN_COUNT ? kHeadings[column] : 0;
}

// The column widths come first because the bar unit and the label width are worked out from them.
// A bar unit or label width that comes in nonzero is the caller's choice and is kept.
void computeColumnWidths(ReportContext& ctx, int report, unsigned* widths, unsigned* bytesUnit,
                         unsigned* bytes7Unit, double* barUnitInOut, const ColumnMaxima* maxima) {
  const Settings* s = ctx.settings;
  const OutputOps* ops = ctx.ops;
  bool separators = s->repSepChar != 0 && s->repSepChar != CHAR_NOT_GIVEN;
  unsigned decimals = s->bytesDp;
  auto heading = [&](int column) {
    return static_cast<unsigned>(ops->displayLength(langText(ctx, columnHeadingString(column))));
  };
  auto atLeast = [](unsigned a, unsigned b) { return a > b ? a : b; };

  widths[1] = atLeast(heading(1), countWidth(maxima->requests, separators));
  widths[2] = atLeast(heading(2), countWidth(maxima->requests7, separators));
  widths[3] = atLeast(heading(3), countWidth(maxima->pages, separators));
  widths[4] = atLeast(heading(4), countWidth(maxima->pages7, separators));
  // Byte columns: either prefixed amounts under 1000 with their decimals, or raw counts.
  auto bytesColumn = [&](int column, double largest, unsigned* unit) {
    // The limit is the one bytesPrefix uses, so the unit is at least 1 in this branch and the
    // prefix lookup below starts at LS_PREFIX_K.
    if (!s->rawBytes && largest >= 1024) {
      *unit = bytesPrefix(largest, decimals);
      // Three digits, the point and the decimals: 2 decimals need 6 characters, as in 999.99.
      unsigned value = decimals > 0 ? decimals + 4 : 3;
      // The heading for prefixed amounts is the language string directly after the plain one, and
      // the prefix names follow one another by power, so the order of these ids matters.
      unsigned head = static_cast<unsigned>(
          ops->displayLength(langText(ctx, columnHeadingString(column) + 1)) +
          ops->displayLength(langText(ctx, LS_PREFIX_K - 1 + static_cast<int>(*unit))) - 1);
      widths[column] = atLeast(head, value);
    } else {
      *unit = 0;
      widths[column] = atLeast(heading(column), countWidth(largest, separators));
    }
  };
  bytesColumn(5, maxima->bytes, bytesUnit);
  bytesColumn(6, maxima->bytes7, bytes7Unit);
  for (int column = 7; column <= 12; ++column) widths[column] = atLeast(heading(column), 6);
  unsigned shortDate = dateWidth(ctx, langText(ctx, LS_DATE_FORMAT_DATE_COLUMNS));
  unsigned longDate = dateWidth(ctx, langText(ctx, LS_DATE_FORMAT_DATE_TIME_COLUMNS));
  widths[13] = atLeast(heading(13), shortDate);
  widths[15] = atLeast(heading(15), shortDate);
  widths[14] = atLeast(heading(14), longDate);
  widths[16] = atLeast(heading(16), longDate);
  widths[17] = atLeast(heading(17), countWidth(static_cast<double>(maxima->index), separators));

  const ColumnList* columns = &s->reports[report].columns;
  if (*barUnitInOut == 0) {
    char graph = s->reports[report].graph;
    if (graph == 'P' || graph == 'p') {
      *barUnitInOut = barUnit(ctx, maxima->pages, widths, columns);
    } else if (graph == 'R' || graph == 'r') {
      *barUnitInOut = barUnit(ctx, maxima->requests, widths, columns);
    } else if (*bytesUnit > 0) {
      // The unit is sought in thousandths of the prefixed amount, since barUnitFor returns no step
      // below 1. For 2.5 at power 2 and a room of 50, 2500 gives a step of 50, so one mark stands
      // for 0.05.
      double largest = maxima->bytes;
      for (unsigned i = 0; i < *bytesUnit; ++i) largest /= 1024;
      *barUnitInOut = barUnit(ctx, largest * 1000, widths, columns) * 0.001;
    } else {
      *barUnitInOut = barUnit(ctx, maxima->bytes, widths, columns);
    }
  }
  if (widths[0] == 0) {
    long room = static_cast<long>(ops->pageWidth(s));
    for (const uint8_t* c = columns ? columns->col : nullptr; c && *c < COLUMN_END; ++c) {
      if (*c != 0) room -= static_cast<long>(widths[*c]) + 2;
    }
    // When the columns already fill the page the remainder is negative and becomes 0 rather than a
    // huge unsigned width.
    widths[0] = room > 0 ? static_cast<unsigned>(room) : 0;
  }
}
