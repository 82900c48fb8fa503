// Singly linked lists of strings and of string pairs, filled by list commands in command
// order; "none" empties them.
#pragma once

struct StringList {
  char* text;
  StringList* next;
};

struct PairList {
  char* first;
  char* second;
  PairList* next;
};

// Appends a copy of text (from the general pool) at the end of *list.
void appendString(StringList** list, const char* text);
void appendPair(PairList** list, const char* first, const char* second);
