// The table writers shared by the time reports and the item reports: the heading and rule
// rows, one table row (name, cells in column-list order, the bar of a time report), and the
// number of bar marks of a row. Everything goes through the selected style's operations.
#pragma once

#include <cstdint>
#include <cstdio>

#include "report/output_ops.h"

struct Settings;

// The counts of one row.
struct RowCounts {
  uint64_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0, bytes7 = 0;
  long index = 0;  // column N: written only when positive
  int level = -1;  // -1 time reports, 0 flat item reports, the tree level (1 top) otherwise
};

// The report totals the percentage columns divide by (they cover every row, also those not
// shown).
struct TableTotals {
  double requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0, bytes7 = 0;
};

// The layout columnWidths leaves: widths by column code (0 the name column), the byte
// prefix powers of columns B and C, and the value of one bar mark (time reports).
struct TableLayout {
  unsigned widths[COLUMN_COUNT] = {};
  unsigned bytesUnit = 0, bytes7Unit = 0;
  double barUnit = 0;
};

// The name of a row. For a time report, name is the row date format: the row's name is
// that format applied to the row's period. For an item report it is the item name; a null
// name marks the not-listed row, which the caller ends (notListedTail, rowEnd).
struct RowNameInfo {
  const char* name = nullptr;
  bool isPage = false;                 // the record's page flag (link flag)
  bool alignRight = false;             // right-align a trailing name in width - indent
  unsigned indent = 0;                 // spaces before a trailing name (tree levels)
  const FilterEntry* links = nullptr;  // the report's link include list, or none
  const char* linkPrefix = nullptr;    // BASEURL for FILE reports, or none
  const RangeBucket* buckets = nullptr;  // array reports: the report's buckets
};

// The dates of a row: start and end day (TimeCode / 1440), hour and minute. Columns d and D
// show the start, e and E the end; a time report's name shows the range.
struct RowPeriod {
  unsigned startDay = 0, startHour = 0, startMinute = 0;
  unsigned endDay = 0, endHour = 0, endMinute = 0;
};

// True when the report writes its name column first: the time reports and summaries, and
// the File Size and Processing Time Reports; every other item report writes it last.
bool nameGoesFirst(int report);

// The column-heading row and the rule row under it. nameHeading is the heading of the name
// column (first when nameFirst, else last and flagged as the last cell). The headings of
// B and C with a prefix power above 0 are their prefixed forms, the "?" replaced by the
// prefix name (language string 61 + power). Column x has no cell and no heading.
void writeHeadings(ReportContext& ctx, int report, const TableLayout& layout, bool nameFirst,
                   const char* nameHeading);

// One table row: rowStart; rowName before the cells (a style writes it there when the name
// goes first); rowLevel; the cells in column-list order (R S P Q counts, B C byte amounts
// in their prefix powers, r s p q b c shares of the totals, d D the start and e E the end
// date in formats dateFormat and dateFormat2, N the index); for time reports the bar;
// then, when the row has a name, rowName after the cells and rowEnd.
void writeRow(ReportContext& ctx, int report, const RowCounts& counts, const TableTotals& totals,
              const TableLayout& layout, const RowNameInfo& name, const char* dateFormat,
              const char* dateFormat2, const RowPeriod& period);

// The number of bar marks of a row, by graph letter: R (or r) requests and P (or p) pages
// get the smallest m with m * unit at least the count (0 for 0); any other letter (bytes,
// already divided by 1024 per prefix power) gets the whole number of units plus one.
unsigned long barMarks(char graphBy, uint64_t requests, uint64_t pages, double bytes, double unit);
