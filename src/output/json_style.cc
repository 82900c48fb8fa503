// The JSON table: members and elements written one after another as the report driver calls
// the operations, with only the nesting of what is open kept (ctx.style.json), so that a
// report of any size costs no memory. Rows of a tree stay open until the next row shows
// whether its children follow.
#include "output/json_style.h"

#include <cstdlib>
#include <cstring>

#include "base/text_util.h"
#include "config/lang_strings.h"
#include "config/language_files.h"
#include "config/report_checks.h"
#include "config/report_table.h"
#include "output/json_writer.h"
#include "report/formatting.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// clang-format off
// The member of each column code (0 the label, which has none); "last" and "first" each
// name two columns, the date and the date-time (the date-time wins when both are asked).
constexpr const char* kColumnMembers[COLUMN_COUNT] = {
    nullptr, "requests", "requests7", "pages", "pages7", "bytes", "bytes7",
    "requests_percent", "requests7_percent", "pages_percent", "pages7_percent",
    "bytes_percent", "bytes7_percent", "last", "last", "first", "first", "index",
};

// Sort and floor quantities by SortBy code.
constexpr const char* kQuantityNames[18] = {
    "requests", "requests7", "pages", "pages7", "redirects", "redirects7", "failures",
    "failures7", "last", "redirect_last", "failure_last", "first", "redirect_first",
    "failure_first", "bytes", "bytes7", "alphabetical", "random",
};

// The General Summary's figures by language string (a seven-day figure adds "7").
struct SummaryName {
  // The language string code by which the report driver names a figure; it is the key of the
  // search in summaryName.
  int string;
  const char* name;
};
// Searched from the top by summaryName, so the order of the rows has no meaning. A figure without
// a row here is written under the name "unknown"; two such figures in one summary would share that
// name.
constexpr SummaryName kSummaryNames[] = {
    {LS_SUMMARY_SUCCESSFUL_REQUESTS,                           "successful_requests"},
    {LS_SUMMARY_AVERAGE_SUCCESSFUL_REQUESTS_PER_DAY,           "average_successful_requests_per_day"},
    {LS_SUMMARY_SUCCESSFUL_REQUESTS_FOR_PAGES,                 "page_requests"},
    {LS_SUMMARY_AVERAGE_SUCCESSFUL_REQUESTS_FOR_PAGES_PER_DAY, "average_page_requests_per_day"},
    {LS_SUMMARY_LOGFILE_LINES_WITHOUT_STATUS_CODE,             "lines_without_status_code"},
    {LS_SUMMARY_FAILED_REQUESTS,                               "failed_requests"},
    {LS_SUMMARY_REDIRECTED_REQUESTS,                           "redirected_requests"},
    {LS_SUMMARY_REQUESTS_WITH_INFORMATIONAL_STATUS_CODE,       "informational_requests"},
    {LS_SUMMARY_DISTINCT_FILES_REQUESTED,                      "distinct_files"},
    {LS_SUMMARY_DISTINCT_HOSTS_SERVED,                         "distinct_hosts"},
    {LS_SUMMARY_CORRUPT_LOGFILE_LINES,                         "corrupt_lines"},
    {LS_SUMMARY_UNWANTED_LOGFILE_ENTRIES,                      "unwanted_lines"},
    {LS_SUMMARY_DATA_TRANSFERRED,                              "bytes"},
    {LS_SUMMARY_AVERAGE_DATA_TRANSFERRED_PER_DAY,              "average_bytes_per_day"},
};
// clang-format on
static_assert(sizeof kQuantityNames / sizeof kQuantityNames[0] == RANDOM + 1);

// The state shared by all operations of this table: whether a comma is due, which containers are
// open, how deep the rows are nested and which members the row has. It lives in the context and
// jsonDocHead resets it.
JsonOpen& state(ReportContext& ctx) { return ctx.style.json; }

// The separator a new member or element needs; the container then holds one.
void separate(ReportContext& ctx) {
  // One flag serves all nesting levels. After begin it is false, so the first member gets no
  // comma; this call sets it, so the second does.
  if (state(ctx).comma) putc(',', ctx.out);
  state(ctx).comma = true;
}

