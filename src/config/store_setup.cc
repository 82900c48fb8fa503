// The run's stores made from the finished settings, the report trees and derived-item
// descriptors among them.
#include "config/store_setup.h"

#include <new>
#include <vector>

#include "config/defaults.h"
#include "config/report_table.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "input/aliases.h"
#include "base/pool.h"
#include "base/text_util.h"
#include "store/columns.h"
#include "store/country_db.h"
#include "store/derived_items.h"
#include "store/item_hash.h"
#include "store/stores.h"

// Turns the finished settings into the stores that reading and reporting work on. setUpStores is
// the entry point: it runs the helpers one after another, and each reads the settings and leaves
// its results as pointers or lists in the shared Stores. The order matters where a later step
// writes into what an earlier one made, as the country database goes into a finished tree.
// dnsSettingsOf stands apart and only repackages run settings. The assertions hold the report
// numbering in place, because the loops turn an index into a report number by adding the first
// report's number.
static_assert(FIRST_TREE_REPORT == FIRST_ITEM_REPORT);
static_assert(FIRST_DERIVED_REPORT == REP_SEARCHQUERY);
static_assert(LOW_MEM_LIST_END == REPORT_COUNT);

namespace {

// Maps by name, so the two enumerations need not share values; any class other than redirect or
// failure counts as success.
StatusClass statusClassOf(ReportClass c) {
  switch (c) {
    case ReportClass::REDIRECT: return STATUS_REDIRECT;
    case ReportClass::FAILURE: return STATUS_FAILURE;
    default: return STATUS_SUCCESS;
  }
}

void chooseColumns(const Settings* s, Stores* stores) {
  const bool charts = s->output == XHTML || s->output == HTML;
  ColumnSelection selection;
  selection.cacheOutput = !isNoneName(s->cacheOutFile);
  selection.outputNone = s->output == NONE;
  selection.reportSpan = s->reportSpan != 0;
  for (unsigned r = FIRST_COLUMN_REPORT; r <= LAST_COLUMN_REPORT; ++r) {
    const ReportSettings& rs = s->reports[r];
    const ReportInfo& info = reportInfo(r);
    ReportColumnNeeds& need = selection.reports[r - FIRST_COLUMN_REPORT];
    need.on = rs.on != 0;
    need.kind = static_cast<ItemKind>(info.kind);
    need.statusClass = statusClassOf(info.statusClass);
    need.floorBy = rs.floor.quantity;
    need.sortBy = rs.sortBy;
    // Without a sub-sort the sub-floor is not passed on either, and both fields keep their
    // defaults.
    if (rs.subSortBy != SORT_NONE) {
      need.subSortBy = rs.subSortBy;
      need.subFloorBy = rs.subFloor.quantity;
    }
    if (charts && rs.chart != CHART_NONE && rs.chart != CHART_ON) need.chartBy = rs.chart;
    need.columns = rs.columns.col;
  }
  // The column lists are handed over unconverted, so both sides must agree on the end marker.
  static_assert(COLUMN_LIST_END == COLUMN_END);
  // One block holds the maps of all item kinds and another the scripts; Stores points into them,
  // so no single entry can be freed alone.
  ColumnMap* maps = static_cast<ColumnMap*>(allocOrFail(ITEM_KIND_COUNT * sizeof(ColumnMap)));
  CountScript* scripts =
      static_cast<CountScript*>(allocOrFail(ITEM_KIND_COUNT * sizeof(CountScript)));
  selectColumns(selection, maps, scripts);
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    stores->columnMaps[k] = &maps[k];
    stores->countScripts[k] = &scripts[k];
  }
}

// Each tree gets its report's patterns in command order; a wildcard pattern's children then
// reach every plain pattern of its level that it matches.
void makeReportTrees(const Settings* s, const ReportCuts& cuts, Stores* stores) {
  for (unsigned i = 0; i < REPORT_TREES; ++i) {
    unsigned report = FIRST_TREE_REPORT + i;
    ReportTree* tree = new (allocOrFail(sizeof(ReportTree))) ReportTree();
    // A report without a sub-item command keeps the default cut but still gets a tree, so trees
    // has no gaps: index 0 is report 14 and index 29 is report 43.
    if (kSubItemDescriptors[i].command) tree->cut = cuts.treeCut(report);
    // The organisation cut reads the DOMLEVEL table, for the SUBORG patterns and the data.
    tree->dataArg.domLevel = tree->patternArg.domLevel = s->run.domLevel;
    for (const StringList* p = s->reports[report].subItems; p; p = p->next)
      addTreePattern(tree, p->text);
    // Runs only after the last pattern is in, since a spread made earlier would miss plain
    // patterns added later. Without patterns there is no root and nothing to spread.
    if (tree->root) treeSpreadWildcards(tree->root, &tree->pool, COUNTER_COLUMNS);
    stores->trees[i] = tree;
  }
}

