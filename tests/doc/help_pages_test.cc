// The help pages beside the built binary, docs/errors.html and docs/Readme.html: both valid
// XHTML 1.0 Strict, where the program's messages say they are; the errors page holds every
// message text of the sources and explains what real runs say; the guide lists every
// configuration command once; and the page tool catches a message it cannot read or a page
// that lacks a text.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/command_table.h"
#include "e2e/markup_validation.h"
#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kSource = OVELIN_SOURCE_DIR;
const std::string kBuild = kProgram.substr(0, kProgram.rfind('/'));
const std::string kErrorsPage = kBuild + "/docs/errors.html";
const std::string kGuide = kBuild + "/docs/Readme.html";

// The page tool's check of a page against a source tree and its explanations.
BinaryRun checkErrorsPage(const std::string& src, const std::string& explanations,
                          const std::string& page) {
  return runShell("python3 '" + kSource + "/tools/make_help_pages.py' check '" + src + "' '" +
                  explanations + "' '" + page + "'");
}

TEST(HelpPages, BothAreValidXhtml) {
  expectValidXhtml(kErrorsPage);
  expectValidXhtml(kGuide);
}

// Every "docs/....html" a message or the -help and -settings output names lies beside the
// binary.
TEST(HelpPages, PointersOfTheMessagesResolveBesideTheBinary) {
  BinaryRun warned = runOvelin({"-G", "+CNO_SUCH_COMMAND x", "-settings"});
  BinaryRun help = runOvelin({"-help"});
  const std::string said = warned.err + warned.out + help.err + help.out;
  std::set<std::string> named;
  const std::regex pointer("docs/[A-Za-z]+\\.html");
  for (std::sregex_iterator at(said.begin(), said.end(), pointer), end; at != end; ++at)
    named.insert(at->str());
  EXPECT_EQ(named, (std::set<std::string>{"docs/Readme.html", "docs/errors.html"})) << said;
  for (const std::string& page : named) EXPECT_FALSE(readFile(kBuild + "/" + page).empty()) << page;
}

TEST(ErrorsPage, HoldsEveryMessageTextOfTheSources) {
  BinaryRun check =
      checkErrorsPage(kSource + "/src", kSource + "/docs/errors/explanations.txt", kErrorsPage);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_EQ(check.out, "");
}

// The messages of the page by section ("warning-C", "fatal" ...), each made a pattern:
// a placeholder stands for any text.
std::vector<std::pair<std::string, std::regex>> pageMessages(const std::string& page) {
  std::vector<std::pair<std::string, std::regex>> messages;
  const std::regex section("<h[23] id=\"((?:fatal|warning|debug)(?:-[A-Z])?)\"");
  const std::regex message("<code class=\"message\">(.*?)</code>");
  std::string current;
  std::istringstream lines(page);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, section)) current = m[1];
    if (!std::regex_search(line, m, message)) continue;
    std::string text = m[1], pattern;
    text = std::regex_replace(text, std::regex("<br />.*"), "");  // the first line only
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 5, "<var>") == 0) {
        i = text.find("</var>", i) + 5;
        pattern += ".*";
      } else if (text.compare(i, 5, "&amp;") == 0) {
        pattern += "&";
        i += 4;
      } else if (text.compare(i, 4, "&lt;") == 0 || text.compare(i, 4, "&gt;") == 0) {
        pattern += text[i + 1] == 'l' ? "<" : ">";
        i += 3;
      } else if (text.compare(i, 6, "&quot;") == 0) {
        pattern += "\"";
        i += 5;
      } else {
        if (strchr("\\^$.|?*+()[]{}", text[i])) pattern += '\\';
        pattern += text[i];
      }
    }
    // A text the code passes on is followed by a colon and the command on the next line.
    messages.emplace_back(current, std::regex(pattern + ":?"));
  }
  return messages;
}

