// Escaped text, URL text, the control-character table and the display-length counters
// shared by the output styles.
#include "output/escaping.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/text_util.h"
#include "config/lang_strings.h"
#include "config/settings.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// Output is collected in small pieces so that a long name is not written byte by byte.
class PieceWriter {
 public:
  explicit PieceWriter(FILE* out) : out_(out) {}
  // The last piece reaches the file only here or in flush, so nothing else may write to the same
  // FILE while a PieceWriter holds bytes, or the output comes out of order.
  ~PieceWriter() { flush(); }
  void put(char c) {
    // Flushing before the store keeps used_ within 0..64 and the index inside the buffer.
    if (used_ == sizeof(buffer_)) flush();
    buffer_[used_++] = c;
  }
  void put(const char* text) {
    while (*text) put(*text++);
  }
  void flush() {
    if (used_ > 0) fwrite(buffer_, 1, used_, out_);
    used_ = 0;
  }

 private:
  FILE* out_;
  char buffer_[64];
  size_t used_ = 0;
};

const char kHexDigits[] = "0123456789ABCDEF";

// The two control-character tables: 1..8, 10..31 and 127, and with them 128..159.
struct ControlChars {
  bool entries[256];
};
constexpr ControlChars controlCharsOf(bool high) {
  ControlChars table{};
  // Entry 0 stays false, as does 9, so that tabs pass through unchanged.
  for (int c = 0; c < 256; ++c)
    table.entries[c] = (c >= 1 && c <= 31 && c != 9) || c == 127 || (high && c >= 128 && c <= 159);
  return table;
}
constexpr ControlChars kLowControlChars = controlCharsOf(false);
constexpr ControlChars kHighControlChars = controlCharsOf(true);

// In UTF-8 the bytes 128..159 occur as continuation bytes, so treating them as controls is limited
// to the sets named here. A null name has no high controls.
bool hasHighControls(const char* charset) {
  return charset &&
         (startsWithIgnoreCase(charset, "iso-8859-") || equalsIgnoreCase(charset, "armscii-8"));
}

}  // namespace

void buildControlChars(const char* charset, bool table[256]) {
  memcpy(table, controlCharTable(charset), 256);
}

const bool* controlCharTable(const char* charset) {
  return hasHighControls(charset) ? kHighControlChars.entries : kLowControlChars.entries;
}

bool isUtf8Charset(const char* charset) { return charset && equalsIgnoreCase(charset, "UTF-8"); }

// The text must end with a NUL. The bytes are tested from left to right and a NUL fails each test,
// so a sequence cut off by the end of the text is never read past it.
size_t utf8SequenceLength(const unsigned char* p) {
  const unsigned c = p[0];
  if (c < 0x80) return 1;
  auto tail = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
  // C0 and C1 are left out because they could only start overlong forms; they fall through to the
  // final 0.
  if (c >= 0xC2 && c <= 0xDF) return tail(p[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // E0 needs A0.. (no overlong form), ED stops at 9F (no surrogates).
    const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    if (p[1] < low || p[1] > high || !tail(p[2])) return 0;
    if (c == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // F0 needs 90 or more, since less would be a code point below U+10000. F4 stops at 8F, which
    // ends the range at U+10FFFF.
    const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    if (p[1] < low || p[1] > high || !tail(p[2]) || !tail(p[3])) return 0;
    return 4;
  }
  return 0;
}

// Each byte meets the tests in a fixed order: backslash escape, markup character, control
// character, UTF-8 sequence, plain copy. The first that applies writes the output and skips the
// others.
void writeEscapedWith(FILE* out, const char* text, int mode, const EscapeOptions& options) {
  if (!text) return;
  // This comes before the raw test, so outside CGI a hostname text also follows rawLanguageText
  // and the wider set of backslash escapes.
  if (mode == ESCAPE_HOSTNAME && !options.cgi) mode = ESCAPE_LANGUAGE;
  if (mode == ESCAPE_NONE || (mode == ESCAPE_LANGUAGE && options.rawLanguageText)) {
    fputs(text, out);
    return;
  }
  PieceWriter writer(out);
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // A recognised escape drops the backslash and writes the next character unescaped: in language
    // mode "\<b\>" comes out as "<b>". At the end of the text next is NUL, which matches nothing,
    // so a final backslash is written as itself.
    if (c == '\\') {
      char next = p[1];
      bool escapes = (mode == ESCAPE_LANGUAGE &&
                      (next == '<' || next == '>' || next == '&' || next == '"' ||
                       next == '\\')) ||
                     (mode == ESCAPE_HOSTNAME && (next == '&' || next == '\\'));
      if (escapes) {
        writer.put(next);
        ++p;
        continue;
      }
    }
    switch (c) {
      case '<': writer.put("&lt;"); continue;
      case '>': writer.put("&gt;"); continue;
      case '&': writer.put("&amp;"); continue;
      case '"': writer.put("&quot;"); continue;
      default: break;
    }
    // Byte 0x1B becomes "%1B" in a URL and "?" in other text. Language texts are exempt, so shift
    // sequences such as those of ISO-2022-JP survive.
    if (options.controlChars[c] && mode != ESCAPE_LANGUAGE) {
      if (mode == ESCAPE_URL) {
        writer.put('%');
        writer.put(kHexDigits[c >> 4]);
        writer.put(kHexDigits[c & 15]);
      } else {
        writer.put('?');
      }
      continue;
    }
    if (c >= 0x80 && options.utf8) {
      const size_t length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p));
      if (length == 0) {
        if (mode == ESCAPE_URL) {
          writer.put('%');
          writer.put(kHexDigits[c >> 4]);
          writer.put(kHexDigits[c & 15]);
        } else {
          writer.put("\xEF\xBF\xBD");  // U+FFFD REPLACEMENT CHARACTER
        }
        // Only one byte is consumed, and the next is judged afresh: a cut sequence E2 82 followed
        // by "a" gives two replacement characters and then the "a".
        continue;
      }
      for (size_t i = 0; i < length; ++i) writer.put(p[i]);
      // The loop's own ++p makes the last step, hence length - 1.
      p += length - 1;
      continue;
    }
    writer.put(static_cast<char>(c));
  }
}

