// Logfiles through the real binary: each compression kind recognised by its first bytes, a
// zip archive read member by member, an UNCOMPRESS command given a name with a space, xz and
// zstd files of several streams and their cut copies, and compressed files read in blocks
// by every thread count.
#include <gtest/gtest.h>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"
#include "input/source_test_support.h"

namespace {

using source_test::gzipMember;
using source_test::writeBzip2;
using source_test::writeGzip;
using source_test::writePlain;
using source_test::writeZip;
using source_test::xzStream;
using source_test::zstdFrame;

// Runs the real binary on temporary logfiles and checks which debug and warning lines it writes to
// standard error. Each test writes its fixtures, builds a command line with runArgs and passes it
// to runOvelin. Where the whole sequence of open, detect and close lines matters, fileLines
// filters the output and the result is compared exactly, so an extra, missing or reordered line
// fails. The failure test searches the raw output instead. The fixtures share these two
// combined-format lines, which is why each expected block reports the same detected format.
const std::string kLines =
    "192.0.2.1 - - [01/Mar/2024:10:00:00 +0100] \"GET /a.html HTTP/1.1\" 200 100 \"-\" \"b\"\n"
    "192.0.2.2 - - [01/Mar/2024:10:05:00 +0100] \"GET /b.html HTTP/1.1\" 404 200 \"-\" \"b\"\n";

// Standard output: the report, whatever the names of the files read.
std::string linesAfterBanner(const std::string& result) {
  size_t at = result.find("x\tVE\t");
  return at == std::string::npos ? result : result.substr(at);
}

// The debug lines of kind F, one per line, from a run's standard error.
std::string fileLines(const std::string& err) {
  std::string out;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(start, end - start);
    if (line.rfind("F: ", 0) == 0 && line.find("output file") == std::string::npos &&
        line != "F: Closing /dev/null" && line.find("/lang/") == std::string::npos)
      out += line + "\n";
    start = end + 1;
  }
  return out;
}

std::vector<std::string> runArgs(const std::vector<std::string>& logs,
                                 const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"-G", "+COUTPUT PLAIN", "+O/dev/null",
                                   "+CDEBUG F", "+CWARNINGS FL", "+CERRLINELENGTH 0"};
  // Extra commands go in ahead of the logfile names, and the logs keep the caller's order, which
  // the expected blocks rely on.
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), logs.begin(), logs.end());
  return args;
}

TEST(EndToEndInput, EachCompressionKindByItsFirstBytes) {
  std::string dir = makeTempDir();
  writePlain(dir + "/plain.log", kLines);
  writeGzip(dir + "/gzipped.log", kLines);  // names say nothing: the bytes decide
  writeBzip2(dir + "/bzipped.txt", kLines);
  BinaryRun run = runOvelin(runArgs({dir + "/plain.log", dir + "/gzipped.log",
                                     dir + "/bzipped.txt"}));
  EXPECT_EQ(fileLines(run.err),
            "F: Opening " + dir + "/plain.log as logfile\n"
            "F:   Detect that it's in NCSA combined format\n"
            "F: Closing logfile " + dir + "/plain.log\n"
            "F: Opening " + dir + "/gzipped.log as gzipped logfile\n"
            "F:   Detect that it's in NCSA combined format\n"
            "F: Closing logfile " + dir + "/gzipped.log\n"
            "F: Opening " + dir + "/bzipped.txt as bzip2'ed logfile\n"
            "F:   Detect that it's in NCSA combined format\n"
            "F: Closing logfile " + dir + "/bzipped.txt\n");
}

TEST(EndToEndInput, ZipArchiveWithThreeMembers) {
  std::string dir = makeTempDir();
  writeZip(dir + "/logs.zip", {{"a.log", kLines}, {"b.log", kLines}, {"c.log", kLines}});
  BinaryRun run = runOvelin(runArgs({dir + "/logs.zip"}));
  std::string zip = dir + "/logs.zip";
  std::string expected = "F: Opening " + zip + " as zip file\n";
  // Members are expected in the order they were written, each named archive:member, and all
  // between the opening and closing lines of the archive itself.
  for (const char* member : {"a.log", "b.log", "c.log"}) {
    std::string name = zip + ":" + member;
    expected += "F: Opening " + name + " as zipped logfile\n";
    expected += "F:   Detect that it's in NCSA combined format\n";
    expected += "F: Closing logfile " + name + "\n";
  }
  expected += "F: Closing zip file " + zip + "\n";
  EXPECT_EQ(fileLines(run.err), expected);
}

