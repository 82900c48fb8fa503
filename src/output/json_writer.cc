// JSON strings, numbers and date-times: the escaping keeps every document valid UTF-8
// whatever bytes a log holds, and numbers are written in plain decimal digits so that no
// reader has to deal with exponents or rounding of counts.
#include "output/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "output/escaping.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Gathers the escaped text in a block and writes it in one piece, so that a long name costs
// a few calls instead of one a byte.
class JsonBuffer {
 public:
  explicit JsonBuffer(FILE* out) : out_(out) {}
  ~JsonBuffer() { flush(); }
  void put(char c) {
    if (used_ == sizeof block_) flush();
    block_[used_++] = c;
  }
  void put(const char* text, size_t n) {
    if (used_ + n > sizeof block_) flush();
    if (n > sizeof block_) {
      fwrite(text, 1, n, out_);
      return;
    }
    memcpy(block_ + used_, text, n);
    used_ += n;
  }
  void flush() {
    if (used_) fwrite(block_, 1, used_, out_);
    used_ = 0;
  }

 private:
  FILE* out_;
  char block_[4096];
  size_t used_ = 0;
};

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

void writeJsonBytes(FILE* out, const char* text, size_t length, JsonSource source) {
  JsonBuffer buffer(out);
  buffer.put('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + length;
  while (p < end) {
    // A run of bytes that need nothing goes in one copy.
    const unsigned char* plain = p;
    while (p < end && *p >= 0x20 && *p < 0x7F && *p != '"' && *p != '\\') ++p;
    if (p > plain) buffer.put(reinterpret_cast<const char*>(plain), static_cast<size_t>(p - plain));
    if (p == end) break;
    const unsigned char c = *p;
    if (c == '"' || c == '\\') {
      buffer.put('\\');
      buffer.put(static_cast<char>(c));
      ++p;
    } else if (isControl(c)) {
      const char escape[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
      buffer.put(escape, sizeof escape);
      ++p;
    } else if (source == JsonSource::LATIN1) {
      buffer.put(static_cast<char>(0xC0 | (c >> 6)));
      buffer.put(static_cast<char>(0x80 | (c & 0x3F)));
      ++p;
    } else {
      // The sequence must lie wholly inside the text: a cut one is as invalid as a bad one.
      size_t n = 0;
      if (end - p >= 4) {
        n = utf8SequenceLength(p);
      } else {
        unsigned char tail[5] = {};
        memcpy(tail, p, static_cast<size_t>(end - p));
        n = utf8SequenceLength(tail);
      }
      if (n == 0) {
        buffer.put("\xEF\xBF\xBD", 3);  // U+FFFD REPLACEMENT CHARACTER
        ++p;
      } else {
        buffer.put(reinterpret_cast<const char*>(p), n);
        p += n;
      }
    }
  }
  buffer.put('"');
}

void writeJsonString(FILE* out, const char* text, JsonSource source) {
  if (!text) {
    fputs("null", out);
    return;
  }
  writeJsonBytes(out, text, strlen(text), source);
}

void writeJsonCount(FILE* out, uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  fwrite(digits, 1, static_cast<size_t>(result.ptr - digits), out);
}

void writeJsonFixed(FILE* out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  // 309 digits before the point at most, and the decimals after it.
  char digits[400];
  auto result = decimals < 0
                    ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed)
                    : std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                    decimals);
  if (result.ec != std::errc()) {
    fputc('0', out);
    return;
  }
  // "-0" and "-0.000" are numbers too, but read oddly: a rounded-away sign goes.
  const char* start = digits;
  if (*start == '-') {
    bool zero = true;
    for (const char* c = start + 1; c < result.ptr; ++c) zero = zero && (*c == '0' || *c == '.');
    if (zero) ++start;
  }
  fwrite(start, 1, static_cast<size_t>(result.ptr - start), out);
}

void writeJsonWhole(FILE* out, double value) { writeJsonFixed(out, value, 0); }

void writeJsonTime(FILE* out, TimeCode code) {
  if (code == 0) {
    fputs("null", out);
    return;
  }
  const CalendarDate d = dayToDate(code / MINUTES_PER_DAY);
  const unsigned minutes = code % MINUTES_PER_DAY;
  fprintf(out, "\"%04u-%02u-%02uT%02u:%02u\"", d.year, d.month + 1, d.day, minutes / 60,
          minutes % 60);
}
