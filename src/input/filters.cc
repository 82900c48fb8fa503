// Building include/exclude chains from their commands, numeric address ranges, and the chain
// evaluation that the line pipeline, the cache reader and the reports share.
#include "input/filters.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "base/diagnostics.h"
#include "base/pool.h"
#include "base/text_util.h"

namespace {

// The entry is not linked yet, and the expression and bounds start empty; addFilterPattern fills
// in those its kind needs. The pattern pointer is stored as it is, so callers pass a copy that
// outlives their own buffer.
FilterEntry* newEntry(char* pattern, int8_t kind) {
  auto* entry = static_cast<FilterEntry*>(allocOrFail(sizeof(FilterEntry)));
  *entry = FilterEntry{pattern, nullptr, 0, 0, kind, nullptr};
  return entry;
}

// Reads one decimal octet (0..255) at *p, advancing past its digits.
bool readOctet(const char** p, uint32_t* value) {
  const char* s = *p;
  if (*s < '0' || *s > '9') return false;
  uint32_t v = 0;
  while (*s >= '0' && *s <= '9') {
    v = v * 10 + static_cast<uint32_t>(*s - '0');
    // Testing inside the loop stops "256" at its third digit and keeps a long run of digits from
    // overflowing v. Neither *p nor *value is written on failure.
    if (v > 255) return false;
    s++;
  }
  *value = v;
  *p = s;
  return true;
}

bool parseDashedRange(const char* text, uint32_t* low, uint32_t* high) {
  const char* p = text;
  uint32_t octets[3];
  int given = 0;
  uint32_t a = 0;
  for (;;) {
    if (!readOctet(&p, &a)) return false;
    if (*p == '-') break;
    // After three leading octets the current number must be the fourth, so only a dash may follow
    // it.
    if (*p != '.' || given == 3) return false;
    octets[given++] = a;
    p++;
  }
  p++;
  uint32_t b = 0;
  if (!readOctet(&p, &b) || a >= b) return false;
  // Digits after the pair are refused, because the remaining octets are always taken whole:
  // "10.1-2.3" is not a range.
  for (; *p; p++)
    if (*p != '.' && *p != '*') return false;
  uint32_t lo = 0, hi = 0;
  for (int i = 0; i < given; i++) {
    lo = lo << 8 | octets[i];
    hi = hi << 8 | octets[i];
  }
  lo = lo << 8 | a;
  hi = hi << 8 | b;
  // Octets that were not given span 0 to 255. With three leading octets the pair is the last one
  // and this loop does not run.
  for (int i = given + 1; i < 4; i++) {
    lo = lo << 8;
    hi = hi << 8 | 255;
  }
  *low = lo;
  *high = hi;
  return true;
}

bool parseSlashRange(const char* text, uint32_t* low, uint32_t* high) {
  const char* p = text;
  uint32_t address = 0;
  for (int i = 0; i < 4; i++) {
    uint32_t octet = 0;
    if (!readOctet(&p, &octet)) return false;
    if (*p != (i == 3 ? '/' : '.')) return false;
    p++;
    address = address << 8 | octet;
  }
  uint32_t bits = 0;
  if (*p < '0' || *p > '9') return false;
  while (*p >= '0' && *p <= '9') {
    bits = bits * 10 + static_cast<uint32_t>(*p - '0');
    if (bits > 32) return false;
    p++;
  }
  if (*p || bits < 1) return false;
  uint64_t size = uint64_t{1} << (32 - bits);
  uint32_t lo = static_cast<uint32_t>(address & ~(size - 1));
  *low = lo;
  *high = static_cast<uint32_t>(lo + size - 1);
  return true;
}

// A quick test before the real parse. "3-way.example" passes here but fails in parseAddressRange
// at the "w", so addFilterPattern keeps it as a wildcard pattern.
bool looksLikeRange(const char* piece) {
  return piece[0] >= '0' && piece[0] <= '9' &&
         (std::strchr(piece, '-') != nullptr || std::strchr(piece, '/') != nullptr);
}

// One include/exclude command: its pieces are pushed onto a scratch chain first and spliced
// onto the real chain only when all of them compiled, so a refusal leaves it untouched.
bool addPieces(FilterEntry** chain, const CommandCall& call, bool include, bool stripDot,
               bool stripSlash, bool allowRanges) {
  if (!oneArgumentGiven(call)) return false;

  const char* argument = call.first;
  // Commas inside an expression belong to it, so an argument that begins with an expression prefix
  // stays whole. In "foo,REGEXP:bar" the prefix is not at the front, so the argument is split and
  // its second piece is compiled as an expression.
  bool split = std::strchr(argument, ',') != nullptr && regexPrefixLength(argument, nullptr) == 0;
  FilterEntry* added = nullptr;   // newest first, like the chain
  FilterEntry* oldest = nullptr;  // the first piece added, to splice onto *chain
  std::string piece;
  const char* p = argument;
  for (;;) {
    const char* end = split ? std::strchr(p, ',') : nullptr;
    if (!end) end = p + std::strlen(p);
    piece.assign(p, static_cast<size_t>(end - p));
    if (stripDot && !piece.empty() && piece.front() == '.') piece.erase(0, 1);
    if (stripSlash && !piece.empty() && piece.back() == '/') piece.pop_back();
    // Empty pieces are dropped only when splitting; an unsplit argument that is empty, or becomes
    // so by stripping, is still added as an empty pattern.
    if (!split || !piece.empty()) {
      std::string regexError;
      FilterEntry* before = added;
      if (addFilterPattern(&added, include, piece.c_str(), allowRanges, &regexError) ==
          FilterAdd::BAD_REGEX) {
        call.messages->badArgument(call, WarnLine::FIRST_OF_SEVERAL);
        warn('C', WarnLine::CONTINUATION, "  (%s in regular expression)", regexError.c_str());
        return false;  // the scratch entries are never linked in
      }
      // The first piece pushed ends up at the tail of the scratch chain, and that tail is what
      // gets joined to the existing entries.
      if (!before) oldest = added;
    }
    if (!*end) break;
    p = end + 1;
  }
  if (!added) {
    call.messages->badArgument(call, WarnLine::COMPLETE);
    return false;
  }
  // The last piece becomes the new head: "a,b" added to a chain starting at c gives b, a, c, so b
  // is tried first. oldest is set whenever added is.
  oldest->next = *chain;
  *chain = added;
  return true;
}

}  // namespace

