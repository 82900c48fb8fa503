// The same runs with 1, 2, 7, 8 and 12 reading threads (the last three store the items on 2, 3
// and 4 threads of their own): every report, cache file and message must be byte for byte the
// same, over generated logs long enough to span many blocks (every compression kind, standard
// input, an uncompress command, the LOWMEM levels, FROM/TO, filters and aliases with captures,
// corrupt and over-long lines, virtual hosts in the file prefix, W3C headers that change the
// fields mid-file, overlapping logfiles, cache files in and out). Most logs are larger than a
// megabyte, which a file must pass to be read on several threads; a few smaller ones are mixed
// in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_binary.h"
#include "input/source_test_support.h"

namespace {

using source_test::writeBzip2;
using source_test::writeGzip;
using source_test::writePlain;
using source_test::writeXz;
using source_test::writeZip;
using source_test::writeZstd;

// Where a run's output first leaves the 1-thread run's, with context bytes either side.
std::string firstDifference(const std::string& first, const std::string& result, size_t context) {
  size_t at = 0;
  while (at < result.size() && at < first.size() && result[at] == first[at]) ++at;
  size_t from = at < context ? 0 : at - context;
  return "differs from the 1-thread run at byte " + std::to_string(at) + ":\n" +
         first.substr(from, 2 * context) + "\n---- against ----\n" +
         result.substr(from, 2 * context);
}

// A small deterministic generator, so that every run sees the same logs.
struct Lcg {
  uint64_t state;
  unsigned next(unsigned n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return unsigned((state >> 33) % n);
  }
};

const char* const kMonths[] = {"Mar", "Apr", "May", "Jun"};

// `lines` combined-format lines from day `firstDay` of March 2024 on, one every few minutes,
// with repeated and distinct names, queries, search referrers, every status class, and now
// and then a corrupt line, a bad date, a blank line, a CRLF line end or an over-long line.
std::string combinedLog(unsigned lines, unsigned firstDay, uint64_t seed, bool damaged) {
  Lcg r{seed};
  std::string out;
  unsigned minutes = 0;
  static const unsigned kStatus[] = {200, 200, 200, 304, 404, 301, 500, 206, 100, 401};
  static const char* const kAgents[] = {
      "Mozilla/5.0 (Windows NT 10.0) Firefox/120.0", "Mozilla/5.0 (X11; Linux x86_64) Chrome/119.0",
      "Googlebot/2.1 (+http://www.google.com/bot.html)", "curl/8.0", "-"};
  for (unsigned i = 0; i < lines; ++i) {
    minutes += r.next(7);
    unsigned day = firstDay + minutes / 1440, hour = minutes / 60 % 24, minute = minutes % 60;
    std::string host = r.next(3) == 0 ? "host" + std::to_string(r.next(50)) + ".example.com"
                                      : "192.0.2." + std::to_string(r.next(200));
    std::string file = "/dir" + std::to_string(r.next(6)) + "/page" + std::to_string(r.next(40));
    file += r.next(3) == 0 ? ".html" : r.next(2) ? ".gif" : "/";
    if (r.next(5) == 0) file += "?q=" + std::to_string(r.next(9));
    std::string ref = r.next(4) == 0 ? "http://www.google.com/search?q=word" +
                                           std::to_string(r.next(5)) + "+other"
                      : r.next(2) ? "http://ref" + std::to_string(r.next(20)) + ".example.org/x"
                                  : "-";
    char date[64];
    snprintf(date, sizeof date, "%02u/%s/2024:%02u:%02u:%02u +0000", day % 28 + 1,
             kMonths[(day / 28) % 4], hour, minute, r.next(60));
    std::string line = host + " - " + (r.next(6) == 0 ? "user" + std::to_string(r.next(4)) : "-") +
                       " [" + date + "] \"GET " + file + " HTTP/1.1\" " +
                       std::to_string(kStatus[r.next(10)]) + " " + std::to_string(r.next(90000)) +
                       " \"" + ref + "\" \"" + kAgents[r.next(5)] + "\"";
    if (damaged) {
      unsigned d = r.next(400);
      if (d == 0) line = "garbage line " + std::to_string(i);
      if (d == 1) line.replace(line.find('[') + 1, 2, "32");  // a day that does not exist
      if (d == 2) out += "\n\n";
      if (d == 3) line += "\r";
      if (d == 4) line += std::string(40000, 'x');  // past the line buffer: corrupt
      if (d == 5) line = "   ";
    }
    out += line + "\n";
  }
  return out;
}

// A W3C log whose field list changes every `every` lines, among three lists, with the other
// header lines now and then.
std::string w3cLog(unsigned lines, unsigned every) {
  static const char* const kFields[] = {
      "date time c-ip cs-method cs-uri-stem sc-status sc-bytes",
      "date time c-ip cs-method cs-uri-stem cs-uri-query sc-status sc-bytes cs(User-Agent)",
      "date time cs-uri-stem c-ip sc-bytes sc-status cs(Referer)",
  };
  Lcg r{7};
  std::string out = "#Software: Some Server 1.0\n#Version: 1.0\n";
  unsigned list = 0;
  for (unsigned i = 0; i < lines; ++i) {
    unsigned day = 1 + i / 2000 % 28;
    if (i % every == 0) {
      list = i / every % 3;
      char date[40];
      snprintf(date, sizeof date, "#Date: 2024-03-%02u 00:00:00\n", day);
      out += date;
      if (r.next(2)) out += "#Remark: fields follow\n";
      out += std::string("#Fields: ") + kFields[list] + "\n";
    }
    char time[32];
    snprintf(time, sizeof time, "2024-03-%02u %02u:%02u:%02u", day, i / 60 % 24, i % 60,
             r.next(60));
    std::string host = "10.0.0." + std::to_string(r.next(30));
    std::string file = "/w" + std::to_string(r.next(25)) + ".html";
    std::string status = std::to_string(r.next(3) ? 200 : 404);
    std::string bytes = std::to_string(r.next(5000));
    if (list == 0)
      out += std::string(time) + " " + host + " GET " + file + " " + status + " " + bytes;
    else if (list == 1)
      out += std::string(time) + " " + host + " GET " + file + " a=" + std::to_string(r.next(3)) +
             " " + status + " " + bytes + " \"Mozilla/4.0+(compatible)\"";
    else
      out += std::string(time) + " " + file + " " + host + " " + bytes + " " + status +
             " \"http://ref" + std::to_string(r.next(9)) + ".example.org/\"";
    if (r.next(500) == 0) out += " stray";  // one field too many: corrupt
    out += "\n";
  }
  return out;
}

// A Netscape log whose format line is given again halfway, then once more broken (no closing
// "%"): the layout cannot be detected there, so the file ends and the lines after it are not
// read.
std::string netscapeLog(unsigned lines) {
  const std::string format =
      "format=%Ses->client.ip% - %Req->vars.auth-user% [%SYSDATE%] "
      "\"%Req->reqpb.clf-request%\" %Req->srvhdrs.clf-status% %Req->srvhdrs.content-length%\n";
  Lcg r{13};
  std::string out = format;
  for (unsigned i = 0; i < lines; ++i) {
    if (i == lines / 2) out += format;
    if (i == lines - lines / 5) out += "format=%Ses->client.ip% - %SYSDATE\n";
    char date[40];
    snprintf(date, sizeof date, "%02u/Mar/2024:%02u:%02u:00 +0000", 1 + i / 1440 % 28, i / 60 % 24,
             i % 60);
    out += "192.0.2." + std::to_string(r.next(60)) + " - - [" + date + "] \"GET /n" +
           std::to_string(r.next(40)) + ".html HTTP/1.0\" " + (r.next(4) ? "200" : "404") + " " +
           std::to_string(r.next(8000)) + "\n";
  }
  return out;
}

// Lines of a virtual host, a host and a second host (taken when the host is "-"), with now and
// then no virtual host: such a line is corrupt when the file prefix holds %v, unless an
// earlier item has excluded it.
std::string vhostLog(unsigned lines) {
  Lcg r{11};
  std::string out;
  for (unsigned i = 0; i < lines; ++i) {
    std::string vhost = r.next(12) == 0 ? "-" : "vh" + std::to_string(r.next(5)) + ".example.com";
    std::string host = r.next(4) == 0 ? "-" : "192.0.2." + std::to_string(r.next(90));
    char date[64];
    snprintf(date, sizeof date, "%02u/Mar/2024:%02u:%02u:00 +0000", i / 1440 % 28 + 1, i / 60 % 24,
             i % 60);
    out += vhost + " " + host + " 10.1.0." + std::to_string(r.next(40)) + " [" + date +
           "] \"GET /v" + std::to_string(r.next(30)) + (r.next(3) ? ".html" : "/") +
           " HTTP/1.1\" " + (r.next(5) ? "200" : "404") + " " + std::to_string(r.next(9000)) + "\n";
  }
  return out;
}

// The progress lines carry the clock; everything else must match as it is.
std::string withoutClock(const std::string& text) {
  static const std::regex kClock("\\[\\d\\d:\\d\\d:\\d\\d\\]");
  return std::regex_replace(text, kClock, "[clock]");
}

struct Case {
  const char* id;
  std::vector<std::string> args;  // logfiles and commands: DIR is the test directory, @ the
                                  // thread count
  std::string stdinText;
};

TEST(ThreadsEndToEnd, EveryThreadCountGivesTheSameReportAndMessages) {
  const std::string dir = makeTempDir();
  const std::string big = combinedLog(6000, 0, 1, true);
  writeFile(dir + "/a.log", big);
  writeFile(dir + "/b.log", combinedLog(3000, 3, 2, false));  // overlaps a.log
  writeFile(dir + "/clean.log", combinedLog(4000, 10, 3, false));
  writeFile(dir + "/cut.log", combinedLog(500, 0, 4, false) + std::string(1200000, 'y') + "\n" +
                                  combinedLog(500, 1, 5, true) + "last line without end");
  writeFile(dir + "/w3c.log", w3cLog(3000, 1500));
  writeFile(dir + "/w3c-many.log", w3cLog(30000, 4000));
  writeFile(dir + "/netscape.log", netscapeLog(20000));
  writeFile(dir + "/vhost.log", vhostLog(12000));
  writeFile(dir + "/small.log", combinedLog(60, 0, 8, true));  // read whole at detection
  // Corrupt lines at the warning's threshold (more than a tenth of the others) and one past it.
  for (int extra = 0; extra < 2; ++extra) {
    std::string good = combinedLog(8000, 0, 9 + extra, false), mixed;
    size_t at = 0;
    for (int i = 0; i < 8000; ++i) {
      size_t end = good.find('\n', at) + 1;
      mixed += good.substr(at, end - at);
      at = end;
      if (i % 10 == 9 || (extra && i == 4000)) mixed += "corrupt line " + std::to_string(i) + "\n";
    }
    writeFile(dir + "/threshold" + std::to_string(extra) + ".log", mixed);
  }
  writeGzip(dir + "/a.log.gz", big);
  writeBzip2(dir + "/a.log.bz2", big);
  writeZip(dir + "/logs.zip", {{"one.log", combinedLog(8000, 0, 6, true)},
                               {"two.log", combinedLog(8000, 5, 7, false)}});
  writeGzip(dir + "/piped.Z", big);

  const std::vector<std::string> allReports = {"+CALL ON", "+CREQARGS ON"};
  std::vector<Case> cases = {
      {"plain defaults", {"DIR/a.log"}, ""},
      {"small file", {"+COUTPUT COMPUTER", "+CALL ON", "DIR/small.log"}, ""},
      {"corrupt lines at the threshold",
       {"+CWARNINGS ALL", "+CDEBUG S", "DIR/threshold0.log", "DIR/threshold1.log"},
       ""},
      {"json, all reports",
       {"+COUTPUT JSON", "+CALL ON", "+CREQARGS ON", "DIR/a.log", "DIR/b.log"},
       ""},
      {"computer, all reports, progress",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CPROGRESSFREQ 997", "DIR/a.log"},
       ""},
      {"debug corrupt lines, summary", {"+CDEBUG CS", "+CLOGFORMAT COMBINED", "DIR/a.log"}, ""},
      {"gzip", {"+COUTPUT COMPUTER", "+CALL ON", "DIR/a.log.gz"}, ""},
      {"bzip2", {"+COUTPUT COMPUTER", "+CALL ON", "DIR/a.log.bz2"}, ""},
      {"zip members", {"+COUTPUT COMPUTER", "+CALL ON", "+CDEBUG F", "DIR/logs.zip"}, ""},
      {"uncompress command",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CUNCOMPRESS *.Z \"gzip -dc\"", "DIR/piped.Z"},
       ""},
      {"standard input", {"+COUTPUT COMPUTER", "+CALL ON", "-"}, big},
      {"lowmem 1",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CFILELOWMEM 1", "+CHOSTLOWMEM 1", "+CREFLOWMEM 1",
        "+CBROWLOWMEM 1", "+CUSERLOWMEM 1", "DIR/a.log"},
       ""},
      {"lowmem 2",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CFILELOWMEM 2", "+CHOSTLOWMEM 2", "+CREFLOWMEM 2",
        "+CBROWLOWMEM 2", "+CUSERLOWMEM 2", "DIR/a.log"},
       ""},
      {"lowmem 3",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CFILELOWMEM 3", "+CHOSTLOWMEM 3", "+CREFLOWMEM 3",
        "+CBROWLOWMEM 3", "+CUSERLOWMEM 3", "DIR/a.log"},
       ""},
      {"from/to",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CFROM 240303", "+CTO 240305", "DIR/a.log", "DIR/b.log"},
       ""},
      {"filters and aliases with captures",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CFILEALIAS /dir(*)/page* /d$1/p$2",
        "+CHOSTEXCLUDE 192.0.2.1*", "+CREFINCLUDE REGEXP:ref1", "+CREFEXCLUDE *",
        "+CBROWALIAS REGEXP:^Mozilla/5.0 \\((\\w+).* moz-$1", "+CCASE INSENSITIVE", "DIR/a.log"},
       ""},
      {"overlapping logfiles",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CWARNINGS ALL", "DIR/a.log", "DIR/b.log",
        "DIR/clean.log"},
       ""},
      {"cut line and last line without end", {"+CDEBUG C", "+COUTPUT COMPUTER", "DIR/cut.log"}, ""},
      {"virtual hosts in the file prefix, second hosts",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CDEBUG C",
        "+CLOGFORMAT (%v %S %s [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b)",
        "+CVHOSTEXCLUDE vh1.*", "+CHOSTEXCLUDE 10.1.0.3*", "+CLOGFILE DIR/vhost.log http://%v"},
       ""},
      {"w3c fields change mid-file", {"+COUTPUT COMPUTER", "+CALL ON", "DIR/w3c.log"}, ""},
      {"w3c fields change in many blocks; a netscape log ends at a broken format line",
       {"+COUTPUT COMPUTER", "+CALL ON", "+CDEBUG CFS", "+CPROGRESSFREQ 1000", "DIR/w3c-many.log",
        "DIR/netscape.log", "DIR/b.log"},
       ""},
      {"cache out", {"+COUTPUT NONE", "+CCACHEOUTFILE DIR/out-@.cache", "DIR/a.log"}, ""},
      {"cache in and log",
       {"+COUTPUT COMPUTER", "+CALL ON", "+UDIR/in.cache", "DIR/clean.log"},
       ""},
  };
  // The cache read in, from a one-thread run.
  ASSERT_EQ(
      runOvelin({"-G", "+COUTPUT NONE", "+CCACHEOUTFILE " + dir + "/in.cache", dir + "/b.log"})
          .exitCode,
      0);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string first;
    for (const char* threads : {"1", "2", "7", "8", "12"}) {
      SCOPED_TRACE(threads);
      std::vector<std::string> args = {"-G", "+CERRLINELENGTH 0", "+CRUNTIME OFF",
                                       std::string("+CTHREADS ") + threads,
                                       "+O" + dir + "/report.out"};
      bool cacheOut = false;
      for (std::string a : c.args) {
        for (size_t at; (at = a.find("DIR")) != std::string::npos;) a.replace(at, 3, dir);
        for (size_t at; (at = a.find('@')) != std::string::npos;) a.replace(at, 1, threads);
        cacheOut = cacheOut || a.find("CACHEOUTFILE") != std::string::npos;
        args.push_back(a);
      }
      std::remove((dir + "/report.out").c_str());
      BinaryOptions options;
      options.stdinText = c.stdinText;
      BinaryRun run = runOvelin(args, options);
      std::string result = "exit " + std::to_string(run.exitCode) + "\n" + withoutClock(run.err) +
                           readFile(dir + "/report.out");
      if (cacheOut) result += readFile(dir + "/out-" + threads + ".cache");
      // The cache file's name is the one difference the runs are allowed.
      for (size_t at; (at = result.find(std::string("out-") + threads + ".")) != std::string::npos;)
        result.replace(at, 5 + strlen(threads), "out-N.");
      if (first.empty()) {
        first = result;
        EXPECT_EQ(run.exitCode, 0) << run.err;
      } else if (result != first) {
        ADD_FAILURE() << firstDifference(first, result, 200);
      }
    }
  }
}

