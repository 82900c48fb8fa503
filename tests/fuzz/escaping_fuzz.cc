// Text of any bytes through the escaping of every markup style, with the output checked for
// what each format needs to stay well-formed:
// - HTML and XHTML text from logs (item names and addresses, ISO-8859-1 and UTF-8 pages):
//   no raw "<", ">" or
//   "\"", every "&" starts an entity, and on a UTF-8 page only valid sequences;
// - link targets: only the bytes an address may hold, and a link only where it cannot run
//   script;
// - XML character data and CDATA sections: printable ASCII, entities only, sections that no
//   text can end early;
// - LaTeX text outside a verbatim span: no special character left bare, and a span
//   delimiter that the span's texts do not hold;
// - JSON strings: quoted, no raw control byte, only the escapes JSON has, valid UTF-8, and
//   read back as the text itself (ISO-8859-1 texts, valid UTF-8) or with U+FFFD for bytes
//   that are not UTF-8.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/json_writer.h"
#include "output/latex_style.h"
#include "output/xml_style.h"
#include "report/report_context.h"

namespace {

std::string captured(void (*write)(FILE*, const std::string&), const std::string& text) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  if (!out) abort();
  write(out, text);
  fclose(out);
  std::string result(buffer, size);
  free(buffer);
  return result;
}

// "&" followed by a named or numeric entity and ";".
bool entityAt(const std::string& s, size_t i) {
  static const char* const kNamed[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&nbsp;"};
  for (const char* e : kNamed)
    if (s.compare(i, strlen(e), e) == 0) return true;
  size_t j = i + 1;
  if (j >= s.size() || s[j] != '#') return false;
  ++j;
  const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
  if (hex) ++j;
  size_t digits = 0;
  while (j < s.size() && (hex ? isxdigit(static_cast<unsigned char>(s[j])) : isdigit(static_cast<unsigned char>(s[j])))) ++j, ++digits;
  return digits > 0 && j < s.size() && s[j] == ';';
}

bool validUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data() + i);
    if (*p < 0x80) { ++i; continue; }
    size_t n = utf8SequenceLength(p);
    if (n == 0 || i + n > s.size()) return false;
    i += n;
  }
  return true;
}

void checkHtmlText(const std::string& out, bool utf8) {
  for (size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '<' || c == '>' || c == '"') abort();
    if (c == '&' && !entityAt(out, i)) abort();
  }
  if (utf8 && !validUtf8(out)) abort();
}

// The scheme of an address (lower-cased), or "" when it has none.
std::string schemeOf(const std::string& address) {
  size_t i = 0;
  while (i < address.size() && (isalnum(static_cast<unsigned char>(address[i])) ||
                                 address[i] == '+' || address[i] == '-' || address[i] == '.'))
    ++i;
  if (i == 0 || i >= address.size() || address[i] != ':' ||
      !isalpha(static_cast<unsigned char>(address[0])))
    return "";
  std::string scheme = address.substr(0, i);
  for (char& ch : scheme) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  return scheme;
}

// What a browser would take as the address: leading spaces and controls dropped, tabs and
// line ends inside removed.
std::string asBrowserReads(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
  for (; i < text.size(); ++i)
    if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') out += text[i];
  return out;
}

