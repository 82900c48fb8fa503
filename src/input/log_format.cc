// The item-code table and the compiler from LOGFORMAT text to element chains and ItemFlags.
#include "input/log_format.h"

#include <cstring>
#include <vector>

#include "input/autodetect.h"
#include "input/field_parsers.h"
#include "base/pool.h"

// One row per code in search order; a row's text field names the pool its text goes to
// (numeric values go to the parsed fields). Example: {'r', 1, ARG_DELIMITER, TEXT_REQUEST,
// parseText}.
// clang-format off
const ItemCodeEntry kItemCodes[ITEM_CODE_COUNT] = {
  {'v',  0, ARG_DELIMITER, TEXT_VHOST,       parseText},
  {'r',  1, ARG_DELIMITER, TEXT_REQUEST,     parseText},
  {'u',  2, ARG_DELIMITER, TEXT_USER,        parseText},
  {'f',  3, ARG_DELIMITER, TEXT_REFERRER,    parseText},
  {'B',  4, ARG_DELIMITER, TEXT_BROWSER,     parseText},
  {'S',  5, ARG_DELIMITER, TEXT_HOST,        parseText},
  {'F',  3, ARG_DELIMITER, TEXT_REFERRER,    parseReferrerLog},
  {'A',  4, ARG_DELIMITER, TEXT_BROWSER,     parsePlusText},
  {'q', 16, ARG_DELIMITER, TEXT_QUERY,       parseText},
  {'s', 17, ARG_DELIMITER, TEXT_SECOND_HOST, parseText},
  {'n', 15, ARG_NONE,      NO_TEXT,          parseMinute},
  {'h', 14, ARG_NONE,      NO_TEXT,          parseHour},
  {'a', 10, ARG_NONE,      NO_TEXT,          parseAmPm},
  {'d', 11, ARG_NONE,      NO_TEXT,          parseDay},
  {'m', 13, ARG_NONE,      NO_TEXT,          parseMonth},
  {'M', 13, ARG_NONE,      NO_TEXT,          parseMonthName},
  {'y', 12, ARG_NONE,      NO_TEXT,          parseYear2},
  {'Y', 12, ARG_NONE,      NO_TEXT,          parseYear4},
  {'Z', 12, ARG_NONE,      NO_TEXT,          parseYear24},
  {'U',  9, ARG_NONE,      NO_TEXT,          parseUnixTime},
  {'T',  8, ARG_NONE,      NO_TEXT,          parseMillisecs},
  {'t',  8, ARG_NONE,      NO_TEXT,          parseSeconds},
  {'D',  8, ARG_NONE,      NO_TEXT,          parseMicrosecs},
  {'c',  6, ARG_NONE,      NO_TEXT,          parseStatus},
  {'C',  6, ARG_DELIMITER, NO_TEXT,          parseStatusWord},
  {'b',  7, ARG_NONE,      NO_TEXT,          parseBytes},
  {'w', -1, ARG_NONE,      NO_TEXT,          parseWhite},
  {'W', -1, ARG_NONE,      NO_TEXT,          parseOptWhite},
  {'j', -1, ARG_DELIMITER, NO_TEXT,          parseSkip},
  {'x', -1, ARG_MODE,      NO_TEXT,          parseAutoDetect},
};
// clang-format on
static_assert(sizeof kItemCodes / sizeof kItemCodes[0] == ITEM_CODE_COUNT);

// These three entries stand outside kItemCodes, so findItemCode does not return them. The first
// two are recognised by address, in formatToText and, for literals, in parseFormat, so an element
// must point at these very objects and not at copies.
const ItemCodeEntry kEndOfLineEntry = {'\0', -1, ARG_NONE, NO_TEXT, parseEndOfLine};
const ItemCodeEntry kLiteralEntry = {'\0', -1, ARG_NONE, NO_TEXT, parseLiteral};
const ItemCodeEntry kSkippedFieldEntry = {'j', -1, ARG_DELIMITER, NO_TEXT, parseSkip};

