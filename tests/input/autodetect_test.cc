// Auto-detection: every built-in layout recognised from a one-line sample, the ambiguous and
// unparsable dates, the formats built from header lines, and a W3C log whose header blocks
// recur (its comment lines match the format that counts nothing).
#include "input/autodetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/field_parsers.h"
#include "input_test_support.h"

namespace {

using input_test::CapturedDiagnostics;
using input_test::readAll;
using input_test::TempLog;

// Formats are compared through their text form, since separately compiled lists have different
// nodes even when they describe the same layout.
std::vector<std::string> shown(const FormatListNode* list) {
  std::vector<std::string> out;
  for (; list; list = list->next) out.push_back(formatToText(list->format));
  return out;
}

// Compiles the named format into a list of its own, leaving the reading context alone. One name
// may yield several formats, hence a vector in list order.
std::vector<std::string> builtin(const char* name) {
  FormatListNode* list = nullptr;
  setLogFormat(&list, "LOGFORMAT", name, -1);
  return shown(list);
}

// A fresh LOGFORMAT list holding AUTO, as the logfile's list and the one auto-detection
// rebuilds in the reading context.
FormatListNode* autoList() {
  // The list lives in the line context that the tests share, so it has to be emptied first.
  // Otherwise the formats detected for the previous case would stay in front of AUTO.
  FormatListNode** detected = &test_support::testLines()->detectedFormats;
  *detected = nullptr;
  setLogFormat(detected, "LOGFORMAT", "AUTO", -1);
  return *detected;
}

// The list auto-detection rebuilt.
const FormatListNode* detected() { return test_support::testLines()->detectedFormats; }

TEST(AutoDetect, RecognisesEveryBuiltinLayoutFromItsFirstLine) {
  struct Case {
    const char* format;
    std::string line;
    const char* debugLine;
    int dataLines;  // lines the detected formats then match (comment lines included)
  };
  // The request's opening quote is left unclosed so that each case can finish the line
  // differently. COMMON ends with two quotes in all, MS-COMMON has a third before "HTTP", and
  // COMBINED reaches six with its referrer and browser.
  const std::string clf = "host - - [15/Jan/2002:12:34:56 +0000] \"GET /index.html";
  // clang-format off
  const Case cases[] = {
    {"WEBSTAR", "!!WebSTAR STAT 1.0", "Detect that it's in WebSTAR format", 1},
    {"MICROSOFT-NA",
     "192.168.1.1, -, 01/15/02, 12:34:56, W3SVC1, SERVER, 10.0.0.1, 100, 200, 1234, 200, 0, GET, /index.html, -,",
     "Detect that it's in Microsoft format (North American dates)", 1},
    {"MICROSOFT-INT",
     "192.168.1.1, -, 15/1/02, 12:34:56, W3SVC1, SERVER, 10.0.0.1, 100, 200, 1234, 200, 0, GET, /index.html, -,",
     "Detect that it's in Microsoft format (international dates)", 1},
    {"NETSCAPE",
     "format=%Ses->client.ip% - %Req->vars.auth-user% [%SYSDATE%] \"%Req->reqpb.clf-request%\" "
     "%Req->srvhdrs.clf-status% %Req->srvhdrs.content-length%",
     "Detect that it's in Netscape format", 0},
    {"WEBSITE-NA",
     "01/15/02 12:34:56\thost\tvhost\tx\tuser\tx\t/index.html\thttp://ref/\tx\tMozilla\t200\t1234\t50",
     "Detect that it's in WebSite format (North American dates)", 1},
    {"WEBSITE-INT",
     "15/01/02 12:34:56\thost\tvhost\tx\tuser\tx\t/index.html\thttp://ref/\tx\tMozilla\t200\t1234\t50",
     "Detect that it's in WebSite format (international dates)", 1},
    {"MACHTTP", "01/15/02\t12:34:56 \tOK\thost\t/index.html\t1234",
     "Detect that it's in MacHTTP format", 1},
    {"REFERRER", "http://www.example.com/a.html -> /index.html",
     "Detect that it's in referrer log format", 1},
    {"BROWSER", "[15/Jan/2002:12:34:56] Mozilla/4.0 (compatible)",
     "Detect that it's in browser log format", 1},
    {"BROWSER", "[15/Jan/2002:12:34:56 +0000] Mozilla/4.0 (compatible)",
     "Detect that it's in browser log format", 1},
    {"MS-EXTENDED", "#Software: Microsoft Internet Information Services 5.0",
     "Detect that it's in Microsoft's version of extended format", 1},
    {"WEBSTAR-EXTENDED", "#Software: WebSTAR 4.2",
     "Detect that it's in extended format (WebSTAR server)", 1},
    {"EXTENDED", "#Version: 1.0", "Detect that it's in W3 extended format", 1},
    {"COMMON", clf + " HTTP/1.0\" 200 1234", "Detect that it's in common log format", 1},
    {"MS-COMMON", clf + " \"HTTP/1.0\" 200 1234",
     "Detect that it's in Microsoft's broken common log format", 1},
    {"COMBINED", clf + " HTTP/1.0\" 200 1234 \"http://ref/\" \"Mozilla/4.0\"",
     "Detect that it's in NCSA combined format", 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempLog log(c.line + "\n");  // opened first: its own debug lines are not captured
    // The "F" turns on the debug lines that name the detected format. The cases without it further
    // down capture warnings alone.
    CapturedDiagnostics d("F");
    FormatListNode* list = autoList();
    auto r = readAll(&log.entry, &list);
    // Comparing the whole text also shows that a single layout was reported and that no warning
    // came with it. Dates such as 01/15/02 and 15/01/02 settle the order of day and month because
    // 15 cannot be a month.
    EXPECT_EQ(d.text(), std::string("F:   ") + c.debugLine + "\n");
    EXPECT_FALSE(r.undetectable);
    EXPECT_EQ(r.corrupt(), 0u);
    // After detection the same line is read again with the new formats, so a comment line such as
    // "#Version: 1.0" counts as matched here. The Netscape line gives 0 because it is taken as a
    // header instead.
    EXPECT_EQ(static_cast<int>(r.matched.size()), c.dataLines);
    // The Netscape header goes on to build its own list from the fields it names, so its result is
    // not compared with the built-in one.
    if (std::string(c.format) != "NETSCAPE") {
      EXPECT_EQ(shown(detected()), builtin(c.format));
      EXPECT_EQ(r.newFormats, 1);
    } else {
      EXPECT_EQ(r.newFormats, 2);  // the first line, then the header it holds
    }
  }
}

// In 4/5/02 both numbers could be the month, so the user is asked to choose, while in 13/14/02
// neither can be, which is reported as an unreadable date. Lines that merely resemble a layout get
// no warning: a dated line with three tabs has too few fields, and four quotes fit none of the
// common-style layouts, which have two, three or six.
TEST(AutoDetect, AmbiguousUnparsableAndUnknownLayouts) {
  struct Case {
    const char* id;
    const char* line;
    const char* warning;
  };
  // clang-format off
  const Case cases[] = {
    {"ambiguous Microsoft", "10.0.0.1, -, 4/5/02, 12:34:56, W3SVC1, S, 10.0.0.2, 1, 2, 3, 200, 0, GET, /i, -,",
     "ovelin: Warning F: Microsoft logfile with ambiguous dates: use LOGFORMAT\n"
     "  MICROSOFT-NA or LOGFORMAT MICROSOFT-INT\n"},
    {"Microsoft date unreadable", "10.0.0.1, -, Jan 5 02, 12:34:56, W3SVC1, S, 10.0.0.2, 1, 2, 3, 200, 0, GET, /i, -,",
     "ovelin: Warning F: Logfile seems to be in Microsoft format but I can't parse\n"
     "  the date: use LOGFORMAT command\n"},
    {"Microsoft both above 12", "10.0.0.1, -, 13/14/02, 12:34:56, W3SVC1, S, 10.0.0.2, 1, 2, 3, 200, 0, GET, /i, -,",
     "ovelin: Warning F: Logfile seems to be in Microsoft format but I can't parse\n"
     "  the date: use LOGFORMAT command\n"},
    {"ambiguous WebSite", "01/02/02 12:34:56\th\tv\tx\tu\tx\t/i\tr\tx\tB\t200\t1\t5",
     "ovelin: Warning F: WebSite logfile with ambiguous dates: use LOGFORMAT\n"
     "  WEBSITE-NA or LOGFORMAT WEBSITE-INT\n"},
    {"dated, three tabs", "01/15/02 12:34:56\ta\tb\tc", ""},
    {"common, four quotes", "host - - [15/Jan/2002:12:34:56 +0000] \"GET /\" 200 1 \"x\"", ""},
    {"nothing known", "hello world", ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CapturedDiagnostics d;
    FormatListNode* list = autoList();
    TempLog log(std::string(c.line) + "\n");
    auto r = readAll(&log.entry, &list);
    // A layout that was recognised but could not be settled ends the same way as an unknown one.
    // The warning text is the sole difference.
    EXPECT_TRUE(r.undetectable);
    EXPECT_TRUE(r.matched.empty());
    EXPECT_EQ(d.text(), c.warning);
  }
}

// The mode decides what a field name means: "cs-host" becomes %S in mode 6 but %v in mode 3, and
// "time-taken" becomes %T in mode 5 but %t in mode 3. Where two names compete for one item, the
// loser becomes %j so that the columns after it stay aligned. The winner is not simply the
// leftmost: "result_code" is kept over an earlier "status".
TEST(AutoDetect, FormatsBuiltFromHeaderLines) {
  struct Case {
    const char* id;
    unsigned mode;
    const char* text;
    const char* built;
  };
  // clang-format off
  const Case cases[] = {
    {"IIS fields", 5, " date time c-ip cs-method cs-uri-stem sc-status",
     "%Y-%m-%d%w%h:%n:%j%w%s%w%j%w%r%w%c"},
    {"c-ip beats cs-ip", 3, " c-ip cs-ip", "%s%w%j"},
    {"agent in mode 5", 5, " cs(User-Agent) cs(Referer) time-taken", "%A%w%f%w%T"},
    {"agent in mode 3", 3, " cs(User-Agent) cs(Referer) time-taken", "\"%B\"%w\"%f\"%w%t"},
    {"cs-host by mode", 6, " cs-host s-ip", "%S%w%v"},
    {"cs-host in mode 3", 3, " cs-host s-ip", "%v%w%j"},
    {"first user kept", 3, "\tcs-username\tcs(cookie)", "%u%w%j"},
    {"WebSTAR", 2, " date time url result bytes_sent agent",
     "%m/%d/%Z\t%W%h:%n:%j\t%r\t%C\t%b\t%B"},
    {"WebSTAR status synonyms", 2, " status result_code", "%j\t%c"},
    {"WebSTAR common", 2, " common_log_format", "COMMON"},
    {"Netscape", 4,
     "%Ses->client.ip% - %Req->vars.auth-user% [%SYSDATE%] \"%Req->reqpb.clf-request%\" "
     "%Req->srvhdrs.clf-status% %Req->srvhdrs.content-length%",
     "%S - %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b"},
    {"Netscape unknown name", 4, "%Ses->client.ip% %Req->other%", "%S %j"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The builder gets a writable copy, because it takes the header as a mutable buffer and the
    // literal in the table must not be altered.
    std::string text = c.text, built;
    // A failed build stops the test here, as there would be no format text to compare.
    ASSERT_TRUE(buildHeaderFormat(c.mode, text.data(), text.size(), &built));
    EXPECT_EQ(built, c.built);
  }
  // The last name lacks its closing percent sign, so the header is refused as a whole rather than
  // built from the part that can be read.
  std::string text = "%Ses->client.ip% %Req->vars", built;
  EXPECT_FALSE(buildHeaderFormat(4, text.data(), text.size(), &built));
}

TEST(AutoDetect, KeepFirstSynonymDisablesLaterOnes) {
  std::string line = "CS-IP x C-IP C-IPX C-IP";
  // Names are given in order of preference, so C-IP wins although CS-IP stands first in the line.
  // The first C-IP is kept, while CS-IP and the second C-IP have their first two characters
  // overwritten with "XX". The length and the separators stay the same, so the fields keep their
  // places. C-IPX is untouched because whole fields are compared.
  keepFirstSynonym(line.data(), line.size(), " ", {"C-IP", "CS-IP"});
  EXPECT_EQ(line, "XX-IP x C-IP C-IPX XXIP");
}

TEST(AutoDetect, W3CLogWithRecurringHeaderBlocks) {
  const char* data =
      "#Software: Microsoft Internet Information Services 5.0\r\n"
      "#Version: 1.0\r\n"
      "#Date: 2002-01-15 00:00:00\r\n"
      "#Fields: date time c-ip cs-method cs-uri-stem sc-status\r\n"
      "2002-01-15 00:00:01 10.0.0.1 GET /a.html 200\r\n"
      "2002-01-15 00:00:02 10.0.0.2 GET /b.html 404\r\n"
      "#Software: Microsoft Internet Information Services 5.0\r\n"
      "#Version: 1.0\r\n"
      "#Date: 2002-01-16 00:00:00\r\n"
      "#Fields: date time c-ip cs-username cs-uri-stem sc-status sc-bytes\r\n"
      "2002-01-16 00:00:01 10.0.0.3 bob /c.html 200 512\r\n"
      "#Remark: the end\r\n";
  FormatListNode* list = autoList();
  TempLog log(data);
  std::vector<std::string> counted;
  int skipped = 0;
  // The callback runs for each matched line, including comment lines, which match a format that
  // counts nothing and carry no request to record.
  auto r = readAll(&log.entry, &list, [&](int, FormatListNode* node) {
    if (node->countsNothing) {
      ++skipped;
      return;
    }
    // The values are copied into a string at once, because they sit in the shared line context,
    // which the next line will reuse.
    std::string line = std::string(parsedText(test_support::testLines(), TEXT_HOST)) + " " +
                       parsedText(test_support::testLines(), TEXT_REQUEST) + " " +
                       std::to_string(test_support::testLines()->parsed.status) + " " +
                       std::to_string(test_support::testLines()->parsed.day);
    // The first block has neither a user nor a byte count, so these are added just when the
    // matching format records them. Unconditional reading would mix in values that the line did
    // not supply.
    if (node->flags.slot[FLAG_USER])
      line += std::string(" ") + parsedText(test_support::testLines(), TEXT_USER);
    if (node->flags.slot[FLAG_BYTES])
      line += " " + std::to_string(test_support::testLines()->parsed.bytes);
    counted.push_back(line);
  });
  EXPECT_EQ(r.newFormats, 3);  // the first line, then each #Fields line
  EXPECT_EQ(r.corrupt(), 0u);
  // Nine lines begin with "#". The two #Fields lines produce new formats instead of matches, which
  // leaves seven. The very first line is among the seven, as it is read again after detection.
  EXPECT_EQ(skipped, 7);
  // The third entry shows that the second #Fields line took effect: it has the user and bytes that
  // the first block lacks. Bytes are held as a floating-point number, hence the six decimals.
  EXPECT_EQ(counted, (std::vector<std::string>{"10.0.0.1 /a.html 200 15",
                                                "10.0.0.2 /b.html 404 15",
                                                "10.0.0.3 /c.html 200 16 bob 512.000000"}));
  // The second #Fields line replaced the data format of the first instead of adding to it. The two
  // header formats stay in front, so that a further header block can still be recognised.
  EXPECT_EQ(shown(detected()),
            (std::vector<std::string>{"#Fields:<W3 extended format string>", "#%j",
                                      "%Y-%m-%d%w%h:%n:%j%w%S%w%u%w%r%w%c%w%b"}));
}

TEST(AutoDetect, HeaderThatDoesNotCompileLeavesTheHeaderPair) {
  CapturedDiagnostics d;
  FormatListNode* list = autoList();
  // The first header names a date without a time and the second a time without a date. They are
  // not combined across blocks, so both are refused.
  TempLog log("#Fields: date\n2002-01-15\n#Fields: time cs-uri-stem\n00:00:01 /a\n");
  std::vector<std::string> requests;
  auto r = readAll(&log.entry, &list, [&](int, FormatListNode* node) {
    if (!node->countsNothing)
      requests.push_back(parsedText(test_support::testLines(), TEXT_REQUEST));
  });
  // Each refused header gives its own warning, and reading goes on after it.
  EXPECT_EQ(d.text(),
            "ovelin: Warning F: Ignoring corrupt format line in logfile\n"
            "ovelin: ...cont..:   (reason: time without date or vice versa)\n"
            "ovelin: Warning F: Ignoring corrupt format line in logfile\n"
            "ovelin: ...cont..:   (reason: time without date or vice versa)\n");
  // With no data format in the list, the line after each header matches nothing and is counted as
  // corrupt, but the second header is still recognised, as its warning shows.
  EXPECT_EQ(r.corruptLines, (std::vector<std::string>{"2002-01-15", "00:00:01 /a"}));
  EXPECT_TRUE(requests.empty());
}

}  // namespace
