// Cut functions of the report trees. Each is called first with *start null and then with the
// piece it gave last; it never reads past the name's terminating zero.
#include "report/hierarchies.h"

#include <cstring>

#include "config/settings.h"

void argumentCut(const char** start, const char** end, const char* name, const void*) {
  if (!*start) {
    // The first character never ends the name, so "?a" is one piece.
    const char* question = name[0] ? std::strchr(name + 1, '?') : nullptr;
    *start = name;
    *end = question ? question : name + std::strlen(name);
    return;
  }
  if (*start == name && **end == '?') {
    *start = *end + 1;
    *end = *start + std::strlen(*start);
    return;
  }
  *start = nullptr;
}

CutFunction reportTreeCut(unsigned report) {
  switch (report) {
    case REP_REQ:
    case REP_REDIR:
    case REP_FAIL:
    case REP_REF:
    case REP_REDIRREF:
    case REP_FAILREF:
      return argumentCut;
    default:
      return nullptr;
  }
}
