// Browser and operating-system classification of real-looking, old and hostile user agents,
// and the cut functions of the derived-item reports.
#include "report/classifiers.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "input/filters.h"
#include "report/search_terms.h"

namespace {

// One agent with both of its expected answers, so the same table drives the browser test and the
// operating-system test, and a new agent is checked for both.
struct AgentCase {
  const char* id;
  const char* agent;
  // Usually a name and version cut from the agent, with the more telling token winning: Chrome
  // over Safari, IEMobile and Opera over MSIE. Some answers are made up instead: Trident/7.0 with
  // rv:11.0 gives MSIE 11.0, and an unrecognised compatible Mozilla gives Netscape (compatible).
  // With nothing recognised, as for curl, the whole agent is the answer.
  const char* browser;
  // A family and a version parted by a colon, or a bare name such as OS/2. The order of the tests
  // matters: iPhone agents also say Mac OS X, and Android agents also say Linux. A later, more
  // exact Windows mention beats an earlier one, so Windows 98 followed by Win 9x 4.90 is Windows
  // ME. Versions outside the known range fall to an Unknown entry, as Mac OS X 10_100 does, and
  // some are grouped: iPhone OS 5_1 counts as 5.0.
  const char* os;
};

// clang-format off
const AgentCase kAgents[] = {
    {"chrome windows 10",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/120.0.0.0 Safari/537.36",
     "Chrome/120.0.0.0", "Windows:Windows 10/11"},
    {"edge",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91",
     "Chrome/120.0.0.0", "Windows:Windows 10/11"},
    {"firefox windows",
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:121.0) Gecko/20100101 Firefox/121.0",
     "Firefox/121.0", "Windows:Windows 10/11"},
    {"firefox linux", "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0",
     "Firefox/121.0", "Unix:Linux"},
    {"safari mac",
     "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
     "Version/17.1 Safari/605.1.15",
     "Safari/605.1.15", "Apple:Mac OS X 10.15"},
    {"mac 10.9 dotted", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10.9; rv:40.0) Firefox/40.0",
     "Firefox/40.0", "Apple:Mac OS X 10.9"},
    {"mac 10.0", "Mozilla/5.0 (Macintosh; U; PPC Mac OS X 10_0) Safari/85", "Safari/85",
     "Apple:Mac OS X 10.0"},
    {"mac 10.10", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_10_5) Safari/600", "Safari/600",
     "Apple:Mac OS X 10.10"},
    {"mac too far", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_100) Safari/1", "Safari/1",
     "Apple:Mac OS X Unknown"},
    {"mac no version", "Mozilla/5.0 (Macintosh; Mac OS X) Foo", "Mozilla/5.0 (Macintosh; Mac OS X) Foo",
     "Apple:Mac OS X Unknown"},
    {"old mac", "Mozilla/4.0 (compatible; MSIE 5.0; Mac_PowerPC)", "MSIE 5.0", "Apple:Macintosh"},
    {"chrome android",
     "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) "
     "Chrome/120.0.0.0 Mobile Safari/537.36",
     "Chrome/120.0.0.0", "Android:Unknown Android"},
    {"old android", "Mozilla/5.0 (Linux; U; Android 4.4.2; en-us) AppleWebKit/534.30 Safari/534.30",
     "Safari/534.30", "Android:Android 4.4"},
    {"iphone current",
     "Mozilla/5.0 (iPhone; CPU iPhone OS 17_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
     "Gecko) Version/17.1 Mobile/15E148 Safari/604.1",
     "Safari/604.1", "iOS (Apple):iPhone Unknown"},
    {"iphone 5", "Mozilla/5.0 (iPhone; CPU iPhone OS 5_1 like Mac OS X) Safari/7534.48.3",
     "Safari/7534.48.3", "iOS (Apple):iPhone 5.0"},
    {"iphone 26", "Mozilla/5.0 (iPhone; CPU iPhone OS 26_0 like Mac OS X) Safari/604.1",
     "Safari/604.1", "iOS (Apple):iPhone Unknown"},
    {"iphone first", "Mozilla/5.0 (iPhone; U; CPU like Mac OS X; en) Safari/419.3",
     "Safari/419.3", "iOS (Apple):iPhone 1.0"},
    {"ipad 4", "Mozilla/5.0 (iPad; U; CPU OS 4_3 like Mac OS X; en-us) Safari/6533.18.5",
     "Safari/6533.18.5", "iOS (Apple):iPad 4.2"},
    {"ipad current", "Mozilla/5.0 (iPad; CPU OS 17_1 like Mac OS X) Safari/604.1", "Safari/604.1",
     "iOS (Apple):iPad Unknown"},
    {"ipod 4", "Mozilla/5.0 (iPod; U; CPU iPhone OS 4_3_3 like Mac OS X) Safari/6533.18.5",
     "Safari/6533.18.5", "iOS (Apple):iPod 4.0"},
    {"ie 11", "Mozilla/5.0 (Windows NT 6.3; Trident/7.0; rv:11.0) like Gecko", "MSIE 11.0",
     "Windows:Windows 8.1/Server 2012 R2"},
    {"ie 8", "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)", "MSIE 8.0",
     "Windows:Windows 7/Server 2008 R2"},
    {"trident 8 kept", "Mozilla/5.0 (Windows NT 6.2; Trident/8.0)", "Trident/8.0",
     "Windows:Windows 8/Server 2012"},
    {"ie 6 xp", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)", "MSIE 6.0",
     "Windows:Windows XP"},
    {"2000", "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)", "MSIE 5.5",
     "Windows:Windows 2000"},
    {"2003", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2)", "MSIE 6.0",
     "Windows:Windows Server 2003"},
    {"vista", "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0)", "MSIE 7.0",
     "Windows:Windows Vista/Server 2008"},
    {"nt 4", "Mozilla/4.0 (compatible; MSIE 4.01; Windows NT)", "MSIE 4.01",
     "Windows:Windows NT 4.0"},
    {"winnt", "Mozilla/4.7 [en] (WinNT; I)", "Mozilla/4.7", "Windows:Windows NT 4.0"},
    {"nt 6.4", "Mozilla/5.0 (Windows NT 6.4) Foo", "Mozilla/5.0 (Windows NT 6.4) Foo",
     "Windows:Unknown Windows"},
    {"nt 11.0", "Mozilla/5.0 (Windows NT 11.0) Foo", "Mozilla/5.0 (Windows NT 11.0) Foo",
     "Windows:Unknown Windows"},
    {"win98", "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98)", "MSIE 5.0", "Windows:Windows 98"},
    {"win98 short", "Mozilla/4.5 [en] (Win98; I)", "Mozilla/4.5", "Windows:Windows 98"},
    {"me", "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98; Win 9x 4.90)", "MSIE 5.5",
     "Windows:Windows ME"},
    {"95", "Mozilla/4.0 (compatible; MSIE 4.0; Windows 95)", "MSIE 4.0", "Windows:Windows 95"},
    {"semicolon prefers later", "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US) Gecko/20060111 Firefox/1.5",
     "Firefox/1.5", "Windows:Windows XP"},
    {"phone 7.5",
     "Mozilla/5.0 (compatible; MSIE 9.0; Windows Phone OS 7.5; Trident/5.0; IEMobile/9.0)",
     "IEMobile/9.0", "Windows:Windows Phone OS 7.5"},
    {"phone 8 without os",
     "Mozilla/5.0 (compatible; MSIE 10.0; Windows Phone 8.0; Trident/6.0; IEMobile/10.0)",
     "IEMobile/10.0", "Windows:Windows Phone OS Unknown"},
    {"phone 6.5", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Windows Phone 6.5)",
     "MSIE 6.0", "Windows:Windows Phone OS 6.5"},
    {"ce", "Mozilla/4.0 (compatible; MSIE 4.01; Windows CE; PPC; 240x320)", "MSIE 4.01",
     "Windows:Windows CE"},
    {"3.1", "Mozilla/2.0 (compatible; MSIE 3.0; Windows 3.1)", "MSIE 3.0",
     "Windows:Windows 3.1x/NT 3.51"},
    {"16-bit", "Mozilla/3.0 (Windows 16-bit; I)", "Mozilla/3.0", "Windows:Windows 16-bit"},
    {"32-bit later", "Mozilla/1.0 (Windows; 32bit)", "Mozilla/1.0", "Windows:Windows 32-bit"},
    {"opera old", "Opera/9.80 (X11; Linux i686; U; en) Presto/2.2.15 Version/10.00", "Opera/9.80",
     "Unix:Linux"},
    {"opera space", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1) Opera 7.11 [en]",
     "Opera 7.11", "Windows:Windows XP"},
    {"konqueror", "Mozilla/5.0 (compatible; Konqueror/3.5; FreeBSD) KHTML/3.5.10 (like Gecko)",
     "Konqueror/3.5", "Unix:BSD"},
    {"galeon", "Mozilla/4.0 (compatible; Galeon; 0.11.1; Linux)", "Galeon; 0.11.1", "Unix:Linux"},
    {"mosaic", "NCSA Mosaic/3.0 (Windows 95)", "Mosaic/3.0", "Windows:Windows 95"},
    {"netscape 4", "Mozilla/4.79 [en] (X11; U; SunOS 5.8 sun4u)", "Mozilla/4.79", "Unix:SunOS"},
    {"old gecko", "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.0.1) Gecko/20020823 Netscape/7.0",
     "Mozilla/5.0 (X11; U; Linux i686; en-US; rv:1.0.1) Gecko/20020823 Netscape/7.0",
     "Unix:Linux"},
    {"googlebot",
     "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
     "Netscape (compatible)", "OS unknown"},
    {"bingbot", "Mozilla/5.0 (compatible; bingbot/2.0; +http://www.bing.com/bingbot.htm)",
     "Netscape (compatible)", "OS unknown"},
    {"googlebot smartphone",
     "Mozilla/5.0 (Linux; Android 6.0.1; Nexus 5X Build/MMB29P) AppleWebKit/537.36 (KHTML, like "
     "Gecko) Chrome/120.0.6099.109 Mobile Safari/537.36 (compatible; Googlebot/2.1; "
     "+http://www.google.com/bot.html)",
     "Chrome/120.0.6099.109", "Android:Unknown Android"},
    {"curl", "curl/8.4.0", "curl/8.4.0", "OS unknown"},
    {"lynx", "Lynx/2.8.9rel.1 libwww-FM/2.14", "Lynx/2.8.9rel.1 libwww-FM/2.14", "OS unknown"},
    {"mozilla alone", "Mozilla", "Mozilla", "OS unknown"},
    {"mozilla short", "Mozilla/4", "Mozilla/4", "OS unknown"},
    {"empty", "", "", "OS unknown"},
    {"junk", "\x01\xff\xfe//;;::", "\x01\xff\xfe//;;::", "OS unknown"},
    {"windows at the end", "Windows", "Windows", "Windows:Unknown Windows"},
    {"amiga", "AmigaVoyager/3.2 (AmigaOS/MC680x0)", "AmigaVoyager/3.2 (AmigaOS/MC680x0)", "Amiga"},
    {"os2", "Mozilla/4.61 [en] (OS/2; U)", "Mozilla/4.61", "OS/2"},
    {"symbian", "Nokia6600/1.0 (Symbian OS 7.0s)", "Nokia6600/1.0 (Symbian OS 7.0s)", "Symbian OS"},
};
// clang-format on

