// Start-up creation of the report trees and derived-item descriptors, and the run's stores
// made from the finished settings.
#include "config/store_setup.h"

#include <new>

#include "config/defaults.h"
#include "config/report_table.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "base/pool.h"
#include "base/text_util.h"
#include "store/columns.h"
#include "store/derived_items.h"
#include "store/item_hash.h"
#include "store/stores.h"

static_assert(REPORT_TREE_COUNT == REPORT_TREES);
static_assert(DERIVED_ITEMS_COUNT == DERIVED_REPORTS);
static_assert(FIRST_TREE_REPORT == FIRST_ITEM_REPORT);

namespace {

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
    if (rs.subSortBy != SORT_NONE) {
      need.subSortBy = rs.subSortBy;
      need.subFloorBy = rs.subFloor.quantity;
    }
    if (charts && rs.chart != CHART_NONE && rs.chart != CHART_ON) need.chartBy = rs.chart;
    need.columns = rs.columns.col;
  }
  static_assert(COLUMN_LIST_END == COLUMN_END);
  ColumnMap* maps = static_cast<ColumnMap*>(allocOrFail(ITEM_KIND_COUNT * sizeof(ColumnMap)));
  CountScript* scripts =
      static_cast<CountScript*>(allocOrFail(ITEM_KIND_COUNT * sizeof(CountScript)));
  selectColumns(selection, maps, scripts);
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    stores->columnMaps[k] = &maps[k];
    stores->countScripts[k] = &scripts[k];
  }
}

}  // namespace

void createReportTrees(Settings* s, const ReportCuts& cuts) {
  for (unsigned i = 0; i < REPORT_TREES; ++i) {
    unsigned report = FIRST_TREE_REPORT + i;
    ReportTree* tree = new (allocOrFail(sizeof(ReportTree))) ReportTree();
    if (kSubItemDescriptors[i].command) tree->cut = cuts.treeCut(report);
    s->reportTrees[i] = tree;
  }
  for (unsigned i = 0; i < DERIVED_REPORTS; ++i) {
    unsigned report = FIRST_DERIVED_REPORT + i;
    DerivedItems* derived = new (allocOrFail(sizeof(DerivedItems))) DerivedItems();
    initDerivedItems(derived, cuts.derivedCut(report), nullptr);
    s->derivedItems[i] = derived;
  }
}

ReportTree* reportTreeOf(const Settings* s, unsigned report) {
  if (report < FIRST_TREE_REPORT || report >= FIRST_TREE_REPORT + REPORT_TREES) return nullptr;
  return s->reportTrees[report - FIRST_TREE_REPORT];
}

void setUpStores(const Settings* s, Stores* stores) {
  createItemHashes(stores);
  stores->sizeRanges = makeRangeTable(kFileSizeBounds);
  stores->statusRanges = makeRangeTable(kStatusCodeBounds);
  stores->procTimeRanges = makeRangeTable(kProcTimeBounds);
  chooseColumns(s, stores);
}

DnsSettings dnsSettingsOf(const RunSettings& run) {
  DnsSettings dns;
  dns.level = run.dns;
  dns.file = run.dnsFile;
  dns.now = run.startTime;
  dns.lockFile = run.dnsLockFile;
  dns.goodHours = run.dnsGoodHours;
  dns.badHours = run.dnsBadHours;
  return dns;
}