EscapeOptions escapeOptionsOf(const ReportContext& ctx) {
  const Settings* settings = ctx.settings;
  // Without settings the charset is null, which selects the low control table and turns the UTF-8
  // handling off.
  const char* charset = settings ? langText(ctx, LS_CHARSET) : nullptr;
  EscapeOptions options;
  options.rawLanguageText = settings && settings->rawLanguageText;
  options.cgi = diagnostics().cgi;
  options.controlChars = controlCharTable(charset);
  options.utf8 = isUtf8Charset(charset);
  return options;
}

void writeEscaped(ReportContext& ctx, const char* text, int mode) {
  writeEscapedWith(ctx.out, text, mode, escapeOptionsOf(ctx));
}

void writeUrl(FILE* out, const char* text) {
  if (!text) return;
  PieceWriter writer(out);
  for (const char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // "%" is kept, so an address that is already encoded is not encoded twice. The test for 0
    // matters because strchr also finds the terminating NUL. For example, "a b&c" becomes
    // "a%20b&amp;c".
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 (c != 0 && strchr("$%+,-./:;=?@_~", c) != nullptr);
    if (plain) {
      writer.put(static_cast<char>(c));
    } else if (c == '&') {
      writer.put("&amp;");
    } else {
      writer.put('%');
      writer.put(kHexDigits[c >> 4]);
      writer.put(kHexDigits[c & 15]);
    }
  }
}

// An entity is counted at its ";", so "a&lt;b" has 3 columns. In "AT&T" the entity is still open
// at the end, and the byte length 4 is returned instead.
size_t entityLength(const char* text) {
  if (!text) return 0;
  size_t columns = 0;
  bool inEntity = false;
  const char* p = text;
  for (; *p; ++p) {
    if (*p == '&') {
      inEntity = true;
    } else if (*p == ';') {
      inEntity = false;
      ++columns;
    } else if (!inEntity) {
      ++columns;
    }
  }
  // A lone "&" is not the start of an entity after all: count every byte.
  if (inEntity) return static_cast<size_t>(p - text);
  return columns;
}

size_t utf8Length(const char* text) {
  if (!text) return 0;
  size_t columns = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    // The tests run from left to right and a NUL fails them, so a sequence cut short at the end of
    // the text is counted byte by byte without reading beyond it.
    if ((p[0] & 0xF0) == 0xE0 && p[1] >= 0x80 && p[1] <= 0xBF && p[2] >= 0x80 &&
        p[2] <= 0xBF) {
      columns += 2;
      p += 3;
    } else {
      ++columns;
      ++p;
    }
  }
  return columns;
}

size_t iso2022jpLength(const char* text) {
  if (!text) return 0;
  size_t columns = 0;
  const char* p = text;
  while (*p) {
    // A shift is skipped as a whole: ESC $ B, four bytes of two kanji, then ESC ( B gives 4
    // columns, two for each kanji.
    if (p[0] == '\x1B' && (p[1] == '$' || p[1] == '(') && p[2] == 'B') {
      p += 3;
    } else {
      ++columns;
      ++p;
    }
  }
  return columns;
}

// The apostrophe is not escaped, so an attribute that holds this output must be quoted with double
// quotes.
void putCharAsEntity(FILE* out, char c) {
  switch (c) {
    case '"':
      fputs("&quot;", out);
      break;
    case '&':
      fputs("&amp;", out);
      break;
    case '<':
      fputs("&lt;", out);
      break;
    case '>':
      fputs("&gt;", out);
      break;
    case '\0':
      break;
    default:
      putc(c, out);
      break;
  }
}

void putEscapedEntity(ReportContext& ctx, char c) { putCharAsEntity(ctx.out, c); }
