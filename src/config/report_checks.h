// The per-report part of the settings checks: columns a report cannot show are removed,
// sort keys, floors and charts it cannot use are replaced, CHART ON is resolved, and
// settings that do not agree with each other are pointed out (diagnostics of kind D).
#pragma once

#include "config/settings.h"

// The name of a quantity in messages ("requests", "7-day requests", "pages", "7-day pages",
// "last date", "first date", "bytes", "7-day bytes", "alphabetical", "random"); "" otherwise.
const char* quantityName(unsigned quantity);

// True for the count quantities REQUESTS, REQUESTS7, PAGES, PAGES7, BYTES, BYTES7.
bool isCountQuantity(unsigned quantity);

// Checks one report that is on (time report 0..12 or item report 14..43; the General Summary
// has nothing to check). charts: the style draws charts (XHTML or HTML); otherwise the chart
// counts as none during the checks and is left as it is.
void checkReport(Settings* settings, unsigned report, bool charts);

// True when column (an index into kColumnLetters) is in the list.
bool hasColumn(const ColumnList& columns, uint8_t column);
