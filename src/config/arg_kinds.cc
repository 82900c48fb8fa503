// The handlers of the argument kinds, one per kind: count checks with the shared messages,
// parsing, and the write into the command's target. Reports, letters and codes follow the
// tables of settings.h and choice_tables.h.
#include "config/arg_kinds.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "config/choice_tables.h"
#include "config/config_messages.h"
#include "config/config_state.h"
#include "config/run_settings.h"
#include "input/aliases.h"
#include "input/filters.h"
#include "input/format_commands.h"
#include "input/logfile_entry.h"
#include "input/source.h"
#include "base/plain_file.h"
#include "base/diagnostics.h"
#include "base/platform.h"
#include "base/pool.h"
#include "base/text_util.h"

namespace {

// Carries out configuration commands once their name has been looked up. runHandler packs the
// arguments into an Args, works out the address of the setting and passes both to the handler for
// the command's kind, which checks the arguments, reports problems and writes the setting. Targets
// travel as void pointers, so a command's kind must agree with the type of its field. Handlers for
// files and formats also share two flags in ConfigState, newStage and logFormatPending, so the
// order of those commands matters. The file also holds the parser for floor texts and the index of
// the domain level table.
constexpr const char kAllLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The arguments a handler works with. For compiled-in defaults and command-line values the
// count is negative and the arguments given are exactly those present.
struct Args {
  const char* name;
  const char* a1;
  const char* a2;
  int count;
  ConfigState* reading;
  // How many arguments there are, whatever the source.
  int given() const { return count >= 0 ? count : (a2 ? 2 : (a1 ? 1 : 0)); }
  bool none() const { return a1 && equalsIgnoreCase(a1, "none"); }
};

void notEnough(const Args& a) { notEnoughArguments(a.name, a.a1, a.count); }
void tooMany(const Args& a) { tooManyArguments(a.name, a.a1, a.a2, a.count); }
// A caller that adds a second line to the message passes FIRST_OF_SEVERAL, so that the help
// trailer waits for that line.
void bad(const Args& a, WarnLine level = WarnLine::COMPLETE) {
  badArgument(a.name, a.a1, a.a2, a.count, level);
}

// The usual one-argument check: false (after "not enough") when there is no argument;
// "too many" for more than one, and the command goes on.
bool oneArgument(const Args& a, bool emptyIsMissing = false) {
  // A null first argument counts as missing whatever the count says, so callers may use a1 freely
  // after a true result.
  if (a.given() == 0 || !a.a1 || (emptyIsMissing && !*a.a1)) {
    notEnough(a);
    return false;
  }
  if (a.given() > 1) tooMany(a);
  return true;
}

// The non-empty comma-separated pieces of text.
std::vector<std::string> splitCommas(const char* text) {
  std::vector<std::string> pieces;
  std::string_view rest(text);
  while (true) {
    size_t comma = rest.find(',');
    std::string_view piece = rest.substr(0, comma);
    if (!piece.empty()) pieces.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return pieces;
}

bool endsWith(const char* text, const char* suffix) {
  size_t n = strlen(text), m = strlen(suffix);
  return n >= m && strcmp(text + n - m, suffix) == 0;
}

// ---- Choices

void handleChoice(void* target, const Args& a) {
  if (!oneArgument(a)) return;
  // The command's name picks the keyword table, and a negative value means that the keyword is not
  // in it. The target must be a one-byte field.
  int value = lookupKeyword(choiceTableFor(a.name), a.a1);
  if (value < 0) return bad(a);
  *static_cast<uint8_t*>(target) = static_cast<uint8_t>(value);
}

void handleLanguage(Settings* s, const Args& a) {
  if (!oneArgument(a)) return;
  int value = lookupKeyword(kLanguageTable, a.a1);
  if (value < 0) return bad(a);
  // The keyword is known but cannot be used, so the setting stays as it was and the message takes
  // two lines.
  if (value == LANGUAGE_UNTRANSLATED) {
    bad(a, WarnLine::FIRST_OF_SEVERAL);
    warn('C', WarnLine::CONTINUATION, "  (language not yet translated for version 5)");
    return;
  }
  s->language = static_cast<uint8_t>(value);
  // Choosing a language drops any language file named earlier.
  s->langFile = nullptr;
}

// ---- Columns, graphs and the whole-set switches

// Steps 2 to 4 of the columns kind for one report.
void applyColumns(ColumnList* target, const Args& a) {
  const char* text = a.a1;
  // The whole text is searched for capitals first, so that a small d or e counts as repeated even
  // when its capital comes later: "dD" keeps only D.
  bool hasD = strchr(text, 'D') != nullptr;
  bool hasE = strchr(text, 'E') != nullptr;
  bool warnedUnknown = false, warnedRepeated = false;
  ColumnList result;
  unsigned taken = 0;
  const char* p = text;
  for (; *p && taken < MAX_COLUMNS; ++p) {
    // The loop stops at the terminating null, which strchr would otherwise find at the end of
    // kColumnLetters and take for a column.
    const char* at = strchr(kColumnLetters, *p);
    if (!at) {
      if (!warnedUnknown) {
        warn('C', WarnLine::COMPLETE, "Ignoring unknown columns in\n%s %s", a.name,
             quoteForMessage(text).c_str());
        warnedUnknown = true;
      }
      continue;
    }
    uint8_t column = static_cast<uint8_t>(at - kColumnLetters);
    bool repeated = (*p == 'd' && hasD) || (*p == 'e' && hasE);
    for (unsigned i = 0; i < taken && !repeated; ++i) repeated = result.col[i] == column;
    if (repeated) {
      if (!warnedRepeated) {
        warn('C', WarnLine::COMPLETE, "Ignoring repeated columns in configuration command\n%s %s",
             a.name, quoteForMessage(text).c_str());
        warnedRepeated = true;
      }
      continue;
    }
    result.col[taken++] = column;
  }
  // The end mark goes after the last column taken, so col needs room for MAX_COLUMNS entries and
  // the mark.
  result.col[taken] = COLUMN_END;
  // Text left over here means that the list filled up before the argument ended. The columns
  // already taken are still used.
  if (*p || a.given() > 1) tooMany(a);
  *target = result;
}

void handleColumns(void* target, const Args& a) {
  if (a.given() == 0 || !a.a1) return notEnough(a);
  applyColumns(static_cast<ColumnList*>(target), a);
}

void handleTimeColumns(Settings* s, const Args& a) {
  if (!oneArgument(a)) return;
  Args single = a;
  // Extra arguments are hidden from applyColumns, which would otherwise report them again for
  // every time report. A negative count needs no change, because given() then goes by the
  // pointers.
  single.a2 = nullptr;
  if (single.count > 1) single.count = 1;  // the count was reported once already
  for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) applyColumns(&s->reports[r].columns, single);
}

// The graph letter, or 0 after its message.
char graphLetter(const Args& a) {
  if (a.given() == 0 || !a.a1 || !*a.a1) {
    notEnough(a);
    return 0;
  }
  // Further characters only bring a warning: "Bx" still selects B.
  if (a.a1[1] || a.given() > 1) tooMany(a);
  // The test for an empty argument above is needed here, since strchr also finds the null
  // character.
  if (!strchr("BPRbpr", a.a1[0])) {
    bad(a);
    return 0;
  }
  return a.a1[0];
}

void handleGraph(void* target, const Args& a) {
  if (char c = graphLetter(a)) *static_cast<char*>(target) = c;
}

void handleAllGraph(Settings* s, const Args& a) {
  if (char c = graphLetter(a)) {
    for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) s->reports[r].graph = c;
  }
}

