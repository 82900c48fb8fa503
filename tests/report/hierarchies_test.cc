// Cut functions of the report trees: the pieces each gives for real-looking and hostile names,
// in data and pattern mode, and which reports have which cut.
#include "report/hierarchies.h"

#include <gtest/gtest.h>

#include <string>

#include "config/run_settings.h"
#include "config/settings.h"
#include "cut_pieces.h"
#include "base/lists.h"

namespace {

// Pieces run from the top of the tree downwards. An empty piece still gets its bar, so "|a|b"
// means an empty first piece followed by a and b, and "/a|" ends in an empty one.
struct CutCase {
  const char* id;
  const char* name;
  const char* pieces;  // "|" between pieces
};

// The mode is handed to the cut untouched: CUT_DATA or CUT_PATTERN for most cuts, or the address
// of a TreeCutArg for the host cuts, which also need the DOMLEVEL table.
void expectCuts(CutFunction cut, const void* mode, std::initializer_list<CutCase> cases) {
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(joinedPieces(cut, c.name, mode), c.pieces) << c.name;
  }
}

// The search for the mark starts at the second character, so the first piece of a non-empty name
// is not empty: "?x?y" gives "?x" and "y". Later marks belong to the arguments.
TEST(ArgumentCut, CutsAtFirstQuestionMarkAfterFirstCharacter) {
  const CutCase cases[] = {
      {"plain", "/index.html", "/index.html"},
      {"query", "/search?q=a+b", "/search|q=a+b"},
      {"second mark stays in the arguments", "/a?b?c", "/a|b?c"},
      {"leading mark is part of the name", "?x", "?x"},
      {"leading mark then query", "?x?y", "?x|y"},
      {"empty arguments", "/a?", "/a|"},
      {"empty name", "", ""},
      {"only marks", "???", "?|?"},
      {"url", "http://e.org/p?id=1&x=2", "http://e.org/p|id=1&x=2"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(joinedPieces(argumentCut, c.name), c.pieces);
    // This cut ignores the mode: a question mark in a pattern separates the arguments just as in a
    // name, and is not a wildcard for one character.
    EXPECT_EQ(joinedPieces(argumentCut, c.name, CUT_PATTERN), c.pieces);
  }
}

TEST(ArgumentCut, DefaultPatternGivesTwoWildcards) {
  EXPECT_EQ(joinedPieces(argumentCut, "*?*", CUT_PATTERN), "*|*");
}

// The query is dropped first, then the text after the last slash is read from its end, one dot at
// a time. In archive.tar.gz this gives gz, then tar; the part before the first dot is the file's
// own name and gives no piece. An empty part stops the walk, so /a..gz gives just gz, and an empty
// last part, as in "/file.", gives the placeholder.
TEST(ExtensionCut, LastExtensionThenEarlierOnes) {
  expectCuts(extensionCut, CUT_DATA,
             {
                 {"simple", "/a/index.html", "html"},
                 {"compound", "/dl/archive.tar.gz", "gz|tar"},
                 {"three parts", "x.a.b.c", "c|b|a"},
                 {"directory", "/docs/", "[directories]"},
                 {"root", "/", "[directories]"},
                 {"no extension", "/README", "[no extension]"},
                 {"dot in a directory only", "/v1.2/file", "[no extension]"},
                 {"dot last", "/file.", "[no extension]"},
                 {"query ignored", "/s.cgi?x=a.b", "cgi"},
                 {"query with slash", "/dir/?a.b", "[directories]"},
                 {"hidden file", "/.htaccess", "htaccess"},
                 {"empty part ends", "/a..gz", "gz"},
                 {"placeholder text ends", "/x.[no extension].gz", "gz|[no extension]"},
                 {"empty", "", "[no extension]"},
                 {"only dots", "....", "[no extension]"},
                 {"only slashes", "///", "[directories]"},
             });
}

// In a pattern the part before the first dot becomes the deepest piece, since it says what lies
// below the extension: *.tar.gz is everything under gz, tar. A question mark is a wildcard here
// and does not start a query, and a placeholder passes through whole so that it can be asked for
// by name.
TEST(ExtensionCut, PatternsKeepTheirFirstPartAndQuestionMarks) {
  expectCuts(extensionCut, CUT_PATTERN,
             {
                 {"default", "*", "*"},
                 {"under gz", "*.gz", "gz|*"},
                 {"compound", "*.tar.gz", "gz|tar|*"},
                 {"wildcard mark", "*.g?", "g?|*"},
                 {"placeholder", "[directories]", "[directories]"},
             });
}

// What follows the last slash is the file and is dropped. The first piece keeps its leading slash
// and later ones have none, so /a/b/c.html gives "/a" and "b". The query goes before the last
// slash is sought: in /a/b?x=/c/d the text left is /a/b, where b is the file. Names with only the
// leading slash fall under the root placeholder, names with no slash under the other one.
TEST(DirectoryCut, DirectoriesAndPlaceholders) {
  expectCuts(directoryCut, CUT_DATA,
             {
                 {"root file", "/index.html", "[root directory]"},
                 {"root itself", "/", "[root directory]"},
                 {"no directory", "index.html", "[no directory]"},
                 {"empty", "", "[no directory]"},
                 {"one level", "/a/b.html", "/a"},
                 {"two levels", "/a/b/c.html", "/a|b"},
                 {"directory name", "/a/b/", "/a|b"},
                 // A run of slashes ends a piece at its first slash and begins the next:
                 // no piece ends in "/", so /a/x and /a//x share "/a".
                 {"double slash", "/a//b/c.html", "/a|/b"},
                 {"double slash at the end", "/a//", "/a"},
                 {"triple slash", "/a///b/c/d", "/a|//b|c"},
                 {"leading double slash", "//x/y", "/|x"},
                 {"relative", "a/b/c", "a|b"},
                 {"query ends the cut", "/a/b?x=/c/d", "/a"},
                 {"query before any slash", "/a?b/c", "[root directory]"},
                 {"only slashes", "////", "/"},
                 {"only separators", "/./.?/", "/."},
             });
}

TEST(DirectoryCut, PatternsCutTheFilePartToo) {
  expectCuts(directoryCut, CUT_PATTERN,
             {
                 {"default", "*", "*"},
                 {"under a", "/a/*", "/a|*"},
                 {"deep", "/a/b/*", "/a|b|*"},
                 {"mark is a wildcard", "/a?/*", "/a?|*"},
                 {"directory only", "/a/", "/a"},
             });
}

// The site runs up to the first slash after "://", and the directories follow without a leading
// slash. A colon counts only when it comes before any slash: /a:b/c has no site and starts with an
// empty piece. An empty site also makes /a/b/c and a/b/c give the same branch. As in directoryCut,
// the file and the query are dropped, and a run of slashes leaves its extra slashes at the start
// of the next piece.
TEST(SiteCut, SiteThenItsDirectories) {
  expectCuts(siteCut, CUT_DATA,
             {
                 {"site root", "http://www.example.org/", "http://www.example.org"},
                 {"page", "http://www.example.org/a/b/c.html", "http://www.example.org|a|b"},
                 {"no path", "http://www.example.org", "http://www.example.org"},
                 {"port", "https://e.org:8080/x/y", "https://e.org:8080|x"},
                 {"double slash", "http://h//a/b", "http://h|/a"},
                 {"empty path part", "http://www.example.com//", "http://www.example.com"},
                 {"run inside the path", "http://h/a//b/c", "http://h|a|/b"},
                 {"query", "http://h/a/?q=/x/y", "http://h|a"},
                 {"no scheme slash", "mailto:a@b.org", "mailto:a@b.org"},
                 {"no colon", "/a/b/c", "|a|b"},
                 {"no colon relative", "a/b/c", "|a|b"},
                 {"colon after slash", "/a:b/c", "|a:b"},
                 {"empty", "", ""},
                 {"only separators", ":///:", "://"},
             });
}

TEST(SiteCut, Patterns) {
  expectCuts(siteCut, CUT_PATTERN,
             {
                 {"default", "*", "*"},
                 {"one site", "http://e.org/*", "http://e.org|*"},
                 {"any site", "*/*", "*|*"},
                 {"path only", "/a/*", "|a|*"},
             });
}

// The host cuts with a DOMLEVEL table of their own, given as the trees give it.
class HostCutTest : public ::testing::Test {
 protected:
  // Each level says how many labels make up an organisation under that top-level domain. No level
  // is given for zz, which the organisation cases use as an unknown domain.
  void SetUp() override {
    for (const char* code : {"com", "org", "de"}) level(code, "2");
    for (const char* code : {"uk", "jp"}) level(code, "3");
    level("x", "1");
  }
  void level(const char* code, const char* n) {
    const unsigned length = unsigned(std::strlen(code));
    // The list is chosen by the first two letters: "aa" gives 26 * 97 + 97 - 2619 = 0 and "zz"
    // gives 675. The casts keep bytes above 127 from turning negative. This has to agree with the
    // way the cut finds its list, or the level would not be found.
    int i = 26 * static_cast<unsigned char>(code[0]) +
            (length > 1 ? static_cast<unsigned char>(code[1]) : 0) - 2619;
    // Anything outside 0 to 675 shares the last list, 676. Codes can also meet in one list, as
    // "com" and "co" do at 66, so each pair carries its full code.
    appendPair(&domLevel_[i < 0 || i > 676 ? 676 : i], code, n);
  }
  PairList* domLevel_[DOMLEVEL_LISTS] = {};
  // Both arguments point at the same table, so a level added later in a test is seen in data and
  // in pattern mode alike. The flag is true for patterns.
  const TreeCutArg data_ = {false, domLevel_};
  const TreeCutArg pattern_ = {true, domLevel_};
};

// Names are read from the right after trailing dots are dropped, and an empty label ends the walk.
// A name with a dot that ends in a digit counts as a number and is read from the left instead,
// each later piece keeping its dot, so host1.example.de5 lands there too. An address with colons
// gives the placeholder alone, whatever its last character. One label without a dot, even 1234,
// has no domain.
TEST_F(HostCutTest, DomainLabelsAndNumbers) {
  expectCuts(domainCut, &data_,
             {
                 {"name", "www.example.com", "com|example|www"},
                 {"two labels", "example.org", "org|example"},
                 {"trailing dots", "host.example.com..", "com|example|host"},
                 {"single label", "localhost", "[domain not given]"},
                 {"single label with dot", "localhost.", "[domain not given]"},
                 {"ipv4", "10.1.2.3", "[unresolved numerical addresses]|10|.1|.2|.3"},
                 {"ipv4 trailing dot", "10.1.2.3.", "[unresolved numerical addresses]|10|.1|.2|.3"},
                 {"ends in digit", "host1.example.de5",
                  "[unresolved numerical addresses]|host1|"
                  ".example|.de5"},
                 {"ipv6", "2001:db8::1", "[unresolved numerical addresses]"},
                 {"ipv6 letters", "fe80::abcd", "[unresolved numerical addresses]"},
                 {"ipv4 mapped", "::ffff:10.0.0.1", "[unresolved numerical addresses]"},
                 {"number without dot", "1234", "[domain not given]"},
                 {"empty label ends", "a..example.com", "com|example"},
                 {"leading dot", ".example.com", "com|example"},
                 {"only dots", "....", "[domain not given]"},
                 {"numbers with empty part", "1..2", "[unresolved numerical addresses]|1"},
                 {"empty", "", "[domain not given]"},
             });
}

// A pattern that starts with a digit is numerical although it ends in a star, so 10.* goes under
// the same placeholder as the addresses it should match. A single label stays as it is instead of
// turning into the placeholder.
TEST_F(HostCutTest, DomainPatterns) {
  expectCuts(domainCut, &pattern_,
             {
                 {"default", "*", "*"},
                 {"under uk", "*.uk", "uk|*"},
                 {"numbers", "10.*", "[unresolved numerical addresses]|10|.*"},
                 {"number star", "1*", "[unresolved numerical addresses]|1*"},
                 {"single label", "localhost", "localhost"},
             });
}

TEST_F(HostCutTest, OrganisationsByLevel) {
  expectCuts(organisationCut, &data_,
             {
                 {"level 2", "www.cs.example.com", "example.com|cs|www"},
                 {"level 2 whole", "example.com", "example.com"},
                 {"level 3 four labels", "www.ox.ac.uk", "ox.ac.uk|www"},
                 {"level 3 five labels", "a.www.ox.ac.uk", "ox.ac.uk|www|a"},
                 {"level 3 three labels", "bbc.co.uk", "co.uk|bbc"},
                 {"level 3 two labels", "co.uk", "co.uk"},
                 {"level 1", "a.b.x", "x|b|a"},
                 {"unknown top level", "www.example.zz", "[unknown domain]"},
                 {"no dot", "localhost", "[domain not given]"},
                 {"trailing dot", "www.example.com.", "example.com|www"},
                 {"block of two", "130.5.6.7", "130.5|.6|.7"},
                 {"block of one", "20.5.6.7", "20|.5|.6|.7"},
                 {"edge 24", "24.1.2.3", "24.1|.2|.3"},
                 {"edge 23", "23.1.2.3", "23|.1|.2|.3"},
                 {"edge 61", "61.1.2.3", "61.1|.2|.3"},
                 {"edge 69", "69.1.2.3", "69|.1|.2|.3"},
                 {"edge 82", "82.1.2.3", "82|.1|.2|.3"},
                 {"edge 127", "127.0.0.1", "127|.0|.0|.1"},
                 {"edge 128", "128.0.0.1", "128.0|.0|.1"},
                 {"edge 255", "255.1.1.1", "255.1|.1|.1"},
                 {"too big", "256.1.1.1", "[unknown domain]"},
                 {"four digits", "1300.5.6.7", "[unknown domain]"},
                 {"two numbers only", "130.5", "[unknown domain]"},
                 {"name ending in digit", "host.example.9", "[unknown domain]"},
                 // IPv6: the first two groups, then each group with its colons.
                 {"ipv6", "2001:db8::1", "2001:db8|::1"},
                 {"ipv6 full", "2001:db8:85a3:0:0:8a2e:370:7334",
                  "2001:db8|:85a3|:0|:0|:8a2e|:370|:7334"},
                 {"ipv6 ending in a letter", "2001:db8:1::a", "2001:db8|:1|::a"},
                 {"ipv6 zeros in the block", "2001::7", "2001::|7"},
                 {"ipv6 zeros first", "::1", "::|1"},
                 {"ipv6 unspecified", "::", "::"},
                 {"ipv6 trailing zeros", "2001:db8::", "2001:db8|::"},
                 {"ipv6 two groups", "fe80:1", "fe80:1"},
                 {"ipv4 mapped", "::ffff:10.1.2.3", "::|ffff|:10.1.2.3"},
                 {"ipv6 with a zone", "fe80::1%eth0", "[domain not given]"},
                 {"number alone", "42", "[domain not given]"},
                 {"empty", "", "[domain not given]"},
                 {"only dots", "...", "[domain not given]"},
             });
}

// A block that needs two numbers cannot be split when the second is a star, so 130.* stays one
// top-level piece, while 20.* has its whole block and gives "20" and ".*". The same holds for
// 2001:*, which lacks the second group.
TEST_F(HostCutTest, OrganisationPatterns) {
  expectCuts(organisationCut, &pattern_,
             {
                 {"default", "*", "*"},
                 {"under an organisation", "*.example.com", "example.com|*"},
                 {"block pattern", "130.5.*", "130.5|.*"},
                 {"two-number block with star", "130.*", "130.*"},
                 {"one-number block", "20.*", "20|.*"},
                 {"ipv6 block", "2001:db8:*", "2001:db8|:*"},
                 {"ipv6 any block", "2001:*", "2001:*"},
             });
}

// A level far above the number of labels must neither wrap round nor run past the start of the
// name. Of the four labels three go into the organisation and the first is left below it, as with
// bbc.co.uk at level 3.
TEST_F(HostCutTest, HugeLevelsStopAtTheStart) {
  level("zz", "4000000000");
  EXPECT_EQ(joinedPieces(organisationCut, "a.b.c.zz", &data_), "b.c.zz|a");
}

// The name ends at the first slash, the major version at the next dot, and the rest up to a space
// is the minor version with its dots: 0.6099.109 stays whole. An empty version part ends the
// branch, so Foo/.5 gives just Foo and not a level without a name. An empty browser name is kept
// when a version follows it.
TEST(BrowserCut, NameMajorMinor) {
  const CutCase cases[] = {
      {"full", "Firefox/121.0", "Firefox|121|0"},
      {"three numbers", "Chrome/120.0.6099.109", "Chrome|120|0.6099.109"},
      {"no version", "Lynx", "Lynx"},
      {"space ends", "MSIE/6.0 x", "MSIE|6|0"},
      {"space in major", "Opera/9 beta", "Opera|9"},
      {"empty major", "Foo/.5", "Foo"},
      {"empty minor", "Foo/5.", "Foo|5"},
      {"leading slash", "/5.1", "|5|1"},
      {"only separators", "/./.", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(joinedPieces(browserCut, c.name), c.pieces);
  }
  EXPECT_EQ(joinedPieces(browserCut, "*", CUT_PATTERN), "*");
  EXPECT_EQ(joinedPieces(browserCut, "Firefox/*", CUT_PATTERN), "Firefox|*");
}

// Only the first colon separates, so a version may hold colons itself. An empty version adds no
// piece, unlike the empty arguments of "/a?" in argumentCut.
TEST(OsCut, FamilyThenVersion) {
  const CutCase cases[] = {
      {"windows", "Windows:Windows 10/11", "Windows|Windows 10/11"},
      {"single", "OS unknown", "OS unknown"},
      {"two colons", "a:b:c", "a|b:c"},
      {"empty version", "Unix:", "Unix"},
      {"only colons", ":::", "|::"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(joinedPieces(osCut, c.name), c.pieces);
  }
  EXPECT_EQ(joinedPieces(osCut, "*:*", CUT_PATTERN), "*|*");
}

TEST(HostileNames, EveryCutEndsOnLongAndRepetitiveNames) {
  const CutFunction cuts[] = {argumentCut, extensionCut,    directoryCut, siteCut,
                              domainCut,   organisationCut, browserCut,   osCut};
  // The fills are the separators of the cuts, a letter, a digit and a byte that is negative where
  // char is signed, which would break a table lookup made without a cast.
  const char fills[] = {'.', '/', ':', '?', 'a', '1', '\xff'};
  for (char fill : fills) {
    std::string name(32766, fill);
    std::string alternating;
    // 16383 pairs give the same 32766 characters as the plain run. The partner is "a", or "b" when
    // the fill is itself "a", so that neighbours differ.
    for (size_t i = 0; i < 16383; ++i)
      alternating += std::string(1, fill == 'a' ? 'b' : 'a') + fill;
    for (const std::string* text : {&name, &alternating}) {
      for (CutFunction cut : cuts) {
        // The host cuts get these plain modes as well, here without the DOMLEVEL table that
        // HostCutTest gives them.
        for (const void* mode : {CUT_DATA, CUT_PATTERN}) {
          const auto pieces = cutPieces(cut, text->c_str(), mode);
          // A separator at every second character makes about 16383 pieces, so the limit leaves
          // room for that but not for a piece at each character. A cut that did not advance would
          // go past it or not return.
          EXPECT_LT(pieces.size(), 20000u);
          for (const std::string& piece : pieces) EXPECT_LE(piece.size(), text->size());
        }
      }
    }
  }
}

// Labels come out from the right: com first, then l499 down to l0, which makes 500 + 1 pieces. No
// label may be dropped or joined because the name is deep.
TEST(HostileNames, DomainWithHundredsOfLabels) {
  std::string name;
  for (int i = 0; i < 500; ++i) name += "l" + std::to_string(i) + ".";
  name += "com";
  const auto pieces = cutPieces(domainCut, name.c_str());
  ASSERT_EQ(pieces.size(), 501u);
  EXPECT_EQ(pieces.front(), "com");
  EXPECT_EQ(pieces.back(), "l0");
}

TEST(ReportTreeCut, EachHierarchyHasItsCut) {
  struct Row {
    unsigned report;
    CutFunction cut;
  };
  // A null cut marks a report without a tree. All six file and referrer reports split off
  // arguments, while the host report stays flat although the domain and organisation reports cut
  // the same kind of name.
  const Row rows[] = {
      {REP_REQ, argumentCut},   {REP_REDIR, argumentCut},    {REP_FAIL, argumentCut},
      {REP_REF, argumentCut},   {REP_REDIRREF, argumentCut}, {REP_FAILREF, argumentCut},
      {REP_TYPE, extensionCut}, {REP_DIR, directoryCut},     {REP_REFSITE, siteCut},
      {REP_DOM, domainCut},     {REP_ORG, organisationCut},  {REP_BROWSUM, browserCut},
      {REP_OS, osCut},          {REP_HOST, nullptr},         {REP_VHOST, nullptr},
      {REP_USER, nullptr},      {REP_SEARCHQUERY, nullptr},  {REP_SIZE, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.report);
    EXPECT_EQ(reportTreeCut(row.report), row.cut);
  }
}

}  // namespace
