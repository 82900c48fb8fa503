// The conversions by kind, each working in place on a buffer of NAME_BUFFER_SIZE bytes with
// an explicit length, and prepareItem with the thread's work buffer.
#include "input/conversions.h"

#include <cstring>

namespace {

// One per thread: the kinds of a parallel read are converted on different threads.
thread_local char gWorkBuffer[NAME_BUFFER_SIZE];

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Only ASCII counts: a byte of 0x80 or more is neither digit nor letter, whatever the locale, and
// lower and upper leave such bytes as they are.
inline bool isAlnum(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the two hex digits after s[i] (a "%"), or -1.
int escapeValue(const char* s, size_t length, size_t i) {
  // Both digits must lie inside the name, so a "%" with fewer than two characters after it gives
  // -1 and callers copy it as plain text. "%2F" gives 2 * 16 + 15 = 47.
  if (i + 2 >= length) return -1;
  int high = hexValue(s[i + 1]);
  int low = hexValue(s[i + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Returns length when c is absent, so callers can use the result directly as the end of a range.
size_t findChar(const char* s, size_t length, char c, size_t from = 0) {
  for (size_t i = from; i < length; i++)
    if (s[i] == c) return i;
  return length;
}

void lowerRange(char* s, size_t from, size_t to) {
  for (size_t i = from; i < to; i++) s[i] = lower(s[i]);
}

// Removes s[from, to) from the name.
void erase(char* s, size_t* length, size_t from, size_t to) {
  // The ranges overlap, hence memmove. An empty range (from == to) changes nothing, so callers
  // need not test for it; the terminator is not moved, as convertName writes it at the end.
  std::memmove(s + from, s + to, *length - to);
  *length -= to - from;
}

void terminate(char* s, size_t length) { s[length] = '\0'; }

// --- requests ---

void cutAtHash(char* s, size_t* length) { *length = findChar(s, *length, '#'); }

// A ";" parameter of the path goes, up to the query string.
void removePathParameters(char* s, size_t* length) {
  size_t query = findChar(s, *length, '?');
  // The search stops at the query string, so a ";" after the "?" survives: "/a;x=1?b;c" becomes
  // "/a?b;c".
  size_t semicolon = findChar(s, query, ';');
  if (semicolon < query) erase(s, length, semicolon, query);
}

// Printable characters other than those that carry meaning in a URL are decoded once.
void decodeUrlEscapes(char* s, size_t* length) {
  // The write index never passes the read index, because three bytes shrink to one, so the name
  // can be rewritten in place.
  size_t w = 0;
  for (size_t r = 0; r < *length;) {
    int v = s[r] == '%' ? escapeValue(s, *length, r) : -1;
    // A "%25" stays encoded, so decoding cannot create a new escape: "%2541" is left as it is. The
    // lower bound also keeps 0 away from strchr, which would match its own terminator.
    if (v >= 0x20 && v <= 0x7E && !std::strchr("%&;=?", v)) {
      s[w++] = static_cast<char>(v);
      r += 3;
    } else {
      s[w++] = s[r++];
    }
  }
  *length = w;
}

void unifySeparators(char* s, size_t length) {
  // A leading colon marks a name whose separators are colons. All of them change, even behind a
  // "?": ":a:b" becomes "/a/b".
  if (length > 0 && s[0] == ':') {
    for (size_t i = 0; i < length; i++)
      if (s[i] == ':') s[i] = '/';
    return;
  }
  size_t query = findChar(s, length, '?');
  for (size_t i = 0; i < query; i++)
    if (s[i] == '\\') s[i] = '/';
}

void removeDirSuffix(char* s, size_t* length, const ConversionOptions& options) {
  size_t n = options.dirSuffixLength;
  size_t path = findChar(s, *length, '?');
  // The length test also keeps the index path - n - 1 below from wrapping around.
  if (n == 0 || path <= n) return;
  // The suffix must be a whole last segment. With "index.html" (n = 10), "/docs/index.html?x" has
  // path = 16 and a slash at 5, so it becomes "/docs/?x"; "/myindex.html" stays.
  if (std::memcmp(s + path - n, options.dirSuffix, n) != 0 || s[path - n - 1] != '/') return;
  erase(s, length, path - n, path);
}

// "//" (unless after a colon), "/./" and "segment/../" in the path before the query string.
void normalizePath(char* s, size_t* length) {
  size_t path = findChar(s, *length, '?');
  // s[0, w) is the finished output and s[r, path) the unread input. Each step that drops something
  // leaves r where the remaining text can be tested again, so chains such as "/././a" collapse
  // fully. A final "/.." without a slash after it stays.
  size_t w = 0;
  size_t r = 0;
  while (r < path) {
    if (s[r] == '/') {
      bool next1 = r + 1 < path, next2 = r + 2 < path, next3 = r + 3 < path;
      if (next1 && s[r + 1] == '/' && !(w > 0 && s[w - 1] == ':')) {
        r++;
        continue;
      }
      if (next2 && s[r + 1] == '.' && s[r + 2] == '/') {
        r += 2;
        continue;
      }
      if (next3 && s[r + 1] == '.' && s[r + 2] == '.' && s[r + 3] == '/') {
        // Finds the start of the last segment already written. For "/a/b/../c", w is 4 and slash
        // 3, so w drops to 2 and r moves on to the slash before "c", giving "/a/c".
        size_t slash = w;
        while (slash > 0 && s[slash - 1] != '/') slash--;
        if (w == 0) {
          r += 3;  // at the start of the name: a single slash
        } else if (slash == 0) {
          // Skipping four characters takes the slash too, so that "a/../b" becomes "b" and not
          // "/b".
          w = 0;  // the first segment had no slash before it
          r += 4;
        } else {
          w = slash - 1;
          r += 3;
        }
        continue;
      }
    }
    s[w++] = s[r++];
  }
  // Closes the gap between the shortened path and the query string, which moves up unchanged.
  erase(s, length, w, path);
}

// The order matters: decoding comes before the separator and path steps so that they see the real
// characters. "/a/%2E%2E%5Cb" decodes to "/a/..\b", then turns into "/a/../b" and finally "/b".
void convertRequest(char* s, size_t* length, const ConversionOptions& options) {
  cutAtHash(s, length);
  removePathParameters(s, length);
  decodeUrlEscapes(s, length);
  unifySeparators(s, *length);
  removeDirSuffix(s, length, options);
  normalizePath(s, length);
}

// --- referrers ---

struct SchemePort {
  const char* scheme;
  const char* port;  // nullptr: the scheme has no default port; "" rejects the name
};

// clang-format off
constexpr SchemePort kSchemePorts[] = {
    {"http",     "80"},
    {"ftp",      "21"},
    {"https",    "443"},
    {"gopher",   "70"},
    {"telnet",   "23"},
    {"wais",     "210"},
    {"nntp",     "119"},
    {"prospero", "1525"},
    {"news",     nullptr},
    {"mailto",   nullptr},
    {"file",     ""},
};
// clang-format on

const SchemePort* findScheme(const char* s, size_t length) {
  // Comparing the length first keeps "http" from matching "https". The rows are lower case, so the
  // caller must lower-case the scheme beforehand.
  for (const SchemePort& row : kSchemePorts)
    if (std::strlen(row.scheme) == length && std::memcmp(row.scheme, s, length) == 0) return &row;
  return nullptr;
}

bool convertReferrer(char* s, size_t* length) {
  cutAtHash(s, length);
  removePathParameters(s, length);
  decodeUrlEscapes(s, length);
  size_t colon = findChar(s, *length, ':');
  if (colon == *length) return false;
  lowerRange(s, 0, colon);
  const SchemePort* scheme = findScheme(s, colon);
  // An unknown scheme is treated like one without a default port: the name is kept, but its host
  // and port are not touched.
  const char* port = scheme ? scheme->port : nullptr;
  if (port && !*port) return false;
  size_t query = findChar(s, *length, '?');
  for (size_t i = colon + 1; i < query; i++)
    if (s[i] == '\\') s[i] = '/';
  if (!port) return true;
  // A scheme with a default port must be followed by "//"; "http:/x" is rejected.
  if (colon + 2 >= *length || s[colon + 1] != '/' || s[colon + 2] != '/') return false;

  size_t host = colon + 3;
  size_t hostEnd = host;
  while (hostEnd < *length && !std::strchr("/:?", s[hostEnd])) hostEnd++;
  lowerRange(s, host, hostEnd);
  size_t dots = hostEnd;
  while (dots > host && s[dots - 1] == '.') dots--;
  erase(s, length, dots, hostEnd);
  hostEnd = dots;

  size_t authorityEnd = hostEnd;
  if (hostEnd < *length && s[hostEnd] == ':') {
    size_t digits = hostEnd + 1;
    size_t portEnd = digits;
    while (portEnd < *length && s[portEnd] != '/' && s[portEnd] != '?') portEnd++;
    // The last digit is never skipped, so a port of "000" becomes "0" rather than nothing.
    size_t zeros = digits;
    while (zeros + 1 < portEnd && s[zeros] == '0') zeros++;
    erase(s, length, digits, zeros);
    portEnd -= zeros - digits;
    size_t portLength = portEnd - digits;
    if (portLength == std::strlen(port) && std::memcmp(s + digits, port, portLength) == 0) {
      erase(s, length, hostEnd, portEnd);
      portEnd = hostEnd;
    }
    authorityEnd = portEnd;
  }
  if ((authorityEnd == *length || s[authorityEnd] == '?') && *length + 1 <= MAX_NAME_LENGTH) {
    std::memmove(s + authorityEnd + 1, s + authorityEnd, *length - authorityEnd);
    s[authorityEnd] = '/';
    ++*length;
  }
  return true;
}

// --- browsers, users, hosts, virtual hosts ---

bool convertBrowser(char* s, size_t* length) {
  for (size_t i = 0; i + 5 <= *length; i++)
    if (std::memcmp(s + i, " via ", 5) == 0) {
      *length = i;
      break;
    }
  while (*length > 0 && s[*length - 1] == ' ') --*length;
  // A name of one character, such as "-", is rejected like an empty one.
  return *length > 1;
}

void convertUser(char* s, size_t length, const ConversionOptions& options) {
  for (size_t i = 0; i < length; i++) {
    if (s[i] == '\\') s[i] = '/';
    if (options.userCaseInsensitive) s[i] = lower(s[i]);
  }
}

void convertHost(char* s, size_t* length, const ConversionOptions& options) {
  // A final digit is taken as the sign of a numeric address; other names are not looked up.
  if (options.resolveHost && *length > 0 && isDigit(s[*length - 1])) {
    terminate(s, *length);
    if (const char* name = options.resolveHost(options.resolver, s)) {
      size_t n = std::strlen(name);
      // A looked-up name that is too long is ignored and the address stays.
      if (n <= MAX_NAME_LENGTH) {
        std::memmove(s, name, n);
        *length = n;
      }
    }
  }
  if (*length > 0 && s[*length - 1] == '.') --*length;
  lowerRange(s, 0, *length);
}

// --- search terms ---

void decodeSearchTerm(char* s, size_t* length, const ConversionOptions& options) {
  // Lower-casing comes before decoding, so bytes that come out of escapes keep their value. The
  // hex digits may change case, which hexValue accepts.
  if (!options.keepCase) lowerRange(s, 0, *length);
  unsigned t = options.decodeThreshold;
  size_t w = 0;
  for (size_t r = 0; r < *length;) {
    int v = s[r] == '%' ? escapeValue(s, *length, r) : -1;
    bool special = v == '%' || v == '&' || v == '=' || v == '?';
    // The four special characters are decoded whatever the threshold. With t = 160, "%E9" (233) is
    // decoded and "%41" (65) stays; because t must be above 0, "%00" is never decoded.
    bool decode = v >= 0 && (special || (t > 0 && static_cast<unsigned>(v) >= t));
    if (decode) {
      s[w++] = static_cast<char>(v);
      r += 3;
    } else {
      s[w++] = s[r++];
    }
  }
  *length = w;
}

bool tidySearchQuery(char* s, size_t* length) {
  size_t n = *length;
  // Characters before i are already rewritten while those after it are still raw, and the tests
  // below rely on both.
  for (size_t i = 0; i < n; i++) {
    char c = s[i];
    if (c == '"' || c == '(' || c == ')' || c == '+' || c == ',') {
      s[i] = ' ';
    } else if (c == '-') {
      bool beginsWord = i == 0 || s[i - 1] == ' ';
      char next = i + 1 < n ? s[i + 1] : '\0';
      // A minus stays only in front of a word: "a-b" becomes "a b". In "--x" the first turns into
      // a space, after which the second begins a word and is kept.
      bool wordFollows = next && !std::strchr("\"()+,-.", next) && !isSpace(next);
      if (!(beginsWord && wordFollows)) s[i] = ' ';
    } else if (c == '.') {
      // A dot stays only between letters or digits: "3.5" is kept, "end." loses it.
      bool between = i > 0 && i + 1 < n && isAlnum(s[i - 1]) && isAlnum(s[i + 1]);
      if (!between) s[i] = ' ';
    } else if (isSpace(c)) {
      s[i] = ' ';
    }
  }
  size_t w = 0;
  for (size_t r = 0; r < n; r++) {
    // Drops leading blanks and shortens runs to one, so at most one trailing blank is left to
    // remove below.
    if (s[r] == ' ' && (w == 0 || s[w - 1] == ' ')) continue;
    s[w++] = s[r];
  }
  if (w > 0 && s[w - 1] == ' ') w--;
  *length = w;
  return w > 0;
}

// --- browser summary names ---

bool startsWithText(const char* s, size_t length, const char* prefix) {
  size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(s, prefix, n) == 0;
}

// Replaces s[0, *length) by text[0, n) followed by s[tail, *length).
void replaceHead(char* s, size_t* length, const char* text, size_t n, size_t tail) {
  size_t rest = *length - tail;
  // The tail moves first: when n is greater than tail, as with "Netscape" for "Mozilla", copying
  // the text first would overwrite the tail's first byte.
  std::memmove(s + n, s + tail, rest);
  std::memmove(s, text, n);
  *length = n + rest;
}

void convertMozilla5(char* s, size_t* length) {
  static const char kGecko[] = ") Gecko/";
  size_t g = *length;
  for (size_t i = 0; i + 8 <= *length; i++)
    if (std::memcmp(s + i, kGecko, 8) == 0) {
      g = i;
      break;
    }
  if (g < *length) {
    size_t word = g + 17;  // after the build date and a space
    // If the name ends before word, a length of 0 makes the test fail without reading there.
    if (startsWithText(s + word, *length > word ? *length - word : 0, "Netscape")) {
      size_t after = word + 8;
      // Skips the digit that belongs to the product name, so "Netscape6/6.2" gives "Netscape/6.2".
      if (after + 1 < *length && s[after] == '6' && s[after + 1] == '/') after++;
      replaceHead(s, length, "Netscape", 8, after);
      return;
    }
    // Walks back from ") Gecko/" to the last token in the parentheses, which must follow "; ".
    // "...; rv:1.4) Gecko/..." gives "Mozilla/1.4", and a token "m18" gives "Mozilla/M18".
    size_t space = g;
    while (space > 0 && s[space - 1] != ' ') space--;
    if (space >= 2 && s[space - 2] == ';') {
      size_t token = space;  // first character after the space
      if (g - token >= 3 && std::memcmp(s + token, "rv:", 3) == 0) token += 3;
      bool version = token < g && (isDigit(s[token]) ||
                                   (s[token] == 'm' && token + 1 < g && isDigit(s[token + 1])));
      if (version) {
        size_t n = g - token;
        // The name begins with "Mozilla/5" and the token follows a later "; ", so token is above 8
        // and the text only moves towards the front.
        std::memmove(s + 8, s + token, n);
        std::memcpy(s, "Mozilla/", 8);
        s[8] = upper(s[8]);
        *length = 8 + n;
        return;
      }
    }
  }
  *length = 7;  // "Mozilla"
}

void convertBrowserSummary(char* s, size_t* length) {
  if (startsWithText(s, *length, "Mozilla/5")) {
    convertMozilla5(s, length);
    return;
  }
  if (startsWithText(s, *length, "Galeon; ")) {
    replaceHead(s, length, "Galeon/", 7, 8);
    return;
  }
  // "Netscape" is one character longer than "Mozilla": skipped when it cannot fit.
  if (startsWithText(s, *length, "Mozilla") && *length + 1 <= MAX_NAME_LENGTH)
    replaceHead(s, length, "Netscape", 8, 7);
  size_t run = 0;
  while (run < *length && isAlnum(s[run])) run++;
  // Joins product and version: "Opera 7.11" becomes "Opera/7.11". It also runs after the
  // replacement above, so "Mozilla 4.7" ends as "Netscape/4.7".
  if (run > 0 && run + 1 < *length && s[run] == ' ' && isDigit(s[run + 1])) s[run] = '/';
}

}  // namespace

bool convertName(char* text, size_t* length, unsigned kind, const ConversionOptions& options) {
  bool kept = true;
  switch (kind) {
    case CONVERT_VHOST:
      lowerRange(text, 0, *length);
      break;
    case CONVERT_FILE:
      convertRequest(text, length, options);
      break;
    case CONVERT_USER:
      convertUser(text, *length, options);
      break;
    case CONVERT_REF:
      kept = convertReferrer(text, length);
      break;
    case CONVERT_BROW:
      kept = convertBrowser(text, length);
      break;
    case CONVERT_HOST:
      convertHost(text, length, options);
      break;
    case CONVERT_SEARCHQUERY:
    case CONVERT_INTSEARCHQUERY:
      decodeSearchTerm(text, length, options);
      kept = tidySearchQuery(text, length);
      break;
    case CONVERT_SEARCHWORD:
    case CONVERT_INTSEARCHWORD:
      decodeSearchTerm(text, length, options);
      break;
    case CONVERT_BROWSUM:
      convertBrowserSummary(text, length);
      break;
    default:
      break;
  }
  // Runs for rejected names too, so the buffer holds a C string either way; the steps above track
  // only the length.
  terminate(text, *length);
  return kept;
}

PrepareResult prepareItem(const char* name, char* result, const AliasEntry* aliases,
                          const ConversionOptions& options, unsigned kind) {
  size_t original = std::strlen(name);
  if (original >= NAME_BUFFER_SIZE) return PREPARE_REJECTED;
  std::memcpy(gWorkBuffer, name, original + 1);
  size_t length = original;
  if (!convertName(gWorkBuffer, &length, kind, options)) return PREPARE_REJECTED;
  const char* outcome = gWorkBuffer;
  size_t aliased = 0;
  // Aliases see the converted name, not the original, so their patterns have to match the
  // canonical form.
  if (aliases && applyAliases(gWorkBuffer, length, result, &aliased, aliases)) {
    outcome = result;
    length = aliased;
  }
  // The final text is compared with name, since an alias may undo what the conversion changed. In
  // that case result has been written although PREPARE_UNCHANGED is returned, so callers should
  // read it only after PREPARE_CHANGED.
  if (length == original && std::memcmp(outcome, name, length) == 0) return PREPARE_UNCHANGED;
  // An aliased name is already in result; otherwise the copy takes the terminator along.
  if (outcome == gWorkBuffer) std::memcpy(result, gWorkBuffer, length + 1);
  return PREPARE_CHANGED;
}
