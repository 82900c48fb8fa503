// The pie chart of one item report in the HTML and XHTML styles: the charted quantity and its
// report total, the wedges taken from the shown top-level rows (a row named in the report's
// CHARTEXPAND list gives way to its shown sub-items), and the caption's words.
#pragma once

#include <cstdio>

#include "report/item_selection.h"

struct ItemEntry;
struct TreeTable;
struct WedgeTable;
struct ReportContext;

// What the chart of one report is drawn from: the shown rows as a flat list or as the shown
// tree (its levels as left by the tree selection), the report's counter slots and its totals
// over all items, listed or not.
struct ReportChartInput {
  const Settings* settings = nullptr;
  unsigned report = 0;
  const ItemEntry* rows = nullptr;  // flat reports: the shown list
  const TreeTable* tree = nullptr;  // tree reports: the shown tree (rows is then unused)
  ReportSlots slots;
  TableTotals totals;
};

// Collects the chart data and hands it to the style's pieChart operation when the style is
// HTML or XHTML; otherwise does nothing.
void writeReportChart(ReportContext& ctx, const ReportChartInput& input);

// Fills wedges (cleared first) from the shown rows, each row's share of total in quantity.
void collectChartWedges(const ReportChartInput& input, ChartBy quantity, double total,
                        WedgeTable* wedges);

// The share of one record in the charted quantity (0 when the total is not positive).
double chartShare(const ItemRecord* record, ChartBy quantity, const ReportSlots& slots,
                  double total);
// The report total of a chart quantity.
double chartTotal(ChartBy quantity, const TableTotals& totals);
