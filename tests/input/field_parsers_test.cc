// Each field parser's accepted and refused forms, one table of cases per kind of value: the
// numeric and date parsers, the text parsers with their delimiters, and the status words.
#include "input/field_parsers.h"

#include <gtest/gtest.h>

#include <string>

#include "input_test_support.h"

namespace {

using input_test::compileOrFail;
using input_test::TempLog;

// Parses one line (a line end is added) with format; returns the outcome.
LineResult parseOne(const char* format, const std::string& line) {
  // Nothing uses log by name, but it must be a named object: a bare temporary would be destroyed
  // at the end of this statement, before the parser runs.
  TempLog log(line + "\n");
  // Only the outcome is returned. The parsed values stay in testLines()->parsed, where valueOf and
  // parsedText pick them up until the next line is parsed.
  return parseFormat(test_support::testLines(), compileOrFail(format));
}

// Picks the parsed field that a table row checks, so that one table can mix rows for different
// fields.
enum Value { MINUTE, HOUR, AMPM, DAY, MONTH, YEAR, UNIXTIME, PROCTIME, STATUS, BYTES };

// Brings fields of different types to double, so one expected column serves them all. Whole
// numbers up to 2^53 are exact in a double, which covers the largest Unix time in the tables.
double valueOf(Value v) {
  switch (v) {
    case MINUTE:
      return test_support::testLines()->parsed.minute;
    case HOUR:
      return test_support::testLines()->parsed.hour;
    case AMPM:
      return test_support::testLines()->parsed.ampm;
    case DAY:
      return test_support::testLines()->parsed.day;
    case MONTH:
      return test_support::testLines()->parsed.month;
    case YEAR:
      return test_support::testLines()->parsed.year;
    case UNIXTIME:
      return static_cast<double>(test_support::testLines()->parsed.unixTime);
    case PROCTIME:
      return test_support::testLines()->parsed.procTime;
    case STATUS:
      return test_support::testLines()->parsed.status;
    case BYTES:
      return test_support::testLines()->parsed.bytes;
  }
  // Reached only by a number outside the enum. The switch has no default, so a compiler can still
  // warn when a new Value has no case.
  return -1;
}

// value and expected count only when ok is true; in refused rows they are fillers.
struct NumberCase {
  const char* id;
  const char* format;
  const char* line;
  bool ok;
  Value value;
  double expected;
};

void runNumberCases(const NumberCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const NumberCase& c = cases[i];
    SCOPED_TRACE(c.id);
    LineResult r = parseOne(c.format, c.line);
    // A refused line must give LINE_NO_MATCH, not just something other than LINE_OK.
    EXPECT_EQ(r, c.ok ? LINE_OK : LINE_NO_MATCH);
    // EXPECT_EQ does not stop the loop, so r is checked again: after an unexpected refusal the
    // parsed fields would say nothing about this row.
    if (c.ok && r == LINE_OK) {
      // Allows for a few units in the last place, which the byte counts beyond 2^53 need, such as
      // 299 nines against 1e299.
      EXPECT_DOUBLE_EQ(valueOf(c.value), c.expected);
    }
  }
}

// Date parts only compile within a full date, so their parsers are called directly on the
// line; a case is accepted when the parser succeeds and only the line end follows.
void runPartCases(const NumberCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const NumberCase& c = cases[i];
    SCOPED_TRACE(c.id);
    TempLog log(std::string(c.line) + "\n");
    LineBuffer& b = test_support::testLines()->buffer;
    // Loads the line by hand, since no parseFormat call does it here. ASSERT leaves the function
    // on failure, as no later row could work either.
    ASSERT_EQ(fillBuffer(test_support::testLines(), b.bufferStart, LINE_BUFFER_SIZE), 0);
    // Both positions go back to the first byte, so the parser starts at the beginning of the line
    // just loaded and not where the previous row stopped.
    b.readPos = b.lineStart = b.bufferStart;
    // The format is not compiled here; only the letter after the "%" is used, so "%d" looks up the
    // row for 'd'.
    const ItemCodeEntry* row = findItemCode(c.format[1]);
    ASSERT_NE(row, nullptr);
    // The order matters: the line end is tested from where the parser stopped, and only if it
    // succeeded. This is what refuses input with something left over, such as a third digit after
    // a two-digit day.
    bool ok = row->parse(test_support::testLines(), input_test::poolOf(row), 0) == 1 &&
              skipLineEnd(test_support::testLines());
    EXPECT_EQ(ok, c.ok);
    if (c.ok && ok) {
      EXPECT_DOUBLE_EQ(valueOf(c.value), c.expected);
    }
  }
}

