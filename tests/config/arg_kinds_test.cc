// The argument kinds through the dispatcher: stored values and whole diagnostics for the
// edge cases of each kind.
#include "report/hierarchies.h"
#include "config/arg_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config_reader.h"
#include "config/config_state.h"
#include "config/run_settings.h"
#include "config_fixture.h"
#include "base/platform.h"
#include "base/text_util.h"

namespace {

// Feeds configuration commands through the dispatcher and compares both the stored settings and
// the exact text of the diagnostics. A test passes a whole line with line(), or calls
// dispatchCommand directly when the argument must skip line parsing or a different source is
// wanted. The values then sit in settings_ or in diagnostics(), while output() returns the
// messages written since it was last read. Settings carry over between lines of one test, so the
// order of the lines matters. The list helpers flatten columns and linked lists into plain values,
// so that order and length are compared together.
std::string columnsText(const ColumnList& list) {
  std::string text;
  for (unsigned i = 0; list.col[i] != COLUMN_END; ++i) text += kColumnLetters[list.col[i]];
  return text;
}

std::vector<std::string> strings(const StringList* list) {
  std::vector<std::string> out;
  for (; list; list = list->next) out.push_back(list->text);
  return out;
}

std::vector<std::string> pairs(const PairList* list) {
  std::vector<std::string> out;
  for (; list; list = list->next) out.push_back(std::string(list->first) + "|" + list->second);
  return out;
}

std::vector<std::string> names(const LogFileEntry* list) {
  std::vector<std::string> out;
  for (; list; list = list->next) out.push_back(list->name);
  return out;
}

// These end in a newline because the command is echoed after them; a test adds the text it expects
// to see there.
const char kNotEnough[] = "Not enough arguments for configuration command: ignoring it:\n";
const char kTooMany[] =
    "Too many arguments for configuration command: ignoring end of line starting:\n";
const char kBad[] = "Bad argument in configuration command: ignoring it:\n";

}  // namespace

TEST_F(ConfigTest, ColumnsKeepOrderAndWarnOncePerCommand) {
  // One warning covers a whole command, so RzZb gets a single message for two unknown letters. For
  // dD the D is what remains, although d came first. With no argument the default RbD stays,
  // whereas a quoted empty argument is accepted and empties the list.
  struct Case {
    const char* id;
    const char* line;
    const char* stored;
    std::string messages;
  } cases[] = {
      {"repeats", "REQCOLS RRpb", "Rpb",
       warning('C', "Ignoring repeated columns in configuration command\nREQCOLS RRpb")},
      {"d with D", "REQCOLS dD", "D",
       warning('C', "Ignoring repeated columns in configuration command\nREQCOLS dD")},
      {"unknown", "REQCOLS RzZb", "Rb", warning('C', "Ignoring unknown columns in\nREQCOLS RzZb")},
      // d and e count as repeats beside D and E, so at most 16 columns can be taken.
      {"all letters", "REQCOLS xRSPQBCrspqbcdDeEN", "xRSPQBCrspqbcDEN",
       warning('C', "Ignoring repeated columns in configuration command\n"
                    "REQCOLS xRSPQBCrspqbcdDeEN")},
      {"empty list", "REQCOLS ''", "", ""},
      {"extra argument", "REQCOLS Rb x", "Rb", warning('C', std::string(kTooMany) + "REQCOLS Rb x")},
      {"none", "REQCOLS", "RbD", warning('C', std::string(kNotEnough) + "REQCOLS")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The defaults go back in for each case, so "none" can show that RbD was left alone. quiet()
    // then drops what has been written so far.
    applyDefaults(settings_, reportCuts());
    quiet();
    line(c.line);
    EXPECT_EQ(columnsText(settings_->reports[REP_REQ].columns), c.stored);
    EXPECT_EQ(output(), c.messages);
  }
}

TEST_F(ConfigTest, TimeColsSetsAllThirteenTimeReports) {
  line("TIMECOLS Rx");
  // The thirteen time reports come first in the reports array, so the loop stops at
  // TIME_REPORT_COUNT. REP_REQ lies beyond them and must keep its own default.
  for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) {
    EXPECT_EQ(columnsText(settings_->reports[r].columns), "Rx");
  }
  EXPECT_EQ(columnsText(settings_->reports[REP_REQ].columns), "RbD");
  EXPECT_EQ(output(), "");
}

