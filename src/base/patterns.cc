// Wildcard matching by anchored ends and first-fit middle pieces, and the PCRE2 wrapper:
// a match-data block and a match context with a work limit for each thread, made on first use.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "base/patterns.h"

#include <pcre2.h>

#include <cstring>

#include "base/diagnostics.h"
#include "base/pool.h"

struct CompiledRegex {
  pcre2_code* code;
  unsigned captureCount;
};

namespace {

// Each thread that matches has its own (the kinds of a parallel read are tested on different
// threads); they are freed when the thread ends.
struct Matching {
  pcre2_match_data* data = nullptr;
  pcre2_match_context* context = nullptr;
  ~Matching() {
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
  }
};
thread_local Matching gMatching;

void prepareMatching() {
  if (gMatching.data) return;
  gMatching.data = pcre2_match_data_create(CAPTURE_PAIRS, nullptr);
  gMatching.context = pcre2_match_context_create(nullptr);
  if (!gMatching.data || !gMatching.context) fatal("Ran out of memory: cannot continue");
  pcre2_set_match_limit(gMatching.context, REGEX_MATCH_LIMIT);
  pcre2_set_depth_limit(gMatching.context, REGEX_MATCH_LIMIT);
}

// One pattern character against one name character.
inline bool charMatches(char p, char c) { return p == '?' || p == c; }

// The piece pattern[0, length) (no stars) against text[0, length).
bool pieceMatches(const char* pattern, size_t length, const char* text) {
  for (size_t i = 0; i < length; i++)
    if (!charMatches(pattern[i], text[i])) return false;
  return true;
}

void clearCaptures(int* captures) {
  for (int i = 0; i < CAPTURE_INTS; i++) captures[i] = -1;
}

// The engine of both wildcard forms. The parts before the first star and after the last
// star are anchored at the ends; each piece between stars is placed at its first fit, which
// leaves the most room for the pieces after it, so no backtracking is ever needed.
bool matchRange(const char* name, size_t length, const char* pattern, int* captures) {
  if (captures) clearCaptures(captures);
  const char* firstStar = std::strchr(pattern, '*');
  size_t patternLength = std::strlen(pattern);
  if (!firstStar) return patternLength == length && pieceMatches(pattern, length, name);

  size_t prefix = static_cast<size_t>(firstStar - pattern);
  const char* lastStar = std::strrchr(pattern, '*');
  size_t suffix = patternLength - static_cast<size_t>(lastStar - pattern) - 1;
  if (prefix + suffix > length) return false;
  if (!pieceMatches(pattern, prefix, name)) return false;
  if (!pieceMatches(lastStar + 1, suffix, name + length - suffix)) return false;

  size_t pos = prefix;
  size_t windowEnd = length - suffix;
  int pair = 0;
  const char* p = firstStar;
  for (;;) {
    while (p <= lastStar && *p == '*') p++;  // a run of stars is one substitution
    size_t runStart = pos;
    if (p > lastStar) {
      if (captures && pair < CAPTURE_PAIRS) {
        captures[2 * pair] = static_cast<int>(runStart);
        captures[2 * pair + 1] = static_cast<int>(windowEnd);
      }
      return true;
    }
    const char* pieceEnd = std::strchr(p, '*');  // exists: p is before lastStar
    size_t pieceLength = static_cast<size_t>(pieceEnd - p);
    size_t at = pos;
    for (;; at++) {
      if (at + pieceLength > windowEnd) return false;
      if (pieceMatches(p, pieceLength, name + at)) break;
    }
    if (captures && pair < CAPTURE_PAIRS) {
      captures[2 * pair] = static_cast<int>(runStart);
      captures[2 * pair + 1] = static_cast<int>(at);
    }
    pair++;
    pos = at + pieceLength;
    p = pieceEnd;
  }
}

}  // namespace

CompiledRegex* compileRegex(std::string_view pattern, bool caseless, std::string* err) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  uint32_t options = PCRE2_DOTALL | (caseless ? PCRE2_CASELESS : 0);
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &errorCode, &errorOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR text[256];
    if (pcre2_get_error_message(errorCode, text, sizeof text) < 0)
      std::strcpy(reinterpret_cast<char*>(text), "unknown error");
    if (err) *err = reinterpret_cast<const char*>(text);
    return nullptr;
  }
  auto* regex = static_cast<CompiledRegex*>(allocOrFail(sizeof(CompiledRegex)));
  regex->code = code;
  uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  regex->captureCount = count;
  return regex;
}

unsigned regexCaptureCount(const CompiledRegex* regex) { return regex->captureCount; }

bool matchRegex(const CompiledRegex* regex, const char* name, size_t length, int* captures) {
  prepareMatching();
  int rc = pcre2_match(regex->code, reinterpret_cast<PCRE2_SPTR>(name), length, 0, 0,
                       gMatching.data, gMatching.context);
  // 0 means more groups than the vector holds: still a match. Negative results, the
  // match and depth limits among them, are no match.
  if (rc < 0) {
    if (captures) clearCaptures(captures);
    return false;
  }
  if (captures) {
    clearCaptures(captures);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(gMatching.data);
    uint32_t pairs = pcre2_get_ovector_count(gMatching.data);
    if (pairs > static_cast<uint32_t>(CAPTURE_PAIRS)) pairs = CAPTURE_PAIRS;
    for (uint32_t i = 0; i < pairs; i++) {
      if (ovector[2 * i] == PCRE2_UNSET) continue;
      captures[2 * i] = static_cast<int>(ovector[2 * i]);
      captures[2 * i + 1] = static_cast<int>(ovector[2 * i + 1]);
    }
  }
  return true;
}

bool matchWildcard(const char* name, const char* pattern, int* captures) {
  return matchRange(name, std::strlen(name), pattern, captures);
}

bool matchWildcard(const char* name, size_t length, const char* pattern, int* captures) {
  return matchRange(name, length, pattern, captures);
}

bool matchWildcard(const char* start, const char* end, const char* pattern) {
  return matchRange(start, static_cast<size_t>(end - start), pattern, nullptr);
}

bool matchPattern(const char* name, const char* pattern) {
  return matchRange(name, std::strlen(name), pattern, nullptr);
}

bool matchPattern(const char* name, const char* pattern, const CompiledRegex* regex,
                  bool isExpression, int* captures) {
  if (isExpression) return regex && matchRegex(regex, name, std::strlen(name), captures);
  return matchRange(name, std::strlen(name), pattern, captures);
}

size_t regexPrefixLength(const char* text, bool* caseless) {
  static const char kWord[] = "REGEXP";
  for (size_t i = 0; i < 6; i++) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kWord[i]) return 0;
  }
  if (text[6] == ':') {
    if (caseless) *caseless = false;
    return 7;
  }
  if ((text[6] == 'I' || text[6] == 'i') && text[7] == ':') {
    if (caseless) *caseless = true;
    return 8;
  }
  return 0;
}
