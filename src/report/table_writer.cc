// The shared table writers: heading and rule rows, one row of a time or item report, and
// the bar length of a time-report row.
#include "report/table_writer.h"

#include <cstring>
#include <string>

#include "config/lang_strings.h"
#include "config/settings.h"
#include "report/formatting.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// The time reports and summaries hold the report codes from 0 up to TIME_REPORT_COUNT, so a range
// test is enough; a negative code is not one of them.
bool isTimeReport(int report) {
  return report >= 0 && report < static_cast<int>(TIME_REPORT_COUNT);
}

// The heading of a column; B and C in a prefixed unit take the form after theirs with the
// prefix name in place of its "?".
std::string columnHeading(const ReportContext& ctx, int column, unsigned power) {
  int string = columnHeadingString(column);
  if ((column == 5 || column == 6) && power > 0) {
    std::string heading = langText(ctx, string + 1);
    size_t mark = heading.find('?');
    // Power 1 picks LS_PREFIX_K itself, power 2 the string after it. A heading without a "?" is
    // kept as it stands.
    if (mark != std::string::npos)
      heading.replace(mark, 1, langText(ctx, LS_PREFIX_K - 1 + static_cast<int>(power)));
    return heading;
  }
  return langText(ctx, string);
}

// Power 0 for the other columns makes columnHeading take the plain heading.
unsigned prefixOf(const TableLayout& layout, int column) {
  return column == 5 ? layout.bytesUnit : column == 6 ? layout.bytes7Unit : 0;
}

}  // namespace

// writeRow asks this for itself, while writeHeadings is told by its caller: the two must agree, or
// the headings stand over the wrong cells.
bool nameGoesFirst(int report) { return isTimeReport(report) || isSizeOrProcTime(report); }

void writeHeadings(ReportContext& ctx, int report, const TableLayout& layout, bool nameFirst,
                   const char* nameHeading) {
  const Settings* s = ctx.settings;
  const OutputOps* ops = ctx.ops;
  const uint8_t* columns = s->reports[report].columns.col;
  const char* name = nameHeading ? nameHeading : "";

  ops->colHeadStart(ctx, report);
  if (nameFirst) ops->colHeadCell(ctx, report, 0, layout.widths[0], name, false);
  for (const uint8_t* c = columns; *c < COLUMN_END; ++c) {
    // Code 0 stands for the name column in widths and in the cell calls, and that cell is written
    // apart from this loop.
    if (*c == 0) continue;
    std::string heading = columnHeading(ctx, *c, prefixOf(layout, *c));
    ops->colHeadCell(ctx, report, *c, layout.widths[*c], heading.c_str(), false);
  }
  if (!nameFirst) ops->colHeadCell(ctx, report, 0, layout.widths[0], name, true);
  ops->colHeadEnd(ctx, report);

  // The rule row walks the same columns in the same order and gets the same heading texts, so each
  // rule cell falls under its heading.
  ops->colRuleStart(ctx, report);
  if (nameFirst) ops->colRuleCell(ctx, report, 0, layout.widths[0], name);
  for (const uint8_t* c = columns; *c < COLUMN_END; ++c) {
    if (*c == 0) continue;
    std::string heading = columnHeading(ctx, *c, prefixOf(layout, *c));
    ops->colRuleCell(ctx, report, *c, layout.widths[*c], heading.c_str());
  }
  // A trailing name's rule cell is given width 0, not widths[0] as its heading was.
  if (!nameFirst) ops->colRuleCell(ctx, report, 0, 0, name);
  ops->colRuleEnd(ctx, report);
}