// Months count from 0, so "12" gives 11 and "Jan" 0; "0" and "00" are refused, but "13" passes as
// 12. A day may be padded with a space, and a space alone reads as 0. Two-digit years turn over
// between 69 (2069) and 70 (1970). %Z takes two or four digits, not one or three. The letter for
// %a is stored in lower case. %U stops just short of 2^31 - 1 = 2147483647: 2147483639 is the last
// value accepted.
TEST(FieldParsers, DateAndTimeParts) {
  // clang-format off
  const NumberCase cases[] = {
    {"d one digit",      "%d",  "7",   true,  DAY,    7},
    {"d two digits",     "%d",  "07",  true,  DAY,    7},
    {"d space digit",    "%d",  " 7",  true,  DAY,    7},
    {"d lone space",     "%d",  " ",   true,  DAY,    0},
    {"d letter",         "%d",  "x7",  false, DAY,    0},
    {"d three digits",   "%d",  "123", false, DAY,    0},
    {"h two digits",     "%h",  "23",  true,  HOUR,   23},
    {"n two digits",     "%n",  "05",  true,  MINUTE, 5},
    {"n one digit",      "%n",  "5",   false, MINUTE, 0},
    {"m twelve",         "%m",  "12",  true,  MONTH,  11},
    {"m one",            "%m",  "1",   true,  MONTH,  0},
    {"m zero",           "%m",  "0",   false, MONTH,  0},
    {"m double zero",    "%m",  "00",  false, MONTH,  0},
    {"m above twelve",   "%m",  "13",  true,  MONTH,  12},
    {"M Jan",            "%M",  "Jan", true,  MONTH,  0},
    {"M any case",       "%M",  "dEC", true,  MONTH,  11},
    {"M unknown",        "%M",  "Jax", false, MONTH,  0},
    {"M short",          "%M",  "Ja",  false, MONTH,  0},
    {"y 69",             "%y",  "69",  true,  YEAR,   2069},
    {"y 70",             "%y",  "70",  true,  YEAR,   1970},
    {"y one digit",      "%y",  "7",   false, YEAR,   0},
    {"Y four digits",    "%Y",  "2002", true, YEAR,   2002},
    {"Y two digits",     "%Y",  "02",  false, YEAR,   0},
    {"Z two digits",     "%Z",  "02",  true,  YEAR,   2002},
    {"Z four digits",    "%Z",  "1999", true, YEAR,   1999},
    {"Z one digit",      "%Z",  "2",   false, YEAR,   0},
    {"Z three digits",   "%Z",  "199", false, YEAR,   0},
    {"a lower",          "%a",  "a",   true,  AMPM,   'a'},
    {"a upper P",        "%a",  "P",   true,  AMPM,   'p'},
    {"a other letter",   "%a",  "m",   false, AMPM,   0},
    {"U seconds",        "%U",  "1234567890", true, UNIXTIME, 1234567890},
    {"U at the limit",   "%U",  "2147483639", true, UNIXTIME, 2147483639},
    {"U past the limit", "%U",  "2147483640", false, UNIXTIME, 0},
    {"U not a number",   "%U",  "-1",  false, UNIXTIME, 0},
  };
  // clang-format on
  runPartCases(cases, sizeof cases / sizeof cases[0]);
}

