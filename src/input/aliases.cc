// Compiling alias commands into entries and pieces, and rewriting a name by the first rule
// whose left side matches it.
#include "input/aliases.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "base/diagnostics.h"
#include "base/pool.h"
#include "base/text_util.h"

namespace {

// Compiles alias commands into linked rules and applies them to names. addAlias checks a command,
// then stores the left side and a right side already cut into pieces, so that applyAliases has
// just to join literal texts with slices of the name. highestSubstitution and buildPieces each
// read the right side and must agree on what "$$", "$d" and a star mean, since the first decides
// whether the second may run. The piece indexes from buildPieces are offsets into the capture
// array that applyAliases has filled by the matcher. foldCase changes finished lists in place.
bool isSubstitutionDigit(char c) { return c >= '1' && c <= '9'; }

// The highest substitution the right side asks for (a star is 1), reading "$$" as a
// literal dollar sign, and whether it holds a star.
unsigned highestSubstitution(const char* rhs, bool* hasStar) {
  unsigned highest = 0;
  *hasStar = false;
  for (const char* p = rhs; *p; p++) {
    if (*p == '*') {
      *hasStar = true;
      if (highest < 1) highest = 1;
    } else if (*p == '$') {
      // Stepping over both dollars makes "$$1" the literal text "$1" instead of a substitution.
      if (p[1] == '$') {
        p++;
      } else if (isSubstitutionDigit(p[1])) {
        unsigned d = static_cast<unsigned>(p[1] - '0');
        if (d > highest) highest = d;
        p++;
      }
    }
  }
  return highest;
}

ReplacementPiece* newPiece(const std::string& text, uint8_t index) {
  auto* piece = static_cast<ReplacementPiece*>(allocOrFail(sizeof(ReplacementPiece)));
  *piece = ReplacementPiece{copyString(text), index, nullptr};
  return piece;
}

// Cuts the right side before each star and each $d; each piece keeps the literal text
// before the cut and the capture offset to insert after it.
ReplacementPiece* buildPieces(const char* rhs, bool regular) {
  // For a wildcard rule, "/a*b$$" becomes {"/a", 0} and {"b$", NO_CAPTURE}. The list has at least
  // one piece, because the closing one is added even when its text is empty.
  ReplacementPiece* first = nullptr;
  ReplacementPiece** tail = &first;
  std::string text;
  auto cut = [&](unsigned d) {
    // Captures are pairs of start and end offsets. A wildcard's $1 is at 0, an expression's at 2,
    // which leaves the pair at 0 unused by expressions. The largest index, 18 for $9, stays clear
    // of NO_CAPTURE.
    unsigned index = regular ? 2 * d : 2 * (d - 1);
    *tail = newPiece(text, static_cast<uint8_t>(index));
    tail = &(*tail)->next;
    text.clear();
  };
  for (const char* p = rhs; *p; p++) {
    if (*p == '*') {
      cut(1);
    } else if (*p == '$' && p[1] == '$') {
      text += '$';
      p++;
    } else if (*p == '$' && isSubstitutionDigit(p[1])) {
      cut(static_cast<unsigned>(p[1] - '0'));
      p++;
    } else {
      text += *p;
    }
  }
  *tail = newPiece(text, NO_CAPTURE);
  return first;
}

void lowerCase(char* text) {
  for (char* p = text; *p; p++)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

}  // namespace

bool addAlias(AliasEntry** list, const CommandCall& call) {
  if (call.count == 0 || !call.first) {
    call.messages->notEnough(call);
    return false;
  }
  if (call.count == 1 || !call.second) {
    if (strcasecmp(call.first, "none") == 0) {
      *list = nullptr;
      return true;
    }
    call.messages->notEnough(call);
    return false;
  }
  // Extra arguments cost a warning, but the rule is still built from the first two.
  if (call.count > 2) call.messages->tooMany(call);

  const char* lhs = call.first;
  const char* rhs = call.second;
  bool caseless = false;
  size_t prefix = regexPrefixLength(lhs, &caseless);
  bool regular = prefix > 0;
  CompiledRegex* regex = nullptr;
  unsigned allowed = 0;
  char marker = '*';
  if (regular) {
    std::string err;
    // The expression is compiled without its prefix, while entry->from keeps it: foldCase needs
    // the prefix to tell the two kinds of rule apart.
    regex = compileRegex(lhs + prefix, caseless, &err);
    if (!regex) {
      call.messages->badArgument(call, WarnLine::FIRST_OF_SEVERAL);
      warn('C', WarnLine::CONTINUATION, "  (%s in regular expression)", err.c_str());
      return false;
    }
    allowed = regexCaptureCount(regex);
    marker = '(';
  } else {
    // The last star of a run is the one counted, so "/a**b*" allows 2 substitutions.
    for (const char* p = lhs; *p; p++)
      if (*p == '*' && p[1] != '*') allowed++;  // a run of stars counts once
  }

  bool plain = strncasecmp(rhs, "PLAIN:", 6) == 0;
  bool hasStar = false;
  // A plain right side asks for nothing, so both checks below let it through even if it contains
  // stars or dollars.
  unsigned highest = plain ? 0 : highestSubstitution(rhs, &hasStar);
  if (allowed >= 2 && hasStar) {
    call.messages->badArgument(call, WarnLine::FIRST_OF_SEVERAL);
    warn('C', WarnLine::CONTINUATION,
         "  (Can't have * on RHS with two %c's on LHS: use $1, $2 etc.)", marker);
    return false;
  }
  // Keeps each piece index within the captures the left side has: "/a*" to "/$2" fails, as 2 > 1.
  if (highest > allowed) {
    call.messages->badArgument(call, WarnLine::FIRST_OF_SEVERAL);
    warn('C', WarnLine::CONTINUATION, "  (More substitutions on RHS than %c's on LHS)", marker);
    return false;
  }

  // Every refusal has returned by now, so the list is touched only for a complete rule.
  auto* entry = static_cast<AliasEntry*>(allocOrFail(sizeof(AliasEntry)));
  entry->from = copyString(lhs);
  entry->regex = regex;
  entry->regular = regular;
  entry->to = plain ? newPiece(std::string(rhs + 6), NO_CAPTURE) : buildPieces(rhs, regular);
  entry->next = *list;
  *list = entry;
  return true;
}

bool applyAliases(const char* name, size_t length, char* out, size_t* outLength,
                  const AliasEntry* list) {
  int captures[CAPTURE_INTS];
  for (const AliasEntry* e = list; e; e = e->next) {
    bool matched = e->regular ? matchRegex(e->regex, name, length, captures)
                              : matchWildcard(name, length, e->from, captures);
    if (!matched) continue;
    size_t used = 0;
    for (const ReplacementPiece* piece = e->to; piece; piece = piece->next) {
      size_t textLength = std::strlen(piece->text);
      // The limit covers the text alone; the closing NUL comes on top. Returning here ends the
      // search without trying later rules, and out may hold a partial name, so callers must ignore
      // it on false.
      if (used + textLength > MAX_NAME_LENGTH) return false;
      std::memcpy(out + used, piece->text, textLength);
      used += textLength;
      // A negative start marks a capture that took no part in the match; it inserts nothing.
      if (piece->index == NO_CAPTURE || captures[piece->index] < 0) continue;
      size_t start = static_cast<size_t>(captures[piece->index]);
      size_t end = static_cast<size_t>(captures[piece->index + 1]);
      if (used + (end - start) > MAX_NAME_LENGTH) return false;
      std::memcpy(out + used, name + start, end - start);
      used += end - start;
    }
    out[used] = '\0';
    *outLength = used;
    return true;
  }
  return false;
}

void foldCase(AliasEntry* list, bool foldReplacements) {
  for (AliasEntry* e = list; e; e = e->next) {
    bool caseless = false;
    size_t prefix = regexPrefixLength(e->from, &caseless);
    if (prefix > 0) {
      if (!caseless) {
        std::string err;
        // If compiling fails, the entry keeps the expression it already had.
        if (CompiledRegex* regex = compileRegex(e->from + prefix, true, &err)) e->regex = regex;
      }
    } else {
      lowerCaseUntilQuery(e->from);
    }
    if (foldReplacements)
      for (ReplacementPiece* piece = e->to; piece; piece = piece->next) lowerCase(piece->text);
  }
}