TEST(ThreadsEndToEnd, SettingsReportShowsTheThreadCount) {
  struct Case {
    const char* id;
    std::vector<std::string> args;
    const char* line;  // nullptr: no thread line
  } cases[] = {
      {"default", {}, nullptr},
      {"one", {"+CTHREADS 1"}, "Reading logfiles with 1 thread\n"},
      {"four", {"+CTHREADS 4"}, "Reading logfiles with 4 threads\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> args = {"-G", "-settings"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0);
    if (c.line)
      EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    else
      EXPECT_EQ(run.out.find("Reading logfiles with"), std::string::npos) << run.out;
  }
}

// ---------------------------------------------------------------------------------------------
// Many files at once: while one file is counted the next are opened, decompressed, their
// layout detected and cut into blocks, so what a file's opening says is held for its turn.

// The ways a logfile is packed, by file name suffix; a new compression kind is one more row.
struct Packing {
  const char* suffix;
  void (*write)(const std::string& path, const std::string& text);
};
void writeOneMemberZip(const std::string& path, const std::string& text) {
  writeZip(path, {{"member.log", text}});
}
const Packing kPackings[] = {
    {".log", writePlain},
    {".gz", writeGzip},
    {".bz2", writeBzip2},
    {".zip", writeOneMemberZip},
    {".xz", writeXz},
    {".zst", writeZstd},
};

// Keeps the first `fraction` of a file's bytes: a compressed file cut in the middle.
void cutFile(const std::string& path, double fraction) {
  auto size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, uintmax_t(double(size) * fraction));
}

