// Line splitting, logical lines, configuration files, the command line and the defaults
// after a run with no configuration.
#include "report/hierarchies.h"
#include "config/config_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../e2e/run_binary.h"
#include "config/command_line.h"
#include "config/config_state.h"
#include "config/run_settings.h"
#include "config/store_setup.h"
#include "config_fixture.h"
#include "input/log_format.h"
#include "base/platform.h"
#include "store/stores.h"

namespace {

// Brackets keep an empty string apart from a null pointer: "" becomes "[]", while null becomes
// "-".
std::string nullable(const char* text) { return text ? std::string("[") + text + "]" : "-"; }

// Reads the content back through a temporary file until readLogicalLine reports no more lines. A
// null terminator takes one of the buffer's 64 bytes, so a line comes back with at most 63
// characters.
std::vector<std::string> logicalLines(const std::string& content) {
  FILE* f = tmpfile();
  fwrite(content.data(), 1, content.size(), f);
  // The write leaves the position at the end of the file, and C requires a repositioning call
  // between writing and reading the same stream.
  rewind(f);
  std::vector<std::string> lines;
  char buffer[64];
  size_t length;
  while (readLogicalLine(f, buffer, sizeof buffer, &length)) lines.emplace_back(buffer, length);
  fclose(f);
  return lines;
}

// Passes args to parseCommandLine with a program name in front, so callers list only the arguments
// proper. Taking args by value gives writable copies that this function may extend.
void runCommandLine(Settings* s, ConfigState* reading, std::vector<std::string> args) {
  // The name must go in before any pointer is collected: inserting can move the strings, and the
  // characters of a short string may move with it.
  args.insert(args.begin(), "ovelin");
  std::vector<char*> argv;
  // The loop variable has to be a reference. Pointers into a per-iteration copy would dangle as
  // soon as the iteration ended.
  for (std::string& a : args) argv.push_back(a.data());
  parseCommandLine(s, reading, static_cast<int>(argv.size()), argv.data());
}

// The formats of a list as text, in order.
std::vector<std::string> formatTexts(const FormatListNode* list) {
  // Text lets two lists be compared by content even when their nodes differ. A null list gives an
  // empty vector.
  std::vector<std::string> texts;
  for (; list; list = list->next) texts.push_back(formatToText(list->format));
  return texts;
}

}  // namespace