void handleAll(Settings* s, const Args& a, bool back) {
  if (!oneArgument(a)) return;
  int value = lookupKeyword(kOnOffTable, a.a1);
  if (value < 0) return bad(a);
  if (back) {
    for (unsigned r = 0; r < BACK_REPORT_COUNT; ++r) s->reports[r].back = uint8_t(value);
  } else {
    for (unsigned r = 0; r < REPORT_COUNT; ++r) {
      // The general summary keeps its own switch; a command for all reports does not touch it.
      if (r != REP_GENSUM) s->reports[r].on = uint8_t(value);
    }
  }
}

void handleAllChart(Settings* s, const Args& a) {
  if (!oneArgument(a)) return;
  int value = lookupKeyword(kChartTable, a.a1);
  // The chart table may know other keywords, but only these two values are accepted for all
  // reports at once.
  if (value != CHART_ON && value != CHART_NONE) return bad(a);
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r) s->reports[r].chart = uint8_t(value);
}

// ---- Numbers, texts and characters

// An unsigned decimal with saturation at 4294967295; false after its message.
bool readUnsigned(const Args& a, unsigned long* value) {
  if (a.given() == 0 || !a.a1 || !*a.a1) {
    notEnough(a);
    return false;
  }
  // Requiring a digit first refuses signs and leading spaces.
  if (!isdigit(static_cast<unsigned char>(a.a1[0]))) {
    bad(a);
    return false;
  }
  unsigned long long n = 0;
  const char* p = a.a1;
  for (; isdigit(static_cast<unsigned char>(*p)); ++p) {
    n = n * 10 + static_cast<unsigned>(*p - '0');
    // Clamping at every step keeps the next n * 10 + 9 far inside 64 bits, however long the
    // number: "5000000000" ends as 4294967295.
    if (n > 4294967295ull) n = 4294967295ull;
  }
  // A tail such as the "abc" of "12abc" is reported, but 12 is still returned.
  if (*p || a.given() > 1) tooMany(a);
  *value = static_cast<unsigned long>(n);
  return true;
}

