// String, path and number helpers.
#include "base/text_util.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "base/platform.h"
#include "base/pool.h"

// Stateless helpers that compare and change text, build paths and size numbers for display. The
// case-blind comparisons share one folding step, which goes through unsigned char because tolower
// is undefined for other negative values. Functions on string_view work by length, while those on
// char pointers rely on a terminating null.
static inline char lower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }

// Only text is folded, so an upper-case letter in lowerPrefix can never match.
bool startsWithLower(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i)
    if (lower(text[i]) != lowerPrefix[i]) return false;
  return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (lower(text[i]) != lower(prefix[i])) return false;
  return true;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithIgnoreCase(a, b);
}

bool isStdoutName(const char* name) {
  return name && (strcmp(name, "-") == 0 || equalsIgnoreCase(name, "stdout"));
}

bool isNoneName(const char* name) { return !name || equalsIgnoreCase(name, "none"); }

size_t byteLength(const char* text) { return text ? strlen(text) : 0; }

char* upperCaseLine(char* text) {
  for (char* p = text; *p && *p != '\n' && *p != '\r'; ++p)
    *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  return text;
}

void lowerCaseUntilQuery(char* text) {
  for (char* p = text; *p && *p != '?'; ++p) *p = lower(*p);
}

const char* findLastOf(const char* text, const char* set) {
  const char* last = nullptr;
  for (const char* p = text; *p; ++p)
    if (strchr(set, *p)) last = p;
  return last;
}

size_t countChar(std::string_view text, char c) {
  size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

size_t countCharRuns(std::string_view text, char c) {
  size_t n = 0;
  // A run is counted at its last character, so "aabaa" holds two runs of a.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == c && (i + 1 == text.size() || text[i + 1] != c)) ++n;
  return n;
}

char* resolvePath(const char* base, const char* subdirectory, const char* name) {
  // A separator or colon makes the name final. With base "/etc/x.cfg" the name "y" gives "/etc/y";
  // a base without a slash leaves the name alone.
  if (strpbrk(name, ":\\/")) return copyString(name);
  std::string result;
  if (base) {
    const char* slash = strrchr(base, '/');
    if (slash) result.assign(base, static_cast<size_t>(slash - base + 1));
  } else {
    result = programDirectory();
    if (subdirectory && *subdirectory) {
      result += subdirectory;
      result += '/';
    }
  }
  result += name;
  return copyString(result);
}

int parseOctet(std::string_view text) {
  if (text.empty()) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps value from overflowing on long input. Leading zeros pass, so
    // "007" gives 7.
    if (value > 255) return -1;
  }
  return value;
}

unsigned digitsMinusOne(unsigned long n) {
  unsigned d = 0;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

unsigned digitsMinusOneReal(double x) {
  unsigned d = 0;
  while (x >= 10) {
    x /= 10;
    ++d;
  }
  return d;
}

unsigned byteUnitIndex(double x, unsigned decimals) {
  if (x < 1024) return 0;
  // The threshold is where rounding would show 1000. With no decimals it is 999.5, so 1023500,
  // which is 999.51 after one division, goes on to index 2; with one decimal it is 999.95 and the
  // same value stays at 1.
  double threshold = 1000.0;
  double step = 0.5;
  for (unsigned i = 0; i < decimals; ++i) step /= 10;
  threshold -= step;
  unsigned index = 0;
  while (x >= threshold) {
    x /= 1024;
    ++index;
  }
  return index;
}

unsigned maxUnsigned(const unsigned* values, size_t n) {
  unsigned m = 0;
  for (size_t i = 0; i < n; ++i)
    if (values[i] > m) m = values[i];
  return m;
}

double maxReal(const double* values, size_t n) {
  // Starting at zero means that an empty or all-negative array gives 0.
  double m = 0;
  for (size_t i = 0; i < n; ++i)
    if (values[i] > m) m = values[i];
  return m;
}

std::string formatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its va_list, so it runs on a copy and leaves args for the writing
  // pass.
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra one lets vsnprintf put its null on the string's own terminator. A failed or empty
  // format gives an empty string.
  if (n > 0) vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}
