// The logfile loop and the line loop, with their steps played by fakes.
#include "input/logfile_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "input/line_context.h"
#include "support/diagnostics_in_use.h"
#include "input/logfile_entry.h"

namespace {

// A fake logfile: a list of line outcomes, one per parse attempt of its only format.
struct FakeFile {
  std::vector<LineResult> results;
  // Only ever moves forward, so files read one after another in a test draw on the same script.
  size_t next = 0;
};
FakeFile* gFake;
std::vector<std::string> gCalls;
// An invented non-null address that must never be dereferenced; the fakes ignore the format they
// are given.
FormatListNode* const kFormat = reinterpret_cast<FormatListNode*>(0x10);

// The lambdas capture nothing, so they reach the running test's state through gFake and gCalls,
// which each test sets before the loop starts.
LogfileSteps fakeSteps() {
  LogfileSteps s;
  s.startLogfile = [](LineContext*, LogFileEntry* e, const PairList*) {
    gCalls.push_back(std::string("start ") + e->name);
    return true;
  };
  s.markLineStart = [](LineContext*) {};
  s.parseLine = [](LineContext*, FormatListNode*) {
    // Once the script runs out, every further call reports the end of the file, so no script has
    // to list LINE_EOF itself.
    return gFake->next < gFake->results.size() ? gFake->results[gFake->next++] : LINE_EOF;
  };
  // With no second format to try, a single LINE_NO_MATCH is enough to make the line corrupt.
  s.nextFormat = [](FormatListNode*) -> FormatListNode* { return nullptr; };
  s.distanceIntoLine = [](const LineContext*) -> size_t { return 7; };
  s.processLine = [](const LineRun&, LineContext*, FormatListNode*) { gCalls.push_back("line"); };
  s.corruptLine = [](LineContext*, size_t furthest) {
    gCalls.push_back("corrupt at " + std::to_string(furthest));
  };
  // False means the rebuilt formats hold nothing to analyse, which is what ends the file in the
  // second test.
  s.adoptNewFormats = [](const Settings*, LogFileEntry*, FormatListNode*) { return false; };
  s.closeLogfile = [](const Settings*, const LineRun&, LogFileEntry* e) {
    gCalls.push_back(std::string("close ") + e->name);
  };
  return s;
}

TEST(LogfileLoop, LineLoopCountsEveryPassAcrossFiles) {
  test_support::DiagnosticsInUse diagnosticsInUse;
  diagnostics().channel = tmpfile();
  // File a uses up all three results and ends on the fourth pass; b then finds the script empty
  // and ends on its first.
  FakeFile fake{{LINE_OK, LINE_NO_MATCH, LINE_OK}};
  gFake = &fake;
  gCalls.clear();
  char nameA[] = "a.log", nameB[] = "b.log";
  LogFileEntry b;
  b.name = nameB;
  b.formats = kFormat;
  LogFileEntry a;
  a.name = nameA;
  a.formats = kFormat;
  a.next = &b;
  LineCounter counter;
  // Five passes reach the mark at 3 once, which moves it on by the frequency to 6; the count runs
  // on from a into b.
  counter.frequency = 3;
  counter.nextMark = 3;
  readLogfiles(fakeSteps(), nullptr, LineRun{}, nullptr, &a, &counter);
  // a: line, corrupt, line, end (4 passes); b: end at once (1 pass).
  EXPECT_EQ(gCalls, (std::vector<std::string>{"start a.log", "line", "corrupt at 7", "line",
                                              "close a.log", "start b.log", "close b.log"}));
  EXPECT_EQ(counter.lines, 5u);
  EXPECT_EQ(counter.nextMark, 6u);  // one progress line, at 3
  fclose(diagnostics().channel);
  diagnostics().channel = nullptr;
}

TEST(LogfileLoop, NewFormatWithNothingAnalysedEndsTheFile) {
  test_support::DiagnosticsInUse diagnosticsInUse;
  FILE* channel = tmpfile();
  diagnostics().channel = channel;
  diagnostics().debugLetters = "F";
  diagnostics().bannerWritten = true;
  // The LINE_OK must stay unread: reading it would add a "line" call and a second pass.
  FakeFile fake{{LINE_NEW_FORMAT, LINE_OK}};
  gFake = &fake;
  gCalls.clear();
  char name[] = "w3c.log";
  LogFileEntry e;
  e.name = name;
  e.formats = kFormat;
  LineCounter counter;
  LineContext* cx = newLineContext();  // the fakes ignore it; it holds the rebuilt formats
  readLogfiles(fakeSteps(), nullptr, LineRun{}, cx, &e, &counter);
  deleteLineContext(cx);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"start w3c.log", "close w3c.log"}));
  EXPECT_EQ(counter.lines, 1u);
  // A stream that was just written must be repositioned before it can be read.
  rewind(channel);
  // Zero filling and reading one byte less than the size keep the text terminated.
  char text[200] = {};
  fread(text, 1, sizeof text - 1, channel);
  EXPECT_STREQ(text, "F: Ignoring logfile w3c.log, which contains no items being analysed\n");
  fclose(channel);
  diagnostics().channel = nullptr;
}

}  // namespace
