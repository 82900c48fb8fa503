// Full names of hierarchy tree nodes from their branch's pieces, and the Domain Report's
// gathering of unknown top-level domains.
#include "report/hierarchy_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/language_files.h"
#include "config/settings.h"
#include "cut_pieces.h"
#include "input/aliases.h"
#include "input/filters.h"
#include "report/classifiers.h"
#include "report/hierarchies.h"
#include "report/tree_names.h"
#include "store/columns.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "support/captured_diagnostics.h"

namespace {

// The pieces are those a cut gives, topmost first, so each row is a cut from hierarchies_test read
// backwards. The two results differ where a report decorates its names, as with the closing slash
// of a directory.
struct NameCase {
  const char* id;
  unsigned report;
  std::vector<const char*> pieces;
  const char* plain;  // as tested against include lists
  const char* shown;  // as displayed
};

// The rules are looked up by position, so a row inserted or moved out of report order would join
// one report's pieces with another's separators.
TEST(TreeName, RuleRowIIsReportFourteenPlusI) {
  for (unsigned i = 0; i < REPORT_TREES; ++i)
    EXPECT_EQ(kTreeNameRules[i].report, FIRST_TREE_REPORT + i);
}

// Directories are joined downwards with slashes, while extensions and host names are joined
// upwards: "gz", "tar" becomes tar.gz. Numerical pieces bring their own dot or colon and are
// simply appended, and the numerical placeholder above them is left out. An operating system
// version replaces its family. Placeholders get no slash or dot when shown, and "/" gets no second
// slash.
TEST(TreeName, JoinsEachHierarchy) {
  const NameCase cases[] = {
      {"directory top", REP_DIR, {"/a"}, "/a", "/a/"},
      {"directory child", REP_DIR, {"/a", "b"}, "/a/b", "/a/b/"},
      {"directory double slash child", REP_DIR, {"/a", "/b"}, "/a//b", "/a//b/"},
      {"directory of slashes", REP_DIR, {"/"}, "/", "/"},
      {"root directory", REP_DIR, {kRootDirectory}, "[root directory]", "[root directory]"},
      {"no directory", REP_DIR, {kNoDirectory}, "[no directory]", "[no directory]"},
      {"site", REP_REFSITE, {"http://e.org"}, "http://e.org", "http://e.org/"},
      {"site directory", REP_REFSITE, {"http://e.org", "a"}, "http://e.org/a", "http://e.org/a/"},
      {"site without scheme", REP_REFSITE, {"", "a"}, "/a", "/a/"},
      {"site empty", REP_REFSITE, {""}, "", "/"},
      {"extension", REP_TYPE, {"gz"}, "gz", ".gz"},
      {"compound extension", REP_TYPE, {"gz", "tar"}, "tar.gz", ".tar.gz"},
      {"no extension", REP_TYPE, {kNoExtension}, "[no extension]", "[no extension]"},
      {"directories", REP_TYPE, {kDirectories}, "[directories]", "[directories]"},
      {"domain", REP_DOM, {"uk"}, "uk", "uk"},
      {"subdomain", REP_DOM, {"uk", "ac", "ox"}, "ox.ac.uk", "ox.ac.uk"},
      {"numerical placeholder",
       REP_DOM,
       {kUnresolvedNumerical},
       "[unresolved numerical addresses]",
       "[unresolved numerical addresses]"},
      {"numbers", REP_DOM, {kUnresolvedNumerical, "10", ".1"}, "10.1", "10.1"},
      {"organisation", REP_ORG, {"example.com", "cs"}, "cs.example.com", "cs.example.com"},
      {"numerical block", REP_ORG, {"130.5", ".6", ".7"}, "130.5.6.7", "130.5.6.7"},
      {"block pattern", REP_ORG, {"130.*"}, "130.*", "130.*"},
      {"ipv6 block", REP_ORG, {"2001:db8"}, "2001:db8", "2001:db8"},
      {"ipv6 block ending in a letter", REP_ORG, {"2001:abc", ":1", "::7"}, "2001:abc:1::7",
       "2001:abc:1::7"},
      {"ipv6 zero block", REP_ORG, {"::", "1"}, "::1", "::1"},
      {"browser", REP_BROWSUM, {"Firefox"}, "Firefox", "Firefox"},
      {"browser major", REP_BROWSUM, {"Firefox", "121"}, "Firefox/121", "Firefox/121"},
      {"browser minor",
       REP_BROWSUM,
       {"Firefox", "121", "0.1"},
       "Firefox/121.0.1",
       "Firefox/121.0.1"},
      {"os family", REP_OS, {"Windows"}, "Windows", "Windows"},
      {"os version", REP_OS, {"Windows", "Windows 10/11"}, "Windows 10/11", "Windows 10/11"},
      {"arguments", REP_REQ, {"/s", "q=1"}, "/s?q=1", "/s?q=1"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.id);
    std::string plain, shown;
    treeName(c.report, c.pieces.data(), c.pieces.size(), false, &plain);
    treeName(c.report, c.pieces.data(), c.pieces.size(), true, &shown);
    EXPECT_EQ(plain, c.plain);
    EXPECT_EQ(shown, c.shown);
  }
}

// The placeholder output aliases set up at finalisation must name exactly what the cuts and
// classifiers produce, or the language texts would never be shown.
TEST(PlaceholderAliases, NameTheLevelsTheReportsProduce) {
  // With the pattern * in this list any agent counts as a robot, which brings out the robots'
  // level for the last row.
  FilterEntry* robots = nullptr;
  ASSERT_EQ(addFilterPattern(&robots, true, "*", false, nullptr), FilterAdd::ADDED);
  auto osLevels = [](const char* os) { return joinedPieces(osCut, os); };
  const std::string produced[][2] = {
      {"DOMOUTPUTALIAS", kUnresolvedNumerical},
      {"DOMOUTPUTALIAS", kDomainNotGiven},
      {"DOMOUTPUTALIAS", kUnknownDomain},
      {"ORGOUTPUTALIAS", kDomainNotGiven},
      {"ORGOUTPUTALIAS", kUnknownDomain},
      {"DIROUTPUTALIAS", kRootDirectory},
      {"DIROUTPUTALIAS", kNoDirectory},
      {"TYPEOUTPUTALIAS", kNoExtension},
      {"TYPEOUTPUTALIAS", kDirectories},
      {"OSOUTPUTALIAS", osLevels(operatingSystemOf("Windows", nullptr))},
      {"OSOUTPUTALIAS", osLevels(operatingSystemOf("(X11)", nullptr))},
      {"OSOUTPUTALIAS", osLevels(operatingSystemOf("", nullptr))},
      {"OSOUTPUTALIAS", osLevels(operatingSystemOf("bot", robots))},
  };
  // The check runs from alias to level: every alias needs a level that is really produced, but a
  // produced level without an alias would pass.
  for (const PlaceholderAlias& alias : kPlaceholderAliases) {
    SCOPED_TRACE(alias.placeholder);
    bool found = false;
    for (const auto& row : produced) {
      const std::string& levels = row[1];
      // An alias names the deepest level, so only the text after the last bar is compared. Without
      // a bar the whole text is used.
      const std::string last =
          levels.substr(levels.rfind('|') == std::string::npos ? 0 : levels.rfind('|') + 1);
      // The command has to match too, since the domain and organisation reports share the same
      // placeholder texts.
      found = found || (row[0] == alias.command && last == alias.placeholder);
    }
    EXPECT_TRUE(found);
  }
}

// Entries, names and records all come from one pool and are released together in TearDown, so
// nothing is freed singly and a test may drop nodes from its lists freely.
class UnknownDomainsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buildColumnMap(1u << REQUESTS, &map);
    // The script is built from the map, so the map has to be filled first. REQUESTS is its only
    // column, which is why counters[0] holds the requests.
    buildCountScript(map, &script);
    settings = std::make_unique<Settings>();
    // A top-level domain is known when the Domain Report has an output alias for it. The
    // placeholders need one as well, or they would be gathered as unknown themselves.
    for (const char* known : {"uk", "com", kUnresolvedNumerical, kDomainNotGiven, kUnknownDomain})
      alias(known);
  }
  void TearDown() override { poolReleaseBlocks(&pool); }

  void alias(const char* from) {
    AliasEntry* entry = static_cast<AliasEntry*>(poolAlloc(&pool, sizeof(AliasEntry)));
    *entry = AliasEntry{};
    entry->from = poolCopy(&pool, from);
    entry->next = settings->reports[REP_DOM].outputAliases;
    settings->reports[REP_DOM].outputAliases = entry;
  }
  ItemEntry* node(const char* name, uint32_t requests, ItemEntry* next) {
    ItemEntry* e = static_cast<ItemEntry*>(poolAlloc(&pool, sizeof(ItemEntry)));
    *e = ItemEntry{};
    e->name = poolCopy(&pool, name);
    // Each node gets a record of its own copied from BLANK, so setting its counters leaves the
    // other nodes alone.
    e->own = recordCopy(BLANK, &pool, map.ncols);
    e->own->counters[0] = requests;
    // Ten bytes for each request let a test see that bytes are added up along with the counters.
    e->own->bytes = requests * 10.0;
    e->next = next;
    return e;
  }
  static std::string names(const ItemEntry* list) {
    std::string text;
    for (; list; list = list->next) text += std::string(list->name) + ";";
    return text;
  }

  ColumnMap map;
  CountScript script;
  // Records hold doubles and entries hold pointers, so the pool must hand out memory aligned for
  // both.
  StringPool pool = {.alignment = 8};
  std::unique_ptr<Settings> settings;
};

