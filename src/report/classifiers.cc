// Browser and operating-system classifiers. Every rule is a case-sensitive substring search
// over the user agent, so each classification is linear in the agent's length.
#include "report/classifiers.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "input/filters.h"
#include "report/search_terms.h"

namespace {

// Compares ranges directly instead of calling isdigit, so the result does not depend on the locale
// and bytes above 0x7F are no problem.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
bool contains(const char* text, const char* token) { return std::strstr(text, token) != nullptr; }

// ---- Browsers

// clang-format off
constexpr const char* kBrowserTokens[] = {
    "Mosaic", "mosaic", "Konqueror", "Galeon", "Phoenix", "Firebird", "Firefox", "Chimera",
    "Camino", "Chrome", "Safari", "WebTV", "Opera", "NetFront", "IEMobile", "Trident", "MSIE",
};
// Indexed by the major version digit after "Trident/" minus '4', so Trident/4 is MSIE 8.0 and
// Trident/7 is MSIE 11.0. browserOf checks the range 4 to 7 first.
constexpr const char* kTridentNames[] = {"MSIE 8.0", "MSIE 9.0", "MSIE 10.0", "MSIE 11.0"};
// clang-format on

bool isVersionChar(char c) { return isAlnum(c) || c == '+' || c == '-' || c == '.'; }

// Stops at the first character outside a version, at the latest at the terminating zero, which
// isVersionChar rejects.
const char* skipVersion(const char* p) {
  while (isVersionChar(*p)) ++p;
  return p;
}

// ---- Operating systems

// The first of "Windows", "WinNT" and "Win9" at or after from, and the text after it (after
// "Win" for the short forms, so that "Win95" reads as "95" and "WinNT" as "NT").
const char* findWindows(const char* from, const char** after) {
  // All three tokens are tried and the earliest position wins, so the order of the list does not
  // matter. When nothing is found the result is null and the output pointer stays untouched.
  const char* best = nullptr;
  for (const char* token : {"Windows", "WinNT", "Win9"}) {
    const char* p = std::strstr(from, token);
    if (p && (!best || p < best)) {
      best = p;
      *after = p + (token[3] == 'd' ? 7 : 3);
    }
  }
  return best;
}

const char* windowsNt(const char* v, const char* agent) {
  if (startsWith(v, "5.0")) return "Windows:Windows 2000";
  if (startsWith(v, "5.1"))
    return contains(agent, "Windows Phone 6.5") ? "Windows:Windows Phone OS 6.5"
                                                : "Windows:Windows XP";
  if (startsWith(v, "5.2")) return "Windows:Windows Server 2003";
  if (startsWith(v, "6.0")) return "Windows:Windows Vista/Server 2008";
  if (startsWith(v, "6.1")) return "Windows:Windows 7/Server 2008 R2";
  if (startsWith(v, "6.2")) return "Windows:Windows 8/Server 2012";
  if (startsWith(v, "6.3")) return "Windows:Windows 8.1/Server 2012 R2";
  // Windows 10 and 11 both send NT 10.0; later numbers are not known yet.
  if (startsWith(v, "10.0")) return "Windows:Windows 10/11";
  // Comes after the test for 10.0, which would otherwise be caught here. What is left with two
  // digits, or with a first digit from 5 to 9, is unknown; the rest, such as "4.0" or a bare "NT",
  // counts as NT 4.0.
  if (isDigit(v[0]) && isDigit(v[1])) return "Windows:Unknown Windows";
  if (v[0] >= '5' && v[0] <= '9') return "Windows:Unknown Windows";
  return "Windows:Windows NT 4.0";
}

const char* windowsPhone(const char* p) {
  while (*p == ' ') ++p;
  // "Search" is an optional word between "Phone" and "OS", skipped so that both forms reach the
  // same version tests.
  if (startsWith(p, "Search")) {
    p += 6;
    while (*p == ' ') ++p;
  }
  // Without "OS" no version is read, even if a number follows.
  if (!startsWith(p, "OS")) return "Windows:Windows Phone OS Unknown";
  p += 2;
  while (*p == ' ') ++p;
  if (startsWith(p, "7.0")) return "Windows:Windows Phone OS 7.0";
  if (startsWith(p, "7.1") || startsWith(p, "7.5")) return "Windows:Windows Phone OS 7.5";
  if (startsWith(p, "7.8")) return "Windows:Windows Phone OS 7.8";
  if (startsWith(p, "8.0")) return "Windows:Windows Phone OS 8.0";
  if (startsWith(p, "8.1")) return "Windows:Windows Phone OS 8.1";
  return "Windows:Windows Phone OS Unknown";
}

// Tests what directly follows the Windows token first. The prefixes come before the searches for
// "16bit" and "32bit", which look through all the remaining text and would otherwise win over a
// named version.
const char* windowsVersion(const char* t, const char* agent) {
  if (startsWith(t, "95")) return "Windows:Windows 95";
  // Windows ME also calls itself 98, as in "Windows 98; Win 9x 4.90", and the later token tells
  // them apart.
  if (startsWith(t, "98"))
    return contains(t, "Win 9x 4.9") ? "Windows:Windows ME" : "Windows:Windows 98";
  // Steps over "NT" and one space if there is one, so "NT 5.1" and "NT5.1" both arrive as "5.1".
  if (startsWith(t, "NT")) return windowsNt(t[2] == ' ' ? t + 3 : t + 2, agent);
  if (startsWith(t, "CE")) return "Windows:Windows CE";
  if (startsWith(t, "Phone")) return windowsPhone(t + 5);
  if (startsWith(t, "XP")) return "Windows:Windows XP";
  if (startsWith(t, "2000")) return "Windows:Windows 2000";
  // Accepts "ME", "Me" and "Millennium". The first letter is checked before the second, so a text
  // that ends early is not read past its end.
  if (t[0] == 'M' && (t[1] == 'E' || t[1] == 'e' || startsWith(t + 1, "illennium")))
    return "Windows:Windows ME";
  if (startsWith(t, "3.1")) return "Windows:Windows 3.1x/NT 3.51";
  if (startsWith(t, "16") || contains(t, "16bit") || contains(t, "16-bit"))
    return "Windows:Windows 16-bit";
  if (startsWith(t, "32") || contains(t, "32bit") || contains(t, "32-bit"))
    return "Windows:Windows 32-bit";
  return "Windows:Unknown Windows";
}

const char* windowsOf(const char* text, const char* agent) {
  const char* after = nullptr;
  const char* found = findWindows(text, &after);
  if (!found) return nullptr;
  // A long token followed directly by ";" has no version, as in "Windows; U; Windows NT 5.1". The
  // search then continues to the next token and reads "NT 5.1"; if there is none, the first
  // position is kept.
  if (after == found + 7 && *after == ';') {
    const char* laterAfter = nullptr;
    if (findWindows(after, &laterAfter)) after = laterAfter;
  }
  // Skips up to two spaces, since the version tests compare from the first character.
  for (int i = 0; i < 2 && *after == ' '; ++i) ++after;
  return windowsVersion(after, agent);
}

const char* androidOf(const char* text) {
  static constexpr const char* kVersions[] = {"0.5", "1.0", "1.1", "1.5", "1.6", "2.0",
                                              "2.1", "2.2", "2.3", "3.0", "3.1", "3.2",
                                              "4.0", "4.1", "4.2", "4.3", "4.4"};
  // Built once, at the first call, and kept for the whole run, so the c_str pointers returned
  // below stay valid for the caller.
  static const std::array<std::string, 17> kNames = [] {
    std::array<std::string, 17> names;
    for (size_t i = 0; i < names.size(); ++i)
      names[i] = std::string("Android:Android ") + kVersions[i];
    return names;
  }();
  const char* p = std::strstr(text, "Android");
  if (!p) return nullptr;
  p += 7;
  if (*p == ' ') {
    // Prefix comparison, so "Android 4.4.2" is reported as 4.4. Versions missing from the list,
    // such as "Android 10", end up as unknown.
    for (size_t i = 0; i < kNames.size(); ++i)
      if (startsWith(p + 1, kVersions[i])) return kNames[i].c_str();
  }
  return "Android:Unknown Android";
}

// A one-digit major version after "prefix" and a space, from low to high; 0 when there is
// none. A digit followed by another digit is a later version that the rule does not name.
int singleDigitVersion(const char* text, const char* prefix, int low, int high) {
  const char* p = std::strstr(text, prefix);
  if (!p) return 0;
  p += std::strlen(prefix);
  // Each character is read after the one before it has passed its test, so the end of the text is
  // not overrun. " 5_1" gives 5, while " 10_3" is rejected at its second digit and gives 0.
  if (*p != ' ' || !isDigit(p[1]) || isDigit(p[2])) return 0;
  const int n = p[1] - '0';
  return n >= low && n <= high ? n : 0;
}

// The version names are fixed per major version and shifted by the lowest one: "CPU iPhone OS 5_1"
// gives 5 and so kIphone[3], "iPhone 5.0". The ranges passed to singleDigitVersion must match the
// array lengths.
const char* appleMobileOf(const char* text) {
  static constexpr const char* kIphone[] = {"iOS (Apple):iPhone 2.0", "iOS (Apple):iPhone 3.0",
                                            "iOS (Apple):iPhone 4.0", "iOS (Apple):iPhone 5.0",
                                            "iOS (Apple):iPhone 6.0", "iOS (Apple):iPhone 7.0"};
  static constexpr const char* kIpod[] = {"iOS (Apple):iPod 2.0", "iOS (Apple):iPod 3.0",
                                          "iOS (Apple):iPod 4.0", "iOS (Apple):iPod 5.0",
                                          "iOS (Apple):iPod 6.0", "iOS (Apple):iPod 7.0"};
  static constexpr const char* kIpad[] = {"iOS (Apple):iPad 3.2", "iOS (Apple):iPad 4.2",
                                          "iOS (Apple):iPad 5.0", "iOS (Apple):iPad 6.0",
                                          "iOS (Apple):iPad 7.0"};
  if (contains(text, "iPhone; U; CPU") || contains(text, "iPhone; CPU")) {
    // The first release carries no version number, just this phrase, so it has to be recognised
    // before the number is looked for.
    if (contains(text, "CPU like Mac OS X")) return "iOS (Apple):iPhone 1.0";
    const int n = singleDigitVersion(text, "CPU iPhone OS", 2, 7);
    return n ? kIphone[n - 2] : "iOS (Apple):iPhone Unknown";
  }
  if (contains(text, "iPad; U; CPU") || contains(text, "iPad; CPU")) {
    const int n = singleDigitVersion(text, "CPU OS", 3, 7);
    // The iPad list starts at 3, hence the different shift: "CPU OS 4_3" gives kIpad[1], "iPad
    // 4.2".
    return n ? kIpad[n - 3] : "iOS (Apple):iPad Unknown";
  }
  if (contains(text, "iPod; U; CPU") || contains(text, "iPod; CPU")) {
    if (contains(text, "CPU like Mac OS X")) return "iOS (Apple):iPod 1.0";
    const int n = singleDigitVersion(text, "CPU iPhone OS", 2, 7);
    return n ? kIpod[n - 2] : "iOS (Apple):iPod Unknown";
  }
  return nullptr;
}

// "Mac OS X 10.N" with the whole minor number (10_15 is 10.15); minor numbers up to 99.
const char* macOsXOf(const char* text) {
  constexpr unsigned kMinors = 100;
  // One name for each minor number, built on first use and kept, so that the returned pointers
  // last. Raising kMinors widens the accepted range with it.
  static const std::array<std::string, kMinors> kNames = [] {
    std::array<std::string, kMinors> names;
    for (unsigned i = 0; i < kMinors; ++i) names[i] = "Apple:Mac OS X 10." + std::to_string(i);
    return names;
  }();
  const char* p = std::strstr(text, "Mac OS X");
  if (!p) return nullptr;
  p += 8;
  if (*p == ' ') ++p;
  // Both separators occur, "10.4" and "10_15_7". The digits up to the next non-digit form the
  // minor number, so the second gives 15.
  if (p[0] == '1' && p[1] == '0' && (p[2] == '.' || p[2] == '_') && isDigit(p[3])) {
    const char* digits = p + 3;
    const char* q = digits;
    while (isDigit(*q)) ++q;
    unsigned minor = 0;
    const auto parsed = std::from_chars(digits, q, minor);
    // A number too large for the type sets an error and one of 100 or more fails the comparison,
    // so neither can index the names; both are reported as unknown.
    if (parsed.ec == std::errc() && minor < kMinors) return kNames[minor].c_str();
  }
  return "Apple:Mac OS X Unknown";
}

struct OsToken {
  const char* token;
  const char* name;
};
// clang-format off
constexpr OsToken kOtherSystems[] = {
    {"Linux", "Unix:Linux"},     {"linux", "Unix:Linux"},      {"BSD", "Unix:BSD"},
    {"SunOS", "Unix:SunOS"},     {"sunos", "Unix:SunOS"},      {"HP-UX", "Unix:HP-UX"},
    {"HPUX", "Unix:HP-UX"},      {"hp-ux", "Unix:HP-UX"},      {"hpux", "Unix:HP-UX"},
    {"IRIX", "Unix:IRIX"},       {"irix", "Unix:IRIX"},        {"AIX", "Unix:AIX"},
    {"aix", "Unix:AIX"},         {"OSF1", "Unix:OSF1"},        {"VMS", "OpenVMS"},
    {"X11", "Unix:Other Unix"},  {"WebTV", "WebTV"},           {"OS/2", "OS/2"},
    {"BeOS", "BeOS"},            {"RISC OS", "RISC OS"},       {"Amiga", "Amiga"},
    {"Symbian", "Symbian OS"},   {"PalmOS", "Palm OS"},        {"PalmSource", "Palm OS"},
    {"Atari", "Atari"},
};
// clang-format on

}  // namespace

