// Cache files through the real binary: the file a run writes, reports of caches merged from
// shards equal to one run over the whole log (in any order, also driven by GNU parallel), the
// name that must not be overwritten, failed writes and signals that leave no file behind, and
// hand-written caches of every readable type, intact and damaged.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"
#include "input/source_test_support.h"

namespace {

// The path is also the first word of each expected message below, so the program has to name
// itself by the path it was started with for these exact comparisons to hold.
const std::string kProgram = OVELIN_BINARY;
const std::string kData = std::string(OVELIN_SOURCE_DIR) + "/tests/e2e/data/";
const std::string kBanner = kProgram + ": ovelin Velmor Edition version " + OVELIN_VERSION + "\n";
const std::string kTrailer = "  (For help on all errors and warnings, see docs/errors.html)\n";
// Type 5 is the format the program writes. The read cases also feed it types 1 to 4, which come
// out again as type 5, and a type 6, which is refused as too new.
const std::string kHeader = std::string("CACHE type 5 produced by ovelin ") + OVELIN_VERSION +
                            ". Do not modify or delete!\n";

// The expected standard error of a run that gives these warnings ("letter: message"; a line
// break in the message continues on an indented line).
std::string expectedErr(const std::vector<std::string>& warnings) {
  // The banner comes once, ahead of the first warning, and the help line follows the first warning
  // alone. Later warnings add just their own text.
  std::string err = kBanner;
  for (size_t i = 0; i < warnings.size(); ++i) {
    std::string text = warnings[i];
    // Each line break grows to three characters, and the search resumes three further on. Resuming
    // at the same place would find the break just put in and never end. "F: x\ny" becomes "F: x",
    // then "  y" on its own line.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 3)
      text.replace(at, 1, "\n  ");
    err += kProgram + ": Warning " + text + "\n";
    if (i == 0) err += kTrailer;
  }
  // A run without warnings must print nothing at all, so the banner built above is dropped for an
  // empty list.
  return warnings.empty() ? "" : err;
}

// A cache's header, T and D lines as they are, then its other lines sorted: items come in the
// order of their hash table, which says nothing about their counts.
std::string canonical(const std::string& cache) {
  // The sort goes by bytes, so "1\t..." comes before "19793\t...", since a tab is lower than "9".
  // An expected text that is compared without passing through here must already be in that order.
  // Each line gets a line feed on the way out, so a last line without one compares equal to one
  // that has it.
  std::vector<std::string> lines;
  std::istringstream in(cache);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The first three lines are left out of the sort because their places are part of the format.
  // With three lines or fewer there is nothing to sort, and the check also keeps begin() + 3
  // within the vector.
  if (lines.size() > 3) std::sort(lines.begin() + 3, lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// Sorted because readdir promises no order, which lets callers compare the whole list and so
// notice any extra file. A directory that can't be opened gives an empty list.
std::vector<std::string> dirEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every report the defaults have on, in the computer-readable style (no run-time lines).
BinaryRun computerReport(const std::vector<std::string>& inputs) {
  // With the run-time lines off, two runs over the same data can be compared byte for byte. Inputs
  // go last, in the caller's order, which the merge test relies on to vary the order of the
  // caches.
  std::vector<std::string> args = {"-G", "+COUTPUT COMPUTER", "+CRUNTIME OFF", "+CERRLINELENGTH 0"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  return runOvelin(args);
}

// Writes the cache of the inputs (logfiles, or "+U" cache arguments) to out, no report.
BinaryRun writeCacheOf(const std::vector<std::string>& inputs, const std::string& out,
                       const std::vector<std::string>& extra = {}) {
  // Report output is off, so when out is "-" the cache is all that standard output carries. The
  // expected messages are written unbroken, hence the line length of 0.
  std::vector<std::string> args = {"-G", "+COUTPUT NONE", "+CERRLINELENGTH 0",
                                   "+CCACHEOUTFILE " + out};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), inputs.begin(), inputs.end());
  return runOvelin(args);
}

// The fixture's lines split into three shards of four lines, in time order.
std::vector<std::string> writeShards(const std::string& dir) {
  // The names matter to the GNU parallel test, which finds these files as shard*.log and turns
  // each into a shard*.cache of the same stem.
  std::istringstream in(readFile(kData + "shards.log"));
  std::vector<std::string> names;
  std::string line;
  for (int shard = 0; shard < 3; ++shard) {
    std::string text;
    // The count is tested before getline. The other way round, the fifth read would take a line
    // from the fixture and then drop it, so each shard after the first would start one line late.
    for (int i = 0; i < 4 && std::getline(in, line); ++i) text += line + "\n";
    names.push_back(dir + "/shard" + std::to_string(shard + 1) + ".log");
    writeFile(names.back(), text);
  }
  return names;
}

// The whole fixture: 12 lines over 10 to 12 March 2024. Successes (304 counts as one) 9, of
// them pages ("/", .html, "/private/") 6; failures 404 and 500: 2; redirect 301: 1; files with
// successes 8 ("/a.html?x=1" keeps its query); hosts 6; bytes 1200 + 300 + 20000 + 2000000 +
// 4500 + 800 + 300 + 1500000000 = 1502027100.
const std::string kWholeSummary =
    "x\tHN\t[my organisation]\n"
    "x\tFR\t2024\t03\t10\t08\t00\n"
    "x\tLR\t2024\t03\t12\t18\t49\n"
    "x\tSR\t9\n"
    "x\tPR\t6\n"
    "x\tFL\t2\n"
    "x\tRR\t1\n"
    "x\tNF\t8\n"
    "x\tNH\t6\n"
    "x\tBT\t1502027100";

// Each shard is turned into a cache by its own run, then one run reads the three caches. Both the
// report and the cache written from them have to match those of a single run over the whole log.
TEST(CacheFile, ShardsMergedReportAsOneRunInAnyOrder) {
  std::string dir = makeTempDir();
  std::vector<std::string> shards = writeShards(dir);
  std::vector<std::string> caches;
  for (size_t i = 0; i < shards.size(); ++i) {
    caches.push_back(dir + "/shard" + std::to_string(i + 1) + ".cache");
    // These checks stop the test at once on failure, as each later step reads the caches made
    // here. Standard error must be empty too, so an unexpected warning also counts.
    BinaryRun map = writeCacheOf({shards[i]}, caches.back());
    ASSERT_EQ(map.exitCode, 0) << map.err;
    EXPECT_EQ(map.err, "");
  }
  BinaryRun whole = computerReport({kData + "shards.log"});
  ASSERT_EQ(whole.exitCode, 0);
  // Ties the single run to totals counted by hand. Without this, the comparisons below would also
  // pass if both ways of counting were wrong in the same way.
  EXPECT_NE(whole.out.find(kWholeSummary), std::string::npos) << whole.out;
  // The three orders are rotations, so each shard is read first once and last once. A first date,
  // last date or total that depended on which cache came first would show up here.
  for (const std::vector<int>& order :
       std::vector<std::vector<int>>{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
    std::vector<std::string> inputs;
    for (int i : order) inputs.push_back("+U" + caches[i]);
    // The first input differs in each order, so it is enough to tell which order failed.
    SCOPED_TRACE(inputs[0]);
    BinaryRun merged = computerReport(inputs);
    ASSERT_EQ(merged.exitCode, 0);
    EXPECT_EQ(merged.out, whole.out);
  }
  // The cache of the merged caches is the cache of the whole log.
  BinaryRun wholeCache = writeCacheOf({kData + "shards.log"}, dir + "/whole.cache");
  BinaryRun mergedCache =
      writeCacheOf({"+U" + caches[2], "+U" + caches[0], "+U" + caches[1]}, dir + "/merged.cache");
  ASSERT_EQ(mergedCache.exitCode, 0);
  // Compared in canonical form, because the items were added in another order and may leave the
  // hash table in another order, although their counts are the same.
  EXPECT_EQ(canonical(readFile(dir + "/merged.cache")), canonical(readFile(dir + "/whole.cache")));
  // The 1.5 GB file (12-Mar 18:49: 19795 * 1440 + 1129) is in the last, catch-all size bucket.
  EXPECT_NE(readFile(dir + "/merged.cache").find("\nz\t10\t1\t0\t28505929\t1500000000\n"),
            std::string::npos);
}

TEST(CacheFile, ShardsThroughGnuParallel) {
  // An assertion rather than a skip: a machine without the tool fails the test instead of passing
  // it without a check.
  ASSERT_EQ(std::system("command -v parallel >/dev/null"), 0)
      << "GNU parallel is missing: scripts/bootstrap.sh installs it";
  std::string dir = makeTempDir();
  writeShards(dir);
  // Map on local cores, one cache per shard; then one run reduces them.
  std::string map = "cd " + dir + " && parallel --will-cite -j 3 '" + kProgram +
                    " -G +COUTPUT\\ NONE +CCACHEOUTFILE\\ " + dir +
                    "/{/.}.cache {}' ::: shard*.log 2>/dev/null";
  // The job passes through two shells. The single quotes carry the backslashes past the first, and
  // the shell that parallel starts uses them to keep "+COUTPUT NONE" one argument. {/.} is the
  // input's name without directory and extension, so shard1.log gives shard1.cache. parallel
  // returns a nonzero status if any job fails, so 0 vouches for all three.
  ASSERT_EQ(std::system(map.c_str()), 0);
  // The pattern follows +U directly, so it isn't a path a shell would expand; the program has to
  // expand it itself.
  BinaryRun merged = computerReport({"+U" + dir + "/shard*.cache"});
  BinaryRun whole = computerReport({kData + "shards.log"});
  ASSERT_EQ(merged.exitCode, 0);
  EXPECT_EQ(merged.out, whole.out);
}

// The fixture of 4 lines: 10-Mar-2024 is day 19793, so 10:02 is 19793 * 1440 + 602 = 28502522
// (slot 120) and 10:07 slot 121; the last line, 11-Mar 09:00, is 19794 * 1440 + 540 = 28503900.
// Successes 2 (one page, "/index.html" shown as "/"), 1050 bytes; a 404 and a 301.
const std::string kSmallLog =
    "10.0.0.1 - - [10/Mar/2024:10:02:00 +0000] \"GET /index.html HTTP/1.1\" 200 1000 "
    "\"http://ref.example/a\" \"Mozilla/5.0\"\n"
    "10.0.0.2 - - [10/Mar/2024:10:07:00 +0000] \"GET /pic.gif HTTP/1.1\" 200 50 \"-\" "
    "\"Mozilla/5.0\"\n"
    "10.0.0.1 - - [10/Mar/2024:11:03:00 +0000] \"GET /missing HTTP/1.1\" 404 0 \"-\" \"Wget/1.0\"\n"
    "10.0.0.3 - - [11/Mar/2024:09:00:00 +0000] \"GET /old HTTP/1.1\" 301 0 \"-\" \"Mozilla/5.0\"\n";
// An item line holds its kind, then successes, pages, redirects and failures, the last date of
// success, redirect and failure, the three first dates in the same order, the bytes and the name.
// Mozilla/5.0 has 2 successes, 1 page and 1 redirect, last seen at 28502527 and 28503900, and 50 +
// 1000 = 1050 bytes. A date of 0 means it never happened. A time line holds day, five-minute slot,
// requests, pages and bytes, for successes alone: 602 / 5 is slot 120. The D line spans all four
// requests, so it ends at the redirect.
const std::string kSmallCache =
    kHeader +
    "T\t0\t0\t2\t1\t1\t1\t1050\n"
    "D\t28502522\t28503900\n"
    "1\t0\t0\t0\t1\t0\t0\t28502583\t0\t0\t28502583\t0\t/missing\n"
    "1\t0\t0\t1\t0\t0\t28503900\t0\t0\t28503900\t0\t0\t/old\n"
    "1\t1\t0\t0\t0\t28502527\t0\t0\t28502527\t0\t0\t50\t/pic.gif\n"
    "1\t1\t1\t0\t0\t28502522\t0\t0\t28502522\t0\t0\t1000\t/\n"
    "19793\t120\t1\t1\t1000\n"
    "19793\t121\t1\t0\t50\n"
    "3\t1\t1\t0\t0\t28502522\t0\t0\t28502522\t0\t0\t1000\thttp://ref.example/a\n"
    "4\t0\t0\t0\t1\t0\t0\t28502583\t0\t0\t28502583\t0\tWget/1.0\n"
    "4\t2\t1\t1\t0\t28502527\t28503900\t0\t28502522\t28503900\t0\t1050\tMozilla/5.0\n"
    "5\t0\t0\t1\t0\t0\t28503900\t0\t0\t28503900\t0\t0\t10.0.0.3\n"
    "5\t1\t0\t0\t0\t28502527\t0\t0\t28502527\t0\t0\t50\t10.0.0.2\n"
    "5\t1\t1\t0\t1\t28502522\t0\t28502583\t28502522\t0\t28502583\t1000\t10.0.0.1\n"
    "c\t200\t2\t28502527\n"
    "c\t301\t1\t28503900\n"
    "c\t404\t1\t28502583\n"
    "z\t2\t1\t0\t28502527\t50\n"
    "z\t3\t1\t1\t28502522\t1000\n";

TEST(CacheFile, WritesTheRunAndReadsItBack) {
  std::string dir = makeTempDir();
  writeFile(dir + "/a.log", kSmallLog);
  BinaryRun run = writeCacheOf({dir + "/a.log"}, dir + "/a.cache", {"+CDEBUG F"});
  ASSERT_EQ(run.exitCode, 0);
  std::string cache = readFile(dir + "/a.cache");
  // The expected text is used as it stands, so its lines after the D line must be kept in byte
  // order when it is edited.
  EXPECT_EQ(canonical(cache), kSmallCache);
  // Time lines come in time order, right after the D line.
  EXPECT_EQ(cache.find("\n19793\t120\t"), cache.find("\n", cache.find("\nD\t") + 1));
  // The closing message must follow the opening one directly, with no other message between them.
  EXPECT_NE(run.err.find("F: Opening " + dir +
                         "/a.cache as cache output file\n"
                         "F: Closing " +
                         dir + "/a.cache\n"),
            std::string::npos);
  struct stat status;
  ASSERT_EQ(stat((dir + "/a.cache").c_str(), &status), 0);
  // The mask removes the file type bits. What remains is read and write for the owner alone, since
  // a cache holds host names and referrers.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // The full list also shows that no temporary file is left beside the finished cache.
  EXPECT_EQ(dirEntries(dir), (std::vector<std::string>{"a.cache", "a.log"}));

  // Reading the cache gives the report of the log, and a cache equal to itself.
  BinaryRun fromLog = computerReport({dir + "/a.log"});
  BinaryRun fromCache = computerReport({"+U" + dir + "/a.cache"});
  EXPECT_EQ(fromCache.out, fromLog.out);
  BinaryRun again = writeCacheOf({"+U" + dir + "/a.cache"}, dir + "/b.cache");
  EXPECT_EQ(again.err, "");
  // Writing, reading and writing again must change nothing, first dates included, or repeated
  // merging would slowly distort the data.
  EXPECT_EQ(canonical(readFile(dir + "/b.cache")), kSmallCache);
}

// A cache of 4294967290 successful page requests and 1000 bytes, no dated line, and 20 more
// page requests in a log: the totals pass 2^32 without wrapping, whether merged from caches,
// with a log, or written to a cache and read back; a T count of 2^64 - 1 is read and kept
// there, one of 2^64 does not fit and the cache is ignored as corrupt.
TEST(CacheFile, TotalsPast32BitsThroughMergedCachesAndALog) {
  const std::string dir = makeTempDir();
  auto cacheWith = [&](const std::string& name, const std::string& count) {
    writeFile(dir + "/" + name,
              kHeader + "T\t0\t0\t" + count + "\t" + count + "\t0\t0\t1000\nD\t0\t4294967295\n");
    return "+U" + dir + "/" + name;
  };
  const std::string big = cacheWith("big.cache", "4294967290");
  std::string log;
  for (int i = 0; i < 20; ++i)
    log +=
        "10.0.0.1 - - [10/Mar/2024:10:00:00 +0000] \"GET /x.html HTTP/1.1\" 200 10 \"-\" "
        "\"b\"\n";
  writeFile(dir + "/more.log", log);
  auto figures = [](const BinaryRun& run) {
    return fixture::gensumFigure(run.out, "SR") + " " + fixture::gensumFigure(run.out, "PR");
  };

  BinaryRun run = computerReport({big, dir + "/more.log"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(figures(run), "4294967310 4294967310");
  EXPECT_EQ(figures(computerReport({big, big})), "8589934580 8589934580");

  run = writeCacheOf({big, dir + "/more.log"}, dir + "/merged.cache");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string merged = readFile(dir + "/merged.cache");
  EXPECT_NE(merged.find("\nT\t0\t0\t4294967310\t4294967310\t0\t0\t1200\n"), std::string::npos)
      << merged;
  EXPECT_EQ(figures(computerReport({"+U" + dir + "/merged.cache", big})), "8589934600 8589934600");

  const std::string most = cacheWith("most.cache", "18446744073709551615");
  EXPECT_EQ(figures(computerReport({most})), "18446744073709551615 18446744073709551615");
  EXPECT_EQ(figures(computerReport({most, big})), "18446744073709551615 18446744073709551615");
  run = computerReport({"+CWARNINGS F", cacheWith("over.cache", "18446744073709551616"), big});
  EXPECT_EQ(figures(run), "4294967290 4294967290");
  EXPECT_NE(run.err.find("Cache file " + dir + "/over.cache is corrupt: ignoring it"),
            std::string::npos)
      << run.err;
}

// An item's counts are 32-bit and stop at 4294967295, with one L warning however often they
// reach it; the run totals go on. The cache holds /x.html with 4294967290 successful page
// requests (T line alike), the log 20 more of /x.html; a second such cache adds as many.
TEST(CacheFile, AnItemCountStopsAtItsLimitWithOneWarning) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/item.cache",
            kHeader +
                "T\t0\t0\t4294967290\t4294967290\t0\t0\t1000\n"
                "D\t0\t4294967295\n"
                "1\t4294967290\t4294967290\t0\t0\t0\t0\t0\t0\t0\t0\t1000\t/x.html\n");
  std::string log;
  for (int i = 0; i < 20; ++i)
    log +=
        "10.0.0.1 - - [10/Mar/2024:10:00:00 +0000] \"GET /x.html HTTP/1.1\" 200 10 \"-\" "
        "\"b\"\n";
  writeFile(dir + "/more.log", log);
  const std::string warning = kProgram +
                              ": Warning L: An item's count reached 4294967295: its counts stop "
                              "there (the totals go on)\n";
  for (const auto& inputs :
       {std::vector<std::string>{"+U" + dir + "/item.cache", dir + "/more.log"},
        std::vector<std::string>{"+U" + dir + "/item.cache", "+U" + dir + "/item.cache",
                                 dir + "/more.log"}}) {
    SCOPED_TRACE(inputs.size());
    std::vector<std::string> args = {"+CWARNINGS L", "+CREQFLOOR 1r", "+CREQCOLS R"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    BinaryRun run = computerReport(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, kBanner + warning + kTrailer);
    EXPECT_NE(run.out.find("\nr\tlR\t1\t4294967295\t/x.html\n"), std::string::npos) << run.out;
    const std::string total = inputs.size() == 2 ? "4294967310" : "8589934600";
    EXPECT_EQ(fixture::gensumFigure(run.out, "SR"), total);
  }
}

// Rows that sum many counts are 64-bit: a day of two five-minute slots of 4294967290 requests
// each (one bucket a day for the Daily Report alone), and the not-listed row of two of three
// files of 4294967290 requests (top 1 by requests: /b, the first met in the tree's list b, a, c
// worked out in the tied-rows tests' way). Read twice, the day holds four slots' worth.
TEST(CacheFile, DayRowsAndTheNotListedRowPass32Bits) {
  const std::string dir = makeTempDir();
  // 10 March 2024 is day 19793; slots 120 and 121 start at 10:00 and 10:05.
  writeFile(dir + "/rows.cache",
            kHeader +
                "T\t0\t0\t12884901870\t0\t0\t0\t3000\nD\t28502520\t28502525\n"
                "19793\t120\t4294967290\t0\t1000\n19793\t121\t4294967290\t0\t1000\n"
                "1\t4294967290\t0\t0\t0\t28502520\t0\t0\t28502520\t0\t0\t1000\t/a\n"
                "1\t4294967290\t0\t0\t0\t28502520\t0\t0\t28502520\t0\t0\t1000\t/b\n"
                "1\t4294967290\t0\t0\t0\t28502525\t0\t0\t28502525\t0\t0\t1000\t/c\n");
  const std::string cache = "+U" + dir + "/rows.cache";
  const std::vector<std::string> reports = {"+CALL OFF",      "+CDAILYREP ON", "+CREQUEST ON",
                                            "+CREQFLOOR -1r", "+CREQCOLS R",   "+CWARNINGS L"};
  std::vector<std::string> args = reports;
  args.push_back(cache);
  BinaryRun run = computerReport(args);
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("\nD\tRP\t8589934580\t0\t2024\t03\t10\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nr\tlR\t1\t4294967290\t/b\nr\tlR\t1\t8589934580\t[not listed: 2]\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(fixture::gensumFigure(run.out, "SR"), "12884901870");
  args.push_back(cache);
  run = computerReport(args);
  EXPECT_NE(run.out.find("\nD\tRP\t17179869160\t0\t2024\t03\t10\n"), std::string::npos) << run.out;
  EXPECT_EQ(fixture::gensumFigure(run.out, "SR"), "25769803740");
  // Merged into one cache, each slot holds 8589934580, written and read back whole.
  run = writeCacheOf({cache, cache}, dir + "/merged.cache", {"+CWARNINGS L"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(readFile(dir + "/merged.cache").find("\n19793\t120\t8589934580\t0\t2000\n"),
            std::string::npos);
  args = reports;
  args.push_back("+U" + dir + "/merged.cache");
  run = computerReport(args);
  EXPECT_NE(run.out.find("\nD\tRP\t17179869160\t0\t2024\t03\t10\n"), std::string::npos) << run.out;
}

TEST(CacheFile, ToStandardOutput) {
  std::string dir = makeTempDir();
  writeFile(dir + "/a.log", kSmallLog);
  BinaryRun run = writeCacheOf({dir + "/a.log"}, "-", {"+CDEBUG F"});
  EXPECT_EQ(canonical(run.out), kSmallCache);
  EXPECT_NE(run.err.find("F: Opening stdout as cache output file\n"), std::string::npos);
}

// The check has to come first, because a long log would otherwise be read for nothing before the
// run stops. File messages are switched on, and the exact comparison of standard error leaves no
// room for one about an opened file.
TEST(CacheFile, AnExistingNameStopsTheRunBeforeAnyInputIsRead) {
  std::string dir = makeTempDir();
  writeFile(dir + "/a.log", kSmallLog);
  writeFile(dir + "/a.cache", "precious\n");
  BinaryRun run = writeCacheOf({dir + "/a.log"}, dir + "/a.cache", {"+CDEBUG F"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kBanner + kProgram + ": Fatal error: cache output file " + dir +
                         "/a.cache already exists: won't overwrite: exiting\n" + kTrailer);
  // Refusing is not enough: the old content must still be there, neither cut to zero length nor
  // replaced.
  EXPECT_EQ(readFile(dir + "/a.cache"), "precious\n");
  EXPECT_EQ(dirEntries(dir), (std::vector<std::string>{"a.cache", "a.log"}));
}

TEST(CacheFile, AFailedWriteLeavesNoFile) {
  std::string dir = makeTempDir();
  writeFile(dir + "/a.log", kSmallLog);
  BinaryOptions small;
  // The limit lies well below the size of the cache, so the file can be opened but not completed.
  // This takes the failure path after opening, unlike the test with the absent directory.
  small.fileSizeLimit = 200;  // the cache needs about 900 bytes
  std::vector<std::string> args = {"-G", "+COUTPUT NONE", "+CERRLINELENGTH 0",
                                   "+CCACHEOUTFILE " + dir + "/a.cache", dir + "/a.log"};
  BinaryRun run = runOvelin(args, small);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kBanner + kProgram + ": Fatal error: failed to write cache output file " +
                         dir + "/a.cache: exiting\n" + kTrailer);
  // A partial cache could later be read as if it were a short run, so the failed run has to remove
  // what it had begun.
  EXPECT_EQ(dirEntries(dir), std::vector<std::string>{"a.log"});

  BinaryOptions full;
  // On Linux each write to /dev/full fails for lack of space. With buffered output such an error
  // may appear only at the flush, so this also covers a failure noticed late.
  full.stdoutFile = "/dev/full";
  // The index is that of the +CCACHEOUTFILE argument in the list above and must move with it if
  // arguments are added in front.
  args[3] = "+CCACHEOUTFILE -";
  run = runOvelin(args, full);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kBanner + kProgram +
                         ": Fatal error: failed to write cache output file -: "
                         "exiting\n" +
                         kTrailer);
}

TEST(CacheFile, ADirectoryThatCannotTakeTheFileStopsTheRunAtOnce) {
  std::string dir = makeTempDir();
  // The parent directory doesn't exist, so the opening itself fails and the message differs from
  // that of a failed write. No input is given, as the run must not get that far.
  BinaryRun run = writeCacheOf({}, dir + "/no/such/dir/a.cache");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, kBanner + kProgram + ": Fatal error: failed to open cache output file " + dir +
                         "/no/such/dir/a.cache for writing: exiting\n" + kTrailer);
}

TEST(CacheFile, ASignalLeavesNoFile) {
  std::string dir = makeTempDir();
  BinaryOptions options;
  options.keepStdinOpen = true;  // the run waits for standard input until the signal
  // The delay gives the process time to start and to set up its output before the signal arrives.
  // The run can't end earlier by itself, because its input stays open.
  options.signalAfterMs = 300;
  options.signalNumber = SIGTERM;
  BinaryRun run =
      runOvelin({"-G", "+COUTPUT NONE", "+CCACHEOUTFILE " + dir + "/a.cache", "-"}, options);
  // A status of 2 tells an interrupted run from one stopped by a fatal error, which ends with 1 in
  // the tests above.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(dirEntries(dir), std::vector<std::string>{});
}

TEST(CacheFile, CompressedCachesAreRead) {
  std::string dir = makeTempDir();
  source_test::writeGzip(dir + "/a.cache.gz", kSmallCache);
  source_test::writeBzip2(dir + "/a.cache.bz2", kSmallCache);
  for (const char* name : {"/a.cache.gz", "/a.cache.bz2"}) {
    SCOPED_TRACE(name);
    // Each format gets its own output name, because the program refuses to write over a cache that
    // already exists.
    std::string out = dir + name + ".out";
    BinaryRun run = writeCacheOf({"+U" + dir + name}, out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(canonical(readFile(out)), kSmallCache);
  }
}

// The hand-written cache most cases below are variations of: 10-Mar-2024 10:02 (28502522,
// day 19793 slot 120) to 11-Mar 09:00 (28503900, day 19794 slot 108), one file, one host.
const std::string kTimeLines =
    "19793\t120\t2\t1\t2000\n"
    "19794\t108\t1\t1\t1000\n";
// Three successes, two of them pages, with no redirects or failures, so those counts and their
// dates are 0. The success dates are the two ends of the span.
const std::string kFileLine = "1\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\t3000\t/a.html\n";
// Unlike the file line, this one has a redirect and a failure with different dates, so a reader or
// writer that swapped two of the date columns would be caught.
const std::string kHostLine =
    "5\t3\t2\t1\t1\t28503900\t28503000\t28503100\t28502522\t28503000\t28503100\t3000\t192.0.2.1\n";
const std::string kBucketLines =
    "P\t10\t3\t2\t28503900\t3000\n"
    "c\t200\t3\t28503900\n"
    "z\t3\t3\t2\t28503900\t3000\n";
// The totals agree with the time lines: 2 + 1 = 3 successes, 1 + 1 = 2 pages and 2000 + 1000 =
// 3000 bytes.
const std::string kTotals = "T\t1\t2\t3\t2\t1\t1\t3000\n";
const std::string kSpan = "D\t28502522\t28503900\n";
const std::string kIntact =
    kHeader + kTotals + kSpan + kTimeLines + kFileLine + kHostLine + kBucketLines;
// A run that knows no dates writes the widest span, from 0 to 4294967295, the largest 32-bit
// unsigned number. This is also what remains when a cache is ignored as a whole.
const std::string kEmptyRun = kHeader + "T\t0\t0\t0\t0\t0\t0\t0\nD\t0\t4294967295\n";

// A kind at LOWMEM 3 stores no names: its cached items go straight into the reports built while
// reading, as a logfile's lines do.
TEST(CacheFile, ItemsOfALowmemThreeKindFeedTheReportsBuiltWhileReading) {
  std::string dir = makeTempDir();
  writeFile(dir + "/in.cache", kHeader + kTotals + kSpan +
                                   "5\t3\t2\t1\t1\t28503900\t0\t0\t28502522\t0\t0\t3000\t"
                                   "www.example.org\n");
  // The sole host ends in .org and holds all 3 requests, hence 100.000 per cent.
  const std::string row = "o\tlRb\t1\t3\t100.000\t.org (Non-Profit Organisations)\n";
  // At level 0 the host names are stored, while at level 3 the items must reach the domain report
  // during reading. Both ways have to give the same row.
  for (const char* level : {"0", "3"}) {
    SCOPED_TRACE(level);
    BinaryRun run =
        runOvelin({"-G", "+COUTPUT COMPUTER", "+CRUNTIME OFF", "+CALL OFF", "+CGENERAL OFF",
                   "+CDOMAIN ON", std::string("+CHOSTLOWMEM ") + level, "+U" + dir + "/in.cache"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(row), std::string::npos) << run.out;
  }
}

// The word CACHE in a warning, and the argument +UCACHE, stand for the path of the case's input
// file. That path is known only once the temporary directory exists, so the loop at the end of the
// test puts it in.
struct ReadCase {
  const char* id;
  std::string cache;                  // what the file holds
  std::vector<std::string> warnings;  // "letter: message", in order
  std::string written;                // the cache the run writes from it (canonical)
  std::vector<std::string> extra = {};
};

// Each case is read by one run that writes a cache again, so what was understood shows in the
// output and what was skipped shows in the warnings. Damage to one line costs that line, whereas
// an unusable header, T line or D line costs the whole file.
TEST(CacheFile, ReadsEveryTypeAndSkipsWhatIsDamaged) {
  // Too long for a cache line, yet far shorter than the 40000 and 70000 characters used for lines
  // that don't fit the read buffer. The warning quotes the first 70 characters.
  const std::string longLine =
      "1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t/" + std::string(2100, 'x') + "\n";
  // Type 4 items have the three last dates but no first dates. The reader uses the last dates for
  // both and warns that the first ones may be too late.
  const std::string typeFour =
      std::string("CACHE type 4 produced by ovelin 4.0. Do not modify!\n") + kTotals + kSpan +
      kTimeLines + "5\t3\t2\t1\t1\t28503900\t28503000\t28503100\t3000\t192.0.2.1\n";
  // Type 2 (hours with pages): 12 requests, 3 pages and 1200 bytes at 10:00 spread over its
  // twelve slots: one request and 100 bytes each; pages floor((k+1)*3/12) - floor(k*3/12)
  // give one to slots 3, 7 and 11. The "*" group ends the file: its next line is not read.
  std::string hourly;
  for (unsigned k = 0; k < 12; ++k)
    hourly += "19793\t" + std::to_string(120 + k) + "\t1\t" + (k % 4 == 3 ? "1" : "0") + "\t100\n";
  // Type 1 (no pages): 22:00 with 12 requests and 1200 bytes, 23:00 with 24 and 2400.
  std::string lateHours;
  // Slot 264 is 22 * 12, and the slots run on to 287 at 23:55. One input line gives both hours: 12
  // requests make 1 for each slot and 24 make 2, with 100 and 200 bytes. The span is taken from
  // the slot starts, 22:00 (28503240) to 23:55 (28503355).
  for (unsigned k = 0; k < 24; ++k)
    lateHours += "19793\t" + std::to_string(264 + k) + "\t" + (k < 12 ? "1" : "2") + "\t0\t" +
                 (k < 12 ? "100" : "200") + "\n";
  // For lines with a value that can't be right or with too many fields: slot 288 when the last is
  // 287, status code 600, or 30 February in a type 1 file. One such line holds a zero byte, so its
  // string is built with an explicit length of 28; a plain literal would end at that byte, as the
  // quoted text in the warning does.
  const std::string corrupt = "F: Ignoring corrupt line in cache file looking like\n";
  // For lines that stop too early, such as "c\t200" without its count. An item whose name is empty
  // belongs here too, although all its tabs are present.
  const std::string incomplete = "F: Incomplete line in cache file looking like\n";

  // The span cases fix how far a time line may lie outside the D line. Slot 120 covers 10:00 to
  // 10:04. It is kept when the span starts at 10:03 (28502523) and dropped when it starts at 10:06
  // (28502526). Slot 108 of the next day starts at 9:00 and is dropped when the span ends at 7:20
  // (28503800). A span wider than the time lines is normal, since failures and redirects widen it
  // without having time lines. Reading one file twice doubles the counts but leaves every date as
  // it was.
  const std::vector<ReadCase> cases = {
      {"intact", kIntact, {}, kIntact},
      {"carriage returns",
       kHeader + "T\t1\t2\t3\t2\t1\t1\t3000\r\n" + kSpan + kTimeLines,
       {},
       kHeader + kTotals + kSpan + kTimeLines},
      {"no line feed at the end",
       kHeader + kTotals + kSpan + "19793\t120\t2\t1\t2000",
       {},
       kHeader + kTotals + kSpan + "19793\t120\t2\t1\t2000\n"},
      {"read twice",
       kIntact,
       {"L: cache files CACHE and CACHE overlap: possible double counting"},
       kHeader + "T\t2\t4\t6\t4\t2\t2\t6000\n" + kSpan + "19793\t120\t4\t2\t4000\n" +
           "19794\t108\t2\t2\t2000\n" +
           "1\t6\t4\t0\t0\t28503900\t0\t0\t28502522\t0\t0\t6000\t/a.html\n" +
           "5\t6\t4\t2\t2\t28503900\t28503000\t28503100\t28502522\t28503000\t28503100\t6000\t"
           "192.0.2.1\n" +
           "P\t10\t6\t4\t28503900\t6000\nc\t200\t6\t28503900\nz\t3\t6\t4\t28503900\t6000\n",
       {"+UCACHE"}},
      {"item excluded by this run",
       kIntact,
       {},
       kHeader + kTotals + kSpan + kTimeLines + kFileLine + kBucketLines,
       {"+CHOSTEXCLUDE 192.0.2.*"}},
      {"excluded at LOWMEM 2",
       kIntact,
       {},
       kHeader + kTotals + kSpan + kTimeLines + kFileLine + kBucketLines,
       {"+CHOSTLOWMEM 2", "+CHOSTEXCLUDE 192.0.2.*"}},
      {"kept at LOWMEM 2", kIntact, {}, kIntact, {"+CHOSTLOWMEM 2"}},
      {"not stored at LOWMEM 3",
       kIntact,
       {"D: LOWMEM 3 prevents that item being cached"},
       kHeader + kTotals + kSpan + kTimeLines + kFileLine + kBucketLines,
       {"+CHOSTLOWMEM 3"}},
      {"data in the last seven days",
       kIntact,
       {"M: Cache file CACHE doesn't contain last-seven-day statistics; so these may be "
        "underestimated"},
       kIntact,
       {"+CTO 240312"}},
      {"no dated lines", kEmptyRun, {}, kEmptyRun},
      {"cut short",
       kHeader + kTotals + kSpan + kTimeLines + "1\t3\t2\t0",
       {incomplete + "1\t3\t2\t0"},
       kHeader + kTotals + kSpan + kTimeLines},
      {"edited counts",
       kHeader + kTotals + kSpan + "19793\t120\t2x\t1\t2000\n19793\t288\t1\t0\t5\n" +
           "1\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\tmany\t/a.html\n" +
           "7\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\t1\t/x\n" +
           "19794\t108\t1\t1\t1000\textra\n" + "z\t11\t1\t1\t1\t1\nc\t600\t1\t1\n" +
           "P\t600002\t1\t1\t1\t1\n" + "x\tjunk\n" +
           std::string("5\t1\t0\t0\t0\t1\t0\t0\t1\t0\t0\t1\ta\0b\n", 28) + kHostLine,
       {corrupt + "19793\t120\t2x\t1\t2000", corrupt + "19793\t288\t1\t0\t5",
        corrupt + "1\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\tmany\t/a.html",
        corrupt + "7\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\t1\t/x",
        corrupt + "19794\t108\t1\t1\t1000\textra", corrupt + "z\t11\t1\t1\t1\t1",
        corrupt + "c\t600\t1\t1", corrupt + "P\t600002\t1\t1\t1\t1", corrupt + "x\tjunk",
        corrupt + "5\t1\t0\t0\t0\t1\t0\t0\t1\t0\t0\t1\ta"},
       kHeader + kTotals + kSpan + kHostLine},
      {"missing fields",
       kHeader + kTotals + kSpan + "19793\t120\t2\n" +
           "1\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\t3000\t\nc\t200\n",
       {incomplete + "19793\t120\t2",
        incomplete + "1\t3\t2\t0\t0\t28503900\t0\t0\t28502522\t0\t0\t3000\t",
        incomplete + "c\t200"},
       kHeader + kTotals + kSpan},
      {"span wider than its time lines (failures have none)",
       kHeader + kTotals + "D\t28502500\t28503950\n" + kTimeLines,
       {},
       kHeader + kTotals + "D\t28502500\t28503950\n" + kTimeLines},
      {"slot just before the span",
       kHeader + kTotals + "D\t28502523\t28503900\n" + kTimeLines,
       {},
       kHeader + kTotals + "D\t28502523\t28503900\n" + kTimeLines},
      {"slot too far before the span",
       kHeader + kTotals + "D\t28502526\t28503900\n" + kTimeLines,
       {"F: Ignoring line in cache file with out-of-range dates looking "
        "like\n19793\t120\t2\t1\t2000"},
       kHeader + kTotals + "D\t28502526\t28503900\n" + "19794\t108\t1\t1\t1000\n"},
      {"slot after the span",
       kHeader + kTotals + "D\t28502522\t28503800\n" + kTimeLines,
       {"F: Ignoring line in cache file with out-of-range dates looking "
        "like\n19794\t108\t1\t1\t1000"},
       kHeader + kTotals + "D\t28502522\t28503800\n" + "19793\t120\t2\t1\t2000\n"},
      {"long line",
       kHeader + kTotals + kSpan + longLine + kTimeLines,
       {"F: Ignoring long line in cache file starting\n" + longLine.substr(0, 70)},
       kHeader + kTotals + kSpan + kTimeLines},
      {"line longer than the read buffer",
       kHeader + kTotals + kSpan + "19793\t120\t2\t1\t2000\n" + std::string(40000, 'y') + "\n" +
           "19794\t108\t1\t1\t1000\n",
       {"F: Ignoring long line in cache file starting\n" + std::string(70, 'y')},
       kHeader + kTotals + kSpan + kTimeLines},
      {"last line longer than the read buffer",
       kHeader + kTotals + kSpan + kTimeLines + std::string(70000, 'y'),
       {"F: Ignoring long line in cache file starting\n" + std::string(70, 'y')},
       kHeader + kTotals + kSpan + kTimeLines},
      {"empty line ends the file",
       kHeader + kTotals + kSpan + kTimeLines + "\n" + kFileLine,
       {"F: Cache file CACHE has an empty line: ignoring the rest of it"},
       kHeader + kTotals + kSpan + kTimeLines},
      {"empty last line",
       kHeader + kTotals + kSpan + kTimeLines + "\n\n",
       {},
       kHeader + kTotals + kSpan + kTimeLines},
      {"foreign file",
       "just some text\n",
       {"F: CACHE is not an ovelin cache file: ignoring it"},
       kEmptyRun},
      {"another program's header",
       "CACHE type 5 produced by othertool 1.0\n" + kTotals,
       {"F: CACHE is not an ovelin cache file: ignoring it"},
       kEmptyRun},
      {"empty file", "", {"F: CACHE is not an ovelin cache file: ignoring it"}, kEmptyRun},
      {"later version",
       "CACHE type 6 produced by ovelin 9.0\n" + kTotals,
       {"F: Can't understand cache file CACHE written by a later version of ovelin: ignoring it"},
       kEmptyRun},
      {"corrupt T line",
       kHeader + "T\t1\t2\t3\n" + kSpan + kTimeLines,
       {"F: Cache file CACHE is corrupt: ignoring it"},
       kEmptyRun},
      {"D line ending before it starts",
       kHeader + kTotals + "D\t28503900\t28502522\n" + kTimeLines,
       {"F: Cache file CACHE is corrupt: ignoring it"},
       kEmptyRun},
      {"no D line",
       kHeader + kTotals + kTimeLines,
       {"F: Cache file CACHE is corrupt: ignoring it"},
       kEmptyRun},
      {"type 4: first dates from last dates",
       typeFour,
       {"M: Old-style cache file CACHE doesn't contain data on first-request times of items; so "
        "these may be overestimated"},
       kHeader + kTotals + kSpan + kTimeLines +
           "5\t3\t2\t1\t1\t28503900\t28503000\t28503100\t28503900\t28503000\t28503100\t3000\t"
           "192.0.2.1\n"},
      {"type 3: no D line",
       "CACHE type 3 produced by ovelin 3.0\n" + kTotals + kTimeLines,
       {"M: Old-style cache file CACHE doesn't contain data on first-request times of items; so "
        "these may be overestimated"},
       kHeader + kTotals + "D\t28502520\t28503900\n" + kTimeLines},
      {"type 2: hours with pages",
       "CACHE type 2 produced by ovelin 2.0\n2024031010:12:3:1200:*\n2024031011:5:5:5:*\n",
       {},
       kHeader + "T\t0\t0\t12\t3\t0\t0\t1200\nD\t28502520\t28502575\n" + hourly},
      {"type 1: hours without pages",
       "CACHE type 1 produced by ovelin 1.0\n2024031022:12:1200:24:2400\n"
       "2024031023:1:x\n2024031023:1\n2024023012:1:1\n2024031022:1:1:1:1:1\n",
       {corrupt + "2024031023:1:x", incomplete + "2024031023:1", corrupt + "2024023012:1:1",
        corrupt + "2024031022:1:1:1:1:1"},
       kHeader + "T\t0\t0\t36\t0\t0\t0\t3600\nD\t28503240\t28503355\n" + lateHours},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.id);
    // A new directory for each case, because an out.cache left by the case before would stop the
    // run.
    std::string dir = makeTempDir();
    std::string name = dir + "/in.cache";
    writeFile(name, c.cache);
    std::vector<std::string> extra = c.extra;
    for (std::string& e : extra)
      if (e == "+UCACHE") e = "+U" + name;
    // The cache goes ahead of the case's own options, and exclusions or LOWMEM levels given after
    // it must still apply to its items.
    extra.insert(extra.begin(), "+U" + name);
    BinaryRun run = writeCacheOf({}, dir + "/out.cache", extra);
    // Even a cache that is ignored entirely is a matter for a warning, not a failed run.
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> warnings;
    for (std::string w : c.warnings) {
      // The search starts at 2, so there is always a character before the match to compare with a
      // space. It begins again after each replacement, which handles the warning that names the
      // file twice. It ends because the path put in doesn't itself bring a space followed by
      // CACHE.
      for (size_t at;
           (at = w.find("CACHE", 2)) != std::string::npos && w.compare(at - 1, 1, " ") == 0;)
        w.replace(at, 5, name);
      warnings.push_back(w);
    }
    // The whole of standard error is compared, so an extra warning or a changed order fails as
    // well.
    EXPECT_EQ(run.err, expectedErr(warnings));
    // Both sides are put in canonical form, as the expected texts are grouped by kind and not
    // sorted. For types 3 to 5 the T line is carried over as read: a skipped time line or item
    // doesn't lower the totals. Types 1 and 2 have no T line, so their totals are the sums of the
    // hours accepted, such as 12 + 24 = 36 requests.
    EXPECT_EQ(canonical(readFile(dir + "/out.cache")), canonical(c.written));
  }
}

}  // namespace
