// The compiled-in defaults as data: the commands dispatched with count -1, the per-report
// table, and the bounds of the File Size, Status Code and Processing Time tables.
#include "config/defaults.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "config/build_settings.h"
#include "config/command_table.h"
#include "config/config_messages.h"
#include "config/config_reader.h"
#include "config/config_state.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "input/format_commands.h"
#include "base/diagnostics.h"
#include "base/plain_file.h"
#include "base/process_exit.h"
#include "base/platform.h"
#include "base/pool.h"
#include "base/timecode.h"

namespace {

// One command row. applyDefaults walks the table from top to bottom and hands each row to
// applyDefault, so a later row acts on what earlier ones left: ALL OFF is dispatched before
// MONTHLY ON. A name may appear twice, as PAGEINCLUDE does, and then each row is a dispatch of its
// own.
struct DefaultCommand {
  // Passed to dispatchCommand as it stands, and printed in the fatal message when the row is
  // refused.
  const char* name;
  // The first argument, given as text even for numbers ("60"), because the command parses it as it
  // would a user's. The second argument is null for every default.
  const char* argument;
};

// Example row: {"HOSTNAME", "[my organisation]"} is HOSTNAME "[my organisation]".
// clang-format off
const DefaultCommand kDefaultCommands[] = {
    {"DEBUG",             "OFF"},
    {"WARNINGS",          "ON"},
    {"GENSUMLINES",       "ON"},
    {"LOGFILE",           "logfile.log"},
    {"CACHEFILE",         "none"},
    {"DIRSUFFIX",         "index.html"},
    {"DNS",               "NONE"},
    {"DNSGOODHOURS",      "100000"},
    {"DNSBADHOURS",       "336"},
    {"DNSFILE",           "dnscache"},
    {"DNSLOCKFILE",       "dnslock"},
    {"GEOIPFILE",         "none"},
    {"CASE",              "INSENSITIVE"},
    {"USERCASE",          "INSENSITIVE"},
    {"OUTPUT",            "XHTML"},
    {"PDFLATEX",          "ON"},
    {"HEADERFILE",        "none"},
    {"FOOTERFILE",        "none"},
    {"OUTFILE",           "stdout"},
    {"CACHEOUTFILE",      "none"},
    {"IMAGEDIR",          "images/"},
    {"PNGIMAGES",         "ON"},
    {"LASTSEVEN",         "ON"},
    {"RUNTIME",           "ON"},
    {"GOTOS",             "ON"},
    {"REPORTSPAN",        "OFF"},
    {"REPORTSPANTHRESHOLD", "60"},
    {"DESCRIPTIONS",      "ON"},
    {"LANGUAGE",          "ENGLISH"},
    {"REPORTORDER",       "x1QmWDdHwh4657oZSlLujJkKfsNnBbpvRMcPztiEIYyr"},
    {"BARSTYLE",          "b"},
    {"MARKCHAR",          "+"},
    {"RAWBYTES",          "OFF"},
    {"BYTESDP",           "2"},
    {"NOROBOTS",          "ON"},
    {"HOSTNAME",          "[my organisation]"},
    {"HOSTURL",           "none"},
    {"STYLESHEET",        "none"},
    {"LOGO",              "ovelino"},
    {"LOGOURL",           kHomePage},
    {"XMLDTD",            kXmlDtd},
    {"CSSPREFIX",         ""},
    {"WEEKBEGINSON",      "SUNDAY"},
    {"ASCIIPAGEWIDTH",    "76"},
    {"HTMLPAGEWIDTH",     "65"},
    {"LATEXPAGEWIDTH",    "65"},
    {"MINGRAPHWIDTH",     "15"},
    {"COMPSEP",           "\t"},
    {"304ISSUCCESS",      "ON"},
    {"PAGEINCLUDE",       "*/"},
    {"PAGEINCLUDE",       "REGEXPI:\\.html?$"},
    {"ERRLINELENGTH",     "78"},
    {"PROGRESSFREQ",      "0"},
    {"SETTINGS",          "OFF"},
    {"CGI",               "OFF"},
    {"TIMEOFFSET",        "0"},
    {"LOGTIMEOFFSET",     "0"},
    // Time reports: all GRAPH P, BACK off, COLS RP.
    {"TIMECOLS",          "RP"},
    {"ALLGRAPH",          "P"},
    {"ALLBACK",           "OFF"},
    {"ALL",               "OFF"},
    {"ALLCHART",          "ON"},
    {"MONTHLY",           "ON"},
    {"DAILYSUM",          "ON"},
    {"HOURLYSUM",         "ON"},
    {"GENERAL",           "ON"},
    {"DAYROWS",           "42"},
    {"HOURROWS",          "72"},
    {"QUARTERROWS",       "96"},
    {"FIVEROWS",          "288"},
};
// clang-format on

// One item report's defaults; floor and the sub-item fields are null where there is none.
struct ItemDefault {
  // Index into Settings::reports, and the key from which itemReportStem gives the front part of
  // the COLS and FLOOR command names.
  uint8_t report;
  // Stored straight into the report's settings after the command table has run, so it overrides
  // whatever those commands left there.
  uint8_t on;
  // Dispatched without a null test, so every row needs one.
  const char* columns;
  SortBy sortBy;
  // Null skips the FLOOR command altogether, as for REP_SIZE and REP_PROCTIME.
  const char* floor;
  const char* subCommand;  // the sub-item pattern command, whose stem names its floor
  // Read only when subCommand is set; the same holds for the three fields after it.
  const char* subPattern;
  // Spelled out because it can't be built from subCommand: SUBDOMAIN goes with SUBDOMFLOOR, and
  // SUBORG2 with SUBORGFLOOR.
  const char* subFloorCommand;
  // SORT_NONE only fills the place in rows without a sub-item command. It is not copied there, and
  // the report keeps the value it got from Settings().
  SortBy subSortBy;
  // Must not be null where subCommand is set, since it is dispatched without a test of its own.
  const char* subFloor;
};

// clang-format off
const ItemDefault kItemDefaults[] = {
    {REP_REQ,            1, "RbD", REQUESTS,     "20r",    "REQARGS",      "*?*", "REQARGSFLOOR",      REQUESTS, "10r"},
    {REP_REDIR,          0, "R",   REQUESTS,     "-30r",   "REDIRARGS",    "*?*", "REDIRARGSFLOOR",    REQUESTS, "10r"},
    {REP_FAIL,           0, "R",   REQUESTS,     "-30r",   "FAILARGS",     "*?*", "FAILARGSFLOOR",     REQUESTS, "10r"},
    {REP_TYPE,           1, "Rb",  BYTES,        "0.1%b",  "SUBTYPE",      "*",   "SUBTYPEFLOOR",      BYTES,    "0.1%b"},
    {REP_DIR,            1, "Rb",  BYTES,        "0.01%b", "SUBDIR",       "*",   "SUBDIRFLOOR",       BYTES,    "0.01%b"},
    {REP_HOST,           0, "Rb",  ALPHABETICAL, "-50r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_REDIRHOST,      0, "R",   REQUESTS,     "-20r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_FAILHOST,       0, "R",   REQUESTS,     "-20r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_DOM,            1, "Rb",  BYTES,        "0b",     "SUBDOMAIN",    "*",   "SUBDOMFLOOR",       BYTES,    "0.5%b"},
    {REP_REF,            0, "R",   REQUESTS,     "20r",    "REFARGS",      "*?*", "REFARGSFLOOR",      REQUESTS, "10r"},
    {REP_REFSITE,        0, "R",   REQUESTS,     "-30r",   "REFDIR",       "*",   "REFDIRFLOOR",       REQUESTS, "50r"},
    {REP_REDIRREF,       0, "R",   REQUESTS,     "-30r",   "REDIRREFARGS", "*?*", "REDIRREFARGSFLOOR", REQUESTS, "10r"},
    {REP_FAILREF,        0, "R",   REQUESTS,     "-30r",   "FAILREFARGS",  "*?*", "FAILREFARGSFLOOR",  REQUESTS, "10r"},
    {REP_BROWREP,        0, "RP",  PAGES,        "-40p",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_VHOST,          0, "Rb",  BYTES,        "-20b",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_REDIRVHOST,     0, "R",   REQUESTS,     "-20r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_FAILVHOST,      0, "R",   REQUESTS,     "-20r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_USER,           0, "Rb",  REQUESTS,     "-50r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_REDIRUSER,      0, "R",   REQUESTS,     "-20r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_FAILUSER,       0, "R",   REQUESTS,     "-20r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_ORG,            1, "Rb",  REQUESTS,     "-20r",   "SUBORG2",      "*",   "SUBORGFLOOR",       REQUESTS, "0.5%r"},
    {REP_SEARCHQUERY,    0, "R",   REQUESTS,     "-30r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_SEARCHWORD,     1, "R",   REQUESTS,     "-30r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_INTSEARCHQUERY, 0, "R",   REQUESTS,     "-30r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_INTSEARCHWORD,  0, "R",   REQUESTS,     "-30r",   nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_BROWSUM,        0, "NRP", PAGES,        "-20p",   "SUBBROW",      "*",   "SUBBROWFLOOR",      PAGES,    "-10p"},
    {REP_OS,             1, "NRP", PAGES,        "0p",     "SUBOS",        "*:*", "SUBOSFLOOR",        PAGES,    "0p"},
    {REP_SIZE,           1, "Rb",  ALPHABETICAL, nullptr,  nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_STATUS,         1, "R",   ALPHABETICAL, "0r",     nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
    {REP_PROCTIME,       0, "R",   ALPHABETICAL, nullptr,  nullptr,        nullptr, nullptr,           SORT_NONE, nullptr},
};
// clang-format on
static_assert(sizeof(kItemDefaults) / sizeof(kItemDefaults[0]) == REPORT_COUNT - FIRST_ITEM_REPORT);

// A compiled-in default comes from no configuration source: it gets a reading state of its own.
void applyDefault(Settings* s, const char* name, const char* argument) {
  ConfigState none;
  if (!dispatchCommand(s, &none, name, argument, nullptr, COUNT_DEFAULT)) {
    // A refused default ends the run instead of being skipped, so a mistyped table row shows up at
    // the first start after the change.
    fatal("Incorrect default given for %s in ovlnhead", name);
  }
}

}  // namespace

// clang-format off
const double kFileSizeBounds[] = {
    0, 10, 100, 1024, 10240, 102400, 1048576, 10485760, 104857600, 1073741824, -1,
};
// Bounds rise throughout, and each hundred closes with its own 99 entry (199, 299 and so on). A
// new code has to go in at its ascending place. The arrays are declared without a size in the
// header, so the closing -1 is what marks their end for users elsewhere.
const double kStatusCodeBounds[] = {
    100, 101, 199,
    200, 201, 202, 203, 204, 205, 206, 299,
    300, 301, 302, 303, 304, 305, 306, 307, 399,
    400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 499,
    500, 501, 502, 503, 504, 505, 506, 599,
    -1,
};
// Sixteen lower bounds before the -1. A value of 70 belongs to the range that starts at 50, and
// anything from 600000 up to the last one.
const double kProcTimeBounds[] = {
    0, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 60000, 120000, 300000,
    600000, -1,
};
// clang-format on

void applyProcessDefaults(const char* invocationName) {
  // These values are process-wide and lie outside Settings, so the fresh object assigned in
  // applyDefaults does not reset them.
  gStdinTaken = false;
  // Null is tested before the first character is read; a null and an empty name both give
  // "ovelin".
  diagnostics().programName = invocationName && *invocationName ? invocationName : "ovelin";
  diagnostics().channel = nullptr;
  // setvbuf has to come before any other use of the stream. Without a buffer, a message is out
  // before the next statement runs, even if the process then ends abruptly.
  setvbuf(stderr, nullptr, _IONBF, 0);
  // All warning letters are on and all debug letters off from here, so messages raised before the
  // WARNINGS and DEBUG rows are dispatched already follow the same choice.
  diagnostics().warningLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  diagnostics().debugLetters.clear();
  diagnostics().wrapWidth = 78;
  diagnostics().cgi = false;
  // Gets the name as it was passed in, null or empty included, not the "ovelin" fallback above.
  setProgramPath(invocationName);
  installSignalHandlers();
}

// Works in layers: a blank Settings, values stored directly, the log formats, the command rows,
// and last the item reports. The first step replaces the whole object, so anything put in s before
// the call is lost.
void applyDefaults(Settings* s) {
  *s = Settings();
  // The clock is read once, and both the time code and the message text are derived from that
  // reading, so they can't disagree.
  s->run.startTime = time(nullptr);
  s->run.startCode = localTimeCode(s->run.startTime);
  clockText(s->run.startTime, diagnostics().startTimeText);  // messages in CGI mode show it

  // The fill comes before the command rows because the table also holds the byte at
  // STATUS_304ISSUCCESS, next to the codes. Done later, it could wipe out what a command had
  // stored.
  for (unsigned code = 1; code < 100; ++code) s->statusTable[code] = 4;
  // These bytes are what statusCodeWanted judges until classifyStatusCodes replaces them with
  // classes.
  for (unsigned code = 100; code < 600; ++code) s->statusTable[code] = 255;
  s->statusTable[0] = 255;  // no status command yet
  // A marker, not a character to print. If sepChar or decPoint still holds it once the language
  // file is read, applyLanguageSeparators puts the language's own character there.
  s->sepChar = s->repSepChar = s->decPoint = CHAR_NOT_GIVEN;
  // A third state beside on and off; loadLanguage settles it from the character set when no
  // command has.
  s->searchCharConvert = SEARCHCHARCONVERT_NOT_GIVEN;

  setLogFormat(&s->defaultLogFormats, "DEFAULTLOGFORMAT", "AUTO", COUNT_DEFAULT);
  setLogFormat(&s->logFormats, "LOGFORMAT", "DEFAULT", COUNT_DEFAULT);
  for (const DefaultCommand& c : kDefaultCommands) applyDefault(s, c.name, c.argument);

  // Runs after kDefaultCommands so that each item report's own values win over broad commands such
  // as ALL. For REP_TYPE this stores on = 1 and BYTES, dispatches COLS "Rb" and FLOOR "0.1%b"
  // under the report's stem, then SUBTYPE "*" and SUBTYPEFLOOR "0.1%b", and stores BYTES for the
  // sub-items.
  for (const ItemDefault& d : kItemDefaults) {
    ReportSettings& r = s->reports[d.report];
    std::string stem = itemReportStem(d.report);
    r.on = d.on;
    r.sortBy = d.sortBy;
    applyDefault(s, (stem + "COLS").c_str(), d.columns);
    if (d.floor) applyDefault(s, (stem + "FLOOR").c_str(), d.floor);
    if (d.subCommand) {
      applyDefault(s, d.subCommand, d.subPattern);
      applyDefault(s, d.subFloorCommand, d.subFloor);
      r.subSortBy = d.subSortBy;
    }
  }
}