TEST_F(ConfigTest, FloorsParseValueUnitAndQuantity) {
  const time_t kNow = settings_->run.startTime;
  // A floor is a number, an optional unit and a final quantity letter. In "10kb" the k goes with
  // bytes, but "10kr" is refused because a count of requests takes no such prefix. Two characters
  // before the letter, as in "5xyC", are passed over and leave the unit at 0. A negative number is
  // stored as it stands, but not with a percent sign.
  struct Case {
    const char* id;
    const char* argument;
    bool ok;
    double value;
    char unit;
    SortBy quantity;
  } cases[] = {
      {"count", "20r", true, 20, 0, REQUESTS},
      {"top n", "-20r", true, -20, 0, REQUESTS},
      {"percent of bytes", "0.5%b", true, 0.5, '%', BYTES},
      {"kilobytes", "10kb", true, 10, 'k', BYTES},
      {"colon", "3:p", true, 3, ':', PAGES},
      {"plus sign", "+5s", true, 5, 0, REQUESTS7},
      {"exponent", "1e2q", true, 100, 0, PAGES7},
      {"two unit characters", "5xyC", true, 5, 0, BYTES7},
      {"prefix with a count", "10kr", false, 0, 0, 0},
      {"negative percent", "-1%r", false, 0, 0, 0},
      {"unknown quantity", "7x", false, 0, 0, 0},
      {"no number", "r", false, 0, 0, 0},
      {"infinite", "infr", false, 0, 0, 0},
      {"latest items", "-30d", true, -30, 0, LASTDATE},
      {"first dates", "-5E", true, -5, 0, FIRSTDATE},
      {"bad date", "99x99d", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The starting values match no expected result, so a refused floor that still wrote its unit
    // would show up as something other than z.
    Floor floor{1, 'z', RANDOM};
    EXPECT_EQ(parseFloor(c.argument, kNow, &floor), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(floor.value, c.value);
      EXPECT_EQ(floor.unit, c.unit);
      EXPECT_EQ(floor.quantity, c.quantity);
    } else {
      EXPECT_EQ(floor.unit, 'z');  // unchanged
    }
  }
  // A date floor beginning with -0 is a relative date, not a count.
  Floor floor;
  // "-30d" above stays the count -30, while this text becomes a minute code. The expected value
  // comes from parseTimeSpec with the same text, read as a FROM time, so it is 00:00 on the
  // starting day.
  ASSERT_TRUE(parseFloor("-00-00-00d", kNow, &floor));
  TimeCode today;
  ASSERT_TRUE(parseTimeSpec(kNow, "-00-00-00d", true, false, &today));
  EXPECT_DOUBLE_EQ(floor.value, today);
  EXPECT_EQ(floor.quantity, LASTDATE);
}

TEST_F(ConfigTest, RefusedFloorKeepsTheOldOneWithTheBadArgumentWarning) {
  line("REQFLOOR 10kr");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "REQFLOOR 10kr"));
  // 20 is the default floor, still there after the refusal.
  EXPECT_DOUBLE_EQ(settings_->reports[REP_REQ].floor.value, 20);
  // The # begins a comment, so the command arrives with no argument and the echo stops at
  // REQFLOOR.
  line("REQFLOOR#x");
  EXPECT_EQ(output(), warning('C', std::string(kNotEnough) + "REQFLOOR"));
  line("SUBOSFLOOR -3p");
  EXPECT_DOUBLE_EQ(settings_->reports[REP_OS].subFloor.value, -3);
}

