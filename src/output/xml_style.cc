// The XML table: the document prologue and the "ovelin" head, one "report" element per
// report with its sort and floor settings, rows of raw values and timestamps, and the
// writers that keep log text from breaking the document.
#include "output/xml_style.h"

#include <cctype>
#include <cinttypes>
#include <cstring>
#include <ctime>
#include <string>

#include "base/platform.h"
#include "config/lang_strings.h"
#include "config/language_files.h"
#include "config/settings.h"
#include "output/escaping.h"
#include "report/formatting.h"
#include "report/item_reports.h"
#include "report/report_context.h"
#include "store/stores.h"

namespace {

// clang-format off
constexpr const char* kReportNames[REPORT_COUNT] = {
    "REP_YEAR", "REP_QUARTERLY", "REP_MONTH", "REP_WEEK", "REP_DAYREP", "REP_HOURREP",
    "REP_QUARTERREP", "REP_FIVEREP", "REP_DAYSUM", "REP_HOURSUM", "REP_WEEKHOUR",
    "REP_QUARTERSUM", "REP_FIVESUM", "REP_GENSUM", "REP_REQ", "REP_REDIR", "REP_FAIL",
    "REP_TYPE", "REP_DIR", "REP_HOST", "REP_REDIRHOST", "REP_FAILHOST", "REP_DOMAIN",
    "REP_REF", "REP_REFSITE", "REP_REDIRREF", "REP_FAILREF", "REP_BROWREP", "REP_VHOST",
    "REP_REDIRVHOST", "REP_FAILVHOST", "REP_USER", "REP_REDIRUSER", "REP_FAILUSER", "REP_ORG",
    "REP_SEARCHREP", "REP_SEARCHSUM", "REP_INTSEARCHREP", "REP_INTSEARCHSUM", "REP_BROWSUM",
    "REP_OS", "REP_SIZE", "REP_CODE", "REP_PROCTIME",
};

// Indexed by column number, so the order has to follow the column constants. The summary writers
// also take entries 1 and 2 directly.
constexpr const char* kColumnNames[COLUMN_COUNT] = {
    "COL_TITLE", "COL_REQS", "COL_REQS7", "COL_PAGES", "COL_PAGES7", "COL_BYTES", "COL_BYTES7",
    "COL_PREQS", "COL_PREQS7", "COL_PPAGES", "COL_PPAGES7", "COL_PBYTES", "COL_PBYTES7",
    "COL_DATE", "COL_TIME", "COL_FIRSTD", "COL_FIRSTT", "COL_INDEX",
};

// Indexed by the quantity numbers that sort orders and floors use; quantityName guards the upper
// end. Inserting a name in the middle would shift the names after it.
constexpr const char* kQuantityNames[18] = {
    "REQUESTS", "REQUESTS7", "PAGES", "PAGES7", "REDIR", "REDIR7", "FAIL", "FAIL7",
    "SUCCDATE", "REDIRDATE", "FAILDATE", "SUCCFIRSTD", "REDIRFIRSTD", "FAILFIRSTD",
    "BYTES", "BYTES7", "ALPHABETICAL", "RANDOM",
};

// Pairs a summary line's language string with the message key that replaces its text in the
// document, so the output does not depend on the run's language.
struct GensumKey {
  int string;
  const char* key;
};
constexpr GensumKey kGensumKeys[] = {
    {LS_SUMMARY_SUCCESSFUL_REQUESTS,                           "succreqs_"},
    {LS_SUMMARY_AVERAGE_SUCCESSFUL_REQUESTS_PER_DAY,           "avereqs_"},
    {LS_SUMMARY_SUCCESSFUL_REQUESTS_FOR_PAGES,                 "totpages_"},
    {LS_SUMMARY_AVERAGE_SUCCESSFUL_REQUESTS_FOR_PAGES_PER_DAY, "avepages_"},
    {LS_SUMMARY_LOGFILE_LINES_WITHOUT_STATUS_CODE,             "totunknown_"},
    {LS_SUMMARY_FAILED_REQUESTS,                               "totfails_"},
    {LS_SUMMARY_REDIRECTED_REQUESTS,                           "totredirs_"},
    {LS_SUMMARY_REQUESTS_WITH_INFORMATIONAL_STATUS_CODE,       "inforeqs_"},
    {LS_SUMMARY_DISTINCT_FILES_REQUESTED,                      "distfiles_"},
    {LS_SUMMARY_DISTINCT_HOSTS_SERVED,                         "disthosts_"},
    {LS_SUMMARY_CORRUPT_LOGFILE_LINES,                         "corrupt_"},
    {LS_SUMMARY_UNWANTED_LOGFILE_ENTRIES,                      "unwanted_"},
    {LS_SUMMARY_DATA_TRANSFERRED,                              "totdata_"},
    {LS_SUMMARY_AVERAGE_DATA_TRANSFERRED_PER_DAY,              "avedata_"},
};

// The language strings the document replaces: day names, size-bucket names, date formats.
constexpr const char* kDigitNames[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
// The single space matters: it parts the label into the two words that writeDateLabel picks out as
// "from" and "to". Another space would move the words that follow.
constexpr const char kSpanFormat[] = "%Y%M%D%H%n %Z%L%E%I%o";
struct FormatOverride {
  int string;
  const char* format;
};
// These add a third or fourth word to the two of kSpanFormat. The order of the added words has to
// match the word numbers in writeDateLabel: for the week-hour report, word 2 is the day of the
// week and word 3 the hour.
constexpr FormatOverride kFormatOverrides[] = {
    {LS_DATE_FORMAT_DAILY_SUMMARY,     "%Y%M%D%H%n %Z%L%E%I%o %w"},
    {LS_DATE_FORMAT_HOURLY_SUMMARY,    "%Y%M%D%H%n %Z%L%E%I%o %h"},
    {LS_DATE_FORMAT_WEEK_HOUR_SUMMARY, "%Y%M%D%H%n %Z%L%E%I%o %w %h"},
    {LS_DATE_FORMAT_MINUTE_SUMMARIES,  "%Y%M%D%H%n %Z%L%E%I%o %n"},
};
// clang-format on


void writeLower(FILE* out, const char* name) {
  // The cast keeps the argument in the range tolower accepts, as a plain char may be negative.
  for (const char* p = name; *p; ++p) putc(tolower(static_cast<unsigned char>(*p)), out);
}

// Out-of-range numbers give an empty string and not a null pointer, because writeLower reads its
// argument without a check. The two functions below do the same.
const char* reportName(int report) {
  return report >= 0 && report < static_cast<int>(REPORT_COUNT) ? kReportNames[report] : "";
}
const char* columnName(int column) {
  return column >= 0 && column < COLUMN_COUNT ? kColumnNames[column] : "";
}
const char* quantityName(unsigned quantity) {
  return quantity < sizeof kQuantityNames / sizeof kQuantityNames[0] ? kQuantityNames[quantity]
                                                                     : "";
}

// A printable ASCII byte: the only bytes log text keeps in this document.
bool isKeptByte(unsigned char c) { return c >= 0x20 && c < 0x7F; }

// The byte 0xE9 becomes "[0xE9]", which is itself made of kept bytes only, so the document stays
// ASCII whatever the log holds.
void writeHexByte(FILE* out, unsigned char c) { fprintf(out, "[0x%02X]", c); }

// A time code as year, month, day, hour and minute (12 digits).
void writeStamp(FILE* out, TimeCode code) {
  const CalendarDate d = dayToDate(code / MINUTES_PER_DAY);
  // The remainder of the day splits into hour and minute: 125 gives 125 / 60 = 2 and 125 % 60 = 5,
  // written "0205". The month counts from 0 in CalendarDate, hence the 1 added below.
  const unsigned minutes = code % MINUTES_PER_DAY;
  fprintf(out, "%04u%02u%02u%02u%02u", d.year, d.month + 1, d.day, minutes / 60, minutes % 60);
}

// Builds a time code from its parts so that writeStamp stays the one place that knows the digit
// layout.
void writeStampOfDay(FILE* out, unsigned day, unsigned hour, unsigned minute) {
  writeStamp(out, static_cast<TimeCode>(day * MINUTES_PER_DAY + hour * 60 + minute));
}

// A timespan of first..last; nothing analysed (last before first) leaves the times empty.
void writeTimespan(FILE* out, TimeCode first, TimeCode last) {
  if (last < first) {
    fputs("\n<timespan from=\"\" to=\"\" days=\"0.000000\"/>", out);
    return;
  }
  fputs("\n<timespan from=\"", out);
  writeStamp(out, first);
  fputs("\" to=\"", out);
  writeStamp(out, last);
  // The length is the difference in minutes as a fraction of a day, plus 0.005. Equal times give
  // "0.005000" and times 1440 minutes apart give "1.005000", so only an empty span shows 0.
  fprintf(out, "\" days=\"%f\"/>", static_cast<double>(last - first) / MINUTES_PER_DAY + 0.005);
}

// The n-th space-separated word of text (0 the first), empty when there are fewer.
std::string wordOf(const char* text, int n) {
  const char* p = text ? text : "";
  // Each round moves past one space. For "a b c" and n = 1, p stops at "b" and the next space ends
  // the word. Two spaces in a row enclose an empty word, so they count as well.
  for (int i = 0; i < n; ++i) {
    p = strchr(p, ' ');
    if (!p) return std::string();
    ++p;
  }
  const char* end = strchr(p, ' ');
  return end ? std::string(p, end) : std::string(p);
}

// Ends with a space so that attributes can follow one another and the closing "/>" can come
// directly after the last. The value is escaped; the name is written as given and has to be a
// valid one.
void writeAttribute(FILE* out, const char* name, const std::string& value) {
  fprintf(out, "%s=\"", name);
  writeXmlText(out, value.c_str());
  fputs("\" ", out);
}

// A message key from a name: lower case, with every space (and "/" for the systems) a "-".
std::string keyOf(const char* name, size_t length, bool slashes) {
  // Takes a length so that a caller can cut a name out of its brackets without copying it. With
  // slashes set, "OS/2" becomes "os-2"; without it the "/" is kept.
  std::string key;
  for (size_t i = 0; i < length; ++i) {
    const char c = name[i];
    key.push_back(c == ' ' || (slashes && c == '/')
                      ? '-'
                      : static_cast<char>(tolower(static_cast<unsigned char>(c))));
  }
  return key;
}

// The prefix is written as it is and only the key, which can come from log text, is escaped.
void writeKey(FILE* out, const char* prefix, const std::string& key) {
  fprintf(out, "<i18n key=\"%s", prefix);
  writeXmlText(out, key.c_str());
  fputs("\"/>", out);
}

// The timestamp attribute of the root: the run's start (or, unset, the present) in UTC, 14
// digits.
void writeUtcNow(FILE* out, time_t startTime) {
  const time_t now = startTime ? startTime : time(nullptr);
  struct tm utc;
  char text[32] = "";
  // If the time cannot be converted, text keeps its initial empty string and the attribute comes
  // out empty.
  if (gmtime_r(&now, &utc)) strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
  fputs(text, out);
}

// The build time of the program as 12 digits, from the compiler's date and time.
void writeBuildStamp(FILE* out) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;  // "Mmm dd yyyy"
  const char* time = __TIME__;  // "hh:mm:ss"
  const char* found = strstr(kMonths, std::string(date, 3).c_str());
  // The offset in kMonths gives the month: "Mar" is found at 6, and 6 / 3 + 1 = 3.
  const int month = found ? static_cast<int>(found - kMonths) / 3 + 1 : 1;
  // The compiler pads a one-digit day with a space, which atoi skips; the "%02d" below turns it
  // into a zero.
  const int day = atoi(date + 4);
  fprintf(out, "%.4s%02d%02d%.2s%.2s", date + 7, month, day, time, time + 3);
}

// The document type's system identifier: a URI, so anything that could end the literal or
// is not printable ASCII is percent-encoded.
void writeSystemId(FILE* out, const char* id) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(id ? id : ""); *p; ++p) {
    // A quote becomes "%22", so it cannot end the literal. The percent sign is encoded too, so an
    // identifier that already contains "%20" is written with "%2520".
    if (isKeptByte(*p) && *p != '"' && *p != '%')
      putc(*p, out);
    else
      fprintf(out, "%%%02X", *p);
  }
}

