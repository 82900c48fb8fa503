// DNS through the real binary, with fixture DNS files only: which entries of the DNS file are
// trusted (fresh, stale, unresolvable, malformed, from the future), which addresses are looked
// up (loopback only, answered by /etc/hosts) and how often, the answers appended at WRITE, and
// the lock file: a held one backs off and is left alone, our own is gone however the run ends.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

// The path of the binary under test comes in as a macro and also prefixes its messages on standard
// error, so the expected texts below are built from it.
const std::string kProgram = OVELIN_BINARY;
// Where standard error is compared from its start, the banner comes once, before the first
// warning; kTrailer follows the first warning only, so later warnings in the same run are expected
// without it.
const std::string kBanner = kProgram + ": ovelin Velmor Edition version " + OVELIN_VERSION + "\n";
const std::string kTrailer = "  (For help on all errors and warnings, see docs/errors.html)\n";

// UTC minutes now, the time scale of the DNS file.
long nowMinutes() { return long(time(nullptr) / 60); }

// The minute is padded to two digits, so 7 gives 10:07:00. The date is fixed because the age of a
// DNS entry is measured against the present time, not the time of the request.
std::string logLine(const std::string& host, int minute) {
  return host + " - - [10/Mar/2024:10:" + (minute < 10 ? "0" : "") + std::to_string(minute) +
         ":00 +0000] \"GET /a.html HTTP/1.1\" 200 100 \"-\" \"M\"\n";
}

// Each host gets its own minute, counted from 10:00, so a list must stay within 60 hosts for the
// times to remain valid.
std::string logOf(const std::vector<std::string>& hosts) {
  std::string text;
  int minute = 0;
  for (const std::string& host : hosts) text += logLine(host, minute++);
  return text;
}

// Both name lists are taken from the text the binary printed; run keeps the raw output and exit
// code for tests that need exact messages.
struct DnsRun {
  BinaryRun run;
  std::vector<std::string> hosts;  // the host names counted, sorted
  std::string lookups;             // the D debug lines
};

// Runs the log with DNS settings; the hosts come from the host lines of the cache written to
// standard output, which holds every name as the run stored it.
DnsRun runDns(const std::string& dir, const std::string& level,
              const std::vector<std::string>& hosts, const std::vector<std::string>& extra = {},
              const BinaryOptions& options = {}) {
  writeFile(dir + "/a.log", logOf(hosts));
  // With no report and the cache sent to standard output, that stream holds cache lines only. The
  // zero line length keeps long temporary paths from being wrapped, which would break the exact
  // comparisons of messages.
  std::vector<std::string> args = {"-G",
                                   "+COUTPUT NONE",
                                   "+CCACHEOUTFILE -",
                                   "+CERRLINELENGTH 0",
                                   "+CDNS " + level,
                                   "+CDNSFILE " + dir + "/dnscache",
                                   "+CDNSLOCKFILE " + dir + "/dnslock",
                                   "+CDEBUG D"};
  // The extra settings follow the defaults so that they can replace them: a test passes a second
  // DNSFILE or DEBUG this way. The logfile comes after all the settings.
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(dir + "/a.log");
  DnsRun r;
  r.run = runOvelin(args, options);
  std::istringstream out(r.run.out), err(r.run.err);
  // A host line starts with 5 and a tab, and the name is whatever follows its last tab.
  for (std::string line; std::getline(out, line);)
    if (line.rfind("5\t", 0) == 0) r.hosts.push_back(line.substr(line.rfind('\t') + 1));
  // Sorting frees the expectations from the order of the cache. Digits sort before letters, so
  // unresolved addresses come ahead of names.
  std::sort(r.hosts.begin(), r.hosts.end());
  // Only lines starting with "D: " are kept, so warnings and the F lines of a DEBUG DF run don't
  // disturb a comparison of lookups.
  for (std::string line; std::getline(err, line);)
    if (line.rfind("D: ", 0) == 0) r.lookups += line + "\n";
  return r;
}

// A negative age gives a time in the future: -20000 is about 13.9 days ahead. The binary reads the
// clock a little later than this does, so ages should stay well clear of the limits under test.
std::string entry(long minutesAgo, const std::string& address, const std::string& name) {
  return std::to_string(nowMinutes() - minutesAgo) + " " + address + " " + name + "\n";
}

