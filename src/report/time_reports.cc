// The chronological time reports and the time summaries: rows built from the time-of-day
// store, their widths and bar unit, the period breaks and the busiest period.
#include "report/time_reports.h"

#include <cstdint>
#include <vector>

#include "base/timecode.h"
#include "config/lang_strings.h"
#include "config/settings.h"
#include "report/formatting.h"
#include "report/output_settings.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "report/report_driver.h"
#include "report/table_writer.h"

namespace {

// The layout of each time report and summary: slots a day, the period length in days
// minus 1 and the month step of the chronological reports, the row date format and the
// heading of the name column (language strings).
struct TimeReportShape {
  unsigned slotsPerDay;
  unsigned periodDaysLess1;
  unsigned monthStep;  // 0: not a month-based report
  int dateFormat;
  int nameHeading;
};

// clang-format off
constexpr TimeReportShape kShapes[TIME_REPORT_COUNT] = {
  //  slots  days-1  months  format  heading
    {  1, 364, 12, LS_DATE_FORMAT_YEARLY_REPORT,     LS_YEAR},            // Yearly Report
    {  1,  89,  3, LS_DATE_FORMAT_QUARTERLY_REPORT,  LS_QUARTER},         // Quarterly Report
    {  1,   0,  1, LS_DATE_FORMAT_MONTHLY_REPORT,    LS_MONTH},           // Monthly Report
    {  1,   6,  0, LS_DATE_FORMAT_WEEKLY_REPORT,     LS_WEEK_BEGINNING},  // Weekly Report
    {  1,   0,  0, LS_DATE_FORMAT_DAILY_REPORT,      LS_DATE},            // Daily Report
    { 24,   0,  0, LS_DATE_FORMAT_HOURLY_REPORT,     LS_TIME},            // Hourly Report
    { 96,   0,  0, LS_DATE_FORMAT_MINUTE_REPORTS,    LS_TIME},            // Quarter-Hour Report
    {288,   0,  0, LS_DATE_FORMAT_MINUTE_REPORTS,    LS_TIME},            // Five-Minute Report
    {  1,   0,  0, LS_DATE_FORMAT_DAILY_SUMMARY,     LS_DAY},             // Daily Summary (a week)
    { 24,   0,  0, LS_DATE_FORMAT_HOURLY_SUMMARY,    LS_HOUR},            // Hourly Summary
    { 24,   0,  0, LS_DATE_FORMAT_WEEK_HOUR_SUMMARY, LS_HOUR},            // Hour of the Week Summary (a week)
    { 96,   0,  0, LS_DATE_FORMAT_MINUTE_SUMMARIES,  LS_TIME},            // Quarter-Hour Summary
    {288,   0,  0, LS_DATE_FORMAT_MINUTE_SUMMARIES,  LS_TIME},            // Five-Minute Summary
};
// clang-format on

unsigned weekdayOf(unsigned day) { return (day + 10) % 7; }  // 0 Sunday; day 1 a Thursday

// Sums of one row; 64 bits so that folding many days cannot wrap.
struct Sums {
  uint64_t requests = 0, pages = 0;
  double bytes = 0;
  void add(const DayBuckets* node, unsigned first, unsigned count) {
    for (unsigned i = first; i < first + count; ++i) {
      requests += node->requests[i];
      pages += node->pages[i];
      bytes += node->bytes[i];
    }
  }
};

// One chronological row: its sums and the day and minute of day where it starts.
struct TimeRow {
  Sums sums;
  unsigned day = 0;
  unsigned minute = 0;
};

double graphMeasure(char graph, const Sums& sums) {
  if (graph == 'R' || graph == 'r') return static_cast<double>(sums.requests);
  if (graph == 'P' || graph == 'p') return static_cast<double>(sums.pages);
  return sums.bytes;
}

// The row's period: its start, and its end by the report's period length.
RowPeriod periodOf(int report, const TimeRow& row) {
  RowPeriod p;
  p.startDay = row.day;
  p.startHour = row.minute / 60;
  p.startMinute = row.minute % 60;
  p.endDay = row.day + kShapes[report].periodDaysLess1;
  switch (report) {
    case REP_HOURREP:
      p.endHour = p.startHour + 1;
      p.endMinute = 0;
      break;
    case REP_QUARTERREP:
    case REP_FIVEREP:
      p.endMinute = (p.startMinute + (report == REP_QUARTERREP ? 15 : 5)) % 60;
      p.endHour = p.endMinute == 0 ? p.startHour + 1 : p.startHour;
      break;
    default:
      p.endHour = 23;
      p.endMinute = 59;
      break;
  }
  return p;
}

// Whether a row starts a new larger period, so a break goes before it.
bool startsLargerPeriod(const Settings* s, int report, const TimeRow& row, bool back) {
  const unsigned hour = row.minute / 60, minute = row.minute % 60;
  switch (report) {
    case REP_MONTH:
      return dayToDate(row.day).month == (back ? 11u : 0u);
    case REP_QUARTERLY:
      return dayToDate(row.day).month == (back ? 9u : 0u);
    case REP_DAYREP:
      return weekdayOf(row.day) == (back ? (s->weekBeginsOn + 6u) % 7 : s->weekBeginsOn);
    case REP_HOURREP:
      return hour == (back ? 23u : 0u);
    case REP_QUARTERREP:
      return back ? minute == 45 && hour % 4 == 3 : minute == 0 && hour % 4 == 0;
    case REP_FIVEREP:
      return minute == (back ? 55u : 0u);
    default:
      return false;  // Yearly and Weekly Reports
  }
}

// The day a month-based row ends at (going back in time): a first of the month whose month
// is a multiple of the step, or the first day of data.
bool endsMonthRow(unsigned day, unsigned firstDay, unsigned monthStep) {
  if (day == firstDay) return true;
  const CalendarDate date = dayToDate(day);
  return date.day == 1 && date.month % monthStep == 0;
}

// The widths, bar unit line, table start and headings every time table opens with.
TableLayout openTable(ReportContext& ctx, int report, const ColumnMaxima& maxima) {
  const Settings* s = ctx.settings;
  const OutputOps* ops = ctx.ops;
  const char* heading = langText(ctx, kShapes[report].nameHeading);
  TableLayout layout;
  unsigned headingWidth = static_cast<unsigned>(ops->displayLength(heading));
  unsigned dateColumn = dateWidth(ctx, langText(ctx, kShapes[report].dateFormat));
  layout.widths[0] = headingWidth > dateColumn ? headingWidth : dateColumn;
  layout.barUnit = 0;
  ops->columnWidths(ctx, report, layout.widths, &layout.bytesUnit, &layout.bytes7Unit,
                    &layout.barUnit, &maxima);
  const char graph = s->reports[report].graph;
  ops->barUnitLine(ctx, graph, layout.barUnit, layout.bytesUnit);
  ops->tableStart(ctx);
  writeHeadings(ctx, report, layout, true, heading);
  return layout;
}

void raiseMaxima(ColumnMaxima* maxima, const Sums& sums) {
  if (sums.requests > maxima->requests) maxima->requests = sums.requests;
  if (sums.pages > maxima->pages) maxima->pages = sums.pages;
  if (sums.bytes > maxima->bytes) maxima->bytes = sums.bytes;
}

void addTotals(TableTotals* totals, const Sums& sums) {
  totals->requests += static_cast<double>(sums.requests);
  totals->pages += static_cast<double>(sums.pages);
  totals->bytes += sums.bytes;
}

RowCounts countsOf(const Sums& sums) {
  RowCounts counts;
  counts.requests = sums.requests;
  counts.pages = sums.pages;
  counts.bytes = sums.bytes;
  counts.level = -1;
  return counts;
}

// The first (or last) slot of a day with a request; 0 (or the last slot) when none has.
unsigned firstUsedSlot(const DayBuckets* node, unsigned slots) {
  for (unsigned i = 0; i < slots; ++i)
    if (node->requests[i] != 0) return i;
  return 0;
}
unsigned lastUsedSlot(const DayBuckets* node, unsigned slots) {
  for (unsigned i = slots; i > 0; --i)
    if (node->requests[i - 1] != 0) return i - 1;
  return slots - 1;
}

}  // namespace