// Starts the member name (fixed ASCII names only).
void key(ReportContext& ctx, const char* name) {
  // Writes everything up to the colon, so exactly one value must follow before the next key. The
  // name is not escaped.
  separate(ctx);
  putc('"', ctx.out);
  fputs(name, ctx.out);
  fputs("\":", ctx.out);
}

// An object or array begins empty; once it ends, its container holds a member.
void begin(ReportContext& ctx, char bracket) {
  // Does not write a separator itself: the caller must have called key, or separate for an array
  // element, just before.
  putc(bracket, ctx.out);
  state(ctx).comma = false;
}
void end(ReportContext& ctx, char bracket) {
  putc(bracket, ctx.out);
  // No stack of flags is needed: whatever the outer container held before, it now holds at least
  // the one that ends here.
  state(ctx).comma = true;
}

// Texts from the language and the settings are read in the page's character set, which jsonDocHead
// works out once; every set it does not know as Latin-1 is taken as UTF-8.
JsonSource languageSource(ReportContext& ctx) {
  return state(ctx).latin1 ? JsonSource::LATIN1 : JsonSource::UTF8;
}
void languageString(ReportContext& ctx, const char* text) {
  writeJsonString(ctx.out, text, languageSource(ctx));
}

// Codes past the end of the table give a null pointer, which quantityString turns into the JSON
// null. The assertion above ties the table's length to the last sort code.
const char* quantityName(unsigned quantity) {
  return quantity < sizeof kQuantityNames / sizeof kQuantityNames[0] ? kQuantityNames[quantity]
                                                                     : nullptr;
}
void quantityString(ReportContext& ctx, unsigned quantity) {
  const char* name = quantityName(quantity);
  if (name)
    fprintf(ctx.out, "\"%s\"", name);
  else
    fputs("null", ctx.out);
}

// Upper and lower case mean the same quantity here, as the case only chooses between images and
// marks in a bar. Every letter other than R and P counts as bytes.
const char* graphName(char graph) {
  switch (graph) {
    case 'R':
    case 'r':
      return "requests";
    case 'P':
    case 'p':
      return "pages";
    default:
      return "bytes";
  }
}

// The bit of a column's member (the two "last" and the two "first" columns share one), or
// 0 when the column writes no member: the label, x, and a date column whose date-time
// column is asked for too.
uint32_t memberBit(const ColumnList& columns, int column) {
  // Bit 0 is never handed out, so a result of 0 can safely mean "no member".
  if (column <= 0 || column >= COLUMN_COUNT) return 0;
  // With columns 13 and 14 both asked for, 13 gives 0 and 14 gives bit 13. With 13 alone, 13
  // itself gives bit 13. Columns 15 and 16 behave alike.
  if ((column == 13 || column == 15) && hasColumn(columns, column + 1)) return 0;
  const int shared = column == 14 || column == 16 ? column - 1 : column;
  return 1u << shared;
}

// Starts a cell's member unless the row has it already.
bool cellKey(ReportContext& ctx, int report, int column) {
  const uint32_t bit = memberBit(ctx.settings->reports[report].columns, column);
  // A column asked for twice would otherwise repeat a name within one object. When this returns
  // true the name and colon are already written and the caller must write a value; when false it
  // must write nothing.
  if (bit == 0 || (state(ctx).rowMembers & bit)) return false;
  state(ctx).rowMembers |= bit;
  key(ctx, kColumnMembers[column]);
  return true;
}

// The shortest plain decimal text that reads back as the value.
void writeShortest(FILE* out, double value) { writeJsonFixed(out, value, -1); }

