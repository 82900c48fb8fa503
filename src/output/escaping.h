// The writers every markup style shares: text escaped for HTML-like output in five trust
// modes, link targets written as URLs, the control characters of a character set, and the
// display-column counters of entities, UTF-8 and ISO-2022-JP.
#pragma once

#include <cstddef>
#include <cstdio>

#include "base/text_util.h"
#include "report/output_ops.h"

struct Settings;
struct ReportContext;

// The facts the escaping depends on, taken from the settings and the run.
struct EscapeOptions {
  bool rawLanguageText = false;   // language texts are written unchanged
  bool cgi = false;               // running as a CGI program
  const bool* controlChars;       // 256 entries: true for a control character
  bool utf8 = false;              // the page is UTF-8: bytes outside a valid sequence are
                                  // written as U+FFFD ("%XX" in mode 4)
};

// The control characters of a character set: 1..8, 10..31 and 127, plus 128..159 when the
// name (any case) begins with "iso-8859-" or is "armscii-8". controlCharTable gives one of
// two constant tables of 256 entries; buildControlChars copies it into table.
const bool* controlCharTable(const char* charset);
void buildControlChars(const char* charset, bool table[256]);
// True when the character set is "UTF-8" (any case).
bool isUtf8Charset(const char* charset);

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
// The options of the context: the settings' rawLanguageText, CGI, and the control table and
// UTF-8 page of the character set of the run's language (none loaded: no high controls, not
// UTF-8; no settings: no character set at all).
EscapeOptions escapeOptionsOf(const ReportContext& ctx);
// writeEscapedWith into ctx.out with the options of the context's settings.
void writeEscaped(ReportContext& ctx, const char* text, int mode);

// One character for markup text: '"' "&quot;", '&' "&amp;", '<' "&lt;", '>' "&gt;", any other
// character unchanged; a NUL (MARKCHAR none) writes nothing. putEscapedEntity, the same into
// ctx.out, is the HTML styles' putEscapedChar.
void putCharAsEntity(FILE* out, char c);
void putEscapedEntity(ReportContext& ctx, char c);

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