// Opens the root element and the "ovelin" head inside it. The head stays open for the analysis
// span and is closed by xmlHeadEnd, the root by xmlDocTail. The declared UTF-8 holds for log text
// because the writers below reduce it to ASCII.
void xmlDocHead(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fprintf(out, "<?xml version=\"%s\" encoding=\"%s\" standalone=\"no\" ?>\n", "1.0", "UTF-8");
  fputs("<!DOCTYPE ovelin-data PUBLIC \"::ferrow/ovelin-data::\" \"", out);
  writeSystemId(out, s->xmlDtd);
  fprintf(out, "\">\n<ovelin-data version=\"%s\" timestamp=\"", kReportVersion);
  writeUtcNow(out, s->run.startTime);
  fputs("\">\n<ovelin>", out);
  fprintf(out, "\n<property name=\"version\" content=\"%s\"/>", OVELIN_VERSION);
  fputs("\n<property name=\"built\" content=\"", out);
  writeBuildStamp(out);
  fputs("\"/>\n<property name=\"starttime\" content=\"", out);
  writeStamp(out, s->run.startCode);
  fputs("\"/> ", out);
}

void xmlAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  writeTimespan(out, span->first, span->last);
}

void xmlHeadEnd(ReportContext& ctx) { fputs("\n</ovelin>", ctx.out); }
void xmlDocTail(ReportContext& ctx) { fputs("\n</ovelin-data>", ctx.out); }