void writeRow(ReportContext& ctx, int report, const RowCounts& counts, const TableTotals& totals,
              const TableLayout& layout, const RowNameInfo& info, const char* dateFormat,
              const char* dateFormat2, const RowPeriod& p) {
  const Settings* s = ctx.settings;
  const OutputOps* ops = ctx.ops;
  const ReportSettings& settings = s->reports[report];
  const bool timeReport = isTimeReport(report);
  const bool first = nameGoesFirst(report);

  // For a time report this hands over the row date format, not the formatted date; for the
  // not-listed row it is null.
  ops->rowStart(ctx, report, &settings.columns, counts.level, info.name, dateFormat,
                dateFormat2);

  // formatDate's result buffer is shared, so the name is kept apart from the date cells.
  std::string timeName;
  const char* name = info.name;
  if (timeReport) {
    timeName = formatDate(ctx, info.name ? info.name : "", p.startDay, p.startHour, p.startMinute,
                          p.endDay, p.endHour, p.endMinute, false, MONTHS_BY_STYLE);
    name = timeName.c_str();
  }

  RowLabel label;
  label.name = name;
  // This is the escaping for the call before the cells; it is set again for the call after them.
  label.escapeMode = timeReport                 ? ESCAPE_NONE
                     : isSizeOrProcTime(report) ? ESCAPE_LANGUAGE
                                                : ESCAPE_ITEM;
  label.width = layout.widths[0];
  label.labelFirst = first;
  label.isBefore = true;
  label.alignRight = info.alignRight;
  label.aliases = settings.outputAliases;
  label.indent = info.indent;
  label.buckets = info.buckets;
  // The row's start in minutes, the unit of TimeCode: day 4 at 13:15 gives 4 * 1440 + 13 * 60 + 15
  // = 6555.
  if (timeReport)
    label.periodStart = static_cast<TimeCode>(p.startDay * MINUTES_PER_DAY + p.startHour * 60 +
                                              p.startMinute);
  ops->rowName(ctx, report, &label);
  ops->rowLevel(ctx, report, counts.level);

  for (const uint8_t* c = settings.columns.col; *c < COLUMN_END; ++c) {
    const int column = *c;
    const unsigned width = layout.widths[column];
    switch (column) {
      case 1:
        ops->countCell(ctx, report, column, counts.requests, width);
        break;
      case 2:
        ops->countCell(ctx, report, column, counts.requests7, width);
        break;
      case 3:
        ops->countCell(ctx, report, column, counts.pages, width);
        break;
      case 4:
        ops->countCell(ctx, report, column, counts.pages7, width);
        break;
      case 5:
        // The amount goes over unscaled with its prefix power, unlike the bar's bytes below, which
        // are divided here.
        ops->bytesCell(ctx, report, column, counts.bytes, layout.bytesUnit, width);
        break;
      case 6:
        ops->bytesCell(ctx, report, column, counts.bytes7, layout.bytes7Unit, width);
        break;
      case 7:
        // Count and total are passed undivided, so a total of 0 is left to the operation.
        ops->percentCell(ctx, report, column, counts.requests, totals.requests, width);
        break;
      case 8:
        ops->percentCell(ctx, report, column, counts.requests7, totals.requests7, width);
        break;
      case 9:
        ops->percentCell(ctx, report, column, counts.pages, totals.pages, width);
        break;
      case 10:
        ops->percentCell(ctx, report, column, counts.pages7, totals.pages7, width);
        break;
      case 11:
        ops->percentCell(ctx, report, column, counts.bytes, totals.bytes, width);
        break;
      case 12:
        ops->percentCell(ctx, report, column, counts.bytes7, totals.bytes7, width);
        break;
      case 13:
      case 14:
      case 15:
      case 16: {
        // 13 and 14 show the start, 15 and 16 the end; the odd codes use dateFormat and the even
        // ones dateFormat2. So 15 is the end in dateFormat.
        const char* format = column == 13 || column == 15 ? dateFormat : dateFormat2;
        const bool start = column == 13 || column == 14;
        const unsigned day = start ? p.startDay : p.endDay;
        const unsigned hour = start ? p.startHour : p.endHour;
        const unsigned minute = start ? p.startMinute : p.endMinute;
        // The same moment is given as both ends of the range. The text lies in the shared buffer,
        // so it has to be used before the next formatDate call.
        const char* text = formatDate(ctx, format ? format : "", day, hour, minute, day, hour,
                                      minute, false, MONTHS_BY_STYLE);
        ops->dateCell(ctx, report, column, text, width);
        break;
      }
      case 17:
        ops->indexCell(ctx, report, column, counts.index, width);
        break;
      default:
        break;  // x: no cell
    }
  }

  if (timeReport) {
    double bytes = counts.bytes;
    // Brings the bytes to the unit of column B: with power 2, 3145728 becomes 3. barMarks uses
    // this value only when the graph letter is neither requests nor pages.
    for (unsigned i = 0; i < layout.bytesUnit; ++i) bytes /= 1024;
    ops->barCell(ctx,
                 barMarks(settings.graph, counts.requests, counts.pages, bytes, layout.barUnit),
                 settings.graph);
  }

  if (!info.name) return;  // the not-listed row: its caller writes the tail and ends it
  // The same label is used again with its name, width and indent; isBefore tells the style which
  // of the two calls this is, and labelFirst where the name belongs.
  label.isBefore = false;
  // Status names take language escaping only in this call, as their name column comes last.
  label.escapeMode = report == REP_STATUS ? ESCAPE_LANGUAGE : ESCAPE_ITEM;
  label.links = timeReport ? nullptr : info.links;
  label.isPage = info.isPage;
  label.linkPrefix = info.linkPrefix;
  ops->rowName(ctx, report, &label);
  ops->rowEnd(ctx, report);
}

unsigned long barMarks(char graphBy, uint64_t requests, uint64_t pages, double bytes, double unit) {
  // Written as a negation so that a NaN unit is turned away as well as 0 and negative ones. The
  // default barUnit of 0 therefore gives no bar.
  if (!(unit > 0)) return 0;
  double value;
  if (graphBy == 'R' || graphBy == 'r') {
    // The half makes exact multiples round down and keeps 0 at no marks. With unit 10, 20 requests
    // give 19.5 / 10 + 1 = 2.95, so 2 marks; 21 give 3.05, so 3; 0 gives 0.95, so none. The
    // subtraction is done in double, so a count of 0 does not wrap.
    value = requests - 0.5;
  } else if (graphBy == 'P' || graphBy == 'p') {
    value = pages - 0.5;
  } else {
    // No half is taken off here: with unit 1, an amount of 2.5 gives 3 marks, and 0 still gives 1.
    value = bytes;
  }
  const double marks = value / unit + 1;
  // Catches NaN too; together with the cap it keeps the value within what the conversion to
  // unsigned long can hold.
  if (!(marks >= 1)) return 0;
  // A bar never needs more marks than a page holds; the cap keeps a wild unit harmless.
  if (marks >= 1e9) return 1000000000ul;
  // The conversion drops the fraction, which the steps above count on.
  return static_cast<unsigned long>(marks);
}
