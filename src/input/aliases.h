// Alias lists: AliasEntry rules built by the alias commands (wildcard or "REGEXP:" left
// sides, replacements cut into ReplacementPieces with capture indexes), and their
// application to a name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/filter_command.h"
#include "base/patterns.h"

constexpr uint8_t NO_CAPTURE = 255;

// Literal text followed, unless index is NO_CAPTURE, by the capture whose start offset is
// captures[index] (0, 2, 4 ...).
struct ReplacementPiece {
  char* text;
  uint8_t index;
  ReplacementPiece* next;
};

// One alias rule. Commands push entries at the front; the reconciliation reverses each
// list once (reverseList), so that at run time it is in command order.
struct AliasEntry {
  char* from;            // left side as given, "REGEXP:"/"REGEXPI:" prefix included
  CompiledRegex* regex;  // when regular
  ReplacementPiece* to;  // the replacement, in order
  bool regular;          // the left side is an expression
  AliasEntry* next;
};

// An alias command: call.first is the left side, call.second the right side. Count 0: not
// enough. Count 1: "none" (any case) empties the list, anything else is not enough. Count
// above 2: too many, then carries on. A right side beginning "PLAIN:" (any case) is literal.
// Refusals give bad argument at level 0 with one continuation line:
//   "  (%s in regular expression)"                       the left side does not compile;
//   "  (Can't have * on RHS with two %c's on LHS: use $1, $2 etc.)"
//   "  (More substitutions on RHS than %c's on LHS)"
// where %c is '*' for a wildcard left side and '(' for an expression. A refused command
// leaves the list as it was. Returns true if the list changed.
bool addAlias(AliasEntry** list, const CommandCall& call);

// Tries the entries in list order; the first whose left side matches name[0, length)
// rewrites it into out (capacity NAME_BUFFER_SIZE, never the same buffer as name) and ends
// the search. Returns true and sets *outLength if a rule applied; false if none matched or
// the new name would be longer than MAX_NAME_LENGTH, which leaves the name as it was.
bool applyAliases(const char* name, size_t length, char* out, size_t* outLength,
                  const AliasEntry* list);

// Case folding at reconciliation: "REGEXP:" left sides compiled again without regard to
// case, "REGEXPI:" left alone, other left sides lower-cased up to their first "?"; with
// foldReplacements (input alias lists) the literal texts of the pieces are lower-cased too.
void foldCase(AliasEntry* list, bool foldReplacements);