TEST(EndToEndInput, UncompressCommandGetsANameWithASpaceAsOneWord) {
  std::string dir = makeTempDir();
  // The apostrophe matters as much as the space: simply wrapping the name in single quotes for a
  // shell would end the quoting early.
  std::string name = dir + "/access log's copy.Z";
  writeGzip(name, kLines);  // a gzip file; the rule decides it is read through the command
  BinaryRun run = runOvelin(runArgs({name}, {"+CUNCOMPRESS *.Z \"gzip -dc\""}));
  // "as logfile", not "as gzipped logfile", shows that the command was chosen over the file's
  // first bytes.
  EXPECT_EQ(fileLines(run.err),
            "F: Opening " + name + " as logfile\n"
            "F:   Using gzip -dc to uncompress it\n"
            "F:   Detect that it's in NCSA combined format\n"
            "F: Closing logfile " + name + "\n");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(EndToEndInput, MissingFileAndFailingCommandAreWarnedAndTheRunGoesOn) {
  std::string dir = makeTempDir();
  // Plain text under a .Z name matches the UNCOMPRESS pattern, but gzip -dc rejects it for lacking
  // a gzip header.
  writePlain(dir + "/bad.Z", kLines);
  writePlain(dir + "/good.log", kLines);
  BinaryRun run = runOvelin(runArgs({dir + "/none.log", dir + "/bad.Z", dir + "/good.log"},
                                    {"+CUNCOMPRESS *.Z \"gzip -dc\""}));
  EXPECT_NE(run.err.find("Warning F: Failed to open logfile " + dir +
                         "/none.log: ignoring it\n"),
            std::string::npos);
  EXPECT_NE(run.err.find("Warning F: Problems uncompressing logfile " + dir + "/bad.Z\n"),
            std::string::npos);
  // good.log comes last on the command line, so its closing line shows that neither earlier
  // failure ended the run.
  EXPECT_NE(run.err.find("F: Closing logfile " + dir + "/good.log\n"), std::string::npos);
  EXPECT_EQ(run.exitCode, 0);
}

TEST(EndToEndInput, XzAndZstdFilesOfSeveralStreamsAndTheirCutCopies) {
  std::string dir = makeTempDir();
  // Each copy of kLines is one successful request and one failed one.
  writePlain(dir + "/two.xz", xzStream(kLines) + xzStream(kLines));
  writePlain(dir + "/two.zst", zstdFrame(kLines) + zstdFrame(kLines));
  // Without the stream footer (12 bytes) or the frame's checksum (4 bytes) every line is
  // there, but the file is not whole.
  std::string xz = xzStream(kLines), zst = zstdFrame(kLines);
  writePlain(dir + "/cut.xz", xz.substr(0, xz.size() - 12));
  writePlain(dir + "/cut.zst", zst.substr(0, zst.size() - 4));
  BinaryRun run = runOvelin({"-G", "+COUTPUT COMPUTER", "+CDEBUG F", "+CWARNINGS F",
                             "+CERRLINELENGTH 0", dir + "/two.xz", dir + "/two.zst",
                             dir + "/cut.xz", dir + "/cut.zst"});
  std::string expected;
  for (const char* name : {"two.xz", "two.zst", "cut.xz", "cut.zst"}) {
    std::string path = dir + "/" + name, ext = std::string(name).substr(4);
    expected += "F: Opening " + path + " as " + (ext == "xz" ? "xz'ed" : "zstd'ed") + " logfile\n";
    expected += "F:   Detect that it's in NCSA combined format\n";
    expected += "F: Closing logfile " + path + "\n";
    if (name[0] == 'c')
      expected += "ovelin: Warning F: Problems uncompressing logfile " + path + "\n";
  }
  // The F debug lines with the F warnings among them, each after the close of its file.
  std::string shown;
  size_t start = 0;
  while (start < run.err.size()) {
    size_t end = run.err.find('\n', start);
    std::string line = run.err.substr(start, end + 1 - start);
    size_t warning = line.find("Warning F: ");
    if (warning != std::string::npos)
      shown += "ovelin: " + line.substr(warning);
    else
      shown += fileLines(line);
    start = end + 1;
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(fixture::gensumFigure(run.out, "SR"), "6");
  EXPECT_EQ(fixture::gensumFigure(run.out, "FL"), "6");
  EXPECT_EQ(run.exitCode, 0);
}

TEST(EndToEndInput, CompressedFilesGiveThePlainFilesReportAtEveryThreadCount) {
  // Files of more than a megabyte are read in blocks by several threads: every kind, whole
  // or cut, must give the same report and messages whatever the thread count, and a whole
  // compressed copy the same report as the plain file.
  std::string dir = makeTempDir();
  std::string log;
  for (int i = 0; i < 24000; ++i) {
    char line[200];
    snprintf(line, sizeof line,
             "192.0.2.%d - - [%02d/Mar/2024:%02d:%02d:00 +0100] \"GET /d%d/p%d.html HTTP/1.1\" %d "
             "%d \"-\" \"agent %d\"\n",
             i % 200, 1 + i / 1440 % 28, i / 60 % 24, i % 60, i % 7, i % 301,
             i % 11 ? 200 : 404, i * 37 % 9000, i % 5);
    log += line;
  }
  ASSERT_GT(log.size(), 2000000u);
  const std::string half = log.substr(0, log.find('\n', log.size() / 2) + 1);
  writePlain(dir + "/plain.log", log);
  writePlain(dir + "/whole.gz", gzipMember(half) + gzipMember(log.substr(half.size())));
  writePlain(dir + "/whole.xz", xzStream(half) + xzStream(log.substr(half.size())));
  writePlain(dir + "/whole.zst", zstdFrame(half) + zstdFrame(log.substr(half.size())));
  writeZip(dir + "/whole.zip", {{"a.log", log}});
  for (const char* kind : {"gz", "xz", "zst"}) {
    std::string whole = readFile(dir + "/whole." + kind);
    writePlain(dir + "/cut." + kind, whole.substr(0, whole.size() * 3 / 4));
  }
  struct Case {
    const char* id;
    std::vector<std::string> logs;
  };
  const Case cases[] = {
      {"plain", {"plain.log"}},   {"gzip", {"whole.gz"}},     {"xz", {"whole.xz"}},
      {"zstd", {"whole.zst"}},    {"zip", {"whole.zip"}},     {"cut gzip", {"cut.gz"}},
      {"cut xz", {"cut.xz"}},     {"cut zstd", {"cut.zst"}},
      {"every kind, cut ones among them",
       {"cut.gz", "whole.xz", "cut.zst", "whole.gz", "cut.xz", "whole.zip", "whole.zst"}},
  };
  std::string plainReport;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string first;
    for (const char* threads : {"1", "2", "8"}) {
      SCOPED_TRACE(threads);
      std::vector<std::string> args = {"-G", "+COUTPUT COMPUTER", "+CALL ON", "+CRUNTIME OFF",
                                       "+CERRLINELENGTH 0", "+CWARNINGS F",
                                       std::string("+CTHREADS ") + threads};
      for (const std::string& name : c.logs) args.push_back(dir + "/" + name);
      BinaryRun run = runOvelin(args);
      EXPECT_EQ(run.exitCode, 0);
      std::string result = run.err + run.out;
      if (first.empty()) first = result;
      EXPECT_EQ(result, first);
    }
    if (std::string(c.id) == "plain") plainReport = linesAfterBanner(first);
    if (c.logs.size() == 1 && c.logs[0].rfind("whole", 0) == 0) {
      EXPECT_EQ(linesAfterBanner(first), plainReport);
    }
    EXPECT_EQ(first.find("Problems uncompressing") != std::string::npos,
              std::string(c.id).find("cut") != std::string::npos);
  }
}

}  // namespace