TEST_F(ConfigTest, ReportOrderAddsMissingCodesInReportOrder) {
  // Three codes are given, so the other 41 of the 44 are added after them in the order of
  // kReportCodes, with a warning apiece.
  line("REPORTORDER x1Q");
  std::string expected;
  for (unsigned r = 0; r < REPORT_COUNT; ++r) {
    char c = kReportCodes[r];
    // The codes named on the line are skipped, as they draw no warning.
    if (c == 'x' || c == '1' || c == 'Q') continue;
    expected += warning('C', std::string("Character ") + c +
                                 " not used in REPORTORDER: adding it at end");
  }
  EXPECT_EQ(output(), expected);
  const uint8_t* order = settings_->reportOrder;
  EXPECT_EQ(order[0], REP_GENSUM);
  EXPECT_EQ(order[1], REP_YEAR);
  EXPECT_EQ(order[2], REP_QUARTERLY);
  EXPECT_EQ(order[3], REP_MONTH);
  EXPECT_EQ(order[4], REP_WEEK);
  EXPECT_EQ(order[5], REP_DAYREP);
  // Position 43 is the last report and 44 holds the end marker, so the array needs one entry more
  // than REPORT_COUNT.
  EXPECT_EQ(order[43], REP_PROCTIME);
  EXPECT_EQ(order[44], REPORT_ORDER_END);
}

TEST_F(ConfigTest, ReportOrderRepeatsAndSpuriousCharacters) {
  std::string all = kReportCodes;
  // The four characters go in after the tenth code. The two further 1s draw a single warning, V
  // draws its own, and ! is passed over without a message. None of them may shift the order, which
  // the loop checks position by position.
  line("REPORTORDER " + all.substr(0, 10) + "!11V" + all.substr(10));
  EXPECT_EQ(output(),
            warning('C', "Character 1 used more than once in REPORTORDER: ignoring later "
                         "occurrences") +
                warning('C', "Spurious character V in REPORTORDER: ignoring it"));
  for (unsigned r = 0; r < REPORT_COUNT; ++r) EXPECT_EQ(settings_->reportOrder[r], r);
  // This x follows a complete set of codes, so it is reported as too many arguments and not as a
  // repeat.
  line("REPORTORDER " + all + "x");
  EXPECT_EQ(output(), warning('C', std::string(kTooMany) + "REPORTORDER " + all + "x"));
}