TEST(Dns, ReadTrustsFreshEntriesAndWarnsAboutBadLines) {
  std::string dir = makeTempDir();
  const std::string dnsFile =
      entry(60, "192.0.2.1", "fresh.example") +
      entry(2 * 24 * 60, "192.0.2.2", "stale.example") +  // older than DNSGOODHOURS 24
      entry(60, "192.0.2.3", "*") +
      entry(-20000, "192.0.2.5", "future.example") +  // two weeks ahead
      "0 192.0.2.9 zero.example\n"
      "x1 192.0.2.9 letter.example\n"
      "123 192.0.2.9 four fields\n"
      "123 192.0.2.9\n" +
      std::string(300, 'L') + "\n" + entry(30, "192.0.2.6", "first.example") +
      entry(20, "192.0.2.6", "later.example");
  writeFile(dir + "/dnscache", dnsFile);
  DnsRun r = runDns(
      dir, "READ",
      {"192.0.2.1", "192.0.2.2", "192.0.2.3", "192.0.2.5", "192.0.2.9", "192.0.2.6", "192.0.2.1"},
      {"+CDNSGOODHOURS 24"});
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_EQ(r.hosts, (std::vector<std::string>{"192.0.2.2", "192.0.2.3", "192.0.2.5", "192.0.2.9",
                                               "fresh.example", "later.example"}));
  EXPECT_EQ(r.lookups, "");  // READ never looks anything up
  EXPECT_EQ(r.run.err,
            kBanner + kProgram +
                ": Warning G: Ignoring corrupt line in DNS file\n  0 192.0.2.9 zero.example\n" +
                kTrailer + kProgram +
                ": Warning G: Ignoring corrupt line in DNS file\n  x1 192.0.2.9 letter.example\n" +
                kProgram +
                ": Warning G: Ignoring corrupt line in DNS file\n  123 192.0.2.9 four\n" +
                kProgram + ": Warning G: Ignoring corrupt line in DNS file\n  123 192.0.2.9 \n" +
                kProgram + ": Warning G: Ignoring long line in DNS file starting\n  " +
                std::string(70, 'L') + "\n");
  EXPECT_EQ(readFile(dir + "/dnscache"), dnsFile);
  EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);
}

TEST(Dns, LookupAsksOnceForEachAddressNotKnown) {
  struct Case {
    const char* id;
    std::string dnsFile;
  };
  const std::vector<Case> cases = {
      {"missing from the file", entry(60, "192.0.2.1", "fresh.example")},
      {"stale name",
       entry(60, "192.0.2.1", "fresh.example") + entry(2 * 24 * 60, "127.0.0.1", "stale.example")},
      {"stale unresolvable", entry(60, "192.0.2.1", "fresh.example") +
                                 entry(15 * 24 * 60, "127.0.0.1", "*")},  // past DNSBADHOURS 336
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string dir = makeTempDir();
    writeFile(dir + "/dnscache", c.dnsFile);
    DnsRun r = runDns(dir, "LOOKUP", {"127.0.0.1", "192.0.2.1", "host-9", "127.0.0.1", "host-9"},
                      {"+CDNSGOODHOURS 24"});
    EXPECT_EQ(r.run.exitCode, 0);
    EXPECT_EQ(r.run.err.find("Warning"), std::string::npos) << r.run.err;
    EXPECT_EQ(r.hosts, (std::vector<std::string>{"fresh.example", "host-9", "localhost"}));
    // Comparing the full text checks the number of lookups as well as their order, which is that
    // of first appearance in the log. The answer localhost depends on the machine's hosts file.
    EXPECT_EQ(r.lookups,
              "D: Looking up 127.0.0.1:\n"
              "D:   resolved to localhost\n"
              "D: Looking up host-9:\n"
              "D:   can't resolve\n");
    EXPECT_EQ(readFile(dir + "/dnscache"), c.dnsFile);  // LOOKUP never writes
    EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);
  }
}