// clang-format off
const char* const kFormatErrorLines[FORMAT_ERROR_COUNT] = {
  "",
  "  (reason: no item codes are present)",
  "  (reason: one item occurs twice in format)",
  "  (reason: an unknown escape sequence is present)",
  "  (reason: an unterminated string is present)",
  "  (reason: non-existent built-in format)",
  "  (reason: an unknown item code is present)",
  "  (reason: time without date or vice versa)",
  "  (reason: query string without filename)",
};
// clang-format on

bool formatCountsNothing(const ItemFlags& flags) {
  for (int s = FLAG_VHOST; s <= FLAG_HOST; ++s)
    if (flags.slot[s]) return false;
  // The am/pm and Unix-time flags need no test here, since compileFormat sets them together with
  // FLAG_DATE.
  return !flags.slot[FLAG_STATUS] && !flags.slot[FLAG_BYTES] && !flags.slot[FLAG_PROCTIME] &&
         !flags.slot[FLAG_DATE];
}

const ItemCodeEntry* findItemCode(char code) {
  for (const ItemCodeEntry& row : kItemCodes)
    if (row.code == code) return &row;
  return nullptr;
}

namespace {

// Seen-array slots beyond the twelve flags.
constexpr int SEEN_HOUR = 14, SEEN_MINUTE = 15, SEEN_QUERY = 16, SEEN_SLOTS = 20;
// These indexes repeat the slot column of kItemCodes and must change with it. Codes that share a
// slot exclude each other: %m and %M both mark 13, so a format with both is refused as having one
// item twice.
constexpr int SEEN_DAY = 11, SEEN_YEAR = 12, SEEN_MONTH = 13, SEEN_AMPM = 10, SEEN_UNIX = 9;

// A lone %s (no %S or %*S anywhere) stands for the host: rewrites its letter in place.
void rewriteLoneSecondHost(std::string* text) {
  // Offsets are collected first and changed after the walk, because a %S may still follow the %s.
  std::vector<size_t> lower;
  bool hasHost = false;
  const std::string& t = *text;
  // The walk steps over escapes and %% as pairs, so the s in "%%s" is plain text and stays as it
  // is. Reading one place past the last character is defined for std::string and gives NUL.
  for (size_t i = 0; i < t.size();) {
    if (t[i] == '\\') {
      i += i + 1 < t.size() ? 2 : 1;
    } else if (t[i] == '%') {
      if (t[i + 1] == '%') {
        i += 2;
        continue;
      }
      size_t j = i + 1;
      if (t[j] == '*') ++j;
      if (t[j] == 'S') hasHost = true;
      if (t[j] == 's') lower.push_back(j);
      i = t[j] ? j + 1 : j;
    } else {
      ++i;
    }
  }
  // The letter swap keeps the length, so the offsets stay valid. "%s %r" goes on as "%S %r"; two
  // lone %s both become %S and are then refused as a repeated item.
  if (!hasHost)
    for (size_t j : lower) (*text)[j] = 'S';
}

// The delimiter that follows a text code, %C or %j at t[*i] (advanced past what is consumed).
FormatError readDelimiter(const std::string& t, size_t* i, char code, unsigned* delimiter) {
  char d = t[*i];
  // With nothing after the code, the text runs to the line end. A written \n or \r gives the same
  // delimiter but is consumed, so no separate end-of-line element comes from it.
  if (d == '\0') {
    *delimiter = DELIM_END_OF_LINE;  // the end of the text: consumes nothing
  } else if (d == '\\') {
    char e = t[*i + 1];
    if (e == '\\')
      *delimiter = '\\';
    else if (e == 'n' || e == 'r')
      *delimiter = DELIM_END_OF_LINE;
    else if (e == 't')
      *delimiter = '\t';
    else
      return FORMAT_UNKNOWN_ESCAPE;
    *i += 2;
  } else if (d == '%') {
    // Another item code cannot delimit a text: "%r%b" is refused because nothing shows where %r
    // stops. %w is accepted, except after %F, and is left unconsumed for the main loop.
    char e = t[*i + 1];
    if (e == '%') {
      *delimiter = '%';
      *i += 2;
    } else if (e == 'w' && code != 'F') {
      *delimiter = DELIM_WHITESPACE;  // the %w stays, to become an element of its own
    } else {
      return FORMAT_UNTERMINATED;
    }
  } else {
    *delimiter = static_cast<unsigned char>(d);
    *i += 1;
  }
  return FORMAT_OK;
}

}  // namespace

