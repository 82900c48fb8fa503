// The binary's exit codes and last lines: a signal while it reads ends it with code 2 and the
// exact line; a fatal error ends it with code 1; help and version with code 0.
#include <gtest/gtest.h>

#include <signal.h>

#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;

TEST(EndToEnd, SignalsWhileReadingStandardInputExitWithCodeTwo) {
  struct Case {
    const char* id;
    int signalNumber;
    const char* word;
  } cases[] = {{"interrupt", SIGINT, "interrupt"}, {"termination", SIGTERM, "termination"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryOptions options;
    options.stdinText = "192.0.2.1 - - [01/Mar/2024:00:01:05 +0100] \"GET / HTTP/1.1\" 200 1\n";
    options.keepStdinOpen = true;  // the run blocks reading more
    options.signalAfterMs = 400;
    options.signalNumber = c.signalNumber;
    BinaryRun run = runOvelin({"-G", "+COUTPUT PLAIN", "-"}, options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, kProgram + ": Received " + c.word + " signal: exiting\n");
    EXPECT_EQ(run.out, "");  // no report is written
  }
}

TEST(EndToEnd, SignalLineAlsoOnStandardErrorWhenDiagnosticsGoToAFile) {
  std::string dir = makeTempDir();
  BinaryOptions options;
  options.keepStdinOpen = true;
  options.signalAfterMs = 400;
  options.signalNumber = SIGINT;
  BinaryRun run = runOvelin({"-G", "+COUTPUT PLAIN", "+CERRFILE " + dir + "/errors.txt", "-"}, options);
  EXPECT_EQ(run.exitCode, 2);
  BinaryRun quiet = runOvelin({"-G", "+COUTPUT PLAIN", "+CERRLINELENGTH 0", "+CERRFILE " + dir + "/errors.txt", "-"},
                              options);
  EXPECT_EQ(quiet.exitCode, 2);
  EXPECT_EQ(quiet.err,
            kProgram + ": ovelin Velmor Edition version " + OVELIN_VERSION + "\n" + kProgram +
                ": Warning E: Redirecting future diagnostic messages to " + dir +
                "/errors.txt\n  (For help on all errors and warnings, see docs/errors.html)\n"
                "Received interrupt signal: exiting\n");
  EXPECT_EQ(readFile(dir + "/errors.txt"), kProgram + ": Received interrupt signal: exiting\n");
}

TEST(EndToEnd, FatalErrorExitsWithCodeOne) {
  std::string dir = makeTempDir();
  writeFile(dir + "/a.log", "");
  BinaryRun run = runOvelin({"-G", "+CERRLINELENGTH 0", "+COUTPUT PLAIN",
                             "+O" + dir + "/no/such/dir/out.txt", dir + "/a.log"});
  EXPECT_EQ(run.exitCode, 1);
  std::string expected = kProgram + ": Fatal error: failed to open output file " + dir +
                         "/no/such/dir/out.txt for writing: exiting\n"
                         "  (For help on all errors and warnings, see docs/errors.html)\n";
  ASSERT_GE(run.err.size(), expected.size());
  EXPECT_EQ(run.err.substr(run.err.size() - expected.size()), expected);
  EXPECT_EQ(run.out, "");
}

TEST(EndToEnd, HelpAndVersionExitZero) {
  for (const char* word : {"-help", "-version", "--help", "--version"}) {
    SCOPED_TRACE(word);
    BinaryRun run = runOvelin({word});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.rfind(std::string("This is ovelin version ") + OVELIN_VERSION + "\n", 0), 0u);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace

namespace {

// Work that is not built yet is said, never silently skipped.
TEST(EndToEnd, UnbuiltStagesSaySo) {
  std::string dir = makeTempDir();
  writeFile(dir + "/a.log", "");
  BinaryRun report = runOvelin({"-G", "+CERRLINELENGTH 0", "-settings", dir + "/a.log"});
  EXPECT_EQ(report.exitCode, 0);
  // The settings report is built: it lists the logfile and the run ends without reading it.
  EXPECT_EQ(report.out.rfind(std::string("This is ovelin version ") + OVELIN_VERSION + "\n", 0),
            0u);
  EXPECT_NE(report.out.find("Reading logfiles:\n  " + dir + "/a.log\n    Logfile format:\n"),
            std::string::npos);
  EXPECT_EQ(report.err.find("not available yet: no logfile"), std::string::npos);
  BinaryRun cache = runOvelin({"-G", "+CERRLINELENGTH 0", "+COUTPUT PLAIN", "+O/dev/null",
                               "+CCACHEFILE " + dir + "/old.cache", "+CDNS LOOKUP",
                               dir + "/a.log"});
  EXPECT_EQ(cache.exitCode, 0);
  EXPECT_NE(cache.err.find("Warning F: Failed to open cache file " + dir +
                           "/old.cache: ignoring it\n"),
            std::string::npos);
  // Cache files and DNS are built: neither says it is missing.
  EXPECT_EQ(cache.err.find("not available yet"), std::string::npos) << cache.err;
}

}  // namespace
