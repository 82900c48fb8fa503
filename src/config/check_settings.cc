// checkSettings: the cross-checks of the settings after all configuration has been read, in
// the order they must happen (each may rely on the repairs made before it).
#include "config/check_settings.h"

#include <cstring>

#include "config/report_checks.h"
#include "input/filters.h"
#include "input/aliases.h"
#include "input/format_commands.h"
#include "input/logfile_entry.h"
#include "config/report_table.h"
#include "base/diagnostics.h"
#include "base/platform.h"
#include "base/pool.h"
#include "base/text_util.h"

namespace {

constexpr unsigned MAX_PAGE_WIDTH = 240;
constexpr uint8_t LANGUAGE_ENGLISH = 11;

// Does nothing without an offset. Otherwise startTime moves first and startCode is derived again
// from it, so the two keep naming the same moment. checkDateWindow reads both, which is why this
// runs before it.
void moveCurrentTime(RunSettings* run) {
  if (run->timeOffset == 0) return;
  run->startTime = timeShift(run->startTime, run->timeOffset);
  run->startCode = localTimeCode(run->startTime);
}

// Starts from an open window and narrows it only by limits that parse. A refused string puts its
// limit back to the open value, so whatever the failed parse left there does not count. fromText
// and toText keep the strings as given, even when the limits are ignored.
void checkDateWindow(Settings* s) {
  DateBounds& w = s->window;
  w.from = NO_LOWER_LIMIT;
  w.to = NO_UPPER_LIMIT;
  w.fromText = s->from;
  w.toText = s->to;
  if (s->from && !parseTimeSpec(s->run.startTime, s->from, true, false, &w.from)) {
    warn('C', WarnLine::COMPLETE, "Invalid FROM string %s: ignoring it", s->from);
    w.from = NO_LOWER_LIMIT;
  }
  if (s->to && !parseTimeSpec(s->run.startTime, s->to, false, false, &w.to)) {
    warn('C', WarnLine::COMPLETE, "Invalid TO string %s: ignoring it", s->to);
    w.to = NO_UPPER_LIMIT;
  }
  if (w.from > w.to) {
    warn('C', WarnLine::COMPLETE,
         "FROM time is later than TO time: would exclude everything so ignoring them");
    w.from = NO_LOWER_LIMIT;
    w.to = NO_UPPER_LIMIT;
  }
  // Starting at 0 means that negative logfile offsets never tighten the check below.
  int largestOffset = 0;
  for (const LogFileEntry* e = s->logfiles; e; e = e->next)
    if (e->timeOffset > largestOffset) largestOffset = e->timeOffset;
  // Time codes count minutes, so 60 allows an hour of slack on top of the largest offset: with an
  // offset of 120, FROM may lie up to 180 minutes after the start without a warning. The sum is
  // made in 64 bits so that it cannot wrap. The limit is kept either way.
  if (static_cast<uint64_t>(w.from) >
      static_cast<uint64_t>(s->run.startCode) + 60 + static_cast<unsigned>(largestOffset)) {
    warn('D', WarnLine::COMPLETE, "FROM time is later than the present");
  }
  // A TO limit ends the last seven days; an ignored or invalid TO counts as not given.
  w.sevenDayEnd = w.to != NO_UPPER_LIMIT ? w.to : s->run.startCode;
  // Clamped at 0 because a week is 10080 minutes: an end code of 5000 gives a start of 0 instead
  // of falling below it.
  w.sevenDayStart = w.sevenDayEnd >= MINUTES_PER_WEEK ? w.sevenDayEnd - MINUTES_PER_WEEK : 0;
}

// A width of 0 silently becomes 1, while 300 becomes 240 with a warning. The warning comes before
// the assignment because it prints the refused value.
void boundPageWidth(uint32_t* width, const char* command) {
  if (*width == 0) *width = 1;
  if (*width > MAX_PAGE_WIDTH) {
    warn('C', WarnLine::COMPLETE, "%s %u too large: using maximum allowed value of %u", command,
         *width, MAX_PAGE_WIDTH);
    *width = MAX_PAGE_WIDTH;
  }
}

// Only the width belonging to the chosen output is bounded; the other widths keep their values,
// even out of range.
void checkPageWidth(Settings* s) {
  switch (s->output) {
    case PLAIN:
    case ASCII: return boundPageWidth(&s->plainPageWidth, "PLAINPAGEWIDTH");
    case XHTML:
    case HTML: return boundPageWidth(&s->htmlPageWidth, "HTMLPAGEWIDTH");
    case LATEX: return boundPageWidth(&s->latexPageWidth, "LATEXPAGEWIDTH");
    default: return;
  }
}

// Removes the "pages" entries of a chain; true if there were any.
bool removePagesEntries(FilterEntry** chain) {
  bool removed = false;
  // link addresses the pointer that leads to the current entry, so removing the head needs no
  // special case. After a removal link stays put, which lets neighbouring matches go too. Entries
  // are unlinked, not freed.
  for (FilterEntry** link = chain; *link;) {
    FilterEntry* e = *link;
    // The match is exact and case-sensitive, and entries of other kinds stay even if their pattern
    // has this text.
    bool pages = (e->kind == FILTER_PLAIN_INCLUDE || e->kind == FILTER_PLAIN_EXCLUDE) &&
                 strcmp(e->pattern, "pages") == 0;
    if (pages) {
      *link = e->next;
      removed = true;
    } else {
      link = &e->next;
    }
  }
  return removed;
}

void checkBack(const Settings* s) {
  bool someBack = false, someForward = false;
  for (unsigned r = 0; r < BACK_REPORT_COUNT; ++r) {
    if (!s->reports[r].on) continue;
    (s->reports[r].back ? someBack : someForward) = true;
  }
  if (someBack && someForward)
    warn('D', WarnLine::COMPLETE, "Time reports have not all got same value of BACK");
}

void checkReports(Settings* s) {
  bool charts = s->output == XHTML || s->output == HTML;
  // The second test also ends the walk at a code that is no report, which keeps it from indexing
  // past the reports.
  for (const uint8_t* p = s->reportOrder; *p != REPORT_ORDER_END && *p < REPORT_COUNT; ++p) {
    if (*p != REP_GENSUM && s->reports[*p].on) checkReport(s, *p, charts);
  }
}

void dropVhostFromPrefixes(Settings* s) {
  bool warned = false;
  for (LogFileEntry* e = s->logfiles; e; e = e->next) {
    char* v = e->prefix ? strstr(e->prefix, "%v") : nullptr;
    if (!v) continue;
    if (!warned) {
      warn('C', WarnLine::COMPLETE, "Ignoring %%v in logfile prefixes because of VHOSTLOWMEM 3");
      warned = true;
    }
    // Each pass closes the gap over two characters, terminator included, and searches on from the
    // same place, where the tail now begins. "/%v/%v" becomes "//%v" and then "//".
    for (; v; v = strstr(v, "%v")) memmove(v, v + 2, strlen(v + 2) + 1);
    // The edit is made in place, so the stored length and position have to follow it.
    e->prefixLength = static_cast<int>(strlen(e->prefix));
    e->vhostPosition = -1;
  }
}

// The order matters at the end: the needs are decided and the prefixes shortened before
// checkLogfileItems, which works from those needs, sees any entry.
void checkFilesAndData(Settings* s) {
  if (s->cssPrefix && equalsIgnoreCase(s->cssPrefix, "none")) s->cssPrefix = copyString("");
  const bool cacheOutput = !isNoneName(s->cacheOutFile);
  const bool noReport = s->output == NONE;
  if (cacheOutput) {
    // With OUTPUT NONE no report is written, so OUTFILE cannot collide with the cache file.
    if (!noReport) {
      if (isStdoutName(s->outFile) && isStdoutName(s->cacheOutFile)) {
        fatal("OUTFILE and CACHEOUTFILE both set to stdout");
      }
      if (s->outFile && strcmp(s->outFile, s->cacheOutFile) == 0) {
        fatal("OUTFILE and CACHEOUTFILE are the same");
      }
    }
    for (uint8_t level : s->lowMem) {
      if (level == 3) {
        warn('D', WarnLine::COMPLETE, "LOWMEM 3 prevents that item being cached");
        break;
      }
    }
  } else if (noReport) {
    fatal("OUTPUT NONE and CACHEOUTFILE none selected");
  }
  decideDataNeeds(s, cacheOutput);
  if (s->lowMem[static_cast<unsigned>(ItemKind::VHOST)] == 3) dropVhostFromPrefixes(s);
  for (LogFileEntry* e = s->logfiles; e; e = e->next) checkLogfileItems(s, e);
}

// For other outputs this only settles a separator that was not given, as 0. The computer style
// overrides whatever was configured, including a decPoint that checkSettings left to the language
// file.
void fixComputerStyle(Settings* s) {
  if (s->output != COMPUTER) {
    if (s->repSepChar == CHAR_NOT_GIVEN) s->repSepChar = 0;
    return;
  }
  s->sepChar = 0;
  s->repSepChar = 0;
  s->decPoint = '.';
  s->rawBytes = 1;
  s->language = LANGUAGE_ENGLISH;
  s->langFile = nullptr;
  if (s->compSep) {
    std::string sep;
    for (const char* p = s->compSep; *p; ++p) {
      // A backslash followed by t becomes one tab, so the four characters a\tb become three. Any
      // other backslash is copied as it stands.
      if (p[0] == '\\' && p[1] == 't') {
        sep += '\t';
        ++p;
      } else {
        sep += *p;
      }
    }
    s->compSep = copyString(sep);
  }
}

void foldChain(FilterEntry* chain) { foldCase(chain); }
void foldAliases(AliasEntry* list, bool replacements) { foldCase(list, replacements); }

void foldCaseInsensitiveLists(Settings* s) {
  ReportSettings* r = s->reports;
  // Indices into inputAliases and inputFilters, which are ordered by item kind.
  constexpr unsigned VH = 0, FL = 1, US = 2, HO = 5;
  foldAliases(s->inputAliases[HO], true);
  foldAliases(r[REP_HOST].outputAliases, false);
  foldAliases(r[REP_DOM].outputAliases, false);
  foldAliases(r[REP_ORG].outputAliases, false);
  foldChain(s->inputFilters[HO]);
  foldChain(r[REP_HOST].outputFilter);
  foldChain(r[REP_DOM].outputFilter);
  foldChain(r[REP_ORG].outputFilter);
  foldAliases(s->inputAliases[VH], true);
  foldAliases(r[REP_VHOST].outputAliases, false);
  foldChain(s->inputFilters[VH]);
  foldChain(r[REP_VHOST].outputFilter);
  foldChain(r[REP_SEARCHQUERY].outputFilter);
  foldChain(r[REP_SEARCHWORD].outputFilter);
  if (s->userCaseInsensitive) {
    foldAliases(s->inputAliases[US], true);
    foldAliases(r[REP_USER].outputAliases, false);
    foldAliases(r[REP_FAILUSER].outputAliases, false);
    foldChain(s->inputFilters[US]);
    foldChain(r[REP_USER].outputFilter);
    foldChain(r[REP_FAILUSER].outputFilter);
  }
  if (s->caseInsensitive) {
    foldAliases(s->inputAliases[FL], true);
    for (unsigned report : {REP_REQ, REP_REDIR, REP_FAIL, REP_TYPE, REP_DIR}) {
      foldAliases(r[report].outputAliases, false);
      foldChain(r[report].outputFilter);
    }
    foldChain(s->inputFilters[FL]);
    foldChain(s->pageInclude);
    foldChain(s->argsInclude);
    for (PairList* p = s->intSearchEngine; p; p = p->next) lowerCaseUntilQuery(p->first);
  }
}

}  // namespace