// Both outputs are written only on success, and the pool is first used after the last check, so a
// refused format leaves the caller's values alone and takes no pool memory.
FormatError compileFormat(const char* text, LogFormat** format, ItemFlags* flagsOut) {
  if (!strchr(text, '%')) return FORMAT_NO_ITEM_CODES;
  std::string t(text);
  rewriteLoneSecondHost(&t);

  ItemFlags flags;
  bool seen[SEEN_SLOTS] = {};
  // The next pointers stay null while the vector grows, since growth moves the elements; they are
  // set once the chain has its final place.
  std::vector<FormatElement> elements;
  auto literal = [&](char c) {
    elements.push_back({&kLiteralEntry, static_cast<unsigned char>(c), nullptr});
  };

  for (size_t i = 0; i < t.size();) {
    char c = t[i];
    if (c == '%') {
      if (t[i + 1] == '%') {
        literal('%');
        i += 2;
        continue;
      }
      size_t j = i + 1;
      bool starred = t[j] == '*';
      if (starred) ++j;
      const ItemCodeEntry* row = t[j] ? findItemCode(t[j]) : nullptr;
      if (!row) return FORMAT_UNKNOWN_CODE;
      i = j + 1;
      // Codes with slot -1 (%w, %W, %j, %x) may occur any number of times.
      if (row->slot >= 0) {
        if (seen[row->slot]) return FORMAT_ITEM_TWICE;
        seen[row->slot] = true;
      }
      unsigned argument = 0;
      if (row->argument == ARG_DELIMITER) {
        FormatError e = readDelimiter(t, &i, row->code, &argument);
        if (e != FORMAT_OK) return e;
      } else if (row->argument == ARG_MODE) {
        // The mode digit is required: at the end of the text t[i] is NUL, which fails the range
        // test like any other non-digit.
        if (t[i] < '0' || t[i] > '6') return FORMAT_BAD_BUILTIN;
        argument = static_cast<unsigned>(t[i] - '0');
        ++i;
      }
      // The test goes by position in kItemCodes, so reordering rows changes which codes set a flag
      // here. For later rows the star has no effect; their flags are settled after the loop, when
      // it is known whether the request counts.
      if (row - kItemCodes <= CODE_PLUSBROWSER)
        flags.slot[row->slot] = starred ? FIELD_PARSED : FIELD_COUNTED;
      elements.push_back({row, static_cast<uint16_t>(argument), nullptr});
    } else if (c == '\\') {
      char e = t[i + 1];
      if (e == '\\')
        literal('\\');
      else if (e == 'n' || e == 'r')
        elements.push_back({&kEndOfLineEntry, DELIM_END_OF_LINE, nullptr});
      else if (e == 't')
        literal('\t');
      else
        return FORMAT_UNKNOWN_ESCAPE;
      i += 2;
    } else {
      literal(c);
      ++i;
    }
  }
  // The argument is tested, not the entry: a final text code such as %r alone already carries the
  // line-end delimiter and gets no extra element.
  if (elements.empty() || elements.back().argument != DELIM_END_OF_LINE)
    elements.push_back({&kEndOfLineEntry, DELIM_END_OF_LINE, nullptr});

  // Date, bytes and status count only beside a counted request. With "%*r %b", or with no request
  // at all, the bytes are merely parsed.
  uint8_t counted = flags.slot[FLAG_REQUEST] == FIELD_COUNTED ? FIELD_COUNTED : FIELD_PARSED;
  bool anyDatePart = seen[SEEN_DAY] || seen[SEEN_MONTH] || seen[SEEN_YEAR] || seen[SEEN_HOUR] ||
                     seen[SEEN_MINUTE] || seen[SEEN_AMPM];
  if (anyDatePart) {
    // A Unix time gives the whole date by itself, so any other date part beside it is a second
    // date.
    if (seen[SEEN_UNIX]) return FORMAT_ITEM_TWICE;
    // Am/pm alone is optional: "%h:%n" fails for want of a date, while "%d/%m/%Y %h:%n" passes.
    if (!seen[SEEN_DAY] || !seen[SEEN_MONTH] || !seen[SEEN_YEAR] || !seen[SEEN_HOUR] ||
        !seen[SEEN_MINUTE])
      return FORMAT_TIME_WITHOUT_DATE;
    flags.slot[FLAG_AMPM] = seen[SEEN_AMPM] ? 1 : 0;
    flags.slot[FLAG_DATE] = counted;
  } else if (seen[SEEN_UNIX]) {
    flags.slot[FLAG_UNIXTIME] = 1;
    flags.slot[FLAG_DATE] = counted;
  }
  // This asks whether a request was seen, not whether it counts, so %*r is enough for %q.
  if (seen[SEEN_QUERY] && !seen[FLAG_REQUEST]) return FORMAT_QUERY_WITHOUT_FILE;
  if (seen[FLAG_BYTES]) flags.slot[FLAG_BYTES] = counted;
  // Unlike bytes and status, the processing time is not marked as parsed when the request does not
  // count; its flag keeps its initial value.
  if (seen[FLAG_PROCTIME] && counted == FIELD_COUNTED) flags.slot[FLAG_PROCTIME] = FIELD_COUNTED;
  if (seen[FLAG_STATUS]) flags.slot[FLAG_STATUS] = counted;

  // Contiguous elements, the last one empty, so a walk stays within a few cache lines.
  size_t n = elements.size();
  FormatElement* chain =
      static_cast<FormatElement*>(poolAlloc(&gGeneralPool, (n + 1) * sizeof(FormatElement)));
  for (size_t k = 0; k < n; ++k) {
    chain[k] = elements[k];
    chain[k].next = &chain[k + 1];
  }
  // The null entry ends the walks in parseFormat and formatToText, which test entry and not next.
  chain[n] = {nullptr, 0, nullptr};
  LogFormat* result = static_cast<LogFormat*>(poolAlloc(&gGeneralPool, sizeof(LogFormat)));
  result->first = chain;
  *format = result;
  *flagsOut = flags;
  return FORMAT_OK;
}

