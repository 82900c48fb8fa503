// Cut functions of the host trees: the Domain Report (top-level domain, then subdomains, or
// an address's country from the country database, or the numerical placeholder and an
// address's numbers) and the Organisation Report (the organisation a DOMLEVEL entry makes of
// a name, or a numerical address block).
//
// Labels are given right to left and the numbers of an address left to right, so a piece
// after the first has to say which way the cut goes: numbers after the first start with
// their ".", labels never do, and the one piece that starts at the name's start is told
// apart by looking at the whole name once.
#include <charconv>
#include <cstring>

#include "report/hierarchies.h"
#include "base/diagnostics.h"
#include "store/country_db.h"

namespace {

bool isPattern(const void* arg) { return cutsPattern(arg); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void setPiece(const char** start, const char** end, const char* s, const char* e) {
  *start = s;
  *end = e;
}
void setPlaceholder(const char** start, const char** end, const char* text) {
  setPiece(start, end, text, text + std::strlen(text));
}
void noPiece(const char** start) { *start = nullptr; }

// The end of the name without its trailing dots.
const char* trimmedEnd(const char* name) {
  const char* e = name + std::strlen(name);
  while (e > name && e[-1] == '.') --e;
  return e;
}

bool hasDot(const char* s, const char* e) { return std::memchr(s, '.', size_t(e - s)) != nullptr; }

// An IPv6 address (possibly with an IPv4 tail): hex digits, ":" and "." with at least one ":".
bool isIpv6(const char* s, const char* e) {
  bool colon = false;
  for (const char* p = s; p < e; ++p) {
    if (*p == ':') {
      colon = true;
    } else if (!isHexDigit(*p) && *p != '.') {
      return false;
    }
  }
  return colon;
}

// An IPv6 address, or in a pattern the same with wildcards ("2001:db8:*").
bool isIpv6Form(const char* s, const char* e, bool pattern) {
  if (!pattern) return isIpv6(s, e);
  bool colon = false;
  for (const char* p = s; p < e; ++p) {
    if (*p == ':') {
      colon = true;
    } else if (!isHexDigit(*p) && *p != '.' && *p != '*' && *p != '?') {
      return false;
    }
  }
  return colon;
}

// The block of an IPv6 address, its first two groups as an IPv4 block is its first two
// numbers (the usual size of an allocation): "2001:db8" of 2001:db8:85a3::7. A "::" among
// them stands for the zero groups and ends the block: "2001::" of 2001::7, "::" of ::1.
void organisationOfIpv6(const char** start, const char** end, const char* name, const char* e) {
  if (name[0] == ':' && name[1] == ':') return setPiece(start, end, name, name + 2);
  const char* p = name;
  while (p < e && *p != ':') ++p;
  if (p + 1 < e && p[1] == ':') return setPiece(start, end, name, p + 2);
  const char* q = p < e ? p + 1 : p;
  while (q < e && *q != ':') ++q;
  setPiece(start, end, name, q);
}

// The IPv6 group after a piece that ends at p, with the colons before it (":85a3", "::7"), or
// the group right after a block that ended in "::"; none at the end.
void nextGroup(const char** start, const char** end, const char* p) {
  const char* q = p;
  while (*q == ':') ++q;
  while (*q && *q != ':') ++q;
  if (q == p) return noPiece(start);
  setPiece(start, end, p, q);
}

// Whether the whole name is cut as a numerical address (Domain Report).
bool domainIsNumerical(const char* name, const char* e, bool pattern) {
  if (e == name) return false;
  if (pattern) return isDigit(name[0]) && (isDigit(e[-1]) || e[-1] == '*');
  return isDigit(e[-1]) && hasDot(name, e);
}

// The number after a piece that ends at p: ".N" up to the next "." or the end; none when
// p is not a "." or the number would be empty.
void nextNumber(const char** start, const char** end, const char* p) {
  if (*p != '.') return noPiece(start);
  const char* q = p + 1;
  while (*q && *q != '.') ++q;
  if (q == p + 1) return noPiece(start);
  setPiece(start, end, p, q);
}

// The label before a piece that starts at s (right after a "."); none at the name's start or
// when the label would be empty.
void previousLabel(const char** start, const char** end, const char* name, const char* s) {
  if (s == name || s[-1] != '.') return noPiece(start);
  const char* dot = s - 1;
  const char* d = dot;
  while (d > name && d[-1] != '.') --d;
  if (d == dot) return noPiece(start);
  setPiece(start, end, d, dot);
}

// The DOMLEVEL level of the top-level label [s, e), or -1 when the table has none.
long organisationLevel(const PairList* const* domLevel, const char* s, const char* e) {
  if (!domLevel) return -1;
  const size_t length = size_t(e - s);
  unsigned index = 676;
  if (length > 0) {
    const int c1 = static_cast<unsigned char>(s[0]);
    const int c2 = length > 1 ? static_cast<unsigned char>(s[1]) : 0;
    const int i = 26 * c1 + c2 - 2619;
    if (i >= 0 && i <= 676) index = unsigned(i);
  }
  for (const PairList* p = domLevel[index]; p; p = p->next) {
    if (std::strlen(p->first) != length || std::memcmp(p->first, s, length) != 0) continue;
    unsigned long level = 0;
    const char* text = p->second ? p->second : "";
    std::from_chars(text, text + std::strlen(text), level);
    return level > 1000000 ? 1000000 : long(level);
  }
  return -1;
}

// The organisation of a name that does not end in a digit: [piece, e).
void organisationOfName(const char** start, const char** end, const char* name, const char* e,
                        bool pattern, const PairList* const* domLevel) {
  const char* dot = e;
  while (dot > name && dot[-1] != '.') --dot;
  if (dot == name) {
    if (pattern) return setPiece(start, end, name, e);
    return setPlaceholder(start, end, kDomainNotGiven);
  }
  --dot;  // the "." before the last label
  const long level = organisationLevel(domLevel, dot + 1, e);
  if (level < 0) return setPlaceholder(start, end, kUnknownDomain);
  // Step back one label at a time; nullptr stands for the name's start.
  const char* at = dot;
  long steps = 0;
  while (steps < level - 1 && at) {
    const char* d = at;
    while (d > name && d[-1] != '.') --d;
    at = d > name ? d - 1 : nullptr;
    ++steps;
  }
  if (!at && steps >= 2) at = static_cast<const char*>(std::memchr(name, '.', size_t(e - name)));
  setPiece(start, end, at ? at + 1 : name, e);
}

// The block of a numerical address: one or two numbers by the value of the first.
void organisationOfNumber(const char** start, const char** end, const char* name, const char* e,
                          bool pattern) {
  const char* p = name;
  while (p < e && p - name < 3 && isDigit(*p)) ++p;
  if (p > name && p < e && *p == '.') {
    unsigned value = 0;
    std::from_chars(name, p, value);
    const bool twoNumbers = value == 24 || (value >= 61 && value <= 68) || value == 80 ||
                            value == 81 || (value >= 128 && value <= 255);
    const bool oneNumber = value <= 127 && !twoNumbers;
    if (oneNumber) return setPiece(start, end, name, p);
    if (twoNumbers) {
      const char* q = p + 1;
      if (pattern) {
        while (q < e && *q != '.') ++q;
        if (q > p + 1) return setPiece(start, end, name, q);
      } else {
        while (q < e && q - (p + 1) < 3 && isDigit(*q)) ++q;
        if (q > p + 1 && q < e && *q == '.') return setPiece(start, end, name, q);
      }
      return setPlaceholder(start, end, kUnknownDomain);
    }
  }
  setPlaceholder(start, end, hasDot(name, e) ? kUnknownDomain : kDomainNotGiven);
}

// The first piece of a numerical address [name, e): its country when the database places it,
// else the placeholder.
void numericalPiece(const char** start, const char** end, const char* name, const char* e,
                    const void* arg) {
  if (const char* country = countryOf(cutCountries(arg), name, e))
    return setPiece(start, end, country, country + 2);
  setPlaceholder(start, end, kUnresolvedNumerical);
}

bool organisationIsNumerical(const char* name, const char* e, bool pattern) {
  if (e == name) return false;
  return isDigit(e[-1]) || (pattern && isDigit(name[0]) && e[-1] == '*');
}

}  // namespace

void domainCut(const char** start, const char** end, const char* name, const void* arg) {
  const bool pattern = isPattern(arg);
  const char* s = *start;
  if (!s) {
    const char* e = trimmedEnd(name);
    if (!pattern && isIpv6(name, e)) return numericalPiece(start, end, name, e, arg);
    if (!pattern && !hasDot(name, e)) {
      debug('V', "%s", name);
      return setPlaceholder(start, end, kDomainNotGiven);
    }
    if (domainIsNumerical(name, e, pattern)) {
      if (pattern) return setPlaceholder(start, end, kUnresolvedNumerical);
      return numericalPiece(start, end, name, e, arg);
    }
    const char* d = e;
    while (d > name && d[-1] != '.') --d;
    if (d == e) return noPiece(start);  // nothing but dots
    return setPiece(start, end, d, e);
  }
  if (s == kDomainNotGiven || isCountryPiece(cutCountries(arg), s)) return noPiece(start);
  if (s == kUnresolvedNumerical) {
    const char* e = trimmedEnd(name);
    if (!pattern && isIpv6(name, e)) return noPiece(start);
    const char* q = name + std::strcspn(name, ".");
    if (q == name) return noPiece(start);
    return setPiece(start, end, name, q);
  }
  if (*s == '.') return nextNumber(start, end, *end);
  if (s == name) {
    if (domainIsNumerical(name, trimmedEnd(name), pattern)) return nextNumber(start, end, *end);
    return noPiece(start);
  }
  previousLabel(start, end, name, s);
}

void organisationCut(const char** start, const char** end, const char* name, const void* arg) {
  const bool pattern = isPattern(arg);
  const char* s = *start;
  if (!s) {
    const char* e = trimmedEnd(name);
    if (isIpv6Form(name, e, pattern)) return organisationOfIpv6(start, end, name, e);
    if (organisationIsNumerical(name, e, pattern))
      return organisationOfNumber(start, end, name, e, pattern);
    return organisationOfName(start, end, name, e, pattern, cutDomLevel(arg));
  }
  if (s == kDomainNotGiven || s == kUnknownDomain) return noPiece(start);
  // Pieces of an IPv6 address start at its start, with a ":" or right after one; a label
  // starts after a "." and a number with one.
  if ((s == name || *s == ':' || s[-1] == ':') && isIpv6Form(name, trimmedEnd(name), pattern))
    return nextGroup(start, end, *end);
  if (*s == '.') return nextNumber(start, end, *end);
  if (s == name) {
    if (organisationIsNumerical(name, trimmedEnd(name), pattern))
      return nextNumber(start, end, *end);
    return noPiece(start);
  }
  previousLabel(start, end, name, s);
}
