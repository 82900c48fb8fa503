// The generated manual page: groff, man and (where installed) mandoc read it without a
// warning, and it lists every configuration command once and every report code, marked
// where its switch takes a sort method and a floor.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "config/command_line.h"
#include "config/command_table.h"
#include "e2e/run_binary.h"
#include "config/report_table.h"

namespace {

const std::string kPage = OVELIN_MANPAGE;

// The command names of the page's entries: the ".B" line after each ".TP" below the
// CONFIGURATION heading, synonyms joined by " = ".
std::multiset<std::string> listedCommands(const std::string& page) {
  std::multiset<std::string> names;
  std::istringstream lines(page.substr(page.find("\n.SH CONFIGURATION\n")));
  std::string line;
  bool tag = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH ", 0) == 0 && line != ".SH CONFIGURATION") break;
    if (tag && line.rfind(".B ", 0) == 0) {
      std::string text = line.substr(3);
      for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
      std::istringstream words(text);
      std::string word;
      while (words >> word)
        if (word != "=") names.insert(word);
    }
    tag = line.rfind(".TP", 0) == 0;
  }
  return names;
}

TEST(ManualPage, FormatsWithoutWarnings) {
  BinaryRun groff = runShell("groff -wall -mandoc -Tutf8 -z '" + kPage + "'");
  EXPECT_EQ(groff.exitCode, 0);
  EXPECT_EQ(groff.out, "");
  BinaryRun man = runShell("MANWIDTH=80 man --warnings -E UTF-8 -l '" + kPage + "' >/dev/null");
  EXPECT_EQ(man.exitCode, 0);
  EXPECT_EQ(man.out, "");
  if (runShell("command -v mandoc").exitCode == 0) {
    BinaryRun lint = runShell("mandoc -Tlint '" + kPage + "'");
    EXPECT_EQ(lint.out, "");
  }
}

TEST(ManualPage, ListsEveryCommandOnceAndEveryReportCode) {
  const std::string page = readFile(kPage);
  ASSERT_FALSE(page.empty());
  std::multiset<std::string> table;
  for (size_t i = 0; i < commandTableSize(); ++i) table.insert(commandTable()[i].name);
  EXPECT_EQ(listedCommands(page), table);
  for (unsigned r = 0; r < REPORT_TABLE_SIZE; ++r) {
    const ReportInfo& info = reportInfo(r);
    SCOPED_TRACE(info.name);
    std::string name = info.name;
    for (size_t at = 0; (at = name.find('-', at)) != std::string::npos; at += 2)
      name.replace(at, 1, "\\-");
    const bool sortable = strchr(kItemReportSwitches, info.code) != nullptr;
    EXPECT_NE(page.find(std::string(".TP\n.B ") + info.code + "\n" + name +
                        (sortable ? " (sort and floor)\n" : "\n")),
              std::string::npos);
  }
  EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder was left";
}

}  // namespace
