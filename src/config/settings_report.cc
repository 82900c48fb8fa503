// The settings report, written in the order a reader follows a run: the build, the files
// read, filters and aliases, memory and DNS choices, then every report in REPORTORDER and the
// output choices. All text is fixed English; no language file is needed.
#include "config/settings_report.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "config/build_settings.h"
#include "input/aliases.h"
#include "input/filters.h"
#include "input/log_format.h"
#include "input/source.h"
#include "base/plain_file.h"
#include "config/report_table.h"
#include "base/date_format.h"
#include "base/diagnostics.h"
#include "base/text_util.h"
#include "store/columns.h"

namespace {

// Indexed by item kind, VHOST 0 to HOST 5, in step with the per-kind arrays of Settings. The loops
// over input filters, input aliases and LOWMEM levels use one index for both, so a changed order
// would put the wrong heading on a list.
const char* const kKindPlurals[ITEM_KIND_COUNT] = {
    "virtual hosts", "files", "users", "referrers", "browsers", "hosts",
};
// Indexed directly by the month of a CalendarDate, with no 1 subtracted, so month 0 is Jan.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday is 0, the same numbering as WEEKBEGINSON.
const char* const kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                              "Thursday", "Friday", "Saturday"};

// Column names by index into kColumnLetters ("xRSPQBCrspqbcdDeEN"); x writes nothing.
// clang-format off
const char* const kColumnNames[] = {
    "",                 " #requests",   " #7-day-requests",   " #pages",   " #7-day-pages",
    " #bytes",          " #7-day-bytes", " %requests",        " %7-day-requests",
    " %pages",          " %7-day-pages", " %bytes",           " %7-day-bytes",
    " last-date",       " last-time",   " first-date",        " first-time", " number",
};
// clang-format on
static_assert(sizeof(kColumnNames) / sizeof(kColumnNames[0]) == sizeof(kColumnLetters) - 1);

// The optional capabilities of this build, each listed only when it is built in.
struct BuildCapability {
  // Written as it stands with fputs, so the text carries its own indent and line end.
  const char* line;
  bool included;
};
// clang-format off
const BuildCapability kBuildCapabilities[] = {
    {"  Pie chart code included\n",   true},
    {"  Pipes included\n",            true},
    {"  DNS lookup code included\n",  true},
    {"  No DNS timeouts\n",           true},   // a look-up waits as long as the resolver does
    {"  Using open() function\n",     true},
};
// clang-format on

const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// "none", "all", or the known letters of set in the set's order.
void writeLetters(FILE* out, const char* heading, const std::string& set, const char* known) {
  // The known letters act as a filter on what is shown: set "FXC" with known "CDEFLMR" prints
  // "FC". A set made up of unknown letters alone therefore reads as "none". The test for "all"
  // looks at the unfiltered set and needs the whole alphabet in order; a set with just the known
  // letters is listed letter by letter.
  fprintf(out, "%s on: ", heading);
  std::string shown;
  // The test for a zero character is needed because strchr would find it at the end of known and
  // count it as a known letter.
  for (char c : set)
    if (c && strchr(known, c)) shown += c;
  if (shown.empty()) {
    fputs("none\n", out);
  } else if (set == "ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
    fputs("all\n", out);
  } else {
    fprintf(out, "%s\n", shown.c_str());
  }
}

// The word in what brings its own spacing: "cache " gives "Reading cache files:" and "log" gives
// "Reading logfiles:". Formats are listed on request, which the caller makes for logfiles and not
// for cache files.
void writeFileList(FILE* out, const char* what, const LogFileEntry* list, bool formats) {
  fprintf(out, "Reading %sfiles:\n", what);
  if (!list) fputs("  none\n", out);
  for (const LogFileEntry* e = list; e; e = e->next) {
    fprintf(out, "  %s\n", e->name);
    checkFileOpens(out, e->name);
    if (!formats) continue;
    fputs("    Logfile format:\n", out);
    listFormats(out, e->formats);
    // The plus sign is added by hand because %d writes a sign for negative numbers alone: 90
    // becomes "+90" and -90 stays "-90". An offset of 0 is left out.
    if (e->timeOffset != 0)
      fprintf(out, "    Times in logfile offset by %s%d minutes\n", e->timeOffset > 0 ? "+" : "",
              e->timeOffset);
  }
}