void writeTimeReport(ReportContext& ctx, int report, const DateWindow& window,
                     unsigned storeSlots) {
  const Settings* s = ctx.settings;
  if (!window.firstNode || !window.lastNode || report < 0 || report >= REP_DAYSUM) return;
  const TimeReportShape& shape = kShapes[report];
  const ReportSettings& settings = s->reports[report];
  // The store keeps at least as many slots as every report that is on; should it keep
  // fewer, each store slot is one row.
  const unsigned reportSlots = storeSlots >= shape.slotsPerDay ? shape.slotsPerDay : storeSlots;
  const unsigned group = storeSlots / reportSlots;
  const unsigned firstSlot = firstUsedSlot(window.firstNode, storeSlots);
  const unsigned lastSlot = lastUsedSlot(window.lastNode, storeSlots);
  const char graph = settings.graph;

  std::vector<TimeRow> rows;  // kept rows, newest first
  TableTotals totals;
  ColumnMaxima maxima;
  TimeRow busiest;
  bool haveBusiest = false;
  double best = 0;
  Sums sums;

  auto endRow = [&](unsigned day, unsigned minute) {
    TimeRow row{sums, day, minute};
    addTotals(&totals, sums);
    const double measure = graphMeasure(graph, sums);
    // Walking back in time, ">=" lets the earliest of equal periods win.
    if (!haveBusiest || measure >= best) {
      best = measure;
      busiest = row;
      haveBusiest = true;
    }
    if (settings.rows == 0 || rows.size() < settings.rows) {
      raiseMaxima(&maxima, sums);
      rows.push_back(row);
    }
    sums = Sums();
  };

  const DayBuckets* node = window.lastNode;
  for (unsigned day = window.lastDay; node; node = node->previous, --day) {
    const bool firstDay = day == window.firstDay;
    const bool lastDay = day == window.lastDay;
    for (unsigned g = reportSlots; g-- > 0;) {
      const unsigned start = g * group;
      if (report >= REP_DAYREP) {
        // Groups outside the data of the first and last days make no row.
        if ((lastDay && start > lastSlot) || (firstDay && start + group <= firstSlot)) continue;
        sums.add(node, start, group);
        endRow(day, g * MINUTES_PER_DAY / reportSlots);
        continue;
      }
      sums.add(node, start, group);
      if (shape.monthStep != 0) {
        if (!endsMonthRow(day, window.firstDay, shape.monthStep)) continue;
        unsigned dated = day;
        if (report == REP_QUARTERLY) {
          const CalendarDate date = dayToDate(day);
          dated = codeFromFields(date.year, date.month - date.month % 3, 1, 0, 0) / MINUTES_PER_DAY;
        }
        endRow(dated, 0);
      } else {  // Weekly Report
        const unsigned weekday = weekdayOf(day);
        if (weekday != s->weekBeginsOn && !firstDay) continue;
        const unsigned back = (weekday + 7 - s->weekBeginsOn) % 7;
        endRow(day > back ? day - back : 1, 0);
      }
    }
    if (firstDay) break;
  }

  const TableLayout layout = openTable(ctx, report, maxima);
  const OutputOps* ops = ctx.ops;
  const char* rowFormat = langText(ctx, shape.dateFormat);
  const char* format1 = langText(ctx, LS_DATE_FORMAT_DATE_COLUMNS);
  const char* format2 = langText(ctx, LS_DATE_FORMAT_DATE_TIME_COLUMNS);
  const bool back = settings.back != 0;
  RowNameInfo name;
  name.name = rowFormat;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TimeRow& row = back ? rows[i] : rows[rows.size() - 1 - i];
    if (i > 0 && startsLargerPeriod(s, report, row, back))
      ops->periodBreak(ctx, &settings.columns);
    writeRow(ctx, report, countsOf(row.sums), totals, layout, name, format1, format2,
             periodOf(report, row));
  }
  ops->tableEnd(ctx);

  if (!haveBusiest) return;
  const RowPeriod p = periodOf(report, busiest);
  PeriodAmount amount;
  amount.requests = busiest.sums.requests;
  amount.pages = busiest.sums.pages;
  amount.bytes = busiest.sums.bytes;
  amount.fromDay = p.startDay;
  amount.fromHour = p.startHour;
  amount.fromMinute = p.startMinute;
  amount.toDay = p.endDay;
  amount.toHour = p.endHour;
  amount.toMinute = p.endMinute;
  ops->busiestLine(ctx, report, rowFormat, &amount, graph);
}

