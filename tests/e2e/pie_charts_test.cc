// End-to-end runs of the pie charts on the item-report fixture log: the image tags of an
// XHTML report with the PNG files beside it, the HTML caption and legend of a UTF-8 language
// (expanded rows, output aliases, escaped names), a chart directory that cannot be written,
// and the R warnings of charts left out. Figures are those worked out in
// item_reports_test.cc for items.log.
#include <gd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/markup_validation.h"
#include "e2e/run_binary.h"

namespace {

const std::string kData = std::string(OVELIN_SOURCE_DIR) + "/tests/e2e/data/";
const std::string kLog = kData + "items.log";
const std::string kProgram = OVELIN_BINARY;
const std::string kLangDir = kProgram.substr(0, kProgram.rfind('/') + 1) + "lang/";

// The Request Report (REQFLOOR 2r, REQARGSFLOOR 1r) shows /b.html 6, /a.html 5 and /c.gif 3
// of 16 successful requests: shares 0.375, 0.3125, 0.1875 and 0.125 for the rest (grey).
// The Virtual Host Report charts bytes: www.b.example 91.22 %, www.a.example 8.78 %. The Status
// Code Report charts requests over 19 counted lines: 200 16, 404 2, 301 1.
std::vector<std::string> chartArgs(const std::string& style, const std::string& outFile) {
  return {"-G",
          "+CLOGFORMAT (%v %S %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b %T \"%f\" \"%B\")",
          "+COUTPUT " + style,
          "+CALL OFF",
          "+CGENERAL OFF",
          "+CRUNTIME OFF",
          "+CDESCRIPTIONS OFF",
          "+CERRLINELENGTH 0",
          "+CREQUEST ON",
          "+CREQFLOOR 2r",
          "+CREQARGSFLOOR 1r",
          "+CVHOST ON",
          "+CSTATUS ON",
          "+O" + outFile};
}

// The lines of text that hold "needle", each with its line end.
std::string linesWith(const std::string& text, const std::string& needle) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (line.find(needle) != std::string::npos) out += line;
    start = end;
  }
  return out;
}

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.red << "," << c.green << "," << c.blue << ")";
}

// Size and a few pixels of a PNG chart.
struct PngFacts {
  int width = 0, height = 0;
  Rgb firstWedge, firstSquare, secondSquare;
};
PngFacts pngFacts(const std::string& path) {
  PngFacts facts;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return facts;
  gdImagePtr image = gdImageCreateFromPng(f);
  fclose(f);
  if (!image) return facts;
  auto at = [&](int x, int y) {
    int c = gdImageGetPixel(image, x, y);
    return Rgb{gdImageRed(image, c), gdImageGreen(image, c), gdImageBlue(image, c)};
  };
  facts.width = gdImageSX(image);
  facts.height = gdImageSY(image);
  facts.firstWedge = at(200, 125);  // three o'clock: inside every first wedge here
  facts.firstSquare = at(255, 46);
  facts.secondSquare = at(255, 62);
  gdImageDestroy(image);
  return facts;
}

TEST(PieChartsEndToEnd, XhtmlImageTagsAndChartFilesBesideTheReport) {
  // No CHARTDIR: the charts go beside OUTFILE and are referred to by their bare names, in
  // report order (virtual hosts, status codes, requests). The language's ISO-8859-1 puts the
  // caption and legend into the images.
  const std::string dir = makeTempDir();
  BinaryRun run = runOvelin([&] {
    std::vector<std::string> a = chartArgs("XHTML", dir + "/report.html");
    a.push_back(kLog);
    return a;
  }());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const std::string report = readFile(dir + "/report.html");
  EXPECT_EQ(linesWith(report, "<p><img src=\""),
            "<p><img src=\"vhost.png\" alt=\"\" /></p>\n"
            "<p><img src=\"code.png\" alt=\"\" /></p>\n"
            "<p><img src=\"req.png\" alt=\"\" /></p>\n");
  EXPECT_EQ(linesWith(report, "sq0."), "");
  expectValidXhtml(dir + "/report.html");
  for (const char* name : {"vhost", "code", "req"}) {
    SCOPED_TRACE(name);
    const PngFacts png = pngFacts(dir + "/" + name + ".png");
    EXPECT_EQ(png.width, 600);
    EXPECT_EQ(png.height, 270);
    EXPECT_EQ(png.firstWedge, (Rgb{255, 0, 0}));
    EXPECT_EQ(png.firstSquare, (Rgb{255, 0, 0}));
    EXPECT_EQ(png.secondSquare, (Rgb{0, 0, 255}));
  }
}

