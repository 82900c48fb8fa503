// The sentence above an item report's table that says what is listed and how it is sorted
// ("Listing the top 20 files by the number of requests, sorted by the number of requests."),
// built from the report's floor and sort key out of the language file's words.
#pragma once

#include <cstdio>
#include <string>

#include "report/output_ops.h"

// Writes the sentence of report through the style's prose operations; count is the number of
// top-level rows shown. The styles that write it fill their listingLine slot with it.
void writeListingLine(ReportContext& ctx, int report, unsigned long count, const RunSpan* span);

// The language string of the plural noun of a count code (REQUESTS, REQUESTS7, PAGES, PAGES7,
// BYTES, BYTES7) in the report's class, as the sentence words it ("redirected requests" in a
// redirection report); the pie chart's caption names its quantity with it.
int measurePluralString(int report, unsigned code);

// text with its "%s" and "%d" placeholders replaced, in order, by the texts given (a
// placeholder without a text left out), and "%%" by "%"; any other "%" sequence is copied as
// it is. Language strings are never used as format strings, so a file that holds a stray
// conversion cannot make the writer read arguments that were not passed.
std::string fillPlaceholders(const char* text, const std::string& first,
                             const std::string& second = std::string());