TEST(Dns, TheHostReportShowsTheNames) {
  std::string dir = makeTempDir();
  writeFile(dir + "/dnscache", entry(60, "192.0.2.1", "fresh.example"));
  writeFile(dir + "/a.log", logOf({"127.0.0.1", "192.0.2.1", "host-9", "127.0.0.1"}));
  BinaryRun run =
      runOvelin({"-G", "+COUTPUT COMPUTER", "+CRUNTIME OFF", "+CALL OFF", "+CGENERAL OFF",
                 "+CHOST ON", "+CDNS LOOKUP", "+CDNSFILE " + dir + "/dnscache",
                 "+CDNSLOCKFILE " + dir + "/dnslock", dir + "/a.log"});
  EXPECT_EQ(run.exitCode, 0);
  // Four requests: 127.0.0.1 twice (localhost, 50%), the others once each (25%).
  for (const char* row : {"S\tRb\t2\t50.000\tlocalhost\n", "S\tRb\t1\t25.000\tfresh.example\n",
                          "S\tRb\t1\t25.000\thost-9\n"})
    EXPECT_NE(run.out.find(row), std::string::npos) << row << run.out;
  // The names must replace the addresses, not stand beside them.
  EXPECT_EQ(run.out.find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(run.out.find("192.0.2.1"), std::string::npos);
}

TEST(Dns, WriteAppendsEachNewAnswerAndRemovesItsLock) {
  std::string dir = makeTempDir();
  const std::string known = entry(60, "192.0.2.1", "fresh.example");
  writeFile(dir + "/dnscache", known);
  // The minute may change while the binary runs, so the stamp is accepted if it equals any minute
  // from before to after.
  long before = nowMinutes();
  DnsRun r = runDns(dir, "WRITE", {"127.0.0.1", "192.0.2.1", "host-9"}, {"+CDEBUG DF"});
  long after = nowMinutes();
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_EQ(r.hosts, (std::vector<std::string>{"fresh.example", "host-9", "localhost"}));
  std::string file = readFile(dir + "/dnscache");
  // The old content must still be there, unchanged, at the start. This is an ASSERT because the
  // substr below would throw if the file had become shorter than known.
  ASSERT_EQ(file.rfind(known, 0), 0u);
  std::string added = file.substr(known.size());
  bool timely = false;
  for (long t = before; t <= after; ++t)
    timely |=
        added == std::to_string(t) + " 127.0.0.1 localhost\n" + std::to_string(t) + " host-9 *\n";
  EXPECT_TRUE(timely) << added;
  // The two messages are searched for as one string, so they must be adjacent: the lock is made
  // before the output file is opened.
  EXPECT_NE(r.run.err.find("F: Creating " + dir +
                           "/dnslock as DNS lock file\n"
                           "F: Opening " +
                           dir + "/dnscache as DNS output file\n"),
            std::string::npos);
  // At the end the order is reversed: the file is closed while the lock is still held, so another
  // run can't take the lock before the writing is done.
  EXPECT_NE(r.run.err.find("F: Closing DNS output file " + dir +
                           "/dnscache\n"
                           "F: Deleting DNS lock file " +
                           dir + "/dnslock\n"),
            std::string::npos);
  EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);

  // The next run finds every answer in the file and asks nothing.
  DnsRun again = runDns(dir, "WRITE", {"127.0.0.1", "192.0.2.1", "host-9"});
  EXPECT_EQ(again.lookups, "");
  // The "*" stored for host-9 counts as an answer too, so nothing is appended a second time.
  EXPECT_EQ(readFile(dir + "/dnscache"), file);
}

TEST(Dns, AHeldLockBacksOffToLookupAndIsLeftAlone) {
  std::string dir = makeTempDir();
  writeFile(dir + "/dnscache", "");
  writeFile(dir + "/dnslock", "held by another run\n");
  DnsRun r = runDns(dir, "WRITE", {"127.0.0.1"});
  EXPECT_EQ(r.run.exitCode, 0);
  // Everything before the first lookup line is compared, so the warning must come before any
  // lookup.
  EXPECT_EQ(r.run.err.substr(0, r.run.err.find("D: ")),
            kBanner + kProgram + ": Warning F: DNS lock file " + dir +
                "/dnslock already exists: backing off to DNS LOOKUP\n" + kTrailer);
  EXPECT_EQ(r.hosts, std::vector<std::string>{"localhost"});  // still looked up
  // The answer was used for this run but not saved, since only the holder of the lock may append.
  EXPECT_EQ(readFile(dir + "/dnscache"), "");
  EXPECT_EQ(readFile(dir + "/dnslock"), "held by another run\n");
}

