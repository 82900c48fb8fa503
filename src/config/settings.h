// Settings: the one record of every configuration value of a run, with the 44 per-report
// ReportSettings and the small value types the commands store (column lists, floors, sort
// and chart codes). Filled by the configuration commands and the defaults; after the
// settings are finished every other subsystem only reads it (the report trees and the
// derived items excepted).
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/run_settings.h"
#include "input/logfile_entry.h"
#include "store/columns.h"
#include "base/lists.h"
#include "base/timecode.h"

// Records owned by other subsystems; Settings only points at them.
struct FilterEntry;
struct AliasEntry;

// The six item kinds (VHOST 0 .. HOST 5, store/item_kind.h) index every per-kind array below;
// DataColumn (store/columns.h) names the counters.
constexpr unsigned DATA_COLUMN_COUNT = COUNTER_COLUMNS;  // the real counters

// A sort key: one of REQUESTS, REQUESTS7, PAGES, PAGES7, LASTDATE (= DATE), FIRSTDATE,
// BYTES, BYTES7, ALPHABETICAL, RANDOM; SORT_NONE for a report without sub-items.
using SortBy = uint8_t;
constexpr SortBy SORT_NONE = 255;

// A chart quantity: a count code (REQUESTS..PAGES7, BYTES, BYTES7), CHART_NONE, or CHART_ON
// (resolved to a quantity by the settings checks).
using ChartBy = uint8_t;
constexpr ChartBy CHART_NONE = 8;
constexpr ChartBy CHART_ON = 9;

// The report's columns: indexes into kColumnLetters, at most 17, ended by COLUMN_END.
constexpr const char kColumnLetters[] = "xRSPQBCrspqbcdDeEN";  // x is 0, N is 17
constexpr unsigned MAX_COLUMNS = 17;
constexpr uint8_t COLUMN_END = 18;
struct ColumnList {
  uint8_t col[MAX_COLUMNS + 1] = {COLUMN_END};
};

// A floor: value with an optional unit ('%', ':', or a byte prefix k M G T P E Z Y; 0 for
// none) and the quantity it counts (a SortBy code). A negative value asks for the top N.
struct Floor {
  double value = 0;
  char unit = 0;
  SortBy quantity = REQUESTS;
};

// OUTPUT values.
enum OutputStyle : uint8_t {
  XHTML = 0,
  PLAIN = 1,
  ASCII = 2,
  HTML = 3,
  LATEX = 4,
  COMPUTER = 5,
  XML = 6,
  NONE = 7,  // also CACHE: no report
  JSON = 8,
};

// Report numbers: the position of the report's code in kReportCodes.
constexpr const char kReportCodes[] = "1QmWDH45dhw67xrEItiSlLofskKBvRMujJZNnYybpzcP";
enum ReportNumber : uint8_t {
  REP_YEAR, REP_QUARTERLY, REP_MONTH, REP_WEEK, REP_DAYREP, REP_HOURREP, REP_QUARTERREP,
  REP_FIVEREP, REP_DAYSUM, REP_HOURSUM, REP_WEEKHOUR, REP_QUARTERSUM, REP_FIVESUM,
  REP_GENSUM,
  REP_REQ, REP_REDIR, REP_FAIL, REP_TYPE, REP_DIR, REP_HOST, REP_REDIRHOST, REP_FAILHOST,
  REP_DOM, REP_REF, REP_REFSITE, REP_REDIRREF, REP_FAILREF, REP_BROWREP, REP_VHOST,
  REP_REDIRVHOST, REP_FAILVHOST, REP_USER, REP_REDIRUSER, REP_FAILUSER, REP_ORG,
  REP_SEARCHQUERY, REP_SEARCHWORD, REP_INTSEARCHQUERY, REP_INTSEARCHWORD, REP_BROWSUM,
  REP_OS, REP_SIZE, REP_STATUS, REP_PROCTIME,
  REPORT_COUNT
};
static_assert(REPORT_COUNT == sizeof(kReportCodes) - 1);
constexpr unsigned TIME_REPORT_COUNT = 13;   // 0..12
constexpr unsigned FIRST_ITEM_REPORT = 14;   // 14..43
constexpr unsigned BACK_REPORT_COUNT = 8;    // 0..7 have ROWS and BACK
constexpr uint8_t REPORT_ORDER_END = 255;