// A TimeCode counts minutes, so dividing by the minutes of a day gives the day number and the
// remainder gives the time: a remainder of 1439 prints as 23:59. The leading space lets a "from"
// and a "to" part follow each other on the caller's line.
void writeTimeLimit(FILE* out, const char* word, TimeCode code) {
  CalendarDate d = dayToDate(code / MINUTES_PER_DAY);
  unsigned minute = code % MINUTES_PER_DAY;
  fprintf(out, " %s %02u/%s/%u at %02u:%02u", word, d.day, kMonths[d.month], d.year, minute / 60,
          minute % 60);
}

// The expression prefix a pattern carries ("REGEXPI:" or "REGEXP:", any case), or "".
const char* regexPrefix(const char* pattern) {
  // The result is the upper-case spelling, but it is as long as the prefix found in the pattern.
  // Callers rely on that: they print the result and then skip its length, so "regexp:^/a" is shown
  // as "REGEXP:^/a". With "" nothing is skipped.
  if (startsWithIgnoreCase(pattern, "REGEXPI:")) return "REGEXPI:";
  if (startsWithIgnoreCase(pattern, "REGEXP:")) return "REGEXP:";
  return "";
}

// An include/exclude chain (held newest first) listed oldest first.
void writeChain(FILE* out, const char* prefix, const char* name, const FilterEntry* chain) {
  if (!chain) return;
  // The chain is linked in one direction, so its entries are collected first and then walked
  // backwards. The vector holds pointers and owns nothing.
  std::vector<const FilterEntry*> entries;
  for (const FilterEntry* e = chain; e; e = e->next) entries.push_back(e);
  fprintf(out, "%sIncluding (+) and excluding (-) the following %s:\n", prefix, name);
  fprintf(out, "%s  All %scluded, then\n", prefix, entries.back()->kind > 0 ? "ex" : "in");
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const FilterEntry* e = *it;
    // The prefix is looked for in entries of the two regular expression kinds alone. In an entry
    // of another kind, text that happens to begin like a prefix belongs to the pattern and is
    // printed unchanged.
    const bool regex = e->kind == FILTER_REGEX_INCLUDE || e->kind == FILTER_REGEX_EXCLUDE;
    const char* shownPrefix = regex ? regexPrefix(e->pattern) : "";
    const char* pattern = e->pattern + strlen(shownPrefix);
    // A pattern with nothing left after its prefix would print as an empty line end, so it is
    // shown as "[blanks]".
    fprintf(out, "%s  %c %s%s\n", prefix, e->kind > 0 ? '+' : '-', shownPrefix,
            *pattern ? pattern : "[blanks]");
  }
}

void writeAliases(FILE* out, const char* prefix, const char* name, const AliasEntry* list) {
  if (!list) return;
  fprintf(out, "%sAliasing %s as follows:\n", prefix, name);
  for (const AliasEntry* a = list; a; a = a->next) {
    // As in writeChain, the left side is split into prefix and rest for regular expressions, so
    // that the prefix appears in its standard spelling.
    const char* shownPrefix = a->regular ? regexPrefix(a->from) : "";
    fprintf(out, "%s  %s%s -> ", prefix, shownPrefix, a->from + strlen(shownPrefix));
    // The right side is held as pieces, each with optional text followed by an optional captured
    // part. Writing them in order rebuilds the replacement on one line.
    for (const ReplacementPiece* p = a->to; p; p = p->next) {
      fputs(p->text ? p->text : "", out);
      // The index goes up in steps of two for each captured part. For a regular expression, index
      // 2 is the first group and prints as $1, as 2 / 2 is 1. Other patterns have their first part
      // at index 0, so 1 is added: 0 prints as $1 and 2 as $2.
      if (p->index != NO_CAPTURE) fprintf(out, "$%d", p->index / 2 + (a->regular ? 0 : 1));
    }
    fputc('\n', out);
  }
}

void writePairs(FILE* out, const char* heading, const PairList* list, const char* joiner) {
  if (!list) return;
  fprintf(out, "%s as follows:\n", heading);
  // The joiner is placed directly before the second text, so it brings any space it needs: "by "
  // for the uncompress commands, "arg=" for the query keys of search engines.
  for (const PairList* p = list; p; p = p->next)
    fprintf(out, "  %s %s%s\n", p->first, joiner, p->second);
}

