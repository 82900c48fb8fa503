// Search-term extraction over referrer and request names. Every step moves forward through
// the name, so all the words of one name cost one pass after the query is found.
#include "report/search_terms.h"

#include <cstring>

#include "base/patterns.h"
#include "base/lists.h"

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The query value ends at these (its argument ends there).
bool endsQuery(char c) { return c == '\0' || c == '&' || c == ';'; }

// A "-" that starts no word: followed by the end or one of these.
bool isLoneMinus(const char* p) {
  const char next = p[1];
  return endsQuery(next) || isSpace(next) || std::strchr("\"()+,-.", next) != nullptr;
}

bool isSeparator(const char* p) {
  const char c = *p;
  if (c == '-') return isLoneMinus(p);
  return isSpace(c) || std::strchr("\"()+,.", c) != nullptr;
}

// The word starting at or after p, or false when the query ends first.
bool wordFrom(const char* p, const char** start, const char** end) {
  while (!endsQuery(*p) && isSeparator(p)) ++p;
  if (endsQuery(*p)) return false;
  const char* q = p;
  for (;; ++q) {
    const char c = *q;
    if (endsQuery(c) || isSpace(c) || std::strchr("+\"(),", c)) break;
    if (c == '-' && q != p) break;
    if (c == '.' && !(isAlnum(q[-1]) && isAlnum(q[1]))) break;
  }
  *start = p;
  *end = q;
  return true;
}

}  // namespace

std::string_view queryOf(const char* name, const PairList* engines) {
  const char* question = std::strchr(name, '?');
  if (!question || !question[1]) return {};
  for (const PairList* engine = engines; engine; engine = engine->next) {
    if (!engine->first || !engine->second) continue;
    if (!matchWildcard(name, question, engine->first)) continue;
    const size_t keyLength = std::strlen(engine->second);
    for (const char* a = question + 1;; ++a) {
      if (std::strncmp(a, engine->second, keyLength) == 0 && a[keyLength] == '=') {
        const char* value = a + keyLength + 1;
        const size_t length = std::strcspn(value, "&;");
        if (length > 0) return std::string_view(value, length);
        break;  // the engine's argument is empty: the next engine may still have one
      }
      a += std::strcspn(a, "&;");
      if (!*a) break;
    }
  }
  return {};
}

void searchQuery(const char** start, const char** end, const char* name, const void* arg) {
  if (*start) {
    *start = nullptr;
    return;
  }
  const std::string_view query = queryOf(name, static_cast<const PairList*>(arg));
  if (query.empty()) return;
  *start = query.data();
  *end = query.data() + query.size();
}

void searchWords(const char** start, const char** end, const char* name, const void* arg) {
  const char* from;
  if (!*start) {
    const std::string_view query = queryOf(name, static_cast<const PairList*>(arg));
    if (query.empty()) return;
    from = query.data();
  } else {
    // The character that ended the last word is not part of the next one.
    if (endsQuery(**end)) {
      *start = nullptr;
      return;
    }
    from = *end + 1;
  }
  if (!wordFrom(from, start, end)) *start = nullptr;
}