// Writes only the value, so the caller starts the member. The braces are written directly, not
// through begin and end, which leaves the comma flag as key set it.
void writePeriod(ReportContext& ctx, TimeCode first, TimeCode last) {
  FILE* out = ctx.out;
  fputs("{\"first\":", out);
  writeJsonTime(out, first);
  fputs(",\"last\":", out);
  writeJsonTime(out, last);
  unsigned long whole = 0;
  unsigned hundredths = 0;
  dayCountParts(first, last, &whole, &hundredths);
  // The two digits keep the fraction right: one whole day and 5 hundredths become 1.05, not 1.5.
  fprintf(out, ",\"days\":%lu.%02u}", whole, hundredths);
}

void jsonCgiHeader(ReportContext& ctx) { fputs("Content-Type: application/json\n\n", ctx.out); }

// Must run before the other operations that write the document, since it resets the shared state
// and opens the outermost object, which stays open until jsonDocTail.
void jsonDocHead(ReportContext& ctx) {
  FILE* out = ctx.out;
  const char* charset = langText(ctx, LS_CHARSET);
  state(ctx) = JsonOpen();
  // Set after the reset, which would clear it, and before the first language text is written.
  // US-ASCII can be read as Latin-1 because its characters are the first 128 of that set.
  state(ctx).latin1 =
      equalsIgnoreCase(charset, "ISO-8859-1") || equalsIgnoreCase(charset, "US-ASCII");
  begin(ctx, '{');
  key(ctx, "$schema");
  writeJsonString(out, kJsonSchemaUrl, JsonSource::UTF8);
  key(ctx, "generator");
  fprintf(out, "{\"name\":\"ovelin\",\"version\":\"%s\",\"build\":", kReportVersion);
  writeJsonString(out, OVELIN_VERSION, JsonSource::UTF8);
  putc('}', out);
}

// An unset host name becomes an empty string, while an address that is unset or "none" in any case
// is passed on as a null pointer, so the two stay distinct.
void jsonPageTitle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  key(ctx, "host");
  fputs("{\"name\":", out);
  languageString(ctx, s->hostName ? s->hostName : "");
  fputs(",\"url\":", out);
  const bool url = s->hostUrl && !equalsIgnoreCase(s->hostUrl, "none");
  languageString(ctx, url ? s->hostUrl : nullptr);
  putc('}', out);
}

void jsonAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  if (ctx.settings->runTime) {
    key(ctx, "started");
    writeJsonTime(out, span->programStart);
  }
  key(ctx, "period");
  // A last time before the first means no period. The member is still written, with null, so that
  // a reader finds it in every document.
  if (span->last < span->first)
    fputs("null", out);
  else
    writePeriod(ctx, span->first, span->last);
}

// Opens the array that jsonFootStart closes. Between the two calls only whole reports may be
// written, as members without an enclosing object would break the array.
void jsonHeadEnd(ReportContext& ctx) {
  key(ctx, "reports");
  begin(ctx, '[');
}

void jsonFootStart(ReportContext& ctx) { end(ctx, ']'); }

void jsonRunTimeLine(ReportContext& ctx, long seconds) {
  key(ctx, "run_seconds");
  // A negative time, as from a clock set back, becomes 0; converted to the unsigned type it would
  // turn into a huge count.
  writeJsonCount(ctx.out, seconds > 0 ? static_cast<uint64_t>(seconds) : 0);
}

void jsonDocTail(ReportContext& ctx) {
  end(ctx, '}');
  putc('\n', ctx.out);
}

// Names the members in the order of the column list and by the same memberBit rule the cells use,
// so the list agrees with what the rows can hold. Columns 13 and 14 together give a single "last",
// at the place of column 14.
void writeColumns(ReportContext& ctx, const ColumnList& columns) {
  FILE* out = ctx.out;
  key(ctx, "columns");
  putc('[', out);
  uint32_t written = 0;
  bool any = false;
  for (const uint8_t* c = columns.col; *c < COLUMN_END; ++c) {
    const uint32_t bit = memberBit(columns, *c);
    if (bit == 0 || (written & bit)) continue;
    written |= bit;
    // The brackets are written directly here, so a local flag places the commas and the shared one
    // is left alone.
    if (any) putc(',', out);
    any = true;
    fprintf(out, "\"%s\"", kColumnMembers[*c]);
  }
  putc(']', out);
}