// Expects the table after finalisation, when its entries are status classes and can be compared
// with STATUS_UNCOUNTED. The entries below 100 and the one at 600 are not codes to list, so both
// loops run from 100 to 599.
void writeStatusCodes(FILE* out, const uint8_t* classes) {
  bool all = true;
  for (unsigned code = 100; code < 600; ++code)
    if (classes[code] == STATUS_UNCOUNTED) all = false;
  // With no code left out there is no restriction to report, so even the heading is omitted.
  if (all) return;
  fputs("Including only the following status codes:\n  ", out);
  bool any = false;
  for (unsigned code = 100; code < 600; ++code) {
    if (classes[code] == STATUS_UNCOUNTED) continue;
    // A run of counted codes is stretched as far as it goes and written as one range. If 200, 201,
    // 202 and 304 are counted, the line reads "200-202,304".
    unsigned last = code;
    while (last + 1 < 600 && classes[last + 1] != STATUS_UNCOUNTED) ++last;
    if (any) fputc(',', out);
    if (last == code) {
      fprintf(out, "%u", code);
    } else {
      fprintf(out, "%u-%u", code, last);
    }
    any = true;
    // The loop's own increment then moves to the code after the run, which is uncounted or 600, so
    // no code is listed twice.
    code = last;
  }
  fputs(any ? "\n" : "none\n", out);
}

// What a sort, a chart or a floor counts, by its quantity code; any other code is the bytes in
// the last 7 days.
const char* quantityText(unsigned q) {
  switch (q) {
    case REQUESTS:
      return "requests";
    case REQUESTS7:
      return "requests in the last 7 days";
    case PAGES:
      return "requests for pages";
    case PAGES7:
      return "requests for pages in the last 7 days";
    case BYTES:
      return "bytes";
    default:
      return "bytes in the last 7 days";
  }
}

// "number of requests\n" and the like, or the date of the last or first request.
void writeOrderText(FILE* out, unsigned q) {
  // The two dates have to be picked out before quantityText is called, because its default would
  // describe them as bytes in the last 7 days.
  if (q == LASTDATE) {
    fputs("date of last request\n", out);
  } else if (q == FIRSTDATE) {
    fputs("date of first request\n", out);
  } else {
    fprintf(out, "number of %s\n", quantityText(q));
  }
}

void writeSortText(FILE* out, unsigned code) {
  // ALPHABETICAL and RANDOM are orders, not quantities, and are handled here for the same reason:
  // the functions called below have no text for them.
  if (code == ALPHABETICAL) {
    fputs("alphabetically\n", out);
  } else if (code == RANDOM) {
    fputs("randomly\n", out);
  } else {
    fputs("by ", out);
    writeOrderText(out, code);
  }
}

// A chart goes by a count, never by a date.
void writeChartLine(FILE* out, ChartBy chart) {
  if (chart == CHART_NONE) {
    fputs("    No pie chart\n", out);
    return;
  }
  // CHART_ON must have been resolved to a quantity by the settings checks before this point, as
  // quantityText has no wording for it.
  fprintf(out, "    Plotting pie chart by number of %s\n", quantityText(chart));
}

// A count floor: "requests" and the like, singular for exactly one.
void writeCountFloor(FILE* out, unsigned long n, unsigned q) {
  // The count also changes the words after it: 1 gives "1 request for a page" and 2 gives "2
  // requests for pages".
  const bool one = n == 1;
  fprintf(out, "%lu ", n);
  switch (q) {
    case REQUESTS:
      fputs(one ? "request\n" : "requests\n", out);
      return;
    case REQUESTS7:
      fprintf(out, "%s in the last 7 days\n", one ? "request" : "requests");
      return;
    case PAGES:
      fputs(one ? "request for a page\n" : "requests for pages\n", out);
      return;
    case PAGES7:
      fprintf(out, "%s in the last 7 days\n", one ? "request for a page" : "requests for pages");
      return;
    case BYTES:
      fputs(one ? "byte\n" : "bytes\n", out);
      return;
    default:
      fprintf(out, "%s in the last 7 days\n", one ? "byte" : "bytes");
      return;
  }
}