void decideDataNeeds(Settings* s, bool cacheOutput) {
  DataNeeds& need = s->needs;
  // checkSettings sets these two beforehand and they do not depend on the reports, so they are
  // carried across the reset.
  const bool statusCommand = need.statusCommand;
  const bool dateLimits = need.dateLimits;
  need = DataNeeds();
  need.statusCommand = statusCommand;
  need.dateLimits = dateLimits;
  if (cacheOutput) {
    for (bool& k : need.kind) k = true;
    need.date = need.status = need.bytes = need.procTime = true;
    // 288 buckets a day are five minutes each, the finest division in the table below.
    need.bucketsPerDay = 288;
    return;
  }
  // Time-of-day buckets a day of each time report (0..12).
  static const unsigned kBuckets[TIME_REPORT_COUNT] = {1, 1, 1, 1, 1, 24, 96, 288,
                                                       1, 24, 24, 96, 288};
  for (unsigned r = 0; r < REPORT_COUNT; ++r) {
    if (!s->reports[r].on) continue;
    if (r < TIME_REPORT_COUNT) {
      need.date = true;
      // The largest count wins and serves the coarser reports too, since 24 divides 96 and 96
      // divides 288.
      if (kBuckets[r] > need.bucketsPerDay) need.bucketsPerDay = kBuckets[r];
      continue;
    }
    switch (r) {
      case REP_GENSUM: break;
      case REP_SIZE: need.bytes = true; break;
      case REP_STATUS: need.status = true; break;
      case REP_PROCTIME: need.procTime = true; break;
      default: need.kind[static_cast<unsigned>(reportInfo(r).kind)] = true; break;
    }
  }
  // The General Summary's lines of distinct files (I) and distinct hosts (J).
  const char* lines = s->genSumLines ? s->genSumLines : "";
  if (strchr(lines, 'I')) need.kind[static_cast<unsigned>(ItemKind::FILE)] = true;
  if (strchr(lines, 'J')) need.kind[static_cast<unsigned>(ItemKind::HOST)] = true;
}

