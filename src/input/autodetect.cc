// Auto-detection: the first-line tests that recognise the built-in layouts, and the header
// readers that turn a WebSTAR, W3C extended or Netscape field list into a LOGFORMAT string.
#include "input/autodetect.h"

#include <cstring>
#include <string>
#include <string_view>

#include "input/format_commands.h"
#include "input/line_context.h"
#include "input/line_reader.h"
#include "base/diagnostics.h"
#include "base/text_util.h"

namespace {

// Detects a logfile's layout and installs formats for it. parseAutoDetect is the entry point: in
// modes 0 and 1 it isolates the first line, lets recogniseFirstLine name a built-in format and
// leaves the line to be read again. Some of those formats begin with a header element that leads
// back here in modes 2 to 6, where buildHeaderFormat turns the field names into a LOGFORMAT
// string. The builders edit the header text inside the line buffer, disabling duplicate fields
// before looking up the rest. Buffer positions and the detected format list are shared through the
// LineContext.
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the following line that the extended-format test may need to see.
constexpr size_t NEXT_LINE_LOOK = 64;

// One row of a field table. Names are compared exactly, so WebSTAR and extended rows must be in
// upper case, as their text is upper-cased first; Netscape rows keep the case used in the header.
struct FieldCode {
  const char* name;
  const char* code;
};

// An unknown name gives "%j", a skipped field, so the column keeps its place and later columns
// stay aligned. Names disabled by keepFirstSynonym end up here as well.
const char* lookUp(const FieldCode* table, size_t n, std::string_view name) {
  for (size_t i = 0; i < n; ++i)
    if (name == table[i].name) return table[i].code;
  return "%j";
}

// WebSTAR "!!LOG_FORMAT" field names. Example row: {"URL", "%r"}.
// clang-format off
const FieldCode kWebstarFields[] = {
  {"DATE",            "%m/%d/%Z"},
  {"TIME",            "%W%h:%n:%j"},
  {"RESULT",          "%C"},
  {"SC-STATUS",       "%c"},
  {"CS-STATUS",       "%c"},
  {"RESULT_CODE",     "%c"},
  {"STATUS",          "%c"},
  {"URL",             "%r"},
  {"CS-URI-STEM",     "%r"},
  {"CS-URI",          "%r"},
  {"BYTES",           "%b"},
  {"BYTES_SENT",      "%b"},
  {"HOSTNAME",        "%S"},
  {"CS-HOST",         "%S"},
  {"C-DNS",           "%S"},
  {"CS-DNS",          "%S"},
  {"CS-IP",           "%s"},
  {"C-IP",            "%s"},
  {"REFERER",         "%f"},
  {"CS(REFERER)",     "\"%f\""},
  {"AGENT",           "%B"},
  {"CS(USER-AGENT)",  "\"%B\""},
  {"CS(HOST)",        "\"%v\""},
  {"HOSTFIELD",       "\"%v\""},
  {"HOST",            "%v"},
  {"CS-SIP",          "%v"},
  {"SEARCH_ARGS",     "%q"},
  {"CS-URI-QUERY",    "%q"},
  {"USER",            "%u"},
  {"TRANSFER_TIME",   "%t"},
};

// W3C "#Fields:" names common to the three flavours (the mode-dependent ones are in
// extendedCode). Example row: {"SC-STATUS", "%c"}.
const FieldCode kExtendedFields[] = {
  {"DATE",            "%Y-%m-%d"},
  {"TIME",            "%h:%n:%j"},
  {"BYTES",           "%b"},
  {"SC-BYTES",        "%b"},
  {"SC-STATUS",       "%c"},
  {"C-DNS",           "%S"},
  {"CS-DNS",          "%S"},
  {"CS-IP",           "%s"},
  {"C-IP",            "%s"},
  {"CS-URI-STEM",     "%r"},
  {"CS-URI",          "%r"},
  {"CS(HOST)",        "\"%v\""},
  {"S-IP",            "%v"},
  {"S-DNS",           "%v"},
  {"CS-SIP",          "%v"},
  {"S-SITENAME",      "%v"},
  {"S-COMPUTERNAME",  "%v"},
  {"CS-URI-QUERY",    "%q"},
  {"CS(FROM)",        "\"%u\""},
  {"CS-USERNAME",     "%u"},
  {"CS(COOKIE)",      "%u"},
};

// Netscape "format=" names between "%" signs. Example row: {"Req->headers.host", "%v"}.
const FieldCode kNetscapeFields[] = {
  {"Ses->client.ip",               "%S"},
  {"Req->vars.auth-user",          "%u"},
  {"Req->vars.pauth-user",         "%u"},
  {"SYSDATE",                      "%d/%M/%Y:%h:%n:%j"},
  {"Req->reqpb.clf-request",       "%j%w%r%wHTTP%j"},
  {"Req->reqpb.proxy-request",     "%j%w%r%wHTTP%j"},
  {"Req->srvhdrs.clf-status",      "%c"},
  {"Req->srvhdrs.content-length",  "%b"},
  {"Req->headers.content-length",  "%b"},
  {"Req->vars.p2c-cl",             "%b"},
  {"Req->headers.referer",         "%f"},
  {"Req->headers.user-agent",      "%B"},
  {"Req->headers.host",            "%v"},
  {"Req->vars.xfer-time",          "%t"},
  {"Req->vars.xfer-time-total",    "%t"},
};
// clang-format on

template <size_t N>
const char* lookUp(const FieldCode (&table)[N], std::string_view name) {
  // The row count comes from the array type, so rows can be added to a table without changing a
  // number.
  return lookUp(table, N, name);
}

// Names whose code depends on the mode are tested before the common table. CS-HOST gets the same
// code as C-DNS in mode 6 and as S-DNS otherwise; the synonym groups in buildExtended follow the
// same split, so the two must change together.
const char* extendedCode(unsigned mode, std::string_view name) {
  if (name == "CS(REFERER)") return mode == 5 ? "%f" : "\"%f\"";
  if (name == "CS(USER-AGENT)") return mode == 5 ? "%A" : "\"%B\"";
  if (name == "CS-HOST") return mode == 6 ? "%S" : "%v";
  if (name == "TIME-TAKEN") return mode == 5 ? "%T" : "%t";
  return lookUp(kExtendedFields, name);
}

// Changes ASCII letters in place and keeps the length, so offsets into the line stay valid. The
// length is needed because the text is followed by a line end, not a NUL.
void upperCase(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

// Calls f for each field name of text split at spaces and tabs.
template <typename F>
void forEachField(const char* text, size_t length, F f) {
  size_t i = 0;
  while (i < length) {
    while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    while (i < length && text[i] != ' ' && text[i] != '\t') ++i;
    // Trailing blanks leave an empty run at the end, which is not passed on as a field.
    if (i > start) f(std::string_view(text + start, i - start));
  }
}

// Each synonym group lists names for the same item in order of preference, and one field per group
// survives. "SC-STATUS RESULT" becomes "SC-STATUS XXSULT" and so gives "%c", a tab and "%j".
// Upper-casing must come first, since the synonyms are matched by exact bytes.
void buildWebstar(char* text, size_t length, std::string* out) {
  upperCase(text, length);
  const char* d = " \t";
  keepFirstSynonym(text, length, d, {"SC-STATUS", "RESULT_CODE", "STATUS", "CS-STATUS", "RESULT"});
  keepFirstSynonym(text, length, d, {"CS-URI-STEM", "CS-URI", "URL"});
  keepFirstSynonym(text, length, d, {"BYTES", "BYTES_SENT"});
  keepFirstSynonym(text, length, d, {"HOSTNAME", "C-DNS", "CS-HOST", "CS-DNS"});
  keepFirstSynonym(text, length, d, {"C-IP", "CS-IP"});
  keepFirstSynonym(text, length, d, {"REFERER", "CS(REFERER)"});
  keepFirstSynonym(text, length, d, {"AGENT", "CS(USER-AGENT)"});
  keepFirstSynonym(text, length, d, {"HOSTFIELD", "CS(HOST)", "HOST", "CS-SIP"});
  keepFirstSynonym(text, length, d, {"SEARCH_ARGS", "CS-URI-QUERY"});
  bool first = true;
  forEachField(text, length, [&](std::string_view name) {
    // This name stands for a whole layout, not a column, so it replaces what has been built so
    // far.
    if (name == "COMMON_LOG_FORMAT") {
      *out = "COMMON";
    } else {
      if (!first) *out += '\t';
      *out += lookUp(kWebstarFields, name);
    }
    first = false;
  });
}

void buildExtended(unsigned mode, char* text, size_t length, std::string* out) {
  upperCase(text, length);
  const char* d = " \t";
  keepFirstSynonym(text, length, d, {"BYTES", "SC-BYTES"});
  keepFirstSynonym(text, length, d, {"C-IP", "CS-IP"});
  // In mode 6 CS-HOST competes with the client names; in the other modes it competes with the
  // server names, where it ranks second after CS(HOST).
  if (mode == 6) {
    keepFirstSynonym(text, length, d, {"C-DNS", "CS-DNS", "CS-HOST"});
    keepFirstSynonym(text, length, d,
                     {"CS(HOST)", "S-DNS", "S-IP", "CS-SIP", "S-SITENAME", "S-COMPUTERNAME"});
  } else {
    keepFirstSynonym(text, length, d, {"C-DNS", "CS-DNS"});
    keepFirstSynonym(text, length, d, {"CS(HOST)", "CS-HOST", "S-DNS", "S-IP", "S-SITENAME",
                                       "S-COMPUTERNAME", "CS-SIP"});
  }
  keepFirstSynonym(text, length, d, {"CS-URI-STEM", "CS-URI"});
  keepFirstSynonym(text, length, d, {"CS-USERNAME", "CS(FROM)", "CS(COOKIE)"});
  bool first = true;
  forEachField(text, length, [&](std::string_view name) {
    // Fields are joined by "%w" here, whereas buildWebstar puts a literal tab between them.
    if (!first) *out += "%w";
    *out += extendedCode(mode, name);
    first = false;
  });
}

// Text outside the percent signs is copied as it stands and each enclosed name becomes its code:
// "%Ses->client.ip% - %Req->vars.auth-user%" gives "%S - %u". The case is left alone because the
// names in the table are in mixed case.
bool buildNetscape(char* text, size_t length, std::string* out) {
  const char* d = "%";
  keepFirstSynonym(text, length, d, {"Req->vars.auth-user", "Req->vars.pauth-user"});
  keepFirstSynonym(text, length, d, {"Req->reqpb.clf-request", "Req->reqpb.proxy-request"});
  keepFirstSynonym(text, length, d,
                   {"Req->srvhdrs.content-length", "Req->headers.content-length",
                    "Req->vars.p2c-cl"});
  keepFirstSynonym(text, length, d, {"Req->vars.xfer-time", "Req->vars.xfer-time-total"});
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    const void* close = memchr(text + i + 1, '%', length - i - 1);
    // Also reached when "%" is the last character, as the search then covers zero bytes. The
    // output may already hold part of a format.
    if (!close) return false;
    size_t end = static_cast<size_t>(static_cast<const char*>(close) - text);
    *out += lookUp(kNetscapeFields, std::string_view(text + i + 1, end - i - 1));
    // The loop's own increment then steps past the closing "%", which would otherwise be taken as
    // the start of another name.
    i = end;
  }
  return true;
}

// The two day-or-month numbers of a date "A/B/..." at text (one or two digits each).
bool readDayMonthPair(std::string_view text, size_t pos, unsigned* a, unsigned* b) {
  unsigned* out[2] = {a, b};
  for (unsigned* value : out) {
    // On failure *a may already be set, so callers must not use either number.
    if (pos >= text.size() || !isDigit(text[pos])) return false;
    *value = static_cast<unsigned>(text[pos++] - '0');
    if (pos < text.size() && isDigit(text[pos])) *value = *value * 10 + (text[pos++] - '0');
    // A third digit fails here, and so does a second number without a slash after it: "3/25/98"
    // gives 3 and 25, but "3/25" is refused.
    if (pos >= text.size() || text[pos] != '/') return false;
    ++pos;
  }
  return true;
}

// The first-line tests, in order; returns the built-in format name, or nullptr after any
// warning the test gives. `next` is the data after the line's end (possibly cut short).
const char* recogniseFirstLine(std::string_view line, std::string_view next) {
  // The order of the tests matters, because some layouts would also pass a later one. A test that
  // matches but can't settle the variant returns nullptr at once instead of going on.
  if (line.starts_with("!!")) {
    debug('F', "  Detect that it's in WebSTAR format");
    return "WEBSTAR";
  }
  // Fifteen is the number of commas in the first format of the MICROSOFT rows, counting the one
  // that ends the line.
  if (countChar(line, ',') == 15) {
    size_t first = line.find(',');
    size_t second = line.find(',', first + 1);
    unsigned a, b;
    // The date is the third field, and adding 2 skips the comma and the space before it. Two
    // numbers above 12 can't be a day and a month in either order.
    if (!readDayMonthPair(line, second + 2, &a, &b) || (a > 12 && b > 12)) {
      warn('F', WarnLine::COMPLETE,
           "Logfile seems to be in Microsoft format but I can't parse the date: use "
           "LOGFORMAT command");
      return nullptr;
    }
    // A number above 12 must be the day: 25/3/98 is international and 3/25/98 North American,
    // while 3/4/98 falls through to the warning.
    if (a > 12) {
      debug('F', "  Detect that it's in Microsoft format (international dates)");
      return "MICROSOFT-INT";
    }
    if (b > 12) {
      debug('F', "  Detect that it's in Microsoft format (North American dates)");
      return "MICROSOFT-NA";
    }
    warn('F', WarnLine::COMPLETE,
         "Microsoft logfile with ambiguous dates: use LOGFORMAT MICROSOFT-NA or LOGFORMAT "
         "MICROSOFT-INT");
    return nullptr;
  }
  if (line.starts_with("format=")) {
    debug('F', "  Detect that it's in Netscape format");
    return "NETSCAPE";
  }
  // The length test comes first because it covers every index read here, up to 16. "03/25/98
  // 14:05:09" has 17 characters, with its second slash at 5 and its last colon at 14.
  if (line.size() > 16 && isDigit(line[0]) && isDigit(line[3]) && line[5] == '/' &&
      line[14] == ':' && isDigit(line[16])) {
    size_t tabs = countChar(line, '\t');
    if (tabs == 12) {
      // Without two digits in both numbers, a and b stay 0 and the line gets the ambiguity
      // warning.
      bool digits = isDigit(line[1]) && isDigit(line[4]);
      unsigned a = digits ? (line[0] - '0') * 10u + (line[1] - '0') : 0;
      unsigned b = digits ? (line[3] - '0') * 10u + (line[4] - '0') : 0;
      if (digits && a > 12 && b <= 12) {
        debug('F', "  Detect that it's in WebSite format (international dates)");
        return "WEBSITE-INT";
      }
      if (digits && a <= 12 && b > 12) {
        debug('F', "  Detect that it's in WebSite format (North American dates)");
        return "WEBSITE-NA";
      }
      warn('F', WarnLine::COMPLETE,
           "WebSite logfile with ambiguous dates: use LOGFORMAT WEBSITE-NA or LOGFORMAT "
           "WEBSITE-INT");
      return nullptr;
    }
    if (tabs == 5) {
      debug('F', "  Detect that it's in MacHTTP format");
      return "MACHTTP";
    }
    // A line that starts with such a date but has another number of tabs gives up here, without a
    // warning.
    return nullptr;
  }
  // Must precede the browser test: a referrer line may also start with a bracketed date, and would
  // then be taken for a browser log.
  if (line.find(" -> ") != std::string_view::npos) {
    debug('F', "  Detect that it's in referrer log format");
    return "REFERRER";
  }
  // "[25/Mar/1998:14:05:09]" has its closing bracket at 21; a zone such as " +0000" adds six
  // characters and moves it to 27.
  if (line.starts_with("[") &&
      ((line.size() > 21 && line[21] == ']') || (line.size() > 27 && line[27] == ']'))) {
    debug('F', "  Detect that it's in browser log format");
    return "BROWSER";
  }
  if (line.starts_with("#")) {
    std::string_view rest = line.substr(1);
    // The software line may be the first or the second of the header, so both are examined.
    // Neither product found means the plain extended format.
    if (rest.starts_with("Software: Microsoft Internet Information Serv") ||
        next.starts_with("#Software: Microsoft Internet Information Serv")) {
      debug('F', "  Detect that it's in Microsoft's version of extended format");
      return "MS-EXTENDED";
    }
    if (next.starts_with("#Software: WebSTAR") || rest.starts_with("Software: WebSTAR")) {
      debug('F', "  Detect that it's in extended format (WebSTAR server)");
      return "WEBSTAR-EXTENDED";
    }
    debug('F', "  Detect that it's in W3 extended format");
    return "EXTENDED";
  }
  // Three fields of one character, each with a space after it, put the bracket at 6 at the
  // earliest, as in "a - - [".
  size_t open = line.size() > 6 ? line.find('[', 6) : std::string_view::npos;
  // A date with its zone puts "]" 27 characters after "[", then come a space and the first quote
  // of the line, at 29.
  if (open != std::string_view::npos && open + 29 < line.size() && line[open + 27] == ']' &&
      line.find('"') == open + 29) {
    // Two quotes enclose the request, a third is the stray one before HTTP in the MS-COMMON
    // format, and six add the quoted referrer and browser. Another count, for instance from a
    // quote inside a field, leaves the layout undetected.
    switch (countChar(line.substr(open + 23), '"')) {
      case 2:
        debug('F', "  Detect that it's in common log format");
        return "COMMON";
      case 3:
        debug('F', "  Detect that it's in Microsoft's broken common log format");
        return "MS-COMMON";
      case 6:
        debug('F', "  Detect that it's in NCSA combined format");
        return "COMBINED";
      default:
        return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

void keepFirstSynonym(char* line, size_t length, const char* delimiters,
                      std::initializer_list<const char*> names) {
  // strchr also finds the terminating NUL of its string, so without the first test a NUL byte in
  // the line would count as a delimiter.
  auto isDelimiter = [&](char c) { return c != '\0' && strchr(delimiters, c) != nullptr; };
  bool kept = false;
  // Going name by name makes the order of names decide, not the position in the line. A repeat of
  // the kept name is disabled too: "BYTES BYTES" becomes "BYTES XXTES".
  for (const char* name : names) {
    size_t n = strlen(name);
    for (size_t pos = 0; pos + n <= length; ++pos) {
      if (memcmp(line + pos, name, n) != 0) continue;
      // Matching whole names keeps STATUS from being found inside SC-STATUS, where a hyphen comes
      // before it.
      if (pos > 0 && !isDelimiter(line[pos - 1])) continue;
      if (pos + n < length && !isDelimiter(line[pos + n])) continue;
      if (!kept) {
        kept = true;
      } else {
        // Overwriting instead of removing keeps the length and the column count; the altered name
        // then looks up as "%j". Every name passed needs at least two characters.
        line[pos] = 'X';
        line[pos + 1] = 'X';
      }
    }
  }
}

// Clears the output first because the builders append to it. Mode 4 is the one that can fail;
// values other than 2 and 4 go to the extended builder.
bool buildHeaderFormat(unsigned mode, char* text, size_t length, std::string* out) {
  out->clear();
  if (mode == 2) {
    buildWebstar(text, length, out);
    return true;
  }
  if (mode == 4) return buildNetscape(text, length, out);
  buildExtended(mode, text, length, out);
  return true;
}

int parseAutoDetect(LineContext* cx, StringPool*, unsigned mode) {
  // Returns before the buffer or the format list is touched.
  if (cx->stopsAtDetection) return LINE_NEW_FORMAT;
  LineBuffer& b = cx->buffer;
  markHeadReplaceable(&cx->detectedFormats);

  // The end of the current line, which must lie within the buffer.
  char* end;
  // The line feed written at dataEnd stops the scan without a bounds test, so that byte must be
  // writable; the NUL is put back straight after. Stopping exactly there means the line is still
  // incomplete, so more data is read and the scan restarts from readPos, which the refill may have
  // moved.
  for (;;) {
    *b.dataEnd = '\n';
    end = b.readPos;
    while (!isLineEnd(*end)) ++end;
    *b.dataEnd = '\0';
    if (end != b.dataEnd) break;
    if (!refillLine(cx)) return LINE_NO_MATCH;
  }

  if (mode <= 1) {
    // The longest "#Software:" prefix tested on the next line has 46 characters, so 64 bytes leave
    // room for line ends before it.
    if (static_cast<size_t>(b.dataEnd - end) < NEXT_LINE_LOOK) {
      // A refill may move the line within the buffer, so its end is kept as an offset from
      // lineStart. If no more data comes, the test makes do with what is there.
      size_t endOffset = static_cast<size_t>(end - b.lineStart);
      if (refillLine(cx)) end = b.lineStart + endOffset;
    }
    // Skips a whole run of line-end characters, so a CR LF pair or blank lines don't hide the next
    // line's text.
    const char* next = end;
    while (next < b.dataEnd && isLineEnd(*next)) ++next;
    std::string_view line(b.readPos, static_cast<size_t>(end - b.readPos));
    const char* name =
        recogniseFirstLine(line, std::string_view(next, static_cast<size_t>(b.dataEnd - next)));
    if (!name) return LINE_UNDETECTABLE;
    setLogFormat(&cx->detectedFormats, "LOGFORMAT", name, -1);
    return LINE_NEW_FORMAT;  // the line is read again with the new formats
  }

  // Indexed by mode. Each name is the built-in format whose first string holds the %x element of
  // that same mode; entries 0 and 1 are empty because those modes have returned above.
  static const char* const kHeaderPairs[7] = {nullptr,   nullptr,       "WEBSTAR",
                                              "EXTENDED", "NETSCAPE",   "MS-EXTENDED",
                                              "WEBSTAR-EXTENDED"};
  // The compiled format keeps no pointer into the built text.
  std::string built;
  // Edits the header in the line buffer, from after its prefix to the line end. On failure no
  // format has been installed yet.
  if (!buildHeaderFormat(mode, b.readPos, static_cast<size_t>(end - b.readPos), &built))
    return LINE_UNDETECTABLE;
  // The header pair goes in along with the built format, so another header line further down the
  // logfile can still be recognised.
  setLogFormat(&cx->detectedFormats, "LOGFORMAT", kHeaderPairs[mode], -1);
  setLogFormat(&cx->detectedFormats, "LOGFORMAT", built.c_str(), -3);
  // The order matters: readPos moves to the line end, skipLineEnd passes over it, and lineStart
  // then takes the result. Unlike modes 0 and 1, the header must not be read again, as its text
  // has been changed.
  b.readPos = end;
  skipLineEnd(cx);
  b.lineStart = b.readPos;  // the header line is consumed
  return LINE_NEW_FORMAT;
}