// Reports with sub-items: their sub-item sort key and floor are written.
bool hasSubItems(int report) {
  return report >= static_cast<int>(FIRST_ITEM_REPORT) &&
         !(report >= REP_HOST && report <= REP_FAILHOST) &&
         !(report >= REP_VHOST && report <= REP_FAILUSER) &&
         !(report >= REP_SEARCHQUERY && report <= REP_BROWSUM) && report < REP_SIZE;
}

void writeFloor(FILE* out, const Floor& floor, bool withQualifier) {
  fprintf(out, "\n<floor level=\"%f\" ", floor.value);
  // A unit of 0 means that the floor has no qualifier. Otherwise the character is made into a
  // string, since writeXmlText takes one and escapes it.
  if (withQualifier && floor.unit != 0) {
    const char qualifier[2] = {floor.unit, '\0'};
    fputs("qual=\"", out);
    writeXmlText(out, qualifier);
    fputs("\" ", out);
  }
  fprintf(out, "by=\"%s\"/>", quantityName(floor.quantity));
}

// Opens the report element and describes how its rows are limited and sorted. Back reports have a
// row limit and a direction, the other time reports are ascending, and item reports name their
// sort key and floors. A number between the time and the item reports gets none of these.
void xmlReportTitle(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Kept for xmlReportSeparator, which closes the element but is not told the report.
  ctx.style.openReport = report;
  fputs("\n<report name=\"", out);
  writeLower(out, reportName(report));
  fputs("\">", out);
  // Checked after the element is opened, so the closing tag still has its partner, and before
  // s->reports is indexed.
  if (report < 0 || report >= static_cast<int>(REPORT_COUNT)) return;
  const ReportSettings& r = s->reports[report];
  if (report < static_cast<int>(BACK_REPORT_COUNT)) {
    fprintf(out, "\n<rowlimit count=\"%d\"/>", static_cast<int>(r.rows));
    fprintf(out, "\n<sort dir=\"%s\" by=\"\"/>", r.back ? "descending" : "ascending");
  } else if (report < static_cast<int>(TIME_REPORT_COUNT)) {
    fputs("\n<sort dir=\"ascending\" by=\"\"/>", out);
  } else if (report >= static_cast<int>(FIRST_ITEM_REPORT)) {
    fprintf(out, "\n<sort dir=\"ascending\" by=\"%s\"/>", quantityName(r.sortBy));
    const bool sub = hasSubItems(report);
    // The second sort line is for the sub-items and needs three things: a report sort, a report
    // that has sub-items and a sub-item sort.
    if (r.sortBy != SORT_NONE && sub && r.subSortBy != SORT_NONE)
      fprintf(out, "\n<sort dir=\"ascending\" by=\"%u\"/>", static_cast<unsigned>(r.subSortBy));
    writeFloor(out, r.floor, true);
    if (sub && r.subFloor.quantity != SORT_NONE) writeFloor(out, r.subFloor, false);
  }
}

