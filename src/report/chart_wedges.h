// What a report hands to the style's pie chart: the table of the ten largest wedges chosen
// from the report's rows, with the charted quantity, its total and the caption's word.
#pragma once

#include <string>

#include "config/settings.h"

constexpr unsigned WEDGE_COUNT = 10;

// The ten largest items met so far, in the order they were met, each with its share of the
// total; smallest is the entry the next larger item replaces.
struct WedgeTable {
  struct Entry {
    std::string name;
    bool named = false;
    double value = 0;
  };
  Entry entries[WEDGE_COUNT];
  unsigned smallest = WEDGE_COUNT - 1;
  double smallestValue = 0;
};

// Empties the table: every value 0, no names, the smallest at index 9.
void clearWedges(WedgeTable* table);
// Offers one item. When its value is greater than the current smallest, the smallest entry
// is dropped, the entries after it move one place down and the item goes to index 9; the new
// smallest is the last of the entries with the least value. So earlier items win ties and
// the table keeps list order.
void offerWedge(WedgeTable* table, const char* name, double value);
// The largest value in the table (0 when empty).
double largestWedge(const WedgeTable& table);

// Everything one report's chart needs besides the settings.
struct PieChartData {
  unsigned report = 0;
  ChartBy quantity = CHART_NONE;  // the report's CHART after the settings checks
  double total = 0;               // the report total of that quantity, listed or not
  WedgeTable wedges;              // collected from the report's rows
  const char* quantityWord = "";  // the language's plural noun of the quantity (caption)
};