TEST_F(UnknownDomainsTest, UnknownTopLevelsMergeIntoOneNode) {
  test_support::CapturedDiagnostics diagnostics("U");
  // zz and qq have no alias and merge: 2 + 3 = 5 requests and 20 + 30 = 50 bytes. The * node
  // leaves the list as well, but it is no domain name and gets no message.
  ItemEntry* list = node(
      "uk", 5, node("zz", 2, node("*", 0, node("qq", 3, node(kUnresolvedNumerical, 1, nullptr)))));
  ItemEntry* second = node("other", 1, nullptr);
  gatherUnknownDomains(settings.get(), REP_DOM, &list, &second, &script, &pool, map.ncols);
  EXPECT_EQ(names(list), "uk;[unresolved numerical addresses];");
  // The gathered node goes in front of what the second list already held, and "other" stays behind
  // it although it has no alias either.
  EXPECT_EQ(names(second), "[unknown domain];other;");
  EXPECT_EQ(second->own->counters[0], 5u);
  EXPECT_EQ(second->own->bytes, 50.0);
  // One message for each unknown domain, in list order.
  EXPECT_EQ(diagnostics.text(), "U: zz\nU: qq\n");
}

TEST_F(UnknownDomainsTest, NothingUnknownLeavesAnEmptyNode) {
  ItemEntry* list = node("com", 4, nullptr);
  ItemEntry* second = nullptr;
  gatherUnknownDomains(settings.get(), REP_DOM, &list, &second, &script, &pool, map.ncols);
  EXPECT_EQ(names(list), "com;");
  // The node is added even when nothing was gathered, with a record of zeros, so later code can
  // rely on finding it at the head of the second list. The assertion stops the test before a null
  // pointer is followed.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->own->counters[0], 0u);
  EXPECT_EQ(second->next, nullptr);
}

}  // namespace
