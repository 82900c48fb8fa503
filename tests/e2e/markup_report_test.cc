// End-to-end runs of the XHTML and HTML styles: whole pages of a small fixture log compared
// with golden files, the pages checked against the DTDs their DOCTYPEs name (xmllint and
// onsgmls with Debian's local W3C DTDs, nothing fetched), a hostile log that must yield a
// valid page without live markup, and the sample report rendered in headless Chromium.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/fixture_logs.h"
#include "e2e/markup_validation.h"
#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kSource = OVELIN_SOURCE_DIR;
const std::string kData = kSource + "/tests/e2e/data/";
const std::string kBuildDir = kProgram.substr(0, kProgram.rfind('/'));

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The switches of the golden runs: no configuration file, no clock-dependent lines.
std::vector<std::string> goldenArgs(const std::string& style, const std::string& outFile) {
  return {"-G",
          "+COUTPUT " + style,
          "+CRUNTIME OFF",
          "+CERRLINELENGTH 0",
          "+CGOTOS FEW",
          "+CCSSPREFIX ov",
          "+CHEADERFILE " + kData + "markup_header.html",
          "+CFOOTERFILE " + kData + "markup_footer.html",
          "+O" + outFile};
}

// markup.log, worked out by hand: 3 successes (two pages: /index.html and /a<b>.html), 1
// failure (404); first 01-Mar 10:00, last 02-Mar 12:00, a span of 1560 minutes, written as
// 1560 / 1440 + 0.005 = 1.08 days; average per day trunc(2 * 1440 / 1560) = 1, pages
// trunc(1 * 1440 / 1560) = 0 (not written); files /index.html, /a<b>.html, /pic.gif = 3;
// hosts 10.0.0.1 and 10.0.0.2 = 2 (10.0.0.3 only failed); bytes 3500 = 3.42 kilobytes, per
// day 3500 * 1440 / 1560 = 3230.8 = 3.16 kilobytes.
TEST(MarkupReportEndToEnd, GeneralSummaryPagesMatchTheirGoldenFiles) {
  const std::string dir = makeTempDir();
  struct Case {
    const char* style;
    const char* golden;
  };
  for (const Case& c :
       {Case{"XHTML", "markup_summary.xhtml"}, Case{"HTML", "markup_summary.html"}}) {
    SCOPED_TRACE(c.style);
    std::vector<std::string> args = goldenArgs(c.style, dir + "/" + c.golden);
    args.push_back("+CALL OFF");
    args.push_back(kData + "markup.log");
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string expected =
        replaceAll(readFile(kData + "golden/" + c.golden), "@VERSION@", OVELIN_VERSION);
    EXPECT_EQ(readFile(dir + "/" + c.golden), expected);
  }
  expectValidXhtml(dir + "/markup_summary.xhtml");
  expectValidHtml(dir + "/markup_summary.html");
}

