// Include/exclude chains: FilterEntry records built by the INCLUDE and EXCLUDE commands
// (wildcards, "REGEXP:"/"REGEXPI:" expressions, numeric address ranges for the host chains),
// their evaluation with the "pages" keyword, and the page test on requests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/filter_command.h"
#include "base/patterns.h"
#include "base/lists.h"
#include "store/item_kind.h"

enum FilterKind : int8_t {
  FILTER_RANGE_EXCLUDE = -3,
  FILTER_REGEX_EXCLUDE = -2,
  FILTER_PLAIN_EXCLUDE = -1,
  FILTER_PLAIN_INCLUDE = 1,
  FILTER_REGEX_INCLUDE = 2,
  FILTER_RANGE_INCLUDE = 3,
};

// One include or exclude rule. A chain is linked newest first; the INCLUDE and EXCLUDE
// command of a pair share one chain. An empty chain (nullptr) keeps everything.
struct FilterEntry {
  char* pattern;         // as given, "REGEXP:"/"REGEXPI:" prefix included; "pages" folded
  CompiledRegex* regex;  // for kinds +-2
  uint32_t low, high;    // for kinds +-3, inclusive
  int8_t kind;           // a FilterKind
  FilterEntry* next;     // the entry added before this one
};

// What addFilterPattern made of one pattern.
enum class FilterAdd : uint8_t { ADDED, BAD_REGEX };

// Pushes one pattern (no comma splitting, no stripping) onto *chain: an expression when it
// begins "REGEXP:" or "REGEXPI:" (any case), a numeric range when allowRanges and it begins
// with a digit and holds "-" or "/" and parses as one, otherwise a wildcard pattern.
// BAD_REGEX leaves the chain unchanged and puts the library's text in *regexError.
FilterAdd addFilterPattern(FilterEntry** chain, bool include, const char* pattern, bool allowRanges,
                           std::string* regexError);

// An include/exclude command (call.first is the argument; call.count its count). Count 0:
// not enough; above 1: too many, then carries on. An argument holding commas that is not an
// expression is split and each non-empty piece added (none left: bad argument). stripDot
// removes one leading dot from each pattern (TYPE, DOM chains), stripSlash one trailing
// slash (DIR, REFSITE chains). A pattern that does not compile gives bad argument at level 0
// and the continuation "  (%s in regular expression)"; the chain then keeps exactly the
// entries it had before the command. Returns true if entries were added.
bool addFilter(FilterEntry** chain, const CommandCall& call, bool include, bool stripDot,
               bool stripSlash);
// The same for the host chains: pieces that begin with a digit and hold "-" or "/" become
// address ranges when they parse as one, else ordinary patterns; nothing is stripped.
bool addAddressFilter(FilterEntry** chain, const CommandCall& call, bool include);

// Parses "a.b.c-d.*" (zero to three octets, a pair lo-hi with lo < hi, then only dots and
// stars) or "a.b.c.d/n" (n 1..32) into inclusive bounds. False leaves *low, *high alone.
bool parseAddressRange(const char* text, uint32_t* low, uint32_t* high);
// True if name[0, length) is exactly a dotted address of four decimal octets below 256 whose
// value lies in [low, high].
bool addressInRange(const char* name, size_t length, uint32_t low, uint32_t high);
bool addressInRange(const char* name, uint32_t low, uint32_t high);

// True to keep name. Entries are tried newest first and the first match decides (keep for
// an include, drop for an exclude). "pages" matches when isPage is set. With no match the
// name is kept exactly when the oldest entry is an exclude.
bool evaluateFilter(const char* name, bool isPage, const FilterEntry* chain);
bool evaluateFilter(const char* name, size_t length, bool isPage, const FilterEntry* chain);

// The page test: a request is a page when pageChain (PAGEINCLUDE/PAGEEXCLUDE) keeps the
// name without its query string; a referrer always is; other kinds never are.
bool isPageName(const char* name, const FilterEntry* pageChain, ItemKind kind);

// True if name equals (case kept) an entry of list.
bool inStringList(const char* name, const StringList* list);

// Case folding at reconciliation: "REGEXP:" entries are compiled again without regard to
// case, "REGEXPI:" entries are left alone, other patterns are lower-cased up to their first
// "?". An expression that fails to compile again keeps its old compiled form.
void foldCase(FilterEntry* chain);
