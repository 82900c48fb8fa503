// Settings and logfiles that once made the program misbehave: each case runs the real binary
// and checks that the run ends normally with a report of sane size and the right counts.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/fixture_logs.h"

namespace {

using fixture::combined;
using fixture::writeLog;

size_t longestLine(const std::string& text) {
  std::istringstream in(text);
  size_t longest = 0;
  for (std::string line; std::getline(in, line);) longest = std::max(longest, line.size());
  return longest;
}

TEST(EndToEndHostileSettings, PlainWidthIsBoundedWhenAnotherStyleWritesPlainText) {
  // A style still written as plain text used the plain page width unbounded: a width of
  // 4294967295 wrote rule lines of four thousand million dashes.
  const std::string log = writeLog(combined("h", "/a.html", 200));
  for (const char* output : {"+COUTPUT XHTML", "+COUTPUT HTML", "+COUTPUT LATEX", "+COUTPUT XML"}) {
    SCOPED_TRACE(output);
    BinaryRun run = runOvelin({"-G", output, "+CPLAINPAGEWIDTH 100000", "+CWARNINGS C",
                               "+CERRLINELENGTH 0", log});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_LE(longestLine(run.out), 240u);
    EXPECT_NE(run.err.find("Warning C: PLAINPAGEWIDTH 100000 too large: using maximum allowed "
                           "value of 240\n"),
              std::string::npos);
  }
}

}  // namespace