void writeFloor(ReportContext& ctx, const char* name, const Floor& floor) {
  FILE* out = ctx.out;
  key(ctx, name);
  fputs("{\"by\":", out);
  quantityString(ctx, floor.quantity);
  fputs(",\"value\":", out);
  const bool date = floor.quantity == LASTDATE || floor.quantity == FIRSTDATE;
  // A date floor is held as a floating-point number, and the conversion cuts off the fraction. The
  // small addition keeps a value such as 41.999999999 from becoming 41 instead of 42. A negative
  // value is no time code and is written as a plain number.
  if (date && floor.value >= 0)
    writeJsonTime(out, static_cast<TimeCode>(floor.value + 0.00000001));
  else
    writeShortest(out, floor.value);
  fputs(",\"unit\":", out);
  if (floor.unit != 0) {
    // The second element ends the string. Reading the unit as Latin-1 makes any single byte a
    // valid character.
    const char unit[2] = {floor.unit, '\0'};
    writeJsonString(out, unit, JsonSource::LATIN1);
  } else {
    fputs("null", out);
  }
  putc('}', out);
}

void jsonReportTitle(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  // An unknown report opens nothing and leaves the report flag unset, so the matching
  // jsonReportEnd closes nothing either.
  if (report < 0 || report >= static_cast<int>(REPORT_COUNT)) return;
  const Settings* s = ctx.settings;
  const ReportInfo& info = reportInfo(static_cast<unsigned>(report));
  const ReportSettings& r = s->reports[report];
  // A report is an array element without a name, so the comma must be asked for here instead of
  // through key.
  separate(ctx);
  begin(ctx, '{');
  state(ctx).report = true;
  key(ctx, "id");
  fprintf(out, "\"%c\"", info.code);
  key(ctx, "anchor");
  fprintf(out, "\"%s\"", info.anchor);
  key(ctx, "title");
  languageString(ctx, langText(ctx, info.title));
  // The General Summary has neither columns nor a sort order; its figures follow in the object
  // that jsonGensumStart opens.
  if (report == REP_GENSUM) return;
  writeColumns(ctx, r.columns);
  // The time reports come first in the numbering, and the first of those are the ones with a row
  // limit and a direction. They are not sorted by quantity, so they end with the graph's quantity
  // and skip the sort and floor members.
  if (report < static_cast<int>(TIME_REPORT_COUNT)) {
    if (report < static_cast<int>(BACK_REPORT_COUNT)) {
      key(ctx, "row_limit");
      writeJsonCount(out, r.rows);
      key(ctx, "back");
      fputs(r.back ? "true" : "false", out);
    }
    key(ctx, "graph");
    fprintf(out, "\"%s\"", graphName(r.graph));
    return;
  }
  key(ctx, "sort");
  quantityString(ctx, r.sortBy);
  writeFloor(ctx, "floor", r.floor);
  if (info.subItems) {
    key(ctx, "sub_sort");
    // Without a sort order of their own, sub-items are reported with that of the items above them.
    // A sub-floor has no such fallback and is left out when none is set.
    quantityString(ctx, r.subSortBy == SORT_NONE ? r.sortBy : r.subSortBy);
    if (r.subFloor.quantity != SORT_NONE) writeFloor(ctx, "sub_floor", r.subFloor);
  }
}

// Ends the rows still open for children, and the rows array.
void closeRows(ReportContext& ctx) {
  JsonOpen& j = state(ctx);
  // Makes repeated calls harmless: the start and end of a table, the not-listed row and the end of
  // the report can each call this without knowing whether another did.
  if (!j.rows) return;
  FILE* out = ctx.out;
  // The innermost row has no children array, so it ends with a brace alone; each row above it ends
  // its children array first. With three levels open this writes "}", "]}" and "]}", and end adds
  // the bracket of the rows array.
  if (j.rowLevels > 0) {
    putc('}', out);
    for (unsigned i = 1; i < j.rowLevels; ++i) fputs("]}", out);
  }
  j.rowLevels = 0;
  j.rows = false;
  end(ctx, ']');
}