void writeFloor(FILE* out, const char* heading, const Floor& f) {
  fputs(heading, out);
  const double v = f.value;
  const unsigned q = f.quantity;
  // A negative value is tested before the quantity is looked at, so a top N works for dates too:
  // -50 with LASTDATE prints "Top 50 items by date of last request".
  if (v < 0) {
    // The conversion cuts off the fraction, so a tiny amount is added first. A value stored as
    // -49.9999999999 would otherwise come out as 49 instead of 50.
    const unsigned long n = static_cast<unsigned long>(0.00000001 - v);
    fprintf(out, "Top %lu item%s by ", n, n == 1 ? "" : "s");
    writeOrderText(out, q);
    return;
  }
  // For the two dates the value is a TimeCode and not a count. This branch comes before the test
  // for 0, so a date floor is written as a date even when its value is 0.
  if (q == LASTDATE || q == FIRSTDATE) {
    fputs(q == LASTDATE ? "items with requests since " : "items with first request since ", out);
    // Converting a double that is too large for the integer type is undefined in C++, so the value
    // is limited to NO_UPPER_LIMIT before the cast.
    const double clamped = v > NO_UPPER_LIMIT ? NO_UPPER_LIMIT : v;
    fprintf(out, "%s\n",
            formatTimeCodeWith(kEnglishDateNames, "%d/%m/%y at %H:%n",
                               static_cast<TimeCode>(clamped), 1));
    return;
  }
  // Tested before the unit, so a floor of 0% is also shown as "[all items]".
  if (v == 0) {
    fputs("[all items]\n", out);
    return;
  }
  if (f.unit) {
    // The size passed to to_chars is one less than the array, which keeps room for the closing
    // zero. Fixed format without a precision gives the shortest exact text, so 0.5 prints as "0.5"
    // and 5 as "5". If the number does not fit, the text is left empty.
    char number[64];
    auto [end, error] =
        std::to_chars(number, number + sizeof number - 1, v, std::chars_format::fixed);
    *(error == std::errc() ? end : number) = '\0';
    fputs(number, out);
    // The unit selects the wording: 0.5 with '%' gives "0.5% of the requests", 10 with ':' gives
    // "10% of the maximum number of requests", and 5 with 'M' gives "5 Mbytes".
    if (f.unit == '%') {
      fprintf(out, "%% of the %s\n", quantityText(q));
    } else if (f.unit == ':') {
      fprintf(out, "%% of the maximum number of %s\n", quantityText(q));
    } else {
      fprintf(out, " %cbytes%s\n", f.unit, q == BYTES ? "" : " in the last 7 days");
    }
    return;
  }
  // The fraction is dropped here, so a floor of 2.9 requests is listed as "2 requests".
  writeCountFloor(out, static_cast<unsigned long>(v), q);
}

void writeColumns(FILE* out, const ColumnList& columns) {
  fputs("    Columns:", out);
  if (columns.col[0] == COLUMN_END) fputs(" <none>", out);
  // The walk relies on COLUMN_END closing the list. An index beyond the table of names is skipped,
  // not looked up.
  for (const uint8_t* c = columns.col; *c != COLUMN_END; ++c)
    if (*c < sizeof(kColumnNames) / sizeof(kColumnNames[0])) fputs(kColumnNames[*c], out);
  fputc('\n', out);
}

// Besides the charts, this decides whether the page settings of HTML, such as logo, image
// directory and Go To lines, are listed.
bool chartsDrawn(const Settings* s) { return s->output == XHTML || s->output == HTML; }