// The three processing time codes all end up in milliseconds: %t reads seconds, %T milliseconds,
// %D microseconds. Digits beyond the millisecond are cut, not rounded (12.3456 gives 12345), and
// %t is capped at 1000 seconds, so 1234.5 gives 1000000. %D refuses from 4294967290, just below
// 2^32. A status needs three digits from 100 to 599; a dash counts as 200 for a status and as 0
// for bytes.
TEST(FieldParsers, ProcessingTimesStatusAndBytes) {
  // A byte count of 10^300 or more is refused: a few such lines made the byte totals
  // infinite and the report showed "inf.-nan yottabytes".
  static const std::string below = std::string(299, '9');         // 10^299 - 1, rounded
  // A named string, as the table below keeps only the c_str() pointer, which is valid just as long
  // as the string lives. This is the smallest number that must be refused.
  static const std::string limit = "1" + std::string(300, '0');   // 10^300
  // A double ends near 1.8e308, so 400 digits overflow to infinity. The limit has to catch that as
  // well as large finite values.
  static const std::string overflow = std::string(400, '9');      // infinite as a double
  // clang-format off
  const NumberCase cases[] = {
    {"t fraction",        "%t", "0.25",     true,  PROCTIME, 250},
    {"t four decimals",   "%t", "12.3456",  true,  PROCTIME, 12345},
    {"t whole",           "%t", "7",        true,  PROCTIME, 7000},
    {"t 1000 s or more",  "%t", "1234.5",   true,  PROCTIME, 1000000},
    {"t no digit",        "%t", ".5",       false, PROCTIME, 0},
    {"T milliseconds",    "%T", "1500",     true,  PROCTIME, 1500},
    {"T past the limit",  "%T", "99999999999", false, PROCTIME, 0},
    {"D microseconds",    "%D", "1500000",  true,  PROCTIME, 1500},
    {"D at the limit",    "%D", "4294967289", true, PROCTIME, 4294967},
    {"D past the limit",  "%D", "4294967290", false, PROCTIME, 0},
    {"c code",            "%c", "304",      true,  STATUS, 304},
    {"c dash",            "%c", "-",        true,  STATUS, 200},
    {"c 600",             "%c", "600",      false, STATUS, 0},
    {"c 099",             "%c", "099",      false, STATUS, 0},
    {"c two digits",      "%c", "20",       false, STATUS, 0},
    {"b digits",          "%b", "123456",   true,  BYTES, 123456},
    {"b dash",            "%b", "-",        true,  BYTES, 0},
    {"b huge",            "%b", "123456789012345678901234", true, BYTES, 1.2345678901234568e23},
    {"b letter",          "%b", "x",        false, BYTES, 0},
    {"b minus number",    "%b", "-5",       false, BYTES, 0},
    {"b 299 nines",       "%b", below.c_str(),    true,  BYTES, 1e299},
    {"b 10^300",          "%b", limit.c_str(),    false, BYTES, 0},
    {"b 400 digits",      "%b", overflow.c_str(), false, BYTES, 0},
  };
  // clang-format on
  runNumberCases(cases, sizeof cases / sizeof cases[0]);
}

// Words are matched by their beginning, so "OKAY" counts as "OK". "get file" (200) and "get
// failed" (499) share their first seven letters and must still be told apart. An unknown word is
// accepted and gives 1000, but an empty one refuses the line. Words may hold spaces when the field
// runs to the line end, as in "not modified".
TEST(FieldParsers, StatusWords) {
  // clang-format off
  const NumberCase cases[] = {
    {"OK",            "%C", "OK",           true,  STATUS, 200},
    {"OK prefix",     "%C", "OKAY",         true,  STATUS, 200},
    {"ERR!",          "%C", "ERR!",         true,  STATUS, 404},
    {"PRIV",          "%C", "PRIV",         true,  STATUS, 401},
    {"not modified",  "%C", "not modified", true,  STATUS, 304},
    {"get file",      "%C", "get file",     true,  STATUS, 200},
    {"get failed",    "%C", "get failed",   true,  STATUS, 499},
    {"unknown",       "%C", "PENDING",      true,  STATUS, 1000},
    {"empty",         "%C %r", " /x",       false, STATUS, 0},
    {"tab delimited", "%C\t%r", "ERR!\t/x", true,  STATUS, 404},
  };
  // clang-format on
  runNumberCases(cases, sizeof cases / sizeof cases[0]);
}

