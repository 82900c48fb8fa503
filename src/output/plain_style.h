// The plain-text table of output operations (OUTPUT PLAIN and ASCII): underlined titles,
// rule lines, wrapped paragraphs and right-aligned columns separated by ": ". Nothing is
// escaped; lengths are byte counts.
#pragma once

#include "output/output_ops.h"

extern const OutputOps kPlainOps;

// The number with the least decimals that show it (to 0.00001), DECPOINT as the point.
void formatLeastDecimals(char* buffer, size_t size, double number, char decimalPoint);
