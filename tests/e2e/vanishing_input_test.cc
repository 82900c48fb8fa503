// End-to-end test of inputs that change under a run: a named pipe whose writer stops in the
// middle of a line, and a logfile that a wildcard found but that is gone when its turn comes.
// Every intact line is counted, the cut one is corrupt, and the vanished file is named.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"

namespace {

TEST(VanishingInput, PipeClosedMidLineAndFileGoneAfterExpansion) {
  const std::string dir = makeTempDir();
  const std::string fifo = dir + "/pipe.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  writeFile(dir + "/w1.log", fixture::combined("192.0.2.1", "/one.html", 200) +
                                 fixture::combined("192.0.2.2", "/two.html", 404));
  writeFile(dir + "/w2.log", fixture::combined("192.0.2.3", "/three.html", 200));

  // The writer opens the pipe when the run does, removes w2.log (already found by the
  // wildcard), writes three whole lines and half of a fourth, and closes.
  std::thread writer([&] {
    int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    unlink((dir + "/w2.log").c_str());
    std::string text = fixture::combined("198.51.100.1", "/a.html", 200) +
                       fixture::combined("198.51.100.2", "/b.html", 200) +
                       fixture::combined("198.51.100.3", "/c.html", 302);
    text += fixture::combined("198.51.100.4", "/d.html", 200).substr(0, 30);
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
  });
  BinaryRun run = runOvelin(fixture::countArgs({fifo, dir + "/w*.log"}, {"+CWARNINGS FL"}));
  writer.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The pipe: 2 successes, 1 redirect, the cut line corrupt. w1.log: 1 success, 1 failure.
  EXPECT_EQ(fixture::countLines(run.err),
            fixture::summaryBlock({.successful = 2, .redirected = 1, .corrupt = 1}) +
                fixture::summaryBlock({.successful = 1, .failed = 1}));
  EXPECT_NE(run.err.find("Failed to open logfile " + dir + "/w2.log: ignoring it"),
            std::string::npos)
      << run.err;
  // Run totals: 3 successes, 1 redirect, 1 failure, 1 corrupt line.
  EXPECT_EQ(fixture::gensumFigure(run.out, "SR"), "3");
  EXPECT_EQ(fixture::gensumFigure(run.out, "RR"), "1");
  EXPECT_EQ(fixture::gensumFigure(run.out, "FL"), "1");
}

}  // namespace