TEST_F(ConfigTest, LetterSets) {
  // A leading + adds letters and - removes them; without a sign the argument replaces the set.
  // Lower case is raised first, so "+Zz" adds one Z. The words true and none stand for the full
  // alphabet and the empty set.
  struct Case {
    const char* id;
    const char* before;
    const char* argument;
    const char* after;
  } cases[] = {
      {"remove", "ABCDEF", "-CD", "ABEF"},
      {"add once", "AB", "+Zz", "ABZ"},
      {"already there", "ABZ", "+Z", "ABZ"},
      {"exactly", "ABC", "xq", "XQ"},
      {"all", "", "true", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"none", "ABC", "None", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    diagnostics().warningLetters = c.before;
    dispatchCommand(settings_, &state_, "WARNINGS", c.argument, nullptr, 1);
    EXPECT_EQ(diagnostics().warningLetters, c.after);
    // The full alphabet is put back because the last case leaves the set empty, and the commands
    // below should not run under it.
    diagnostics().warningLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  }
  line("GENSUMLINES -BC");
  // GENSUMLINES starts from the full alphabet, DEBUG from an empty set, so one is tested by
  // removal and the other by adding.
  EXPECT_STREQ(settings_->genSumLines, "ADEFGHIJKLMNOPQRSTUVWXYZ");
  line("DEBUG +FS");
  EXPECT_EQ(diagnostics().debugLetters, "FS");
  EXPECT_EQ(output(), "");
}

TEST_F(ConfigTest, TimeOffsets) {
  // A stored 7 means the command changed nothing. 40320 is 28 days of 1440 minutes and is still
  // taken; 40321 is refused, with that warning alone although it is no multiple of 30. 1530 is
  // 25.5 hours and a multiple of 30, so it draws the length warning by itself. "60m" keeps its
  // number and warns about the rest.
  struct Case {
    const char* id;
    const char* argument;
    int stored;
    std::string messages;
  } cases[] = {
      {"plus", "+90", 90, ""},
      {"odd", "45", 45,
       warning('D', "Offset not a multiple of 30 in configuration command\nTIMEOFFSET 45")},
      {"long", "1530", 1530,
       warning('D', "Offset more than 25 hours in configuration command\nTIMEOFFSET 1530")},
      {"most", "-40320", -40320,
       warning('D', "Offset more than 25 hours in configuration command\nTIMEOFFSET -40320")},
      {"too far", "40321", 7,
       warning('C', "Ignoring offset of more than 28 days in configuration command\n"
                    "TIMEOFFSET 40321")},
      {"huge", "99999999999999999999999", 7,
       warning('C', "Ignoring offset of more than 28 days in configuration command\n"
                    "TIMEOFFSET 99999999999999999999999")},
      {"sign only", "+x", 7, warning('C', std::string(kBad) + "TIMEOFFSET +x")},
      {"trailing", "60m", 60, warning('C', std::string(kTooMany) + "TIMEOFFSET 60m")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    settings_->run.timeOffset = 7;
    dispatchCommand(settings_, &state_, "TIMEOFFSET", c.argument, nullptr, 1);
    EXPECT_EQ(settings_->run.timeOffset, c.stored);
    EXPECT_EQ(output(), c.messages);
  }
}

TEST_F(ConfigTest, LogfilesSplitShareThePrefixAndStartANewListPerStage) {
  // The flag makes the first LOGFILE empty the default list, which is why just a.log and b.log are
  // found below.
  state_.newStage = true;
  line("LOGFILE a.log,b.log %v/x");
  const std::string dir = programDirectory();
  EXPECT_EQ(names(settings_->logfiles), (std::vector<std::string>{dir + "a.log", dir + "b.log"}));
  for (LogFileEntry* e = settings_->logfiles; e; e = e->next) {
    // Both entries from the comma list get the prefix. It is 4 characters long with %v at position
    // 0; an entry without a prefix has -1 there.
    EXPECT_STREQ(e->prefix, "%v/x");
    EXPECT_EQ(e->prefixLength, 4);
    EXPECT_EQ(e->vhostPosition, 0);
  }
  // The offset applies to log files named after it, so it has to come before stdin, the third
  // entry. The name stdin is kept as it is, without the program's directory.
  line("LOGTIMEOFFSET 60");
  line("LOGFILE stdin");
  line("CACHEFILE old.cache");
  EXPECT_EQ(names(settings_->logfiles).back(), "stdin");
  EXPECT_EQ(settings_->logfiles->next->next->timeOffset, 60);
  EXPECT_EQ(settings_->logfiles->prefix != nullptr, true);
  EXPECT_EQ(settings_->logfiles->next->next->vhostPosition, -1);
  EXPECT_EQ(names(settings_->cacheFiles), (std::vector<std::string>{dir + "old.cache"}));

  // A new stage: the first logfile (named as typed on the command line) empties both lists.
  state_.newStage = true;
  // Source -2 is the command line, and its file names are not moved into the program's directory.
  dispatchCommand(settings_, &state_, "LOGFILE", "c.log", nullptr, -2);
  EXPECT_EQ(names(settings_->logfiles), (std::vector<std::string>{"c.log"}));
  EXPECT_EQ(settings_->cacheFiles, nullptr);
  line("LOGFILE none");
  EXPECT_EQ(settings_->logfiles, nullptr);
  // Commas with nothing between them yield no name, which counts as a bad argument and not as an
  // empty list.
  line("LOGFILE ,,");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "LOGFILE ,,"));
  line("CACHEFILE a b");
  EXPECT_EQ(output(), warning('C', std::string(kTooMany) + "CACHEFILE a b"));
}

TEST_F(ConfigTest, DefaultLogfileIsEmptiedByTheFirstStage) {
  EXPECT_EQ(names(settings_->logfiles),
            (std::vector<std::string>{programDirectory() + "logfile.log"}));
  state_.newStage = true;
  line("LOGFILE my.log");
  EXPECT_EQ(names(settings_->logfiles), (std::vector<std::string>{programDirectory() + "my.log"}));
}