// markup_items.log, worked out by hand: successes /index.html (shown as "/") 1000 bytes,
// /a<b>.html?q=1&r=2 2000, /pic.gif 500, /a<b>.html?q=3 1500, together 5000 bytes; one 404.
// Daily Report: 01-Mar 2 requests, 2 pages (2 marks of one page each); 02-Mar 2 requests,
// 1 page (/pic.gif is no page); busiest day 01-Mar with 2 pages. Request Report with the
// query strings as sub-items: /a<b>.html 2 requests and 3500 bytes = 70.00 %, its sub-items
// 2000 = 40.00 % and 1500 = 30.00 %; /pic.gif 10.00 %; "/" 20.00 %. Referrer Report:
// http://ref.example/ 2 (linked), javascript:alert(1) 1 (shown as text, never linked).
// General Summary: span 1590 minutes = 1.10 days; 4 successes, trunc(3 * 1440 / 1590) = 2 a
// day; 3 pages, trunc(2 * 1440 / 1590) = 1 a day; 4 distinct files, 2 hosts; 5000 bytes =
// 4.88 kilobytes, 5000 * 1440 / 1590 = 4528.3 = 4.42 kilobytes a day.
TEST(MarkupReportEndToEnd, TimeAndItemReportPagesMatchTheirGoldenFiles) {
  const std::string dir = makeTempDir();
  struct Case {
    const char* style;
    const char* golden;
  };
  for (const Case& c : {Case{"XHTML", "markup_items.xhtml"}, Case{"HTML", "markup_items.html"}}) {
    SCOPED_TRACE(c.style);
    const std::string out = dir + "/" + c.golden;
    BinaryRun run = runOvelin({"-G",
                               std::string("+COUTPUT ") + c.style,
                               "+CRUNTIME OFF",
                               "+CERRLINELENGTH 0",
                               "+CGOTOS ON",
                               "+CALL OFF",
                               "+CDAILYREP ON",
                               "+CREQUEST ON",
                               "+CREFERRER ON",
                               "+CARGSINCLUDE *",
                               "+CREQARGS *",
                               "+CREQFLOOR 1r",
                               "+CREQARGSFLOOR 1r",
                               "+CREFFLOOR 1r",
                               "+CLINKINCLUDE *",
                               "+CREFLINKINCLUDE *",
                               "+CALLCHART OFF",
                               "+CBASEURL http://www.example.com",
                               "+O" + out,
                               kData + "markup_items.log"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string expected =
        replaceAll(readFile(kData + "golden/" + c.golden), "@VERSION@", OVELIN_VERSION);
    EXPECT_EQ(readFile(out), expected);
  }
  expectValidXhtml(dir + "/markup_items.xhtml");
  expectValidHtml(dir + "/markup_items.html");
}

// A log whose every field carries markup, quotes, "&", script addresses and invalid octets,
// in a format with a virtual host and a user.
std::string hostileLog() {
  const std::string bad = "\xFF\xC0\xAF\xEF\xBF\xBE\x80";
  std::string log;
  const char* hosts[] = {"<b>h&amp;", "\"onmouseover=x", "10.0.0.9"};
  int minute = 0;
  for (const char* host : hosts) {
    const std::string when = "01/Mar/2024:10:0" + std::to_string(minute++) + ":00";
    log += fixture::sixLine(
        "<i>vhost&" + bad, host, "<u>" + bad,
        "/<script>document.body.setAttribute('data-owned','yes')</script>" + bad +
            ".html?a=<b>&c=\"d\"",
        200, 100, "javascript:document.body.setAttribute('data-owned','yes')",
        "<img src=x onerror=document.body.setAttribute('data-owned','yes')>" + bad, when);
    log += fixture::sixLine("v", host, "-", "javascript:alert(1)", 200, 50,
                            "http://www.google.com/search?q=%3Cscript%3E%FF%FE+%22x%22&x=1",
                            "Mozilla/5.0", when);
    log += fixture::sixLine("v", host, "-", "/ok.html", 404, 10,
                            "data:text/html,<script>x</script>", "-", when);
  }
  return log;
}

std::vector<std::string> hostileArgs(const std::string& style, const std::string& log,
                                     const std::string& outFile) {
  return {"-G",
          fixture::kSixFormat,
          "+COUTPUT " + style,
          "+CERRLINELENGTH 0",
          "+CWARNINGS none",
          "+CALL ON",
          "+CARGSINCLUDE *",
          "+CREFARGSINCLUDE *",
          "+CSEARCHENGINE http://www.google.* q",
          "+CLINKINCLUDE *",
          "+CREFLINKINCLUDE *",
          "+CHOSTNAME <script>x</script>&\"",
          "+O" + outFile,
          log};
}

TEST(MarkupReportEndToEnd, HostileLogGivesValidPagesWithoutLiveMarkup) {
  const std::string dir = makeTempDir();
  const std::string log = dir + "/hostile.log";
  writeFile(log, hostileLog());
  // The same page with a UTF-8 language file: the invalid octets must not reach it.
  std::string language = readFile(kSource + "/lang/uk.lng");
  const std::string charset = "\nISO-8859-1\n";
  ASSERT_NE(language.find(charset), std::string::npos);
  language.replace(language.find(charset), charset.size(), "\nUTF-8\n");
  writeFile(dir + "/utf8.lng", language);
  struct Case {
    const char* id;
    const char* style;
    bool utf8;
  };
  for (const Case& c : {Case{"xhtml", "XHTML", false}, Case{"xhtml-utf8", "XHTML", true},
                        Case{"html", "HTML", false}, Case{"html-utf8", "HTML", true}}) {
    SCOPED_TRACE(c.id);
    const std::string out = dir + "/" + c.id + ".html";
    std::vector<std::string> args = hostileArgs(c.style, log, out);
    if (c.utf8) args.push_back("+CLANGFILE " + dir + "/utf8.lng");
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string page = readFile(out);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<i>vhost"), std::string::npos);
    EXPECT_EQ(page.find("<u>\xFF"), std::string::npos);
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
    // The decoded search term reaches the Search Query Report, escaped.
    EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
    EXPECT_NE(page.find("=\"searchq\">"), std::string::npos);
    EXPECT_EQ(
        std::regex_search(page, std::regex("href=\"\\s*(javascript|data):", std::regex::icase)),
        false);
    if (std::string(c.style) == "XHTML") {
      expectValidXhtml(out);
    } else {
      expectValidHtml(out);
    }
  }
}

TEST(MarkupReportEndToEnd, SampleReportsAreValid) {
  const std::string dir = makeTempDir();
  for (const char* style : {"XHTML", "HTML"}) {
    SCOPED_TRACE(style);
    const std::string out = dir + "/sample-" + style + ".html";
    BinaryRun run = runOvelin({"-G", std::string("+COUTPUT ") + style, "+CWARNINGS none",
                               "+O" + out, kSource + "/examples/sample.log"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (std::string(style) == "XHTML") {
      expectValidXhtml(out);
    } else {
      expectValidHtml(out);
    }
  }
}

std::vector<std::string> allMatches(const std::string& text, const std::string& pattern);

TEST(MarkupReportEndToEnd, EveryImageThePageNamesIsDrawnByTheBuild) {
  // Logo, validator badge, bar pieces of the bar style and legend squares come from the
  // build's images/ beside the binary; charts lie beside the page.
  const std::string dir = makeTempDir();
  std::string language = readFile(kSource + "/lang/uk.lng");
  language.replace(language.find("\nISO-8859-1\n"), 12, "\nUTF-8\n");
  writeFile(dir + "/utf8.lng", language);
  struct Case {
    const char* id;
    const char* style;
    const char* png;
    const char* barStyle;
    bool utf8;  // charts keep their legend out of the image: the squares are in the page
  };
  const Case cases[] = {
      {"xhtml png b", "XHTML", "ON", "b", false},
      {"html gif j", "HTML", "OFF", "j", true},
      {"xhtml gif a", "XHTML", "OFF", "a", false},
      {"xhtml png legend", "XHTML", "ON", "c", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string out = dir + "/page.html";
    std::vector<std::string> args = {"-G",
                                     std::string("+COUTPUT ") + c.style,
                                     "+CWARNINGS none",
                                     std::string("+CPNGIMAGES ") + c.png,
                                     std::string("+CBARSTYLE ") + c.barStyle,
                                     "+O" + out,
                                     kSource + "/examples/sample.log"};
    if (c.utf8) args.push_back("+CLANGFILE " + dir + "/utf8.lng");
    BinaryRun run = runOvelin(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string page = readFile(out);
    const std::vector<std::string> sources = allMatches(page, "<(?:img|IMG) src=\"([^\"]*)\"");
    ASSERT_GT(sources.size(), 10u);
    for (const std::string& src : std::set<std::string>(sources.begin(), sources.end())) {
      SCOPED_TRACE(src);
      const bool ours = src.rfind("images/", 0) == 0;
      EXPECT_EQ(access(((ours ? kBuildDir : dir) + "/" + src).c_str(), R_OK), 0);
    }
    EXPECT_NE(page.find(std::string("images/bar") + c.barStyle + "1."), std::string::npos);
    if (c.utf8) {
      EXPECT_NE(page.find("images/sq0."), std::string::npos);
    }
  }
}

// Headless Chromium's serialised DOM of a page, or "" when it could not run.
std::string renderedDom(const std::string& page) {
  return runShell("chromium --headless --no-sandbox --disable-gpu --dump-dom 'file://" + page +
                  "' 2>/dev/null")
      .out;
}

bool chromiumAbsent() { return !onPath("chromium"); }

std::vector<std::string> allMatches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1]);
  return found;
}

TEST(MarkupReportInBrowser, SampleReportRendersWithEveryBlockAndImage) {
  if (chromiumAbsent()) GTEST_SKIP() << "chromium is not installed: no browser check";
  // Written beside the binary, so that the default IMAGEDIR "images/" finds the build's
  // images; the screenshot stays in the build folder for people to look at.
  const std::string page = kBuildDir + "/browser-sample.html";
  const std::string shot = kBuildDir + "/report-screenshot.png";
  BinaryRun run =
      runOvelin({"-G", "+CWARNINGS none", "+O" + page, kSource + "/examples/sample.log"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string dom = renderedDom(page);
  ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
  // Every report the go-to line names has its block and anchor in the rendered page.
  const std::string head = dom.substr(0, dom.find("</p>", dom.find("class=\"goto\"")));
  const std::vector<std::string> anchors = allMatches(head, "href=\"#([a-z0-9]+)\"");
  ASSERT_FALSE(anchors.empty());
  for (const std::string& anchor : anchors) {
    SCOPED_TRACE(anchor);
    if (anchor == "Top") continue;
    EXPECT_NE(dom.find("<div class=\"" + anchor + "\"><h2><a name=\"" + anchor + "\" id=\"" +
                       anchor + "\">"),
              std::string::npos);
  }
  // Every image the page refers to is there.
  const std::vector<std::string> sources = allMatches(dom, "<img src=\"([^\"]*)\"");
  ASSERT_FALSE(sources.empty());
  for (const std::string& src : std::set<std::string>(sources.begin(), sources.end())) {
    SCOPED_TRACE(src);
    EXPECT_EQ(access((kBuildDir + "/" + src).c_str(), R_OK), 0);
  }
  remove(shot.c_str());
  BinaryRun chromium = runShell(
      "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=1100,1600 "
      "--screenshot='" +
      shot + "' 'file://" + page + "'");
  EXPECT_EQ(access(shot.c_str(), R_OK), 0) << chromium.out;
}

TEST(MarkupReportInBrowser, HostileLogRunsNoScript) {
  if (chromiumAbsent()) GTEST_SKIP() << "chromium is not installed: no browser check";
  const std::string dir = makeTempDir();
  const std::string log = dir + "/hostile.log";
  writeFile(log, hostileLog());
  for (const char* style : {"XHTML", "HTML"}) {
    SCOPED_TRACE(style);
    const std::string page = dir + "/" + style + ".html";
    BinaryRun run = runOvelin(hostileArgs(style, log, page));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string dom = renderedDom(page);
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;
    // Each payload would mark the body if it ran; none may become an element or a link.
    EXPECT_EQ(dom.find("data-owned=\"yes\""), std::string::npos);
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_FALSE(
        std::regex_search(dom, std::regex("href=\"\\s*(javascript|data):", std::regex::icase)));
    EXPECT_NE(dom.find("<title>Web Server Statistics for &lt;script&gt;x&lt;/script&gt;&amp;\""),
              std::string::npos);
  }
}

}  // namespace
