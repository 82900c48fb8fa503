// The choice of a chart's ten wedges, with its ties.
#include "report/chart_wedges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Offers named values to a wedge table one by one and reads back the names of the entries marked
// as named, in table order. The table has room for ten, so the cases check which entry gives way
// and that the survivors keep the order in which they were offered.
std::vector<std::string> wedgeNames(const WedgeTable& t) {
  std::vector<std::string> names;
  for (const WedgeTable::Entry& e : t.entries)
    if (e.named) names.push_back(e.name);
  return names;
}

TEST(ChartWedges, SelectionKeepsTheTenLargestInListOrder) {
  struct Offer {
    const char* name;
    double value;
  };
  struct Case {
    const char* id;
    std::vector<Offer> offers;
    std::vector<std::string> wedges;
  };
  // In the second case b and c share the smallest value, .05, when k arrives with .2. The later
  // one, c, is dropped and k joins at the end.
  const Case cases[] = {
      {"twelve equal: the first ten, the last two left over",
       {{"a", .08},
        {"b", .08},
        {"c", .08},
        {"d", .08},
        {"e", .08},
        {"f", .08},
        {"g", .08},
        {"h", .08},
        {"i", .08},
        {"j", .08},
        {"k", .08},
        {"l", .08}},
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
      {"a larger item drops the latest of the smallest equal entries",
       {{"a", .1},
        {"b", .05},
        {"c", .05},
        {"d", .1},
        {"e", .1},
        {"f", .1},
        {"g", .1},
        {"h", .1},
        {"i", .1},
        {"j", .1},
        {"k", .2}},
       {"a", "b", "d", "e", "f", "g", "h", "i", "j", "k"}},
      {"an equal item does not replace", {{"a", .3}, {"b", .3}, {"c", .0}}, {"a", "b"}},
      {"zero values never enter", {{"a", 0}, {"b", 0}}, {}},
      {"fewer than ten keep their order", {{"x", .1}, {"y", .5}, {"z", .2}}, {"x", "y", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    WedgeTable table;
    // This entry is cleared again before the real offers, so "stale" would turn up in the results
    // if clearing left anything behind.
    offerWedge(&table, "stale", 0.5);
    clearWedges(&table);
    for (const Offer& o : c.offers) offerWedge(&table, o.name, o.value);
    EXPECT_EQ(wedgeNames(table), c.wedges);
  }
  WedgeTable table;
  offerWedge(&table, "a", 0.25);
  offerWedge(&table, "b", 0.5);
  EXPECT_DOUBLE_EQ(largestWedge(table), 0.5);
  // An empty table has no largest entry and must give 0.
  EXPECT_DOUBLE_EQ(largestWedge(WedgeTable()), 0);
}

}  // namespace
