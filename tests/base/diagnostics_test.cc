// The diagnostics channel: banner, trailer, both wrap-column rules, cutting long texts,
// debug letters, fatal errors on the channel and on standard error, messages held by a thread
// and given later, and quoteForMessage.
#include "base/diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "support/captured_diagnostics.h"

namespace {

// The channel captured with the banner taken as written; the help trailer and the wrap width
// are under test here, so they start as a run starts them.
class Captured : public test_support::CapturedDiagnostics {
 public:
  Captured() {
    diagnostics().trailerWritten = false;
    diagnostics().wrapWidth = Diagnostics().wrapWidth;
  }
};

const char* kTrailer = "  (For help on all errors and warnings, see docs/errors.html)\n";

TEST(Diagnostics, BannerBeforeFirstMessageOnly) {
  Captured c;
  diagnostics().bannerWritten = false;
  diagnostics().debugLetters = "F";
  debug('F', "Opening %s as %s", "a.log", "logfile");
  debug('F', "again");
  EXPECT_EQ(c.text(), std::string("ovelin: ovelin Velmor Edition version ") + OVELIN_VERSION +
                          "\nF: Opening a.log as logfile\nF: again\n");
}

TEST(Diagnostics, DebugLetterNotChosenWritesNothingNotEvenBanner) {
  Captured c;
  diagnostics().bannerWritten = false;
  debug('C', "corrupt");
  EXPECT_EQ(c.text(), "");
  EXPECT_FALSE(diagnostics().bannerWritten);
}

TEST(Diagnostics, TrailerFollowsFirstWarningOnly) {
  Captured c;
  warn('F', WarnLine::COMPLETE, "first");
  warn('F', WarnLine::COMPLETE, "second");
  EXPECT_EQ(c.text(), std::string("ovelin: Warning F: first\n") + kTrailer +
                          "ovelin: Warning F: second\n");
}

TEST(Diagnostics, TrailerWaitsForContinuationLine) {
  Captured c;
  warn('C', WarnLine::FIRST_OF_SEVERAL, "Corrupt format %s", "x");
  warn('C', WarnLine::CONTINUATION, "reason");
  EXPECT_EQ(c.text(), std::string("ovelin: Warning C: Corrupt format x\n") +
                          "ovelin: ...cont..: reason\n" + kTrailer);
}

TEST(Diagnostics, WarningLetterFilter) {
  Captured c;
  diagnostics().warningLetters = "CD";
  warn('F', WarnLine::COMPLETE, "hidden");
  EXPECT_EQ(c.text(), "");
}

TEST(Diagnostics, WrapsAfterWordWithColumnOneThenTwoAfterNewline) {
  Captured c;
  diagnostics().trailerWritten = true;
  diagnostics().wrapWidth = 30;
  warn('C', WarnLine::COMPLETE, "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk");
  // The prefix "ovelin: Warning C: " is 19 columns; after a wrap the column is 1, so a
  // continuation line may hold width + 1 characters.
  EXPECT_EQ(c.text(),
            "ovelin: Warning C: aaaa bbbb\n"
            "  cccc dddd eeee ffff gggg hhhh\n"
            "  iiii jjjj kkkk\n");
}

TEST(Diagnostics, NewlineInsideTextIndentsTwo) {
  Captured c;
  diagnostics().trailerWritten = true;
  diagnostics().wrapWidth = 25;
  std::string x22(22, 'x');
  warn('C', WarnLine::COMPLETE, "ab\n%s y", x22.c_str());
  // After the newline the column is 2, so x22 ends at 24 and " y" no longer fits; after an
  // automatic wrap (column 1) it would.
  EXPECT_EQ(c.text(), "ovelin: Warning C: ab\n  " + x22 + "\n  y\n");
}

TEST(Diagnostics, WidthZeroMeansNoWrapping) {
  Captured c;
  diagnostics().trailerWritten = true;
  diagnostics().wrapWidth = 0;
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word ";
  warn('C', WarnLine::COMPLETE, "%s", words.c_str());
  EXPECT_EQ(c.text(), "ovelin: Warning C: " + words + "\n");
}

TEST(Diagnostics, LongWordIsNeverBrokenWithoutASpace) {
  Captured c;
  diagnostics().trailerWritten = true;
  diagnostics().wrapWidth = 25;
  warn('C', WarnLine::COMPLETE, "%s", "abcdefghijklmnop");
  // The word follows the prefix's space, so it moves whole to a new line.
  EXPECT_EQ(c.text(), "ovelin: Warning C: \n  abcdefghijklmnop\n");
}

TEST(Diagnostics, TextsOverLimitAreCutAt511) {
  Captured c;
  diagnostics().trailerWritten = true;
  diagnostics().wrapWidth = 0;
  std::string huge(5000, 'x');
  warn('C', WarnLine::COMPLETE, "%s", huge.c_str());
  EXPECT_EQ(c.text(), "ovelin: Warning C: " + std::string(511, 'x') + "\n");
}

// Messages another thread held come out when given exactly as if written then: banner,
// trailer after the continuation line, wrapping, the 511-character cut, the letter filters.
TEST(Diagnostics, HeldMessagesAreWrittenWhenGivenAsIfWrittenThen) {
  const std::string longText(600, 'y');
  auto write = [&] {
    debug('F', "Opening %s as %s", "a.log", "logfile");
    debug('C', "not chosen");
    warn('F', WarnLine::FIRST_OF_SEVERAL, "Failed to open logfile %s: ignoring it",
         "/a/rather/long/directory/name/that/makes/the/message/wrap/a.log");
    warn('F', WarnLine::CONTINUATION, "%s", longText.c_str());
    warn('Q', WarnLine::COMPLETE, "not chosen");
  };
  std::string direct;
  {
    Captured c;
    diagnostics().bannerWritten = false;
    diagnostics().debugLetters = "F";
    diagnostics().warningLetters = "F";
    write();
    direct = c.text();
  }
  Captured c;
  diagnostics().bannerWritten = false;
  diagnostics().debugLetters = "F";
  diagnostics().warningLetters = "F";
  HeldMessages held;
  std::thread ahead([&] {
    HeldMessages* before = holdMessages(&held);
    write();
    holdMessages(before);
  });
  ahead.join();
  EXPECT_EQ(c.text(), "");  // nothing yet, not even the banner
  EXPECT_EQ(held.messages.size(), 3u);
  giveHeldMessages(&held);
  EXPECT_EQ(c.text(), direct);
  EXPECT_TRUE(held.messages.empty());
  warn('F', WarnLine::COMPLETE, "after");  // this thread's messages were never held
  EXPECT_EQ(c.text(), direct + "ovelin: Warning F: after\n");
}

TEST(Diagnostics, FatalGoesToFileAndToStderrAt78) {
  EXPECT_EXIT(
      {
        FILE* f = fopen("/dev/null", "w");
        Diagnostics child;
        useDiagnostics(&child);
        diagnostics().channel = f;
        diagnostics().bannerWritten = true;
        diagnostics().wrapWidth = 20;
        fatal("Ran out of memory: cannot continue");
      },
      testing::ExitedWithCode(1),
      "^ovelin: Fatal error: Ran out of memory: cannot continue: exiting\n$");
}

TEST(Diagnostics, CgiPrefixesStartTime) {
  Captured c;
  diagnostics().trailerWritten = true;
  diagnostics().cgi = true;
  diagnostics().debugLetters = "S";
  snprintf(diagnostics().startTimeText, sizeof diagnostics().startTimeText, "%s",
           "Mon Jan  1 00:00:00 2024");
  warn('L', WarnLine::COMPLETE, "x");
  debug('S', "y");
  EXPECT_EQ(c.text(),
            "[Mon Jan  1 00:00:00 2024] ovelin: Warning L: x\n"
            "[Mon Jan  1 00:00:00 2024] ovelin: Debug S: y\n");
}

TEST(Diagnostics, QuoteForMessageForms) {
  struct Case {
    const char* id;
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "abc", "abc"},
      {"space", "a b", "\"a b\""},
      {"hash", "a#b", "\"a#b\""},
      {"starts with quote", "'x", "\"'x\""},
      {"double quote and space", "a \"b\"", "(a \"b\")"},
      {"double quote and paren", "(a \"b\")", "'(a \"b\")'"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(quoteForMessage(c.in), c.out);
  }
}

TEST(Diagnostics, RedirectToUnopenableFileKeepsChannel) {
  Captured c;
  diagnostics().trailerWritten = true;
  EXPECT_FALSE(redirectDiagnostics("/nonexistent-dir/errors.txt"));
  EXPECT_EQ(c.text(),
            "ovelin: Warning F: Failed to open ERRFILE /nonexistent-dir/errors.txt:\n"
            "  ignoring it\n");
}

}  // namespace