void writeReportLayout(FILE* out, const Settings* s, unsigned r) {
  const ReportSettings& rs = s->reports[r];
  // For styles without charts, checkReport leaves the chart setting as it was given, possibly
  // still CHART_ON. The chart lines below therefore depend on this flag.
  const bool charts = chartsDrawn(s);
  // Time reports end in this branch: they have columns and a graph letter, but no sort order,
  // floor or chart. Rows and date direction are added for reports 0 to 7.
  if (r < TIME_REPORT_COUNT) {
    writeColumns(out, rs.columns);
    if (r < BACK_REPORT_COUNT) {
      fputs("    Maximum number of rows: ", out);
      if (rs.rows == 0) {
        fputs("unlimited\n", out);
      } else {
        fprintf(out, "%u\n", rs.rows);
      }
    }
    fputs("    Graphing by ", out);
    // Upper and lower case of a graph letter name the same quantity. What is neither P nor R, in
    // either case, is described as bytes.
    if (rs.graph == 'P' || rs.graph == 'p') {
      fputs("requests for pages\n", out);
    } else if (rs.graph == 'R' || rs.graph == 'r') {
      fputs("requests\n", out);
    } else {
      fputs("bytes\n", out);
    }
    if (r < BACK_REPORT_COUNT)
      fprintf(out, "    Displaying %s dates at top\n", rs.back ? "latest" : "earliest");
    return;
  }
  if (r == REP_GENSUM) {
    // A missing list becomes an empty set, which writeLetters shows as "none".
    writeLetters(out, "    General Summary lines", s->genSumLines ? s->genSumLines : "",
                 "BCDEFGHIJKLMN");
    return;
  }
  writeColumns(out, rs.columns);
  // The size and processing time reports stop after columns and chart. The Status Code Report,
  // though of the same family, goes on to its sort order and floor.
  if (r == REP_SIZE || r == REP_PROCTIME) {
    if (charts) writeChartLine(out, rs.chart);
    return;
  }
  fputs("    Sorting ", out);
  writeSortText(out, rs.sortBy);
  writeFloor(out, "    Floor is: ", rs.floor);
  // SORT_NONE marks a report without sub-items; its sub-item floor has no meaning either, so both
  // lines are left out together.
  if (rs.subSortBy != SORT_NONE) {
    fputs("    Sorting sub-items ", out);
    writeSortText(out, rs.subSortBy);
    writeFloor(out, "    Floor for sub-items is: ", rs.subFloor);
  }
  if (charts) writeChartLine(out, rs.chart);
  writeChain(out, "    ", "in the report", rs.outputFilter);
  writeAliases(out, "    ", "in the report", rs.outputAliases);
  writeChain(out, "    ", "links in the report", rs.linkFilter);
}

void writeCharacter(FILE* out, const char* name, char c) {
  // Zero and space would be invisible in the output, and CHAR_NOT_GIVEN is a marker and not a
  // character to print, so each is replaced by a word in brackets.
  if (c == 0) {
    fprintf(out, "The %s is: [none]\n", name);
  } else if (c == ' ') {
    fprintf(out, "The %s is: [space]\n", name);
  } else if (c == CHAR_NOT_GIVEN) {
    fprintf(out, "The %s is: [from language file]\n", name);
  } else {
    fprintf(out, "The %s is: %c\n", name, c);
  }
}

// Each group of styles has its own width setting; a style without one gives 0.
unsigned stylePageWidth(const Settings* s) {
  switch (s->output) {
    case PLAIN:
    case ASCII:
      return s->plainPageWidth;
    case XHTML:
    case HTML:
      return s->htmlPageWidth;
    case LATEX:
      return s->latexPageWidth;
    default:
      return 0;
  }
}