// isLong must match the declared type of the field, because the write goes through a void pointer
// and the two types can differ in size.
void handleInteger(void* target, const Args& a, bool isLong) {
  unsigned long value;
  if (!readUnsigned(a, &value)) return;
  if (isLong) {
    *static_cast<unsigned long*>(target) = value;
  } else {
    *static_cast<uint32_t*>(target) = static_cast<uint32_t>(value);
  }
}

void handleString(void* target, const Args& a) {
  if (!oneArgument(a)) return;
  *static_cast<char**>(target) = copyString(a.a1);
}

void handleStringList(void* target, const Args& a) {
  if (a.given() == 0 || !a.a1) return notEnough(a);
  StringList** list = static_cast<StringList**>(target);
  // A compiled-in default is appended whole: it is not split at commas and "none" has no special
  // meaning in it.
  if (a.count == COUNT_DEFAULT) {
    appendString(list, a.a1);
    return;
  }
  std::vector<std::string> pieces = splitCommas(a.a1);
  if (pieces.empty()) return bad(a);
  if (a.given() > 1) tooMany(a);
  // For this command ".uk" is stored as "uk".
  bool stripDot = strcmp(a.name, "DOMCHARTEXPAND") == 0;
  for (std::string& piece : pieces) {
    // "none" empties the list at its place among the pieces, so "a,none,b" leaves only b.
    if (piece == "none") {
      *list = nullptr;
      continue;
    }
    if (stripDot && piece[0] == '.') piece.erase(0, 1);
    appendString(list, piece.c_str());
  }
}

void handleSingleChar(void* target, const Args& a) {
  if (!oneArgument(a)) return;
  char* out = static_cast<char*>(target);
  // An empty argument and "none" both store the null character, which stands for no character at
  // all.
  if (!*a.a1 || a.none()) {
    *out = 0;
    return;
  }
  // With more than one argument oneArgument has already given this message, so it is held back
  // here.
  if (a.a1[1] && a.given() <= 1) tooMany(a);
  *out = a.a1[0];
}

void handleBarStyle(void* target, const Args& a) {
  if (a.given() == 0 || !a.a1 || !*a.a1) return notEnough(a);
  if (a.a1[1] || a.given() > 1) tooMany(a);
  // Folding first makes "C" and "c" the same style; the field holds a lower-case letter from a to
  // j.
  char c = static_cast<char>(tolower(static_cast<unsigned char>(a.a1[0])));
  if (c < 'a' || c > 'j') return bad(a);
  *static_cast<char*>(target) = c;
}

void handleLowMem(void* target, const Args& a) {
  if (a.given() == 0 || !a.a1 || !*a.a1) return notEnough(a);
  // The digit is checked before the extra characters, so a wrong value gives one message and not
  // two. "2" is stored as the number 2.
  if (a.a1[0] < '0' || a.a1[0] > '3') return bad(a);
  if (a.a1[1] || a.given() > 1) tooMany(a);
  *static_cast<uint8_t*>(target) = static_cast<uint8_t>(a.a1[0] - '0');
}

void handleFloor(const Settings* s, void* target, const Args& a) {
  if (a.given() == 0 || !a.a1 || !*a.a1) return notEnough(a);
  if (a.given() > 1) tooMany(a);
  // Relative dates in the floor count from the run's start time. The old floor stays when the text
  // cannot be read.
  if (!parseFloor(a.a1, s->run.startTime, static_cast<Floor*>(target))) bad(a);
}

// ---- Letter sets, report order, offsets

void applyLetters(std::string* set, const char* argument) {
  if (equalsIgnoreCase(argument, "ON") || equalsIgnoreCase(argument, "TRUE") ||
      equalsIgnoreCase(argument, "ALL")) {
    *set = kAllLetters;
    return;
  }
  if (equalsIgnoreCase(argument, "OFF") || equalsIgnoreCase(argument, "FALSE") ||
      equalsIgnoreCase(argument, "NONE")) {
    set->clear();
    return;
  }
  std::string text(argument);
  for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  // Reading the first character of an empty string is allowed and gives null, so an empty argument
  // takes the last branch and clears the set.
  if (text[0] == '-') {
    std::string kept;
    for (char c : *set) {
      // The search starts at 1 to pass over the sign.
      if (text.find(c, 1) == std::string::npos) kept += c;
    }
    *set = kept;
  } else if (text[0] == '+') {
    for (size_t i = 1; i < text.size(); ++i) {
      if (set->find(text[i]) == std::string::npos) *set += text[i];
    }
  } else {
    *set = text;
  }
}

