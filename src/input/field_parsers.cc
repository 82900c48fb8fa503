// The field parsers: text fields found with a 256-entry stop table and copied once into
// their item's pool, fixed-width date parts read within the line buffer's margin, and
// numbers converted while they are scanned.
#include "input/field_parsers.h"

#include <emmintrin.h>

#include <array>
#include <cstring>

#include "input/line_context.h"
#include "input/line_reader.h"
#include "input/log_format.h"

void clearParsedFields(ParsedFields* parsed) {
  parsed->year = 0;
  parsed->bytes = 0;
  parsed->status = 0;
}

namespace {

constexpr double MAX_BYTES_FIELD = 1e300;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline unsigned digit(char c) { return static_cast<unsigned>(c - '0'); }
inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The first stop character at or after p: a 16-byte pre-scan finds the bytes that can stop a
// scan (NUL, line feed, carriage return, d and d2, which cover every entry the table ever
// holds), and the table decides for each in turn, so the scan ends exactly where a byte-wise
// walk over the table would. The caller has put a stop character at the data end; the loads
// stay inside the buffer, whose LINE_SPARE bytes follow the sentinel.
inline char* findStop(const std::array<uint8_t, 256>& stop, char* p, unsigned char d,
                      unsigned char d2) {
  const __m128i nul = _mm_setzero_si128();
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i vd = _mm_set1_epi8(static_cast<char>(d));
  const __m128i vd2 = _mm_set1_epi8(static_cast<char>(d2));
  for (;; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, lf)),
                               _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, vd)));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, vd2));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask; mask &= mask - 1) {
      char* c = p + __builtin_ctz(mask);
      if (stop[static_cast<unsigned char>(*c)]) return c;
    }
  }
}

// Scans from the read position to the first stop character of the delimiter, refilling when
// the scan meets the data end. Returns that character's position, or nullptr when the field
// runs into the end of the data (a last line without its line end, or a line that fills the
// buffer). The field starts at the read position (which a refill may move).
char* scanField(LineContext* cx, unsigned delimiter) {
  LineBuffer& b = cx->buffer;
  unsigned char d = delimiter == DELIM_WHITESPACE ? ' ' : static_cast<unsigned char>(delimiter);
  bool addD = !cx->stop[d];
  bool addTab = delimiter == DELIM_WHITESPACE;
  if (addD) cx->stop[d] = 1;
  if (addTab) cx->stop['\t'] = 1;
  char* p = b.readPos;
  for (;;) {
    *b.dataEnd = static_cast<char>(d);
    p = findStop(cx->stop, p, d, addTab ? '\t' : d);
    if (p != b.dataEnd) break;
    size_t offset = static_cast<size_t>(p - b.lineStart);
    if (!refillLine(cx)) {
      p = nullptr;
      break;
    }
    p = b.lineStart + offset;
  }
  *b.dataEnd = '\0';
  if (addD) cx->stop[d] = 0;
  if (addTab) cx->stop['\t'] = 0;
  return p;
}

// Checks the character that ended a scan against the delimiter.
inline bool delimiterFound(char c, unsigned delimiter) {
  if (delimiter == DELIM_WHITESPACE) return isBlank(c);
  if (delimiter == DELIM_END_OF_LINE) return isLineEnd(c);
  return static_cast<unsigned char>(c) == delimiter;
}

// Moves past the delimiter at p: a white-space delimiter stays for the following %w; a line
// end takes every following line end with it.
inline void consumeDelimiter(LineContext* cx, char* p, unsigned delimiter) {
  LineBuffer& b = cx->buffer;
  if (delimiter == DELIM_WHITESPACE) {
    b.readPos = p;
    return;
  }
  b.readPos = p + 1;
  if (delimiter == DELIM_END_OF_LINE) consumeLineEnds(cx);
}

inline char* storeText(StringPool* pool, const char* from, size_t length) {
  char* copy = static_cast<char*>(poolAlloc(pool, length + 1));
  memcpy(copy, from, length);
  copy[length] = '\0';
  return copy;
}

