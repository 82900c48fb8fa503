// The rows a report's pie chart is drawn from: shares by each quantity, the flat list in
// shown order, and a shown tree whose CHARTEXPAND rows give way to their shown sub-items
// (named with their parents), while other rows keep their sub-items inside their wedge.
#include "report/report_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/pie_chart.h"
#include "base/lists.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"

namespace {

ItemRecord* record(uint32_t requests, uint32_t pages, double bytes) {
  ItemRecord* r = recordNew(COUNTER_COLUMNS, pages != 0);
  r->counters[REQUESTS] = requests;
  r->counters[REQUESTS7] = requests / 2;
  r->counters[PAGES] = pages;
  r->bytes = bytes;
  r->bytes7 = bytes / 4;
  return r;
}

// Nodes of one shown level, linked in the given order as the list in bucket 0.
struct Level {
  std::vector<ItemEntry> nodes;
  ItemEntry* buckets[1] = {nullptr};
  TreeTable table{buckets, 1, 0};
  explicit Level(std::vector<ItemEntry> n) : nodes(std::move(n)) {
    for (size_t i = 0; i + 1 < nodes.size(); ++i) nodes[i].next = &nodes[i + 1];
    buckets[0] = nodes.empty() ? nullptr : &nodes[0];
    table.count = static_cast<unsigned>(nodes.size());
  }
};

ItemEntry node(const char* name, ItemRecord* own, TreeTable* child = nullptr) {
  ItemEntry e{};
  e.name = const_cast<char*>(name);
  e.own = own;
  e.child = child;
  return e;
}

std::vector<std::pair<std::string, double>> wedges(const WedgeTable& t) {
  std::vector<std::pair<std::string, double>> out;
  for (const WedgeTable::Entry& e : t.entries)
    if (e.named) out.emplace_back(e.name, e.value);
  return out;
}

ReportSlots fixedSlots() { return arraySlots(); }

TEST(ReportChart, TotalsAndSharesByQuantity) {
  TableTotals totals;
  totals.requests = 40;
  totals.requests7 = 20;
  totals.pages = 10;
  totals.pages7 = 5;
  totals.bytes = 1000;
  totals.bytes7 = 250;
  const ItemRecord* r = record(10, 5, 500);
  struct Case {
    ChartBy quantity;
    double total, share;
  };
  const Case cases[] = {{REQUESTS, 40, 0.25}, {REQUESTS7, 20, 0.25}, {PAGES, 10, 0.5},
                        {PAGES7, 5, 0},       {BYTES, 1000, 0.5},    {BYTES7, 250, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.quantity));
    EXPECT_DOUBLE_EQ(chartTotal(c.quantity, totals), c.total);
    EXPECT_DOUBLE_EQ(chartShare(r, c.quantity, fixedSlots(), c.total), c.share);
  }
  EXPECT_EQ(chartShare(r, REQUESTS, fixedSlots(), 0), 0);
  EXPECT_EQ(chartTotal(CHART_NONE, totals), 0);
}

TEST(ReportChart, FlatRowsInShownOrder) {
  Level rows(
      {node("/b", record(30, 0, 0)), node("/a", record(50, 0, 0)), node("/c", record(20, 0, 0))});
  Settings s;
  ReportChartInput in;
  in.settings = &s;
  in.report = REP_REQ;
  in.rows = rows.buckets[0];
  in.slots = fixedSlots();
  WedgeTable t;
  collectChartWedges(in, REQUESTS, 100, &t);
  const std::vector<std::pair<std::string, double>> expected = {
      {"/b", 0.3}, {"/a", 0.5}, {"/c", 0.2}};
  EXPECT_EQ(wedges(t), expected);
}

TEST(ReportChart, ChartExpandRowsGiveWayToTheirSubItems) {
  // /b is expanded: its shown arguments take its place, named "/b?x=1" and "/b?x=2"; /c is
  // not, so its argument stays inside its own wedge; /d is listed but has no shown children.
  Level bArgs({node("x=1", record(20, 0, 0)), node("x=2", record(25, 0, 0))});
  Level cArgs({node("y=1", record(5, 0, 0))});
  Level top({node("/a", record(30, 0, 0)), node("/b", record(45, 0, 0), &bArgs.table),
             node("/c", record(10, 0, 0), &cArgs.table), node("/d", record(15, 0, 0))});
  Settings s;
  appendString(&s.reports[REP_REQ].chartExpand, "/b");
  appendString(&s.reports[REP_REQ].chartExpand, "/d");
  ReportChartInput in;
  in.settings = &s;
  in.report = REP_REQ;
  in.tree = &top.table;
  in.slots = fixedSlots();
  WedgeTable t;
  collectChartWedges(in, REQUESTS, 100, &t);
  const std::vector<std::pair<std::string, double>> expected = {
      {"/a", 0.3}, {"/b?x=1", 0.2}, {"/b?x=2", 0.25}, {"/c", 0.1}, {"/d", 0.15}};
  EXPECT_EQ(wedges(t), expected);
}

}  // namespace