void handleLetters(const ConfigCommand& command, void* target, const Args& a) {
  if (!oneArgument(a)) return;
  // Diagnostics sets are std::string objects and the other sets are char pointers, so the target
  // must be told apart before it is cast.
  if (command.target.inDiagnostics) {  // a diagnostics letter set
    applyLetters(static_cast<std::string*>(target), a.a1);
    return;
  }
  char** text = static_cast<char**>(target);
  // A set that was never given is null and is changed as if it were empty.
  std::string set = *text ? *text : "";
  applyLetters(&set, a.a1);
  *text = copyString(set);
}

// Whatever the argument, the stored order names each report exactly once: repeated letters are
// skipped, and reports not named are added in the order of kReportCodes.
void handleReportOrder(Settings* s, const Args& a) {
  if (a.given() == 0 || !a.a1) return notEnough(a);
  const char* setting = a.count == COUNT_DEFAULT ? "REPORTORDER in ovlnhead" : "REPORTORDER";
  bool taken[REPORT_COUNT] = {};
  bool warnedTwice[REPORT_COUNT] = {};
  uint8_t order[REPORT_COUNT + 1];
  unsigned n = 0;
  const char* p = a.a1;
  for (; *p && n < REPORT_COUNT; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // Other characters are passed over without a message, so they can separate the letters.
    if (!isalnum(c)) continue;
    const char* at = strchr(kReportCodes, c);
    if (!at) {
      warn('C', WarnLine::COMPLETE, "Spurious character %c in %s: ignoring it", c, setting);
      continue;
    }
    unsigned r = static_cast<unsigned>(at - kReportCodes);
    if (taken[r]) {
      if (!warnedTwice[r]) {
        warn('C', WarnLine::COMPLETE,
             "Character %c used more than once in %s: ignoring later occurrences", c, setting);
        warnedTwice[r] = true;
      }
      continue;
    }
    taken[r] = true;
    order[n++] = static_cast<uint8_t>(r);
  }
  // The loop also ends once all the reports are placed; any text after that point counts as too
  // much.
  if (a.given() > 1 || *p) tooMany(a);
  for (unsigned r = 0; r < REPORT_COUNT; ++r) {
    if (taken[r]) continue;
    warn('C', WarnLine::COMPLETE, "Character %c not used in %s: adding it at end", kReportCodes[r],
         setting);
    order[n++] = static_cast<uint8_t>(r);
  }
  order[n] = REPORT_ORDER_END;
  // Copies the whole local array with its end mark, so reportOrder must have at least REPORT_COUNT
  // + 1 entries.
  memcpy(s->reportOrder, order, sizeof order);
}

void handleTimeOffset(void* target, const Args& a) {
  if (a.given() == 0 || !a.a1 || !*a.a1) return notEnough(a);
  const char* p = a.a1;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // from_chars does not accept a leading plus, so it is skipped here, but only when a digit
  // follows.
  if (p[0] == '+' && digit(p[1])) {
    ++p;
  } else if (!(digit(p[0]) || (p[0] == '-' && digit(p[1])))) {
    return bad(a);
  }
  long long value = 0;
  const char* end = p + strlen(p);
  auto [stop, error] = std::from_chars(p, end, value);
  // On overflow from_chars leaves value at 0, which would pass the range test; this flag is what
  // gets such a number refused.
  bool huge = error == std::errc::result_out_of_range;
  if (huge) {  // skip the digits that did not fit
    stop = p + (*p == '-');
    while (digit(*stop)) ++stop;
  }
  if (*stop || a.given() > 1) tooMany(a);
  // Starts at the argument and not at p, so the messages show the plus sign but not any text after
  // the number.
  std::string number(a.a1, static_cast<size_t>(stop - a.a1));
  // The limit is 28 * 1440 = 40320 minutes either way, and the limit itself is allowed.
  if (huge || value > 40320 || value < -40320) {
    warn('C', WarnLine::COMPLETE,
         "Ignoring offset of more than 28 days in configuration command\n%s %s", a.name,
         number.c_str());
    return;
  }
  *static_cast<int*>(target) = static_cast<int>(value);
  // These offsets are unusual but valid: they are already stored, and only a warning follows. 45
  // gets the first message, while 1530 is a multiple of 30 above 25 * 60 and gets the second.
  if (value % 30 != 0) {
    warn('D', WarnLine::COMPLETE, "Offset not a multiple of 30 in configuration command\n%s %s",
         a.name, number.c_str());
  } else if (value > 1500 || value < -1500) {
    warn('D', WarnLine::COMPLETE, "Offset more than 25 hours in configuration command\n%s %s",
         a.name, number.c_str());
  }
}

// ---- Files