TEST(PieChartsEndToEnd, HtmlLegendOfAUtf8LanguageWithExpandedRowsAndAliases) {
  // A copy of the English language file declaring UTF-8: 250 x 250 images, the caption and
  // legend as HTML. /b.html is expanded into its arguments x=1 (4 of 16) and x=2 (1 of 16);
  // its own request without arguments stays in the grey rest. /a.html is shown through its
  // output alias, escaped. Both pages stay valid against their DTDs.
  const std::string dir = makeTempDir();
  std::string language = readFile(kLangDir + "uk.lng");
  const size_t charset = language.find("\nISO-8859-1\n");
  ASSERT_NE(charset, std::string::npos);
  language.replace(charset, 12, "\nUTF-8\n");
  writeFile(dir + "/utf8.lng", language);
  std::filesystem::create_directories(dir + "/out/pics");
  for (const std::string style : {"HTML", "XHTML"}) {
    SCOPED_TRACE(style);
    const bool xhtml = style == "XHTML";
    const std::string page = dir + "/out/" + style + ".html";
    std::vector<std::string> args = chartArgs(style, page);
    for (const std::string& a :
         {"+CLANGFILE " + dir + "/utf8.lng", std::string("+CREQCHARTEXPAND /b.html"),
          std::string("+CREQOUTPUTALIAS /a.html <a&b>"), std::string("+CVHOST OFF"),
          std::string("+CSTATUS OFF"), std::string("+CCHARTDIR pics/"),
          "+CLOCALCHARTDIR " + dir + "/out/pics/", std::string("+CIMAGEDIR /img/")})
      args.push_back(a);
    args.push_back(kLog);
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const std::string report = readFile(page);
    const std::string tag = xhtml ? "<p><img src=\"pics/req.png\" alt=\"\" /></p>\n"
                                  : "<p><img src=\"pics/req.png\" alt=\"\">\n";
    const size_t at = report.find(tag);
    ASSERT_NE(at, std::string::npos) << report;
    const std::string br = xhtml ? "<br /><img src=\"/img/" : "<br><img src=\"/img/";
    const std::string end = xhtml ? "\" alt=\"\" /> " : "\" alt=\"\"> ";
    EXPECT_EQ(report.substr(at, report.find('\n', report.find("sqg.png", at)) + 1 - at),
              tag + "<p><em>The wedges are plotted by requests.</em></p>\n" + br + "sq0.png" + end +
                  "/b.html?x=1\n" + br + "sq1.png" + end + "/b.html?x=2\n" + br + "sq2.png" + end +
                  "&lt;a&amp;b&gt;\n" + br + "sq3.png" + end + "/c.gif\n" + br + "sqg.png" + end +
                  "Other\n");
    const PngFacts png = pngFacts(dir + "/out/pics/req.png");
    EXPECT_EQ(png.width, 250);
    EXPECT_EQ(png.height, 250);
    if (xhtml) {
      expectValidXhtml(page);
    } else {
      expectValidHtml(page);
    }
  }
}

TEST(PieChartsEndToEnd, UnwritableChartDirectoryWarnsAndTheReportIsStillWritten) {
  const std::string dir = makeTempDir();
  std::vector<std::string> args = chartArgs("XHTML", dir + "/report.html");
  args.push_back("+CCHARTDIR charts/");
  args.push_back("+CLOCALCHARTDIR " + dir + "/missing/");
  args.push_back(kLog);
  BinaryRun run = runOvelin(args);
  EXPECT_EQ(run.exitCode, 0);
  const std::string prefix = kProgram + ": Warning F: Failed to open pie chart file " + dir;
  EXPECT_EQ(linesWith(run.err, "Warning F:"),
            prefix + "/missing/vhost.png for writing: ignoring it\n" + prefix +
                "/missing/code.png for writing: ignoring it\n" + prefix +
                "/missing/req.png for writing: ignoring it\n");
  const std::string report = readFile(dir + "/report.html");
  EXPECT_NE(report.find("Request Report"), std::string::npos);
  EXPECT_EQ(linesWith(report, "<p><img src=\""), "");
}

TEST(PieChartsEndToEnd, ChartsLeftOutSayWhy) {
  // The default REQFLOOR 20r shows no row: no wedges. Every request is months older than the
  // last seven days, so a chart of 7-day requests is empty. All successes are of one virtual
  // host once www.b.example is excluded: one wedge.
  const std::string dir = makeTempDir();
  std::vector<std::string> args = chartArgs("XHTML", dir + "/report.html");
  for (const char* a :
       {"+CREQFLOOR 20r", "+CSTATUSCHART REQUESTS7", "+CVHOSTEXCLUDE www.b.example"})
    args.push_back(a);
  args.push_back(kLog);
  BinaryRun run = runOvelin(args);
  EXPECT_EQ(run.exitCode, 0);
  const std::string warning = kProgram + ": Warning R: In ";
  EXPECT_EQ(linesWith(run.err, "Warning R:"),
            warning + "Virtual Host Report, turning off pie chart of only one wedge\n" + warning +
                "Status Code Report, turning off empty pie chart\n" + warning +
                "Request Report, turning off pie chart with no wedges\n");
  EXPECT_EQ(linesWith(readFile(dir + "/report.html"), "<p><img src=\""), "");
}

}  // namespace