TEST_F(ConfigTest, PairLists) {
  line("DOMLEVEL a 2");
  line("DOMLEVEL uk 3");
  // A two-letter lower case domain has its own slot, (first * 26) + second: aa is 0, uk is 20 * 26
  // + 10 = 530 and zz is 675. Anything else, such as "a", the empty text or upper case UK, shares
  // slot 676.
  EXPECT_EQ(pairs(settings_->run.domLevel[676]), (std::vector<std::string>{"a|2"}));
  EXPECT_EQ(pairs(settings_->run.domLevel[domLevelIndex("uk")]), (std::vector<std::string>{"uk|3"}));
  EXPECT_EQ(domLevelIndex("aa"), 0u);
  EXPECT_EQ(domLevelIndex("zz"), 675u);
  EXPECT_EQ(domLevelIndex(""), 676u);
  EXPECT_EQ(domLevelIndex("UK"), 676u);
  line("DOMLEVEL");
  EXPECT_EQ(output(), warning('C', std::string(kNotEnough) + "DOMLEVEL"));
  line("DOMLEVEL uk");
  EXPECT_EQ(output(), warning('C', std::string(kNotEnough) + "DOMLEVEL uk"));

  // The comma list is split and each pattern is paired with the whole command. SEARCHENGINE below
  // splits its second argument instead, so there one pattern appears twice.
  line("UNCOMPRESS *.gz,*.z \"gzip -cd\"");
  EXPECT_EQ(pairs(settings_->run.uncompress), (std::vector<std::string>{"*.gz|gzip -cd", "*.z|gzip -cd"}));
  line("UNCOMPRESS none");
  EXPECT_EQ(settings_->run.uncompress, nullptr);
  line("SEARCHENGINE *google.* q,as_q");
  EXPECT_EQ(pairs(settings_->searchEngine),
            (std::vector<std::string>{"*google.*|q", "*google.*|as_q"}));
  line("SEARCHENGINE */*/* a*");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "SEARCHENGINE */*/* a*"));
}

TEST_F(ConfigTest, LanguageUntranslatedKeepsTheLanguage) {
  line("LANGUAGE GREEK");
  // A language that is known but untranslated adds a continuation line to the usual warning;
  // KLINGON, an unknown name, gets the warning without it.
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "LANGUAGE GREEK") +
                          "ovelin: ...cont..:   (language not yet translated for version 5)\n");
  EXPECT_EQ(settings_->language, 11);
  line("LANGFILE my.lng");
  line("LANGUAGE french");
  EXPECT_EQ(settings_->language, 14);
  // Choosing a language drops the language file set before it, so the later of the two commands
  // decides.
  EXPECT_EQ(settings_->langFile, nullptr);
  line("LANGUAGE KLINGON");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "LANGUAGE KLINGON"));
}

// Each case points at the byte its command should change, so one loop can check fields from
// different parts of the settings. The cast for output relies on that field being one byte wide.
// Keywords are matched without regard to case.
TEST_F(ConfigTest, ChoicesStoreTheKeywordValue) {
  struct Case {
    const char* id;
    const char* line;
    const uint8_t* field;
    uint8_t value;
  } cases[] = {
      {"output", "OUTPUT cro", reinterpret_cast<uint8_t*>(&settings_->output), COMPUTER},
      {"cache", "OUTPUT CACHE", reinterpret_cast<uint8_t*>(&settings_->output), NONE},
      {"sort", "REQSORTBY date", &settings_->reports[REP_REQ].sortBy, LASTDATE},
      {"sub sort", "SUBREFSITESORTBY random", &settings_->reports[REP_REFSITE].subSortBy, RANDOM},
      {"chart", "REQCHART none", &settings_->reports[REP_REQ].chart, CHART_NONE},
      {"chart quantity", "SIZECHART bytes7", &settings_->reports[REP_SIZE].chart, BYTES7},
      {"gotos", "GOTOS few", &settings_->gotos, 2},
      {"case", "USERCASE sensitive", &settings_->userCaseInsensitive, 0},
      {"week", "WEEKBEGINSON Monday", &settings_->weekBeginsOn, 1},
      {"report off", "FULLDAILY on", &settings_->reports[REP_DAYREP].on, 1},
      {"back", "FULLHOURBACK true", &settings_->reports[REP_HOURREP].back, 1},
      {"status 304", "304ISSUCCESS off", &settings_->statusTable[STATUS_304ISSUCCESS], 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    line(c.line);
    EXPECT_EQ(*c.field, c.value);
  }
  // These two are not byte fields of settings_, so they are checked apart from the table. cgi
  // lives in diagnostics() and is set back before further messages are compared.
  line("DNS write");
  EXPECT_EQ(settings_->run.dns, DNS_WRITE);
  line("CGI on");
  EXPECT_TRUE(diagnostics().cgi);
  diagnostics().cgi = false;
  EXPECT_EQ(output(), "");
  line("OUTPUT PDF");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "OUTPUT PDF"));
  // Still NONE from the OUTPUT CACHE case, so the refused word changed nothing.
  EXPECT_EQ(settings_->output, NONE);
  line("RAWBYTES on off");
  EXPECT_EQ(output(), warning('C', std::string(kTooMany) + "RAWBYTES on off"));
  // The surplus argument is warned about, but the first one still takes effect.
  EXPECT_EQ(settings_->rawBytes, 1);
}

