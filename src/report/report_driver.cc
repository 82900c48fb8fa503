// The report driver's sequence: output file, pruning, page head, the reports in REPORTORDER
// order, page foot, closing; and the pruning of empty reports.
#include "report/report_driver.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "config/settings.h"
#include "input/filters.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "report/output_settings.h"
#include "report/general_summary.h"
#include "report/item_reports.h"
#include "report/time_reports.h"
#include "report/tree_writer.h"
#include "base/diagnostics.h"
#include "base/platform.h"
#include "store/stores.h"

namespace {

// Adapts the summary writer, which takes separate arguments, to the one-job signature of the
// writers table.
void writeGeneralSummaryBody(const ReportJob& job) {
  writeGeneralSummary(*job.context, *job.stores, job.secondLists);
}

// A missing name, "-" and "stdout" in any letter case all mean standard output.
bool isStdout(const char* name) {
  return !name || std::strcmp(name, "-") == 0 || strcasecmp(name, "stdout") == 0;
}

// Null for a report without buckets, which anyBucketCounted reads as nothing counted.
RangeBucket* bucketsOf(const Stores& stores, unsigned report) {
  switch (report) {
    case REP_SIZE:
      return stores.sizeRanges;
    case REP_STATUS:
      return stores.statusRanges;
    case REP_PROCTIME:
      return stores.procTimeRanges;
    default:
      return nullptr;
  }
}

bool anyBucketCounted(const RangeBucket* buckets) {
  if (!buckets) return false;
  // The catch-all bucket (bound -1) ends the array and counts too.
  for (const RangeBucket* b = buckets;; ++b) {
    if (b->requests != 0) return true;
    if (b->bound == -1) return false;
  }
}

// Looks for one entry that would be shown, in the place where the report's data lies: a tree or
// derived table filled while reading, or else the kind's item lists, whose names are cut on the
// fly to the names the report would list.
bool itemReportShows(const Settings* s, const Stores& stores, const ReportServices& services,
                     ItemEntry* const* secondLists, unsigned report) {
  const ReportInfo& info = reportInfo(report);
  const unsigned kind = static_cast<unsigned>(info.kind);
  const bool derived = info.family == ReportFamily::DERIVED;
  const ReportTree* tree = reportTreeOf(stores, report);
  const DerivedItems* derivedItems = derived ? derivedItemsOf(stores, report) : nullptr;
  ShowRule rule;
  rule.column = reportClassColumn(info.statusClass);
  rule.filter = s->reports[report].outputFilter;
  rule.keep = services.keepName;
  rule.report = report;
  const ColumnMap* map = stores.columnMaps[kind];

  // These two cases return early because such a report's names are already in its own table and
  // need no cutting.
  if (reportBuiltWhileReading(stores.lowMemTreeReports, report))
    return anyTreeNodeShows(tree, map, rule);
  if (derived && reportBuiltWhileReading(stores.lowMemDerivedReports, report))
    return anyDerivedEntryShows(derivedItems, map, rule);

  // A report with sub-items whose tree has no cut falls through to the next test, and a plain item
  // report keeps the rule's default name source.
  if (NameCutter cut = info.subItems ? treeLevelCut(tree) : nullptr) {
    rule.source = NameSource::TREE_LEVELS;
    rule.cut = cut;
    rule.cutArg = treeLevelCutArg(tree);  // cutting data, not a configured pattern
  } else if (derived) {
    rule.source = NameSource::FIRST_DERIVED;
    rule.cut = derivedCut(derivedItems);
    rule.cutArg = derivedCutArg(derivedItems);
  }
  return anyEntryShows(stores.itemLists[kind], secondLists ? secondLists[kind] : nullptr, map,
                       rule);
}

// Whether the item report feeds its tree from its kind's lists when it is written.
bool feedsTreeFromLists(const Stores& stores, unsigned report) {
  const ReportInfo& info = reportInfo(report);
  if (info.family != ReportFamily::ITEM || !info.subItems) return false;
  // A tree without a cut or a root cannot be fed, and one built while reading already has its
  // content, so neither counts here.
  const ReportTree* tree = reportTreeOf(stores, report);
  return tree && tree->cut && tree->root &&
         !reportBuiltWhileReading(stores.lowMemTreeReports, report);
}

}  // namespace

bool reportBuiltWhileReading(const uint8_t* list, unsigned report) {
  // The list ends at its first value that is no report number, or at its full size when no such
  // value is present.
  for (unsigned i = 0; i < LOW_MEM_LIST_SIZE && list[i] < REPORT_COUNT; ++i)
    if (list[i] == report) return true;
  return false;
}