// Digits for %U, %T and %D: fails when a digit arrives while the value is above `limit`.
inline bool readBoundedNumber(LineContext* cx, unsigned long limit, unsigned long* value) {
  char* p = cx->buffer.readPos;
  if (!isDigit(*p)) return false;
  unsigned long v = digit(*p++);
  while (isDigit(*p)) {
    if (v > limit) return false;
    v = v * 10 + digit(*p++);
  }
  cx->buffer.readPos = p;
  *value = v;
  return true;
}

// A digit or a space, then one more digit if there is one (%d, %h).
inline bool readOneOrTwo(LineContext* cx, unsigned* value) {
  char* p = cx->buffer.readPos;
  unsigned v;
  if (isDigit(*p))
    v = digit(*p);
  else if (*p == ' ')
    v = 0;
  else
    return false;
  ++p;
  if (isDigit(*p)) v = v * 10 + digit(*p++);
  cx->buffer.readPos = p;
  *value = v;
  return true;
}

inline bool readTwoDigits(LineContext* cx, unsigned* value) {
  const char* p = cx->buffer.readPos;
  if (!isDigit(p[0]) || !isDigit(p[1])) return false;
  *value = digit(p[0]) * 10 + digit(p[1]);
  cx->buffer.readPos += 2;
  return true;
}

inline bool readFourDigits(LineContext* cx, unsigned* value) {
  const char* p = cx->buffer.readPos;
  if (!isDigit(p[0]) || !isDigit(p[1]) || !isDigit(p[2]) || !isDigit(p[3])) return false;
  *value = digit(p[0]) * 1000 + digit(p[1]) * 100 + digit(p[2]) * 10 + digit(p[3]);
  cx->buffer.readPos += 4;
  return true;
}

inline bool readYear2(LineContext* cx) {
  unsigned y;
  if (!readTwoDigits(cx, &y)) return false;
  cx->parsed.year = y < 70 ? 2000 + y : 1900 + y;
  return true;
}

// Spaces and tabs, refilling at the data end; returns how many were skipped.
size_t skipBlanks(LineContext* cx) {
  LineBuffer& b = cx->buffer;
  size_t n = 0;
  for (;;) {
    char* p = b.readPos;
    while (isBlank(*p)) ++p;  // the NUL sentinel stops this at the data end
    n += static_cast<size_t>(p - b.readPos);
    b.readPos = p;
    if (p != b.dataEnd || !refillLine(cx)) return n;
  }
}

}  // namespace

int parseText(LineContext* cx, StringPool* pool, unsigned delimiter) {
  char* p = scanField(cx, delimiter);
  if (!p || !delimiterFound(*p, delimiter)) return 0;
  char* start = cx->buffer.readPos;
  storeText(pool, start, static_cast<size_t>(p - start));
  consumeDelimiter(cx, p, delimiter);
  return 1;
}

int parsePlusText(LineContext* cx, StringPool* pool, unsigned delimiter) {
  char* p = scanField(cx, delimiter);
  if (!p || !delimiterFound(*p, delimiter)) return 0;
  char* start = cx->buffer.readPos;
  size_t length = static_cast<size_t>(p - start);
  char* text = storeText(pool, start, length);
  for (size_t i = 0; i < length; ++i)
    if (text[i] == '+') text[i] = ' ';
  consumeDelimiter(cx, p, delimiter);
  return 1;
}

int parseSkip(LineContext* cx, StringPool*, unsigned delimiter) {
  char* p = scanField(cx, delimiter);
  if (!p || !delimiterFound(*p, delimiter)) return 0;
  consumeDelimiter(cx, p, delimiter);
  return 1;
}