TEST(Dns, ADnsFileThatCannotBeAppendedBacksOffAndDropsTheLock) {
  std::string dir = makeTempDir();
  // The directory "missing" doesn't exist, so the DNS file can be neither read nor created, while
  // the lock goes in dir and succeeds. The lock is taken first, hence it has to be deleted when
  // opening the output fails.
  DnsRun r =
      runDns(dir, "WRITE", {"127.0.0.1"}, {"+CDNSFILE " + dir + "/missing/dnscache", "+CDEBUG DF"});
  EXPECT_EQ(r.run.exitCode, 0);
  EXPECT_NE(r.run.err.find(kProgram + ": Warning F: Failed to open DNS input file " + dir +
                           "/missing/dnscache: ignoring it\n" + kTrailer + "F: Creating " + dir +
                           "/dnslock as DNS lock file\n" + kProgram +
                           ": Warning F: Failed to open DNS output file " + dir +
                           "/missing/dnscache for writing: backing off to DNS LOOKUP\n" +
                           "F: Deleting DNS lock file " + dir + "/dnslock\n"),
            std::string::npos)
      << r.run.err;
  EXPECT_EQ(r.hosts, std::vector<std::string>{"localhost"});
  EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);
}

TEST(Dns, TheLockIsGoneAfterAFatalErrorAndASignal) {
  std::string dir = makeTempDir();
  writeFile(dir + "/dnscache", "");
  writeFile(dir + "/taken.cache", "");
  // A fatal error after the lock was made: the cache output name exists.
  BinaryRun fatal = runOvelin(
      {"-G", "+COUTPUT NONE", "+CDNS WRITE", "+CDNSFILE " + dir + "/dnscache",
       "+CDNSLOCKFILE " + dir + "/dnslock", "+CCACHEOUTFILE " + dir + "/taken.cache", "+CDEBUG F"});
  EXPECT_EQ(fatal.exitCode, 1);
  // Without this check the next one would also pass if the lock had never been made.
  EXPECT_NE(fatal.err.find("F: Creating " + dir + "/dnslock as DNS lock file\n"),
            std::string::npos);
  EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);

  BinaryOptions options;
  // The log is read from standard input, which stays open, so the run is still waiting for data
  // when SIGTERM arrives after 300 ms. With the input closed it could finish normally first.
  options.keepStdinOpen = true;
  options.signalAfterMs = 300;
  options.signalNumber = SIGTERM;
  BinaryRun signalled =
      runOvelin({"-G", "+COUTPUT NONE", "+CDNS WRITE", "+CDNSFILE " + dir + "/dnscache",
                 "+CDNSLOCKFILE " + dir + "/dnslock", "+CCACHEOUTFILE " + dir + "/out.cache", "-"},
                options);
  // A run ended by the signal exits with 2, against 1 for a fatal error.
  EXPECT_EQ(signalled.exitCode, 2);
  EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);
  EXPECT_NE(access((dir + "/out.cache").c_str(), F_OK), 0);
}

TEST(Dns, TheLockAndTheCacheTemporaryAreGoneWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit a data-size limit";
#endif
  std::string dir = makeTempDir();
  writeFile(dir + "/dnscache", "");
  // 48 MB of distinct request names against 16 MB of heap (the binary starts in less than 8).
  BinaryOptions options;
  options.memoryLimit = 16L << 20;
  // Each name is 1000 padding characters plus a number that differs on every line, so no two
  // requests can share storage.
  const std::string padding(1000, 'x');
  for (int i = 0; i < 48000; ++i)
    options.stdinText += "client.example - - [10/Mar/2024:10:02:00 +0000] \"GET /" + padding +
                         std::to_string(i) + " HTTP/1.1\" 200 100 \"-\" \"M\"\n";
  BinaryRun run = runOvelin(
      {"-G", "+COUTPUT NONE", "+CERRLINELENGTH 0", "+CDNS WRITE", "+CDNSFILE " + dir + "/dnscache",
       "+CDNSLOCKFILE " + dir + "/dnslock", "+CCACHEOUTFILE " + dir + "/out.cache", "-"},
      options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(": Fatal error: Ran out of memory: cannot continue: exiting\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(access((dir + "/dnslock").c_str(), F_OK), 0);
  EXPECT_EQ(readFile(dir + "/dnscache"), "");
  std::vector<std::string> left;  // no lock, no cache, no temporary cache
  // If the directory can't be opened, left stays empty and the comparison below fails, so the
  // check isn't skipped silently.
  if (DIR* d = opendir(dir.c_str())) {
    // Only "." and ".." are left out; other names starting with a dot are kept, so a hidden
    // temporary file would be noticed.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")))
        left.push_back(e->d_name);
    closedir(d);
  }
  // Listing the directory catches a leftover under any name, which matters as the test doesn't
  // know what the temporary cache is called.
  EXPECT_EQ(left, std::vector<std::string>{"dnscache"});
}

}  // namespace