// Closes whatever is still open from the inside out: rows, then the not-listed row or the summary,
// then the report itself. The flags make this right even if an inner end operation was not called.
void jsonReportEnd(ReportContext& ctx, int) {
  JsonOpen& j = state(ctx);
  if (!j.report) return;
  closeRows(ctx);
  if (j.notListed) end(ctx, '}');
  if (j.summary) end(ctx, '}');
  j.notListed = j.summary = j.report = false;
  end(ctx, '}');
}

// The last time comes before the first in the parameters; writePeriod takes them the other way
// round.
void jsonReportSpan(ReportContext& ctx, int, TimeCode last, TimeCode first) {
  key(ctx, "span");
  writePeriod(ctx, first, last);
}

void jsonGensumStart(ReportContext& ctx) {
  key(ctx, "summary");
  begin(ctx, '{');
  state(ctx).summary = true;
}

void jsonGensumEnd(ReportContext& ctx) {
  // The flag is cleared on closing, so jsonReportEnd does not close the summary a second time.
  if (!state(ctx).summary) return;
  state(ctx).summary = false;
  end(ctx, '}');
}

const char* summaryName(int string) {
  for (const SummaryName& n : kSummaryNames)
    if (n.string == string) return n.name;
  return nullptr;
}

// The figure's member and, with its seven-day figure, the same name with "7".
void summaryKeys(ReportContext& ctx, int string, bool seven) {
  const char* name = summaryName(string);
  if (!name) name = "unknown";
  if (!seven) {
    key(ctx, name);
    return;
  }
  // The name is put together in the output, "bytes" becoming "bytes7", so it cannot go through
  // key, which takes a finished name; the separator is therefore asked for directly.
  separate(ctx);
  fprintf(ctx.out, "\"%s7\":", name);
}

void jsonGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7, bool) {
  summaryKeys(ctx, string, false);
  writeJsonCount(ctx.out, value);
  // Without a seven-day figure the second member is left out altogether, not written as null or 0.
  if (value7 == NO_FIGURE) return;
  summaryKeys(ctx, string, true);
  writeJsonCount(ctx.out, value7);
}

void jsonGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7, bool) {
  summaryKeys(ctx, string, false);
  writeJsonWhole(ctx.out, bytes);
  // For amounts of data the mark of a missing seven-day figure is -1, where counts use NO_FIGURE.
  if (bytes7 == -1) return;
  summaryKeys(ctx, string, true);
  writeJsonWhole(ctx.out, bytes7);
}

void jsonGensumLastSeven(ReportContext& ctx, TimeCode time) {
  key(ctx, "last_seven_days_end");
  writeJsonTime(ctx.out, time);
}

void jsonTableStart(ReportContext& ctx) {
  // Ends rows left open by an earlier table of the same report before a new array begins.
  closeRows(ctx);
  key(ctx, "rows");
  begin(ctx, '[');
  state(ctx).rows = true;
  state(ctx).rowLevels = 0;
}

void jsonTableEnd(ReportContext& ctx) { closeRows(ctx); }

void jsonColumnWidths(ReportContext&, int, unsigned* widths, unsigned* bytesUnit,
                      unsigned* bytes7Unit, double* barUnit, const ColumnMaxima*) {
  // Nothing is padded or scaled in JSON, so all results are zero. They are still all set, as the
  // caller gets its values only through these pointers.
  for (int i = 0; i < COLUMN_COUNT; ++i) widths[i] = 0;
  *bytesUnit = 0;
  *bytes7Unit = 0;
  *barUnit = 0;
}