int parseReferrerLog(LineContext* cx, StringPool* pool, unsigned delimiter) {
  LineBuffer& b = cx->buffer;
  // %F never has the white-space delimiter (the compiler refuses it).
  unsigned char d = static_cast<unsigned char>(delimiter);
  bool addD = !cx->stop[d];
  if (addD) cx->stop[d] = 1;
  char* p = b.readPos;
  for (;;) {
    *b.dataEnd = '\r';
    p = findStop(cx->stop, p, d, d);
    size_t offset = static_cast<size_t>(p - b.lineStart);
    if (p == b.dataEnd) {
      if (!refillLine(cx)) {
        p = nullptr;
        break;
      }
      p = b.lineStart + offset;
      continue;
    }
    if (d == '\n' || static_cast<unsigned char>(*p) != d) break;
    // The delimiter ends the field only before "->": make sure both bytes are in the data.
    if (p + 2 >= b.dataEnd && refillLine(cx)) {
      p = b.lineStart + offset;
      continue;
    }
    if (p[1] == '-' && p[2] == '>') break;
    ++p;
  }
  *b.dataEnd = '\0';
  if (addD) cx->stop[d] = 0;
  if (!p || static_cast<unsigned char>(*p) != d) return 0;
  storeText(pool, b.readPos, static_cast<size_t>(p - b.readPos));
  b.readPos = p + 1;
  return 1;
}

unsigned statusFromWord(const char* word, unsigned length) {
  std::string_view w(word, length);
  if (w.starts_with("OK")) return 200;
  if (w == "ERR!") return 404;
  if (w == "PRIV") return 401;
  if (w == "not modified") return 304;
  if (w == "get file") return 200;
  if (w == "get failed") return 499;
  return STATUS_UNKNOWN_WORD;
}

int parseStatusWord(LineContext* cx, StringPool*, unsigned delimiter) {
  char* p = scanField(cx, delimiter);
  if (!p || p == cx->buffer.readPos || !delimiterFound(*p, delimiter)) return 0;
  cx->parsed.status =
      statusFromWord(cx->buffer.readPos, static_cast<unsigned>(p - cx->buffer.readPos));
  consumeDelimiter(cx, p, delimiter);
  return 1;
}

int parseMinute(LineContext* cx, StringPool*, unsigned) {
  return readTwoDigits(cx, &cx->parsed.minute);
}

int parseHour(LineContext* cx, StringPool*, unsigned) { return readOneOrTwo(cx, &cx->parsed.hour); }

int parseDay(LineContext* cx, StringPool*, unsigned) { return readOneOrTwo(cx, &cx->parsed.day); }

int parseAmPm(LineContext* cx, StringPool*, unsigned) {
  char c = *cx->buffer.readPos;
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c != 'a' && c != 'p') return 0;
  cx->parsed.ampm = c;
  ++cx->buffer.readPos;
  return 1;
}

int parseMonth(LineContext* cx, StringPool*, unsigned) {
  char* p = cx->buffer.readPos;
  if (!isDigit(*p)) return 0;
  unsigned v = digit(*p++);
  if (isDigit(*p)) v = v * 10 + digit(*p++);
  if (v == 0) return 0;
  cx->parsed.month = v - 1;
  cx->buffer.readPos = p;
  return 1;
}