TEST(BrowserOf, TableOfAgents) {
  for (const AgentCase& c : kAgents) {
    // The trace names the table row in a failure message, since the loop shares one check among
    // all agents.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(browserOf(c.agent), c.browser);
  }
}

TEST(OperatingSystemOf, TableOfAgents) {
  for (const AgentCase& c : kAgents) {
    SCOPED_TRACE(c.id);
    // Without a robot list no agent is called a robot: Googlebot gives OS unknown, and its
    // smartphone form is filed under Android like a phone. The result is a C string, so STREQ
    // compares the text and not the pointers.
    EXPECT_STREQ(operatingSystemOf(c.agent, nullptr), c.os);
  }
}

TEST(OperatingSystemOf, RobotsWhenTheRobotListPasses) {
  FilterEntry* robots = nullptr;
  // ASSERT stops the test here if the pattern is not added, because the checks below mean nothing
  // without it.
  ASSERT_EQ(addFilterPattern(&robots, true, "*bot*", false, nullptr), FilterAdd::ADDED);
  // The robot list comes before the platform rules. The agent contains bot and is answered as
  // Robots; the next one does not match and goes on to the platform rules.
  EXPECT_STREQ(operatingSystemOf("Mozilla/5.0 (compatible; Googlebot/2.1)", robots), "Robots");
  EXPECT_STREQ(operatingSystemOf("Mozilla/5.0 (X11; Linux x86_64)", robots), "Unix:Linux");
}

