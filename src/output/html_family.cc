// The HTML and XHTML styles' shared writers. Everything that comes from a log or a setting
// goes through writeEscaped or writeUrl; link targets are written only when their scheme
// cannot run script in the reader's browser.
#include "output/html_family.h"

#include <cmath>
#include <cstring>
#include <string>

#include "base/pool.h"
#include "base/text_util.h"
#include "config/lang_strings.h"
#include "config/report_table.h"
#include "config/settings.h"
#include "input/filters.h"
#include "output/embedded_images.h"
#include "output/escaping.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "report/output_settings.h"
#include "report/report_context.h"
#include "report/report_run.h"

namespace {

bool isSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// The first `length` bytes of the address made of prefix and name.
char addressChar(const char* prefix, size_t prefixLength, const char* name, size_t i) {
  // Reads prefix and name as one joined string without building it. i must be below their total
  // length, and a null prefix is never touched when prefixLength is 0.
  return i < prefixLength ? prefix[i] : name[i - prefixLength];
}

}  // namespace

unsigned htmlPageWidth(const Settings* s) { return s->htmlPageWidth; }

void writeLeastDecimalsNumber(ReportContext& ctx, double number) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  char text[64];
  formatLeastDecimals(text, sizeof text, number, '.');
  // The number is formatted with "." first and the point is replaced here, so a decPoint that is a
  // markup character still comes out as an entity. With a decPoint of "," 12.5 is written "12,5".
  for (const char* p = text; *p; ++p) putCharAsEntity(out, *p == '.' ? s->decPoint : *p);
}

const char* imageExtension(const Settings* s) { return s->pngImages ? "png" : "gif"; }

const char* classPrefix(const Settings* s) { return s->cssPrefix ? s->cssPrefix : ""; }

bool settingGiven(const char* value) { return value && !equalsIgnoreCase(value, "none"); }

void writeLogoSource(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* logo = s->logo ? s->logo : "";
  // A logo with neither a leading "/" nor a "://" is relative to the image directory. This decides
  // both the file path for embedding and the address written otherwise.
  const bool inImageDir = logo[0] != '/' && !strstr(logo, "://");
  const bool ownLogo = strcmp(logo, "ovelino") == 0;
  // SELFCONTAINED embeds a logo file (of IMAGEDIR, or an absolute name); an address with a
  // scheme stays an address.
  if (s->imageFileDir && !strstr(logo, "://")) {
    std::string path = inImageDir ? std::string(s->imageFileDir) + logo : std::string(logo);
    // The built-in logo is named without an extension, so the one matching the image format is
    // added here for the file and at the end for the address.
    if (ownLogo) path = path + "." + imageExtension(s);
    if (writeEmbeddedImage(ctx, path)) return;
  }
  if (inImageDir) writeEscaped(ctx, s->imageDir, ESCAPE_URL);
  writeEscaped(ctx, logo, ESCAPE_URL);
  if (ownLogo) fprintf(out, ".%s", imageExtension(s));
}

void writeGotoLine(ReportContext& ctx, int current, bool xhtml) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* sep = langText(ctx, LS_LABEL_SEPARATOR);
  if (xhtml) {
    const char* P = classPrefix(s);
    fprintf(out, "<p class=\"%sgoto\">(<span class=\"%sgototitle\">%s</span>", P, P,
            langText(ctx, LS_GO_TO));
    fprintf(out, "%s <a href=\"#Top\">%s</a>", sep, langText(ctx, LS_TOP));
  } else {
    fprintf(out, "<p>(<b>%s</b>", langText(ctx, LS_GO_TO));
    fprintf(out, "%s <a HREF=\"#Top\">%s</a>", sep, langText(ctx, LS_TOP));
  }
  // Marks the reports already written, so a report that appears twice in reportOrder gets one
  // entry.
  bool listed[REPORT_COUNT] = {};
  for (unsigned i = 0; i < REPORT_COUNT && s->reportOrder[i] != REPORT_ORDER_END; ++i) {
    const unsigned r = s->reportOrder[i];
    // The range test must come first, because r then indexes both listed and run->on.
    if (r >= REPORT_COUNT || listed[r] || !ctx.run->on[r]) continue;
    listed[r] = true;
    const ReportInfo& info = reportInfo(r);
    const char* title = langText(ctx, info.title);
    // The current report appears as plain text, since the reader is already there. If current
    // matches no report, each listed title becomes a link.
    if (static_cast<int>(r) == current && xhtml) {
      fprintf(out, " | %s", title);
    } else if (static_cast<int>(r) == current) {
      fprintf(out, "%s %s", sep, title);
    } else if (xhtml) {
      fprintf(out, " | <a href=\"#%s\">%s</a>", info.anchor, title);
    } else {
      fprintf(out, "%s <a HREF=\"#%s\">%s</a>", sep, info.anchor, title);
    }
  }
  // XHTML needs the closing tag, while HTML allows the end of a paragraph to be left out.
  fputs(xhtml ? ")</p>\n" : ")\n", out);
}