// The parameters arrive as last, then first, and are swapped back for writeTimespan.
void xmlReportSpan(ReportContext& ctx, int, TimeCode last, TimeCode first) {
  FILE* out = ctx.out;
  writeTimespan(out, first, last);
}

// A plain search through the table. A string without an entry gets the "__unknown__" key, so the
// row stays well formed.
const char* gensumKey(int string) {
  for (const GensumKey& k : kGensumKeys)
    if (k.string == string) return k.key;
  return "__unknown__";
}

void xmlGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7, bool) {
  FILE* out = ctx.out;
  // Whole numbers in the form "%f" gives them, but exact past 2^53.
  fprintf(out, "\n<row><col name=\"name\"><i18n key=\"%s\"/></col>", gensumKey(string));
  fputs("\n<col name=\"", out);
  writeLower(out, kColumnNames[1]);
  // A double holds whole numbers exactly only up to 2^53, so the integer is printed by itself and
  // the six zeros are added as text: 5 becomes "5.000000".
  fprintf(out, "\">%" PRIu64 ".000000</col>", value);
  fputs("\n<col name=\"", out);
  writeLower(out, kColumnNames[2]);
  // NO_FIGURE marks a missing seven-day figure and is written as 0, not as its marker value.
  fprintf(out, "\">%" PRIu64 ".000000</col>", value7 == NO_FIGURE ? 0 : value7);
  fputs("\n</row>", out);
}