// The result points into the agent or to a constant, without a copy, so the agent has to stay
// alive as long as the result is used.
std::string_view browserOf(const char* agent) {
  // The order of the tokens decides, not their position in the agent. Chrome agents also contain
  // "Safari", so "Chrome" is listed first; likewise "Opera" and "Trident" come before "MSIE".
  for (const char* token : kBrowserTokens) {
    const char* p = std::strstr(agent, token);
    if (!p) continue;
    const size_t length = std::strlen(token);
    const char* e = p + length;
    // "Trident" is the one token that starts with "T", so the letter is enough to recognise it.
    // Another major version falls through and is reported under its own name, such as
    // "Trident/8.0".
    if (token[0] == 'T' && e[0] == '/' && e[1] >= '4' && e[1] <= '7')
      return kTridentNames[e[1] - '4'];
    // Takes the version along with the name: from "Firefox/115.0 x" the result is "Firefox/115.0",
    // and "MSIE 6.0;" gives "MSIE 6.0".
    if (*e == '/' || *e == ' ') e = skipVersion(e + 1);
    // Galeon, the one token in "G", may put its version after "; ", so "Galeon; 1.2" is kept
    // whole.
    if (token[0] == 'G' && e[0] == ';' && e[1] == ' ' && isDigit(e[2])) e = skipVersion(e + 2);
    return std::string_view(p, size_t(e - p));
  }
  const size_t length = std::strlen(agent);
  if (!startsWith(agent, "Mozilla")) return std::string_view(agent, length);
  // The length test keeps agent + 9, the place after "Mozilla/4", inside the string.
  if (length > 9 && (contains(agent + 9, "compatible") || contains(agent + 9, "Compatible")))
    return "Netscape (compatible)";
  // An agent claiming Mozilla 5 without a known token is returned whole, as the part before the
  // first space would say little. Older ones are cut there: "Mozilla/4.7 [en]" gives
  // "Mozilla/4.7".
  if (length > 8 && agent[8] == '5') return std::string_view(agent, length);
  const char* space = std::strchr(agent + 7, ' ');
  return std::string_view(agent, space ? size_t(space - agent) : length);
}