void checkLatexText(const std::string& out) {
  static const char* const kEscapes[] = {"$\\backslash$", "\\^{}", "\\~{}", "$\\{$", "$\\}$",
                                         "$|$", "\\#", "\\$", "\\%", "\\&", "\\_"};
  for (size_t i = 0; i < out.size();) {
    bool matched = false;
    for (const char* e : kEscapes) {
      if (out.compare(i, strlen(e), e) == 0) {
        i += strlen(e);
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (out.compare(i, 14, "\\ensuremath{\\") == 0 || out.compare(i, 13, "\\ensuremath{^") == 0) {
      size_t close = out.find('}', i);
      if (close == std::string::npos) abort();
      i = close + 1;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (strchr("#$%&_{}\\^~|", c) || c < 0x20 || c == 0x7F) abort();
    ++i;
  }
}

void checkXmlText(const std::string& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 || c > 0x7E || c == '<' || c == '>' || c == '"') abort();
    if (c == '&' && !entityAt(out, i)) abort();
  }
}

void checkXmlCdata(const std::string& out) {
  size_t i = 0;
  while (i < out.size()) {
    if (out.compare(i, 9, "<![CDATA[") != 0) abort();
    size_t end = out.find("]]>", i + 9);
    if (end == std::string::npos) abort();
    for (size_t j = i + 9; j < end; ++j) {
      const unsigned char c = static_cast<unsigned char>(out[j]);
      if (c < 0x20 || c > 0x7E) abort();
    }
    i = end + 3;
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  abort();
}

// The bytes a JSON reader gets from the string (every escape the writer uses stands for one
// byte below 128), after the checks of its form.
std::string readJsonString(const std::string& out) {
  if (out.size() < 2 || out.front() != '"' || out.back() != '"') abort();
  if (!validUtf8(out)) abort();
  std::string text;
  for (size_t i = 1; i + 1 < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 0x20 || c == 0x7F || c == '"') abort();
    if (c != '\\') {
      text += static_cast<char>(c);
      continue;
    }
    if (i + 2 >= out.size()) abort();
    const char e = out[++i];
    if (e == '"' || e == '\\') {
      text += e;
    } else if (e == 'u' && i + 5 < out.size() && out[i + 1] == '0' && out[i + 2] == '0') {
      text += static_cast<char>(hexValue(out[i + 3]) * 16 + hexValue(out[i + 4]));
      i += 4;
    } else {
      abort();
    }
  }
  return text;
}

void checkJsonString(const std::string& text) {
  const std::string latin1 = readJsonString(captured(
      [](FILE* out, const std::string& t) {
        writeJsonBytes(out, t.data(), t.size(), JsonSource::LATIN1);
      },
      text));
  std::string expected;
  for (unsigned char c : text) {
    if (c < 0x80) {
      expected += static_cast<char>(c);
    } else {
      expected += static_cast<char>(0xC0 | (c >> 6));
      expected += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  if (latin1 != expected) abort();
  const std::string utf8 = readJsonString(captured(
      [](FILE* out, const std::string& t) {
        writeJsonBytes(out, t.data(), t.size(), JsonSource::UTF8);
      },
      text));
  if (validUtf8(text)) {
    if (utf8 != text) abort();
  } else if (utf8.find("\xEF\xBF\xBD") == std::string::npos) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string name = text.c_str();  // texts from logs end at their first zero byte

  static bool latin1[256], utf8Controls[256];
  static const bool tables = [] {
    buildControlChars("ISO-8859-1", latin1);
    buildControlChars("UTF-8", utf8Controls);
    return true;
  }();
  (void)tables;
  for (int page = 0; page < 2; ++page) {
    for (int mode = ESCAPE_LANGUAGE; mode <= ESCAPE_URL; ++mode) {
      static EscapeOptions options;
      options.utf8 = page == 1;
      options.controlChars = page == 1 ? utf8Controls : latin1;
      options.rawLanguageText = false;
      static int currentMode;
      currentMode = mode;
      const std::string out = captured([](FILE* out, const std::string& t) {
        writeEscapedWith(out, t.c_str(), currentMode, options);
      }, name);
      // Language texts (modes 1 and 2) may carry markup on purpose through their backslash
      // escapes; text from logs (modes 3 and 4) never may.
      if (mode >= ESCAPE_ITEM) checkHtmlText(out, options.utf8);
    }
  }

  const std::string url =
      captured([](FILE* out, const std::string& t) { writeUrl(out, t.c_str()); }, name);
  for (size_t i = 0; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!isalnum(c) && !strchr("$%+,-./:;=?@_~&", c)) abort();
    if (c == '&' && url.compare(i, 5, "&amp;") != 0) abort();
  }
  if (linkTargetIsSafe(nullptr, name.c_str())) {
    // The address as a browser takes it from the attribute the link writes.
    std::string href;
    for (size_t i = 0; i < url.size(); ++i) {
      href += url[i];
      if (url.compare(i, 5, "&amp;") == 0) i += 4;
    }
    const std::string scheme = schemeOf(asBrowserReads(href));
    if (!scheme.empty() && scheme != "http" && scheme != "https" && scheme != "ftp") abort();
  }

  checkJsonString(text);

  checkXmlText(captured([](FILE* out, const std::string& t) { writeXmlText(out, t.c_str()); },
                        name));
  checkXmlCdata(captured(
      [](FILE* out, const std::string& t) { writeXmlCdata(out, t.c_str()); }, name));

  checkLatexText(captured(
      [](FILE* out, const std::string& t) {
        ReportContext ctx;  // a document whose character set has no high bytes
        ctx.out = out;
        writeLatexText(ctx, t.c_str());
      },
      name));
  // The span's texts: the name, and two more cut from it.
  const std::string second = name.substr(0, name.size() / 2);
  const std::string third = name.substr(name.size() / 2);
  const char delimiter = chooseVerbatimDelimiter('+', '.', name.c_str(), second.c_str(),
                                                  third.c_str());
  if (delimiter != kLastResortDelimiter &&
      (delimiter == '+' || delimiter == '.' || name.find(delimiter) != std::string::npos))
    abort();
  return 0;
}
