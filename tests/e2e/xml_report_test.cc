// End-to-end runs of the XML report: the whole document for a small fixture log against a
// golden file worked out by hand, validated against the shipped document type with
// xmllint (nothing fetched), the settings the document overrides, and a hostile log whose
// every field holds markup, section ends, quotes, ampersands, invalid octets and control
// bytes, which must still give a valid pure-ASCII document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kData = std::string(OVELIN_SOURCE_DIR) + "/tests/e2e/data/";
const std::string kDtd = std::string(OVELIN_SOURCE_DIR) + "/dtd/ovelin-data.dtd";

// The styles fixture (five lines, 4 to 5 March 2024). How its figures come about:
//   successes L1 L2 L3 L5 = 4; pages ("/index.html" is "/", "/about.html") L1 L3 L5 = 3;
//   the 404 of L4 is the one failure; files "/", "/pic.gif", "/about.html" = 3; hosts with
//   a success .1 .2 = 2; bytes 1000 + 3000 + 2000 + 4000 = 10000;
//   span 04-Mar 09:00 .. 05-Mar 12:00 = 1620 minutes = 1.125 days (+ 0.005 = 1.130000);
//   averages per day: trunc(3 * 1440 / 1620) = 2 requests, trunc(2 * 1440 / 1620) = 1 page,
//   10000 * 1440 / 1620 = 8888.888889 bytes; no seven-day figures (the window ends at the
//   start of the run, long after the log): 0 for counts, -1 for bytes.
//   Request Report: "/" 2 requests (50% of 4), 2 pages (66.666667% of 3), 3000 bytes (30%),
//   last 04-Mar 10:15, first 09:00; "/about.html" 1 (25%), 1 page (33.333333%), 4000 (40%);
//   "/pic.gif" 1 (25%), no page, 3000 (30%). Host Report alphabetical: .1 2 requests,
//   2 pages, 3000 bytes; .2 2 requests, 1 page, 7000 bytes (70%), first 04-Mar 09:30.
//   Daily Report (DAYROWS 42, oldest first): 04-Mar 3 requests (75%), 2 pages
//   (66.666667%), 6000 bytes (60%); 05-Mar 1 (25%), 1 (33.333333%), 4000 (40%); busiest
//   by pages: 04-Mar with 2.
const std::string kStylesLog = kData + "styles.log";

std::vector<std::string> xmlArgs(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"-G",
                                   "+COUTPUT XML",
                                   "+CALL OFF",
                                   "+CGENERAL ON",
                                   "+CREQUEST ON",
                                   "+CHOST ON",
                                   "+CDAILYREP ON",
                                   "+CREQFLOOR 1r",
                                   "+CHOSTFLOOR 1r",
                                   "+CERRLINELENGTH 0",
                                   "+CXMLDTD " + kDtd};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// The document with the three times that depend on the clock and the build replaced.
std::string withoutClock(const std::string& text) {
  std::string out =
      std::regex_replace(text, std::regex("timestamp=\"[0-9]{14}\""), "timestamp=\"NOW\"");
  out = std::regex_replace(out, std::regex("\"built\" content=\"[0-9]{12}\""),
                           "\"built\" content=\"BUILT\"");
  return std::regex_replace(out, std::regex("\"starttime\" content=\"[0-9]{12}\""),
                            "\"starttime\" content=\"START\"");
}

// xmllint's verdict on a document: valid against its DOCTYPE, nothing fetched.
int validate(const std::string& path) {
  const std::string command = "xmllint --valid --nonet --noout '" + path + "'";
  return std::system(command.c_str());
}

TEST(XmlReportEndToEnd, StylesLogGivesTheGoldenValidDocument) {
  std::string golden = readFile(kData + "styles_xml.xml");
  golden = std::regex_replace(golden, std::regex("@DTD@"), kDtd);
  golden = std::regex_replace(golden, std::regex("@VERSION@"), OVELIN_VERSION);
  // Report order, raw bytes, columns and the General Summary lines are the document's own.
  struct Case {
    const char* id;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"defaults", {}},
      {"report order", {"+CREPORTORDER Srx"}},
      {"user columns", {"+CRAWBYTES OFF", "+CREQCOLS R", "+CHOSTCOLS Bb", "+CGENSUMLINES B"}},
      {"cgi", {"+CCGI ON"}},
  };
  const std::string dir = makeTempDir();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> args = xmlArgs(c.extra);
    args.push_back(kStylesLog);
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.find("Warning D: OUTPUT XML"), std::string::npos) << run.err;
    EXPECT_EQ(withoutClock(run.out), golden);
    writeFile(dir + "/report.xml", run.out);
    EXPECT_EQ(validate(dir + "/report.xml"), 0);
  }
}

TEST(XmlReportEndToEnd, HostileLogStaysValidAndAscii) {
  // Every field of every line holds something that would break a document written naively
  // (a double quote only where the log format allows one: host and user).
  const std::string nasty = "<b>&']]>x\x01\x1f\x7f\xff\xfe\xc3(";
  std::string log;
  for (int i = 0; i < 3; ++i) {
    const std::string n = nasty + std::to_string(i);
    log += "h\"" + n + " - u\"" + n + " [04/Mar/2024:09:0" + std::to_string(i) +
           ":00 +0000] \"GET /p" + n + ".html?q=" + n + " HTTP/1.1\" 200 100 \"http://r" + n +
           "/s?q=" + n + "\" \"B" + n + "\"\n";
  }
  const std::string dir = makeTempDir();
  writeFile(dir + "/hostile.log", log);
  BinaryRun run =
      runOvelin({"-G", "+COUTPUT XML", "+CALL ON", "+CLOGFORMAT COMBINED", "+CREQFLOOR 1r",
                 "+CREFFLOOR 1r", "+CUSERFLOOR 1r", "+CBROWREPFLOOR 1r", "+CERRLINELENGTH 0",
                 "+CXMLDTD " + kDtd, dir + "/hostile.log"});
  EXPECT_EQ(run.exitCode, 0);
  for (unsigned char c : run.out) {
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << static_cast<int>(c);
  }
  // The item names as the document holds them: the section split around "]]>", every byte
  // outside printable ASCII as "[0xNN]".
  const std::string written = "<b>&']]]]><![CDATA[>x[0x01][0x1F][0x7F][0xFF][0xFE][0xC3](";
  for (const std::string& name :
       {"/p" + written + "0.html", "h\"" + written + "2", "u\"" + written + "1",
        "http://r" + written + "1/s", "B" + written + "0"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(run.out.find("<![CDATA[" + name + "]]></col>"), std::string::npos);
  }
  writeFile(dir + "/hostile.xml", run.out);
  EXPECT_EQ(validate(dir + "/hostile.xml"), 0);
}

}  // namespace