// Byte totals use the same two column names as the counts, so the message key in the first column
// is what tells the rows apart.
void xmlGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7, bool) {
  FILE* out = ctx.out;
  fprintf(out, "\n<row><col name=\"name\"><i18n key=\"%s\"/></col>", gensumKey(string));
  fputs("\n<col name=\"", out);
  writeLower(out, kColumnNames[1]);
  fprintf(out, "\">%f</col>", bytes);
  fputs("\n<col name=\"", out);
  writeLower(out, kColumnNames[2]);
  fprintf(out, "\">%f</col>", bytes7);
  fputs("\n</row>", out);
}

// Written as an XML comment, so a parser working on the elements does not see it. The stamp is
// digits only, so it cannot contain the "--" that a comment forbids.
void xmlGensumLastSeven(ReportContext& ctx, TimeCode time) {
  FILE* out = ctx.out;
  fputs("\n<!-- lastseven: ", out);
  writeStamp(out, time);
  fputs(" -->", out);
}

// This is where the report element closes, as reportEnd does nothing in this table. The separator
// therefore has to be called after each report, the last one included, and the name in the
// trailing comment comes from xmlReportTitle.
void xmlReportSeparator(ReportContext& ctx) {
  FILE* out = ctx.out;
  fputs("\n</report><!-- name=\"", out);
  writeLower(out, reportName(ctx.style.openReport));
  fputs("\" -->", out);
}