// The first rule that matches wins, and the order is needed: Android agents also contain "Linux",
// and iPhone agents contain "like Mac OS X", so both are tested before those more general names.
// The result is a constant or a name kept for the whole run.
const char* operatingSystemOf(const char* agent, const FilterEntry* robots) {
  // Robots come first because many of them send a browser's agent, system name included. A null
  // list skips the test.
  if (robots && evaluateFilter(agent, false, robots)) return "Robots";
  const char* text = startsWith(agent, "Mozilla") ? agent + 7 : agent;
  if (const char* name = windowsOf(text, agent)) return name;
  if (const char* name = androidOf(text)) return name;
  if (const char* name = appleMobileOf(text)) return name;
  if (const char* name = macOsXOf(text)) return name;
  if (contains(text, "Mac")) return "Apple:Macintosh";
  // The first row found wins, so the named systems come before "X11", which many of them also
  // send: "X11; SunOS" is SunOS and not "Other Unix".
  for (const OsToken& row : kOtherSystems)
    if (contains(text, row.token)) return row.name;
  return "OS unknown";
}

// Works as an iterator with *start as its state: null asks for the first item, anything else for
// the next. An agent has one browser, so the second call sets null and ends the loop.
void classifyBrowser(const char** start, const char** end, const char* name, const void*) {
  if (*start) {
    *start = nullptr;
    return;
  }
  const std::string_view browser = browserOf(name);
  // An empty agent gives an empty result; *start is still null here, so the caller gets no item.
  if (browser.empty()) return;
  *start = browser.data();
  *end = browser.data() + browser.size();
}

// Follows the same calling pattern as classifyBrowser, but arg must be the list of robot filters
// or null. There is no empty case, as even an empty agent gives "OS unknown".
void classifyOs(const char** start, const char** end, const char* name, const void* arg) {
  if (*start) {
    *start = nullptr;
    return;
  }
  const char* os = operatingSystemOf(name, static_cast<const FilterEntry*>(arg));
  *start = os;
  *end = os + std::strlen(os);
}

// Chooses how a report derives its items from another item's name. Null means the report has no
// such function, so the result has to be tested before it is called.
CutFunction derivedItemsCut(unsigned report) {
  switch (report) {
    case REP_SEARCHQUERY:
    case REP_INTSEARCHQUERY:
      return searchQuery;
    case REP_SEARCHWORD:
    case REP_INTSEARCHWORD:
      return searchWords;
    case REP_BROWSUM:
      return classifyBrowser;
    case REP_OS:
      return classifyOs;
    default:
      return nullptr;
  }
}
