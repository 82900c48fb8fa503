// The report side's number, size and date formatting: dates from the language file's date
// formats with its names (the engine is base/date_format.h), counts with thousands
// separators, byte amounts with size prefixes, the column widths of a table and the unit of
// one bar mark. Each works through the operations of the context's style (escaped
// characters, display lengths, range text, page width).
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>

#include "report/output_ops.h"
#include "base/date_format.h"
#include "base/timecode.h"

struct Settings;

// The names and measures of the context's settings and style.
DateNames dateNamesOf(const ReportContext& ctx);
// formatDateWith with the context's names (the text lives until the next date is formatted).
const char* formatDate(ReportContext& ctx, const char* format, unsigned startDay,
                       unsigned startHour, unsigned startMinute, unsigned endDay, unsigned endHour,
                       unsigned endMinute, bool noPadding, unsigned char monthNumbers);
// formatDate of one time code (end values 0, no padding); with nullptr instead of a
// context, in built-in English.
const char* formatTimeCode(ReportContext& ctx, const char* format, TimeCode code,
                           unsigned char monthNumbers);
const char* formatTimeCode(std::nullptr_t, const char* format, TimeCode code,
                           unsigned char monthNumbers);
// Display length of format at day 1, 23:59 to day 1, 23:59, padded, months by style.
unsigned dateWidth(ReportContext& ctx, const char* format);
// Writes value as a whole number right-aligned in width, with separator (0 for none) between
// groups of three digits; returns the number of characters written.
int writeCountWith(ReportContext& ctx, void (*putChar)(ReportContext&, char), double value,
                   unsigned width, char separator);
int writeCount(ReportContext& ctx, double value, unsigned width, char separator);
// A 64-bit count written exactly (every digit, also past 2^53), its digits grouped by
// separator (none for 0) in threes; no padding.
int writeExactCount(ReportContext& ctx, uint64_t value, char separator);
// Writes amount divided by 1024 to the power, with BYTESDP decimals (power 0: a count with
// separator); the prefix name is the caller's. Returns the number of characters written.
int writeBytesWith(ReportContext& ctx, void (*putChar)(ReportContext&, char), double amount,
                   unsigned power, unsigned width, char separator, unsigned decimals,
                   char decimalPoint);
int writeBytes(ReportContext& ctx, double amount, unsigned power, unsigned width, char separator);
// The size-prefix power (0 bytes, 1 kilo, ...) that shows amount with that many decimals
// below "1000"; at most 8, the largest prefix a language file names.
unsigned bytesPrefix(double amount, unsigned decimals);
constexpr unsigned MAX_BYTES_PREFIX = 8;

// character count times (nothing when count is not positive), through putEscapedChar.
void repeatChar(ReportContext& ctx, long count, char c);
// character once per display column of text.
void underlineText(ReportContext& ctx, const char* text, char c);

// The length of the period first..last in days as written: (last - first) / 1440 + 0.005,
// cut after two decimals, as whole days and hundredths. Worked in whole minutes, so that a
// period of 1.125 days is 1.13 and not 1.12 through a rounding error of the double.
void dayCountParts(TimeCode first, TimeCode last, unsigned long* whole, unsigned* hundredths);

// Characters a count needs, with or without thousands separators.
unsigned countWidth(double value, bool separators);

// The value one bar mark stands for: room is the page width less the label column and the
// report's columns (each plus 2), at least minWidth.
double barUnitFor(double largest, unsigned pageWidth, unsigned minWidth, const unsigned* widths,
                  const ColumnList* columns);
double barUnit(const ReportContext& ctx, double largest, const unsigned* widths,
               const ColumnList* columns);

// The column layout of one report (the columnWidths operation of the styles with columns).
// widths[0] is the label column: when it comes in 0 it becomes what the page has left.
void computeColumnWidths(ReportContext& ctx, int report, unsigned* widths, unsigned* bytesUnit,
                         unsigned* bytes7Unit, double* barUnitInOut, const ColumnMaxima* maxima);

// The heading language string of a column code (0 for the label column and for x).
int columnHeadingString(int column);
