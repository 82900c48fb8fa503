// The line reader: alternatives on the same line, line ends and blank lines, a last line
// without its line end, texts given back by failed formats, bad bytes, over-long lines and
// lines that cross the buffer's refills.
#include "input/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/field_parsers.h"
#include "input_test_support.h"

namespace {

using input_test::compileOrFail;
using input_test::formatList;
using input_test::readAll;
using input_test::TempLog;

// Reads data with the formats and returns the request text of every matched line.
std::vector<std::string> requestsOf(const std::string& data, FormatListNode* list,
                                    input_test::ReadResult* result = nullptr) {
  TempLog log(data);
  std::vector<std::string> requests;
  // The callback runs while the matched line's fields are still in the object testLines() returns,
  // so each request is copied into a std::string there. &list is the address of this function's
  // own copy of the pointer, so the caller's pointer stays as it was and one list can serve
  // several reads.
  auto r = readAll(&log.entry, &list, [&](int, FormatListNode*) {
    requests.push_back(parsedText(test_support::testLines(), TEXT_REQUEST));
  });
  if (result) *result = r;
  return requests;
}

// Entries in matched are positions in the format list, and a line that no format reads adds none.
// "h1 /a 200" lacks the bracket format 0 wants, so format 1 reads it. "h2 [/b] 404" would suit
// format 1 too, with "[/b]" as its request, so getting "/b" proves that the formats are tried in
// list order.
TEST(LineReader, SecondAlternativeReadsTheLineTheFirstFailed) {
  FormatListNode* list = formatList({"%S [%r] %c", "%S %r %c"});
  input_test::ReadResult r;
  auto requests = requestsOf("h1 /a 200\nh2 [/b] 404\nnot a line\nh3 /c 301\n", list, &r);
  EXPECT_EQ(requests, (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(r.matched, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(r.corruptLines, (std::vector<std::string>{"not a line"}));
}

TEST(LineReader, FailedFormatGivesBackItsTexts) {
  TempLog log("Mozilla /x\n");
  StringPool& pool = test_support::testLines()->textPools[TEXT_BROWSER];
  poolUndoLast(&pool);
  char* before = pool.nextFree;
  // Calling the parser by hand needs the line start marked first. Both parseFormat calls below
  // work from this one mark.
  markLineStart(test_support::testLines());
  // %B has already stored "Mozilla" when the line ends without the "|" that must close %r, so this
  // failure has a text to give back.
  EXPECT_EQ(parseFormat(test_support::testLines(), compileOrFail("%B %r|")), LINE_NO_MATCH);
  EXPECT_EQ(distanceIntoLine(test_support::testLines()),
            8u);  // the failing field starts after "Mozilla "
  // nextFree may be null at this point, and then there is no earlier position to compare with.
  if (before) {
    EXPECT_EQ(pool.nextFree, before);
  }
  // The same line is then read from its start by the next alternative.
  EXPECT_EQ(parseFormat(test_support::testLines(), compileOrFail("%B %r")), LINE_OK);
  EXPECT_STREQ(parsedText(test_support::testLines(), TEXT_BROWSER), "Mozilla");
  EXPECT_STREQ(parsedText(test_support::testLines(), TEXT_REQUEST), "/x");
}

TEST(LineReader, LineEndsBlankLinesAndTrailingBlanks) {
  struct Case {
    const char* id;
    std::string data;
  };
  const Case cases[] = {
      {"LF", "h /a 200\nh /b 200\n"},
      {"CR LF", "h /a 200\r\nh /b 200\r\n"},
      {"blank lines", "\r\n\n\nh /a 200\n\n\r\nh /b 200\n\n\n"},
      {"trailing blanks", "h /a 200  \t\r\nh /b 200 \n"},
  };
  // Empty lines are passed over without counting as corrupt, whether they end in LF or CR LF, and
  // blanks or tabs after the last item do not make a line fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    input_test::ReadResult r;
    EXPECT_EQ(requestsOf(c.data, formatList({"%S %r %c"}), &r),
              (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(r.corrupt(), 0u);
  }
  for (const char* empty : {"", "\n", "\r\n\r\n"}) {
    SCOPED_TRACE(empty);
    input_test::ReadResult r;
    EXPECT_TRUE(requestsOf(empty, formatList({"%S %r %c"}), &r).empty());
    EXPECT_EQ(r.corrupt(), 0u);
  }
}

// A last line without its line end is corrupt even when its text fits the format, as "h /b 200"
// does. It is reported whole, trailing blanks included, and the lines before it still count.
TEST(LineReader, LastLineWithoutLineEndIsOneCorruptLine) {
  struct Case {
    const char* id;
    const char* format;
    const char* data;
    const char* corrupt;
  };
  const Case cases[] = {
      {"number last", "%S %r %c", "h /a 200\nh /b 200", "h /b 200"},
      {"text last", "%S %r", "h /a\nh /b", "h /b"},
      {"trailing blanks", "%S %r %c", "h /a 200\nh /b 200  ", "h /b 200  "},
      {"one byte", "%S %r %c", "h /a 200\nh", "h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    input_test::ReadResult r;
    EXPECT_EQ(requestsOf(c.data, formatList({c.format}), &r), (std::vector<std::string>{"/a"}));
    EXPECT_EQ(r.corruptLines, (std::vector<std::string>{c.corrupt}));
  }
}

TEST(LineReader, NulBytesAndInvalidBytesStayInsideTheirLine) {
  input_test::ReadResult r;
  const char raw[] = "h /a\0b 200\nh /\xFF\xFE 200\n\0\0\0\nh /c 200\n";
  // The explicit length keeps the embedded NULs, which a plain C string conversion would stop at;
  // the 1 taken off is the literal's own terminator.
  std::string data(raw, sizeof raw - 1);
  EXPECT_EQ(requestsOf(data, formatList({"%S %r %c"}), &r),
            (std::vector<std::string>{"/\xFF\xFE", "/c"}));
  // A NUL makes its line corrupt, and the report keeps all 10 bytes of "h /a\0b 200". Three NULs
  // are not a blank line, so they are reported too, while the bytes FF and FE pass through as part
  // of a request.
  EXPECT_EQ(r.corruptLines,
            (std::vector<std::string>{std::string("h /a\0b 200", 10), std::string(3, '\0')}));
}

TEST(LineReader, LinesTooLongForTheBufferAreOneCorruptLineEach) {
  FormatListNode* list = formatList({"%S %r %c"});
  // 3 bytes before the run of f and 5 after it, line end included, make the line exactly
  // LINE_BUFFER_SIZE long. The expected request drops "h " in front and " 200\n" behind, hence
  // substr(2, size - 7).
  std::string fits = "h /" + std::string(LINE_BUFFER_SIZE - 8, 'f') + " 200\n";  // 32768 bytes
  // One more filler byte gives 32769 bytes with the line end, the shortest line that must be
  // refused.
  std::string tooLong = "h /" + std::string(LINE_BUFFER_SIZE - 7, 'x') + " 200\n";
  // More than three buffers long, so the rest of the line has to be skipped over several refills
  // and still count as one corrupt line.
  std::string huge(100000, 'y');
  struct Case {
    const char* id;
    std::string data;
    std::vector<std::string> requests;
    size_t corrupt;
    // Rows that expect no corrupt line leave this 0, and the loop that compares it then has
    // nothing to visit.
    char head;  // first byte of the corrupt line
  };
  const Case cases[] = {
      {"fits exactly", fits + "h /next 200\n", {fits.substr(2, fits.size() - 7), "/next"}, 0, 0},
      {"fits exactly after a line", "h /first 200\n" + fits + "h /next 200\n",
       {"/first", fits.substr(2, fits.size() - 7), "/next"}, 0, 0},
      {"one byte too long", "h /first 200\n" + tooLong + "h /next 200\n", {"/first", "/next"}, 1,
       'h'},
      {"100 KB, no line end", "h /first 200\n" + huge, {"/first"}, 1, 'y'},
      {"100 KB of NULs", std::string(100000, '\0') + "\nh /next 200\n", {"/next"}, 1, '\0'},
      {"100 KB then more", huge + "\r\nh /next 200\n" + huge + "\n", {"/next"}, 2, 'y'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    input_test::ReadResult r;
    EXPECT_EQ(requestsOf(c.data, list, &r), c.requests);
    ASSERT_EQ(r.corrupt(), c.corrupt);
    for (const std::string& line : r.corruptLines) {
      // The reported text is cut to 500 bytes, whether the line had 32769 bytes or 100000.
      EXPECT_EQ(line.size(), 500u);
      EXPECT_EQ(line[0], c.head);
    }
  }
}

TEST(LineReader, LineEndSplitByARefill) {
  // The first fill ends between the CR and the LF of the second line.
  std::string first = std::string(100, 'a') + "\n";
  // The 101 bytes of the first line plus this run fill the buffer up to its last byte, which the
  // CR then takes. The LF is left for the next fill.
  std::string second(LINE_BUFFER_SIZE - 1 - first.size(), 'b');
  std::string data = first + second + "\r\n" + "c\r\n";
  // Guards the layout: if the lengths above change, the CR and LF could land in the same fill and
  // the test would pass without trying the split.
  ASSERT_EQ(data[LINE_BUFFER_SIZE - 1], '\r');
  for (const char* format : {"%r", "%r\\n"}) {
    SCOPED_TRACE(format);
    input_test::ReadResult r;
    auto requests = requestsOf(data, formatList({format}), &r);
    EXPECT_EQ(requests, (std::vector<std::string>{first.substr(0, 100), second, "c"}));
    EXPECT_EQ(r.corrupt(), 0u);
  }
}

TEST(LineReader, ManyLinesAcrossRefillsKeepEveryField) {
  // Lines of varying length so that fields fall on every position of the refill boundary.
  std::string data;
  std::vector<std::string> expected;
  double bytes = 0;
  // Each line has at least 90 bytes, so 6000 of them span more than sixteen buffers.
  for (int i = 0; i < 6000; ++i) {
    std::string request = "/p" + std::to_string(i) + std::string(i % 97, 'q');
    expected.push_back(request);
    bytes += i;
    // Seconds run from 10 to 59, so they are valid and two digits wide. Every third line ends in
    // CR LF, and i stands both as the byte count and in the agent, which lets the callback check
    // one field against the other.
    data += "host" + std::to_string(i % 13) + " - user [15/Jan/2002:12:34:" +
            std::to_string(10 + i % 50) + " +0000] \"GET " + request + " HTTP/1.0\" 200 " +
            std::to_string(i) + " \"http://ref/\" \"Agent " + std::to_string(i) + "\"" +
            (i % 3 ? "\n" : "\r\n");
  }
  FormatListNode* list = nullptr;
  setLogFormat(&list, "LOGFORMAT", "COMBINED", 1);
  TempLog log(data);
  std::vector<std::string> requests;
  double sum = 0;
  unsigned agentsOk = 0;
  auto r = readAll(&log.entry, &list, [&](int, FormatListNode*) {
    requests.push_back(parsedText(test_support::testLines(), TEXT_REQUEST));
    sum += test_support::testLines()->parsed.bytes;
    std::string agent = parsedText(test_support::testLines(), TEXT_BROWSER);
    // The cast makes to_string print a whole number, as it did for i when the data was built. A
    // mismatch means that the two fields came from different lines or that one was damaged at a
    // refill.
    agentsOk += agent == "Agent " + std::to_string(
                                        static_cast<long>(test_support::testLines()->parsed.bytes));
    // Months count from zero, so Jan is 0.
    EXPECT_EQ(test_support::testLines()->parsed.month, 0u);
    EXPECT_EQ(test_support::testLines()->parsed.year, 2002u);
  });
  EXPECT_EQ(r.corrupt(), 0u);
  EXPECT_EQ(requests, expected);
  // The sum is 17997000, which a double holds exactly, so comparing for equality is sound.
  EXPECT_EQ(sum, bytes);
  EXPECT_EQ(agentsOk, 6000u);
  EXPECT_EQ(r.matched, std::vector<int>(6000, 0));
}

}  // namespace