void xmlRowStart(ReportContext& ctx, int, const ColumnList*, int level, const char*, const char*,
                 const char*) {
  FILE* out = ctx.out;
  // A level of -1 means that the row has no level, so the attribute is left out.
  if (level == -1)
    fputs("\n<row>", out);
  else
    fprintf(out, "\n<row level=\"%d\">", level);
}

// Leaves the element open; the caller writes the value and the closing tag.
void openCol(FILE* out, int column) {
  fputs("\n<col name=\"", out);
  writeLower(out, columnName(column));
  fputs("\">", out);
}

// The date label of a time-report row: "start end [day of week] [hour] [minute]".
void writeDateLabel(FILE* out, int report, const char* name) {
  fputs("<timespan ", out);
  writeAttribute(out, "from", wordOf(name, 0));
  writeAttribute(out, "to", wordOf(name, 1));
  switch (report) {
    case REP_DAYSUM:
      writeAttribute(out, "dayofweek", wordOf(name, 2));
      break;
    case REP_HOURSUM:
      writeAttribute(out, "hour", wordOf(name, 2));
      break;
    case REP_WEEKHOUR:
      writeAttribute(out, "dayofweek", wordOf(name, 2));
      writeAttribute(out, "hour", wordOf(name, 3));
      break;
    case REP_QUARTERSUM:
    case REP_FIVESUM:
      writeAttribute(out, "minute", wordOf(name, 2));
      break;
    default:
      break;
  }
  fputs("/>", out);
}

// "[two words]" in the type and domain reports is a placeholder written as a message key.
bool isBracketed(const char* name) {
  const size_t n = strlen(name);
  // The length test comes first, because an empty name would make n - 1 wrap round. "[]" passes
  // and yields an empty key.
  return n >= 2 && name[0] == '[' && name[n - 1] == ']';
}

// Chooses the form of the name by report: a time span, a message key, a number or the text itself.
// Values known to the program are written in a form independent of language, and other names go
// into a CDATA section.
void xmlRowName(ReportContext& ctx, int report, const RowLabel* label) {
  FILE* out = ctx.out;
  // Only the call for a trailing name writes anything, so the name column comes after the figures,
  // whatever the report's own layout.
  if (label->isBefore || !label->name) return;
  const char* name = label->name;
  fputs("\n<col name=\"name\">", out);
  if (report < static_cast<int>(TIME_REPORT_COUNT)) {
    writeDateLabel(out, report, name);
  } else if ((report == REP_TYPE || report == REP_DOM) && isBracketed(name)) {
    // Skips the opening bracket and drops both from the length, so in the type report "[no
    // extension]" gives "type-no-extension".
    writeKey(out, report == REP_TYPE ? "type-" : "domain-",
             keyOf(name + 1, strlen(name) - 2, false));
  } else if (report == REP_OS) {
    writeKey(out, "os-", keyOf(name, strlen(name), true));
  } else if (report == REP_SIZE || report == REP_PROCTIME) {
    const RangeBucket* buckets = label->buckets;
    const int bucket = arrayBucketOfName(ctx, buckets, static_cast<unsigned>(report), name);
    // The upper or lower text of a size range is replaced by the bound of its bucket. A name that
    // matches no bucket leaves the column empty.
    if (bucket >= 0) fprintf(out, "%f", buckets[bucket].bound);
  } else if (report == REP_STATUS) {
    // The first word is the status code; the description after it is dropped.
    writeXmlText(out, wordOf(name, 0).c_str());
  } else {
    writeXmlCdata(out, name);
  }
  fputs("</col>", out);
}

void xmlCountCell(ReportContext& ctx, int, int column, uint64_t count, unsigned) {
  FILE* out = ctx.out;
  openCol(out, column);
  fprintf(out, "%lu</col>", static_cast<unsigned long>(count));
}

