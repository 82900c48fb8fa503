// The format commands: built-in names and their alternatives, replaceable list heads, the
// warnings for formats that do not compile, and the Apache LogFormat translation.
#include "input/format_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/apache_format.h"
#include "input/builtin_formats.h"
#include "input/log_format.h"
#include "input_test_support.h"

namespace {

using input_test::CapturedDiagnostics;

// Both sides of a comparison are rendered by formatToText, so the tests compare the order and
// content of a list, not node addresses. A null list gives an empty vector.
std::vector<std::string> shown(const FormatListNode* list) {
  std::vector<std::string> out;
  for (; list; list = list->next) out.push_back(formatToText(list->format));
  return out;
}

// The expected strings are compiled first and then rendered like the real list, so an expectation
// holds even where the renderer spells a format differently from its source text.
std::vector<std::string> shownStrings(std::initializer_list<const char*> formats) {
  std::vector<std::string> out;
  for (const char* f : formats) out.push_back(formatToText(input_test::compileOrFail(f)));
  return out;
}

// The three common formats differ only inside the quotes: request with a protocol, request without
// one, and the whole quoted text as the request. The order matters, because the vectors are
// compared element by element.
const char* kCommon1 = "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b";
const char* kCommon2 = "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r\" %c %b";
const char* kCommon3 = "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%r\" %c %b";
const char* kCombined1 = "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b \"%f\" \"%B\"";

TEST(FormatCommands, BuiltinNamesExpandToTheirAlternatives) {
  struct Case {
    const char* name;
    std::vector<std::string> formats;
  };
  // msNa and msInt differ only in their date, month first here and day first below. A mix-up would
  // still compile, so only this comparison of texts would show it.
  const char* msNa = "%S, %u, %m/%d/%Z, %h:%n:%j, W3SVC%j, %j, %v, %T, %j, %b, %c, %j, %j, %r, %q,";
  const char* msInt = "%S, %u, %d/%m/%Z, %h:%n:%j, W3SVC%j, %j, %v, %T, %j, %b, %c, %j, %j, %r, %q,";
  // clang-format off
  const Case cases[] = {
    {"common",           shownStrings({kCommon1, kCommon2, kCommon3})},
    {"MS-COMMON",        shownStrings({"%S %j %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%w\"HTTP%j\" %c %b",
                                       kCommon2, kCommon3})},
    {"Combined",         shownStrings({kCombined1,
                                       "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r\" %c %b \"%f\" \"%B\"",
                                       "%S %j %u [%d/%M/%Y:%h:%n:%j] \"%r\" %c %b \"%f\" \"%B\""})},
    {"MICROSOFT-NA",     shownStrings({msNa, "%*S, %*u, %m/%d/%Z, %h:%n:%j, %j"})},
    {"microsoft-na4",    shownStrings({msNa, "%*S, %*u, %m/%d/%Z, %h:%n:%j, %j"})},
    {"MICROSOFT-INT2",   shownStrings({msInt, "%*S, %*u, %d/%m/%Z, %h:%n:%j, %j"})},
    {"WEBSITE-NA",       shownStrings({"%m/%d/%y %h:%n:%j\t%S\t%v\t%j\t%u\t%j\t%r\t%f\t%j\t%B\t%c\t%b\t%T"})},
    {"WEBSITE-INT",      shownStrings({"%d/%m/%y %h:%n:%j\t%S\t%v\t%j\t%u\t%j\t%r\t%f\t%j\t%B\t%c\t%b\t%T"})},
    {"WEBSTAR",          shownStrings({"!!LOG_FORMAT%x2", "!!%j"})},
    {"EXTENDED",         shownStrings({"#Fields:%x3", "#%j"})},
    {"MS-EXTENDED",      shownStrings({"#Fields:%x5", "#%j"})},
    {"WEBSTAR-EXTENDED", shownStrings({"#Fields:%x6", "#%j"})},
    {"MACHTTP",          shownStrings({"%m/%d/%y\t%h:%n:%j \t%C%w%S\t%r\t%b"})},
    {"NETSCAPE",         shownStrings({"format=%x4"})},
    {"BROWSER",          shownStrings({"[%d/%M/%Y:%h:%n:%j] %B"})},
    {"REFERRER",         shownStrings({"[%d/%M/%Y:%h:%n:%j] %F -> %*r", "%F -> %*r"})},
    {"referer",          shownStrings({"[%d/%M/%Y:%h:%n:%j] %F -> %*r", "%F -> %*r"})},
    {"DEFAULT",          shownStrings({"%x0"})},
    {"auto",             shownStrings({"%x1"})},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a null list, so the result holds that name's formats and nothing else.
    // The names mix upper and lower case, and a digit after MICROSOFT-NA gives the same two
    // formats as the plain name.
    FormatListNode* list = nullptr;
    setLogFormat(&list, "LOGFORMAT", c.name, 1);
    EXPECT_EQ(shown(list), c.formats);
  }
  // Every row compiles (a broken row would be a fatal error at start-up).
  for (size_t i = 0; i < kBuiltinFormatCount; ++i)
    for (const char* f : kBuiltinFormats[i].formats)
      if (f) {
        // compileOrFail already checks the error code, and this also demands a format. Unused
        // slots in a row are null and are passed over.
        EXPECT_NE(input_test::compileOrFail(f), nullptr) << f;
      }
}

TEST(FormatCommands, HeaderKindsPairTheirHeaderWithACommentSkipper) {
  FormatListNode* list = nullptr;
  setLogFormat(&list, "LOGFORMAT", "EXTENDED", 1);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->next, nullptr);
  // The header element never matches a line (it answers with a new format or a failure).
  EXPECT_TRUE(list->next->countsNothing);
  // A count of 1 appends, so nodes 0 and 1 are still the EXTENDED pair and node 2 is the first
  // COMMON format, which has to count its lines.
  setLogFormat(&list, "LOGFORMAT", "COMMON", 1);
  EXPECT_FALSE(list->next->next->countsNothing);
}