void writeOutputSection(FILE* out, const Settings* s) {
  // Without a report the cache file is the one output left to describe, so the function returns
  // before the report order and the style settings.
  if (s->output == NONE) {
    fputs("Output style is NONE\n", out);
    if (isNoneName(s->cacheOutFile)) {
      fputs("No cache output file\n", out);
      fputs("NB OUTPUT NONE and no cache output file is an error!\n", out);
    } else {
      fprintf(out, "Cache output file is %s\n",
              isStdoutName(s->cacheOutFile) ? "stdout" : s->cacheOutFile);
    }
    return;
  }
  fputs("Report order is as follows:\n", out);
  // Reports that are off still appear with [OFF], but without their layout. The loop stops at the
  // end marker or at a number outside the table, so reportInfo is not called with a bad index.
  for (const uint8_t* p = s->reportOrder; *p != REPORT_ORDER_END && *p < REPORT_COUNT; ++p) {
    fprintf(out, "  %s [%s]\n", reportInfo(*p).name, onOff(s->reports[*p].on));
    if (s->reports[*p].on) writeReportLayout(out, s, *p);
  }

  const bool html = chartsDrawn(s);
  const char* outFile = s->outFile ? s->outFile : "-";
  fprintf(out, "Output file is %s\n", strcmp(outFile, "-") == 0 ? "stdout" : outFile);
  if (isNoneName(s->cacheOutFile)) {
    fputs("No cache output file\n", out);
  } else {
    fprintf(out, "Cache output file is %s\n", s->cacheOutFile);
  }
  const char* langFile = s->langFile ? s->langFile : "";
  fprintf(out, "Language file is %s\n", langFile);
  checkFileOpens(out, langFile);
  const char* domainsFile = s->domainsFile ? s->domainsFile : "";
  fprintf(out, "Domains file is %s\n", domainsFile);
  checkFileOpens(out, domainsFile);
  if (html)
    fprintf(out, "Go To lines are %s\n",
            s->gotos == 1   ? "on"
            : s->gotos == 2 ? "on at top and bottom only"
                            : "off");
  // Descriptions can be off by command or for want of a file, and the two cases are worded
  // differently so that the reader can tell which applies.
  if (!s->descriptions) {
    fputs("Report descriptions are off\n", out);
  } else if (!s->descFile) {
    fputs("Report descriptions are off (no descriptions file)\n", out);
  } else {
    fprintf(out, "Report descriptions file is %s\n", s->descFile);
    checkFileOpens(out, s->descFile);
  }
  fprintf(out, "Report spans are %s\n", onOff(s->reportSpan));
  if (s->reportSpan) fprintf(out, "Report span threshold is %u minutes\n", s->reportSpanThreshold);

  fputs("Output style is ", out);
  switch (s->output) {
    case XHTML:
      fputs("XHTML\n", out);
      if (isNoneName(s->styleSheet)) {
        fputs("Default (inline) style sheet\n", out);
      } else {
        fprintf(out, "Style sheet is %s\n", s->styleSheet);
      }
      // An empty prefix is no prefix too: "CSS prefix is " with nothing after it says
      // nothing.
      if (isNoneName(s->cssPrefix) || !*s->cssPrefix) {
        fputs("No CSS prefix\n", out);
      } else {
        fprintf(out, "CSS prefix is %s\n", s->cssPrefix);
      }
      break;
    case PLAIN:
      fputs("PLAIN\n", out);
      break;
    case ASCII:
      fputs("ASCII\n", out);
      break;
    case HTML:
      fputs("HTML\n", out);
      if (isNoneName(s->styleSheet)) {
        fputs("No style sheet\n", out);
      } else {
        fprintf(out, "Style sheet is %s\n", s->styleSheet);
      }
      break;
    case LATEX:
      fprintf(out, "LATEX (and PDFLATEX is %s)\n", onOff(s->pdfLatex));
      break;
    // XML is named as itself: listing it as COMPUTER with a field separator would describe a
    // style the run does not write.
    case XML:
      fputs("XML\n", out);
      break;
    case JSON:
      fputs("JSON\n", out);
      break;
    default:
      fputs("COMPUTER\n", out);
      fprintf(out, "The field separator is \"%s\"\n", s->compSep ? s->compSep : "");
      break;
  }

  if (diagnostics().cgi) fputs("Including CGI header lines\n", out);
  if (isNoneName(s->headerFile)) {
    fputs("No header file\n", out);
  } else {
    fprintf(out, "Header file is %s\n", s->headerFile);
    checkFileOpens(out, s->headerFile);
  }
  if (isNoneName(s->footerFile)) {
    fputs("No footer file\n", out);
  } else {
    fprintf(out, "Footer file is %s\n", s->footerFile);
    checkFileOpens(out, s->footerFile);
  }
  fprintf(out, "Host name for title is %s\n", s->hostName ? s->hostName : "");

  if (html) {
    if (isNoneName(s->hostUrl)) {
      fputs("Host name unlinked\n", out);
    } else {
      fprintf(out, "Host name linked to %s\n", s->hostUrl);
    }
    const bool logo = !isNoneName(s->logo);
    if (!logo) {
      fputs("No logo for title line\n", out);
    } else {
      fprintf(out, "Logo for title line is %s", s->logo);
      // This one logo name is completed with the extension that PNGIMAGES selects; another name is
      // printed as it was given.
      if (strcmp(s->logo, "ovelino") == 0) fprintf(out, ".%s", s->pngImages ? "png" : "gif");
      fputc('\n', out);
    }
    if (s->output == XHTML && logo) {
      if (isNoneName(s->logoUrl)) {
        fputs("Logo unlinked\n", out);
      } else {
        fprintf(out, "Logo linked to %s\n", s->logoUrl);
      }
    }
    if (s->selfContained) {
      fprintf(out, "Images embedded in the page, read from %s\n",
              s->imageFileDir ? s->imageFileDir : "");
    } else {
      fprintf(out, "URL of image directory is %s\n", s->imageDir ? s->imageDir : "");
    }
    fprintf(out, "Using %s images\n", s->pngImages ? "PNG" : "GIF");
    // Embedded charts have no directory, so with SELFCONTAINED the two directory lines are
    // replaced by a single statement. With no chart on, nothing is said about charts.
    if (anyChartOn(s) && s->selfContained) {
      fputs("Pie charts embedded in the page\n", out);
    } else if (anyChartOn(s)) {
      if (s->chartDir && *s->chartDir)
        fprintf(out, "URL of pie chart directory is %s\n", s->chartDir);
      fprintf(out, "Local location of pie chart directory is %s\n",
              s->localChartDir ? s->localChartDir : "");
    }
  } else if (s->output == COMPUTER || s->output == JSON) {
    if (isNoneName(s->hostUrl)) {
      fputs("No host URL\n", out);
    } else {
      fprintf(out, "Host URL is %s\n", s->hostUrl);
    }
  }

  // JSON writes every amount exactly, as a whole number.
  if (s->rawBytes || s->output == JSON) {
    fputs("Displaying exact bytes\n", out);
  } else {
    fprintf(out, "Displaying bytes rounded to %u decimal places\n", s->bytesDp);
  }
  // COMPUTER and JSON output is meant for programs, so the settings for graphs, separators and
  // page width are left out.
  if (s->output != COMPUTER && s->output != JSON) {
    fprintf(out, "The character for graph plotting is: %c\n", s->markChar);
    writeCharacter(out, "thousands separator", s->sepChar);
    writeCharacter(out, "thousands separator in tables", s->repSepChar);
    writeCharacter(out, "decimal point", s->decPoint);
    fprintf(out, "The page width is %u\n", stylePageWidth(s));
    fprintf(out, "The minimum graph width is %u\n", s->minGraphWidth);
  }
}

