// End-to-end tests of a run ended by a signal at any moment: at start-up, while reading, while
// writing the cache and the report. Every such run ends with exit status 2 and leaves no DNS
// lock file, no temporary cache file and no cache under its final name; a run the signal
// came too late for ends normally with the whole cache in place.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>

#include <unistd.h>

#include <set>
#include <vector>
#include <string>

#include "e2e/run_binary.h"

namespace {

std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// Host names end in letters, so that DNS WRITE takes its lock but looks nothing up.
std::string bigLog(int lines) {
  std::string log;
  log.reserve(static_cast<size_t>(lines) * 110);
  char line[256];
  for (int i = 0; i < lines; ++i) {
    snprintf(line, sizeof line,
             "host%d.example - - [%02d/Mar/2024:%02d:%02d:00 +0000] \"GET /d%d/p%d.html "
             "HTTP/1.1\" 200 %d \"-\" \"agent %d\"\n",
             i % 5000, 1 + i / 40000 % 28, i / 600 % 24, i / 10 % 60, i % 31, i % 20000, i % 9000,
             i % 300);
    log += line;
  }
  return log;
}

TEST(InterruptedRun, SignalAtAnyMomentLeavesNoLockAndNoPartialCache) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/big.log", bigLog(200000));
  const std::set<std::string> before = filesIn(dir);
  const std::vector<std::string> args = {
      "-G", "+COUTPUT PLAIN", "+O" + dir + "/report.txt", "+CCACHEOUTFILE " + dir + "/out.cache",
      "+CDNS WRITE", "+CDNSFILE " + dir + "/dns.txt", "+CDNSLOCKFILE " + dir + "/dns.lock",
      dir + "/big.log"};
  // What is left besides the log, with the files every run may leave (the report, the DNS
  // file, empty as nothing was looked up) removed for the next run.
  auto leftOver = [&] {
    std::set<std::string> after = filesIn(dir);
    for (const std::string& name : before) after.erase(name);
    for (const char* name : {"dns.txt", "report.txt"}) after.erase(name);
    for (const std::string& name : filesIn(dir))
      if (!before.count(name) && name != "out.cache") unlink((dir + "/" + name).c_str());
    return after;
  };

  BinaryRun whole = runOvelin(args);
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  const std::string cache = readFile(dir + "/out.cache");
  ASSERT_EQ(cache.rfind("CACHE type 5 produced by ovelin", 0), 0u);
  unlink((dir + "/out.cache").c_str());
  ASSERT_TRUE(leftOver().empty());

  struct Case {
    const char* id;
    int signalNumber;
  } kinds[] = {{"termination", SIGTERM}, {"interrupt", SIGINT}};
  int interrupted = 0;
  for (const Case& kind : kinds) {
    for (int delay : {1, 3, 10, 30, 60, 100, 160, 250, 400, 700, 1200, 2500}) {
      SCOPED_TRACE(std::string(kind.id) + " after " + std::to_string(delay) + " ms");
      BinaryOptions options;
      options.signalAfterMs = delay;
      options.signalNumber = kind.signalNumber;
      BinaryRun run = runOvelin(args, options);
      EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
      const std::set<std::string> left = leftOver();
      if (run.exitCode == -1) {
        // Only a signal that comes before the program has started (while the system loads
        // it) meets no handler; it has made nothing yet.
        EXPECT_TRUE(left.empty()) << *left.begin();
        continue;
      }
      if (run.exitCode == 2) ++interrupted;
      else EXPECT_EQ(run.exitCode, 0) << run.err;
      // No lock file, no temporary: at most the cache, and only whole.
      if (run.exitCode == 0 || !left.empty()) {
        EXPECT_EQ(left, std::set<std::string>{"out.cache"}) << "exit " << run.exitCode << "\n"
                                                            << run.err;
        EXPECT_TRUE(readFile(dir + "/out.cache") == cache) << "the cache is not whole";
      }
      unlink((dir + "/out.cache").c_str());
    }
  }
  // The delays must have caught runs in the act, or the test shows nothing.
  EXPECT_GT(interrupted, 6);
}

}  // namespace