TEST_F(ConfigTest, WholeSetSwitches) {
  line("ALL ON");
  for (unsigned r = 0; r < REPORT_COUNT; ++r) EXPECT_EQ(settings_->reports[r].on, 1) << r;
  // The general summary is switched off by its own command, so the check below does not depend on
  // ALL OFF reaching it.
  line("GENERAL OFF");
  line("ALL OFF");
  for (unsigned r = 0; r < REPORT_COUNT; ++r) EXPECT_EQ(settings_->reports[r].on, 0) << r;
  line("ALLBACK ON");
  // ALLBACK is checked for the first BACK_REPORT_COUNT reports, and ALLCHARTS from
  // FIRST_ITEM_REPORT on, as neither setting is meant for the whole array.
  for (unsigned r = 0; r < BACK_REPORT_COUNT; ++r) EXPECT_EQ(settings_->reports[r].back, 1);
  line("ALLCHARTS off");
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r) {
    EXPECT_EQ(settings_->reports[r].chart, CHART_NONE);
  }
  EXPECT_EQ(output(), "");
  // The command for the whole set takes on or off, not a quantity as SIZECHART does.
  line("ALLCHART BYTES");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "ALLCHART BYTES"));
  line("ALLGRAPH b");
  for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) EXPECT_EQ(settings_->reports[r].graph, 'b');
}