// A field ends at whatever follows its code in the format, and the last one runs to the line end,
// spaces included. %w needs at least one blank, %W also accepts none. %A turns each plus into a
// space. %s is the host when it stands alone and the second host after %S. Bytes that are not
// valid UTF-8 are kept as they are, but a NUL refuses the line.
TEST(FieldParsers, TextFields) {
  struct Case {
    const char* id;
    const char* format;
    const char* line;
    bool ok;
    // The field whose text is compared. It is not read when ok is false, and neither is text.
    TextField field;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
    {"request then bytes",  "%r %b",         "/index.html -",            true,  TEXT_REQUEST,  "/index.html"},
    {"empty field",         "%u:%r",         ":/x",                      true,  TEXT_USER,     ""},
    {"missing delimiter",   "%u:%r",         "nobody",                   false, TEXT_USER,     ""},
    {"last field to eol",   "%S %B",         "h Mozilla/4.0 (X11; U)",   true,  TEXT_BROWSER,  "Mozilla/4.0 (X11; U)"},
    {"quoted",              "\"%f\" %b",     "\"http://a/?q=1 2\" 5",    true,  TEXT_REFERRER, "http://a/?q=1 2"},
    {"white delimiter",     "%v%w%r",        "vh1 \t /a",                true,  TEXT_VHOST,    "vh1"},
    {"white needs blank",   "%v%w%r",        "vh1",                      false, TEXT_VHOST,    ""},
    {"plus becomes space",  "%A",            "Mozilla/4.0+(compatible)", true,  TEXT_BROWSER,  "Mozilla/4.0 (compatible)"},
    {"referrer log",        "%F -> %r",      "http://a/b c -> /x",       true,  TEXT_REFERRER, "http://a/b c"},
    {"referrer log no ->",  "%F -> %r",      "http://a/b c",             false, TEXT_REFERRER, ""},
    {"query",               "%r?%q",         "/a?b=1",                   true,  TEXT_QUERY,    "b=1"},
    {"second host",         "%S %s",         "- example",                true,  TEXT_SECOND_HOST, "example"},
    {"lone s is the host",  "%s %r",         "example /a",               true,  TEXT_HOST,     "example"},
    {"invalid utf-8",       "%r %b",         "/caf\xC3\x28\xFF 12",      true,  TEXT_REQUEST,  "/caf\xC3\x28\xFF"},
    {"NUL in a field",      "%r %b",         std::string("/a\0b 12", 7).c_str(), false, TEXT_REQUEST, ""},
    {"skipped field",       "%j %r",         "anything /r",              true,  TEXT_REQUEST,  "/r"},
    {"optional white none", "%r %W%b",       "/w 5",                     true,  TEXT_REQUEST,  "/w"},
    {"optional white some", "%r %W%b",       "/w    5",                  true,  TEXT_REQUEST,  "/w"},
    {"trailing blanks",     "%r %b",         "/t 5  \t ",                true,  TEXT_REQUEST,  "/t"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The NUL case needs its true length, so every line is built with its length.
    std::string line = std::string(c.id) == "NUL in a field" ? std::string("/a\0b 12", 7)
                                                             : std::string(c.line);
    TempLog log(line + "\n");
    // Compiled anew for each row, as the rows differ in format as well as in line.
    LineResult r = parseFormat(test_support::testLines(), compileOrFail(c.format));
    EXPECT_EQ(r, c.ok ? LINE_OK : LINE_NO_MATCH);
    if (c.ok && r == LINE_OK) {
      // Compares the characters, not the pointers. An empty field has to come back as "", not
      // null, for its row to pass.
      EXPECT_STREQ(parsedText(test_support::testLines(), c.field), c.text);
    }
  }
}

TEST(FieldParsers, ReferrerLogDelimiterMustPrecedeArrow) {
  // Spaces inside the referrer that are not followed by "->" belong to it.
  TempLog log("[15/Jan/2002:12:34:56] http://x/a b -> c -> /page.html\n");
  ItemFlags flags;
  // The seconds have no value to check and are skipped with %j. The date and time around it are
  // complete, as date parts do not compile alone.
  LineResult r = parseFormat(test_support::testLines(),
                             compileOrFail("[%d/%M/%Y:%h:%n:%j] %F -> %*r", &flags));
  // ASSERT, because the texts below would mean nothing after a refused line.
  ASSERT_EQ(r, LINE_OK);
  // The space after "a" is followed by "b", so it stays in the referrer; the next one stands
  // before "->" and ends it.
  EXPECT_STREQ(parsedText(test_support::testLines(), TEXT_REFERRER), "http://x/a b");
  // The first arrow ends the referrer. The second is ordinary text of the request, which runs to
  // the line end.
  EXPECT_STREQ(parsedText(test_support::testLines(), TEXT_REQUEST), "c -> /page.html");
}

}  // namespace

