// The General Summary lines: which are written, and the arithmetic of the per-day averages
// and the seven-day figures.
#include "report/general_summary.h"

#include <cstdint>
#include <cstring>

#include "config/lang_strings.h"
#include "config/settings.h"
#include "report/item_counts.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "store/stores.h"

namespace {

constexpr double NO_BYTES = -1.0;
constexpr unsigned KIND_FILE = 1, KIND_HOST = 5;

// The largest count an average may report: the largest double below the "no figure" value,
// so that a very large average is written as large instead of vanishing or wrapping.
constexpr double LARGEST_FIGURE = 18446744073709549568.0;  // 2^64 - 2^11

uint64_t truncatedFigure(double value) {
  if (value >= LARGEST_FIGURE) return static_cast<uint64_t>(LARGEST_FIGURE);
  return value > 0 ? static_cast<uint64_t>(value) : 0;
}

// (n - 1) requests per day over span minutes; none below two requests or half an hour.
uint64_t averagePerDay(uint64_t n, TimeCode span) {
  if (span < 30 || n < 2) return NO_FIGURE;
  return truncatedFigure(static_cast<double>(n - 1) * MINUTES_PER_DAY / span);
}

// The same over the seven-day window.
uint64_t averagePerDay7(bool lastSeven, uint64_t w) {
  if (!lastSeven || w <= 1) return NO_FIGURE;
  return truncatedFigure(static_cast<double>(w - 1) * MINUTES_PER_DAY / MINUTES_PER_WEEK);
}

// An unset GENSUMLINES selects no lettered line.
bool lineWanted(const Settings* s, char letter) {
  return s->genSumLines && std::strchr(s->genSumLines, letter) != nullptr;
}

struct CountLine {
  char letter;  // 0 for the first line, always written
  int string;
  uint64_t value;
  uint64_t value7;
  bool isAverage;
};

}  // namespace

