// Logfile quality through the real binary: overlapping logfiles, the corrupt-line warning
// thresholds, unterminated and over-long lines, NUL bytes and invalid UTF-8, W3C logs with a
// header block per day, and the progress line counted across logfiles.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/fixture_logs.h"
#include "input/source_test_support.h"

namespace {

using fixture::combined;
using fixture::countArgs;
using fixture::countLines;
using fixture::Counts;
using fixture::gensumFigure;
using fixture::linesStarting;
using fixture::summaryBlock;
using fixture::summaryLines;
using fixture::writeLog;

const std::string kProgram = OVELIN_BINARY;

std::string at(int hour, int minute) {
  char text[32];
  snprintf(text, sizeof text, "01/Mar/2024:%02d:%02d:00", hour, minute);
  return text;
}

// The L warnings of a run, one line each.
std::string lWarnings(const std::string& err) {
  return linesStarting(err, kProgram + ": Warning L: ");
}

TEST(EndToEndQuality, OverlappingLogfilesAreWarnedOnce) {
  std::string a = writeLog(combined("h", "/a", 200, 1, "-", "b", at(10, 0)) +
                           combined("h", "/a", 200, 1, "-", "b", at(10, 10)), "a.log");
  std::string b = writeLog(combined("h", "/a", 200, 1, "-", "b", at(10, 5)) +
                           combined("h", "/a", 200, 1, "-", "b", at(10, 15)), "b.log");
  // Touching at 10:10 is not overlapping.
  std::string c = writeLog(combined("h", "/a", 200, 1, "-", "b", at(10, 10)) +
                           combined("h", "/a", 200, 1, "-", "b", at(10, 20)), "c.log");
  std::string d = writeLog(combined("h", "/a", 200, 1, "-", "b", at(11, 0)), "d.log");
  struct Case {
    const char* id;
    std::vector<std::string> logs;
    std::string warnings;
  } cases[] = {
      {"overlap", {a, b},
       kProgram + ": Warning L: logfiles " + a + " and " + b +
           " overlap: possible double counting\n"},
      {"the same file twice", {a, a},
       kProgram + ": Warning L: logfiles " + a + " and " + a +
           " overlap: possible double counting\n"},
      {"touching", {a, c}, ""},
      {"apart", {a, d}, ""},
      // c overlaps b but not a; d overlaps none.
      {"three files", {a, b, c, d},
       kProgram + ": Warning L: logfiles " + a + " and " + b +
           " overlap: possible double counting\n" + kProgram + ": Warning L: logfiles " + b +
           " and " + c + " overlap: possible double counting\n"},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.id);
    BinaryRun run = runOvelin(countArgs(cs.logs));
    EXPECT_EQ(lWarnings(run.err), cs.warnings);
  }
}

