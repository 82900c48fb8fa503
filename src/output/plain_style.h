// The plain-text table of output operations (OUTPUT PLAIN and ASCII): underlined titles,
// rule lines, wrapped paragraphs and right-aligned columns separated by ": ". Nothing is
// escaped; lengths are byte counts.
#pragma once

#include "output/shared_ops.h"

extern const OutputOps kPlainOps;

// The number with the least decimals that show it (to 0.00001), DECPOINT as the point.
void formatLeastDecimals(char* buffer, size_t size, double number, char decimalPoint);

// Writers the markup styles share with the plain one.
// n spaces; nothing when n is 0 or less.
void writeSpaces(FILE* out, long n);
// String 14 with the size prefix (string 53 + unit) in place of its "?".
void writeBytesWord(ReportContext& ctx, unsigned unit);
// A byte amount in its own unit with its word: "1.50 kilobytes", or "999 bytes" (SEPCHAR).
void writeAmountWithWord(ReportContext& ctx, double bytes);
// A General Summary figure, its seven-day figure in parentheses when there is one (value7
// 0xFFFFFFFF: none), and the line end: "6,590 (1,200)".
void writeCountAndSevenDay(ReportContext& ctx, uint64_t value, uint64_t value7);
// The same for byte amounts (bytes7 -1: none), each written by amount.
void writeAmountAndSevenDay(ReportContext& ctx, double bytes, double bytes7,
                            void (*amount)(ReportContext& ctx, double) = writeAmountWithWord);
// The running time after its label: "Less than 1 second.", "5 seconds.", "2 minutes, 5
// seconds." and a newline.
void writeRunningTime(ReportContext& ctx, long seconds);
