// The format compiler: the item-code table's order, the eight failure reasons, the flags a
// format provides, delimiters and the implicit end of line, and the format written back.
#include "input/log_format.h"

#include <gtest/gtest.h>

#include <cstring>

#include "input/field_parsers.h"
#include "input_test_support.h"

namespace {

using input_test::compileOrFail;

// The string spells the enum's order, so a new item code needs its letter here at the same
// position as its table row. The length check must stop the test first, because the loop reads
// letters up to ITEM_CODE_COUNT.
TEST(LogFormat, ItemCodeTableRowsAreInTheirEnumOrder) {
  const char* letters = "vrufBSFAqsnhadmMyYZUTtDcCbwWjx";
  ASSERT_EQ(strlen(letters), static_cast<size_t>(ITEM_CODE_COUNT));
  for (int i = 0; i < ITEM_CODE_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kItemCodes[i].code, letters[i]);
    // The lookup must return the address of the table row itself, since other tests compare entry
    // pointers and not letters.
    EXPECT_EQ(findItemCode(letters[i]), &kItemCodes[i]);
  }
  // Text rows store into their item's pool; F and A share f's and B's.
  EXPECT_EQ(kItemCodes[CODE_REFLOG].text, TEXT_REFERRER);
  EXPECT_EQ(kItemCodes[CODE_PLUSBROWSER].text, TEXT_BROWSER);
  EXPECT_EQ(kItemCodes[CODE_SECONDHOST].text, TEXT_SECOND_HOST);
  EXPECT_EQ(kItemCodes[CODE_STATUS].text, NO_TEXT);
  // A letter without a row gives null; the compiler reports the same letter as FORMAT_UNKNOWN_CODE
  // in the next test.
  EXPECT_EQ(findItemCode('k'), nullptr);
}

// Each row is written to break one rule. Two codes clash when they fill the same item, as %f with
// %F or %U with a written date. "%r%b" fails because a number code cannot end a text, and %w,
// though allowed after %r, is refused after %F. A bad escape is reported as such even where a
// delimiter should stand. A time needs its date and minute, so "%d/%m/%Y %h" fails for want of %n.
TEST(LogFormat, ReasonsForFormatsThatDoNotCompile) {
  struct Case {
    const char* id;
    const char* text;
    FormatError reason;
  };
  // clang-format off
  const Case cases[] = {
    {"plain text",          "plain text",          FORMAT_NO_ITEM_CODES},
    {"host twice",          "%S %S",               FORMAT_ITEM_TWICE},
    {"f and F share",       "%f %F",               FORMAT_ITEM_TWICE},
    {"B and A share",       "%B %A",               FORMAT_ITEM_TWICE},
    {"U beside a date",     "%d/%m/%Y %h:%n %U",   FORMAT_ITEM_TWICE},
    {"bad escape",          "%r\\x",               FORMAT_UNKNOWN_ESCAPE},
    {"bad escape as delim", "%r\\q %b",            FORMAT_UNKNOWN_ESCAPE},
    {"code as delimiter",   "%r%b",                FORMAT_UNTERMINATED},
    {"w after F",           "%F%w%r",              FORMAT_UNTERMINATED},
    {"mode 7",              "%x7",                 FORMAT_BAD_BUILTIN},
    {"mode missing",        "%x",                  FORMAT_BAD_BUILTIN},
    {"unknown code",        "%k",                  FORMAT_UNKNOWN_CODE},
    {"percent at end",      "%r %",                FORMAT_UNKNOWN_CODE},
    {"no minute",           "%d/%m/%Y %h",         FORMAT_TIME_WITHOUT_DATE},
    {"am/pm alone",         "%r %a",               FORMAT_TIME_WITHOUT_DATE},
    {"query alone",         "%q %b",               FORMAT_QUERY_WITHOUT_FILE},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    LogFormat* format = nullptr;
    ItemFlags flags;
    EXPECT_EQ(compileFormat(c.text, &format, &flags), c.reason);
    // A failed compile must leave the caller's pointer null, so no half-built format gets out.
    EXPECT_EQ(format, nullptr);
  }
  // The messages are indexed by FormatError, so their order has to follow the enum.
  EXPECT_STREQ(kFormatErrorLines[FORMAT_NO_ITEM_CODES], "  (reason: no item codes are present)");
  EXPECT_STREQ(kFormatErrorLines[FORMAT_QUERY_WITHOUT_FILE],
               "  (reason: query string without filename)");
}

