// The README's jq examples of the JSON report, run as written (the program's path for
// "ovelin", -G so that no configuration file beside the build is read, and the styles
// fixture for access.log), with their answers worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kSource = std::string(OVELIN_SOURCE_DIR);

// The examples: each an "ovelin" line ending in a pipe and the jq line after it.
std::vector<std::string> readmeExamples() {
  const std::string readme = readFile(kSource + "/README.md");
  std::vector<std::string> commands;
  const std::string start = "\n    ovelin +C'OUTPUT JSON'";
  for (size_t at = readme.find(start); at != std::string::npos; at = readme.find(start, at + 1)) {
    const size_t first = readme.find('\n', at + 1);
    const size_t second = readme.find('\n', first + 1);
    std::string command = readme.substr(at + 5, second - at - 5);
    command.replace(0, 6, std::string("'") + OVELIN_BINARY + "' -G");
    const size_t log = command.find(" access.log ");
    if (log != std::string::npos)
      command.replace(log + 1, 10, "'" + kSource + "/tests/e2e/data/styles.log'");
    commands.push_back(command);
  }
  return commands;
}

// styles.log: successes "/" (/index.html) 2, "/pic.gif" 1, "/about.html" 1, and the failure
// "/gone.html"; pages are "/" and "/about.html"; 3 requests on 04-Mar-2024 and 1 on 05-Mar;
// of the five lines, four answered 200 (80%) and one 404 (20%).
TEST(JsonReadmeEndToEnd, JqExamplesAnswerTheirQuestions) {
  ASSERT_EQ(runShell("command -v jq >/dev/null").exitCode, 0)
      << "install jq (scripts/bootstrap.sh)";
  const std::vector<std::string> commands = readmeExamples();
  ASSERT_EQ(commands.size(), 3u);
  const char* const answers[] = {
      "2\t/\n1\t/about.html\n",
      "2024-03-04\t3\n2024-03-05\t1\n",
      "200\t80%\n404\t20%\n",
  };
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i]);
    // The program's messages go to standard error, which runShell would mix in.
    std::string command = commands[i];
    command.insert(command.find(" -G") + 3, " 2>/dev/null");
    const BinaryRun run = runShell(command);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, answers[i]);
  }
}

}  // namespace