TEST_F(ConfigTest, SmallValueKinds) {
  // The cases run on one set of settings and the values are read after the loop, so a case must
  // not overwrite a field that an earlier one is judged by. The exceptions are deliberate:
  // BARSTYLE k must leave the c stored just before it. For YEARROWS '' the echo ends in a space
  // because the empty argument is printed as nothing. HOSTNAME echoes its first two arguments and
  // leaves out the third.
  struct Case {
    const char* id;
    const char* line;
    std::string messages;
  } cases[] = {
      {"integer", "BYTESDP 3", ""},
      {"integer rest", "MINGRAPHWIDTH 12abc", warning('C', std::string(kTooMany) + "MINGRAPHWIDTH 12abc")},
      {"integer bad", "HTMLPAGEWIDTH x", warning('C', std::string(kBad) + "HTMLPAGEWIDTH x")},
      {"integer empty", "YEARROWS ''", warning('C', std::string(kNotEnough) + "YEARROWS ")},
      {"saturated", "RSTHRESH 99999999999", ""},
      {"long", "PROGRESSFREQ 1000", ""},
      {"char none", "SEPCHAR none", ""},
      {"char", "DECPT ,", ""},
      {"char long", "MARKCHAR ab", warning('C', std::string(kTooMany) + "MARKCHAR ab")},
      {"bar", "BARSTYLE C", ""},
      {"bar bad", "BARSTYLE k", warning('C', std::string(kBad) + "BARSTYLE k")},
      {"lowmem", "FILELOWMEM 3", ""},
      {"lowmem bad", "HOSTLOWMEM 4", warning('C', std::string(kBad) + "HOSTLOWMEM 4")},
      {"graph", "YEARGRAPH Rb", warning('C', std::string(kTooMany) + "YEARGRAPH Rb")},
      {"graph bad", "DAYGRAPH X", warning('C', std::string(kBad) + "DAYGRAPH X")},
      {"string", "HOSTNAME 'My (big) site' extra more",
       warning('C', std::string(kTooMany) + "HOSTNAME \"My (big) site\" extra")},
      {"string empty", "CSSPREFIX \"\"", ""},
      {"list", "DOMCHARTEXPAND .uk,,.com", ""},
      {"list bad", "REQCHARTEXPAND ,", warning('C', std::string(kBad) + "REQCHARTEXPAND ,")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    line(c.line);
    EXPECT_EQ(output(), c.messages);
  }
  EXPECT_EQ(settings_->bytesDp, 3u);
  // The leading digits of 12abc are kept, whereas HTMLPAGEWIDTH x has none and leaves 65 in place.
  EXPECT_EQ(settings_->minGraphWidth, 12u);
  EXPECT_EQ(settings_->htmlPageWidth, 65u);
  EXPECT_EQ(settings_->reports[REP_YEAR].rows, 0u);
  // 99999999999 does not fit in 32 bits, so the largest value is stored, without a warning.
  EXPECT_EQ(settings_->reportSpanThreshold, 4294967295u);
  EXPECT_EQ(settings_->run.progressFreq, 1000u);
  EXPECT_EQ(settings_->sepChar, 0);
  EXPECT_EQ(settings_->decPoint, ',');
  EXPECT_EQ(settings_->markChar, 'a');
  EXPECT_EQ(settings_->barStyle, 'c');
  EXPECT_EQ(settings_->lowMem[1], 3);
  // 3 is accepted for files, but 4 is refused, so the entry for hosts stays 0.
  EXPECT_EQ(settings_->lowMem[5], 0);
  EXPECT_EQ(settings_->reports[REP_YEAR].graph, 'R');
  EXPECT_EQ(settings_->reports[REP_DAYSUM].graph, 'P');
  EXPECT_STREQ(settings_->hostName, "My (big) site");
  EXPECT_STREQ(settings_->cssPrefix, "");
  // Leading dots are dropped and the empty piece between the two commas is skipped.
  EXPECT_EQ(strings(settings_->reports[REP_DOM].chartExpand),
            (std::vector<std::string>{"uk", "com"}));
  // none empties the list at its place in the argument, and net is then added to the empty list.
  line("DOMCHARTEXPAND none,net");
  EXPECT_EQ(strings(settings_->reports[REP_DOM].chartExpand), (std::vector<std::string>{"net"}));
}

TEST_F(ConfigTest, SubdomainWithDescriptionAddsADomainAlias) {
  // The command does two jobs: the name joins the sub-items after the default "*", and the
  // description becomes an output alias that shows the name with Foo in brackets.
  line("SUBDOMAIN a.example.com Foo");
  EXPECT_EQ(output(), "");
  EXPECT_EQ(pairs(settings_->reports[REP_DOM].outputAliasArgs),
            (std::vector<std::string>{"a.example.com|PLAIN:a.example.com (Foo)"}));
  EXPECT_EQ(strings(settings_->reports[REP_DOM].subItems),
            (std::vector<std::string>{"*", "a.example.com"}));
  line("SUBDOM *.example.org Bar");
  EXPECT_EQ(output(), warning('C', "Can't have * in first of two arguments to SUBDOMAIN: ignoring "
                                   "second argument"));
  // With a * in the name the item is still added; the description is what gets dropped, so the
  // alias list keeps its single entry.
  EXPECT_EQ(strings(settings_->reports[REP_DOM].subItems).back(), "*.example.org");
  EXPECT_EQ(pairs(settings_->reports[REP_DOM].outputAliasArgs).size(), 1u);
}

TEST_F(ConfigTest, LaterKindsKeepTheirArgumentsInOrder) {
  line("FILEEXCLUDE *.gif");
  line("FILEINCLUDE /images/*");
  // Includes and excludes share one list, and the command name is stored with each pattern. That
  // keeps both the kind and the order in which they were given.
  EXPECT_EQ(pairs(settings_->inputFilterArgs[1]),
            (std::vector<std::string>{"FILEEXCLUDE|*.gif", "FILEINCLUDE|/images/*"}));
  line("FILEALIAS /old/* /new/$1");
  line("REQOUTPUTALIAS a b");
  EXPECT_EQ(pairs(settings_->inputAliasArgs[1]), (std::vector<std::string>{"/old/*|/new/$1"}));
  EXPECT_EQ(pairs(settings_->reports[REP_REQ].outputAliasArgs), (std::vector<std::string>{"a|b"}));
  // none clears the input aliases for files; the output alias of the request report is a separate
  // list.
  line("FILEALIAS none");
  EXPECT_EQ(settings_->inputAliasArgs[1], nullptr);
  line("REQARGS /a/*,/b/*");
  // The new patterns go after the default "*?*" instead of replacing it.
  EXPECT_EQ(strings(settings_->reports[REP_REQ].subItems),
            (std::vector<std::string>{"*?*", "/a/*", "/b/*"}));
  EXPECT_EQ(pairs(settings_->pageIncludeArgs),
            (std::vector<std::string>{"PAGEINCLUDE|*/", "PAGEINCLUDE|REGEXPI:\\.html?$"}));
  EXPECT_EQ(output(), "");
  line("FILEALIAS /x");
  EXPECT_EQ(output(), warning('C', std::string(kNotEnough) + "FILEALIAS /x"));
  line("HOSTINCLUDE a b");
  EXPECT_EQ(output(), warning('C', std::string(kTooMany) + "HOSTINCLUDE a b"));
}

TEST_F(ConfigTest, StatusCodeFilters) {
  line("STATUSINCLUDE 200-299");
  // Entry 0 is not touched by the include, although it lies outside 200-299, while 404 becomes
  // 255.
  EXPECT_EQ(settings_->statusTable[0], 0);
  EXPECT_EQ(settings_->statusTable[200], 0);
  EXPECT_EQ(settings_->statusTable[299], 0);
  EXPECT_EQ(settings_->statusTable[404], 255);
  // An open range runs to the end of the codes: "-101" reaches down past 99 but leaves entry 0
  // alone, and "598-" stops at 599. Those codes become 4, also where the include had left another
  // value.
  line("STATUSEXCLUDE 250,-101,598-");
  EXPECT_EQ(settings_->statusTable[0], 0);
  EXPECT_EQ(settings_->statusTable[250], 4);
  EXPECT_EQ(settings_->statusTable[100], 4);
  EXPECT_EQ(settings_->statusTable[599], 4);
  EXPECT_EQ(settings_->statusTable[99], 4);
  EXPECT_EQ(output(), "");
  line("STATUSEXCLUDE 300-200");
  line("STATUSEXCLUDE 600");
  line("STATUSEXCLUDE 404x");
  EXPECT_EQ(output(), warning('C', std::string(kBad) + "STATUSEXCLUDE 300-200") +
                          warning('C', std::string(kBad) + "STATUSEXCLUDE 600") +
                          warning('C', std::string(kBad) + "STATUSEXCLUDE 404x"));
  // Had 404x been read as 404, this entry would now be 4. It still holds the 255 from the include,
  // so a refused argument writes nothing.
  EXPECT_EQ(settings_->statusTable[404], 255);
}

TEST_F(ConfigTest, UnknownCommandsAreNamedWithTheirArguments) {
  line("frobnicate a 'b c'");
  line("FOO");
  // The echo raises the command to upper case and puts double quotes round an argument containing
  // a space, whatever quotes were typed.
  EXPECT_EQ(output(), warning('C', "Unknown configuration command: ignoring it:\nFROBNICATE a \"b c\"") +
                          warning('C', "Unknown configuration command: ignoring it:\nFOO"));
}

TEST_F(ConfigTest, FaultyCompiledInDefaultsAreFatal) {
  // Source -1 marks a compiled-in default. A bad or absent value there ends the program with code
  // 1, where a configuration line would just draw a warning. EXPECT_EXIT runs the call in a child
  // process, so the settings here stay as they were.
  EXPECT_EXIT(dispatchCommand(settings_, &state_, "REQFLOOR", "7x", nullptr, -1),
              ::testing::ExitedWithCode(1), "Incorrect default given for REQFLOOR in ovlnhead");
  EXPECT_EXIT(dispatchCommand(settings_, &state_, "HOSTNAME", nullptr, nullptr, -1),
              ::testing::ExitedWithCode(1), "Default given for HOSTNAME in ovlnhead too short");
  quiet();  // the dying children shared the capture file
  // An overlong default is milder: it is cut short with a warning and the program goes on.
  dispatchCommand(settings_, &state_, "MARKCHAR", "ab", nullptr, -1);
  EXPECT_EQ(output(), warning('C', "Default given for MARKCHAR in ovlnhead too long: ignoring end "
                                   "of it"));
  // The same bad floor from source -2 is a warning too, worded for the command line.
  dispatchCommand(settings_, &state_, "REQFLOOR", "7x", nullptr, -2);
  EXPECT_EQ(output(), warning('C', "Bad argument in command line argument REQFLOOR: ignoring it"));
}