void jsonRowStart(ReportContext& ctx, int report, const ColumnList*, int level, const char* name,
                  const char*, const char*) {
  FILE* out = ctx.out;
  JsonOpen& j = state(ctx);
  // Each row starts with no members written, so that cellKey checks for repeats within one row
  // only.
  j.rowMembers = 0;
  // The closing row of the items not listed has no name; it follows the rows.
  if (report >= static_cast<int>(FIRST_ITEM_REPORT) && !name) {
    // The rows array must be closed first, because "not_listed" is a member of the report beside
    // "rows". The cells that follow go into the new object, and jsonRowEnd closes it.
    closeRows(ctx);
    key(ctx, "not_listed");
    begin(ctx, '{');
    j.notListed = true;
    return;
  }
  if (!j.rows) jsonTableStart(ctx);
  unsigned nesting = level > 0 ? static_cast<unsigned>(level) : 1;
  // A row can open at most one level below the row before it, since each children array needs an
  // open parent. After a row of level 1, a row of level 3 is nested at depth 2, while its "level"
  // member still says 3.
  if (nesting > j.rowLevels + 1) nesting = j.rowLevels + 1;
  if (j.rowLevels >= nesting) {
    // The last row had no children: it ends, and so does every open row down to a sibling.
    putc('}', out);
    // With three rows open and a new one of depth 2, the brace above ends the third, one "]}" ends
    // the second with its children, and the comma makes the new row a sibling inside the first.
    // For two rows of depth 1 the loop does not run.
    for (--j.rowLevels; j.rowLevels >= nesting; --j.rowLevels) fputs("]}", out);
    putc(',', out);
  } else if (j.rowLevels > 0) {
    // One level deeper: the row before was left open for this, and its children array becomes its
    // last member.
    fputs(",\"children\":[", out);
  }
  j.rowLevels = nesting;
  fprintf(out, "{\"level\":%d", level > 0 ? level : 1);
  // The first member was written without key, so the flag is set by hand; without it the next
  // member would lack its comma.
  j.comma = true;
}

// The text without the spaces the date formats pad names with.
void trimmedString(ReportContext& ctx, const char* text) {
  // Only spaces are cut, at both ends. The length is passed on because the end of the trimmed text
  // is not the end of the string, and a text of spaces alone gives an empty string.
  const char* from = text ? text : "";
  while (*from == ' ') ++from;
  size_t n = strlen(from);
  while (n > 0 && from[n - 1] == ' ') --n;
  writeJsonBytes(ctx.out, from, n, languageSource(ctx));
}

// Weekday 1 (Monday) to 7 (Sunday), as ISO 8601 numbers them.
unsigned isoWeekday(TimeCode code) {
  // Counts with Sunday as 0, day number 0 being a Wednesday: (0 + 10) % 7 is 3. Day 4 gives 14 % 7
  // = 0, a Sunday, which becomes 7.
  const unsigned sundayFirst = (code / MINUTES_PER_DAY + 10) % 7;
  return sundayFirst == 0 ? 7 : sundayFirst;
}

void timeOfDay(ReportContext& ctx, TimeCode code) {
  // Drops the date and keeps the minutes since midnight: 495 gives 495 / 60 = 8 and 495 % 60 = 15,
  // written as "08:15".
  const unsigned minutes = code % MINUTES_PER_DAY;
  key(ctx, "time");
  fprintf(ctx.out, "\"%02u:%02u\"", minutes / 60, minutes % 60);
}

// The start of the calendar period of a row: the first row of the Yearly and Monthly Reports
// begins on the first day of data, but its period on the first of its year or month.
TimeCode periodStart(int report, TimeCode start) {
  // If the data begin on 17 March, the first monthly row starts on 1 March and the first yearly
  // row on 1 January. Months count from 0 here. Other reports keep the start they were given.
  if (report != REP_YEAR && report != REP_MONTH) return start;
  const CalendarDate d = dayToDate(start / MINUTES_PER_DAY);
  return codeFromFields(d.year, report == REP_YEAR ? 0 : d.month, 1, 0, 0);
}