// One report's settings; a field is meaningful only for the reports its commands name.
struct ReportSettings {
  uint8_t on = 0;            // all 44
  ColumnList columns;        // all but the General Summary (COLS)
  char graph = 'P';          // time reports: B P R b p r (GRAPH)
  uint32_t rows = 0;         // reports 0..7, 0 = all (ROWS)
  uint8_t back = 0;          // reports 0..7, 1 = newest first (BACK)
  ChartBy chart = CHART_ON;  // item reports (CHART)
  SortBy sortBy = REQUESTS;  // item reports (SORTBY)
  SortBy subSortBy = SORT_NONE;  // reports with sub-items (...ARGSSORTBY, SUB...SORTBY)
  Floor floor;               // item reports (FLOOR)
  Floor subFloor{0, 0, SORT_NONE};  // reports with sub-items (...ARGSFLOOR, SUB...FLOOR)
  // Sub-item patterns (REQARGS, SUBDIR ...), in command order; the run's report tree is
  // made from them at setup (setUpStores).
  StringList* subItems = nullptr;
  // Output include/exclude (REQINCLUDE/REQEXCLUDE ...): first is the command name, second
  // the pattern, in command order; outputFilter is the compiled chain.
  PairList* outputFilterArgs = nullptr;
  FilterEntry* outputFilter = nullptr;
  // LINKINCLUDE/LINKEXCLUDE and the like, kept as outputFilterArgs.
  PairList* linkFilterArgs = nullptr;
  FilterEntry* linkFilter = nullptr;
  // Output aliases (REQALIAS ...): (left, right) in command order; outputAliases compiled.
  PairList* outputAliasArgs = nullptr;
  AliasEntry* outputAliases = nullptr;
  StringList* chartExpand = nullptr;  // ...CHARTEXPAND
};

// Values of "not given" for the settings decided at finalisation.
constexpr char CHAR_NOT_GIVEN = static_cast<char>(255);
constexpr uint8_t SEARCHCHARCONVERT_NOT_GIVEN = 255;
constexpr uint8_t LANGUAGE_UNTRANSLATED = 254;
constexpr unsigned STATUS_TABLE_SIZE = 601;  // [0] policy, [1..599] codes, [600] 304ISSUCCESS
constexpr unsigned STATUS_304ISSUCCESS = 600;

// What the log fields must supply, decided by the settings checks from the reports that are
// on (or everything when a cache file is written); checkLogfileItems reads it for every
// logfile, including those whose format becomes known only while reading.
struct DataNeeds {
  bool kind[ITEM_KIND_COUNT] = {};  // the item kinds counted (VHOST .. HOST)
  bool date = false;
  bool status = false;
  bool bytes = false;
  bool procTime = false;
  bool statusCommand = false;   // a STATUSINCLUDE or STATUSEXCLUDE was given
  bool dateLimits = false;      // FROM or TO is in force
  unsigned bucketsPerDay = 1;   // time-of-day buckets kept per day: 1, 24, 96 or 288
};

// The run's counted data (item hashes and lists, column maps, range tables, totals) is not
// here: it is the Stores value (store/stores.h) that the run's owner passes down.
struct Settings {
  // ---- Input filters: per kind (FILEINCLUDE/FILEEXCLUDE ...; VHOST..HOST order) the
  // commands in order as (command name, pattern), and the compiled chains.
  PairList* inputFilterArgs[ITEM_KIND_COUNT] = {};
  FilterEntry* inputFilters[ITEM_KIND_COUNT] = {};
  PairList* pageIncludeArgs = nullptr;      // PAGEINCLUDE, PAGEEXCLUDE
  FilterEntry* pageInclude = nullptr;
  PairList* argsIncludeArgs = nullptr;      // ARGSINCLUDE, ARGSEXCLUDE
  FilterEntry* argsInclude = nullptr;
  PairList* refArgsIncludeArgs = nullptr;   // REFARGSINCLUDE, REFARGSEXCLUDE
  FilterEntry* refArgsInclude = nullptr;
  PairList* robotIncludeArgs = nullptr;     // ROBOTINCLUDE, ROBOTEXCLUDE
  FilterEntry* robotInclude = nullptr;
  // STATUSINCLUDE/STATUSEXCLUDE: [0] policy (255 no command, 0 include first, 4 exclude
  // first), [c] 0 keep / 4 drop / 255 unset; [600] is 304ISSUCCESS. Finalisation turns
  // codes 0..599 into status classes.
  uint8_t statusTable[STATUS_TABLE_SIZE] = {};

  // ---- Input aliases: per kind (FILEALIAS ...) the (left, right) pairs in command order.
  PairList* inputAliasArgs[ITEM_KIND_COUNT] = {};
  AliasEntry* inputAliases[ITEM_KIND_COUNT] = {};

  // ---- Search engines: (address pattern, query key)
  PairList* searchEngine = nullptr;     // SEARCHENGINE
  PairList* intSearchEngine = nullptr;  // INTSEARCHENGINE

  // ---- Date window
  char* from = nullptr;  // FROM text, nullptr when unset
  char* to = nullptr;    // TO text
  DateBounds window;     // FROM/TO and the seven days as time codes (the run's DateWindow
                         // starts from them)