void checkSettings(Settings* s) {
  moveCurrentTime(&s->run);
  if (s->markChar == 0) {
    warn('C', WarnLine::COMPLETE, "MARKCHAR none not allowed. Using + instead.");
    s->markChar = '+';
  }
  if (s->decPoint == 0) {
    warn('C', WarnLine::COMPLETE,
         "DECPOINT none not allowed. Getting it from language file instead.");
    s->decPoint = CHAR_NOT_GIVEN;
  }
  if (s->bytesDp > 6) {
    warn('C', WarnLine::COMPLETE,
         "The maximum allowed value of BYTESDP is 6. For exact numbers, use RAWBYTES ON");
    s->bytesDp = 6;
  }
  checkDateWindow(s);
  // Both flags must be set before checkFilesAndData, because decideDataNeeds preserves them.
  // dateLimits also has to follow checkDateWindow, so that ignored limits do not count.
  s->needs.statusCommand = s->statusTable[0] != 255;
  s->needs.dateLimits = s->window.from != NO_LOWER_LIMIT || s->window.to != NO_UPPER_LIMIT;
  checkPageWidth(s);
  if (removePagesEntries(&s->argsInclude)) {
    warn('C', WarnLine::COMPLETE, "ARGSINCLUDE/EXCLUDE can't include 'pages'");
  }
  if (removePagesEntries(&s->refArgsInclude)) {
    warn('C', WarnLine::COMPLETE, "REFARGSINCLUDE/EXCLUDE can't include 'pages'");
  }
  checkBack(s);
  checkReports(s);
  // Placeholders are replaced first, since checkLogfileItems looks at the formats of each entry.
  for (LogFileEntry* e = s->logfiles; e; e = e->next)
    if (isDefaultPlaceholder(e->formats)) e->formats = s->defaultLogFormats;
  // A settings report skips the fatal file checks as well as the choice of data, leaving the other
  // needs undecided.
  if (!s->run.settingsReport) checkFilesAndData(s);
  fixComputerStyle(s);
  // Folding comes last, after the exact comparison with "pages" has seen the patterns as they were
  // written.
  foldCaseInsensitiveLists(s);
}