void xmlDateCell(ReportContext& ctx, int, int column, const char* text, unsigned) {
  FILE* out = ctx.out;
  openCol(out, column);
  // The date formats yield two words, of which only the first is used here. An item without a date
  // gets an empty column.
  if (text && *text) {
    fputs("<timespan ", out);
    fputs("from=\"", out);
    writeXmlText(out, wordOf(text, 0).c_str());
    fputs("\"/>", out);
  }
  fputs("</col>", out);
}

void xmlBytesCell(ReportContext& ctx, int, int column, double bytes, unsigned, unsigned) {
  FILE* out = ctx.out;
  openCol(out, column);
  fprintf(out, "%f</col>", bytes);
}

void xmlPercentCell(ReportContext& ctx, int, int column, double part, double total, unsigned) {
  FILE* out = ctx.out;
  openCol(out, column);
  // A part of 1 in a total of 4 gives "25.000000". A total of 0 gives 0, which avoids a division
  // by zero.
  fprintf(out, "%f</col>", total > 0 ? part * 100 / total : 0.0);
}

void xmlIndexCell(ReportContext& ctx, int, int column, long index, unsigned) {
  FILE* out = ctx.out;
  openCol(out, column);
  fprintf(out, "%ld</col>", index);
}

void xmlRowEnd(ReportContext& ctx, int) { fputs("\n</row>", ctx.out); }

void xmlBusiestLine(ReportContext& ctx, int, const char*, const PeriodAmount* p, char graphBy) {
  FILE* out = ctx.out;
  fputs("\n<busiest time=\"", out);
  writeStampOfDay(out, p->fromDay, p->fromHour, p->fromMinute);
  fputs("\" ", out);
  // Either case of the letter selects the measure. A letter outside these three writes the time
  // with no amount.
  if (graphBy == 'B' || graphBy == 'b')
    fprintf(out, "bytes=\"%f\"", p->bytes);
  else if (graphBy == 'P' || graphBy == 'p')
    fprintf(out, "pages=\"%lu\"", static_cast<unsigned long>(p->pages));
  else if (graphBy == 'R' || graphBy == 'r')
    fprintf(out, "reqs=\"%lu\"", static_cast<unsigned long>(p->requests));
  fputs("/>", out);
}

// Writes the number of unlisted items as a variable of a message key, so the reader of the
// document can supply the wording in its own language.
void xmlNotListedTail(ReportContext& ctx, int report, unsigned long count) {
  FILE* out = ctx.out;
  fputs("\n<col name=\"name\"><i18n key=\"notlisted-", out);
  writeLower(out, reportName(report));
  fprintf(out, "\" var=\"%lu\"/></col>", count);
}

}  // namespace

// Bytes outside printable ASCII, line breaks and tabs among them, take the bracketed form: a line
// feed becomes "[0x0A]". The rest go through putCharAsEntity, and a null text writes nothing.
void writeXmlText(FILE* out, const char* text) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    if (isKeptByte(*p))
      putCharAsEntity(out, static_cast<char>(*p));
    else
      writeHexByte(out, *p);
  }
}

void writeXmlCdata(FILE* out, const char* text) {
  fputs("<![CDATA[", out);
  // Two "]" in a row followed by ">" would end the section: the section is closed between
  // the brackets and the ">" and a new one opened.
  unsigned brackets = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
    if (!isKeptByte(*p)) {
      writeHexByte(out, *p);
      // Without this, a control byte followed by "]>" would be written as "[0x01]]>" and end the
      // section early. Counting the bracket just written makes the next "]" the second, so the ">"
      // is split off.
      brackets = 1;  // the written form ends in "]"
      continue;
    }
    // For the text "]]>" the two brackets go out, the section is closed and reopened, and then the
    // ">" is written. A parser joins the two sections to the original three characters.
    if (*p == '>' && brackets >= 2) fputs("]]><![CDATA[", out);
    putc(*p, out);
    brackets = *p == ']' ? brackets + 1 : 0;
  }
  fputs("]]>", out);
}