TEST(FormatCommands, ListsOfAlternativesAndReplaceableHeads) {
  FormatListNode* list = nullptr;
  setLogFormat(&list, "LOGFORMAT", "DEFAULT", -1);
  // DEFAULT leaves a replaceable head: the next format starts the list afresh.
  setLogFormat(&list, "LOGFORMAT", "COMMON", 1);
  // COMMON and COMBINED bring three formats each. The total of 6, not 7, shows that the DEFAULT
  // node was replaced and not kept in front.
  setLogFormat(&list, "LOGFORMAT", "COMBINED", 1);
  EXPECT_EQ(shown(list).size(), 6u);
  EXPECT_FALSE(isDefaultPlaceholder(list));

  // A LOGFILE marks the head: the next LOGFORMAT starts a new list, the old one stays whole.
  FormatListNode* taken = list;
  // taken keeps the old head, since the next setLogFormat changes list through its pointer. Both
  // lists are then checked, the new one with one format and the old one still with six.
  markHeadReplaceable(&list);
  setLogFormat(&list, "LOGFORMAT", "%S %r", 1);
  EXPECT_EQ(shown(list), std::vector<std::string>{"%S %r"});
  EXPECT_EQ(shown(taken).size(), 6u);

  FormatListNode* fallback = nullptr;
  setLogFormat(&fallback, "LOGFORMAT", "DEFAULT", -1);
  EXPECT_TRUE(isDefaultPlaceholder(fallback));
  // AUTO is set with the same -1 as DEFAULT and still takes its place. Only DEFAULT counts as the
  // placeholder, so the check turns false although the list again holds a single built-in format.
  setLogFormat(&fallback, "LOGFORMAT", "AUTO", -1);
  EXPECT_EQ(shown(fallback), std::vector<std::string>{"<Automatic detection>"});
  EXPECT_FALSE(isDefaultPlaceholder(fallback));
}