// Appends one logfile or cache-file entry named name (already split) to *list.
void addLogEntry(Settings* s, ConfigState* reading, LogFileEntry** list, bool isLogfile,
                 const char* name, const char* prefix, int count) {
  // The first file named in a new stage replaces what earlier stages listed, both logfiles and
  // cache files, whichever kind it is. This must come before the walk to the end of the list
  // below.
  if (reading->newStage) {
    s->logfiles = nullptr;
    s->cacheFiles = nullptr;
    reading->newStage = false;
  }
  // allocOrFail gives bare storage, so the entry is constructed in place to set its fields'
  // defaults.
  LogFileEntry* entry = new (allocOrFail(sizeof(LogFileEntry))) LogFileEntry();
  // Standard input and names from the command line are kept as typed; other plain names are placed
  // in the program's directory.
  if (isStdinName(name) || count == COUNT_COMMAND_LINE) {
    entry->name = copyString(name);
  } else {
    entry->name = resolvePath(nullptr, "", name);
  }
  // The entry takes the format list and offset in force at this moment, so an offset command must
  // come before the files it is meant for.
  entry->formats = s->logFormats;
  entry->timeOffset = s->run.logTimeOffset;
  if (prefix) {
    entry->prefix = copyString(prefix);
    entry->prefixLength = static_cast<int>(strlen(prefix));
    // Records where "%v" starts, so "/site%v/" gives 5, and -1 when the prefix has none.
    const char* v = strstr(prefix, "%v");
    entry->vhostPosition = v ? static_cast<int>(v - prefix) : -1;
  }
  // Walking to the last link keeps the files in command order.
  LogFileEntry** link = list;
  while (*link) link = &(*link)->next;
  *link = entry;
  if (isLogfile) {
    // The pending format now has a logfile that uses it.
    reading->logFormatPending = false;
  }
}

void addLogEntries(Settings* s, LogFileEntry** list, bool isLogfile, const Args& a,
                   const char* prefix) {
  std::vector<std::string> pieces = splitCommas(a.a1);
  if (pieces.empty()) return bad(a);
  for (const std::string& piece : pieces) {
    // "none" empties the list at its place, so files named after it in the same argument are kept.
    // For logfiles it also puts the format back to the default.
    if (piece == "none" || equalsIgnoreCase(piece, "none")) {
      *list = nullptr;
      if (isLogfile) setLogFormat(&s->logFormats, "LOGFORMAT", "DEFAULT", COUNT_DEFAULT);
      continue;
    }
    addLogEntry(s, a.reading, list, isLogfile, piece.c_str(), prefix, a.count);
  }
}

void handleLogfile(Settings* s, const Args& a) {
  if (a.given() == 0 || !a.a1) return notEnough(a);
  // Two arguments are normal here, the second being the prefix for every file in the first.
  if (a.given() > 2) tooMany(a);
  addLogEntries(s, &s->logfiles, true, a, a.a2);
}

void handleCacheFile(Settings* s, const Args& a) {
  if (!oneArgument(a)) return;
  addLogEntries(s, &s->cacheFiles, false, a, nullptr);
}

void handleOutFile(Settings* s, const Args& a) {
  if (!oneArgument(a)) return;
  // These names must not be turned into paths in the program's directory, as resolvePath would do
  // with a bare "-".
  if (strcmp(a.a1, "-") == 0 || equalsIgnoreCase(a.a1, "stdout") ||
      a.count == COUNT_COMMAND_LINE) {
    s->outFile = copyString(a.a1);
  } else {
    s->outFile = resolvePath(nullptr, "", a.a1);
  }
}

void handleErrFile(const Args& a) {
  if (!oneArgument(a)) return;
  redirectDiagnostics(a.a1);
}

// ---- Pair lists

// The count rules of every pair list; false when nothing is to be added.
bool pairCount(const Args& a, PairList** list) {
  if (a.given() == 0 || !a.a1) {
    notEnough(a);
    return false;
  }
  if (a.given() == 1 || !a.a2) {
    // A lone "none" empties the list, and that is already the whole command, so the caller still
    // gets false. Any other lone argument is missing its partner.
    if (a.none() && list) {
      *list = nullptr;
    } else {
      notEnough(a);
    }
    return false;
  }
  return true;
}

bool starsClash(const char* first, const char* second) {
  // "a*b*" is refused beside "x*" but accepted beside "x".
  return countChar(first, '*') > 1 && strchr(second, '*');
}

void handleUncompress(Settings* s, const Args& a) {
  if (!pairCount(a, &s->run.uncompress)) return;
  std::vector<std::string> patterns = splitCommas(a.a1);
  if (patterns.empty()) return bad(a);
  // All patterns are checked before the first is added, so a refused command changes nothing.
  for (const std::string& pattern : patterns) {
    if (starsClash(pattern.c_str(), a.a2)) return bad(a);
  }
  if (a.given() > 2) tooMany(a);
  for (const std::string& pattern : patterns) appendPair(&s->run.uncompress, pattern.c_str(), a.a2);
}