void writeGeneralSummary(ReportContext& ctx, const Stores& stores, ItemEntry* const* secondLists) {
  const Settings* s = ctx.settings;
  const OutputOps* ops = ctx.ops;
  const uint64_t* c = stores.totals.count;
  const DateWindow& w = *ctx.run->window;
  const TimeCode first = w.earliest, last = w.latest;
  // Nothing dated was seen when latest is before earliest: the span is then empty.
  const TimeCode span = last >= first ? last - first : 0;
  const bool lastSeven = s->lastSeven && first < w.bounds.sevenDayStart && w.bounds.sevenDayStart < last;
  // A seven-day count stops one below NO_FIGURE, which means none (it cannot get there from
  // a log, and caches add to it only through their 32-bit time lines).
  auto seven = [lastSeven](uint64_t value) {
    return lastSeven ? (value < NO_FIGURE ? value : NO_FIGURE - 1) : NO_FIGURE;
  };

  ops->gensumStart(ctx);
  if (lastSeven) ops->gensumLastSeven(ctx, w.bounds.sevenDayEnd);

  const ItemEntry* files = stores.itemLists[KIND_FILE];
  const ItemEntry* files2 = secondLists ? secondLists[KIND_FILE] : nullptr;
  const ItemEntry* hosts = stores.itemLists[KIND_HOST];
  const ItemEntry* hosts2 = secondLists ? secondLists[KIND_HOST] : nullptr;
  const ColumnMap* fileMap = stores.columnMaps[KIND_FILE];
  const ColumnMap* hostMap = stores.columnMaps[KIND_HOST];
  // Distinct counts: the end of reading counted them as it made the lists; lists made
  // otherwise are walked here, and only for the lines that are written.
  const bool wantFiles = lineWanted(s, 'I'), wantHosts = lineWanted(s, 'J');
  auto distinct = [&stores](unsigned kind, const ItemEntry* first, const ItemEntry* second,
                            const ColumnMap* map, unsigned column) -> uint64_t {
    if (stores.itemsCounted)
      return column == REQUESTS ? stores.requestedItems[kind] : stores.requestedItems7[kind];
    return countNonZero(first, second, map, column);
  };
  const uint64_t distinctFiles =
      wantFiles ? distinct(KIND_FILE, files, files2, fileMap, REQUESTS) : 0;
  const uint64_t distinctFiles7 =
      wantFiles && lastSeven ? distinct(KIND_FILE, files, files2, fileMap, REQUESTS7) : NO_FIGURE;
  const uint64_t distinctHosts =
      wantHosts ? distinct(KIND_HOST, hosts, hosts2, hostMap, REQUESTS) : 0;
  const uint64_t distinctHosts7 =
      wantHosts && lastSeven ? distinct(KIND_HOST, hosts, hosts2, hostMap, REQUESTS7) : NO_FIGURE;

  // clang-format off
  const CountLine lines[] = {
    {0,   LS_SUMMARY_SUCCESSFUL_REQUESTS,                           c[SUCCESS_REQUESTS],                      seven(c[SUCCESS_REQUESTS7]),                     false},
    {'B', LS_SUMMARY_AVERAGE_SUCCESSFUL_REQUESTS_PER_DAY,           averagePerDay(c[SUCCESS_REQUESTS], span), averagePerDay7(lastSeven, c[SUCCESS_REQUESTS7]), true},
    {'C', LS_SUMMARY_LOGFILE_LINES_WITHOUT_STATUS_CODE,             c[NOSTATUS_REQUESTS],                     seven(c[NOSTATUS_REQUESTS7]),                    false},
    {'D', LS_SUMMARY_SUCCESSFUL_REQUESTS_FOR_PAGES,                 c[SUCCESS_PAGES],                         seven(c[SUCCESS_PAGES7]),                        false},
    {'E', LS_SUMMARY_AVERAGE_SUCCESSFUL_REQUESTS_FOR_PAGES_PER_DAY, averagePerDay(c[SUCCESS_PAGES], span),    averagePerDay7(lastSeven, c[SUCCESS_PAGES7]),    true},
    {'F', LS_SUMMARY_FAILED_REQUESTS,                               c[FAILED_REQUESTS],                       seven(c[FAILED_REQUESTS7]),                      false},
    {'G', LS_SUMMARY_REDIRECTED_REQUESTS,                           c[REDIRECT_REQUESTS],                     seven(c[REDIRECT_REQUESTS7]),                    false},
    {'H', LS_SUMMARY_REQUESTS_WITH_INFORMATIONAL_STATUS_CODE,       c[INFO_REQUESTS],                         seven(c[INFO_REQUESTS7]),                        false},
    {'I', LS_SUMMARY_DISTINCT_FILES_REQUESTED,                      distinctFiles,                            distinctFiles7,                                  false},
    {'J', LS_SUMMARY_DISTINCT_HOSTS_SERVED,                         distinctHosts,                            distinctHosts7,                                  false},
    {'K', LS_SUMMARY_CORRUPT_LOGFILE_LINES,                         c[CORRUPT_LINES],                         NO_FIGURE,                                       false},
    {'L', LS_SUMMARY_UNWANTED_LOGFILE_ENTRIES,                      c[UNWANTED_LINES],                        NO_FIGURE,                                       false},
  };
  // clang-format on
  for (const CountLine& line : lines) {
    if (line.letter == 0) {
      ops->gensumCount(ctx, line.string, line.value, line.value7, line.isAverage);
      continue;
    }
    // Only an average can be without a figure; a count of 2^64 - 1 is one.
    if (!lineWanted(s, line.letter) || (line.isAverage && line.value == NO_FIGURE) ||
        line.value == 0)
      continue;
    ops->gensumCount(ctx, line.string, line.value, line.value7, line.isAverage);
  }

  const double bytes = stores.totals.successBytes, bytes7 = stores.totals.successBytes7;
  if (lineWanted(s, 'M') && bytes > 0)
    ops->gensumBytes(ctx, 246, bytes, lastSeven ? bytes7 : NO_BYTES, false);
  const double perDay = span > 29 ? bytes * MINUTES_PER_DAY / span : NO_BYTES;
  if (lineWanted(s, 'N') && perDay > 0)
    ops->gensumBytes(ctx, 247, perDay,
                     lastSeven ? bytes7 * MINUTES_PER_DAY / MINUTES_PER_WEEK : NO_BYTES, true);

  ops->gensumEnd(ctx);
}
