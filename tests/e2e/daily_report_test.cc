// The daily recipe (examples/daily-report.sh) run for three days of generated logs: the
// month's report from the day caches equals one run over the three logs, and running a day
// again leaves every cache as it was and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kScript = std::string(OVELIN_SOURCE_DIR) + "/examples/daily-report.sh";

// Day d of March 2024, one request an hour: host 10.0.d.(h mod 5), /page(h mod 4).html,
// 404 with 0 bytes at hours 5, 11, 17 and 23, else 200 with 100 bytes. A day: 20 successes
// (all pages, 2000 bytes), 4 failures; every page and all five hosts have successes.
std::string dayLog(int day) {
  std::string log;
  for (int h = 0; h < 24; ++h) {
    const bool failed = h % 6 == 5;
    char line[200];
    snprintf(line, sizeof line,
             "10.0.%d.%d - - [%02d/Mar/2024:%02d:30:00 +0000] \"GET /page%d.html HTTP/1.1\" %d %d "
             "\"-\" \"Mozilla/5.0\"\n",
             day, h % 5, day, h, h % 4, failed ? 404 : 200, failed ? 0 : 100);
    log += line;
  }
  return log;
}

// Three days: 60 successes, all pages, 12 failures, no redirects (no line for them), 4 files,
// 15 hosts, 6000 bytes.
const std::string kMonthSummary =
    "x\tFR\t2024\t03\t01\t00\t30\n"
    "x\tLR\t2024\t03\t03\t23\t30\n"
    "x\tSR\t60\n"
    "x\tPR\t60\n"
    "x\tFL\t12\n"
    "x\tNF\t4\n"
    "x\tNH\t15\n"
    "x\tBT\t6000";

struct Recipe {
  std::string dir;
  std::string ovelin;  // the program with the test's switches: computer-readable, no clock

  BinaryRun runDay(int day, const std::string& log) const {
    return runShell("cd '" + dir + "' && LOGFILE='" + log + "' CACHEDIR=caches REPORTDIR=pages " +
                    "DAY=2024-03-0" + std::to_string(day) + " OVELIN='" + ovelin + "' sh '" +
                    kScript + "' 2>&1");
  }
  std::string cache(int day) const {
    return readFile(dir + "/caches/2024-03-0" + std::to_string(day) + ".cache");
  }
  std::string page() const { return readFile(dir + "/pages/2024-03.html"); }
};

Recipe makeRecipe() {
  Recipe r;
  r.dir = makeTempDir();
  r.ovelin = r.dir + "/ovelin";
  writeFile(r.ovelin, "#!/bin/sh\nexec '" + kProgram +
                          "' -G '+COUTPUT COMPUTER' '+CRUNTIME OFF' '+CERRLINELENGTH 0' "
                          "'+CWARNINGS CDEFLM' \"$@\"\n");
  runShell("chmod 755 '" + r.ovelin + "'");
  for (int day = 1; day <= 3; ++day)
    writeFile(r.dir + "/access.log." + std::to_string(day), dayLog(day));
  return r;
}

TEST(DailyReport, MonthFromDayCachesEqualsOneRunOverTheLogs) {
  const Recipe r = makeRecipe();
  for (int day = 1; day <= 3; ++day) {
    SCOPED_TRACE(day);
    BinaryRun run = r.runDay(day, r.dir + "/access.log." + std::to_string(day));
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "daily-report: " + r.dir +
                           "/pages/2024-03.html covers the days of 2024-03 up to 2024-03-0" +
                           std::to_string(day) + "\n");
  }
  BinaryRun whole = runShell("'" + r.ovelin + "' '" + r.dir + "/access.log.1' '" + r.dir +
                             "/access.log.2' '" + r.dir + "/access.log.3' 2>/dev/null");
  ASSERT_EQ(whole.exitCode, 0);
  EXPECT_NE(whole.out.find(kMonthSummary), std::string::npos) << whole.out;
  EXPECT_EQ(r.page(), whole.out);
  EXPECT_EQ(
      runShell("cd '" + r.dir + "' && ls caches pages").out,
      "caches:\n2024-03-01.cache\n2024-03-02.cache\n2024-03-03.cache\n\npages:\n2024-03.html\n");
}

TEST(DailyReport, ADayRunAgainIsNotCountedTwice) {
  // Day 3 again, even with another logfile, keeps every cache and the month's figures.
  const Recipe r = makeRecipe();
  for (int day = 1; day <= 3; ++day)
    ASSERT_EQ(r.runDay(day, r.dir + "/access.log." + std::to_string(day)).exitCode, 0);
  const std::string caches[] = {r.cache(1), r.cache(2), r.cache(3)};
  const std::string page = r.page();
  BinaryRun again = r.runDay(3, r.dir + "/access.log.1");
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_EQ(again.out, "daily-report: " + r.dir +
                           "/caches/2024-03-03.cache exists: 2024-03-03 is counted already and is "
                           "not counted again\n"
                           "daily-report: " +
                           r.dir +
                           "/pages/2024-03.html covers the days of 2024-03 up to 2024-03-03\n");
  for (int day = 1; day <= 3; ++day) EXPECT_EQ(r.cache(day), caches[day - 1]) << day;
  EXPECT_EQ(r.page(), page);
  EXPECT_NE(page.find(kMonthSummary), std::string::npos) << page;

  // A logfile that cannot be read writes no cache: the day can still be counted later.
  BinaryRun missing = r.runDay(4, r.dir + "/access.log.4");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out,
            "daily-report: cannot read " + r.dir + "/access.log.4: 2024-03-04 is not counted\n");
  EXPECT_EQ(runShell("ls '" + r.dir + "/caches'").out,
            "2024-03-01.cache\n2024-03-02.cache\n2024-03-03.cache\n");
}

}  // namespace
