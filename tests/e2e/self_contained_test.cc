// End-to-end runs of the one-file page (SELFCONTAINED ON): every image of the HTML and XHTML
// pages is a data: address holding the very bytes of the program's image files and of the
// charts a run without it writes beside the page; nothing is written beside the page; the
// charts are drawn for standard output too; the pages stay valid, script-free and load in
// a browser; an image that cannot be embedded is warned about and referred to.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/browser_images.h"
#include "e2e/markup_validation.h"
#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kBuildDir = kProgram.substr(0, kProgram.rfind('/'));
const std::string kSample = std::string(OVELIN_SOURCE_DIR) + "/examples/sample.log";

std::vector<std::string> allMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1]);
  return found;
}

std::string base64Decode(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    const size_t digit = alphabet.find(c);
    if (digit == std::string::npos) return "<not base64>";
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// The bytes a data: address of the given type holds; "<...>" when it is not one.
std::string dataBytes(const std::string& address, const std::string& type) {
  const std::string head = "data:" + type + ";base64,";
  if (address.rfind(head, 0) != 0) return "<not " + head + ">";
  return base64Decode(address.substr(head.size()));
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The sample with every report and chart on, warnings unwrapped.
std::vector<std::string> pageArgs(const std::string& style) {
  return {"-G",
          "+CSELFCONTAINED ON",
          "+COUTPUT " + style,
          "+CALL ON",
          "+CALLCHART ON",
          "+CRUNTIME OFF",
          "+CERRLINELENGTH 0"};
}

TEST(SelfContainedPage, EveryImageIsInThePageAndNothingBesideIt) {
  // The same run without SELFCONTAINED writes its charts beside the page: the one-file page
  // holds exactly those PNG files, and the program's own images byte for byte.
  for (const std::string style : {"XHTML", "HTML"}) {
    SCOPED_TRACE(style);
    const std::string plainDir = makeTempDir(), oneDir = makeTempDir();
    std::vector<std::string> args = pageArgs(style);
    args[1] = "+CSELFCONTAINED OFF";
    args.push_back("+O" + plainDir + "/report.html");
    args.push_back(kSample);
    BinaryRun plain = runOvelin(args);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    args = pageArgs(style);
    args.push_back("+O" + oneDir + "/report.html");
    args.push_back(kSample);
    BinaryRun one = runOvelin(args);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.err, plain.err);
    EXPECT_EQ(filesIn(oneDir), std::vector<std::string>{"report.html"});

    const std::string plainPage = readFile(plainDir + "/report.html");
    const std::string page = readFile(oneDir + "/report.html");
    const std::vector<std::string> plainSources =
        allMatches(plainPage, "<(?:img|IMG) src=\"([^\"]*)\"");
    const std::vector<std::string> sources = allMatches(page, "<(?:img|IMG) src=\"([^\"]*)\"");
    ASSERT_EQ(sources.size(), plainSources.size());
    ASSERT_GT(sources.size(), 20u);
    int charts = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
      SCOPED_TRACE(plainSources[i]);
      const bool ours = plainSources[i].rfind("images/", 0) == 0;
      const std::string file = (ours ? kBuildDir : plainDir) + "/" + plainSources[i];
      EXPECT_EQ(dataBytes(sources[i], "image/png"), readFile(file));
      if (!ours) ++charts;
    }
    EXPECT_GE(charts, 5);
    // Apart from the addresses the pages are the same.
    EXPECT_EQ(std::regex_replace(page, std::regex("src=\"[^\"]*\""), "src"),
              std::regex_replace(plainPage, std::regex("src=\"[^\"]*\""), "src"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    if (style == "XHTML") {
      expectValidXhtml(oneDir + "/report.html");
    } else {
      expectValidHtml(oneDir + "/report.html");
    }
  }
}

TEST(SelfContainedPage, GifImagesAndHtmlLegendSquares) {
  // PNGIMAGES OFF embeds the GIF bars and logo; a UTF-8 language puts the chart legend
  // under the image, its squares embedded too. Charts stay PNG.
  const std::string dir = makeTempDir();
  std::string language = readFile(kBuildDir + "/lang/uk.lng");
  const size_t charset = language.find("\nISO-8859-1\n");
  ASSERT_NE(charset, std::string::npos);
  language.replace(charset, 12, "\nUTF-8\n");
  writeFile(dir + "/utf8.lng", language);
  std::vector<std::string> args = pageArgs("XHTML");
  for (const std::string& a : {std::string("+CPNGIMAGES OFF"), "+CLANGFILE " + dir + "/utf8.lng",
                               "+O" + dir + "/report.html", kSample})
    args.push_back(a);
  BinaryRun run = runOvelin(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string page = readFile(dir + "/report.html");
  const std::vector<std::string> squares =
      allMatches(page, "<br /><img src=\"(data:[^\"]*)\" alt=\"\" /> ");
  ASSERT_FALSE(squares.empty());
  EXPECT_EQ(dataBytes(squares[0], "image/gif"), readFile(kBuildDir + "/images/sq0.gif"));
  const std::vector<std::string> logo =
      allMatches(page, "<h1><a name=\"Top\" id=\"Top\"[^>]*><img src=\"([^\"]*)\"");
  ASSERT_EQ(logo.size(), 1u);
  EXPECT_EQ(dataBytes(logo[0], "image/gif"), readFile(kBuildDir + "/images/ovelino.gif"));
  for (const std::string& src : allMatches(page, "<img src=\"([^\"]*)\"")) {
    EXPECT_EQ(src.rfind("data:image/", 0), 0u) << src.substr(0, 40);
  }
  expectValidXhtml(dir + "/report.html");
}

TEST(SelfContainedPage, ChartsFromStandardOutputInAnyDirectory) {
  // Run from an empty directory with the report on standard output: the charts are drawn
  // (no "Turning all pie charts off"), the directory stays empty, and every image loads.
  const std::string work = makeTempDir(), outDir = makeTempDir();
  BinaryOptions options;
  options.workingDirectory = work;
  options.stdoutFile = outDir + "/report.html";
  std::vector<std::string> args = pageArgs("XHTML");
  args.push_back(kSample);
  BinaryRun run = runOvelin(args, options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("pie charts off"), std::string::npos) << run.err;
  EXPECT_TRUE(filesIn(work).empty());
  const std::string page = readFile(outDir + "/report.html");
  EXPECT_GE(
      allMatches(page, "<p><img src=\"(data:image/png;base64,[^\"]*)\" alt=\"\" /></p>").size(),
      5u);
  for (const std::string& src : allMatches(page, "<img src=\"([^\"]*)\""))
    EXPECT_EQ(src.rfind("data:image/", 0), 0u) << src.substr(0, 40);
  expectValidXhtml(outDir + "/report.html");
  if (!onPath("chromium")) GTEST_SKIP() << "chromium is not installed: no browser check";
  const BrowserImages shown = imagesInBrowser(outDir + "/report.html");
  ASSERT_TRUE(shown.loaded);
  EXPECT_GT(shown.images, 20);
  EXPECT_EQ(shown.broken, 0);
}

TEST(SelfContainedPage, ImagesThatCannotBeEmbeddedAreReferredTo) {
  // A logo that is no image, a missing image directory: one F warning per file, the page
  // refers to them as without SELFCONTAINED, and stays valid. A logo address with a scheme
  // is kept as it is. CHARTDIR and LOCALCHARTDIR are ignored, with a C warning each.
  const std::string dir = makeTempDir();
  writeFile(dir + "/logo.png", "<svg onload=\"alert(1)\"/>");
  struct Case {
    const char* id;
    std::vector<std::string> args;
    std::string warnings;
    std::string logoSource;
  };
  const std::string warn = kProgram + ": Warning ";
  const std::vector<Case> cases = {
      {"logo is no image",
       {"+CLOGO " + dir + "/logo.png"},
       warn + "F: Cannot embed image file " + dir +
           "/logo.png (not a PNG, GIF or JPEG image): the page refers to it\n",
       dir + "/logo.png"},
      {"logo address", {"+CLOGO https://example.com/logo.png"}, "", "https://example.com/logo.png"},
      {"missing image directory",
       {"+CIMAGEDIR " + dir + "/none/", "+CALLGRAPH p"},
       warn + "F: Cannot embed image file " + dir +
           "/none/ovelino.png (No such file or directory): the page refers to it\n",
       dir + "/none/ovelino.png"},
      {"chart directories",
       {"+CCHARTDIR charts/", "+CLOCALCHARTDIR " + dir + "/"},
       warn + "C: Ignoring CHARTDIR because SELFCONTAINED is on\n" + warn +
           "C: Ignoring LOCALCHARTDIR because SELFCONTAINED is on\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string page = dir + "/report.html";
    std::vector<std::string> args = {
        "-G",           "+CSELFCONTAINED ON", "+CALL OFF",         "+CDAILY ON",
        "+CREQUEST ON", "+CRUNTIME OFF",      "+CERRLINELENGTH 0", "+CWARNINGS CDF"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("+O" + page);
    args.push_back(kSample);
    BinaryRun run = runOvelin(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string warnings;
    for (const std::string& line : allMatches(run.err, "(.*Warning [CDF]: .*)"))
      warnings += line + "\n";
    EXPECT_EQ(warnings, c.warnings);
    const std::string text = readFile(page);
    const std::vector<std::string> logo =
        allMatches(text, "<h1><a name=\"Top\" id=\"Top\"[^>]*><img src=\"([^\"]*)\"");
    ASSERT_EQ(logo.size(), 1u);
    if (!c.logoSource.empty()) {
      EXPECT_EQ(logo[0], c.logoSource);
    }
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"logo.png", "report.html"}));
    expectValidXhtml(page);
  }
}

TEST(SelfContainedPage, SettingsReportSaysWhereTheImagesComeFrom) {
  BinaryRun on = runOvelin({"-G", "+CSELFCONTAINED ON", "+CALLCHART ON", "-settings"});
  ASSERT_EQ(on.exitCode, 0) << on.err;
  EXPECT_NE(on.out.find("\nImages embedded in the page, read from " + kBuildDir +
                        "/images/\nUsing PNG images\nPie charts embedded in the page\n"),
            std::string::npos)
      << on.out;
  BinaryRun off = runOvelin({"-G", "+CALLCHART ON", "+O/tmp/r.html", "-settings"});
  EXPECT_NE(off.out.find("\nURL of image directory is images/\nUsing PNG images\n"),
            std::string::npos)
      << off.out;
}

}  // namespace
