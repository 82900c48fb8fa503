// The conversions by kind (requests, referrers, browsers, users, hosts, virtual hosts,
// search terms, browser summary names), prepareItem's results with aliases, and names that
// come from anyone: 32 KB long, with "%" at the end, growing past the limit.
#include "input/conversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command_recorder.h"
#include "base/text_util.h"

namespace {

using testing_support::call;

// Runs convertName and prepareItem over tables of names and compares what comes out. convert
// copies a name into a buffer, lets convertName rewrite it there, and turns a false return into
// REJECTED, so expectConversions can check results and rejections alike as strings. The
// PrepareItem tests go one step higher: they pass a source name, a separate result buffer and an
// alias list, and check the three-way answer as well as the text. The last test works at the edge
// of NAME_BUFFER_SIZE, where one more character must not be written.
constexpr const char* REJECTED = "<rejected>";

// The converted name, or REJECTED.
std::string convert(const std::string& name, unsigned kind, const ConversionOptions& options = {}) {
  // Shared by all calls, since each one overwrites it; the result is returned as a copy, so a
  // later call can't change it.
  static char buffer[NAME_BUFFER_SIZE];
  // The closing NUL is copied too, so the longest name that fits has NAME_BUFFER_SIZE - 1
  // characters.
  EXPECT_LT(name.size(), NAME_BUFFER_SIZE);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  size_t length = name.size();
  // length goes in as the name's length and comes back as the new one. The strlen check below
  // makes sure that the terminator moved with it.
  if (!convertName(buffer, &length, kind, options)) return REJECTED;
  EXPECT_EQ(std::strlen(buffer), length);
  return std::string(buffer, length);
}

struct Case {
  const char* id;
  const char* name;
  const char* result;
};

void expectConversions(unsigned kind, std::initializer_list<Case> cases,
                       const ConversionOptions& options = {}) {
  for (const Case& c : cases) {
    // Names the row in a failure message. EXPECT_EQ doesn't stop the loop, so the remaining rows
    // still run.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(convert(c.name, kind, options), c.result);
  }
}

// In "all-steps" the ";id=1" part goes but the query after it stays, "//", "/./" and "c/../"
// collapse to give "/a/b/d", and %41 becomes A. The characters %, &, ;, = and ? stay encoded
// because decoded they would change how the name reads: "/%2541" must not turn into "/%41", which
// a second pass would make "/A". A "%" with fewer than two digits after it is copied as it stands.
// Path steps stop at the "?", so "/a?x=//./../" is unchanged.
TEST(ConvertName, Requests) {
  expectConversions(CONVERT_FILE,
                    {
                        {"all-steps", "/a//b/./c/../d;id=1?x=%41", "/a/b/d?x=A"},
                        {"encoded-question-mark-stays", "/a?q=%3F%3f", "/a?q=%3F%3f"},
                        {"encoded-specials-stay", "/%25%26%3B%3D%20%7e%7F", "/%25%26%3B%3D ~%7F"},
                        {"decoded-once", "/%2541", "/%2541"},
                        {"percent-at-end", "/a%", "/a%"},
                        {"percent-one-digit-at-end", "/a%4", "/a%4"},
                        {"fragment-cut", "/a.html#top?x", "/a.html"},
                        {"semicolon-without-query", "/a;jsessionid=1", "/a"},
                        {"semicolon-in-query-stays", "/a?b;c", "/a?b;c"},
                        {"backslashes-before-query", "\\dir\\a?b\\c", "/dir/a?b\\c"},
                        {"leading-colon", ":dir:a:b", "/dir/a/b"},
                        {"double-slash-after-colon", "/go/http://x//y", "/go/http://x/y"},
                        {"dotdot-at-start", "/../a", "/a"},
                        {"dotdot-first-segment", "a/../b", "b"},
                        {"dotdot-twice", "/x/y/../../z", "/z"},
                        {"slashes-in-query-stay", "/a?x=//./../", "/a?x=//./../"},
                        {"empty", "", ""},
                    });
}

TEST(ConvertName, RequestDirSuffix) {
  ConversionOptions options;
  options.dirSuffix = "index.html";
  // Must equal the length of dirSuffix: "index.html" has 10 characters.
  options.dirSuffixLength = 10;
  // The suffix goes only if a slash stands right before it and the path ends there, with or
  // without a query. "/index.html" leaves "/", but a bare "index.html" is kept, as removing it
  // would leave an empty name.
  expectConversions(CONVERT_FILE,
                    {{"removed", "/dir/index.html", "/dir/"},
                     {"query-kept", "/dir/index.html?a=1", "/dir/?a=1"},
                     {"needs-slash-before", "/dir/xindex.html", "/dir/xindex.html"},
                     {"path-must-be-longer", "index.html", "index.html"},
                     {"only-slash", "/index.html", "/"}},
                    options);
}

// In the first row scheme and host are lower-cased, the dot after the host goes, 0080 loses its
// zeros and then goes as http's default port 80, and a "/" is added for the missing path. A port
// of only zeros keeps one of them. For schemes such as mailto only the scheme is lower-cased,
// because the rest may depend on case.
TEST(ConvertName, Referrers) {
  expectConversions(
      CONVERT_REF,
      {
          {"scheme-host-dot-port", "HTTP://WWW.Example.COM.:0080", "http://www.example.com/"},
          {"other-port-kept", "http://x.org:08080/a", "http://x.org:8080/a"},
          {"zero-port", "http://x.org:000/a", "http://x.org:0/a"},
          {"https-default", "https://x.org:443/a?b", "https://x.org/a?b"},
          {"query-after-host", "http://x.org?q=1", "http://x.org/?q=1"},
          {"path-case-kept", "http://X.org/A/B", "http://x.org/A/B"},
          {"backslashes", "http:\\\\x.org\\a?b\\c", "http://x.org/a?b\\c"},
          {"file-rejected", "file:///etc/passwd", REJECTED},
          {"FILE-rejected", "FILE:///c:/x", REJECTED},
          {"mailto-kept", "MAILTO:Someone@Example.COM", "mailto:Someone@Example.COM"},
          {"unknown-scheme-kept", "Android-App://X.Y", "android-app://X.Y"},
          {"no-colon-rejected", "www.example.com/a", REJECTED},
          {"no-slashes-rejected", "http:www.x.org", REJECTED},
          {"decoded", "http://x.org/%7Euser", "http://x.org/~user"},
          {"fragment", "http://x.org/a#b", "http://x.org/a"},
          {"empty-host", "http://", "http:///"},
      });
}

TEST(ConvertName, BrowsersUsersHostsVirtualHosts) {
  // The limit of two characters applies after the cut: "x " shrinks to "x" and is rejected, and "
  // via x" leaves nothing at all.
  expectConversions(CONVERT_BROW, {{"via-cut", "Mozilla/4.0  via proxy", "Mozilla/4.0"},
                                   {"trailing-spaces", "Lynx   ", "Lynx"},
                                   {"one-char-rejected", "x ", REJECTED},
                                   {"empty-rejected", " via x", REJECTED}});
  expectConversions(CONVERT_USER, {{"backslash", "DOMAIN\\Fred", "DOMAIN/Fred"}});
  ConversionOptions userCase;
  userCase.userCaseInsensitive = true;
  expectConversions(CONVERT_USER, {{"lowered", "DOMAIN\\Fred", "domain/fred"}}, userCase);
  // Only one closing dot is removed, so "a.." keeps its first.
  expectConversions(CONVERT_HOST, {{"dot-and-case", "WWW.Example.COM.", "www.example.com"},
                                   {"one-dot-only", "a..", "a."},
                                   {"address", "10.0.0.1", "10.0.0.1"}});
  expectConversions(CONVERT_VHOST, {{"lowered", "WWW.Example.COM?A", "www.example.com?a"}});
  // Kind 7 gets no conversion here: capitals and "/../" both stay.
  expectConversions(7, {{"other-kind-unchanged", "ABC/../x", "ABC/../x"}});
}

TEST(ConvertName, HostLookup) {
  ConversionOptions options;
  // Stands in for DNS. nullptr means no name was found, and then the address stays as the item's
  // name.
  options.resolveHost = [](DnsResolver*, const char* address) -> const char* {
    return std::strcmp(address, "10.0.0.1") == 0 ? "Host.Example.COM." : nullptr;
  };
  // The resolved name is itself lower-cased and loses its dot, so the host steps run after the
  // lookup. "10.0.0.1." ends in a dot, not a digit: it loses the dot but isn't looked up
  // afterwards, or the stub would have given host.example.com.
  expectConversions(CONVERT_HOST,
                    {{"resolved", "10.0.0.1", "host.example.com"},
                     {"unknown", "10.0.0.2", "10.0.0.2"},
                     {"not-ending-in-digit", "10.0.0.1.", "10.0.0.1"}},
                    options);
}

TEST(ConvertName, SearchTerms) {
  ConversionOptions plain;
  // The two "%41" in the result differ in origin. "%25" is decoded to "%" and so forms a new "%41"
  // that isn't decoded again, while the last "%41" is a plain letter that stays encoded.
  expectConversions(CONVERT_SEARCHWORD,
                    {{"lowered-specials-decoded", "A%26B%3d%2541%41", "a&b=%41%41"}}, plain);
  ConversionOptions threshold;
  // Bytes from this value up are decoded: %E9 is, %41 isn't.
  threshold.decodeThreshold = 0x80;
  threshold.keepCase = true;
  expectConversions(CONVERT_SEARCHWORD, {{"high-decoded-case-kept", "Caf%E9%41", "Caf\xE9%41"}},
                    threshold);
  // Punctuation and white space between words shrink to one space, with none left at either end. A
  // minus survives only where a word starts, and a dot only inside a word: "v1.2" keeps its dot,
  // "end." and ".x" lose theirs. A query with no word left is rejected.
  expectConversions(CONVERT_SEARCHQUERY,
                    {
                        {"punctuation", "\"big\"+(cats),dogs", "big cats dogs"},
                        {"minus-begins-word", "cats -dogs", "cats -dogs"},
                        {"minus-inside-word", "x-ray", "x ray"},
                        {"minus-after-plus", "a+-b", "a -b"},
                        {"minus-before-dot", "-.net", "net"},
                        {"lone-minus", "a - b", "a b"},
                        {"dots", "v1.2 end. .x", "v1.2 end x"},
                        {"white-space", "a\tb\r\nc", "a b c"},
                        {"encoded-plus-stays", "a%2bb", "a%2bb"},
                        {"only-punctuation-rejected", " ( + ) ", REJECTED},
                        {"empty-rejected", "", REJECTED},
                    },
                    plain);
}

// With "Gecko/" present, a Netscape product after it gives the name; otherwise the version comes
// from an "rv:" or "m18" token that follows a semicolon, and without one only "Mozilla" remains.
// The text after "Gecko/" may be shorter than "Netscape", as in "2002 Ne", and must not be read
// past its end. Older "Mozilla/4.7" becomes "Netscape/4.7". For the others a space before a digit
// turns into "/", unless it starts the name.
TEST(ConvertName, BrowserSummaryNames) {
  expectConversions(
      CONVERT_BROWSUM,
      {
          {"netscape-7",
           "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.0.1) Gecko/20020823 Netscape/7.0",
           "Netscape/7.0"},
          {"netscape-6",
           "Mozilla/5.0 (Windows; U; Win98; en-US; m18) Gecko/20010131 Netscape6/6.01",
           "Netscape/6.01"},
          {"rv-token", "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.0.1) Gecko/20020830",
           "Mozilla/1.0.1"},
          {"milestone", "Mozilla/5.0 (X11; U; Linux; en-US; m18) Gecko/20001010", "Mozilla/M18"},
          {"token-not-after-semicolon", "Mozilla/5.0 (X11 rv:1.0) Gecko/2002", "Mozilla"},
          {"no-gecko", "Mozilla/5.0 (compatible; Konqueror/3)", "Mozilla"},
          {"short-after-gecko", "Mozilla/5.0 (X; rv:1.0) Gecko/2002 Ne", "Mozilla/1.0"},
          {"old-mozilla", "Mozilla/4.7 [en]", "Netscape/4.7 [en]"},
          {"old-mozilla-space", "Mozilla 4.7", "Netscape/4.7"},
          {"galeon", "Galeon; 1.2.5", "Galeon/1.2.5"},
          {"opera", "Opera 6.0", "Opera/6.0"},
          {"no-digit-after-space", "Opera x", "Opera x"},
          {"leading-space", " 6", " 6"},
      });
}

TEST(PrepareItem, ResultsWithAliases) {
  AliasEntry* aliases = nullptr;
  ASSERT_TRUE(addAlias(&aliases, call("FILEALIAS", "/old/*", "/new/$1")));
  ASSERT_TRUE(addAlias(&aliases, call("FILEALIAS", "/same", "/same")));
  static char result[NAME_BUFFER_SIZE];
  ConversionOptions options;
  EXPECT_EQ(prepareItem("/a/b", result, aliases, options, CONVERT_FILE), PREPARE_UNCHANGED);
  // An alias matches, but its output equals the input, so the answer is still unchanged.
  EXPECT_EQ(prepareItem("/same", result, aliases, options, CONVERT_FILE), PREPARE_UNCHANGED);
  EXPECT_EQ(prepareItem("/a//b", result, aliases, options, CONVERT_FILE), PREPARE_CHANGED);
  EXPECT_STREQ(result, "/a/b");
  // "/old//x/./y" is converted to "/old/x/y"; the star then matches "x/y", which replaces $1.
  EXPECT_EQ(prepareItem("/old//x/./y", result, aliases, options, CONVERT_FILE), PREPARE_CHANGED);
  EXPECT_STREQ(result, "/new/x/y");
  EXPECT_EQ(prepareItem("/x", result, nullptr, options, CONVERT_FILE), PREPARE_UNCHANGED);
  // A browser name of one character fails the conversion, and that failure is passed on.
  EXPECT_EQ(prepareItem("x", result, nullptr, options, CONVERT_BROW), PREPARE_REJECTED);
  // The conversion runs before the alias list.
  EXPECT_EQ(prepareItem("/old/%41", result, aliases, options, CONVERT_FILE), PREPARE_CHANGED);
  EXPECT_STREQ(result, "/new/A");
}

TEST(PrepareItem, LongNamesNeverOverrun) {
  static char result[NAME_BUFFER_SIZE];
  ConversionOptions options;
  std::string biggest(NAME_BUFFER_SIZE - 1, 'a');  // the longest name a buffer holds
  EXPECT_EQ(prepareItem(biggest.c_str(), result, nullptr, options, CONVERT_FILE),
            PREPARE_UNCHANGED);
  // One character more leaves no room for the NUL. The name is rejected, not cut short.
  std::string tooBig(NAME_BUFFER_SIZE, 'a');
  EXPECT_EQ(prepareItem(tooBig.c_str(), result, nullptr, options, CONVERT_FILE), PREPARE_REJECTED);

  // The referrer slash and "Mozilla" to "Netscape" would each pass the limit: skipped.
  std::string ref = "http://" + std::string(MAX_NAME_LENGTH - 7, 'h');
  // ref has 7 + (MAX_NAME_LENGTH - 7) characters, exactly the limit, so the slash is left out.
  // With one character fewer the slash fits and brings the name to the limit.
  EXPECT_EQ(prepareItem(ref.c_str(), result, nullptr, options, CONVERT_REF), PREPARE_UNCHANGED);
  std::string shorter = ref.substr(0, ref.size() - 1);
  EXPECT_EQ(prepareItem(shorter.c_str(), result, nullptr, options, CONVERT_REF), PREPARE_CHANGED);
  EXPECT_EQ(std::strlen(result), MAX_NAME_LENGTH);
  // 7 + (NAME_BUFFER_SIZE - 8) characters fill the buffer up to the NUL, and "Netscape" is one
  // letter longer than "Mozilla".
  std::string moz = "Mozilla" + std::string(NAME_BUFFER_SIZE - 8, 'x');
  EXPECT_EQ(prepareItem(moz.c_str(), result, nullptr, options, CONVERT_BROWSUM), PREPARE_UNCHANGED);

  // A 32 KB request of escapes, one truncated at the very end.
  std::string escapes;
  while (escapes.size() + 3 < NAME_BUFFER_SIZE - 2) escapes += "%41";
  escapes += "%4";
  EXPECT_EQ(prepareItem(escapes.c_str(), result, nullptr, options, CONVERT_FILE), PREPARE_CHANGED);
  // Each "%41" shrinks to one A. The 2 taken off is the length of the cut "%4", which stays.
  EXPECT_EQ(std::string(result), std::string((escapes.size() - 2) / 3, 'A') + "%4");

  // A 32 KB browser name and search query.
  std::string words;
  while (words.size() + 2 < NAME_BUFFER_SIZE - 1) words += "-.";
  // No word is left among the dashes and dots, so the result is empty and the name rejected.
  EXPECT_EQ(prepareItem(words.c_str(), result, nullptr, options, CONVERT_SEARCHQUERY),
            PREPARE_REJECTED);
}

}  // namespace