TEST(ClassifyCuts, OneNamePerItem) {
  const char* agent = "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0";
  // A null start asks for the first name in the agent. The cut sets start and end around a name,
  // and the next call, seeing start set, looks for another; null in start means there are no more.
  const char* start = nullptr;
  const char* end = nullptr;
  classifyBrowser(&start, &end, agent, nullptr);
  // Building a string from a null start would be undefined, so the test must stop here and not
  // merely record a failure.
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::string(start, end), "Firefox/121.0");
  // An agent yields one browser only, so the second call must end the sequence. That also leaves
  // start null, ready for the first classifyOs call.
  classifyBrowser(&start, &end, agent, nullptr);
  EXPECT_EQ(start, nullptr);

  classifyOs(&start, &end, agent, nullptr);
  ASSERT_NE(start, nullptr);
  // The range need not lie inside the agent: Unix:Linux does not occur in it, so start and end
  // mark text held elsewhere. The end pointer is one past the last character.
  EXPECT_EQ(std::string(start, end), "Unix:Linux");
  classifyOs(&start, &end, agent, nullptr);
  EXPECT_EQ(start, nullptr);

  // Set again by hand, so that this part starts a new sequence even if the check above failed.
  start = nullptr;
  // An empty agent gives no item at all, whereas browserOf answers it with an empty string.
  classifyBrowser(&start, &end, "", nullptr);
  EXPECT_EQ(start, nullptr);
}

