// Settings and logfiles that once made the program misbehave: each case runs the real binary
// and checks that the run ends normally with a report of sane size and the right counts.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/fixture_logs.h"

namespace {

using fixture::combined;
using fixture::countArgs;
using fixture::countLines;
using fixture::summaryBlock;
using fixture::writeLog;

size_t longestLine(const std::string& text) {
  std::istringstream in(text);
  size_t longest = 0;
  for (std::string line; std::getline(in, line);) longest = std::max(longest, line.size());
  return longest;
}

TEST(EndToEndHostileSettings, PlainWidthIsBounded) {
  // A plain page width of 4294967295 once wrote rule lines of four thousand million dashes
  // (when styles without their own table yet were written as plain text); it is bounded.
  const std::string log = writeLog(combined("h", "/a.html", 200));
  for (const char* output : {"+COUTPUT PLAIN", "+COUTPUT ASCII"}) {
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

TEST(EndToEndHostileSettings, VirtualHostPrefixSurvivesALogfileWithoutOne) {
  // Logfiles named after one LOGFORMAT share its formats. A later logfile whose prefix has no
  // "%v" made the virtual-host field skipped for all of them, so every line of the logfile
  // whose prefix needs the virtual host was corrupt.
  const std::string line = "vh h - [01/Mar/2024:10:00:00 +0100] \"GET /a HTTP/1.1\" 200 1\n";
  const std::string withVhost = writeLog(line + line, "with.log");
  const std::string without = writeLog(line, "without.log");
  const std::string format = "+CLOGFORMAT (%v %S %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b)";
  for (bool vhostFirst : {true, false}) {
    SCOPED_TRACE(vhostFirst ? "prefix with %v first" : "prefix with %v last");
    std::vector<std::string> commands = {format};
    const std::string a = "+CLOGFILE " + withVhost + " http://%v/";
    const std::string b = "+CLOGFILE " + without + " http://static/";
    commands.push_back(vhostFirst ? a : b);
    commands.push_back(vhostFirst ? b : a);
    BinaryRun run = runOvelin(countArgs({}, commands));
    EXPECT_EQ(run.exitCode, 0);
    const std::string two = summaryBlock({2, 0, 0, 0, 0, 0, 0});
    const std::string one = summaryBlock({1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(countLines(run.err), vhostFirst ? two + one : one + two);
  }
}

}  // namespace