// Returns a bit mask of item kinds. Only the first switched-on item report of a kind decides: if
// that one feeds a tree and the kind is number 2, bit 4 is set; if it does not, a later tree
// report of the same kind leaves the bit clear. It reads the settings' flags, not the run's, so
// pruning has no effect on it.
unsigned kindsFedFirstByATree(const Settings* s, const Stores& stores) {
  if (s->output == NONE) return 0;
  unsigned seen = 0, fed = 0;
  for (unsigned i = 0; i < REPORT_COUNT && s->reportOrder[i] != REPORT_ORDER_END; ++i) {
    const unsigned r = s->reportOrder[i];
    if (r >= REPORT_COUNT || !s->reports[r].on) continue;
    const ReportInfo& info = reportInfo(r);
    if (info.family != ReportFamily::ITEM) continue;
    const unsigned bit = 1u << static_cast<unsigned>(info.kind);
    if (!(seen & bit) && feedsTreeFromLists(stores, r)) fed |= bit;
    seen |= bit;
  }
  return fed;
}

// Indexed by report family, the same index writeReportWith uses to pick the writer.
ReportServices standardReportServices() {
  ReportServices services;
  services.writers[static_cast<unsigned>(ReportFamily::GENERAL)] = writeGeneralSummaryBody;
  services.writers[static_cast<unsigned>(ReportFamily::TIME_REPORT)] = writeTimeReportBody;
  services.writers[static_cast<unsigned>(ReportFamily::TIME_SUMMARY)] = writeTimeSummaryBody;
  services.writers[static_cast<unsigned>(ReportFamily::ITEM)] = writeItemReportBody;
  services.writers[static_cast<unsigned>(ReportFamily::DERIVED)] = writeDerivedReportBody;
  services.writers[static_cast<unsigned>(ReportFamily::ARRAY)] = writeArrayReportBody;
  services.keepName = evaluateFilter;
  services.description = outDescription;
  return services;
}

// Pruning clears flags in this copy, so the settings keep what was configured.
void takeReportsOn(const Settings* settings, ReportRun* run) {
  for (unsigned r = 0; r < REPORT_COUNT; ++r) run->on[r] = settings->reports[r].on != 0;
}

void pruneEmptyReports(const Settings* s, const Stores& stores, ReportRun* run,
                       const ReportServices& services, ItemEntry* const* secondLists) {
  // No first time node means no time report has a row, so they go off together with a single
  // warning, given only if at least one was on. The other reports are tested and warned about one
  // by one.
  if (!run->window->firstNode) {
    bool anyOn = false;
    for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) anyOn = anyOn || run->on[r];
    if (anyOn) {
      warn('R', WarnLine::COMPLETE, "Turning off empty time reports");
      for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) run->on[r] = false;
    }
  }
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r) {
    if (!run->on[r]) continue;
    const bool shows = reportInfo(r).family == ReportFamily::ARRAY
                           ? anyBucketCounted(bucketsOf(stores, r))
                           : itemReportShows(s, stores, services, secondLists, r);
    if (!shows) {
      warn('R', WarnLine::COMPLETE, "Turning off empty %s", reportInfo(r).name);
      run->on[r] = false;
    }
  }
}

void writeReport(const Settings* settings, Stores* stores, const LinePipeline* pipeline,
                 ReportRun* run) {
  writeReportWith(settings, stores, pipeline, run, standardReportServices(), time(nullptr));
}

