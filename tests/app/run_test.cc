// The run's assembly made several times in one process with different configurations: each
// report must come out as the program's own run writes it, so no state leaks from run to run.
#include "app/run.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kData = std::string(OVELIN_SOURCE_DIR) + "/tests/e2e/data/";

// Every item and array report of items.log in the plain style (the golden file's run).
std::vector<std::string> itemsArgs(const std::string& report) {
  // clang-format off
  return {"-G",
          "+CLOGFORMAT (%v %S %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b %T \"%f\" \"%B\")",
          "+COUTPUT PLAIN", "+CALL OFF", "+CGENERAL OFF", "+CRUNTIME OFF", "+CDESCRIPTIONS OFF",
          "+CERRLINELENGTH 0",
          "+CREQUEST ON", "+CREDIR ON", "+CFAILURE ON", "+CHOST ON", "+CREDIRHOST ON",
          "+CFAILHOST ON", "+CREFERRER ON", "+CBROWSERREP ON", "+CVHOST ON", "+CREDIRVHOST ON",
          "+CFAILVHOST ON", "+CUSER ON", "+CREDIRUSER ON", "+CFAILUSER ON", "+CSTATUS ON",
          "+CSIZE ON", "+CPROCTIME ON", "+CREQFLOOR 2r", "+CREQARGSFLOOR 1r", "+CREFFLOOR 1r",
          "+O" + report, kData + "items.log"};
  // clang-format on
}

// The General Summary of multiweek.log up to 18 March in the computer style.
std::vector<std::string> multiWeekArgs(const std::string& report) {
  return {"-G",
          "+COUTPUT COMPUTER",
          "+CALL OFF",
          "+CRUNTIME OFF",
          "+CERRLINELENGTH 0",
          "+CTO 240318",
          "+O" + report,
          kData + "multiweek.log"};
}

// args with one more command, after -G.
std::vector<std::string> with(std::vector<std::string> args, const std::string& extra) {
  args.insert(args.begin() + 1, extra);
  return args;
}

// One whole run in this process, as main makes it: a Run value of its own, configured and
// run; its exit code, and in *err what it wrote to standard error.
int runInProcess(std::vector<std::string> args, const std::string& dir, std::string* err) {
  args.insert(args.begin(), "ovelin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string errPath = dir + "/stderr.txt";
  FILE* errFile = fopen(errPath.c_str(), "w");
  int saved = dup(STDERR_FILENO);
  dup2(fileno(errFile), STDERR_FILENO);
  Run run;
  configureRun(&run, int(argv.size() - 1), argv.data());
  int code = runConfigured(&run);
  dup2(saved, STDERR_FILENO);
  close(saved);
  fclose(errFile);
  *err = readFile(errPath);
  return code;
}

TEST(Run, TwoConfigurationsInOneProcessGiveBothReports) {
  std::string dir = makeTempDir();
  const std::string items = readFile(kData + "items_plain.txt");
  const std::string multiWeek = readFile(kData + "multiweek_computer.txt");
  ASSERT_FALSE(items.empty());
  ASSERT_FALSE(multiWeek.empty());
  // Items, then the other log and style, then items again: each as its first run, the two
  // later ones with a warning, which each gives with the banner and the help trailer.
  const std::string warned =
      "ovelin: ovelin Velmor Edition version " OVELIN_VERSION
      "\n"
      "ovelin: Warning C: Unknown configuration command: ignoring it:\n  BOGUS\n"
      "  (For help on all errors and warnings, see docs/errors.html)\n";
  std::string err;
  EXPECT_EQ(runInProcess(itemsArgs(dir + "/items1.txt"), dir, &err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(runInProcess(with(multiWeekArgs(dir + "/multiweek.txt"), "+Cbogus"), dir, &err), 0);
  EXPECT_EQ(err, warned);
  EXPECT_EQ(runInProcess(with(itemsArgs(dir + "/items2.txt"), "+Cbogus"), dir, &err), 0);
  EXPECT_EQ(err, warned);
  EXPECT_EQ(readFile(dir + "/items1.txt"), items);
  EXPECT_EQ(readFile(dir + "/multiweek.txt"), multiWeek);
  EXPECT_EQ(readFile(dir + "/items2.txt"), items);
  // The binary writes the same for the second configuration.
  BinaryRun binary = runOvelin(multiWeekArgs(dir + "/binary.txt"));
  EXPECT_EQ(binary.exitCode, 0);
  EXPECT_EQ(readFile(dir + "/binary.txt"), multiWeek);
}

// The descriptors open in this process.
int openDescriptors() {
  int n = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
  closedir(dir);
  return n;
}

TEST(Run, ARunsErrorFileIsItsOwnAndClosedWithIt) {
  std::string dir = makeTempDir();
  const int before = openDescriptors();
  std::string err;
  EXPECT_EQ(runInProcess(with(with(multiWeekArgs(dir + "/report.txt"), "+Cbogus"),
                              "+CERRFILE " + dir + "/errors.txt"),
                         dir, &err),
            0);
  EXPECT_NE(err.find("Warning E: Redirecting future diagnostic messages to"), std::string::npos);
  EXPECT_NE(readFile(dir + "/errors.txt").find("Unknown configuration command"), std::string::npos);
  EXPECT_EQ(openDescriptors(), before);
  // The next run's messages go to standard error again.
  EXPECT_EQ(runInProcess(with(multiWeekArgs(dir + "/report2.txt"), "+Cbogus"), dir, &err), 0);
  EXPECT_NE(err.find("Unknown configuration command"), std::string::npos);
}

}  // namespace