void writeTimeSummary(ReportContext& ctx, int report, const DateWindow& window,
                      unsigned storeSlots) {
  const Settings* s = ctx.settings;
  if (!window.firstNode || report < REP_DAYSUM || report > REP_FIVESUM) return;
  const TimeReportShape& shape = kShapes[report];
  const ReportSettings& settings = s->reports[report];
  const bool week = report == REP_DAYSUM || report == REP_WEEKHOUR;
  const unsigned reportSlots = storeSlots >= shape.slotsPerDay ? shape.slotsPerDay : storeSlots;
  const unsigned group = storeSlots / reportSlots;
  const unsigned cycleDays = week ? 7 : 1;

  std::vector<Sums> rows(cycleDays * reportSlots);
  TableTotals totals;
  unsigned day = window.firstDay;
  for (const DayBuckets* node = window.firstNode; node; node = node->next, ++day) {
    const unsigned base = week ? weekdayOf(day) * reportSlots : 0;
    for (unsigned i = 0; i < reportSlots; ++i) rows[base + i].add(node, i * group, group);
    if (node == window.lastNode) break;
  }
  ColumnMaxima maxima;
  for (const Sums& row : rows) {
    addTotals(&totals, row);
    raiseMaxima(&maxima, row);
  }

  const TableLayout layout = openTable(ctx, report, maxima);
  const OutputOps* ops = ctx.ops;
  const char* format1 = langText(ctx, LS_DATE_FORMAT_DATE_COLUMNS);
  const char* format2 = langText(ctx, LS_DATE_FORMAT_DATE_TIME_COLUMNS);
  RowNameInfo name;
  name.name = langText(ctx, shape.dateFormat);
  bool firstRow = true;
  for (unsigned d = 0; d < cycleDays; ++d) {
    const unsigned weekday = (s->weekBeginsOn + d) % 7;
    // A day number with this weekday, so that the formats can name the day.
    const unsigned dayNumber = weekday + 4;
    for (unsigned j = 0; j < reportSlots; ++j) {
      RowPeriod p;
      p.startDay = p.endDay = dayNumber;
      p.startHour = 24 * j / reportSlots;
      p.startMinute = (MINUTES_PER_DAY * j / reportSlots) % 60;
      p.endMinute = (MINUTES_PER_DAY * (j + 1) / reportSlots) % 60;
      p.endHour = p.endMinute == 0 ? p.startHour + 1 : p.startHour;
      if (!firstRow && p.startMinute == 0 &&
          ((reportSlots == 24 && p.startHour == 0) || (reportSlots == 96 && p.startHour % 4 == 0) ||
           reportSlots == 288))
        ops->periodBreak(ctx, &settings.columns);
      firstRow = false;
      writeRow(ctx, report, countsOf(rows[(week ? weekday * reportSlots : 0) + j]), totals,
               layout, name, format1, format2, p);
    }
  }
  ops->tableEnd(ctx);
}

void writeTimeReportBody(const ReportJob& job) {
  writeTimeReport(*job.context, static_cast<int>(job.report), *job.context->run->window,
                  job.settings->needs.bucketsPerDay);
}

void writeTimeSummaryBody(const ReportJob& job) {
  writeTimeSummary(*job.context, static_cast<int>(job.report), *job.context->run->window,
                   job.settings->needs.bucketsPerDay);
}