TEST(EndToEndQuality, CorruptLineThresholds) {
  // The other lines are successes, informational lines and lines unwanted for their status
  // (all three count towards the tenth).
  struct Case {
    const char* id;
    int corrupt, good, informational, unwanted;
    bool warned;
  } cases[] = {
      {"11 beside 100", 11, 100, 0, 0, true},    // more than 10 and more than 100 / 10
      {"10 beside 5", 10, 5, 0, 0, false},       // not more than 10
      {"12 beside 130", 12, 130, 0, 0, false},   // not more than 13
      {"14 beside 130", 14, 130, 0, 0, true},
      {"12 beside 65 and 65 unwanted", 12, 65, 0, 65, false},
      {"12 beside 40, 40 informational and 40 unwanted", 12, 40, 40, 40, false},
      {"13 beside 40, 40 informational and 40 unwanted", 13, 40, 40, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string text;
    for (int i = 0; i < c.good; ++i) text += combined("h", "/a", 200);
    for (int i = 0; i < c.informational; ++i) text += combined("h", "/a", 100);
    for (int i = 0; i < c.unwanted; ++i) text += combined("h", "/a", 404);
    for (int i = 0; i < c.corrupt; ++i) text += "this is not a log line\n";
    std::string log = writeLog(text);
    BinaryRun run = runOvelin(countArgs({log}, {"+CSTATUSEXCLUDE 404"}));
    Counts counts;
    counts.successful = c.good;
    counts.informational = c.informational;
    counts.unwanted = c.unwanted;
    counts.corrupt = c.corrupt;
    EXPECT_EQ(countLines(run.err), summaryBlock(counts));
    EXPECT_EQ(lWarnings(run.err),
              c.warned ? kProgram + ": Warning L: Large number of corrupt lines in logfile " +
                             log + ": turn debugging on or try different LOGFORMAT\n"
                       : "");
  }
}

TEST(EndToEndQuality, FirstLinesThatDetectionCannotExamine) {
  const std::string good = combined("h", "/a", 200);
  const std::string longLine = "h - - [01/Mar/2024:10:00:00 +0100] \"GET /" +
                               std::string(40000, 'a') + " HTTP/1.1\" 200 1 \"-\" \"b\"\n";
  struct Case {
    const char* id;
    std::string text;
    Counts counts;
  } cases[] = {
      // Detection needs the first line's end; without one the line is corrupt.
      {"only line without a line end", good.substr(0, good.size() - 1), {0, 0, 0, 0, 0, 0, 1}},
      // A first line longer than the buffer is corrupt, and the next line is detected.
      {"long first line", longLine + good + good, {2, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({writeLog(c.text)}));  // formats detected
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
  }
}

TEST(EndToEndQuality, LinesAcrossManyBufferFills) {
  // 3000 lines whose lengths run from a few bytes to 20000 with every kind of line end, so
  // that lines start and end everywhere in the buffer; plain and gzip-compressed.
  std::string text;
  const char* ends[] = {"\n", "\r\n", "\r", "\n\n", "  \n", "\t\r\n"};
  for (int i = 0; i < 3000; ++i) {
    std::string line = combined("192.0.2." + std::to_string(i % 200),
                                "/" + std::string((i * 7919) % 20000, 'x'), 200, i % 7);
    line.pop_back();
    text += line + ends[i % 6];
  }
  std::string dir = makeTempDir();
  writeFile(dir + "/plain.log", text);
  source_test::writeGzip(dir + "/packed.log", text);
  // Bytes 0 + 1 + ... + 6 per seven lines: 2996 lines make 428 rounds of 21, then 0 to 3.
  for (const char* name : {"/plain.log", "/packed.log"}) {
    SCOPED_TRACE(name);
    BinaryRun run = runOvelin(countArgs({dir + name}));
    EXPECT_EQ(countLines(run.err), summaryBlock({3000, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gensumFigure(run.out, "BT"), std::to_string(428 * 21 + 0 + 1 + 2 + 3));
    EXPECT_EQ(gensumFigure(run.out, "NH"), "200");
  }
}

TEST(EndToEndQuality, UnterminatedLongAndBinaryLines) {
  const std::string good = combined("h", "/a", 200);
  auto lineOfLength = [](size_t length) {  // a combined line of this many bytes, no line end
    std::string head = "h - - [01/Mar/2024:10:00:00 +0100] \"GET /";
    std::string tail = " HTTP/1.1\" 200 1 \"-\" \"b\"";
    return head + std::string(length - head.size() - tail.size(), 'a') + tail;
  };
  struct Case {
    const char* id;
    std::string text;
    Counts counts;
  } cases[] = {
      {"last line without a line end", good + good + good.substr(0, good.size() - 1),
       {2, 0, 0, 0, 0, 0, 1}},
      {"only line without a line end", good.substr(0, good.size() - 1), {0, 0, 0, 0, 0, 0, 1}},
      {"bare CR line ends", good.substr(0, good.size() - 1) + "\r" +
                                good.substr(0, good.size() - 1) + "\r",
       {2, 0, 0, 0, 0, 0, 0}},
      {"CR LF line ends and blank lines", "\r\n" + good.substr(0, good.size() - 1) + "\r\n\n" + good,
       {2, 0, 0, 0, 0, 0, 0}},
      // With its line end the line fills the buffer exactly, and still fits.
      {"line of 32767 bytes", good + lineOfLength(32767) + "\n" + good, {3, 0, 0, 0, 0, 0, 0}},
      {"line of 32768 bytes", good + lineOfLength(32768) + "\n" + good, {2, 0, 0, 0, 0, 0, 1}},
      {"line of 40000 bytes", good + lineOfLength(40000) + "\n" + good, {2, 0, 0, 0, 0, 0, 1}},
      {"line of 100000 bytes", good + lineOfLength(100000) + "\n" + good, {2, 0, 0, 0, 0, 0, 1}},
      {"two long lines in a row",
       lineOfLength(50000) + "\n" + lineOfLength(33000) + "\n" + good, {1, 0, 0, 0, 0, 0, 2}},
      {"NUL in the request", good + combined("h", std::string("/a\0b", 4), 200) + good,
       {2, 0, 0, 0, 0, 0, 1}},
      {"NUL in the browser", good + combined("h", "/a", 200, 1, "-", std::string("b\0c", 3)),
       {1, 0, 0, 0, 0, 0, 1}},
      {"NUL starting a line", good + std::string(1, '\0') + good + good, {2, 0, 0, 0, 0, 0, 1}},
      {"invalid UTF-8", good + combined("h", "/\xff\xfe\xc3", 200, 1, "\x80", "\xc0\xaf") + good,
       {3, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin(countArgs({writeLog(c.text)}, {"+CLOGFORMAT COMBINED"}));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(countLines(run.err), summaryBlock(c.counts));
  }
}

std::string w3cHeader(const std::string& software, const char* date, const char* fields) {
  return "#Software: " + software + "\n#Version: 1.0\n#Date: " + date + " 00:00:00\n#Fields: " +
         fields + "\n";
}

TEST(EndToEndQuality, W3cLogWithAHeaderBlockPerDay) {
  const char* fields = "date time c-ip cs-method cs-uri-stem sc-status sc-bytes";
  const char* wider = "date time c-ip cs-method cs-uri-stem cs-uri-query sc-status sc-bytes";
  struct Case {
    const char* id;
    std::string software;
  } cases[] = {
      {"Microsoft", "Microsoft Internet Information Services 5.0"},
      {"other server", "Some Server 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string text = w3cHeader(c.software, "2024-03-01", fields) +
                       "2024-03-01 10:00:00 192.0.2.1 GET /a.html 200 100\n"
                       "2024-03-01 10:01:00 192.0.2.2 GET /b.html 404 50\n" +
                       w3cHeader(c.software, "2024-03-02", fields) +
                       "2024-03-02 10:00:00 192.0.2.1 GET /a.html 304 0\n" +
                       "#Remark: a comment between the lines\n" +
                       w3cHeader(c.software, "2024-03-03", wider) +
                       "2024-03-03 10:00:00 192.0.2.3 GET /c.html x=1 200 7\n"
                       "2024-03-03 10:02:00 192.0.2.3 GET /c.html - 301 0\n";
    BinaryRun run = runOvelin(countArgs({writeLog(text)}));
    // Comment and header lines are neither requests nor corrupt lines.
    EXPECT_EQ(summaryLines(run.err), summaryBlock({3, 1, 1, 0, 0, 0, 0}) +
                                         "S: Earliest entry in logfile:  1/Mar/24:1000\n"
                                         "S: Latest entry in logfile:  3/Mar/24:1002\n");
    EXPECT_EQ(gensumFigure(run.out, "NF"), "2");  // /a.html, /c.html?x=1
    EXPECT_EQ(gensumFigure(run.out, "NH"), "2");  // 192.0.2.1, 192.0.2.3
    EXPECT_EQ(gensumFigure(run.out, "BT"), "107");
  }
}

TEST(EndToEndQuality, ProgressLineCountsAcrossLogfiles) {
  std::vector<std::string> logs;
  for (const char* name : {"one.log", "two.log", "three.log"}) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += combined("h", "/a", 200);
    logs.push_back(writeLog(text, name));
  }
  // 600 reads per file plus the one that finds its end: 1803 in all, so one line, at 1000.
  BinaryRun run = runOvelin(countArgs(logs, {"+CPROGRESSFREQ 1000"}));
  std::string progress = linesStarting(run.err, kProgram + ": [");
  EXPECT_TRUE(std::regex_match(progress, std::regex(".*: \\[[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\] "
                                                    "1000 lines read\n")))
      << progress;
  EXPECT_EQ(progress.substr(0, kProgram.size() + 2), kProgram + ": ");

  // Every 600: the marks 600, 1200 and 1800 are reached.
  run = runOvelin(countArgs(logs, {"+CPROGRESSFREQ 600"}));
  progress = linesStarting(run.err, kProgram + ": [");
  std::regex shape(".*: \\[\\d\\d:\\d\\d:\\d\\d\\] (\\d+) lines read");
  std::string counts;
  for (std::sregex_iterator i(progress.begin(), progress.end(), shape), end; i != end; ++i)
    counts += (*i)[1].str() + " ";
  EXPECT_EQ(counts, "600 1200 1800 ");

  // With diagnostics in a file the line goes there and to standard error.
  std::string errFile = makeTempDir() + "/errors.txt";
  run = runOvelin(countArgs(logs, {"+CPROGRESSFREQ 1000", "+CERRFILE " + errFile}));
  EXPECT_TRUE(std::regex_match(linesStarting(run.err, kProgram + ": ["),
                               std::regex(".*: \\[\\d\\d:\\d\\d:\\d\\d\\] 1000 lines read\n")));
  EXPECT_TRUE(std::regex_match(linesStarting(readFile(errFile), kProgram + ": ["),
                               std::regex(".*: \\[\\d\\d:\\d\\d:\\d\\d\\] 1000 lines read\n")));
}

}  // namespace