  // ---- Files
  char* outFile = nullptr;       // OUTFILE
  char* cacheOutFile = nullptr;  // CACHEOUTFILE
  char* domainsFile = nullptr;   // DOMAINSFILE, nullptr unset
  char* descFile = nullptr;      // DESCFILE
  char* headerFile = nullptr;    // HEADERFILE
  char* footerFile = nullptr;    // FOOTERFILE
  char* langFile = nullptr;      // LANGFILE
  char* dirSuffix = nullptr;     // DIRSUFFIX
  unsigned dirSuffixLength = 0;
  LogFileEntry* logfiles = nullptr;    // LOGFILE, in order
  LogFileEntry* cacheFiles = nullptr;  // CACHEFILE, in order
  // The LOGFORMAT list in force (each new logfile entry takes it; the defaults make it
  // DEFAULT) and the DEFAULTLOGFORMAT list (AUTO) that finalisation gives entries whose list
  // is the DEFAULT placeholder.
  FormatListNode* logFormats = nullptr;
  FormatListNode* defaultLogFormats = nullptr;
  StringList* configFiles = nullptr;   // configuration files read, as resolved

  // ---- Output choices
  OutputStyle output = XHTML;            // OUTPUT
  uint8_t gotos = 1;                     // GOTOS: 0 off, 1 on, 2 few
  uint8_t descriptions = 1;              // DESCRIPTIONS
  uint8_t rawLanguageText = 0;
  uint8_t reportSpan = 0;                // REPORTSPAN
  uint8_t pdfLatex = 1;                  // PDFLATEX
  uint32_t reportSpanThreshold = 60;     // REPORTSPANTHRESHOLD = RSTHRESH
  uint8_t reportOrder[REPORT_COUNT + 1] = {};  // REPORTORDER, ended by REPORT_ORDER_END
  uint8_t lastSeven = 1;                 // LASTSEVEN
  uint8_t runTime = 1;                   // RUNTIME

  // ---- Per-report settings
  ReportSettings reports[REPORT_COUNT];

  // ---- Language
  uint8_t language = 11;                  // LANGUAGE code (11 ENGLISH)

  // ---- Data needs (decided by the settings checks)
  DataNeeds needs;

  // ---- Page texts
  char* hostName = nullptr;       // HOSTNAME
  char* hostUrl = nullptr;        // HOSTURL
  char* logo = nullptr;           // LOGO
  char* logoUrl = nullptr;        // LOGOURL
  char* imageDir = nullptr;       // IMAGEDIR
  char* styleSheet = nullptr;     // STYLESHEET
  char* cssPrefix = nullptr;      // CSSPREFIX
  char* chartDir = nullptr;       // CHARTDIR, nullptr unset
  char* localChartDir = nullptr;  // LOCALCHARTDIR
  char* xmlDtd = nullptr;         // XMLDTD
  char* baseUrl = nullptr;        // BASEURL, nullptr unset

  // ---- Number layout
  char markChar = '+';                    // MARKCHAR, 0 none
  uint8_t noRobots = 1;                   // NOROBOTS
  uint8_t rawBytes = 0;                   // RAWBYTES
  uint32_t bytesDp = 2;                   // BYTESDP
  uint8_t weekBeginsOn = 0;               // WEEKBEGINSON, 0 Sunday
  uint32_t plainPageWidth = 76;           // ASCIIPAGEWIDTH = PLAINPAGEWIDTH
  uint32_t htmlPageWidth = 65;            // HTMLPAGEWIDTH
  uint32_t latexPageWidth = 65;           // LATEXPAGEWIDTH
  uint32_t minGraphWidth = 15;            // MINGRAPHWIDTH
  char sepChar = CHAR_NOT_GIVEN;          // SEPCHAR, 0 none
  char repSepChar = CHAR_NOT_GIVEN;       // REPSEPCHAR
  char decPoint = CHAR_NOT_GIVEN;         // DECPOINT = DECPT
  char barStyle = 'b';                    // BARSTYLE a..j
  char* compSep = nullptr;                // COMPSEP = PRESEP
  char* genSumLines = nullptr;            // GENSUMLINES letters
  uint8_t pngImages = 1;                  // PNGIMAGES
  uint8_t selfContained = 0;              // SELFCONTAINED: images and charts in the page
  // SELFCONTAINED with HTML or XHTML: the directory the images are read from (IMAGEDIR,
  // beside the program unless absolute), set by the finalisation; nullptr otherwise.
  char* imageFileDir = nullptr;

  // ---- Organisation sub-items, dispatched as SUBORG2 at finalisation
  StringList* subOrg = nullptr;  // SUBORG

  // ---- Run-wide settings (progress, threads, SETTINGS, offsets, UNCOMPRESS, DNS, DOMLEVEL)
  RunSettings run;

  // ---- Memory and case
  uint8_t lowMem[ITEM_KIND_COUNT] = {};   // VHOSTLOWMEM .. HOSTLOWMEM, 0..3
  uint8_t caseInsensitive = 1;            // CASE: 1 INSENSITIVE, 0 SENSITIVE
  uint8_t userCaseInsensitive = 1;        // USERCASE
  uint8_t searchCharConvert = SEARCHCHARCONVERT_NOT_GIVEN;  // SEARCHCHARCONVERT
  uint8_t searchDecodeThreshold = 0;
};

// True when some item report that is on has a pie chart.
inline bool anyChartOn(const Settings* s) {
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r)
    if (s->reports[r].on && s->reports[r].chart != CHART_NONE) return true;
  return false;
}