bool linkTargetIsSafe(const char* prefix, const char* name) {
  if (!name) return false;
  const size_t prefixLength = prefix ? strlen(prefix) : 0;
  const size_t total = prefixLength + strlen(name);
  // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":". The address is
  // written through writeUrl, which keeps exactly these bytes, so a browser sees the same
  // scheme; anything else before the first ":" makes the address a relative one.
  if (total == 0) return true;
  char first = addressChar(prefix, prefixLength, name, 0);
  // An address that starts with something other than a letter, such as "/a:b", cannot begin with a
  // scheme, so it is relative.
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return true;
  size_t i = 1;
  while (i < total && isSchemeChar(addressChar(prefix, prefixLength, name, i))) ++i;
  // The scan stopped before a ":" or ran to the end, so there is no scheme: "a/b:c" stops at the
  // "/" and is relative.
  if (i == total || addressChar(prefix, prefixLength, name, i) != ':') return true;
  char scheme[8];
  // The buffer holds seven letters and the NUL. A longer scheme cannot be one of the three
  // accepted below, so it is refused without copying: "javascript" has 10 letters.
  if (i >= sizeof scheme) return false;
  // The copy goes through addressChar because a scheme may begin in the prefix and end in the
  // name, as with "java" and "script:".
  for (size_t k = 0; k < i; ++k) scheme[k] = addressChar(prefix, prefixLength, name, k);
  scheme[i] = '\0';
  return equalsIgnoreCase(scheme, "http") || equalsIgnoreCase(scheme, "https") ||
         equalsIgnoreCase(scheme, "ftp");
}

void writeLinkedName(ReportContext& ctx, const RowLabel* label, const char* shown,
                     bool rawAllowed) {
  FILE* out = ctx.out;
  const char* name = label->name ? label->name : "";
  // A link needs a filter list, a match in it and an accepted scheme. When one is lacking, the
  // name is still shown, but without the anchor.
  const bool link = label->links && evaluateFilter(name, label->isPage, label->links) &&
                    linkTargetIsSafe(label->linkPrefix, name);
  if (link) {
    fputs("<a href=\"", out);
    if (label->linkPrefix) writeEscaped(ctx, label->linkPrefix, ESCAPE_URL);
    writeUrl(out, name);
    fputs("\">", out);
  }
  EscapeOptions options = escapeOptionsOf(ctx);
  // options is a local copy, so this affects only the text shown here. It makes language-mode text
  // go through the escaping even when the settings ask for raw language texts.
  if (!rawAllowed) options.rawLanguageText = false;
  writeEscapedWith(out, shown, label->escapeMode, options);
  if (link) fputs("</a>", out);
}

// A lower-case graphBy draws the bar with mark characters, and other values draw it with images.
// In the image form, close must begin with the quote that ends the alt attribute opened here.
void writeBar(ReportContext& ctx, unsigned long marks, char graphBy, const char* close) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (graphBy >= 'a' && graphBy <= 'z') {
    if (s->markChar == '\0') return;
    for (unsigned long i = 0; i < marks; ++i) putCharAsEntity(out, s->markChar);
    return;
  }
  const char* ext = imageExtension(s);
  unsigned long left = marks;
  bool first = true;
  // The image widths are powers of two from 32 down, and only 32 can repeat: 77 marks become 32,
  // 32, 8, 4 and 1. Halving 1 gives 0, which ends the loop.
  for (unsigned long n = 32; n >= 1; n /= 2) {
    while (left >= n) {
      fputs("<img src=\"", out);
      writeImageDirSource(ctx, formatString("bar%c%lu.%s", s->barStyle, n, ext));
      fputs("\" alt=\"", out);
      // The first image carries the marks of the whole bar as its alt text and the later ones
      // carry none, so a reader without images sees the right length once.
      if (first && s->markChar != '\0') {
        for (unsigned long i = 0; i < marks; ++i) putCharAsEntity(out, s->markChar);
      }
      first = false;
      fputs(close, out);
      left -= n;
    }
  }
}