int parseMonthName(LineContext* cx, StringPool*, unsigned) {
  // clang-format off
  static const char kMonths[12][4] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  // clang-format on
  const char* p = cx->buffer.readPos;
  char name[3];
  for (int i = 0; i < 3; ++i) {
    char c = p[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return 0;  // also stops at the sentinel
    name[i] = c;
  }
  for (unsigned m = 0; m < 12; ++m) {
    if (name[0] == kMonths[m][0] && name[1] == kMonths[m][1] && name[2] == kMonths[m][2]) {
      cx->parsed.month = m;
      cx->buffer.readPos += 3;
      return 1;
    }
  }
  return 0;
}

int parseYear2(LineContext* cx, StringPool*, unsigned) { return readYear2(cx); }

int parseYear4(LineContext* cx, StringPool*, unsigned) {
  return readFourDigits(cx, &cx->parsed.year);
}

int parseYear24(LineContext* cx, StringPool*, unsigned) {
  const char* p = cx->buffer.readPos;
  // Two characters at least; a digit in third place means a four-digit year. The reads stop
  // at the first non-digit, so they never pass the sentinel by more than one spare byte.
  if (!isDigit(p[0]) || !isDigit(p[1])) return 0;
  if (isDigit(p[2])) return readFourDigits(cx, &cx->parsed.year);
  return readYear2(cx);
}

int parseUnixTime(LineContext* cx, StringPool*, unsigned) {
  unsigned long v;
  if (!readBoundedNumber(cx, 214748363ul, &v)) return 0;
  cx->parsed.unixTime = v;
  return 1;
}

int parseMillisecs(LineContext* cx, StringPool*, unsigned) {
  unsigned long v;
  if (!readBoundedNumber(cx, 214748363ul, &v)) return 0;
  cx->parsed.procTime = static_cast<unsigned>(v);
  return 1;
}

int parseMicrosecs(LineContext* cx, StringPool*, unsigned) {
  unsigned long v;
  if (!readBoundedNumber(cx, 429496728ul, &v)) return 0;
  cx->parsed.procTime = static_cast<unsigned>(v / 1000);
  return 1;
}

int parseSeconds(LineContext* cx, StringPool*, unsigned) {
  char* p = cx->buffer.readPos;
  if (!isDigit(p[0])) return 0;
  if (isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3])) {
    // 1000 seconds or more: capped at 1000000 ms.
    while (isDigit(*p)) ++p;
    if (*p == '.') ++p;
    while (isDigit(*p)) ++p;
    cx->parsed.procTime = 1000000;
    cx->buffer.readPos = p;
    return 1;
  }
  unsigned v = 0;
  while (isDigit(*p)) v = v * 10 + digit(*p++);  // at most three digits here
  v *= 1000;
  if (*p == '.') {
    ++p;
    static const unsigned kWeights[3] = {100, 10, 1};
    for (int i = 0; i < 3 && isDigit(*p); ++i) v += digit(*p++) * kWeights[i];
    while (isDigit(*p)) ++p;
  }
  cx->parsed.procTime = v;
  cx->buffer.readPos = p;
  return 1;
}

int parseStatus(LineContext* cx, StringPool*, unsigned) {
  const char* p = cx->buffer.readPos;
  if (p[0] == '-') {
    cx->parsed.status = 200;
    cx->buffer.readPos += 1;
    return 1;
  }
  if (p[0] < '1' || p[0] > '5' || !isDigit(p[1]) || !isDigit(p[2])) return 0;
  cx->parsed.status = digit(p[0]) * 100 + digit(p[1]) * 10 + digit(p[2]);
  cx->buffer.readPos += 3;
  return 1;
}

int parseBytes(LineContext* cx, StringPool*, unsigned) {
  char* p = cx->buffer.readPos;
  if (*p == '-') {
    cx->parsed.bytes = 0;
    cx->buffer.readPos = p + 1;
    return 1;
  }
  if (!isDigit(*p)) return 0;
  // Whole-number digits are exact in a uint64 up to 19 digits; longer runs go on in double.
  uint64_t whole = 0;
  int n = 0;
  while (isDigit(*p) && n < 19) {
    whole = whole * 10 + digit(*p++);
    ++n;
  }
  double v = static_cast<double>(whole);
  while (isDigit(*p)) v = v * 10 + digit(*p++);
  // No transfer has 10^300 bytes: such a field is corrupt, and refusing it keeps the byte
  // totals finite (a few lines of 309 digits would otherwise make them infinite).
  if (v >= MAX_BYTES_FIELD) return 0;
  cx->parsed.bytes = v;
  cx->buffer.readPos = p;
  return 1;
}

int parseWhite(LineContext* cx, StringPool*, unsigned) { return skipBlanks(cx) > 0; }

int parseOptWhite(LineContext* cx, StringPool*, unsigned) {
  skipBlanks(cx);
  return 1;
}

int parseLiteral(LineContext* cx, StringPool*, unsigned character) {
  // The sentinel is NUL and no literal is NUL, so this never steps past the data end.
  if (static_cast<unsigned char>(*cx->buffer.readPos) != character) return 0;
  ++cx->buffer.readPos;
  return 1;
}

int parseEndOfLine(LineContext* cx, StringPool*, unsigned) { return skipLineEnd(cx) ? 1 : 0; }
