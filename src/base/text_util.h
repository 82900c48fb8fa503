// Small string, path and number helpers shared by every subsystem.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

bool startsWithLower(std::string_view text, std::string_view lowerPrefix);
bool startsWith(std::string_view text, std::string_view prefix);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// A file setting that names standard output: "-" or "stdout" (any case); false for null.
bool isStdoutName(const char* name);
// A file setting that names no file: null or "none" (any case).
bool isNoneName(const char* name);
// The byte length of text; 0 for null.
size_t byteLength(const char* text);
// Upper-cases in place up to the end, a newline or a carriage return; returns text.
char* upperCaseLine(char* text);
// Lower-cases in place up to the end or the first "?".
void lowerCaseUntilQuery(char* text);
// The last character of text that occurs in set, or nullptr.
const char* findLastOf(const char* text, const char* set);
size_t countChar(std::string_view text, char c);
// Number of maximal runs of c.
size_t countCharRuns(std::string_view text, char c);

// Reverses a singly linked list (any record with a `next` member) in place.
template <typename Node>
Node* reverseList(Node* list) {
  Node* reversed = nullptr;
  while (list) {
    Node* next = list->next;
    list->next = reversed;
    reversed = list;
    list = next;
  }
  return reversed;
}

// A name holding "/", "\" or ":" is used as given. Otherwise it is placed in the directory
// of base, or, with no base, in the program's directory plus subdirectory (if not empty).
// The result comes from the heap (allocOrFail) and is never freed.
char* resolvePath(const char* base, const char* subdirectory, const char* name);

// 0..255 when text is only decimal digits with that value; otherwise -1 (also for "").
int parseOctet(std::string_view text);
// Number of decimal digits minus one.
unsigned digitsMinusOne(unsigned long n);
unsigned digitsMinusOneReal(double x);
// The unit step (0 bytes, 1 kilo, 2 mega ...) for showing x with the given decimals.
unsigned byteUnitIndex(double x, unsigned decimals);
unsigned maxUnsigned(const unsigned* values, size_t n);
double maxReal(const double* values, size_t n);

// printf into a std::string (for building messages and file names).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
