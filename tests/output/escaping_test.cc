// writeEscaped in each of its modes, writeUrl, the control-character sets and the four
// display-length counters.
#include "output/escaping.h"

#include <gtest/gtest.h>

#include <string>

#include "memory_stream.h"
#include "report/formatting.h"

namespace {

// Runs writeEscapedWith over one text and returns what it wrote, so that a case comes down to
// comparing two strings. The charset decides, through the control table, which bytes count as
// controls; options holds only a pointer to that table, so the array has to outlive the call. The
// utf8 flag stays at its default here: naming UTF-8 as the charset picks the table but does not
// ask for sequence checking, which is why the invalid UTF-8 test fills in its own options.
std::string escaped(const char* text, int mode, bool raw = false, bool cgi = false,
                    const char* charset = "us-ascii") {
  bool controls[256];
  buildControlChars(charset, controls);
  EscapeOptions options;
  options.rawLanguageText = raw;
  options.cgi = cgi;
  options.controlChars = controls;
  MemoryStream out;
  writeEscapedWith(out.file(), text, mode, options);
  return out.text();
}

TEST(WriteEscaped, Modes) {
  struct Case {
    const char* id;
    const char* text;
    int mode;
    bool raw, cgi;
    const char* expected;
  };
  const Case cases[] = {
      {"mode 0 copies", "<b>&\"\\<\x01", ESCAPE_NONE, false, false, "<b>&\"\\<\x01"},
      {"mode 1 entities", "a<b>c&d\"e", ESCAPE_LANGUAGE, false, false,
       "a&lt;b&gt;c&amp;d&quot;e"},
      {"mode 1 backslash escapes", "\\<i\\> \\& \\\" \\\\", ESCAPE_LANGUAGE, false, false,
       "<i> & \" \\"},
      {"mode 1 other backslash", "a\\b\\", ESCAPE_LANGUAGE, false, false, "a\\b\\"},
      {"mode 1 controls pass", "a\x01\x1f" "b", ESCAPE_LANGUAGE, false, false, "a\x01\x1f" "b"},
      {"mode 1 raw", "a<b>\\<", ESCAPE_LANGUAGE, true, false, "a<b>\\<"},
      {"mode 2 without cgi is mode 1", "x\\<y", ESCAPE_HOSTNAME, false, false, "x<y"},
      {"mode 2 cgi keeps backslash before <", "x\\<y", ESCAPE_HOSTNAME, false, true,
       "x\\&lt;y"},
      {"mode 2 cgi takes \\& and \\\\", "a\\&b\\\\c\x02", ESCAPE_HOSTNAME, false, true,
       "a&b\\c?"},
      {"mode 3 no backslash escapes", "\\<a\x07\x7f", ESCAPE_ITEM, false, false,
       "\\&lt;a??"},
      {"mode 3 ignores raw", "<", ESCAPE_ITEM, true, false, "&lt;"},
      {"mode 3 tab is not a control", "a\tb", ESCAPE_ITEM, false, false, "a\tb"},
      {"mode 4 hex controls", "img dir/\x01\x1b&", ESCAPE_URL, false, false,
       "img dir/%01%1B&amp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(escaped(c.text, c.mode, c.raw, c.cgi), c.expected);
  }
}

TEST(WriteEscaped, LongTextComesOutWhole) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    // Each 4 bytes grow to 11, so 400 bytes of input must give 1100 of output with nothing lost or
    // repeated on the way.
    text += "ab<&";
    expected += "ab&lt;&amp;";
  }
  EXPECT_EQ(escaped(text.c_str(), ESCAPE_ITEM), expected);
}

TEST(ControlChars, HighControlsForIsoSets) {
  const char text[] = "a\x85" "b";
  // 0x85 lies in the range 0x80 to 0x9F, which the ISO sets reserve for controls; the table for
  // armscii-8 treats it the same way.
  EXPECT_EQ(escaped(text, ESCAPE_ITEM, false, false, "ISO-8859-1"), "a?b");
  EXPECT_EQ(escaped(text, ESCAPE_ITEM, false, false, "armscii-8"), "a?b");
  // The byte survives because the helper leaves utf8 unset; with the flag on, a stray 0x85 would
  // be replaced.
  EXPECT_EQ(escaped(text, ESCAPE_ITEM, false, false, "UTF-8"), text);
  bool controls[256];
  buildControlChars("us-ascii", controls);
  // The array starts uninitialised, so the false entries are as much a result of buildControlChars
  // as the true ones. Tab is exempt, but newline is not.
  EXPECT_FALSE(controls[0]);
  EXPECT_FALSE(controls['\t']);
  EXPECT_TRUE(controls['\n']);
  EXPECT_TRUE(controls[127]);
  EXPECT_FALSE(controls[128]);
}