// Replaces language texts by digits and fixed formats, so that labels built elsewhere come out in
// the form writeDateLabel and wordOf expect. It stores pointers to constants of this file, which
// last as long as the program. It has to run after the language file is read, or the file's texts
// would replace these.
void applyXmlLanguage(LanguageTexts* texts) {
  for (int d = 0; d < 7; ++d) texts->dayNames[d] = kDigitNames[d];
  // Relies on the eleven size strings standing in a row from LS_SIZE_0, so that the string at
  // LS_SIZE_0 + 3 becomes "3".
  for (int n = 0; n <= 10; ++n) texts->strings[LS_SIZE_0 + n] = kDigitNames[n];
  for (int n = LS_DATE_FORMAT_LAST_SEVEN_DAYS; n <= LS_DATE_FORMAT_DATE_TIME_COLUMNS; ++n)
    texts->strings[n] = kSpanFormat;
  // Comes after the loop above so that a format inside its range keeps its extra words.
  for (const FormatOverride& f : kFormatOverrides) texts->strings[f.string] = f.format;
}

// clang-format off
const OutputOps kXmlOps = {
    .pageWidth         = zeroPageWidth,
    .cgiHeader         = kEmptyOperation,
    .docHead           = xmlDocHead,
    .pageTitle         = kEmptyOperation,
    .analysisSpan      = xmlAnalysisSpan,
    .headEnd           = xmlHeadEnd,
    .footStart         = kEmptyOperation,
    .creditLine        = kEmptyOperation,
    .runTimeLine       = kEmptyOperation,
    .pageFooter        = kEmptyOperation,
    .docTail           = xmlDocTail,
    .reportTitle       = xmlReportTitle,
    .reportEnd         = kEmptyOperation,
    .reportDescription = kEmptyOperation,
    .reportSpan        = xmlReportSpan,
    .gensumStart       = kEmptyOperation,
    .gensumEnd         = kEmptyOperation,
    .gensumCount       = xmlGensumCount,
    .gensumBytes       = xmlGensumBytes,
    .gensumLastSeven   = xmlGensumLastSeven,
    .tableStart        = kEmptyOperation,
    .tableEnd          = kEmptyOperation,
    .reportSeparator   = xmlReportSeparator,
    .rangeDash         = plainRangeDash,
    .putEscapedChar    = kEmptyOperation,
    .displayLength     = byteLength,
    .numericMonths     = numericMonthsYes,
    .columnWidths      = computeColumnWidths,
    .barUnitLine       = kEmptyOperation,
    .colHeadStart      = kEmptyOperation,
    .colHeadCell       = kEmptyOperation,
    .colHeadEnd        = kEmptyOperation,
    .colRuleStart      = kEmptyOperation,
    .colRuleCell       = kEmptyOperation,
    .colRuleEnd        = kEmptyOperation,
    .rowStart          = xmlRowStart,
    .rowLevel          = kEmptyOperation,
    .rowName           = xmlRowName,
    .countCell         = xmlCountCell,
    .dateCell          = xmlDateCell,
    .bytesCell         = xmlBytesCell,
    .percentCell       = xmlPercentCell,
    .indexCell         = xmlIndexCell,
    .rowEnd            = xmlRowEnd,
    .periodBreak       = kEmptyOperation,
    .barCell           = kEmptyOperation,
    .busiestLine       = xmlBusiestLine,
    .notListedTail     = xmlNotListedTail,
    .listingLine       = kEmptyOperation,
    .proseStart        = kEmptyOperation,
    .proseEnd          = kEmptyOperation,
    .proseText         = kEmptyOperation,
    .proseNumber       = kEmptyOperation,
    .includeFile       = kEmptyOperation,
    .pieChart          = kEmptyOperation,
};
// clang-format on
