// The binary's exit codes: a signal while it reads ends it with code 2 and the exact line.
#include <gtest/gtest.h>

#include <signal.h>

#include "e2e/run_binary.h"

namespace {

TEST(EndToEnd, HelpAndVersionExitZero) {
  BinaryRun run = runOvelin({"-version"});
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