TEST(WriteEscaped, InvalidUtf8OnAUtf8Page) {
  // Any byte that is not part of a valid sequence becomes U+FFFD (or "%XX" in an address);
  // valid sequences pass whole, and texts trusted as they are stay untouched.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    const char* id;
    const char* text;
    int mode;
    bool raw;
    std::string expected;
  };
  // Replacement goes byte by byte, so the number of r's equals the number of bad bytes: a sequence
  // cut after \xE2\x82 gives two. Well-formed bit patterns are refused too when their value is not
  // allowed: \xC0\xAF would decode to a slash, \xED\xA0\x80 to U+D800 and \xF4\x90\x80\x80 to
  // U+110000.
  const Case cases[] = {
      {"valid two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80<", ESCAPE_ITEM,
       false, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&lt;"},
      {"stray continuation byte",
       "a\x80"
       "b",
       ESCAPE_ITEM, false, "a" + r + "b"},
      {"Latin-1 byte", "caf\xE9!", ESCAPE_LANGUAGE, false, "caf" + r + "!"},
      {"cut at the end", "x\xE2\x82", ESCAPE_ITEM, false, "x" + r + r},
      {"overlong slash", "\xC0\xAF", ESCAPE_ITEM, false, r + r},
      {"overlong three bytes", "\xE0\x80\xAF", ESCAPE_ITEM, false, r + r + r},
      {"surrogate", "\xED\xA0\x80", ESCAPE_ITEM, false, r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", ESCAPE_ITEM, false, r + r + r + r},
      {"U+FFFE", "\xEF\xBF\xBE", ESCAPE_ITEM, false, r + r + r},
      {"U+FFFF", "\xEF\xBF\xBF", ESCAPE_HOSTNAME, false, r + r + r},
      {"address", "/a\xFF\xC3\xA9", ESCAPE_URL, false, "/a%FF\xC3\xA9"},
      {"program text", "\xFF", ESCAPE_NONE, false, "\xFF"},
      {"raw language text", "\xFF", ESCAPE_LANGUAGE, true, "\xFF"},
  };
  bool controls[256];
  buildControlChars("UTF-8", controls);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EscapeOptions options;
    options.rawLanguageText = c.raw;
    options.controlChars = controls;
    // Sequence checking depends on this flag, not on the table built for UTF-8 above.
    options.utf8 = true;
    MemoryStream out;
    writeEscapedWith(out.file(), c.text, c.mode, options);
    EXPECT_EQ(out.text(), c.expected);
  }
  // A page in another character set keeps its bytes.
  EXPECT_EQ(escaped("caf\xE9", ESCAPE_ITEM, false, false, "ISO-8859-1"), "caf\xE9");
}

TEST(WriteUrl, SafeBytesAndEscapes) {
  MemoryStream out;
  // A percent sign passes unchanged, so an address that is already escaped is not escaped twice.
  // The space becomes %20 here, though ESCAPE_URL keeps it, and & becomes an entity because the
  // address goes into HTML.
  writeUrl(out.file(), "/a b/c?d=1&e=~x_y%+,;:@$\"<\x80");
  EXPECT_EQ(out.text(), "/a%20b/c?d=1&amp;e=~x_y%+,;:@$%22%3C%80");
}

TEST(DisplayLength, Counters) {
  EXPECT_EQ(byteLength(""), 0u);
  // Five bytes for four characters: this counter does not decode.
  EXPECT_EQ(byteLength("caf\xc3\xa9"), 5u);
  EXPECT_EQ(entityLength(""), 0u);
  EXPECT_EQ(entityLength("Caf&eacute;"), 4u);
  EXPECT_EQ(entityLength("a&b"), 3u);      // no closing semicolon: byte length
  EXPECT_EQ(entityLength("a;b"), 3u);      // a lone semicolon counts
  EXPECT_EQ(entityLength("&lt;&gt;"), 2u);
  // Each of these characters takes two columns, so 3 x 2 = 6, although the text has nine bytes.
  EXPECT_EQ(utf8Length("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"), 6u);  // three CJK characters
  EXPECT_EQ(utf8Length("ab"), 2u);
  EXPECT_EQ(utf8Length("\xe6\x97"), 2u);   // cut sequence: one column per byte
  // The escape sequences take no columns. The four bytes between them are two double-width
  // characters, 4 columns, and ab adds 2.
  EXPECT_EQ(iso2022jpLength("\x1b$B\x46\x7c\x4b\x5c\x1b(Bab"), 6u);
}

}  // namespace