void writeReportWith(const Settings* s, Stores* stores, const LinePipeline* pipeline,
                     ReportRun* run, const ReportServices& services, time_t endTime) {
  // Leaves before the output file is opened, since opening with "w" would already truncate an
  // existing one.
  if (s->output == NONE) return;
  const bool toStdout = isStdout(s->outFile);
  FILE* out = stdout;
  if (toStdout) {
    debug('F', "Opening stdout as output file");
  } else {
    out = fopen(s->outFile, "w");
    if (!out) fatal("failed to open output file %s for writing", s->outFile);
    debug('F', "Opening %s as output file", s->outFile);
  }

  // Second lists start empty; the item writers may move entries into them.
  ItemEntry* secondLists[ITEM_KIND_COUNT] = {};
  // Must come before the pruning, which only looks at reports whose run flag is set.
  takeReportsOn(s, run);
  pruneEmptyReports(s, *stores, run, services, secondLists);

  ReportContext ctx;
  ctx.out = out;
  ctx.settings = s;
  ctx.run = run;
  ctx.ops = run->ops;
  const OutputOps* ops = ctx.ops;
  // The CGI header has to precede every other byte of the document.
  if (diagnostics().cgi) ops->cgiHeader(ctx);
  ops->docHead(ctx);
  ops->pageTitle(ctx);
  const DateWindow& window = *run->window;
  const RunSpan span{s->run.startCode, window.earliest, window.latest};
  ops->analysisSpan(ctx, &span);
  ops->headEnd(ctx);

  // A report appears at most once even if the order list were malformed.
  bool written[REPORT_COUNT] = {};
  unsigned sequence[REPORT_COUNT];
  unsigned reports = 0;
  for (unsigned i = 0; i < REPORT_COUNT && s->reportOrder[i] != REPORT_ORDER_END; ++i) {
    const unsigned r = s->reportOrder[i];
    // The order is settled in full before anything is written, because the writing loop looks one
    // report ahead to decide whether the fed items are kept.
    if (r >= REPORT_COUNT || written[r] || !run->on[r]) continue;
    written[r] = true;
    sequence[reports++] = r;
  }
  // Item reports written one after another that feed trees from the same kind's lists pass
  // the order of the lists' entries on: nothing between them changes the lists.
  FedItems fed;
  for (unsigned i = 0; i < reports; ++i) {
    const unsigned r = sequence[i];
    const ReportInfo& info = reportInfo(r);
    ops->reportTitle(ctx, static_cast<int>(r));
    if (s->descriptions && services.description && services.description(ctx, static_cast<int>(r)))
      ops->reportDescription(ctx, static_cast<int>(r));

    ReportJob job;
    job.context = &ctx;
    job.settings = s;
    job.stores = stores;
    job.pipeline = pipeline;
    job.report = r;
    job.secondLists = secondLists;
    if (info.family == ReportFamily::ITEM || info.family == ReportFamily::DERIVED) {
      const unsigned kind = static_cast<unsigned>(info.kind);
      // The writer gets the addresses of the list heads, not copies, so that entries it moves
      // between the first and second list are seen by the reports after it.
      job.first = &stores->itemLists[kind];
      job.second = &secondLists[kind];
      job.map = stores->columnMaps[kind];
      job.script = stores->countScripts[kind];
      if (info.family == ReportFamily::ITEM) {
        // The order made at the end of reading is there until the kind's first item report:
        // nothing has changed the lists before it, so a tree it feeds may walk that order.
        const bool feedsTree = feedsTreeFromLists(*stores, r);
        // Taken only by the first item report of the kind, as the order is emptied just below; a
        // later one finds it empty.
        if (feedsTree && !stores->listOrders[kind].empty())
          takeListOrder(&fed, &stores->listOrders[kind], stores->itemLists[kind],
                        secondLists[kind]);
        // Swapping with a temporary frees the memory, which clear() would not do. It happens even
        // when the order was not used, because the writer called next may change the lists and
        // leave the order stale.
        std::vector<ItemEntry*>().swap(stores->listOrders[kind]);
        job.fed = &fed;
        // Kept only if the very next report also feeds a tree from the same kind's lists. For two
        // such reports of one kind followed by a report of another, the first gets true and the
        // second false.
        job.keepFed = i + 1 < reports && feedsTree &&
                      feedsTreeFromLists(*stores, sequence[i + 1]) &&
                      reportInfo(sequence[i + 1]).kind == info.kind;
      }
    } else if (info.family == ReportFamily::ARRAY) {
      job.buckets = bucketsOf(*stores, r);
    }
    services.writers[static_cast<unsigned>(info.family)](job);

    ops->reportEnd(ctx, static_cast<int>(r));
    ops->reportSeparator(ctx);
  }

  // Frees the orders of kinds for which no item report was written.
  for (std::vector<ItemEntry*>& order : stores->listOrders) std::vector<ItemEntry*>().swap(order);

  ops->footStart(ctx);
  ops->creditLine(ctx);
  if (s->runTime) {
    const long seconds = static_cast<long>(endTime - s->run.startTime);
    // A clock set back during the run would give a negative time, which is written as 0.
    ops->runTimeLine(ctx, seconds > 0 ? seconds : 0);
  }
  ops->pageFooter(ctx);
  ops->docTail(ctx);

  // A report cut short by a full disk or a failing device must not end the run as a success.
  const char* shownName = toStdout ? "stdout" : s->outFile;
  // Output is buffered, so a full disk may show up only at this flush; ferror catches a failure
  // from an earlier write. errno is saved at once, since the calls below can overwrite it.
  bool failed = fflush(out) != 0 || ferror(out);
  int error = failed ? errno : 0;
  if (!toStdout) {
    debug('F', "Closing %s", s->outFile);
    // Closing can fail even after a clean flush. An earlier error is kept as the one to report,
    // and stdout is flushed but left open.
    if (fclose(out) != 0 && !failed) {
      failed = true;
      error = errno;
    }
  }
  if (failed)
    fatal("failed to write output file %s (%s)", shownName,
          error ? strerror(error) : "write error");
}
