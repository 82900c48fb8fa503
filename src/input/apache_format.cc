// Apache LogFormat directives and the LOGFORMAT codes they become; directives the program
// does not read become skipped fields.
#include "input/apache_format.h"

#include <cstring>
#include <string_view>

#include "base/text_util.h"

namespace {

struct ApacheDirective {
  char letter;
  const char* code;
};

// Example row: %h (the client host) becomes %S.
// clang-format off
const ApacheDirective kDirectives[] = {
  {'a', "%S"},
  {'h', "%S"},
  {'A', "%v"},
  {'V', "%v"},
  {'v', "%v"},
  {'b', "%b"},
  {'D', "%D"},
  {'T', "%t"},
  {'U', "%r"},
  {'q', "%q"},
  {'r', "%j%w%r%wHTTP%j"},
  {'s', "%c"},
  {'t', "[%d/%M/%Y:%h:%n:%j]"},
  {'u', "%u"},
};

// Request headers (%{name}i) that carry an item.
struct HeaderDirective {
  const char* name;
  const char* code;
};
const HeaderDirective kHeaders[] = {
  {"host",       "%v"},
  {"user-agent", "%B"},
  {"referer",    "%f"},
};
// clang-format on

}  // namespace

bool translateApacheFormat(const char* text, std::string* out) {
  out->clear();
  for (const char* p = text; *p;) {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) {
      *out += p[1];
      p += 2;
      continue;
    }
    if (*p != '%' || p[1] == '\0') {
      *out += *p++;
      continue;
    }
    ++p;
    // Status conditions and the first-or-last request markers change nothing here.
    while ((*p >= '0' && *p <= '9') || (*p && strchr("!,<>", *p))) ++p;
    std::string_view braces;
    if (*p == '{') {
      const char* close = strchr(p, '}');
      if (!close) {  // an unclosed brace: the rest is one unread directive
        *out += "%j";
        break;
      }
      braces = std::string_view(p + 1, static_cast<size_t>(close - p - 1));
      p = close + 1;
    }
    char letter = *p;
    if (letter) ++p;
    if (!braces.data()) {
      const char* code = "%j";
      for (const ApacheDirective& d : kDirectives)
        if (d.letter == letter) code = d.code;
      *out += code;
    } else if (letter == 't') {
      return false;
    } else {
      const char* code = "%j";
      if (letter == 'i')
        for (const HeaderDirective& h : kHeaders)
          if (equalsIgnoreCase(braces, h.name)) code = h.code;
      *out += code;
    }
    if (!letter) break;
  }
  return true;
}
