// Search terms: the query a search engine's referrer (or an internal search request) carries,
// and the words of that query. The texts are cut raw; the derived reports' conversion then
// decodes and lower-cases them.
#pragma once

#include <string_view>

struct PairList;

// The raw value of the query argument of name for the first entry of engines (pattern for the
// part before the first "?", argument name) whose pattern matches and whose argument is present
// with a non-empty value; empty when there is none. Arguments start after the "?", "&" or ";";
// a value runs to the next "&", ";" or the end.
std::string_view queryOf(const char* name, const PairList* engines);

// The derived-name cuts of the search reports (CutFunction contract; arg is the engines list):
// searchQuery gives queryOf(name) once; searchWords gives the words of that query one by one.
// Separators between words are the double quote, "(", ")", "+", ",", ".", white space and a
// "-" not followed by a word; a word ends before "+", white space, a double quote, "(", ")",
// ",", a "-" after its first character and a "." that does not stand between two letters or
// digits.
void searchQuery(const char** start, const char** end, const char* name, const void* arg);
void searchWords(const char** start, const char** end, const char* name, const void* arg);