TEST(FormatCommands, FormatsThatDoNotCompileWarnAndLeaveTheList) {
  struct Case {
    const char* id;
    const char* argument;
    // A positive count is the number of arguments given, and 2 is one too many. Negative values
    // tell where the format came from and so choose the message: -1 the compiled-in default, -2
    // the command line, -3 a header found in a logfile.
    int count;
    // The line breaks are part of the expectation, because CapturedDiagnostics wraps at the run's
    // default width. An argument with a space is shown in quotes, as in "%S %S", while %k is shown
    // bare.
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
    {"configuration", "%k", 1,
     "ovelin: Warning C: Bad argument in configuration command: ignoring it:\n"
     "  LOGFORMAT %k\n"
     "ovelin: ...cont..:   (reason: an unknown item code is present)\n"},
    {"quoted", "%S %S", 1,
     "ovelin: Warning C: Bad argument in configuration command: ignoring it:\n"
     "  LOGFORMAT \"%S %S\"\n"
     "ovelin: ...cont..:   (reason: one item occurs twice in format)\n"},
    {"command line", "plain", -2,
     "ovelin: Warning C: Bad argument in command line argument LOGFORMAT: ignoring\n"
     "  it\n"
     "ovelin: ...cont..:   (reason: no item codes are present)\n"},
    {"detected header", "%d/%m/%Y %h", -3,
     "ovelin: Warning F: Ignoring corrupt format line in logfile\n"
     "ovelin: ...cont..:   (reason: time without date or vice versa)\n"},
    {"too many", "%S", 2,
     "ovelin: Warning C: Too many arguments for configuration command: ignoring end\n"
     "  of line starting:\n"
     "  LOGFORMAT %S\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CapturedDiagnostics d;
    FormatListNode* list = input_test::formatList({"%r %b"});
    FormatListNode* before = list;
    // The command name goes in as lower case and the expected messages show LOGFORMAT, so the rows
    // also hold the upper-casing of the name in place.
    setLogFormat(&list, "logformat", c.argument, c.count);
    EXPECT_EQ(d.text(), c.expected);
    EXPECT_EQ(list, before);
    // The head stays the same in every row. The row with two arguments is left out here because
    // its warning drops only the surplus, not the format itself.
    if (c.count != 2) {
      EXPECT_EQ(list->next, nullptr);
    }
  }
}

TEST(FormatCommands, BrokenCompiledInDefaultIsFatal) {
  FormatListNode* list = nullptr;
  // The call ends the process, so EXPECT_EXIT runs it in a child process and checks the exit code
  // and the error output there. The same %k with a count of 1 only warns.
  EXPECT_EXIT(setLogFormat(&list, "LOGFORMAT", "%k", -1), testing::ExitedWithCode(1),
              "Incorrect default given for LOGFORMAT in ovlnhead");
}

TEST(ApacheFormat, TranslationTable) {
  struct Case {
    // These are C++ literals, so \\\" is a backslash and a quote in the configuration text, and
    // the translation drops that backslash. A doubled backslash becomes one, while an unknown
    // escape such as \x and a lone % at the end pass through unchanged.
    const char* apache;
    const char* logformat;
  };
  // clang-format off
  const Case cases[] = {
    {"%h %l %u %t \\\"%r\\\" %>s %b",                        kCommon1},
    {"%h %l %u %t \\\"%r\\\" %>s %b \\\"%{Referer}i\\\" \\\"%{User-agent}i\\\"", kCombined1},
    {"%a %A %V %v",                                          "%S %v %v %v"},
    {"%D %T %U%q",                                           "%D %t %r%q"},
    {"%s %400,501s %!200u %<s",                              "%c %c %u %c"},
    {"%{HOST}i %{X-Forwarded-For}i %{cookie}n",              "%v %j %j"},
    {"%P %X %%",                                             "%j %j %j"},
    {"50%",                                                  "50%"},
    {"a\\\\b\\x",                                            "a\\b\\x"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apache);
    std::string out;
    ASSERT_TRUE(translateApacheFormat(c.apache, &out));
    EXPECT_EQ(out, c.logformat);
  }
  std::string out;
  // A time with its own format inside the braces has no translation. The function reports that by
  // returning false, which the command below turns into a warning.
  EXPECT_FALSE(translateApacheFormat("%h %{%d/%b/%Y}t %r", &out));
}

TEST(ApacheFormat, CommandsCompileTheTranslationOrWarn) {
  {
    CapturedDiagnostics d;
    FormatListNode* list = nullptr;
    setApacheLogFormat(&list, "APACHELOGFORMAT", "%h %l %u %t \\\"%r\\\" %>s %b", 1);
    EXPECT_EQ(shown(list), shownStrings({kCommon1}));
    setApacheLogFormat(&list, "APACHELOGFORMAT", "%h %{%d/%b/%Y}t", 1);
    // The text is read once after both calls, so it also proves that the first, valid command
    // printed nothing.
    EXPECT_EQ(d.text(),
              "ovelin: Warning C: Sorry, can't parse \"%...{format}t\" in APACHELOGFORMAT:\n"
              "  ignoring whole line\n");
    EXPECT_EQ(list->next, nullptr);
  }
  {
    CapturedDiagnostics d;
    FormatListNode* list = nullptr;
    // The translation succeeds here, giving %S twice. It is the compile step that refuses the
    // repeated item, and the list stays null.
    setApacheLogFormat(&list, "APACHEDEFAULTLOGFORMAT", "%h %h", 1);
    EXPECT_EQ(d.text(),
              "ovelin: Warning C: Bad argument in configuration command: ignoring it:\n"
              "  APACHEDAFAULTLOGFORMAT -> DEFAULTLOGFORMAT \"%S %S\"\n"
              "ovelin: ...cont..:   (reason: one item occurs twice in format)\n");
    EXPECT_EQ(list, nullptr);
  }
}

}  // namespace