FilterAdd addFilterPattern(FilterEntry** chain, bool include, const char* pattern, bool allowRanges,
                           std::string* regexError) {
  // The sign carries include or exclude and the magnitude the way of matching, which yields the
  // FilterKind values. evaluateFilter relies on the sign alone for its verdict.
  int8_t sign = include ? 1 : -1;
  bool caseless = false;
  size_t prefix = regexPrefixLength(pattern, &caseless);
  FilterEntry* entry = nullptr;
  if (prefix > 0) {
    // Compiling comes before any entry is made, so a refused expression has nothing to undo on the
    // chain.
    CompiledRegex* regex = compileRegex(pattern + prefix, caseless, regexError);
    if (!regex) return FilterAdd::BAD_REGEX;
    entry = newEntry(copyString(pattern), static_cast<int8_t>(2 * sign));
    entry->regex = regex;
  } else {
    uint32_t low = 0, high = 0;
    if (allowRanges && looksLikeRange(pattern) && parseAddressRange(pattern, &low, &high)) {
      entry = newEntry(copyString(pattern), static_cast<int8_t>(3 * sign));
      entry->low = low;
      entry->high = high;
    } else {
      // Storing the keyword in one spelling lets evaluateFilter compare it with a plain strcmp.
      bool pages = strcasecmp(pattern, "pages") == 0;
      entry = newEntry(pages ? copyString("pages") : copyString(pattern), sign);
    }
  }
  entry->next = *chain;
  *chain = entry;
  return FilterAdd::ADDED;
}

bool addFilter(FilterEntry** chain, const CommandCall& call, bool include, bool stripDot,
               bool stripSlash) {
  return addPieces(chain, call, include, stripDot, stripSlash, false);
}