// GEOIPFILE's database, placing addresses only under the top-level domains the Domain Report
// names (the left sides of its DOMOUTPUTALIAS entries, which the domains file gives).
CountryDb* openCountries(const Settings* s) {
  if (isNoneName(s->run.geoipFile) || !s->reports[REP_DOM].on) return nullptr;
  std::vector<const char*> known;
  for (const AliasEntry* a = s->reports[REP_DOM].outputAliases; a; a = a->next)
    if (a->from && !a->regular) known.push_back(a->from);
  // The array of names ends with this function, while the strings belong to the alias list.
  return openCountryDb(s->run.geoipFile, known.data(), known.size());
}

void makeDerivedItems(const Settings* s, const ReportCuts& cuts, Stores* stores) {
  // Matched by position to the reports from REP_SEARCHQUERY on, so the order must follow the
  // report numbers: report 40 has index 5 and gets robotInclude.
  const void* extras[DERIVED_REPORTS] = {s->searchEngine,    s->searchEngine,
                                         s->intSearchEngine, s->intSearchEngine,
                                         nullptr,            s->robotInclude};
  for (unsigned i = 0; i < DERIVED_REPORTS; ++i) {
    unsigned report = FIRST_DERIVED_REPORT + i;
    DerivedItems* derived = new (allocOrFail(sizeof(DerivedItems))) DerivedItems();
    // derivedCut is called for every index, so the caller must have set it; its default is null.
    initDerivedItems(derived, cuts.derivedCut(report), extras[i]);
    stores->derived[i] = derived;
  }
}

// Both lists are packed from the front and closed by REPORT_COUNT, which is no report's number.
// With only fileLow at 3 and REP_DIR on, the tree list reads REP_DIR, REP_TYPE, REPORT_COUNT and
// the derived list holds just the end marker.
void listLowMemReports(const Settings* s, Stores* stores) {
  const uint8_t fileLow = s->lowMem[static_cast<unsigned>(ItemKind::FILE)];
  const uint8_t hostLow = s->lowMem[static_cast<unsigned>(ItemKind::HOST)];
  const uint8_t refLow = s->lowMem[static_cast<unsigned>(ItemKind::REF)];
  const uint8_t browLow = s->lowMem[static_cast<unsigned>(ItemKind::BROW)];
  auto on = [s](unsigned r) { return s->reports[r].on != 0; };
  uint8_t* trees = stores->lowMemTreeReports;
  unsigned n = 0;
  if (fileLow == 3 && on(REP_DIR)) trees[n++] = REP_DIR;
  if (hostLow == 3 && on(REP_DOM)) trees[n++] = REP_DOM;
  if (hostLow == 3 && on(REP_ORG)) trees[n++] = REP_ORG;
  if (fileLow == 3) trees[n++] = REP_TYPE;
  if (refLow == 3) trees[n++] = REP_REFSITE;
  trees[n] = REPORT_COUNT;
  uint8_t* derived = stores->lowMemDerivedReports;
  n = 0;
  if (refLow == 3 && on(REP_SEARCHQUERY)) derived[n++] = REP_SEARCHQUERY;
  if (refLow == 3 && on(REP_SEARCHWORD)) derived[n++] = REP_SEARCHWORD;
  if (browLow == 3 && on(REP_BROWSUM)) derived[n++] = REP_BROWSUM;
  if (browLow == 3 && on(REP_OS)) derived[n++] = REP_OS;
  derived[n] = REPORT_COUNT;
}

}  // namespace

void setUpStores(const Settings* s, const ReportCuts& cuts, Stores* stores) {
  createItemHashes(stores);
  stores->sizeRanges = makeRangeTable(kFileSizeBounds);
  stores->statusRanges = makeRangeTable(kStatusCodeBounds);
  stores->procTimeRanges = makeRangeTable(kProcTimeBounds);
  chooseColumns(s, stores);
  makeReportTrees(s, cuts, stores);
  stores->countries = openCountries(s);
  // Needs the trees already made. Only dataArg gets the database, so the patterns were cut without
  // it; the pointer is null when no database is in use.
  stores->trees[REP_DOM - FIRST_TREE_REPORT]->dataArg.countries = stores->countries;
  makeDerivedItems(s, cuts, stores);
  listLowMemReports(s, stores);
}

DnsSettings dnsSettingsOf(const RunSettings& run) {
  DnsSettings dns;
  dns.level = run.dns;
  dns.file = run.dnsFile;
  // Takes the run's start time instead of reading the clock, so repeated calls give the same
  // value.
  dns.now = run.startTime;
  dns.lockFile = run.dnsLockFile;
  dns.goodHours = run.dnsGoodHours;
  dns.badHours = run.dnsBadHours;
  return dns;
}
