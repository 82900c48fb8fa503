// The writers every markup style shares: text escaped for HTML-like output in five trust
// modes, link targets written as URLs, the set of control characters of the language's
// character set, and the four ways of measuring how many display columns a text takes.
#pragma once

#include <cstddef>
#include <cstdio>

#include "base/text_util.h"

struct Settings;

// How much a text to be escaped is trusted.
enum EscapeMode : int {
  ESCAPE_NONE = 0,      // dates and texts made by the program: copied unchanged
  ESCAPE_LANGUAGE = 1,  // language texts: backslash escapes honoured, controls pass
  ESCAPE_HOSTNAME = 2,  // HOSTNAME: like 1 unless CGI is on
  ESCAPE_ITEM = 3,      // item names from the logs: controls become "?"
  ESCAPE_URL = 4,       // URLs inside attributes: controls become "%XX"
};

// The facts the escaping depends on, taken from the settings and the run.
struct EscapeOptions {
  bool rawLanguageText = false;   // language texts are written unchanged
  bool cgi = false;               // running as a CGI program
  const bool* controlChars;       // 256 entries: true for a control character
  bool utf8 = false;              // the page is UTF-8: bytes outside a valid sequence are
                                  // written as U+FFFD ("%XX" in mode 4)
};

// Fills table[256] with the control characters of a character set: 1..8, 10..31 and 127,
// plus 128..159 when the name (any case) begins with "iso-8859-" or is "armscii-8".
void buildControlChars(const char* charset, bool table[256]);

// The process-wide control-character table used by writeEscaped(Settings); starts as the
// table of a character set with no high controls and is replaced when the language file's
// character set is known (setControlCharset).
const bool* controlCharTable();
void setControlCharset(const char* charset);
// True when the language file's character set, as last given to setControlCharset, is UTF-8.
bool utf8Page();

// The length of the valid UTF-8 sequence at text (1..4), or 0 when the bytes there are not
// one: a stray continuation byte, a cut or overlong sequence, a surrogate, a code point above
// U+10FFFF, or U+FFFE/U+FFFF (which no XML page may hold).
size_t utf8SequenceLength(const unsigned char* text);

// Writes text escaped for HTML-like output: "<" "&lt;", ">" "&gt;", "&" "&amp;", "\""
// "&quot;"; mode decides backslash escapes and control characters (see EscapeMode). On a
// UTF-8 page (options.utf8) modes 1 to 4 write a byte that is not part of a valid sequence
// visibly instead of copying it, so one bad log line cannot make the page ill-formed; modes
// 0 and raw language text stay unchanged copies. A null text writes nothing.
void writeEscapedWith(FILE* out, const char* text, int mode, const EscapeOptions& options);
// The options of the settings: rawLanguageText, CGI, the control table, a UTF-8 page.
EscapeOptions escapeOptionsOf(const Settings* settings);
// writeEscapedWith with the options of the settings.
void writeEscaped(FILE* out, const Settings* settings, const char* text, int mode);

// One character for markup text: '"' "&quot;", '&' "&amp;", '<' "&lt;", '>' "&gt;", any other
// character unchanged; a NUL (MARKCHAR none) writes nothing. The HTML styles' putEscapedChar.
void putCharAsEntity(FILE* out, char c);

// Writes a link target: letters, digits and "$%+,-./:;=?@_~" unchanged, "&" as "&amp;",
// every other byte as "%XX" (upper-case hexadecimal).
void writeUrl(FILE* out, const char* text);

// Display columns of a text; a null text has length 0.
// Byte length (COMPUTER, LATEX, PLAIN, XML): byteLength, base/text_util.h.
// HTML entities count one column each; an unclosed "&" gives the byte length.
size_t entityLength(const char* text);
// UTF-8 pages: a three-byte sequence (1110xxxx 10xxxxxx 10xxxxxx) counts two columns,
// every other byte one.
size_t utf8Length(const char* text);
// ISO-2022-JP pages: the shifts ESC $ B and ESC ( B count nothing, every other byte one.
size_t iso2022jpLength(const char* text);