bool addAddressFilter(FilterEntry** chain, const CommandCall& call, bool include) {
  return addPieces(chain, call, include, false, false, true);
}

bool parseAddressRange(const char* text, uint32_t* low, uint32_t* high) {
  if (std::strchr(text, '/')) return parseSlashRange(text, low, high);
  return parseDashedRange(text, low, high);
}

// Digits are read here against end rather than with readOctet, because name may continue past
// length. The whole text must be used up: "10.1.2" and "10.1.2.3.example" both fail.
bool addressInRange(const char* name, size_t length, uint32_t low, uint32_t high) {
  const char* p = name;
  const char* end = name + length;
  uint32_t address = 0;
  for (int i = 0; i < 4; i++) {
    if (p == end || *p < '0' || *p > '9') return false;
    uint32_t octet = 0;
    while (p < end && *p >= '0' && *p <= '9') {
      octet = octet * 10 + static_cast<uint32_t>(*p - '0');
      if (octet > 255) return false;
      p++;
    }
    address = address << 8 | octet;
    if (i < 3) {
      if (p == end || *p != '.') return false;
      p++;
    }
  }
  return p == end && address >= low && address <= high;
}

bool addressInRange(const char* name, uint32_t low, uint32_t high) {
  return addressInRange(name, std::strlen(name), low, high);
}

bool evaluateFilter(const char* name, size_t length, bool isPage, const FilterEntry* chain) {
  if (!chain) return true;
  const FilterEntry* oldest = chain;
  for (const FilterEntry* e = chain; e; e = e->next) {
    // Without a match the loop runs to the tail, so oldest then holds the first entry ever added,
    // which decides the default.
    oldest = e;
    bool matched = false;
    switch (e->kind) {
      case FILTER_PLAIN_INCLUDE:
      case FILTER_PLAIN_EXCLUDE:
        if (std::strcmp(e->pattern, "pages") == 0)
          matched = isPage;
        else
          matched = matchWildcard(name, name + length, e->pattern);
        break;
      case FILTER_REGEX_INCLUDE:
      case FILTER_REGEX_EXCLUDE:
        matched = matchRegex(e->regex, name, length, nullptr);
        break;
      default:
        matched = addressInRange(name, length, e->low, e->high);
        break;
    }
    if (matched) return e->kind > 0;
  }
  // A chain begun with an exclude drops only what it names, and one begun with an include keeps
  // only what it names, unless later entries decide otherwise.
  return oldest->kind < 0;
}

bool evaluateFilter(const char* name, bool isPage, const FilterEntry* chain) {
  return evaluateFilter(name, std::strlen(name), isPage, chain);
}

bool isPageName(const char* name, const FilterEntry* pageChain, ItemKind kind) {
  if (kind == ItemKind::REF) return true;
  if (kind != ItemKind::FILE) return false;
  const char* query = std::strchr(name, '?');
  size_t length = query ? static_cast<size_t>(query - name) : std::strlen(name);
  // isPage is passed as false because it is the very thing being decided, so a "pages" entry in
  // this chain matches nothing. With an empty chain every file counts as a page.
  return evaluateFilter(name, length, false, pageChain);
}

bool inStringList(const char* name, const StringList* list) {
  for (; list; list = list->next)
    if (std::strcmp(name, list->text) == 0) return true;
  return false;
}

void foldCase(FilterEntry* chain) {
  for (FilterEntry* e = chain; e; e = e->next) {
    bool caseless = false;
    size_t prefix = regexPrefixLength(e->pattern, &caseless);
    if (prefix > 0) {
      if (caseless) continue;
      std::string err;
      // The pattern text keeps its "REGEXP:" prefix, so only the compiled form changes.
      if (CompiledRegex* regex = compileRegex(e->pattern + prefix, true, &err)) e->regex = regex;
    } else {
      // Range entries come through here too; their text holds no letters and matching uses their
      // bounds, so they are unaffected.
      lowerCaseUntilQuery(e->pattern);
    }
  }
}
