// Writing the item reports: selection of the lists or the tree, the table layout, the report
// span, the listing sentence, the heading row and the rows through the shared table writers.
#include "report/item_reports.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "config/lang_strings.h"
#include "config/settings.h"
#include "input/filters.h"
#include "input/line_pipeline.h"
#include "report/item_selection.h"
#include "report/output_settings.h"
#include "report/report_chart.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "report/table_writer.h"
#include "report/tree_writer.h"
#include "store/derived_items.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"
#include "store/stores.h"

namespace {

// Takes a report's items from the job's lists, a tree or an array of buckets to a finished table.
// The derived and array writers first build a list of their own, then pass a changed copy of the
// job to writeItemReport, which does the rest for all of them. There, selection has to come first:
// the widths, report span, chart, listing sentence and rows all use its figures or the lists and
// tree it leaves. The tree is released only after the table has ended, because the rows are read
// from its nodes.
bool keepByFilter(const char* name, size_t length, bool isPage, const FilterEntry* chain) {
  return evaluateFilter(name, length, isPage, chain);
}

// Host, Virtual Host and Organisation Reports: alphabetical order by host keys, names aligned.
bool isHostLike(unsigned report) {
  return report == REP_HOST || report == REP_REDIRHOST || report == REP_FAILHOST ||
         report == REP_VHOST || report == REP_REDIRVHOST || report == REP_FAILVHOST ||
         report == REP_ORG;
}

// For these reports selection applies no filter, floor or sort. They also have no listing sentence
// and an empty name heading, and their name column is measured from the names themselves.
bool keepsBucketOrder(unsigned report) { return isSizeOrProcTime(static_cast<int>(report)); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool beginsAndEndsWithDigit(const char* name) {
  size_t n = std::strlen(name);
  return n > 0 && isDigit(name[0]) && isDigit(name[n - 1]);
}
bool endsWithDigit(const char* name) {
  size_t n = std::strlen(name);
  return n > 0 && isDigit(name[n - 1]);
}

// The arguments come latest first, and the start fields take the latest time. Time codes count
// minutes: 1500 becomes day 1, hour 1, minute 0.
RowPeriod periodOf(TimeCode last, TimeCode first) {
  RowPeriod p;
  p.startDay = last / MINUTES_PER_DAY;
  p.startHour = last % MINUTES_PER_DAY / 60;
  p.startMinute = last % 60;
  p.endDay = first / MINUTES_PER_DAY;
  p.endHour = first % MINUTES_PER_DAY / 60;
  p.endMinute = first % 60;
  return p;
}

// The record must not be null: slotValue would accept that, but the byte counts are read directly.
// A column the report does not keep comes out as 0.
RowCounts countsOf(const ItemRecord* r, const ReportSlots& slots, long index, int level) {
  RowCounts c;
  c.requests = slotValue(r, slots.count);
  c.requests7 = slotValue(r, slots.count7);
  c.pages = slotValue(r, slots.pages);
  c.pages7 = slotValue(r, slots.pages7);
  c.bytes = r->bytes;
  c.bytes7 = r->bytes7;
  c.index = index;
  c.level = level;
  return c;
}

// Processing-time bucket names: in fractions of a second when any bucket up to half a second
// has requests, else in whole seconds.
// clang-format off
constexpr const char* kProcTimeFineNames[17] = {
    "0", "<= 0.01", "0.01-0.02", "0.02-0.05", "0.05-0.1 ", "0.1 -0.2 ", "0.2 -0.5 ", "0.5 -1   ",
    "1-  2 ", "2-  5 ", "5- 10 ", "10- 20 ", "20- 60 ", "60-120 ", "120-300 ", "300-600 ", "> 600 ",
};
// Buckets 1 to 6 have no name here. This table is chosen only when none of them has requests, so
// arrayReportItems leaves them out as empty and nameless.
constexpr const char* kProcTimeSecondNames[17] = {
    "0", "", "", "", "", "", "", "1", "2", "3-  5", "5- 10", "10- 20", "20- 60", "60-120",
    "120-300", "300-600", "> 600",
};
// clang-format on

// The index of the catch-all bucket (bound -1), which ends the array.
size_t catchAllBucket(const RangeBucket* buckets) {
  // The array must contain a bucket with bound -1, since nothing else stops this search.
  size_t last = 0;
  while (buckets[last].bound != -1) ++last;
  return last;
}

// Whether the processing-time names are the fine ones: a bucket 1..6 (up to last) has requests.
bool fineBucketNames(const RangeBucket* buckets, size_t last) {
  // The bound on last matters for arrays that are short or were trimmed by the caller.
  for (size_t i = 1; i <= 6 && i <= last; ++i)
    if (buckets[i].requests != 0) return true;
  return false;
}

const char* bucketName(const ReportContext& ctx, unsigned report, size_t i, bool fine) {
  switch (report) {
    case REP_SIZE:
      // The language strings must stay consecutive and in bucket order, because the bucket index
      // is added to the first one. An index beyond the named buckets gives an empty name.
      return i <= 10 ? langText(ctx, LS_SIZE_0 + static_cast<int>(i)) : "";
    case REP_STATUS:
      return i <= 47 ? langText(ctx, LS_STATUS_100_CONTINUE + static_cast<int>(i)) : "";
    default:
      return i < 17 ? (fine ? kProcTimeFineNames[i] : kProcTimeSecondNames[i]) : "";
  }
}

// The widest name as printed among names that do not end in a digit (placeholders left out),
// with twice the depth for tree rows.
unsigned widestAlignedName(ReportContext& ctx, unsigned report, const char* name, unsigned depth,
                           unsigned widest) {
  if (isDomainPlaceholder(name) || endsWithDigit(name)) return widest;
  // Twice the depth is the indent that writeItemReport gives the row, so an indented name still
  // fits the column.
  const unsigned width = static_cast<unsigned>(ctx.ops->displayLength(
                             aliasedName(ctx, static_cast<int>(report), name))) +
                         2 * depth;
  return std::max(widest, width);
}

}  // namespace

ItemEntry* arrayReportItems(const ReportContext& ctx, unsigned report, const RangeBucket* buckets) {
  if (!buckets) return nullptr;
  size_t last = catchAllBucket(buckets);
  // With request counts 5, 0, 3, 0, 0 the last index drops from 4 to 2; bucket 1 lies between used
  // buckets and stays if it has a name. Index 0 is never trimmed.
  if (report != REP_STATUS)
    while (last > 0 && buckets[last].requests == 0) --last;
  // Trimmed buckets have no requests, so the choice of names is the same as for the untrimmed
  // array. arrayBucketOfName depends on this, as it searches without trimming.
  const bool fine = fineBucketNames(buckets, last);

  ItemEntry* head = nullptr;
  ItemEntry** tail = &head;
  for (size_t i = 0; i <= last; ++i) {
    const RangeBucket& b = buckets[i];
    const char* name = bucketName(ctx, report, i, fine);
    // A bucket with requests is kept even if its name is empty, so no requests are lost from the
    // totals.
    if (b.requests == 0 && (report == REP_STATUS || *name == '\0')) continue;
    ItemRecord* r = recordNew(COUNTER_COLUMNS, b.pages != 0);
    // The record holds all the counter columns, so a column number is its own index. arraySlots
    // reads the records back on the same assumption.
    r->counters[REQUESTS] = b.requests;
    r->counters[REQUESTS7] = b.requests7;
    r->counters[PAGES] = b.pages;
    r->counters[PAGES7] = b.pages7;
    r->counters[LASTDATE] = b.lastDate;
    r->counters[FIRSTDATE] = b.firstDate;
    r->bytes = b.bytes;
    r->bytes7 = b.bytes7;
    // The fresh value assigned to the entry leaves next null, so the list is properly ended after
    // each append.
    auto* e = static_cast<ItemEntry*>(poolAlloc(&gItemPool, sizeof(ItemEntry)));
    *e = ItemEntry{};
    e->name = poolCopy(&gItemPool, name);
    e->own = r;
    *tail = e;
    tail = &e->next;
  }
  return head;
}

int arrayBucketOfName(const ReportContext& ctx, const RangeBucket* buckets, unsigned report,
                      const char* name) {
  // For a report outside the array range the buckets are ignored, and the result is -1.
  if (report < REP_SIZE || report > REP_PROCTIME) buckets = nullptr;
  if (!buckets || !name) return -1;
  const size_t last = catchAllBucket(buckets);
  const bool fine = fineBucketNames(buckets, last);
  for (size_t i = 0; i <= last; ++i) {
    const char* bucket = bucketName(ctx, report, i, fine);
    // Several buckets can have an empty name, so an empty one must not count as a match. With
    // whole-second names "2" gives 8; with the fine names no bucket is called "2" and the result
    // is -1.
    if (*bucket != '\0' && strcmp(bucket, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

void writeItemReport(const ReportJob& in, bool arrayRecords) {
  const Settings* s = in.settings;
  ReportContext& ctx = *in.context;
  const unsigned report = in.report;
  const int rep = static_cast<int>(report);
  const ReportInfo& info = reportInfo(report);
  const ReportSettings& rs = s->reports[report];
  const OutputOps* ops = ctx.ops;
  const unsigned ncols = in.map ? in.map->ncols : COUNTER_COLUMNS;

  SelectOptions top;
  top.floor = rs.floor;
  top.sortBy = rs.sortBy;
  top.hostLike = isHostLike(report);
  top.keepOrder = keepsBucketOrder(report);
  // Array records are indexed by column number. Other records go through the kind's map, where the
  // status class decides which count and date columns the report shows.
  top.slots = arrayRecords ? arraySlots() : reportSlots(in.map, info.statusClass);
  top.include = rs.outputFilter;
  top.keep = keepByFilter;

  ReportTree* tree = info.subItems ? reportTreeOf(*in.stores, report) : nullptr;
  // A tree filled while reading already holds its items, and feeding it again would count them
  // twice.
  const bool builtWhileReading =
      tree && reportBuiltWhileReading(in.stores->lowMemTreeReports, report);
  FedItems ownFed;
  // The caller's fed items are used when given, else a local set that lives for this call. Either
  // way they are handed back at the end with in.keepFed.
  FedItems* fed = in.fed ? in.fed : &ownFed;
  if (tree && tree->cut && tree->root && !builtWhileReading) {
    const ItemHash* hash = in.stores->hashes[static_cast<unsigned>(info.kind)];
    feedTree(tree, *in.first, *in.second, in.script, ncols, fed, hash ? hash->count : 0,
             in.keepFed);
  }
  const bool isTree = tree && tree->cut && tree->root;

  SelectFigures figures;
  SelectResult result;
  if (isTree) {
    TreeSelection sel;
    sel.settings = s;
    sel.report = report;
    sel.top = top;
    // The copy gives sub-items the same filter, slots and host ordering as the top level; only
    // floor and sort order are replaced. Without a sort order of their own they take the report's,
    // but the floor is always the separate sub-item one.
    sel.below = top;
    sel.below.floor = rs.subFloor;
    sel.below.sortBy = rs.subSortBy == SORT_NONE ? rs.sortBy : rs.subSortBy;
    sel.script = in.script;
    sel.pool = &tree->pool;
    sel.ncols = ncols;
    std::vector<const char*> pieces;
    selectTree(sel, tree->root, 0, &pieces, &figures, &result);
  } else {
    // Both lists are relinked here: afterwards *in.first holds just the shown items in shown
    // order, which the loops over it below rely on.
    selectItems(in.first, in.second, top, &figures, &result);
  }
  const unsigned long rows = result.shown;

  // Widths: the bucket reports fit their names; the others leave the name column to the style.
  const char* heading = keepsBucketOrder(report) ? "" : langText(ctx, info.title + 1);
  TableLayout layout;
  if (keepsBucketOrder(report)) {
    unsigned width = static_cast<unsigned>(ops->displayLength(heading));
    for (const ItemEntry* e = *in.first; e; e = e->next)
      width = std::max(width, static_cast<unsigned>(ops->displayLength(e->name)));
    layout.widths[0] = width;
  }
  layout.barUnit = 1;
  ColumnMaxima maxima = figures.maxima;
  // Rows are numbered from 1, so the number of shown items is the widest index the column must
  // hold.
  maxima.index = rows;
  ops->columnWidths(ctx, rep, layout.widths, &layout.bytesUnit, &layout.bytes7Unit, &layout.barUnit,
                    &maxima);

  // Host names sort from their last label backwards, so aligning them at the right puts the
  // compared parts under each other. In any other order they stay at the left.
  const bool aligned = top.hostLike && rs.sortBy == ALPHABETICAL;
  if (aligned) {
    unsigned widest = 0;
    if (isTree) {
      visitShownTree(report, tree->root,
                     [&](const ItemEntry*, unsigned depth, const std::string& name) {
                       widest = widestAlignedName(ctx, report, name.c_str(), depth, widest);
                     });
    } else {
      for (const ItemEntry* e = *in.first; e; e = e->next)
        widest = widestAlignedName(ctx, report, e->name, 0, widest);
    }
    // The measured width can only narrow the column; it never goes beyond what the style allowed.
    layout.widths[0] = std::min(layout.widths[0], widest);
  }

  const RunSpan span{s->run.startCode, ctx.run->window->earliest, ctx.run->window->latest};
  // A figure of 0 means that no item had a date, so there is no span to print.
  if (s->reportSpan && figures.latest != 0 && figures.earliest != 0) {
    // The span is printed only if the report's dates fall short of the whole span by at least the
    // threshold at one end. With a threshold of 60 and a first time of 1000, an earliest item at
    // 1059 does not cause it, while one at 1060 does. The threshold is added rather than
    // subtracted, so no difference can drop below zero.
    const TimeCode threshold = s->reportSpanThreshold;
    if (figures.earliest >= span.first + threshold || figures.latest + threshold <= span.last)
      ops->reportSpan(ctx, rep, figures.latest, figures.earliest);
  }
  ReportChartInput chart;
  chart.settings = s;
  chart.report = report;
  chart.rows = *in.first;
  chart.tree = isTree ? tree->root : nullptr;
  chart.slots = top.slots;
  chart.totals = figures.totals;
  writeReportChart(ctx, chart);
  if (!keepsBucketOrder(report)) ops->listingLine(ctx, rep, rows, &span);

  ops->tableStart(ctx);
  writeHeadings(ctx, rep, layout, nameGoesFirst(rep), heading);

  const TableTotals& totals = figures.totals;
  const char* format = langText(ctx, LS_DATE_FORMAT_DATE_COLUMNS);
  const char* format2 = langText(ctx, LS_DATE_FORMAT_DATE_TIME_COLUMNS);
  RowNameInfo label;
  label.buckets = in.buckets;
  label.links = rs.linkFilter;
  label.linkPrefix = info.kind == ReportKind::FILE ? s->baseUrl : nullptr;

  if (isTree) {
    writeTreeRows(
        report, tree->root,
        [&](const ItemEntry* node, const std::string& name, long index, unsigned depth) {
          const ItemRecord* r = node->own;
          // Each row works on its own copy, so name, indent and alignment do not carry over to the
          // next row.
          RowNameInfo l = label;
          l.name = name.c_str();
          l.isPage = r->page != 0;
          l.indent = 2 * depth;
          // The placeholder test needs the node's own name, while the digit test looks at the name
          // as assembled for printing.
          l.alignRight =
              aligned && !isDomainPlaceholder(node->name) && !endsWithDigit(name.c_str());
          // Tree levels count from 1, because level 0 stands for a row of a flat list.
          writeRow(ctx, rep, countsOf(r, top.slots, index, static_cast<int>(depth) + 1), totals,
                   layout, l, format, format2,
                   periodOf(slotValue(r, top.slots.lastDate), slotValue(r, top.slots.firstDate)));
        });
  } else {
    long index = 0;
    for (const ItemEntry* e = *in.first; e; e = e->next) {
      const ItemRecord* r = e->own;
      RowNameInfo l = label;
      l.name = e->name;
      l.isPage = r->page != 0;
      // Numeric addresses stay at the left, since their keys are compared from the first number
      // on.
      l.alignRight = aligned && !beginsAndEndsWithDigit(e->name);
      writeRow(ctx, rep, countsOf(r, top.slots, ++index, 0), totals, layout, l, format, format2,
               periodOf(slotValue(r, top.slots.lastDate), slotValue(r, top.slots.firstDate)));
    }
  }

  if (result.notListed > 0) {
    const NotListedRecord& nl = result.record;
    RowCounts c;
    c.requests = nl.requests;
    c.requests7 = nl.requests7;
    c.pages = nl.pages;
    c.pages7 = nl.pages7;
    c.bytes = nl.bytes;
    c.bytes7 = nl.bytes7;
    // The row stands for many items, so -1 takes the place of a row number.
    c.index = -1;
    c.level = isTree ? 1 : 0;
    RowNameInfo none;
    // The label is left empty, and the row is completed by the two calls that follow:
    // notListedTail with the number of items, then rowEnd. Their order must be kept.
    writeRow(ctx, rep, c, totals, layout, none, format, format2,
             periodOf(nl.lastDate, nl.firstDate));
    ops->notListedTail(ctx, rep, result.notListed);
    ops->rowEnd(ctx, rep);
  }
  ops->tableEnd(ctx);
  // The tree is released even if it had no levels and the flat list was written instead.
  if (tree) releaseReportTree(tree);
  returnFedItems(fed, in.keepFed);
}

void writeItemReportBody(const ReportJob& job) { writeItemReport(job); }

void writeDerivedReportBody(const ReportJob& job) {

  const unsigned d = job.report - FIRST_DERIVED_REPORT;
  DerivedItems* derived = derivedItemsOf(*job.stores, job.report);
  const unsigned ncols = job.map ? job.map->ncols : 0;
  // When the items were derived during reading, the hash is already complete, and deriving them
  // again would count them twice.
  if (!reportBuiltWhileReading(job.stores->lowMemDerivedReports, job.report)) {
    deriveItems(derived, *job.first, *job.second, &job.pipeline->derived[d].rules, job.script,
                ncols);
  }
  ItemEntry* first = itemHashToList(derived->hash);
  ItemEntry* second = nullptr;
  ReportJob in = job;
  // The job copy points at local list heads, which selection rewrites; the caller's lists are left
  // as they were. The locals outlive the use, as writeItemReport is done with them when it
  // returns.
  in.first = &first;
  in.second = &second;
  in.fed = nullptr;  // its own lists, not the kind's
  in.keepFed = false;
  writeItemReport(in);
}

void writeArrayReportBody(const ReportJob& job) {
  ItemEntry* first = arrayReportItems(*job.context, job.report, job.buckets);
  ItemEntry* second = nullptr;
  ReportJob in = job;
  in.first = &first;
  in.second = &second;
  in.fed = nullptr;  // its own lists, not the kind's
  in.keepFed = false;
  // The map and script of the kind would not fit these records, which have every counter column,
  // so the full ones replace them.
  in.map = &fullColumnMap();
  in.script = &fullCountScript();
  writeItemReport(in, true);
}