void handleSearchEngine(void* target, const Args& a) {
  PairList** list = static_cast<PairList**>(target);
  if (!pairCount(a, list)) return;
  // Here the second argument is the one split: one address with "q,query" becomes two pairs.
  std::vector<std::string> keys = splitCommas(a.a2);
  if (keys.empty() || starsClash(a.a1, a.a2)) return bad(a);
  if (a.given() > 2) tooMany(a);
  for (const std::string& key : keys) appendPair(list, a.a1, key.c_str());
}

void handleDomLevel(Settings* s, const Args& a) {
  if (a.given() == 0 || !a.a1) return notEnough(a);
  if (a.given() == 1 || !a.a2) {
    // "none" empties the whole table: a level list of its own would never be reached.
    if (a.none()) {
      for (PairList*& list : s->run.domLevel) list = nullptr;
    } else {
      notEnough(a);
    }
    return;
  }
  if (starsClash(a.a1, a.a2)) return bad(a);
  if (a.given() > 2) tooMany(a);
  // The pair goes to the list that domLevelIndex picks for its domain, so a lookup must use the
  // same index.
  appendPair(&s->run.domLevel[domLevelIndex(a.a1)], a.a1, a.a2);
}

// ---- Aliases, include/exclude chains and sub-item patterns: compiled at once by the input
// and store code, so that a pattern that does not compile is refused here. The arguments are
// also kept, in command order, beside what they compiled into.

// The compiled chain that belongs beside an argument list of Settings, or nullptr.
FilterEntry** compiledFilter(Settings* s, const void* args) {
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
    if (args == &s->inputFilterArgs[k]) return &s->inputFilters[k];
  if (args == &s->pageIncludeArgs) return &s->pageInclude;
  if (args == &s->argsIncludeArgs) return &s->argsInclude;
  if (args == &s->refArgsIncludeArgs) return &s->refArgsInclude;
  if (args == &s->robotIncludeArgs) return &s->robotInclude;
  for (ReportSettings& r : s->reports) {
    if (args == &r.outputFilterArgs) return &r.outputFilter;
    if (args == &r.linkFilterArgs) return &r.linkFilter;
  }
  return nullptr;
}

// Works like compiledFilter, and new alias lists need adding here in the same way.
AliasEntry** compiledAliases(Settings* s, const void* args) {
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
    if (args == &s->inputAliasArgs[k]) return &s->inputAliases[k];
  for (ReportSettings& r : s->reports)
    if (args == &r.outputAliasArgs) return &r.outputAliases;
  return nullptr;
}

CommandCall commandCall(const Args& a) {
  return CommandCall{a.name, a.a1, a.a2, a.count, &kConfigCommandMessages};
}

void handleAlias(Settings* s, void* target, const Args& a) {
  PairList** args = static_cast<PairList**>(target);
  AliasEntry** list = compiledAliases(s, target);
  if (!list) return;
  // A refused alias must not be recorded, or the kept arguments would no longer match the compiled
  // list.
  if (!addAlias(list, commandCall(a))) return;
  // addAlias has accepted a single argument, so the kept arguments are emptied as well.
  if (a.given() == 1 || !a.a2) {
    *args = nullptr;  // "none"
  } else {
    appendPair(args, a.a1, a.a2);
  }
}

void handleFilter(Settings* s, ArgKind kind, void* target, const Args& a) {
  PairList** args = static_cast<PairList**>(target);
  FilterEntry** chain = compiledFilter(s, target);
  if (!chain) return;
  // "none" clears the arguments and the compiled chain together, so that they stay in step.
  if (a.given() >= 1 && a.none()) {
    if (a.given() > 1) tooMany(a);
    *args = nullptr;
    *chain = nullptr;
    return;
  }
  // The name's ending decides the direction, so any command sent here that does not end in INCLUDE
  // is an exclusion.
  bool include = endsWith(a.name, "INCLUDE");
  CommandCall call = commandCall(a);
  bool added = kind == ArgKind::ADDRESS_FILTER
                   ? addAddressFilter(chain, call, include)
                   : addFilter(chain, call, include, kind == ArgKind::FILTER_STRIP_DOT,
                               kind == ArgKind::FILTER_STRIP_SLASH);
  // The command name is kept with each argument because inclusions and exclusions share one list.
  if (added) appendPair(args, a.name, a.a1);
}

// The patterns are only kept: the run's tree is made from them at setup, when the
// organisation cut's DOMLEVEL table is complete.
void handleSubItems(Settings*, void* target, const Args& a) {
  if (!oneArgument(a)) return;
  std::vector<std::string> pieces = splitCommas(a.a1);
  if (pieces.empty()) return bad(a);
  for (const std::string& piece : pieces)
    appendString(static_cast<StringList**>(target), piece.c_str());
}

