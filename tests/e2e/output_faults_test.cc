// End-to-end tests of a report that cannot be written whole: a full device, standard output
// on a full device, and an output file in a directory that does not exist. Each ends the run
// with the fatal exit status 1 and says why, never 0.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"

namespace {

// The diagnostics with their line wrapping undone, so whole messages can be looked for.
std::string unwrapped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string sampleLog() {
  std::string log;
  for (int i = 0; i < 200; ++i) log += fixture::combined("192.0.2.1", "/p" + std::to_string(i), 200);
  return log;
}

TEST(OutputFaults, ReportFileOnFullDeviceIsFatal) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/a.log", sampleLog());
  BinaryRun run = runOvelin({"-G", "+COUTPUT PLAIN", "+O/dev/full", dir + "/a.log"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(unwrapped(run.err).find("Fatal error: failed to write output file /dev/full (No space left "
                         "on device): exiting"),
            std::string::npos)
      << run.err;
}

TEST(OutputFaults, ReportOnStandardOutputToFullDeviceIsFatal) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/a.log", sampleLog());
  const std::string command = std::string("'") + OVELIN_BINARY + "' -G '+COUTPUT PLAIN' '" + dir +
                              "/a.log' >/dev/full 2>'" + dir + "/err.txt'";
  int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(unwrapped(readFile(dir + "/err.txt")).find("failed to write output file stdout"),
            std::string::npos);
}

TEST(OutputFaults, ReportInMissingDirectoryIsFatal) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/a.log", sampleLog());
  const std::string target = dir + "/no/such/dir/report.txt";
  BinaryRun run = runOvelin({"-G", "+COUTPUT PLAIN", "+O" + target, dir + "/a.log"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(unwrapped(run.err).find("failed to open output file " + target + " for writing"),
            std::string::npos)
      << run.err;
}

}  // namespace