bool on(const Settings* s, unsigned report) { return s->reports[report].on != 0; }

}  // namespace

void checkFileOpens(FILE* out, const char* name) {
  // Standard input has no file to open by name, so it passes without a test.
  if (isStdinName(name)) return;
  FILE* file = fopen(name, "r");
  if (!file) {
    fputs("    Warning: cannot open that file\n", out);
    return;
  }
  // Opening is the whole test: nothing is read, and the file is closed at once. A failure adds a
  // warning line and the report carries on.
  fclose(file);
}

void writeSettingsReport(FILE* out, const Settings* s) {
  // The header has to be the first output, and the empty line after it ends the header. Text
  // written earlier would be taken for part of it.
  if (diagnostics().cgi) fputs("Content-Type: text/plain\n\n", out);
  fprintf(out, "This is ovelin version %s\n", OVELIN_VERSION);
  fprintf(out, "For more information on ovelin see docs/Readme.html or %s\n\n", kHomePage);

  fputs("Compile-time optional code:\n", out);
  for (const BuildCapability& c : kBuildCapabilities)
    if (c.included) fputs(c.line, out);
  fputs("Compile-time variables:\n", out);
  // The first pass handles the default configuration file, the second the mandatory one. A name of
  // "none" or standard input is shown as it is; other names are resolved against the configuration
  // directory, and the resolved name is also the one tested.
  for (int mandatory = 0; mandatory < 2; ++mandatory) {
    const char* name = mandatory ? kMandatoryConfigFile : kDefaultConfigFile;
    const bool none = equalsIgnoreCase(name, "none");
    const char* shown =
        none || isStdinName(name) ? name : resolvePath(nullptr, kConfigDirectory, name);
    fprintf(
        out,
        mandatory ? "  Madatory configuration file: %s\n" : "  Default configuration file: %s\n",
        shown);
    if (!none) checkFileOpens(out, shown);
  }

  fputs("Configuration files read:\n", out);
  if (!s->configFiles) fputs("  none\n", out);
  for (const StringList* f = s->configFiles; f; f = f->next) {
    if (isStdinName(f->text)) {
      fputs("  standard input\n", out);
    } else {
      fprintf(out, "  %s\n", f->text);
    }
  }

  writeLetters(out, "Warning types", diagnostics().warningLetters, "CDEFLMR");
  writeLetters(out, "Debugging types", diagnostics().debugLetters, "CDFSUV");
  // A frequency of 0 means no progress lines, and then nothing is printed. The thread count below
  // likewise stays unmentioned at 0, where the number is not fixed by the settings.
  if (s->run.progressFreq == 1) {
    fputs("Reporting progress every line\n", out);
  } else if (s->run.progressFreq > 1) {
    fprintf(out, "Reporting progress every %lu lines\n", s->run.progressFreq);
  }
  if (s->run.threads == 1)
    fputs("Reading logfiles with 1 thread\n", out);
  else if (s->run.threads > 1)
    fprintf(out, "Reading logfiles with %lu threads\n", s->run.threads);

  writeFileList(out, "cache ", s->cacheFiles, false);
  writeFileList(out, "log", s->logfiles, true);
  writePairs(out, "Uncompressing files", s->run.uncompress, "by ");

  const DateBounds& w = s->window;
  // The limits have reserved values for "no limit", which are not real dates and must not reach
  // writeTimeLimit. With one end open, just the other is written.
  if (w.from == NO_LOWER_LIMIT && w.to == NO_UPPER_LIMIT) {
    fputs("Analysing all dates\n", out);
  } else {
    fputs("Analysing dates", out);
    if (w.from != NO_LOWER_LIMIT) writeTimeLimit(out, "from", w.from);
    if (w.to != NO_UPPER_LIMIT) writeTimeLimit(out, "to", w.to);
    fputc('\n', out);
  }
  if (s->run.timeOffset != 0)
    fprintf(out, "Local computer time offset by %s%d minutes\n", s->run.timeOffset > 0 ? "+" : "",
            s->run.timeOffset);

  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
    writeChain(out, "", kKindPlurals[k], s->inputFilters[k]);
  writeStatusCodes(out, s->statusTable);
  writeChain(out, "", "as pages", s->pageInclude);
  writeChain(out, "", "search arguments", s->argsInclude);
  writeChain(out, "", "referrer search arguments", s->refArgsInclude);
  // Robot patterns and search engines are listed when a report that uses them is on, which keeps
  // settings without effect out of the listing.
  if (on(s, REP_OS)) writeChain(out, "", "as robots", s->robotInclude);
  if (on(s, REP_SEARCHQUERY) || on(s, REP_SEARCHWORD))
    writePairs(out, "Search engines", s->searchEngine, "arg=");
  if (on(s, REP_INTSEARCHQUERY) || on(s, REP_INTSEARCHWORD))
    writePairs(out, "Internal search engines", s->intSearchEngine, "arg=");
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
    writeAliases(out, "", kKindPlurals[k], s->inputAliases[k]);

  bool lowMem = false;
  // One level above 0 is enough to list the levels of all six kinds, zeros included.
  for (uint8_t level : s->lowMem) lowMem |= level != 0;
  if (lowMem) {
    fputs("LOWMEM settings are:\n", out);
    for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
      fprintf(out, "  %s: %d\n", kKindPlurals[k], s->lowMem[k]);
  } else {
    fputs("No LOWMEM commands in operation\n", out);
  }

  static const char* const kDnsLevels[] = {"NONE\n", "READ\n", "LOOKUP\n", "WRITE\n"};
  // The level is used directly as an index, so the order of the names must match the values of
  // DnsLevel. The lock file is mentioned for WRITE alone.
  fprintf(out, "DNS level is %s", kDnsLevels[s->run.dns]);
  if (s->run.dns != DNS_NONE) {
    fprintf(out, "DNS file is %s\n", s->run.dnsFile ? s->run.dnsFile : "");
    if (s->run.dns == DNS_WRITE)
      fprintf(out, "DNS lock file is %s\n", s->run.dnsLockFile ? s->run.dnsLockFile : "");
    fprintf(out, "Resolved DNS entries rechecked if older than %lu hours\n", s->run.dnsGoodHours);
    fprintf(out, "Unresolved DNS entries rechecked if older than %lu hours\n", s->run.dnsBadHours);
  }
  if (!isNoneName(s->run.geoipFile)) {
    fprintf(out, "Country database is %s\n", s->run.geoipFile);
  } else {
    fputs("No country database\n", out);
  }
  fprintf(out, "Filenames are case %s\n", s->caseInsensitive ? "insensitive" : "sensitive");
  if (s->dirSuffix && *s->dirSuffix) {
    fprintf(out, "DIRSUFFIX %s\n", s->dirSuffix);
  } else {
    fputs("No DIRSUFFIX\n", out);
  }

  writeOutputSection(out, s);
  // The remainder keeps the index within the seven names whatever number is stored.
  if (s->output != NONE) fprintf(out, "Weeks begin on %s\n", kDays[s->weekBeginsOn % 7]);
}
