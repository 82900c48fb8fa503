// Making the line pipeline's rules from the settings.
#include "config/pipeline_setup.h"

#include <cstring>

#include "config/settings.h"
#include "input/item_rules.h"
#include "input/line_pipeline.h"
#include "input/status_codes.h"
#include "store/stores.h"

// makeLinePipeline hands the settings' status table to the pipeline as it stands, so the build
// stops if its size is ever anything but STATUS_CODES plus one.
static_assert(STATUS_TABLE_SIZE - 1 == STATUS_CODES);

namespace {

// The kind whose names feed a report that can be built while reading (LOWMEM 3).
bool lowMemReportKind(unsigned report, ItemKind* kind) {
  switch (report) {
    case REP_TYPE:
    case REP_DIR:
    case REP_INTSEARCHQUERY:
    case REP_INTSEARCHWORD:
      *kind = ItemKind::FILE;
      return true;
    case REP_DOM:
    case REP_ORG:
      *kind = ItemKind::HOST;
      return true;
    case REP_REFSITE:
    case REP_SEARCHQUERY:
    case REP_SEARCHWORD:
      *kind = ItemKind::REF;
      return true;
    case REP_BROWSUM:
    case REP_OS:
      *kind = ItemKind::BROW;
      return true;
    default:
      // kind is left unset here, so a caller must not read it after false; listFeeds skips such a
      // report.
      return false;
  }
}

// The trees first, then the derived items, each list in the order setUpStores made it.
void listFeeds(const Stores& stores, LinePipeline* p) {
  for (int list = 0; list < 2; ++list) {
    const uint8_t* reports = list == 0 ? stores.lowMemTreeReports : stores.lowMemDerivedReports;
    // A list ends at the first REPORT_COUNT or, when it is full, after LOW_MEM_LIST_SIZE entries.
    for (unsigned i = 0; i < LOW_MEM_LIST_SIZE && reports[i] != REPORT_COUNT; ++i) {
      // Set before the checks below, so a listed report turns this on even when it ends up without
      // a feed.
      p->buildsWhileReading = true;
      unsigned report = reports[i];
      LowMemFeed feed;
      if (!lowMemReportKind(report, &feed.kind)) continue;
      if (list == 0) {
        feed.tree = reportTreeOf(stores, report);
        if (!feed.tree || !feed.tree->cut) continue;
      } else {
        feed.derived = derivedItemsOf(stores, report);
        if (!feed.derived) continue;
        // p->derived starts at FIRST_DERIVED_REPORT, hence the shifted index. The feed points into
        // p itself, so a copied or moved p would still have feeds that refer to the old one.
        feed.derivedRules = &p->derived[report - FIRST_DERIVED_REPORT].rules;
      }
      p->feeds[p->feedCount++] = feed;
    }
  }
}

}  // namespace

void makeLinePipeline(const Settings* s, const Stores& stores, const ConversionOptions* options,
                      LinePipeline* p) {
  startLinePipeline(p);
  if (options) {
    p->options = *options;
  } else {
    // A missing suffix becomes an empty text of length 0, so text and length agree.
    p->options.dirSuffix = s->dirSuffix ? s->dirSuffix : "";
    p->options.dirSuffixLength = s->dirSuffix ? s->dirSuffixLength : 0;
    p->options.userCaseInsensitive = s->userCaseInsensitive != 0;
    p->options.decodeThreshold = s->searchDecodeThreshold;
  }
  // These rules and the derived ones below are given the address of p->options, not of the
  // caller's options, so the options are filled in first.
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
    initKindRules(&p->kinds[k], ItemKind(k), s->inputFilters[k], s->pageInclude, s->inputAliases[k],
                  &p->options);
  for (unsigned d = 0; d < DERIVED_REPORTS; ++d)
    initDerivedRules(&p->derived[d], FIRST_DERIVED_REPORT + d, &p->options);
  p->caseInsensitive = s->caseInsensitive != 0;
  p->argsInclude = s->argsInclude;
  p->refArgsInclude = s->refArgsInclude;
  p->statusClasses = s->statusTable;
  // The byte count is that of the pipeline's array, so the settings' array must be at least as
  // long.
  memcpy(p->lowMem, s->lowMem, sizeof p->lowMem);
  p->bucketsPerDay = s->needs.bucketsPerDay;
  listFeeds(stores, p);
}