// Very long agents must give a definite answer, without cutting the text short or misreading a
// huge version number.
TEST(ClassifyCuts, HostileAgentsAreBounded) {
  std::string dots = "Mozilla/5.0 (Windows NT 10.0) Firefox/1";
  // Dots count as part of a version, so the token runs to the end of the agent: nine characters of
  // Firefox/1 and all 30000 dots.
  dots += std::string(30000, '.');
  EXPECT_EQ(browserOf(dots.c_str()).size(), 9u + 30000u);  // "Firefox/1" and the dots
  // A minor version of 30000 digits fits no integer type. It must end as Unknown and not wrap
  // round to a version that exists.
  std::string mac = "Mac OS X 10_" + std::string(30000, '9');
  EXPECT_STREQ(operatingSystemOf(mac.c_str(), nullptr), "Apple:Mac OS X Unknown");
  std::string windows;
  // Each Windows; invites a search for a later, more exact mention, so 4000 of them exercise that
  // search over 32000 characters. None names a version, and the answer is Unknown Windows.
  for (int i = 0; i < 4000; ++i) windows += "Windows;";
  EXPECT_STREQ(operatingSystemOf(windows.c_str(), nullptr), "Windows:Unknown Windows");
  // One unbroken run of letters holds no known browser, so the whole agent must come back at full
  // length.
  std::string token(32766, 'M');
  EXPECT_EQ(browserOf(token.c_str()), token);
}

// Derived reports take their items from another item's text, and this lookup gives the function
// that cuts them out. The external and internal search reports share their cuts, one for whole
// queries and one for words.
TEST(DerivedItemsCut, EachDerivedReportHasItsCut) {
  EXPECT_EQ(derivedItemsCut(REP_SEARCHQUERY), &searchQuery);
  EXPECT_EQ(derivedItemsCut(REP_INTSEARCHQUERY), &searchQuery);
  EXPECT_EQ(derivedItemsCut(REP_SEARCHWORD), &searchWords);
  EXPECT_EQ(derivedItemsCut(REP_INTSEARCHWORD), &searchWords);
  EXPECT_EQ(derivedItemsCut(REP_BROWSUM), &classifyBrowser);
  EXPECT_EQ(derivedItemsCut(REP_OS), &classifyOs);
  // Reports that are not derived have no cut, so a caller must check for null before calling the
  // result.
  EXPECT_EQ(derivedItemsCut(REP_REQ), nullptr);
  EXPECT_EQ(derivedItemsCut(REP_SIZE), nullptr);
}

}  // namespace