namespace {

// Text fields end at the first stop byte wherever it falls against the scan's 16-byte steps:
// every field length up to three steps, after skipped fields that shift where it starts, with
// bytes that stop other delimiters (but not this one) inside the field.
TEST(FieldParsers, TextFieldEndsAtItsDelimiterAtAnyLengthAndOffset) {
  // Each row names one delimiter and a filler that holds stop bytes of the others. A scan that
  // stopped at the wrong byte would return a field that is too short.
  struct Case {
    const char* id;
    const char* format;  // %j skips the shift, %r is the field, then the delimiter
    char delimiter;      // as written in the line
    const char* filler;  // cycled to fill the field
  };
  // clang-format off
  const Case cases[] = {
    {"space",      "%j|%r %b",    ' ',  "ab\t\"c->"},
    {"quote",      "%j|%r\"%b",   '"',  "a b\tc|"},
    {"white tab",  "%j|%r%w%b",   '\t', "ab\"c|"},
    {"white space", "%j|%r%w%b",  ' ',  "ab\"c|"},
    {"line end",   "%j|%b %r",    '\n', "a b\t\"c"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Shifts of 0, 3, 6, 9, 12 and 15 move the start of the field across a 16-byte step without
    // trying every offset.
    for (size_t shift = 0; shift < 16; shift += 3) {
      // From the empty field to three whole steps, so the delimiter falls on, just before and just
      // after each step boundary.
      for (size_t length = 0; length <= 48; ++length) {
        SCOPED_TRACE(std::string(c.id) + " shift " + std::to_string(shift) + " length " +
                     std::to_string(length));
        std::string field;
        // Repeats the filler up to the wanted length: 7 characters from the five of ab"c| give
        // ab"c|ab.
        for (size_t i = 0; i < length; ++i) field += c.filler[i % strlen(c.filler)];
        // The skipped part ends at this first bar. Bars inside a filler come later and belong to
        // the field.
        std::string line = std::string(shift, 's') + "|";
        // For the line end the field must come last, so the byte count goes in front. With this
        // filler some lengths end in a blank (length 2 is "a "), and that blank must be kept.
        if (c.delimiter == '\n')
          line += "7 " + field;
        else
          line += field + c.delimiter + "7";
        // The second line puts ordinary bytes right behind the line end. A scan that missed the
        // end would carry the z characters into the field.
        TempLog log(line + "\n" + std::string(40, 'z') + "\n");
        LineResult r = parseFormat(test_support::testLines(), compileOrFail(c.format));
        // Leaves the whole test at the first refused line, instead of repeating the failure for
        // hundreds of combinations.
        ASSERT_EQ(r, LINE_OK);
        EXPECT_EQ(std::string(parsedText(test_support::testLines(), TEXT_REQUEST)), field);
        // The 7 stands next to the delimiter, so reading it correctly shows that parsing resumed
        // at the right byte.
        EXPECT_DOUBLE_EQ(test_support::testLines()->parsed.bytes, 7);
      }
    }
  }
}

}  // namespace