namespace {

// Reverses the escapes that compileFormat reads, so a literal percent is shown as %% and not taken
// for an item code.
void appendShown(std::string* out, unsigned c) {
  switch (c) {
    case '\t': *out += "\\t"; break;
    case '\n': *out += "\\n"; break;
    case '%': *out += "%%"; break;
    case '\\': *out += "\\\\"; break;
    default: *out += static_cast<char>(c);
  }
}

}  // namespace

// Rebuilds the text from the compiled chain, which keeps no stars: "%*r" is shown as "%r", and a
// lone %s as the %S it was rewritten to.
std::string formatToText(const LogFormat* format) {
  std::string out;
  for (const FormatElement* e = format->first; e->entry; e = e->next) {
    bool last = !e->next || !e->next->entry;
    if (e->entry == &kLiteralEntry) {
      appendShown(&out, e->argument);
    } else if (e->entry == &kEndOfLineEntry) {
      // A final line end is implied by every format, so only one with elements after it is shown.
      if (!last) out += "\\n";
    } else if (e->entry->argument == ARG_MODE) {
      static const char* const kModes[7] = {
          "<Automatic detection>",      "<Automatic detection>", "<WebSTAR format string>",
          "<W3 extended format string>", "<Netscape format string>",
          "<W3 extended format string>", "<W3 extended format string>"};
      out += kModes[e->argument <= 6 ? e->argument : 0];
    } else {
      out += '%';
      out += e->entry->code;
      // A whitespace delimiter is left out because the %w behind it is an element of its own and
      // prints itself; adding it here would show it twice.
      if (e->entry->argument == ARG_DELIMITER && e->argument != DELIM_WHITESPACE &&
          !(last && e->argument == DELIM_END_OF_LINE))
        appendShown(&out, e->argument);
    }
  }
  return out;
}

void listFormats(FILE* stream, const FormatListNode* list) {
  for (; list; list = list->next) fprintf(stream, "      %s\n", formatToText(list->format).c_str());
}
