// The choice of the ten largest wedges of a chart.
#include "report/chart_wedges.h"

#include <utility>

// Keeps the ten largest values in arrival order, caching the least entry's index and value so that
// an offer too small ends after one comparison.
void clearWedges(WedgeTable* table) { *table = WedgeTable(); }

void offerWedge(WedgeTable* table, const char* name, double value) {
  // The negated test also turns away NaN, and an empty table refuses zero.
  if (!(value > table->smallestValue)) return;
  for (unsigned i = table->smallest; i + 1 < WEDGE_COUNT; ++i)
    table->entries[i] = std::move(table->entries[i + 1]);
  WedgeTable::Entry& last = table->entries[WEDGE_COUNT - 1];
  last.name = name ? name : "";
  last.named = true;
  last.value = value;
  unsigned smallest = 0;
  // Ties move to the later index, so unused entries fill from 9 downwards.
  for (unsigned i = 1; i < WEDGE_COUNT; ++i)
    if (!(table->entries[i].value > table->entries[smallest].value)) smallest = i;
  table->smallest = smallest;
  table->smallestValue = table->entries[smallest].value;
}

double largestWedge(const WedgeTable& table) {
  double largest = 0;
  for (const WedgeTable::Entry& e : table.entries)
    if (e.value > largest) largest = e.value;
  return largest;
}
