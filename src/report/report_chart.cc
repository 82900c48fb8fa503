// Feeding an item report's rows to the pie chart: totals and shares by the charted quantity,
// and the walk over the shown rows that expands the CHARTEXPAND rows into their sub-items.
#include "report/report_chart.h"

#include <string>
#include <vector>

#include "input/filters.h"
#include "report/output_settings.h"
#include "report/chart_wedges.h"
#include "report/report_context.h"
#include "report/listing_line.h"
#include "report/tree_names.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"

namespace {

// What stays the same for the whole walk, bundled so that the recursion passes only the table and
// the name pieces.
struct Collector {
  const ReportChartInput* in;
  ChartBy quantity;
  double total;
  WedgeTable* wedges;
};

// A row without a record is still offered, with the share 0 that chartShare gives it.
void offerRow(const Collector& c, const ItemRecord* record, const char* name) {
  offerWedge(c.wedges, name, chartShare(record, c.quantity, c.in->slots, c.total));
}

// One shown tree level (its nodes are the list in bucket 0), with the full names as written.
void collectLevel(const Collector& c, const TreeTable* table, std::vector<const char*>* pieces) {
  // Descends depth first. pieces holds the node names from the root down to the current node, and
  // treeName joins them into the full name that CHARTEXPAND entries are matched against.
  if (!table) return;
  const StringList* expand = c.in->settings->reports[c.in->report].chartExpand;
  for (const ItemEntry* node = table->buckets[0]; node; node = node->next) {
    pieces->push_back(node->name);
    std::string name;
    treeName(c.in->report, pieces->data(), pieces->size(), true, &name);
    // A child table can exist while none of its nodes is shown, so bucket 0 is tested too; without
    // that an expanded row would vanish from the chart with nothing in its place.
    const bool hasShownChildren = node->child && node->child->buckets[0];
    if (hasShownChildren && inStringList(name.c_str(), expand)) {
      // The expanded row itself is not offered, as its amount would otherwise count twice. Its
      // children go through the same test, so expansion can continue for several levels.
      collectLevel(c, node->child, pieces);
    } else {
      offerRow(c, node->own, name.c_str());
    }
    // Each push is undone here, so the siblings that follow see only their ancestors' names.
    pieces->pop_back();
  }
}

}  // namespace

void collectChartWedges(const ReportChartInput& in, ChartBy quantity, double total,
                        WedgeTable* wedges) {
  clearWedges(wedges);
  Collector c{&in, quantity, total, wedges};
  if (in.tree) {
    std::vector<const char*> pieces;
    collectLevel(c, in.tree, &pieces);
  } else {
    for (const ItemEntry* e = in.rows; e; e = e->next) offerRow(c, e->own, e->name);
  }
}

// Sums over all items, listed or not, so the shares of the shown rows may add up to less than 1.
double chartTotal(ChartBy quantity, const TableTotals& totals) {
  switch (quantity) {
    case REQUESTS:
      return totals.requests;
    case REQUESTS7:
      return totals.requests7;
    case PAGES:
      return totals.pages;
    case PAGES7:
      return totals.pages7;
    case BYTES:
      return totals.bytes;
    case BYTES7:
      return totals.bytes7;
    default:
      return 0;
  }
}

double chartShare(const ItemRecord* record, ChartBy quantity, const ReportSlots& slots,
                  double total) {
  // Written as a negated comparison so that a NaN total is refused as well as zero and negative
  // ones. With a total of 200 requests, a record with 50 gets 0.25.
  if (!record || !(total > 0)) return 0;
  switch (quantity) {
    case REQUESTS:
      return slotValue(record, slots.count) / total;
    case REQUESTS7:
      return slotValue(record, slots.count7) / total;
    case PAGES:
      return slotValue(record, slots.pages) / total;
    case PAGES7:
      return slotValue(record, slots.pages7) / total;
    case BYTES:
      // Bytes are fields of the record itself, while the counts above are found through the
      // report's slots.
      return record->bytes / total;
    case BYTES7:
      return record->bytes7 / total;
    default:
      return 0;
  }
}

void writeReportChart(ReportContext& ctx, const ReportChartInput& in) {
  const Settings* s = in.settings;
  if (s->output != XHTML && s->output != HTML) return;
  const ChartBy quantity = s->reports[in.report].chart;
  if (quantity == CHART_NONE) return;

  PieChartData data;
  data.report = in.report;
  data.quantity = quantity;
  data.total = chartTotal(quantity, in.totals);
  data.quantityWord = langText(ctx, measurePluralString(static_cast<int>(in.report), quantity));
  // With a zero total no wedges are collected, but the style's pieChart is still called and can
  // decide from data.total what to write.
  if (data.total > 0) collectChartWedges(in, quantity, data.total, &data.wedges);
  ctx.ops->pieChart(ctx, data);
}