void writeBarUnitMark(ReportContext& ctx, char graphBy, const char* markOpen, const char* markClose,
                      const char* close) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // The same case test as in writeBar, so the key shows the kind of mark the bars use. The image
  // form takes the one-mark picture.
  if (graphBy >= 'a' && graphBy <= 'z') {
    fputs(markOpen, out);
    putCharAsEntity(out, s->markChar);
    fputs(markClose, out);
    return;
  }
  fputs("<img src=\"", out);
  writeImageDirSource(ctx, formatString("bar%c1.%s", s->barStyle, imageExtension(s)));
  fputs("\" alt=\"", out);
  putCharAsEntity(out, s->markChar);
  fputs(close, out);
}

void writeBarUnitWords(ReportContext& ctx, char graphBy, double unit, unsigned bytesUnit) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  int singular = 0, plural = 0;
  if (graphBy == 'R' || graphBy == 'r') {
    singular = 15, plural = 16;
  } else if (graphBy == 'P' || graphBy == 'p') {
    singular = 223, plural = 224;
  }
  // Requests and pages are always plain counts. Bytes come here only when bytesUnit is 0;
  // otherwise the unit is a scaled number that may need decimals and its own word.
  if (singular != 0 || bytesUnit == 0) {
    writeCount(ctx, unit, 0, sepChar(s));
    // A unit of one request or page cannot be split, so the "or part thereof" words are left out.
    // A unit of one byte still gets them.
    if (singular != 0 && unit == 1) {
      fprintf(out, " %s.", langText(ctx, singular));
    } else {
      fprintf(out, " %s %s.", langText(ctx, singular != 0 ? plural : LS_BYTES),
              langText(ctx, LS_OR_PART_THEREOF));
    }
    return;
  }
  writeLeastDecimalsNumber(ctx, unit);
  putc(' ', out);
  writeBytesWord(ctx, bytesUnit);
  fprintf(out, " %s.", langText(ctx, LS_OR_PART_THEREOF));
}

void writeBusiestAmount(ReportContext& ctx, const PeriodAmount* p, char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Setting bit 0x20 turns an ASCII capital into its small letter, so "R" and "r" choose the same
  // amount. Letters other than r and p fall through to bytes.
  const char graph = static_cast<char>(graphBy | 0x20);
  if (graph == 'r') {
    writeCount(ctx, p->requests, 0, sepChar(s));
    fprintf(out, " %s", langText(ctx, p->requests == 1 ? LS_REQUEST : LS_REQUESTS));
  } else if (graph == 'p') {
    writeCount(ctx, p->pages, 0, sepChar(s));
    fprintf(out, " %s", langText(ctx, p->pages == 1 ? LS_PAGE_REQUEST : LS_PAGE_REQUESTS));
  } else {
    writeAmountWithWord(ctx, p->bytes);
  }
}

void writeSpanDays(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Whole minutes, rounded once: a double here turned 1.125 days into "1.12".
  unsigned long whole;
  unsigned hundredths;
  dayCountParts(span->first, span->last, &whole, &hundredths);
  fprintf(out, " (%lu", whole);
  putCharAsEntity(out, s->decPoint);
  // The two-digit padding keeps a leading zero: 1 whole day and 5 hundredths read "1.05", not
  // "1.5".
  fprintf(out, "%02u %s)", hundredths, langText(ctx, LS_DAYS));
}

void writePercent(ReportContext& ctx, double part, double total, const char* blank,
                  const char* hundred) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // v counts hundredths of a percent, so 1 of 3 gives 3333.3. A total of 0 is handled first to
  // avoid the division.
  const double v = total == 0 ? 0 : part * 10000 / total;
  // Less than half a hundredth would round to 0.00%, so the caller's blank text is written
  // instead.
  if (total == 0 || v < 0.5) {
    fputs(blank, out);
  } else if (v >= 9999.5) {
    // From 9999.5 on, rounding would give 100.00%, one digit wider than the "%2ld" field allows
    // for. The caller supplies a text for this case.
    fputs(hundred, out);
  } else {
    // Adding 0.5 and cutting off rounds to the nearest value, and the tests above keep n within
    // 1..9999. A v of 3333.3 prints "33.33%", and 350 prints " 3.50%" with the padding that keeps
    // columns aligned.
    const long n = static_cast<long>(v + 0.5);
    fprintf(out, "%2ld", n / 100);
    putCharAsEntity(out, s->decPoint);
    fprintf(out, "%02ld%%", n % 100);
  }
}
