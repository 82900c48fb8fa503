// Pattern matching for aliases, include/exclude chains, UNCOMPRESS and the tree tables:
// wildcard patterns ("?" one character, "*" any run) with captures, and the thin wrapper
// around PCRE2 for "REGEXP:" and "REGEXPI:" patterns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A capture vector: CAPTURE_INTS integers, pairs of start and end offsets into the name;
// -1 marks a pair that is not set. For a wildcard pattern pair k belongs to the k-th run of
// stars; for an expression pair 0 is the whole match and pair k the k-th group.
constexpr int CAPTURE_INTS = 30;
constexpr int CAPTURE_PAIRS = CAPTURE_INTS / 2;

// Names are converted and rewritten in buffers of NAME_BUFFER_SIZE bytes; no conversion or
// substitution makes a name longer than MAX_NAME_LENGTH characters.
constexpr size_t NAME_BUFFER_SIZE = 32768;
constexpr size_t MAX_NAME_LENGTH = 32766;

// Longest regular expression match work allowed per call; a match that would need more is
// treated as no match, so a catastrophic expression cannot stall the run.
constexpr unsigned REGEX_MATCH_LIMIT = 200000;

// An expression compiled once at configuration time; lives for the whole run.
struct CompiledRegex;

// Compiles pattern (without its "REGEXP:" prefix) with dot-all and, when caseless, without
// regard to case. On failure returns nullptr and sets *err to the library's error text.
CompiledRegex* compileRegex(std::string_view pattern, bool caseless, std::string* err);
// Number of parenthesised groups of the expression.
unsigned regexCaptureCount(const CompiledRegex* regex);
// True if the expression matches somewhere in name[0, length). captures (CAPTURE_INTS
// integers) is filled when not null. Hitting the match limit counts as no match.
bool matchRegex(const CompiledRegex* regex, const char* name, size_t length, int* captures);

// True if the whole of name matches the wildcard pattern (case kept). captures, when not
// null, receives CAPTURE_INTS integers: pair k the text matched by the k-th run of stars
// (at most CAPTURE_PAIRS recorded). Linear in the name per star: no backtracking blow-up.
bool matchWildcard(const char* name, const char* pattern, int* captures = nullptr);
// The same on name[0, length), which need not end there.
bool matchWildcard(const char* name, size_t length, const char* pattern, int* captures);
// The same on the piece [start, end) of a string, without captures.
bool matchWildcard(const char* start, const char* end, const char* pattern);

// The wildcard test on a plain C string, as UNCOMPRESS and similar lists use it.
bool matchPattern(const char* name, const char* pattern);
// Dispatches to matchRegex (isExpression, regex compiled) or matchWildcard (pattern).
bool matchPattern(const char* name, const char* pattern, const CompiledRegex* regex,
                  bool isExpression, int* captures);

// The length of the "REGEXP:" (7) or "REGEXPI:" (8) prefix of text, any case, else 0;
// *caseless tells which.
size_t regexPrefixLength(const char* text, bool* caseless);
