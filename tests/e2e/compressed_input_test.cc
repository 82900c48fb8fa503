// Logfiles through the real binary: each compression kind recognised by its first bytes, a
// zip archive read member by member, and an UNCOMPRESS command given a name with a space.
#include <gtest/gtest.h>

#include "e2e/run_binary.h"
#include "input/source_test_support.h"

namespace {

using source_test::writeBzip2;
using source_test::writeGzip;
using source_test::writePlain;
using source_test::writeZip;

// Runs the real binary on temporary logfiles and checks which debug and warning lines it writes to
// standard error. Each test writes its fixtures, builds a command line with runArgs and passes it
// to runOvelin. Where the whole sequence of open, detect and close lines matters, fileLines
// filters the output and the result is compared exactly, so an extra, missing or reordered line
// fails. The failure test searches the raw output instead. The fixtures share these two
// combined-format lines, which is why each expected block reports the same detected format.
const std::string kLines =
    "192.0.2.1 - - [01/Mar/2024:10:00:00 +0100] \"GET /a.html HTTP/1.1\" 200 100 \"-\" \"b\"\n"
    "192.0.2.2 - - [01/Mar/2024:10:05:00 +0100] \"GET /b.html HTTP/1.1\" 404 200 \"-\" \"b\"\n";

// The debug lines of kind F, one per line, from a run's standard error.
std::string fileLines(const std::string& err) {
  std::string out;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    std::string line = err.substr(start, end - start);
    // rfind with position 0 is a prefix test, so "Warning F: ..." lines are dropped. The other two
    // conditions remove lines about the report output, which runArgs sends to /dev/null.
    if (line.rfind("F: ", 0) == 0 && line.find("output file") == std::string::npos &&
        line != "F: Closing /dev/null")
      out += line + "\n";
    // A last line without a newline has end == err.size(), so start moves one past the size and
    // the loop stops.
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

}  // namespace