// One status-code range piece: "*", "c", "c-", "c-d" or "-d" with codes 100..599.
bool parseStatusRange(const std::string& piece, unsigned* low, unsigned* high) {
  if (piece == "*") {
    *low = 100;
    *high = 599;
    return true;
  }
  const char* p = piece.c_str();
  const char* end = p + piece.size();
  // Reads one code at p and moves p past it; a missing number or one outside 100..599 makes the
  // whole piece fail.
  auto number = [&](unsigned* out) {
    auto [stop, error] = std::from_chars(p, end, *out);
    if (error != std::errc() || stop == p) return false;
    p = stop;
    return *out >= 100 && *out <= 599;
  };
  if (*p == '-') {
    ++p;
    *low = 100;
    if (!number(high)) return false;
  } else {
    if (!number(low)) return false;
    *high = *low;
    if (*p == '-') {
      ++p;
      *high = 599;
      if (p < end && !number(high)) return false;
    }
  }
  // Refuses trailing text and reversed ranges such as "500-400".
  return p == end && *low <= *high;
}

void handleStatusFilter(Settings* s, const Args& a) {
  if (!oneArgument(a)) return;
  bool include = endsWith(a.name, "INCLUDE");
  std::vector<std::string> pieces = splitCommas(a.a1);
  if (pieces.empty()) return bad(a);
  // The ranges are collected first, so one bad piece leaves the table unchanged.
  std::vector<std::pair<unsigned, unsigned>> ranges;
  for (const std::string& piece : pieces) {
    unsigned low, high;
    if (!parseStatusRange(piece, &low, &high)) return bad(a);
    ranges.emplace_back(low, high);
  }
  uint8_t mark = include ? 0 : 4;
  // Entry 0 takes the mark of the first command that finds 255 there; later commands leave it
  // alone. Codes start at 100, so the loop below never reaches it.
  if (s->statusTable[0] == 255) s->statusTable[0] = mark;
  for (auto [low, high] : ranges) {
    // Later ranges overwrite earlier ones, so the last command naming a code decides. The table
    // must reach index 599.
    for (unsigned code = low; code <= high; ++code) s->statusTable[code] = mark;
  }
}

void handleLogFormat(Settings* s, void* target, const Args& a, bool apache) {
  if (!oneArgument(a)) return;
  FormatListNode** list = static_cast<FormatListNode**>(target);
  if (apache) {
    setApacheLogFormat(list, a.name, a.a1, a.count);
  } else {
    setLogFormat(list, a.name, a.a1, a.count);
  }
  // Only the run's own format list sets the flag, which the next logfile entry clears.
  if (list == &s->logFormats) a.reading->logFormatPending = true;
}

}  // namespace

int sortByKeyword(const char* keyword) { return lookupKeyword(kSortByTable, keyword); }

unsigned domLevelIndex(const char* domain) {
  if (!domain[0]) return 676;
  // Lower-case letter pairs map to 0..675: "aa" is 26 * 97 + 97 - 2619 = 0, "uk" is 530 and "zz"
  // is 675. Only the first two characters count, and whatever falls outside shares slot 676.
  int index = 26 * static_cast<unsigned char>(domain[0]) + static_cast<unsigned char>(domain[1]) -
              2619;
  return index < 0 || index > 676 ? 676 : static_cast<unsigned>(index);
}

