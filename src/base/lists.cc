// Appending to the string and pair lists that list commands fill in command order.
#include "base/lists.h"

#include <cstring>

#include "base/pool.h"

void appendString(StringList** list, const char* text) {
  StringList* node = static_cast<StringList*>(poolAlloc(&gGeneralPool, sizeof(StringList)));
  node->text = poolCopy(&gGeneralPool, text);
  node->next = nullptr;
  while (*list) list = &(*list)->next;
  *list = node;
}

void appendPair(PairList** list, const char* first, const char* second) {
  PairList* node = static_cast<PairList*>(poolAlloc(&gGeneralPool, sizeof(PairList)));
  node->first = poolCopy(&gGeneralPool, first);
  node->second = poolCopy(&gGeneralPool, second);
  node->next = nullptr;
  while (*list) list = &(*list)->next;
  *list = node;
}