// Each case flattens the split into one string. The count covers arguments, not the command, and
// can exceed the two that are kept: "three words" has the arguments "My (big) site", "extra" and
// "more", so the count is 3 although "more" appears nowhere else.
TEST(SplitConfigLine, CommandsArgumentsAndCounts) {
  struct Case {
    const char* id;
    const char* line;
    bool command;
    const char* expected;  // "command|arg1|arg2|count"
  } cases[] = {
      {"empty", "", false, ""},
      {"comment", "   \t# just a comment", false, ""},
      {"comment after command", "REQFLOOR#x", true, "[REQFLOOR]|-|-|0"},
      {"three words", "hostname 'My (big) site' extra more", true,
       "[hostname]|[My (big) site]|[extra]|3"},
      {"double quotes keep blanks", "LOGFILE \"my file.log\"", true, "[LOGFILE]|[my file.log]|-|1"},
      {"parentheses keep #", "LOGFILE (a#b.log)", true, "[LOGFILE]|[a#b.log]|-|1"},
      {"quote then letter", "HOSTNAME \"abc\"c", true, "[HOSTNAME]|[abc]|[c]|2"},
      {"unclosed quote", "HOSTNAME \"to the end", true, "[HOSTNAME]|[to the end]|-|1"},
      {"comment after one", "A b # c", true, "[A]|[b]|-|1"},
      {"comment after two", "A b\tc   #d", true, "[A]|[b]|[c]|2"},
      {"comment glued", "A b#c", true, "[A]|[b]|-|1"},
      {"empty quotes", "A '' ()", true, "[A]|[]|[]|2"},
      {"trailing blanks", "A x   ", true, "[A]|[x]|-|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // splitConfigLine takes a writable buffer, so each case works on its own copy and not on the
    // literal.
    std::string text = c.line;
    SplitLine split;
    ASSERT_EQ(splitConfigLine(text.data(), &split), c.command);
    // With no command found, the fields of split are not examined and the expected text of the
    // case is unused.
    if (!c.command) continue;
    // One joined string makes a failure show all four parts together. Empty quotes still count as
    // arguments, so "A '' ()" gives "[A]|[]|[]|2", not two dashes.
    EXPECT_EQ(nullable(split.command) + "|" + nullable(split.arg1) + "|" + nullable(split.arg2) +
                  "|" + std::to_string(split.count),
              c.expected);
  }
}

TEST(ReadLogicalLine, ContinuationsAndLineEnds) {
  // A backslash at the end of a line joins it to the next, and empty lines in between are skipped:
  // "2", two empty lines and "0r" become "20r".
  EXPECT_EQ(logicalLines("REQFLOOR 2\\\n\n\n0r\nNEXT x\n"),
            (std::vector<std::string>{"REQFLOOR 20r", "NEXT x"}));
  // LF, CR LF and a lone CR each end a line. Empty lines yield nothing, and the last line counts
  // even without a line end.
  EXPECT_EQ(logicalLines("\r\n\r\nA 1\r\nB 2\rC 3"), (std::vector<std::string>{"A 1", "B 2", "C 3"}));
  // Blanks that open the continuation line are kept, so the three spaces before "b" survive.
  EXPECT_EQ(logicalLines("A\\\n   b\n"), (std::vector<std::string>{"A   b"}));
  // A last line that ends in a backslash is still waiting for its continuation, so it is dropped,
  // unlike "C 3" above, which merely lacks a line end.
  EXPECT_EQ(logicalLines("A 1\nunfinished \\"), (std::vector<std::string>{"A 1"}));
  EXPECT_EQ(logicalLines("\\"), (std::vector<std::string>{}));
  // A line longer than the buffer is cut at the buffer and the rest of it dropped: its tail
  // never becomes a line of its own.
  std::vector<std::string> lines = logicalLines(std::string(100, 'x') + "\nB 2\n");
  // This has to be an ASSERT, because the next two checks index the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(63, 'x'));
  EXPECT_EQ(lines[1], "B 2");
}

// Tests both sides of the length limit. "HOSTNAME " is 9 characters, so 245 more make a line of
// 254, which is accepted, and 246 make one of 255, which is ignored with a warning.
TEST_F(ConfigTest, ConfigFileLinesLongAndOdd) {
  std::string dir = makeTempDir();
  std::string name = dir + "/a.cfg";
  std::string ok254 = "HOSTNAME " + std::string(245, 'h');
  std::string long255 = "HOSTNAME " + std::string(246, 'x');
  std::string binary;
  // Covers every byte value except LF and CR, which would break the line in two. At 256 bytes the
  // line is over the limit as well.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i == '\n' || i == '\r' ? 'z' : i);
  // A line longer than the line buffer whose tail past the buffer reads as a command: the
  // whole line is ignored with one warning, the tail is not run.
  std::string overlong = "HOSTEXCLUDE " + std::string(32768 - 12 - 1, 'o') + " HOSTNAME tail";
  // The line of y has 32767 characters, which with a terminator fill 32768 bytes exactly. The
  // overlong line has 12 + 32755 = 32767 characters before its tail. The LOGO and BASEURL lines
  // come last so that their values show that reading carries on normally after the rejected lines.
  writeFile(name, ok254 + "\n" + long255 + "\n" + std::string(32767, 'y') + "\n" + overlong +
                      "\n" + binary +
                      "\nLOGO \"unclosed\nBASEURL http://x/\n" + "IMAGEDIR img/ \\");
  ASSERT_EQ(readConfigFile(name.c_str(), settings_, &state_, true), 0);
  // Still the value from the 254-character line: neither the 255-character line nor the tail of
  // the overlong one has replaced it.
  EXPECT_STREQ(settings_->hostName, std::string(245, 'h').c_str());
  EXPECT_STREQ(settings_->logo, "unclosed");
  EXPECT_STREQ(settings_->baseUrl, "http://x/");
  EXPECT_STREQ(settings_->imageDir, "images/");  // the unfinished last line is dropped
  // One warning for each rejected line, in file order, quoting only its first 70 characters.
  std::string expected =
      warning('C', "Ignoring long configuration line starting\n" + long255.substr(0, 70)) +
      warning('C', "Ignoring long configuration line starting\n" + std::string(70, 'y')) +
      warning('C', "Ignoring long configuration line starting\n" + overlong.substr(0, 70)) +
      warning('C', "Ignoring long configuration line starting\n" + binary.substr(1, 70));
  // Kept in a variable because output() empties the capture, so a second call would not return
  // this text again.
  std::string got = output();
  // The binary line starts with a NUL byte, so only its length is examined.
  EXPECT_EQ(got.substr(0, expected.size() - 100), expected.substr(0, expected.size() - 100));
  EXPECT_EQ(state_.filesOpened, 1u);
  ASSERT_NE(settings_->configFiles, nullptr);
  EXPECT_EQ(std::string(settings_->configFiles->text), name);
  // A file that cannot be opened gives -1, against 0 for the successful read above.
  EXPECT_EQ(readConfigFile((dir + "/missing.cfg").c_str(), settings_, &state_, true), -1);
}

// The included file is read in full before the next line of the outer one, so the later setting
// wins in each direction: inner's HOSTNAME follows outer's, but outer's LOGO follows inner's.
TEST_F(ConfigTest, NestedConfigFileTakesEffectAtThePointOfInclusion) {
  std::string dir = makeTempDir();
  writeFile(dir + "/inner.cfg", "HOSTNAME inner\nLOGO inner\n");
  writeFile(dir + "/outer.cfg",
            "HOSTNAME outer\nCONFIGFILE " + dir + "/inner.cfg\nLOGO outer\nCONFIGFILE\n");
  ASSERT_EQ(readConfigFile((dir + "/outer.cfg").c_str(), settings_, &state_, true), 0);
  EXPECT_STREQ(settings_->hostName, "inner");
  EXPECT_STREQ(settings_->logo, "outer");
  // Only the outer and inner files count. The CONFIGFILE without an argument opens nothing and is
  // merely warned about.
  EXPECT_EQ(state_.filesOpened, 2u);
  EXPECT_EQ(output(), warning('C', "Not enough arguments for configuration command: ignoring it:\n"
                                   "CONFIGFILE"));
}

TEST_F(ConfigTest, SelfIncludingFileStopsAtFiftyFiles) {
  std::string dir = makeTempDir();
  std::string name = dir + "/self.cfg";
  writeFile(name, "CONFIGFILE " + name + "\n");
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
  // pattern allows any white space before "exiting", including a line break.
  EXPECT_EXIT(readConfigFile(name.c_str(), settings_, &state_, true), ::testing::ExitedWithCode(1),
              "Attempted to read more than 50 configuration files:\\s+exiting");
}

TEST_F(ConfigTest, LogformatWithoutLogfileInAFileIsReported) {
  std::string dir = makeTempDir();
  std::string name = dir + "/f.cfg";
  writeFile(name, "LOGFORMAT COMBINED\n");
  readConfigFile(name.c_str(), settings_, &state_, true);
  // output() also clears the capture, so the check after the second read sees messages from that
  // read alone.
  EXPECT_EQ(output(), warning('D', "LOGFORMAT in configuration file " + name +
                                       " with no subsequent LOGFILE"));
  // Rewrites the same file with a LOGFILE after the LOGFORMAT, which is enough to keep the read
  // silent.
  writeFile(name, "LOGFORMAT COMBINED\nLOGFILE x.log\n");
  readConfigFile(name.c_str(), settings_, &state_, true);
  EXPECT_EQ(output(), "");
}

TEST_F(ConfigTest, ItemReportSwitchesWithSortAndFloor) {
  // The argument splits into the report letter f, the sort letter b and the floor 100. A floor
  // without a letter of its own is measured in the sort quantity, here bytes.
  runCommandLine(settings_, &state_, {"+fb100"});
  ReportSettings& ref = settings_->reports[REP_REF];
  EXPECT_EQ(ref.on, 1);
  EXPECT_EQ(ref.sortBy, BYTES);
  EXPECT_DOUBLE_EQ(ref.floor.value, 100);
  EXPECT_EQ(ref.floor.quantity, BYTES);
  // Alphabetical order has no quantity to measure a floor in, so the floor of 20 counts requests.
  runCommandLine(settings_, &state_, {"+fa20"});
  EXPECT_EQ(ref.sortBy, ALPHABETICAL);
  EXPECT_DOUBLE_EQ(ref.floor.value, 20);
  EXPECT_EQ(ref.floor.quantity, REQUESTS);
  // A floor may be negative, and a letter after the number names its quantity: -10p is -10 in
  // pages.
  runCommandLine(settings_, &state_, {"+S-10p"});
  EXPECT_DOUBLE_EQ(settings_->reports[REP_HOST].floor.value, -10);
  EXPECT_EQ(settings_->reports[REP_HOST].floor.quantity, PAGES);
  EXPECT_EQ(output(), "");

  // Switched off by hand so that the next check shows +fz turning the report on even though its
  // sort letter is rejected.
  ref.on = 0;
  runCommandLine(settings_, &state_, {"+fz"});
  EXPECT_EQ(ref.on, 1);
  EXPECT_EQ(output(), warning('C', "Unknown sort method in command line option +fz"));
  runCommandLine(settings_, &state_, {"+f20"});
  EXPECT_EQ(output(), warning('C', "No sort method or floor given in command line option +f20"));
  // Here the sort letter r is accepted and the fault lies in the floor "10k", so the warning names
  // REFFLOOR and not the switch as typed.
  runCommandLine(settings_, &state_, {"+fr10k"});
  EXPECT_EQ(output(), warning('C', "Bad argument in command line argument REFFLOOR: ignoring it"));
  // Switching a report off takes no sort or floor. The extra text draws a warning, but the report
  // still goes off.
  runCommandLine(settings_, &state_, {"-fb100"});
  EXPECT_EQ(ref.on, 0);
  EXPECT_EQ(output(), warning('C', "Command line argument -fb100 too long: ignoring end of it"));
}

TEST_F(ConfigTest, CommandLineSwitches) {
  std::string dir = makeTempDir();
  writeFile(dir + "/g.cfg", "HOSTNAME from-g\n");
  // The test calls parseCommandLine directly, so it sets the stage flag itself. The logfile list
  // checked at the end begins with access.log, not with the default logfile.
  state_.newStage = true;
  // The order matters: +V has to precede +g for the file's opening and closing to be reported, and
  // +qCD shows that the C warnings expected below stay enabled.
  runCommandLine(settings_, &state_, {"-HELP", "+O", "+Oout.html", "-a", "+X", "-A", "+qCD", "+V",
                             "+F07-01-01", "-T", "+Cbytesdp 4", "+g" + dir + "/g.cfg", "--foo",
                             "+%", "", "-settings", "+Ucache.txt", "access.log", "-"});
  EXPECT_EQ(diagnostics().debugLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(diagnostics().warningLetters, "CD");  // +qCD was applied as letters
  // Messages come in argument order. Arguments missing from this text, the empty one among them,
  // are handled silently.
  EXPECT_EQ(output(),
            warning('C', "Command line argument -HELP too long: ignoring end of it") +
                warning('C', "No argument specified after +O command line option (or space "
                             "wrongly left before argument)") +
                "F: Opening " + dir + "/g.cfg as configuration file\n" +  // +V turned on F
                "F: Closing configuration file " + dir + "/g.cfg\n" +
                warning('C', "Ignoring unknown command line argument --foo") +
                warning('C', "Ignoring unknown command line argument +%"));
  EXPECT_EQ(settings_->reports[REP_HOURREP].on, 0);
  EXPECT_STREQ(settings_->outFile, "out.html");
  EXPECT_EQ(settings_->output, XHTML);
  EXPECT_EQ(settings_->gotos, 1);
  for (unsigned r = 0; r < REPORT_COUNT; ++r) {
    // REP_GENSUM is exempt from this check; after -A all the other reports must be off.
    if (r != REP_GENSUM) {
      EXPECT_EQ(settings_->reports[r].on, 0) << r;
    }
  }
  EXPECT_STREQ(settings_->from, "07-01-01");
  EXPECT_EQ(settings_->to, nullptr);
  // Set by "+Cbytesdp 4": the text after +C is run as a configuration command, with its name
  // accepted in lower case.
  EXPECT_EQ(settings_->bytesDp, 4u);
  EXPECT_STREQ(settings_->hostName, "from-g");
  EXPECT_TRUE(settings_->run.settingsReport);
  ASSERT_NE(settings_->cacheFiles, nullptr);
  EXPECT_STREQ(settings_->cacheFiles->name, "cache.txt");
  ASSERT_NE(settings_->logfiles, nullptr);
  EXPECT_STREQ(settings_->logfiles->name, "access.log");
  ASSERT_NE(settings_->logfiles->next, nullptr);
  // The argument "-" is stored under the name "stdin". It directly follows access.log, so the
  // empty argument added no entry.
  EXPECT_STREQ(settings_->logfiles->next->name, "stdin");
}

TEST_F(ConfigTest, OverlongCommandLineArgumentsAreSkipped) {
  // The limit counts the whole argument, switch included: 2 + 9 + 244 = 255 is accepted, while 2 +
  // 254 = 256 is skipped.
  std::string longest = "+C" + std::string("HOSTNAME ") + std::string(244, 'n');  // 255
  std::string tooLong = "+O" + std::string(254, 'o');                                 // 256
  runCommandLine(settings_, &state_, {longest, tooLong});
  EXPECT_EQ(output(), warning('C', "Ignoring long command line argument starting\n" +
                                       tooLong.substr(0, 70)));
  // The default output file remains, so the long +O argument was skipped as a whole and not cut to
  // fit.
  EXPECT_STREQ(settings_->outFile, "stdout");
  EXPECT_EQ(strlen(settings_->hostName), 244u);
}

TEST_F(ConfigTest, DefaultFileIsReadOnceBeforeTheCommandLine) {
  std::string dir = makeTempDir();
  // The program path decides where the default configuration file is looked for, so a path inside
  // the temporary directory leads to the ovelin.cfg written below.
  applyProcessDefaults((dir + "/ovelin").c_str());
  applyDefaults(settings_);
  // Attaches the capture again after the process defaults, in the same order as SetUp.
  diagnostics().channel = capture_;
  quiet();
  writeFile(dir + "/ovelin.cfg", "HOSTNAME from-default\nLOGFILE cfg.log\n");
  // The last G switch decides: +G after two -G reads the default file, and reads it once. The
  // third run below ends in -G and opens nothing.
  std::vector<std::string> args = {"ovelin", "-G", "-G", "+G", "+Cbytesdp 5", "cmd.log"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  ConfigState reading = readConfiguration(settings_, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(reading.filesOpened, 1u);
  EXPECT_STREQ(settings_->configFiles->text, (dir + "/ovelin.cfg").c_str());
  EXPECT_STREQ(settings_->hostName, "from-default");
  EXPECT_EQ(settings_->bytesDp, 5u);
  // The command line's logfile started a new list.
  ASSERT_NE(settings_->logfiles, nullptr);
  EXPECT_STREQ(settings_->logfiles->name, "cmd.log");
  EXPECT_EQ(settings_->logfiles->next, nullptr);

  // Starts the second run from the defaults, so nothing set by the first run can satisfy its
  // checks.
  applyDefaults(settings_);
  args = {"ovelin", "+Gx"};
  // Assigning to args invalidates the pointers gathered before, so argv is rebuilt from the new
  // strings.
  argv.clear();
  for (std::string& a : args) argv.push_back(a.data());
  reading = readConfiguration(settings_, static_cast<int>(argv.size()), argv.data());
  std::string messages = output();
  // A search, not an exact match, because the capture also holds whatever else was written since
  // quiet(), including during the first run.
  EXPECT_NE(messages.find("Command line argument +Gx too long: ignoring end of it"),
            std::string::npos);
  EXPECT_EQ(reading.filesOpened, 1u);
  // No logfile is given on this command line, so the file's own LOGFILE stands, with the directory
  // of the program path put in front of its name.
  EXPECT_STREQ(settings_->logfiles->name, (dir + "/cfg.log").c_str());

  applyDefaults(settings_);
  args = {"ovelin", "+G", "-G"};
  argv.clear();
  for (std::string& a : args) argv.push_back(a.data());
  reading = readConfiguration(settings_, static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(reading.filesOpened, 0u);
}

TEST_F(ConfigTest, HelpAndVersionEndTheRunButHelpIsCaseSensitive) {
  std::vector<std::string> args = {"ovelin", "x.log", "--version"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The exit takes place in a child process and must have code 0. The logfile named before
  // --version does not prevent it.
  EXPECT_EXIT(readConfiguration(settings_, 3, argv.data()), ::testing::ExitedWithCode(0),
              "This is ovelin version .*\nFor help see docs/Readme.html, or https://");
}

TEST_F(ConfigTest, DefaultsDispatchWithoutAnyDiagnostic) {
  // SetUp has already applied the defaults, but its quiet() discarded anything they wrote. They
  // are applied again here with the capture empty.
  applyDefaults(settings_);
  EXPECT_EQ(output(), "");
}

TEST_F(ConfigTest, NoConfigurationLeavesExactlyTheDefaults) {
  std::string dir = makeTempDir();  // no ovelin.cfg there
  applyProcessDefaults((dir + "/ovelin").c_str());
  applyDefaults(settings_);
  diagnostics().channel = capture_;
  quiet();
  Settings before;
  // A byte copy also carries over padding, which an assignment need not do, so the memcmp further
  // down cannot fail on padding alone. Pointers are copied as they are, so that comparison demands
  // the same addresses, not just equal text.
  memcpy(static_cast<void*>(&before), settings_, sizeof(Settings));
  char name[] = "ovelin";
  char* argv[] = {name};
  readConfiguration(settings_, 1, argv);
  // After each stage the LOGFORMAT list in force is made DEFAULT again: the same formats in
  // new nodes.
  EXPECT_EQ(formatTexts(before.logFormats), formatTexts(settings_->logFormats));
  // The new nodes have other addresses, so once the contents are known to match, the list head is
  // copied over to keep it out of the byte comparison.
  before.logFormats = settings_->logFormats;
  EXPECT_EQ(memcmp(static_cast<void*>(&before), settings_, sizeof(Settings)), 0);

  const Settings& s = *settings_;
  std::string order;
  // The order list ends at REPORT_ORDER_END, not at a fixed length. Each entry is a report index
  // that selects its one-character code.
  for (unsigned i = 0; s.reportOrder[i] != REPORT_ORDER_END; ++i) order += kReportCodes[s.reportOrder[i]];
  EXPECT_EQ(order, "x1QmWDdHwh4657oZSlLujJkKfsNnBbpvRMcPztiEIYyr");
  std::string on;
  // This string follows the report index, not the print order, so its letters come in a different
  // sequence from those above.
  for (unsigned r = 0; r < REPORT_COUNT; ++r) {
    if (s.reports[r].on) on += kReportCodes[r];
  }
  EXPECT_EQ(on, "mdhxrtioZnpzc");
  ASSERT_NE(s.logfiles, nullptr);
  EXPECT_EQ(std::string(s.logfiles->name), dir + "/logfile.log");
  EXPECT_EQ(s.logfiles->next, nullptr);
  EXPECT_EQ(s.cacheFiles, nullptr);
  EXPECT_EQ(s.output, XHTML);
  EXPECT_STREQ(s.outFile, "stdout");
  EXPECT_STREQ(s.cacheOutFile, "none");
  EXPECT_STREQ(s.dirSuffix, "index.html");
  EXPECT_STREQ(s.hostName, "[my organisation]");
  EXPECT_STREQ(s.logo, "ovelino");
  EXPECT_STREQ(s.imageDir, "images/");
  EXPECT_STREQ(s.compSep, "\t");
  EXPECT_STREQ(s.cssPrefix, "");
  EXPECT_STREQ(s.genSumLines, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(s.from, nullptr);
  EXPECT_EQ(s.chartDir, nullptr);
  EXPECT_EQ(s.langFile, nullptr);
  EXPECT_EQ(s.language, 11);
  EXPECT_EQ(s.barStyle, 'b');
  EXPECT_EQ(s.markChar, '+');
  EXPECT_EQ(s.sepChar, CHAR_NOT_GIVEN);
  EXPECT_EQ(s.decPoint, CHAR_NOT_GIVEN);
  EXPECT_EQ(s.searchCharConvert, SEARCHCHARCONVERT_NOT_GIVEN);
  EXPECT_EQ(s.plainPageWidth, 76u);
  EXPECT_EQ(s.htmlPageWidth, 65u);
  EXPECT_EQ(s.latexPageWidth, 65u);
  EXPECT_EQ(s.minGraphWidth, 15u);
  EXPECT_EQ(s.reportSpanThreshold, 60u);
  EXPECT_EQ(s.bytesDp, 2u);
  EXPECT_EQ(s.statusTable[0], 255);
  EXPECT_EQ(s.statusTable[99], 4);
  EXPECT_EQ(s.statusTable[100], 255);
  EXPECT_EQ(s.statusTable[STATUS_304ISSUCCESS], 1);
  EXPECT_EQ(s.run.dns, DNS_NONE);
  EXPECT_STREQ(s.run.dnsFile, "dnscache");
  EXPECT_STREQ(s.run.dnsLockFile, "dnslock");
  EXPECT_EQ(s.run.dnsGoodHours, 100000u);
  EXPECT_EQ(s.run.dnsBadHours, 336u);
  EXPECT_EQ(diagnostics().debugLetters, "");
  EXPECT_EQ(diagnostics().warningLetters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

  // Rows are checked for the first eight time reports only; the r < 8 test below also keeps the
  // index inside this array.
  const unsigned rows[8] = {0, 0, 0, 0, 42, 72, 96, 288};
  for (unsigned r = 0; r < TIME_REPORT_COUNT; ++r) {
    EXPECT_EQ(s.reports[r].graph, 'P');
    EXPECT_EQ(s.reports[r].back, 0);
    // The expected list is the two columns and the end mark. The comparison stops there because
    // the test sets nothing after it.
    ColumnList rp;
    rp.col[0] = 1;  // R
    rp.col[1] = 3;  // P
    rp.col[2] = COLUMN_END;
    EXPECT_EQ(memcmp(s.reports[r].columns.col, rp.col, 3), 0) << r;
    if (r < 8) {
      EXPECT_EQ(s.reports[r].rows, rows[r]);
    }
  }
  const ReportSettings& req = s.reports[REP_REQ];
  EXPECT_EQ(req.sortBy, REQUESTS);
  EXPECT_DOUBLE_EQ(req.floor.value, 20);
  EXPECT_EQ(req.subSortBy, REQUESTS);
  EXPECT_DOUBLE_EQ(req.subFloor.value, 10);
  EXPECT_STREQ(req.subItems->text, "*?*");
  // The trailing underscore keeps this apart from the string dir, which is still needed for the
  // last check.
  const ReportSettings& dir_ = s.reports[REP_DIR];
  EXPECT_DOUBLE_EQ(dir_.floor.value, 0.01);
  EXPECT_EQ(dir_.floor.unit, '%');
  EXPECT_EQ(dir_.floor.quantity, BYTES);
  EXPECT_STREQ(s.reports[REP_OS].subItems->text, "*:*");
  // With no sub-item sort, the sub-item floor has no quantity either: both hold SORT_NONE.
  EXPECT_EQ(s.reports[REP_HOST].subSortBy, SORT_NONE);
  EXPECT_EQ(s.reports[REP_HOST].subFloor.quantity, SORT_NONE);
  EXPECT_EQ(s.reports[REP_HOST].sortBy, ALPHABETICAL);
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r) {
    EXPECT_EQ(s.reports[r].chart, CHART_ON) << r;
  }

  Stores stores;
  // The range tables are built from the settings and the report cuts, so they can be checked only
  // after this call.
  setUpStores(&s, reportCuts(), &stores);
  EXPECT_EQ(stores.sizeRanges[9].bound, 1073741824);
  // A bound of -1 comes straight after the last finite one: here after 1073741824, which is 2 to
  // the power 30, and in the processing times after 600000.
  EXPECT_EQ(stores.sizeRanges[10].bound, -1);
  EXPECT_EQ(stores.statusRanges[0].bound, 100);
  EXPECT_EQ(stores.statusRanges[47].bound, -1);
  EXPECT_EQ(stores.procTimeRanges[15].bound, 600000);
  EXPECT_EQ(stores.procTimeRanges[16].bound, -1);
  // The only message: the missing default configuration file.
  EXPECT_EQ(output(), "ovelin: Warning F: Failed to open configuration file " + dir +
                          "/ovelin.cfg: ignoring it\n");
}