// A floor ends in a letter for its quantity, with a number and perhaps a unit, or a date, before
// it. *floor is written only on success.
bool parseFloor(const char* text, time_t now, Floor* floor) {
  size_t length = strlen(text);
  if (length == 0) return false;
  SortBy quantity;
  switch (toupper(static_cast<unsigned char>(text[length - 1]))) {
    case 'R': quantity = REQUESTS; break;
    case 'S': quantity = REQUESTS7; break;
    case 'P': quantity = PAGES; break;
    case 'Q': quantity = PAGES7; break;
    case 'B': quantity = BYTES; break;
    case 'C': quantity = BYTES7; break;
    case 'D': quantity = LASTDATE; break;
    case 'E': quantity = FIRSTDATE; break;
    default: return false;
  }
  Floor result{0, 0, quantity};
  if (quantity == LASTDATE || quantity == FIRSTDATE) {
    // A minus and a digit from 1 to 9 is a plain count, stored as negative: "-50D" gives -50. A
    // relative date such as "-00-01-00" starts with 0 and goes to parseTimeSpec.
    if (text[0] == '-' && text[1] >= '1' && text[1] <= '9') {
      double value = 0;
      std::from_chars(text + 1, text + length, value);
      result.value = -value;
    } else {
      TimeCode code;
      // Read like a FROM text in local time, so a date without a time means 00:00.
      if (!parseTimeSpec(now, text, true, false, &code)) return false;
      result.value = code;
    }
    *floor = result;
    return true;
  }
  // from_chars takes no leading plus, so it is stepped over.
  const char* start = text + (text[0] == '+');
  const char* last = text + length - 1;  // the quantity letter
  double value = 0;
  auto [stop, error] = std::from_chars(start, last, value);
  // from_chars also reads "inf" and "nan", which the last test keeps out.
  if (error != std::errc() || stop == start || !std::isfinite(value)) return false;
  // A single character between number and quantity is the unit: "10kB" gives 10, unit k and bytes.
  if (last - stop == 1) {
    char unit = *stop;
    bool isBytes = quantity == BYTES || quantity == BYTES7;
    // A negative number is refused with a unit but kept without one, so "-20R" passes and "-20%R"
    // does not.
    if (value < 0) return false;
    // The size letters apply to bytes only and depend on case. The blank in the string is there
    // for position, so it is ruled out separately.
    if (unit != '%' && unit != ':' && !(isBytes && unit != ' ' && strchr(" kMGTPEZY", unit))) {
      return false;
    }
    result.unit = unit;
  }
  result.value = value;
  *floor = result;
  return true;
}

void runHandler(Settings* s, ConfigState* reading, const ConfigCommand& command,
                const char* name, const char* arg1, const char* arg2, int count) {
  Args a{name, arg1, arg2, count, reading};
  // The address is worked out for every kind, though handlers that take only the settings do not
  // use it.
  void* target = targetAddress(s, command.target);
  // A new kind needs a case here, and its handler must cast the target to the type that its
  // commands point at.
  switch (command.kind) {
    case ArgKind::CHOICE: return handleChoice(target, a);
    case ArgKind::LANGUAGE: return handleLanguage(s, a);
    case ArgKind::COLUMNS: return handleColumns(target, a);
    case ArgKind::TIMECOLS: return handleTimeColumns(s, a);
    case ArgKind::GRAPH: return handleGraph(target, a);
    case ArgKind::ALLGRAPH: return handleAllGraph(s, a);
    case ArgKind::ALL: return handleAll(s, a, false);
    case ArgKind::ALLBACK: return handleAll(s, a, true);
    case ArgKind::ALLCHART: return handleAllChart(s, a);
    case ArgKind::INTEGER: return handleInteger(target, a, false);
    case ArgKind::LONG_INTEGER: return handleInteger(target, a, true);
    case ArgKind::STRING: return handleString(target, a);
    case ArgKind::STRING_LIST: return handleStringList(target, a);
    case ArgKind::SINGLE_CHAR: return handleSingleChar(target, a);
    case ArgKind::BAR_STYLE: return handleBarStyle(target, a);
    case ArgKind::LOWMEM: return handleLowMem(target, a);
    case ArgKind::FLOOR: return handleFloor(s, target, a);
    case ArgKind::SUBITEMS: return handleSubItems(s, target, a);
    case ArgKind::LETTERS: return handleLetters(command, target, a);
    case ArgKind::REPORTORDER: return handleReportOrder(s, a);
    case ArgKind::TIMEOFFSET: return handleTimeOffset(target, a);
    case ArgKind::LOGFILE: return handleLogfile(s, a);
    case ArgKind::CACHEFILE: return handleCacheFile(s, a);
    case ArgKind::OUTFILE: return handleOutFile(s, a);
    case ArgKind::ERRFILE: return handleErrFile(a);
    case ArgKind::CONFIGFILE:
      // The dispatcher reads the file; only the count is checked here.
      if (a.given() == 0 || !a.a1 || !*a.a1) return notEnough(a);
      if (a.given() > 1) tooMany(a);
      return;
    case ArgKind::UNCOMPRESS: return handleUncompress(s, a);
    case ArgKind::SEARCHENGINE: return handleSearchEngine(target, a);
    case ArgKind::DOMLEVEL: return handleDomLevel(s, a);
    case ArgKind::ALIAS: return handleAlias(s, target, a);
    // These kinds share one handler, which uses the kind to choose how the pattern is compiled.
    case ArgKind::FILTER:
    case ArgKind::FILTER_STRIP_DOT:
    case ArgKind::FILTER_STRIP_SLASH:
    case ArgKind::ADDRESS_FILTER: return handleFilter(s, command.kind, target, a);
    case ArgKind::STATUS_FILTER: return handleStatusFilter(s, a);
    case ArgKind::LOGFORMAT: return handleLogFormat(s, target, a, false);
    case ArgKind::APACHE_LOGFORMAT: return handleLogFormat(s, target, a, true);
  }
}