// Rows that add up many days have no date of their own, so they show only the weekday, the time of
// day or both. The remaining time reports name a real period and give its start.
void timeRowPeriod(ReportContext& ctx, int report, TimeCode start) {
  switch (report) {
    case REP_DAYSUM:
      key(ctx, "weekday");
      writeJsonCount(ctx.out, isoWeekday(start));
      break;
    case REP_WEEKHOUR:
      key(ctx, "weekday");
      writeJsonCount(ctx.out, isoWeekday(start));
      timeOfDay(ctx, start);
      break;
    case REP_HOURSUM:
    case REP_QUARTERSUM:
    case REP_FIVESUM:
      timeOfDay(ctx, start);
      break;
    default:
      key(ctx, "start");
      writeJsonTime(ctx.out, periodStart(report, start));
      break;
  }
}

void jsonRowName(ReportContext& ctx, int report, const RowLabel* label) {
  // As in the HTML table, the call can come before and after the cells, and only the one that
  // matches labelFirst writes. Here this also prevents a second "name" in the row.
  if (label->isBefore != label->labelFirst || !label->name) return;
  FILE* out = ctx.out;
  key(ctx, "name");
  if (report < static_cast<int>(TIME_REPORT_COUNT)) {
    trimmedString(ctx, label->name);
    timeRowPeriod(ctx, report, label->periodStart);
    return;
  }
  const char* name = aliasedName(ctx, report, label->name);
  // The names of status, size and processing time rows are language texts and follow the page's
  // character set; other item names are read as UTF-8 whatever that set is.
  const bool bucket = report == REP_STATUS || isSizeOrProcTime(report);
  writeJsonString(out, name, bucket ? languageSource(ctx) : JsonSource::UTF8);
  // The code comes from the row's own name: an output alias may rename the row.
  if (report == REP_STATUS && label->name[0] >= '1' && label->name[0] <= '9') {
    key(ctx, "code");
    // The conversion stops at the first character that is not a digit, so a name such as "404 Not
    // Found" gives 404.
    writeJsonCount(out, strtoul(label->name, nullptr, 10));
  }
}

void jsonCountCell(ReportContext& ctx, int report, int column, uint64_t count, unsigned) {
  if (cellKey(ctx, report, column)) writeJsonCount(ctx.out, count);
}

// The text is written as it comes, so the form of the date depends on the formats set by
// applyJsonLanguage. An empty text gives null, so the member is still there.
void jsonDateCell(ReportContext& ctx, int report, int column, const char* text, unsigned) {
  if (!cellKey(ctx, report, column)) return;
  if (text && *text)
    writeJsonString(ctx.out, text, JsonSource::UTF8);
  else
    fputs("null", ctx.out);
}

void jsonBytesCell(ReportContext& ctx, int report, int column, double bytes, unsigned, unsigned) {
  // The amount is written in bytes; the unit passed for the column is not used.
  if (cellKey(ctx, report, column)) writeJsonWhole(ctx.out, bytes);
}

void jsonPercentCell(ReportContext& ctx, int report, int column, double part, double total,
                     unsigned) {
  // A total of 0 gives 0 instead of a division by zero. Otherwise three decimals are written: 1 of
  // 3 becomes 33.333.
  if (cellKey(ctx, report, column)) writeJsonFixed(ctx.out, total > 0 ? part * 100 / total : 0, 3);
}

void jsonIndexCell(ReportContext& ctx, int report, int column, long index, unsigned) {
  // The index must be checked first, because cellKey writes the name as it returns true. In the
  // other order a row without an index would get a name with no value.
  if (index > 0 && cellKey(ctx, report, column))
    writeJsonCount(ctx.out, static_cast<uint64_t>(index));
}

// A row stays open until the next one; only the not-listed row ends here.
void jsonRowEnd(ReportContext& ctx, int) {
  // Ordinary rows are ended by the next jsonRowStart or by closeRows, which know whether children
  // follow.
  if (!state(ctx).notListed) return;
  state(ctx).notListed = false;
  end(ctx, '}');
}