// Writes to the named pipe once the run opens it: first removes `gone` (a later logfile that
// the wildcard has already found), then writes text. Gives up after ten seconds without a
// reader, so a run that never opens the pipe cannot hang the test.
std::thread pipeWriter(const std::string& fifo, const std::string& gone, const std::string& text) {
  return std::thread([=] {
    int fd = -1;
    for (int tries = 0; tries < 10000 && fd < 0; ++tries) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    unlink(gone.c_str());
    for (size_t at = 0; at < text.size();) {
      ssize_t n = write(fd, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += size_t(n);
    }
    close(fd);
  });
}

struct FilesCase {
  const char* id;
  std::vector<std::string> args;  // as in Case: DIR is the test directory, @ the thread count
  std::string stdinText;
  std::function<std::thread()> beforeRun;  // made again before every run (may be empty)
  std::vector<std::string> says;           // texts the messages must hold (DIR as above)
};

// Runs every case with each thread count: report, cache file, standard error and exit code
// must be those of the one-thread run, byte for byte (the progress lines' clock aside).
void expectSameAtEveryThreadCount(const std::string& dir, const std::vector<FilesCase>& cases) {
  for (const FilesCase& c : cases) {
    SCOPED_TRACE(c.id);
    std::string first;
    for (const char* threads : {"1", "2", "4", "7", "8", "12"}) {
      SCOPED_TRACE(threads);
      std::vector<std::string> args = {"-G", "+CERRLINELENGTH 0", "+CRUNTIME OFF",
                                       std::string("+CTHREADS ") + threads,
                                       "+O" + dir + "/report.out"};
      bool cacheOut = false;
      for (std::string a : c.args) {
        for (size_t at; (at = a.find("DIR")) != std::string::npos;) a.replace(at, 3, dir);
        for (size_t at; (at = a.find('@')) != std::string::npos;) a.replace(at, 1, threads);
        cacheOut = cacheOut || a.find("CACHEOUTFILE") != std::string::npos;
        args.push_back(a);
      }
      std::remove((dir + "/report.out").c_str());
      std::thread helper;
      if (c.beforeRun) helper = c.beforeRun();
      BinaryOptions options;
      options.stdinText = c.stdinText;
      BinaryRun run = runOvelin(args, options);
      if (helper.joinable()) helper.join();
      std::string result = "exit " + std::to_string(run.exitCode) + "\n" + withoutClock(run.err) +
                           readFile(dir + "/report.out");
      if (cacheOut) result += readFile(dir + "/out-" + threads + ".cache");
      for (size_t at; (at = result.find(std::string("out-") + threads + ".")) != std::string::npos;)
        result.replace(at, 5 + strlen(threads), "out-N.");
      if (first.empty()) {
        first = result;
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (std::string text : c.says) {
          for (size_t at; (at = text.find("DIR")) != std::string::npos;) text.replace(at, 3, dir);
          EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
        }
      } else if (result != first) {
        ADD_FAILURE() << firstDifference(first, result, 300);
      }
    }
  }
}

TEST(ThreadsEndToEnd, ManyFilesAtOnceGiveTheSameReportAndMessages) {
  const std::string dir = makeTempDir();
  // 150 small files in time order, about one in eight overlapping the one before, of 1 to
  // about 900 lines (the longest span several blocks), a few with damaged lines.
  for (unsigned i = 0; i < 150; ++i) {
    char name[32];
    snprintf(name, sizeof name, "/s%03u.log", i);
    unsigned lines = 1 + (i * 137) % 900;
    unsigned day = i / 6 - (i % 8 == 0 && i > 0 ? 1 : 0);
    writeFile(dir + name, combinedLog(lines, day, 100 + i, i % 5 == 0));
  }
  // Every packing in turn, small and large, with a W3C log whose fields change among them.
  for (unsigned i = 0; i < 3 * std::size(kPackings); ++i) {
    const Packing& p = kPackings[i % std::size(kPackings)];
    unsigned lines = i % 3 == 0 ? 7000 : i % 3 == 1 ? 300 : 40;
    char name[32];
    snprintf(name, sizeof name, "/m%02u", i);
    p.write(dir + name + p.suffix, combinedLog(lines, i * 2, 300 + i, i % 2 == 0));
  }
  writeFile(dir + "/m05-w3c.log", w3cLog(3000, 1000));
  // Damaged files among good ones: cut gzip and bzip2 data, a zip without its directory.
  const std::string big = combinedLog(9000, 0, 21, true);
  writeGzip(dir + "/d1-cut.gz", big);
  cutFile(dir + "/d1-cut.gz", 0.6);
  writeFile(dir + "/d2-good.log", combinedLog(2000, 5, 22, false));
  writeBzip2(dir + "/d3-cut.bz2", big);
  cutFile(dir + "/d3-cut.bz2", 0.5);
  writeGzip(dir + "/d4-good.gz", combinedLog(500, 9, 23, false));
  writeOneMemberZip(dir + "/d5-broken.zip", big);
  cutFile(dir + "/d5-broken.zip", 0.7);
  writeBzip2(dir + "/d6-good.bz2", combinedLog(8000, 11, 24, true));
  writeXz(dir + "/d9-cut.xz", big);
  cutFile(dir + "/d9-cut.xz", 0.4);
  writeZstd(dir + "/da-cut.zst", big);
  cutFile(dir + "/da-cut.zst", 0.8);
  writeXz(dir + "/db-good.xz", combinedLog(700, 12, 36, false));
  // First lines the layout is not detected from ahead: one no layout matches, one longer than
  // the line buffer (a corrupt line; the next line is detected), one blank.
  writeFile(dir + "/d0-undetectable.log", "no layout here\n" + combinedLog(300, 2, 33, false));
  writeFile(dir + "/d7-long-first.log",
            std::string(40000, 'x') + "\n" + combinedLog(3000, 7, 34, false));
  writeGzip(dir + "/d8-blank-first.gz", "\n\n" + combinedLog(800, 8, 35, true));
  // A named pipe read before files the wildcard found: its writer removes one of them.
  const std::string fifo = dir + "/pipe.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string pipeText = combinedLog(3000, 2, 25, false);
  const std::string vanishing = dir + "/v2-gone.log";
  auto pipeThenGone = [=] {
    writeFile(vanishing, combinedLog(400, 3, 26, false));
    return pipeWriter(fifo, vanishing, pipeText);
  };
  writeFile(dir + "/v1.log", combinedLog(1500, 1, 27, false));
  writeFile(dir + "/v3-empty.log", "");
  writeGzip(dir + "/v4-empty.gz", "");
  writeFile(dir + "/v5.log", combinedLog(1200, 4, 28, true));
  std::filesystem::create_directory(dir + "/v6-directory.log");  // the wildcard skips it
  // Files read at their turn among those read ahead.
  writeGzip(dir + "/piped.Z", combinedLog(5000, 6, 29, true));
  writeZip(dir + "/two.zip", {{"one.log", combinedLog(3000, 0, 30, false)},
                              {"two.log", combinedLog(50, 1, 31, false)}});
  writeFile(dir + "/netscape.log", netscapeLog(6000));

  const std::vector<std::string> messages = {"+CWARNINGS ALL", "+CDEBUG CFS"};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.begin(), messages.begin(), messages.end());
    return args;
  };
  std::vector<FilesCase> cases = {
      {"many small files",
       with({"+COUTPUT COMPUTER", "+CALL ON", "DIR/s*.log"}),
       "",
       {},
       {"F: Opening DIR/s149.log as logfile\nF:   Detect that it's in NCSA combined format\n",
        "Warning L: logfiles DIR/s000.log and DIR/s001.log overlap: possible double counting",
        "F: Closing logfile DIR/s149.log\n"}},
      {"many small files, one format, progress, cache out",
       with({"+CLOGFORMAT COMBINED", "+CPROGRESSFREQ 500", "+CCACHEOUTFILE DIR/out-@.cache",
             "DIR/s*.log"}),
       "",
       {},
       {"lines read"}},
      {"every packing, mixed with a w3c log",
       with({"+COUTPUT COMPUTER", "+CALL ON", "DIR/m*"}),
       "",
       {},
       {"as gzipped logfile", "as bzip2'ed logfile", "as xz'ed logfile", "as zstd'ed logfile",
        "F: Opening DIR/m03.zip:member.log as zipped"}},
      {"damaged files among good ones",
       with({"+COUTPUT COMPUTER", "+CALL ON", "DIR/d*"}),
       "",
       {},
       {"Problems uncompressing logfile DIR/d1-cut.gz",
        "Problems uncompressing logfile DIR/d3-cut.bz2",
        "Failed to open logfile DIR/d5-broken.zip as zip file",
        "Can't auto-detect format of logfile DIR/d0-undetectable.log: ignoring it",
        "Problems uncompressing logfile DIR/d9-cut.xz",
        "Problems uncompressing logfile DIR/da-cut.zst"}},
      {"a file vanishes after the wildcard, empty files, a missing one, a directory",
       with({"+COUTPUT COMPUTER", "+CALL ON", "DIR/v1.log", "DIR/pipe.fifo", "DIR/v*",
             "DIR/missing.log", "DIR/v6-directory.log", "DIR/v5.log"}),
       "",
       pipeThenGone,
       {"Failed to open logfile DIR/v2-gone.log: ignoring it",
        "Failed to open logfile DIR/v6-directory.log: ignoring it",
        "Failed to open logfile DIR/missing.log: ignoring it",
        "F: Opening DIR/v4-empty.gz as gzipped logfile\nF: Closing logfile DIR/v4-empty.gz"}},
      {"files read at their turn: standard input, a command, zip members, header lines",
       with({"+COUTPUT COMPUTER", "+CALL ON", "+CUNCOMPRESS *.Z \"gzip -dc\"", "DIR/s001.log", "-",
             "DIR/s002.log", "DIR/piped.Z", "DIR/s003.log", "DIR/two.zip", "DIR/s004.log",
             "DIR/netscape.log", "DIR/m05-w3c.log", "DIR/s005.log"}),
       combinedLog(2500, 3, 32, true),
       {},
       {"F: Opening stdin as logfile", "Using gzip -dc to uncompress it",
        "F: Opening DIR/two.zip:two.log as zipped logfile", "Can't auto-detect format"}},
      {"lowmem 3 and host exclusions stored on the counting thread",
       with({"+COUTPUT COMPUTER", "+CALL ON", "+CFILELOWMEM 3", "+CHOSTLOWMEM 3",
             "+CHOSTEXCLUDE 192.0.2.1*", "DIR/s0*.log", "DIR/m0*"}),
       "",
       {},
       {}},
  };
  expectSameAtEveryThreadCount(dir, cases);
}

}  // namespace