// A slot is 0 when the format lacks the item, 1 when it is present but not counted and 2 when it
// is counted. "%*S %r" gives 1 in slot 5 for the starred host and 2 in slot 1 for the request.
// Status, bytes and date depend on the request as well: "%r %c" puts 2 in slot 6, but "%*r %c"
// only 1.
TEST(LogFormat, FlagsSayWhatTheFormatProvidesAndCounts) {
  struct Case {
    const char* id;
    const char* text;
    const char* flags;  // the twelve slots as digits
  };
  // clang-format off
  const Case cases[] = {
    {"starred host",      "%*S %r",                             "020001000000"},
    {"status, no date",   "%r %c",                              "020000200000"},
    {"starred request",   "%*r %c",                             "010000100000"},
    {"full date counted", "%r %d/%m/%Y:%h:%n %b %T",            "020000022002"},
    {"date, no request",  "%S %d/%M/%y %h:%n %b %t",            "000002010001"},
    {"unix time",         "%U %r",                              "020000000102"},
    {"am/pm",             "%m/%d/%y %h:%n %a %r",               "020000000012"},
    {"F and A",           "%F %A",                              "000220000000"},
    {"comment skipper",   "#%j",                                "000000000000"},
    {"status word",       "%C %*r",                             "010000100000"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ItemFlags flags;
    ASSERT_NE(compileOrFail(c.text, &flags), nullptr);
    std::string shown;
    // One character per slot, so a position in the expected string is the slot's index. This works
    // only while the values stay below 10.
    for (uint8_t v : flags.slot) shown += static_cast<char>('0' + v);
    EXPECT_EQ(shown, c.flags);
  }
}

// With no %S in the format, %s is compiled as the host entry. A %S keeps %s as the second host
// even when it is starred, because the star stops the counting and not the reading.
TEST(LogFormat, LoneSecondHostStandsForTheHost) {
  LogFormat* f = compileOrFail("%s %r");
  EXPECT_EQ(f->first->entry, &kItemCodes[CODE_HOST]);
  ItemFlags flags;
  f = compileOrFail("%S %s", &flags);
  EXPECT_EQ(f->first->entry, &kItemCodes[CODE_HOST]);
  EXPECT_EQ(f->first->next->entry, &kItemCodes[CODE_SECONDHOST]);
  f = compileOrFail("%*S %s");
  EXPECT_EQ(f->first->next->entry, &kItemCodes[CODE_SECONDHOST]);
  // A "%%s" is a literal percent and an s, not a code.
  f = compileOrFail("%%s %r");
  EXPECT_EQ(f->first->entry, &kLiteralEntry);
  // A literal element carries its character in argument, the field that holds the delimiter of a
  // text item.
  EXPECT_EQ(f->first->next->argument, 's');
}

TEST(LogFormat, DelimitersAndTheEndOfLine) {
  // %r's delimiter is white space; %w stays an element of its own.
  LogFormat* f = compileOrFail("%r%w%b");
  const FormatElement* e = f->first;
  EXPECT_EQ(e->entry, &kItemCodes[CODE_REQUEST]);
  EXPECT_EQ(e->argument, DELIM_WHITESPACE);
  EXPECT_EQ(e->next->entry, &kItemCodes[CODE_WHITE]);
  EXPECT_EQ(e->next->next->entry, &kItemCodes[CODE_BYTES]);
  EXPECT_EQ(e->next->next->next->entry, &kEndOfLineEntry);
  EXPECT_EQ(e->next->next->next->next->entry, nullptr);

  // A last text item takes the line end; "%B\n" and "%B" compile alike.
  for (const char* text : {"%B", "%B\\n", "%B\\r"}) {
    SCOPED_TRACE(text);
    f = compileOrFail(text);
    EXPECT_EQ(f->first->argument, DELIM_END_OF_LINE);
    // The text item already reads up to the line end, so no end-of-line element follows it, only
    // the closing null entry.
    EXPECT_EQ(f->first->next->entry, nullptr);
  }
  // Escapes as delimiters and literals.
  struct Case {
    const char* text;
    unsigned delimiter;
  };
  // The doubled backslashes are C++ spelling: the compiler receives a backslash and a t and must
  // store a single tab. In "%u%%%r" the first two percents after %u are the delimiter and the
  // third begins %r.
  for (const Case& c : {Case{"%u\\t%r", '\t'}, Case{"%u\\\\%r", '\\'}, Case{"%u%%%r", '%'},
                        Case{"%u\"%r", '"'}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(compileOrFail(c.text)->first->argument, c.delimiter);
  }
  // After a number the same escapes become literal elements of their own, since %b takes no
  // delimiter.
  f = compileOrFail("%b\\t\\\\");
  EXPECT_EQ(f->first->next->argument, '\t');
  EXPECT_EQ(f->first->next->next->argument, '\\');
  EXPECT_EQ(f->first->next->next->next->entry, &kEndOfLineEntry);
}

// Literal text and %j alone count nothing. A starred item is enough to make the answer false, so
// "%*S" differs from "#%j" although neither counts a host.
TEST(LogFormat, CountsNothingOnlyForFormatsWithoutItemsStatusBytesTimesOrDates) {
  struct Case {
    const char* text;
    bool nothing;
  };
  for (const Case& c : {Case{"#%j", true}, Case{"!!%j", true}, Case{"%j %j", true},
                        Case{"%*S", false}, Case{"%c", false}, Case{"%b", false},
                        Case{"%U", false}, Case{"%q %*r", false}}) {
    SCOPED_TRACE(c.text);
    ItemFlags flags;
    compileOrFail(c.text, &flags);
    EXPECT_EQ(formatCountsNothing(flags), c.nothing);
  }
}

// The text is rebuilt from the elements, so it can differ from what was compiled: a real tab comes
// back as \t, a literal percent is doubled, and a closing \n is dropped because the line end is
// implied. The %x codes come back as a description in angle brackets, which is for reading and not
// for compiling again.
TEST(LogFormat, FormatWrittenBackAsText) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // clang-format off
  const Case cases[] = {
    {"%S %j %u [%d/%M/%Y:%h:%n:%j] \"%r\" %c %b", "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%r\" %c %b"},
    {"%h:%n %m/%d/%y\t%r\t%B",                    "%h:%n %m/%d/%y\\t%r\\t%B"},
    {"%r%w%b\\n",                                 "%r%w%b"},
    {"100%% %r\\\\",                              "100%% %r\\\\"},
    {"%x1",                                       "<Automatic detection>"},
    {"#Fields:%x3",                               "#Fields:<W3 extended format string>"},
    {"!!LOG_FORMAT%x2",                           "!!LOG_FORMAT<WebSTAR format string>"},
    {"format=%x4",                                "format=<Netscape format string>"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatToText(compileOrFail(c.text)), c.shown);
  }
}

}  // namespace