// Gives all three amounts of the period, whatever quantity it was chosen by; "by" tells which one
// that was. Only the start of the period is written.
void jsonBusiestLine(ReportContext& ctx, int, const char*, const PeriodAmount* p, char graphBy) {
  FILE* out = ctx.out;
  key(ctx, "busiest");
  fputs("{\"start\":", out);
  writeJsonTime(
      out, static_cast<TimeCode>(p->fromDay * MINUTES_PER_DAY + p->fromHour * 60 + p->fromMinute));
  fprintf(out, ",\"by\":\"%s\",\"requests\":", graphName(graphBy));
  writeJsonCount(out, p->requests);
  fputs(",\"pages\":", out);
  writeJsonCount(out, p->pages);
  fputs(",\"bytes\":", out);
  writeJsonWhole(out, p->bytes);
  putc('}', out);
}

void jsonNotListedTail(ReportContext& ctx, int, unsigned long count) {
  // Belongs in the "not_listed" object, so it must be written between the start and the end of
  // that row.
  key(ctx, "items");
  writeJsonCount(ctx.out, count);
}

}  // namespace

// Replaces the language's formats for the two kinds of date column, so the texts reach
// jsonDateCell as year, month and day, with a "T" before the time. It must be applied before date
// cells are formatted.
void applyJsonLanguage(LanguageTexts* texts) {
  texts->strings[LS_DATE_FORMAT_DATE_COLUMNS] = "%Y-%M-%D";
  texts->strings[LS_DATE_FORMAT_DATE_TIME_COLUMNS] = "%Y-%M-%DT%H:%n";
}

// clang-format off
const OutputOps kJsonOps = {
    .pageWidth         = zeroPageWidth,
    .cgiHeader         = jsonCgiHeader,
    .docHead           = jsonDocHead,
    .pageTitle         = jsonPageTitle,
    .analysisSpan      = jsonAnalysisSpan,
    .headEnd           = jsonHeadEnd,
    .footStart         = jsonFootStart,
    .creditLine        = kEmptyOperation,
    .runTimeLine       = jsonRunTimeLine,
    .pageFooter        = kEmptyOperation,
    .docTail           = jsonDocTail,
    .reportTitle       = jsonReportTitle,
    .reportEnd         = jsonReportEnd,
    .reportDescription = kEmptyOperation,
    .reportSpan        = jsonReportSpan,
    .gensumStart       = jsonGensumStart,
    .gensumEnd         = jsonGensumEnd,
    .gensumCount       = jsonGensumCount,
    .gensumBytes       = jsonGensumBytes,
    .gensumLastSeven   = jsonGensumLastSeven,
    .tableStart        = jsonTableStart,
    .tableEnd          = jsonTableEnd,
    .reportSeparator   = kEmptyOperation,
    .rangeDash         = plainRangeDash,
    .putEscapedChar    = kEmptyOperation,
    .displayLength     = byteLength,
    .numericMonths     = numericMonthsYes,
    .columnWidths      = jsonColumnWidths,
    .barUnitLine       = kEmptyOperation,
    .colHeadStart      = kEmptyOperation,
    .colHeadCell       = kEmptyOperation,
    .colHeadEnd        = kEmptyOperation,
    .colRuleStart      = kEmptyOperation,
    .colRuleCell       = kEmptyOperation,
    .colRuleEnd        = kEmptyOperation,
    .rowStart          = jsonRowStart,
    .rowLevel          = kEmptyOperation,
    .rowName           = jsonRowName,
    .countCell         = jsonCountCell,
    .dateCell          = jsonDateCell,
    .bytesCell         = jsonBytesCell,
    .percentCell       = jsonPercentCell,
    .indexCell         = jsonIndexCell,
    .rowEnd            = jsonRowEnd,
    .periodBreak       = kEmptyOperation,
    .barCell           = kEmptyOperation,
    .busiestLine       = jsonBusiestLine,
    .notListedTail     = jsonNotListedTail,
    .listingLine       = kEmptyOperation,
    .proseStart        = kEmptyOperation,
    .proseEnd          = kEmptyOperation,
    .proseText         = kEmptyOperation,
    .proseNumber       = kEmptyOperation,
    .includeFile       = kEmptyOperation,
    .pieChart          = kEmptyOperation,
};
// clang-format on