// What real runs say, line by line, is found in the page in its own section: the scan of the
// sources reads the messages as the program writes them.
TEST(ErrorsPage, ExplainsWhatRealRunsSay) {
  const auto messages = pageMessages(readFile(kErrorsPage));
  ASSERT_GT(messages.size(), 100u);
  const std::string dir = makeTempDir();
  writeFile(dir + "/exists.cache", "");
  const std::string sample = kSource + "/examples/sample.log";
  const std::vector<std::vector<std::string>> runs = {
      {"+CNO_SUCH_COMMAND x", "+CFROM xyz", "+CLOGFORMAT %q", "+CREQFLOOR", "-Z",
       dir + "/missing.log"},
      {"+VFS", "+O" + dir + "/report.html", sample},
      {"+COUTPUT NONE", sample},
      {"+CCACHEOUTFILE " + dir + "/exists.cache", "+COUTPUT NONE", sample},
      {"+COUTPUT PLAIN", "+CALL ON", "+O" + dir + "/all.txt", sample},
  };
  int checked = 0;
  for (const auto& args : runs) {
    std::vector<std::string> full = {"-G", "+CERRLINELENGTH 0"};
    full.insert(full.end(), args.begin(), args.end());
    BinaryRun run = runOvelin(full);
    std::istringstream lines(run.err);
    std::string line;
    while (std::getline(lines, line)) {
      std::smatch m;
      std::string where, text;
      if (std::regex_match(line, m, std::regex(".*?: Warning ([A-Z]): (.*)"))) {
        where = "warning-" + m[1].str();
        text = m[2];
      } else if (std::regex_match(line, m, std::regex(".*?: Fatal error: (.*): exiting"))) {
        where = "fatal";
        text = m[1];
      } else if (std::regex_match(line, m, std::regex("([A-Z]): (.*)"))) {
        where = "debug-" + m[1].str();
        text = m[2];
      } else if (std::regex_match(line, m, std::regex(".*?: \\.\\.\\.cont\\.\\.: (.*)"))) {
        where = "warning";
        text = m[1];
      } else {
        continue;
      }
      SCOPED_TRACE(line);
      bool found = false;
      for (const auto& [section, pattern] : messages)
        if (section.rfind(where, 0) == 0 && std::regex_match(text, pattern)) found = true;
      EXPECT_TRUE(found) << "not in " << where;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
}

// The page tool on a small source tree: a message passed on through a parameter or a table
// is found; a page without a text, a format it cannot read and an explanation of no message
// each fail the check.
TEST(ErrorsPage, ToolCatchesWhatThePageLacks) {
  struct Case {
    const char* id;
    const char* source;        // src/a.cc
    const char* explanations;  // beyond the kinds
    const char* missingText;   // removed from the page before the check; nullptr: none
    const char* expected;      // in the check's output; nullptr: the check passes
  };
  const Case cases[] = {
      {"plain", "void f() { warn('C', WarnLine::COMPLETE, \"Bad thing %s\", x); }", "",
       nullptr, nullptr},
      {"relayed",
       "void say(int l, const char* text) { warn('C', WarnLine::COMPLETE, \"%s:\\n%s\", text, "
       "n); }\nvoid g() { say(1, \"Passed on\"); }",
       "", "Passed on", "warning text missing"},
      {"table",
       "const char* const kLines[2] = {\"\", \"  (reason: from a table)\"};\n"
       "void f(int e) { warn('C', WarnLine::CONTINUATION, \"%s\", kLines[e]); }",
       "", "(reason: from a table)", "warning text missing"},
      {"new text", "void f() { fatal(\"Brand new trouble\"); }", "", "Brand new trouble",
       "fatal text missing"},
      {"variable format", "void f(const char* m) { warn('C', WarnLine::COMPLETE, m); }", "",
       nullptr, "not a string literal"},
      {"stale explanation", "void f() { fatal(\"Current\"); }",
       "fatal: Old text\n  means: gone\n", nullptr, "does not give: fatal: Old text"},
      {"letter without kind", "void f() { warn('Q', WarnLine::COMPLETE, \"Odd\"); }", "",
       nullptr, "no explanation of the kind warning Q"},
  };
  const std::string tool = "python3 '" + kSource + "/tools/make_help_pages.py' ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string dir = makeTempDir();
    ASSERT_EQ(runShell("mkdir '" + dir + "/src'").exitCode, 0);
    writeFile(dir + "/src/a.cc", c.source);
    writeFile(dir + "/explained.txt",
              std::string("fatal\n  means: m\nwarning C\n  means: m\n") + c.explanations);
    writeFile(dir + "/intro.xhtml", "<p>intro</p>\n");
    BinaryRun made = runShell(tool + "errors '" + dir + "/src' '" + dir + "/explained.txt' '" +
                              dir + "/intro.xhtml' '" + dir + "/errors.html'");
    if (made.exitCode == 0 && c.missingText) {
      std::string page = readFile(dir + "/errors.html");
      const size_t at = page.find(c.missingText);
      ASSERT_NE(at, std::string::npos) << page;
      page.erase(at, strlen(c.missingText));
      writeFile(dir + "/errors.html", page);
    }
    BinaryRun check = checkErrorsPage(dir + "/src", dir + "/explained.txt", dir + "/errors.html");
    if (!c.expected) {
      EXPECT_EQ(made.exitCode, 0) << made.out;
      EXPECT_EQ(check.exitCode, 0) << check.out;
      expectValidXhtml(dir + "/errors.html");
    } else {
      EXPECT_NE(check.exitCode, 0) << check.out;
      EXPECT_NE((made.out + check.out).find(c.expected), std::string::npos)
          << made.out << check.out;
    }
  }
}

// The command names of the guide's reference: the <dt> lines after its heading, synonyms
// joined by " = ".
TEST(UserGuide, ListsEveryCommandOnce) {
  const std::string page = readFile(kGuide);
  const size_t start = page.find("<h2 id=\"commands\">");
  ASSERT_NE(start, std::string::npos);
  const size_t end = page.find("<h2 ", start + 1);
  const std::string reference = page.substr(start, end == std::string::npos ? end : end - start);
  std::multiset<std::string> listed, table;
  const std::regex name("<code>([A-Z0-9_]+)</code>");
  std::istringstream lines(reference);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("<dt>", 0) != 0) continue;
    for (std::sregex_iterator at(line.begin(), line.end(), name), e; at != e; ++at)
      listed.insert((*at)[1]);
  }
  for (size_t i = 0; i < commandTableSize(); ++i) table.insert(commandTable()[i].name);
  EXPECT_EQ(listed, table);
  EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder was left";
}

// The guide holds every fragment of docs/guide in name order.
TEST(UserGuide, HoldsTheFragmentsInNameOrder) {
  const std::string page = readFile(kGuide);
  BinaryRun fragments = runShell("cd '" + kSource + "/docs/guide' && ls *.xhtml | LC_ALL=C sort");
  std::istringstream names(fragments.out);
  std::string name;
  size_t last = 0;
  int count = 0;
  while (std::getline(names, name)) {
    SCOPED_TRACE(name);
    const std::string text = readFile(kSource + "/docs/guide/" + name);
    const std::string heading = text.substr(0, text.find('\n'));
    ASSERT_EQ(heading.rfind("<h2 id=\"", 0), 0u);
    const size_t at = page.find(heading);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, last);
    last = at;
    ++count;
  }
  EXPECT_GE(count, 5);
}

}  // namespace
