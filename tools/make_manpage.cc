// Writes the manual page ovelin.1 from its hand-written template and the program's own
// tables: every configuration command of the command table grouped by argument kind, the
// report codes of the switches, the keyword tables of the choice commands and the version.
//   make_manpage TEMPLATE OUTPUT
// Template lines "@COMMANDS@" and "@REPORT_SWITCHES@" are replaced; "@VERSION@" anywhere.
//   make_manpage --guide OUTPUT
// writes the same command groups as an XHTML fragment for the user's guide.
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/choice_tables.h"
#include "config/command_line.h"
#include "config/command_table.h"
#include "config/settings.h"
#include "input/builtin_formats.h"
#include "config/report_table.h"

namespace {

// Text for troff: backslashes and minus signs escaped.
std::string roff(const std::string& text) {
  // The text is rewritten in one pass, so the backslash put in for a minus sign is not itself
  // escaped again: "-settings" becomes "\-settings", and a single backslash becomes "\e", which
  // troff prints as a backslash. Other characters pass through as they are.
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

// Text lines of at most 79 characters, broken at blanks; a line that would begin with a
// control character is made plain text.
void writeText(std::ostream& out, const std::string& text) {
  // Reading by words folds runs of blanks and line breaks in the text into single separators, so
  // only the words and their order survive. An empty text writes nothing.
  std::istringstream words(text);
  std::string word, line;
  auto flush = [&] {
    // A full stop or an apostrophe in the first column would make troff take the line as a request
    // and not print it. The zero-width "\&" prevents that; it is added after the width test, so
    // such a line can be two characters longer than 79.
    if (line[0] == '.' || line[0] == '\'') out << "\\&";
    out << line << "\n";
    line.clear();
  };
  while (words >> word) {
    // The 1 stands for the blank before the word. With 70 characters in the line, a word of 8
    // still fits (79) and one of 9 starts a new line. A single word longer than 79 is not split
    // and gets a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > 79) flush();
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) flush();
}

// What a per-report field is, by its place in ReportSettings.
struct ReportField {
  // Counted from the start of one ReportSettings, not of Settings, and compared for equality with
  // the remainder that reportOf computes.
  size_t offset;
  // Used as a snprintf format with the report's name as its single argument, so it may hold one
  // "%s" at most, and a literal per cent sign would have to be doubled.
  const char* what;  // "%s" is the report's name
};
// A per-report field without a row here makes reportOf answer -1. Its commands are then looked up
// by name in kMeanings, and if they are absent there too, no page is written.
const ReportField kReportFields[] = {
    {offsetof(ReportSettings, on), "%s on or off"},
    {offsetof(ReportSettings, columns), "columns of the %s"},
    {offsetof(ReportSettings, graph), "what the bars of the %s show"},
    {offsetof(ReportSettings, rows), "number of rows of the %s (0: all)"},
    {offsetof(ReportSettings, back), "%s with the newest period first"},
    {offsetof(ReportSettings, chart), "pie chart of the %s"},
    {offsetof(ReportSettings, sortBy), "sort key of the %s"},
    {offsetof(ReportSettings, subSortBy), "sort key of the sub-items of the %s"},
    {offsetof(ReportSettings, floor), "floor of the %s"},
    {offsetof(ReportSettings, subFloor), "floor of the sub-items of the %s"},
    {offsetof(ReportSettings, subItems), "which items of the %s show sub-items"},
    {offsetof(ReportSettings, outputFilterArgs), "rows of the %s"},
    {offsetof(ReportSettings, linkFilterArgs), "rows of the %s written as links"},
    {offsetof(ReportSettings, outputAliasArgs), "names shown in the %s"},
    {offsetof(ReportSettings, chartExpand), "pie-chart slices of the %s broken down"},
};

// The meaning of every command that does not write one report's setting.
// clang-format off
const std::map<std::string, std::string> kMeanings = {
    {"LASTSEVEN", "figures for the last seven days in the General Summary"},
    {"RUNTIME", "the lines on when the program ran and how long it took"},
    {"REPORTSPAN", "the period each report covers, shown under it"},
    {"DESCRIPTIONS", "the description of each report, from the descriptions file"},
    {"PNGIMAGES", "image names end in .png (ON) or .gif (OFF)"},
    {"SELFCONTAINED", "HTML and XHTML pages hold their images and pie charts (as data: addresses, read from IMAGEDIR beside the program), so the page is one file; charts are drawn for standard output too"},
    {"304ISSUCCESS", "status 304 (not modified) counts as a successful request"},
    {"RAWBYTES", "byte amounts as plain numbers, without kilo-, mega- ... prefixes"},
    {"NOROBOTS", "HTML and XHTML reports ask search engines not to index them"},
    {"PDFLATEX", "LaTeX reports are written for pdflatex"},
    {"SEARCHCHARCONVERT", "characters of search terms decoded by the report's character set"},
    {"SETTINGS", "write the settings report instead of analysing (as -settings)"},
    {"CGI", "the report starts with an HTTP content-type header"},
    {"OUTPUT", "output style of the report"},
    {"DNS", "host-name look-ups: none, from the DNS file only, look up, or look up and write the DNS file"},
    {"GOTOS", "the go-to line of links between the reports (HTML, XHTML)"},
    {"CASE", "whether file names are compared without regard to case"},
    {"USERCASE", "whether user names are compared without regard to case"},
    {"WEEKBEGINSON", "first day of the week in the Weekly Report"},
    {"LANGUAGE", "language of the report's words"},
    {"TIMECOLS", "columns of all thirteen time reports"},
    {"ALLGRAPH", "what the bars of all thirteen time reports show"},
    {"ALL", "every report but the General Summary on or off"},
    {"ALLBACK", "newest period first in all eight time reports that list periods"},
    {"ALLCHART", "pie charts of all item reports"},
    {"REPORTSPANTHRESHOLD", "minutes a report's period must span for REPORTSPAN to show it"},
    {"BYTESDP", "decimal places of byte amounts with a prefix"},
    {"ASCIIPAGEWIDTH", "page width of PLAIN and ASCII reports, in characters"},
    {"HTMLPAGEWIDTH", "page width of HTML and XHTML reports, in characters"},
    {"LATEXPAGEWIDTH", "page width of LaTeX reports, in characters"},
    {"MINGRAPHWIDTH", "least width of the bars, in characters"},
    {"ERRLINELENGTH", "warnings are wrapped at this width (0: not wrapped)"},
    {"PROGRESSFREQ", "a progress line every so many logfile lines (0: none)"},
    {"THREADS", "threads reading logfiles (0: the available cores, at most 8; 1: a single thread)"},
    {"DNSGOODHOURS", "hours before a resolved address is looked up again"},
    {"DNSBADHOURS", "hours before an unresolved address is looked up again"},
    {"CHARTDIR", "directory of the pie charts, as the report refers to it"},
    {"LOCALCHARTDIR", "directory the pie charts are written to"},
    {"COMPSEP", "field separator of COMPUTER reports"},
    {"HOSTNAME", "name of the site in the report's title"},
    {"XMLDTD", "address of the document type definition named by XML reports"},
    {"HOSTURL", "address the site's name links to (none: no link)"},
    {"LOGO", "logo image of the title (none: no logo)"},
    {"LOGOURL", "address the logo links to"},
    {"STYLESHEET", "style sheet of XHTML and HTML reports (none: the built-in one)"},
    {"CSSPREFIX", "prefix of the style classes of XHTML reports"},
    {"BASEURL", "prefix of the links to requested files"},
    {"IMAGEDIR", "directory of the report's images, as the report refers to it"},
    {"HEADERFILE", "file copied into the report after its title (none: no file)"},
    {"FOOTERFILE", "file copied into the report at its end (none: no file)"},
    {"LANGFILE", "language file to use instead of the one LANGUAGE chooses"},
    {"CACHEOUTFILE", "cache file written with this run's counts (none: no file)"},
    {"DOMAINSFILE", "domains file (names of top-level domains)"},
    {"DESCFILE", "report descriptions file"},
    {"DIRSUFFIX", "file name that a request for its directory stands for"},
    {"FROM", "count only requests from this time on"},
    {"TO", "count only requests up to this time"},
    {"DNSFILE", "DNS cache file, shared between runs"},
    {"DNSLOCKFILE", "lock file that keeps two runs from writing the DNS file at once"},
    {"GEOIPFILE", "MaxMind DB country database that places numerical addresses under their "
                  "country in the Domain Report (none: no database)"},
    {"SUBORG", "domains whose organisations show sub-items in the Organisation Report"},
    {"SEPCHAR", "thousands separator in sentences"},
    {"REPSEPCHAR", "thousands separator in report tables"},
    {"DECPOINT", "decimal point"},
    {"MARKCHAR", "character of text bars"},
    {"BARSTYLE", "style of the bar images of HTML and XHTML reports"},
    {"VHOSTLOWMEM", "memory level for virtual hosts"},
    {"FILELOWMEM", "memory level for requested files"},
    {"USERLOWMEM", "memory level for users"},
    {"REFLOWMEM", "memory level for referrers"},
    {"BROWLOWMEM", "memory level for browsers"},
    {"HOSTLOWMEM", "memory level for hosts"},
    {"DEBUG", "kinds of debug lines written"},
    {"WARNINGS", "kinds of warnings written"},
    {"GENSUMLINES", "lines of the General Summary, by letter"},
    {"REPORTORDER", "order in which the reports are written, by code"},
    {"TIMEOFFSET", "minutes added to the present time"},
    {"LOGTIMEOFFSET", "minutes added to the times of the logfiles named after it"},
    {"LOGFILE", "logfile to read; an optional second argument is a prefix for its file names"},
    {"CACHEFILE", "cache file of an earlier run to read"},
    {"OUTFILE", "file the report is written to (stdout or -: standard output)"},
    {"ERRFILE", "file the diagnostics are written to (stderr: standard error)"},
    {"CONFIGFILE", "configuration file read at this point"},
    {"UNCOMPRESS", "logfiles matching the pattern are read through the command"},
    {"SEARCHENGINE", "a search engine's address pattern and the query keys of its search terms"},
    {"INTSEARCHENGINE", "the site's own search: address pattern and query keys"},
    {"DOMLEVEL", "how many levels of a domain name make an organisation"},
    {"FILEALIAS", "requested file names"},
    {"HOSTALIAS", "host names"},
    {"REFALIAS", "referrer addresses"},
    {"BROWALIAS", "browser names"},
    {"USERALIAS", "user names"},
    {"VHOSTALIAS", "virtual host names"},
    {"FILEINCLUDE", "requested files in the counts"},
    {"REFINCLUDE", "referrers in the counts"},
    {"BROWINCLUDE", "browsers in the counts"},
    {"USERINCLUDE", "users in the counts"},
    {"VHOSTINCLUDE", "virtual hosts in the counts"},
    {"HOSTINCLUDE", "hosts (patterns or address ranges) in the counts"},
    {"ARGSINCLUDE", "requested files among those that keep their query arguments"},
    {"REFARGSINCLUDE", "referrers among those that keep their query arguments"},
    {"PAGEINCLUDE", "requested files among the pages"},
    {"ROBOTINCLUDE", "browsers among the robots of the Operating System Report"},
    {"STATUSINCLUDE", "status codes in the counts: *, a code c, or the ranges c-, c-d and -d"},
    {"LOGFORMAT", "format of the logfiles named after it"},
    {"DEFAULTLOGFORMAT", "format of logfiles named without a LOGFORMAT before them"},
    {"APACHELOGFORMAT", "format of the logfiles named after it, as an Apache LogFormat string"},
    {"APACHEDEFAULTLOGFORMAT", "default format, as an Apache LogFormat string"},
};
// clang-format on

// The EXCLUDE twin of a pair shares its INCLUDE's chain but is no synonym of it.
std::string meaningKey(const std::string& name) {
  // The last occurrence must also be the end of the name. In FILEEXCLUDE it is found at 4, and 4 +
  // 7 is the length 11, so the key is FILEINCLUDE. A name with the word elsewhere, or not at all,
  // is its own key.
  size_t at = name.rfind("EXCLUDE");
  if (at != std::string::npos && at + 7 == name.size()) return name.substr(0, at) + "INCLUDE";
  return name;
}

bool endsWith(const std::string& s, const char* tail) {
  // The length is compared before the subtraction, because the sizes are unsigned: a name shorter
  // than the tail would otherwise give a huge start position, for which compare throws.
  size_t n = strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The report a command's target lies in, and the field, or -1.
int reportOf(const Target& target, const ReportField** field) {
  // Such targets have no position inside Settings, so the offset arithmetic below would mean
  // nothing for them.
  if (target.global || target.offset == NO_OFFSET) return -1;
  const size_t first = offsetof(Settings, reports);
  const size_t size = sizeof(ReportSettings);
  // The range is half open: the byte just after the last report's settings already belongs to
  // something else in Settings.
  if (target.offset < first || target.offset >= first + size * REPORT_COUNT) return -1;
  // The reports lie one after another, so the quotient is the report and the remainder the place
  // within it. If the array began at 1000 and one element took 100 bytes, offset 1230 would give
  // report 2 and place 30.
  const size_t report = (target.offset - first) / size;
  const size_t within = (target.offset - first) % size;
  // The offsets in the table are those of different members, so at most one row can match and the
  // loop needs no early exit.
  for (const ReportField& f : kReportFields)
    if (f.offset == within) *field = &f;
  // Success is read from *field itself, so the caller must pass in a pointer that is null
  // beforehand; whatItSets does so. An offset inside a report that matches no row gives -1, just
  // like a target outside the reports.
  return *field ? static_cast<int>(report) : -1;
}

// One entry of the page: a command with its synonyms and what it sets.
struct Entry {
  // In the order of the command table; the first name is the one the description was made from.
  std::vector<std::string> names;
  // Empty when no description was found. The entry is kept even so, and the command's name goes to
  // the list of missing ones.
  std::string what;
};

// A group of the page: one argument kind, or one keyword table of the choice kind.
struct Group {
  // Also the source of the group's anchor in the guide, so two headings must differ in more than
  // case and punctuation.
  const char* heading;
  // Kept unescaped: the manual page passes it through roff() and the guide through xhtml(), so
  // markup written here would appear as literal text. The same holds for the text below.
  const char* argument;  // troff text of the argument, shown with the heading
  const char* text;      // troff text describing the argument
  // Decides which commands the group lists. A command accepted by no group is not counted as
  // listed and one accepted by two groups is counted twice; the total is later compared with the
  // size of the command table.
  bool (*member)(const ConfigCommand&);
  // Null also for the choice group whose commands have differing tables; there whatItSets adds the
  // keywords to the single command.
  const KeywordTable* keywords;  // listed after the text when set
  // The default lets the other groups leave this initialiser out.
  bool formatNames = false;      // the built-in format names follow the text
};

bool isKind(const ConfigCommand& c, ArgKind k) { return c.kind == k; }
// Tables are told apart by address, not by content, so two tables with the same words remain
// different groups. The kind is tested first, and the table is looked up for choice commands only.
bool choiceOf(const ConfigCommand& c, const KeywordTable& table) {
  return c.kind == ArgKind::CHOICE && &choiceTableFor(c.name) == &table;
}
// Takes the choice commands left over by the on/off, sort key and pie chart groups, so the four
// together cover the kind without overlap. A further table with a group of its own has to be
// excluded here as well, or its commands would be listed twice.
bool ownTable(const ConfigCommand& c) {
  return c.kind == ArgKind::CHOICE && &choiceTableFor(c.name) != &kOnOffTable &&
         &choiceTableFor(c.name) != &kSortByTable && &choiceTableFor(c.name) != &kChartTable;
}

// clang-format off
const Group kGroups[] = {
    {"On/off settings", "ON | OFF",
     "ON or TRUE turns the setting on, OFF or FALSE turns it off.",
     [](const ConfigCommand& c) { return choiceOf(c, kOnOffTable); }, nullptr},
    {"Choices with their own keywords", "keyword",
     "One of the keywords listed with each command, in any case.",
     ownTable, nullptr},
    {"Sort keys", "key",
     "How the rows (or the sub-items) of an item report are sorted. Keywords:",
     [](const ConfigCommand& c) { return choiceOf(c, kSortByTable); }, &kSortByTable},
    {"Pie charts", "what",
     "Whether an item report has a pie chart, and what its slices measure; ON and SORTBY "
     "follow the report's sort key. Keywords:",
     [](const ConfigCommand& c) { return choiceOf(c, kChartTable); }, &kChartTable},
    {"Language", "language",
     "The language of the report's words, read from its language file in the lang "
     "directory beside the program. Keywords:",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::LANGUAGE); }, &kLanguageTable},
    {"Columns", "letters",
     "The columns of a report, in order, one letter each: R requests, S requests in the "
     "last seven days, P page requests, Q page requests in the last seven days, B bytes, C "
     "bytes in the last seven days, r s p q b c the same as percentages, d and D the date "
     "of the last request, e and E the date of the first request (D and E with the time), N the "
     "row number, x nothing.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::COLUMNS) || isKind(c, ArgKind::TIMECOLS); },
     nullptr},
    {"Bars of the time reports", "letter",
     "What the bars measure: R requests, P page requests, B bytes; the lower-case letters "
     "draw the bars with MARKCHAR instead of images.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::GRAPH) || isKind(c, ArgKind::ALLGRAPH); },
     nullptr},
    {"Whole sets", "ON | OFF",
     "One setting for a whole set of reports.",
     [](const ConfigCommand& c) {
       // Sharing a group does not merge these commands into one entry: entriesOf also compares the
       // kinds, which differ.
       return isKind(c, ArgKind::ALL) || isKind(c, ArgKind::ALLBACK) || isKind(c, ArgKind::ALLCHART);
     },
     nullptr},
    {"Numbers", "number",
     "A whole number, 0 or more.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::INTEGER) || isKind(c, ArgKind::LONG_INTEGER); },
     nullptr},
    {"Texts and file names", "text",
     "The text as given (quote it if it holds blanks). A file name without a / is taken "
     "beside the program (LANGFILE, DOMAINSFILE and DESCFILE in its lang directory). FROM "
     "and TO take a time: year, month and day as two digits each (or + or - "
     "and two digits, relative to today), optionally followed by a colon, the hour and the "
     "minute.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::STRING); }, nullptr},
    {"Lists", "item,item,...",
     "Items separated by commas, added to the list; none empties it.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::STRING_LIST); }, nullptr},
    {"Single characters", "character",
     "One character; none means no character.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::SINGLE_CHAR); }, nullptr},
    {"Bar style", "letter",
     "A letter from a to j.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::BAR_STYLE); }, nullptr},
    {"Memory levels", "0 | 1 | 2 | 3",
     "0 (the default) keeps every item of the kind in memory; higher levels keep less, so "
     "fewer reports can show the kind.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::LOWMEM); }, nullptr},
    {"Floors", "floor",
     "Which rows a report shows: a number and a letter for what it counts (r requests, s "
     "requests in the last seven days, p pages, q pages in the last seven days, b bytes, c "
     "bytes in the last seven days, d date of the last request, e date of the first). 20r "
     "shows rows with at least 20 requests, -30r the top 30 rows, 0.5%b rows with at least "
     "half a per cent of the bytes, 10kb at least 10 kilobytes, 240101d rows requested since "
     "1 January 2024.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::FLOOR); }, nullptr},
    {"Sub-items", "pattern,pattern,...",
     "Wildcard patterns of the items that are broken down into sub-items (* is any text).",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::SUBITEMS); }, nullptr},
    {"Letter sets", "letters",
     "ON or ALL for every letter, OFF or NONE for none, +letters to add, -letters to "
     "remove, or the letters themselves.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::LETTERS); }, nullptr},
    {"Report order", "codes",
     "The report codes (see the report switches above) in the order of writing; codes left "
     "out are added at the end.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::REPORTORDER); }, nullptr},
    {"Time offsets", "minutes",
     "A number of minutes, with an optional sign, at most 28 days either way.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::TIMEOFFSET); }, nullptr},
    {"Files", "name",
     "A file name; - or stdin is standard input. LOGFILE and CACHEFILE take names "
     "separated by commas, with * and ? as wildcards, and none empties the list. A name "
     "without a / in a configuration file is taken beside the program.",
     [](const ConfigCommand& c) {
       return isKind(c, ArgKind::LOGFILE) || isKind(c, ArgKind::CACHEFILE) ||
              isKind(c, ArgKind::OUTFILE) || isKind(c, ArgKind::ERRFILE) ||
              isKind(c, ArgKind::CONFIGFILE);
     },
     nullptr},
    {"Pairs", "first second",
     "Two arguments added to a list; none alone empties it.",
     [](const ConfigCommand& c) {
       return isKind(c, ArgKind::UNCOMPRESS) || isKind(c, ArgKind::SEARCHENGINE) ||
              isKind(c, ArgKind::DOMLEVEL);
     },
     nullptr},
    {"Aliases", "from to",
     "Names matching the pattern from are replaced by to: what the * of from matched takes "
     "the place of the * in to, and $1 to $9 stand for the first to ninth * (or the groups "
     "of a regular expression written REGEXP:expression, or REGEXPI: to ignore case). A to "
     "written PLAIN:text is used as it is. none alone empties the list.",
     [](const ConfigCommand& c) { return isKind(c, ArgKind::ALIAS); }, nullptr},
    {"Include and exclude", "pattern,pattern,...",
     "Items matching an INCLUDE pattern are kept and those matching an EXCLUDE pattern "
     "dropped; the last matching command decides. Patterns use * as a wildcard, or are "
     "regular expressions written REGEXP: or REGEXPI:; pages stands for the requests that "
     "count as pages. Host patterns may be address ranges such as 192.168.0.0/16 or "
     "10.0.0-5.",
     [](const ConfigCommand& c) {
       // The filter kinds share one description here. A new filter kind has to be added to this
       // test, since no other group accepts filters and its commands would otherwise be missing
       // from the count.
       return isKind(c, ArgKind::FILTER) || isKind(c, ArgKind::FILTER_STRIP_DOT) ||
              isKind(c, ArgKind::FILTER_STRIP_SLASH) || isKind(c, ArgKind::ADDRESS_FILTER) ||
              isKind(c, ArgKind::STATUS_FILTER);
     },
     nullptr},
    {"Log formats", "format",
     "A format described in the format language, or an Apache LogFormat string for the "
     "APACHE commands, or the name of a built-in format; AUTO detects the format from the "
     "first line of each logfile. Built-in formats:",
     [](const ConfigCommand& c) {
       return isKind(c, ArgKind::LOGFORMAT) || isKind(c, ArgKind::APACHE_LOGFORMAT);
     },
     nullptr, true},
};
// clang-format on

std::string formatNames() {
  std::string out;
  // Slots of a format's name array can be null and are skipped. For that reason the comma depends
  // on whether something has been written yet, not on the index.
  for (size_t i = 0; i < kBuiltinFormatCount; ++i)
    for (const char* name : kBuiltinFormats[i].names)
      if (name) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

// Gives the words in table order, as in "A, B, C", without a final full stop; callers that need
// one add it. Each row contributes its word, so here the index can decide about the comma.
std::string keywordsOf(const KeywordTable& table) {
  std::string out;
  for (size_t i = 0; i < table.size; ++i) {
    if (i) out += ", ";
    out += table.rows[i].word;
  }
  return out;
}

// What a command sets, or an empty text when nothing says so.
std::string whatItSets(const ConfigCommand& c) {
  // Must start as null, because reportOf leaves it alone when nothing matches and judges its
  // result by it.
  const ReportField* field = nullptr;
  int report = reportOf(c.target, &field);
  std::string what;
  // A target inside a report's settings needs no row in kMeanings: its text is put together from
  // the field's phrase and the report's name. For a report called "Daily Report", the phrase "%s
  // on or off" gives "Daily Report on or off".
  if (report >= 0) {
    char buffer[200];
    // The result is cut to 199 characters and the terminator if the phrase and the name together
    // are longer.
    snprintf(buffer, sizeof buffer, field->what, reportInfo(report).name);
    what = buffer;
    // The two commands of a pair write to the same field, so only the name tells which way the
    // filter works.
    if (endsWith(c.name, "EXCLUDE") || endsWith(c.name, "INCLUDE"))
      what =
          std::string(endsWith(c.name, "EXCLUDE") ? "excludes matching " : "includes matching ") +
          what;
  } else {
    // FILEEXCLUDE is looked up as FILEINCLUDE and finds "requested files in the counts"; with the
    // prefix below it reads "excludes matching requested files in the counts".
    auto found = kMeanings.find(meaningKey(c.name));
    // The empty text is a signal to entriesOf, which notes the command as missing, and the whole
    // output is then refused.
    if (found == kMeanings.end()) return "";
    what = found->second;
    // The test uses the command's own name, not the lookup key, in which an EXCLUDE name has
    // already become an INCLUDE one.
    if (endsWith(c.name, "EXCLUDE"))
      what = "excludes matching " + what;
    else if (endsWith(c.name, "INCLUDE"))
      what = "includes matching " + what;
  }
  // Applies to both branches above. These commands have no shared keyword list at the head of
  // their group, so the words follow the description, after a colon.
  if (c.kind == ArgKind::CHOICE && ownTable(c)) what += ": " + keywordsOf(choiceTableFor(c.name));
  // The table holds only the noun phrase: "host names" becomes "replaces host names as they are
  // read". An alias inside a report's settings changes what that report shows, so it gets the
  // shorter sentence of the next line.
  if (c.kind == ArgKind::ALIAS && report < 0) what = "replaces " + what + " as they are read";
  if (c.kind == ArgKind::ALIAS && report >= 0) what = "replaces " + what;
  return what;
}

// Joins the commands of a group into entries: synonyms share kind and target (an EXCLUDE
// and its INCLUDE share a target but are two commands).
std::vector<Entry> entriesOf(const Group& group, std::string* missing) {
  std::vector<Entry> entries;
  // Runs parallel to entries: firsts[e] is the command that opened entries[e], and later commands
  // are compared with it alone. The two vectors must grow together.
  std::vector<const ConfigCommand*> firsts;
  for (size_t i = 0; i < commandTableSize(); ++i) {
    const ConfigCommand& c = commandTable()[i];
    if (!group.member(c)) continue;
    bool joined = false;
    for (size_t e = 0; e < entries.size(); ++e) {
      const ConfigCommand& f = *firsts[e];
      // Commands without a target are kept out of this test, since their equal empty targets prove
      // nothing by themselves; the second test deals with them. Comparing the endings keeps
      // FILEINCLUDE and FILEEXCLUDE in two entries even though they fill the same chain.
      if (f.kind == c.kind && f.target == c.target && !(f.target == Target{nullptr, NO_OFFSET}) &&
          endsWith(f.name, "EXCLUDE") == endsWith(c.name, "EXCLUDE")) {
        // A synonym adds only its name. Its own description is not looked up, so kMeanings needs a
        // row just for the name that comes first in the command table.
        entries[e].names.push_back(c.name);
        joined = true;
        break;
      }
      // Commands without a target of their own are synonyms when they are the same kind.
      if (f.target == Target{nullptr, NO_OFFSET} && c.target == f.target && f.kind == c.kind) {
        entries[e].names.push_back(c.name);
        joined = true;
        break;
      }
    }
    if (joined) continue;
    // The description is made once, from the command that opens the entry.
    Entry entry{{c.name}, whatItSets(c)};
    // The search goes on after a gap, so one run names all the commands that lack a description.
    // The entry is still added, which lets its synonyms join it and be counted.
    if (entry.what.empty()) *missing += std::string(" ") + c.name;
    entries.push_back(entry);
    firsts.push_back(&c);
  }
  return entries;
}

void writeCommands(std::ostream& out, std::string* missing, size_t* listed) {
  for (const Group& group : kGroups) {
    // Names without a description are added to missing while the output goes on; the caller must
    // look at missing and listed before it uses what was written.
    std::vector<Entry> entries = entriesOf(group, missing);
    if (entries.empty()) continue;
    // The quotes make a heading of several words one argument of the macro. The heading is not
    // passed through roff(), so it must not contain a double quote or a backslash.
    out << ".SS \"" << group.heading << "\"\n";
    const std::string argument = group.argument;
    // An argument such as "item,item,..." already ends in dots and gets no further full stop.
    out << "Argument: \\fI" << roff(argument) << "\\fP" << (endsWith(argument, "...") ? "" : ".")
        << "\n";
    // Escaping has to come before wrapping: writeText puts in "\&" itself, and a later roff()
    // would turn its backslash into visible text. The widths are therefore those of the escaped
    // text.
    writeText(out, roff(group.text));
    if (group.keywords) writeText(out, roff(keywordsOf(*group.keywords) + "."));
    if (group.formatNames) writeText(out, roff(formatNames() + "."));
    // Sets the distance between paragraphs to nothing, so the commands follow each other without
    // blank lines. The plain .PD after the loop brings back the default for the next group.
    out << ".PD 0\n";
    bool first = true;
    for (const Entry& e : entries) {
      // Later .TP requests reuse the indent of the one before, so the width is given once. A new
      // .SS resets it, which is why first starts afresh for each group.
      out << (first ? ".TP 24n\n.B " : ".TP\n.B ");
      first = false;
      for (size_t i = 0; i < e.names.size(); ++i) {
        out << (i ? " = " : "") << roff(e.names[i]);
        // Counts names, not entries: "A = B" adds two. Only then can the total be compared with
        // the number of rows in the command table.
        ++*listed;
      }
      out << "\n";
      writeText(out, roff(e.what));
    }
    out << ".PD\n";
  }
}

// The report switches: each report's code and name, with the switches' own lists saying
// which codes also take a sort method and a floor.
void writeReportSwitches(std::ostream& out, std::string* missing) {
  out << ".PD 0\n";
  for (unsigned r = 0; r < REPORT_TABLE_SIZE; ++r) {
    const ReportInfo& info = reportInfo(r);
    // Being in this list is what makes the page say that the switch takes a sort method and a
    // floor.
    const bool sortable = strchr(kItemReportSwitches, info.code) != nullptr;
    // A report code found in neither list would be documented as a switch although the lists do
    // not know it. It is noted as missing, and main then writes no page.
    if (!sortable && !strchr(kPlainReportSwitches, info.code))
      *missing += std::string(" switch ") + info.code;
    out << ".TP\n.B " << roff(std::string(1, info.code)) << "\n"
        << roff(info.name) << (sortable ? " (sort and floor)" : "") << "\n";
  }
  out << ".PD\n";
}

// Text for XHTML.
std::string xhtml(const std::string& text) {
  // Works character by character, so the ampersand of an inserted "&lt;" is not escaped again.
  // Quotation marks stay as they are, which suits text between tags but not attribute values.
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// The anchor of a group in the guide: "commands-" and its heading in lower case.
std::string groupId(const Group& group) {
  // The prefix ends in a hyphen, so back() has a character to look at from the start. Runs of
  // other characters shrink to one hyphen: "On/off settings" gives "commands-on-off-settings".
  // Only letters, digits and hyphens come out, so the id can stand in an attribute unescaped.
  std::string id = "commands-";
  // The casts are needed because isalnum and tolower accept only unsigned char values and EOF,
  // while a plain char may be negative.
  for (const char* c = group.heading; *c; ++c)
    if (isalnum(static_cast<unsigned char>(*c)))
      id += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    else if (id.back() != '-')
      id += '-';
  return id;
}

// The command groups of the user's guide: a list of the groups, then for each its heading,
// the argument and its text, and each command with its synonyms and what it sets.
void writeGuideCommands(std::ostream& out, std::string* missing, size_t* listed) {
  out << "<ul>\n";
  for (const Group& group : kGroups) {
    // The groups are gone through twice, and the second pass reports the gaps. This string is
    // thrown away, so that a missing name does not appear twice in the message.
    std::string none;
    // The same emptiness test as in the second loop, so a link is written only when its heading
    // will be there too.
    if (!entriesOf(group, &none).empty())
      out << "<li><a href=\"#" << groupId(group) << "\">" << xhtml(group.heading) << "</a></li>\n";
  }
  out << "</ul>\n";
  for (const Group& group : kGroups) {
    std::vector<Entry> entries = entriesOf(group, missing);
    if (entries.empty()) continue;
    out << "<h3 id=\"" << groupId(group) << "\">" << xhtml(group.heading) << "</h3>\n";
    out << "<p>Argument: <var>" << xhtml(group.argument) << "</var>. " << xhtml(group.text);
    // The keywords and format names continue the same paragraph, hence the leading blank and the
    // closing full stop.
    if (group.keywords) out << " " << xhtml(keywordsOf(*group.keywords)) << ".";
    if (group.formatNames) out << " " << xhtml(formatNames()) << ".";
    out << "</p>\n<dl>\n";
    for (const Entry& e : entries) {
      out << "<dt>";
      for (size_t i = 0; i < e.names.size(); ++i) {
        out << (i ? " = " : "") << "<code>" << xhtml(e.names[i]) << "</code>";
        // Counted in the second pass only; counting in the list of links as well would double the
        // total.
        ++*listed;
      }
      out << "</dt>\n<dd>" << xhtml(e.what) << "</dd>\n";
    }
    out << "</dl>\n";
  }
}

int writeGuide(const char* path) {
  // The page is built in memory first, so a failed check leaves an existing output file as it was.
  std::ostringstream page;
  std::string missing;
  size_t listed = 0;
  writeGuideCommands(page, &missing, &listed);
  // The two tests catch different gaps: missing holds commands that have a group but no
  // description, while the count shows commands that did not land in exactly one group. In the
  // second case the list of names in the message can be empty.
  if (!missing.empty() || listed != commandTableSize()) {
    std::cerr << "make_manpage: the guide's commands are incomplete:" << missing << "\n";
    return 1;
  }
  std::ofstream out(path);
  out << page.str();
  // A failed open also puts the stream in a failed state, so this one test covers a path that
  // cannot be created as well as a failed write.
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the template form, which takes the same number of arguments and would treat
  // "--guide" as a template's name.
  if (argc == 3 && strcmp(argv[1], "--guide") == 0) return writeGuide(argv[2]);
  if (argc != 3) {
    std::cerr << "usage: make_manpage TEMPLATE OUTPUT | make_manpage --guide OUTPUT\n";
    // Wrong usage ends with 2; an unreadable template, an incomplete page or a failed write ends
    // with 1.
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "make_manpage: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream page;
  std::string missing;
  size_t listed = 0;
  std::string line;
  while (std::getline(in, line)) {
    // The whole line must equal the marker. With a blank or other text beside it, the line is
    // copied to the page like ordinary template text.
    if (line == "@COMMANDS@") {
      writeCommands(page, &missing, &listed);
      // The generated lines go straight to the page and are not searched for the version marker.
      continue;
    }
    if (line == "@REPORT_SWITCHES@") {
      writeReportSwitches(page, &missing);
      continue;
    }
    // Repeats until the line holds no marker, so several on one line are all replaced; 9 is the
    // marker's length. The search restarts at the beginning each time, so the version text must
    // not contain the marker itself. Escaping keeps a hyphen in the version correct in troff.
    for (size_t at; (at = line.find("@VERSION@")) != std::string::npos;)
      line.replace(at, 9, roff(OVELIN_VERSION));
    page << line << "\n";
  }
  // Checked before the count because this message can name the commands and switches concerned.
  if (!missing.empty()) {
    std::cerr << "make_manpage: nothing written for:" << missing << "\n";
    return 1;
  }
  // Also catches a template without the commands marker, where listed stays 0, and one with the
  // marker twice, where the names are counted twice.
  if (listed != commandTableSize()) {
    std::cerr << "make_manpage: " << listed << " of " << commandTableSize()
              << " commands placed in a group\n";
    return 1;
  }
  // Opening the file empties it, so it waits until both checks have passed.
  std::ofstream out(argv[2]);
  out << page.str();
  return out.good() ? 0 : 1;
}
