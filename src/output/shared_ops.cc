// The operations several styles share, the header/footer copy, and the choice of the table
// for the run's style.
#include "output/shared_ops.h"

#include "base/plain_file.h"
#include "output/computer_style.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/html_style.h"
#include "output/json_style.h"
#include "output/latex_style.h"
#include "output/plain_style.h"
#include "output/xhtml_style.h"
#include "output/xml_style.h"
#include "report/report_context.h"
#include "base/diagnostics.h"
#include "base/text_util.h"

namespace {

// Holds the small operations that more than one style puts in its table, copies header and footer
// files into the page, and picks the table for a run. styleTable maps the style alone, while
// finishOutputStyle also takes the character set into account and adapts the language texts first
// for XML and JSON.
const char* includeKindWord(char kind) { return kind == 'h' ? "header file" : "footer file"; }

// The HTML and XHTML tables with the display-length counter of a multi-byte character set.
OutputOps withDisplayLength(const OutputOps& table, size_t (*displayLength)(const char*)) {
  // Works on a copy, so the standard table keeps its own length counter for single-byte character
  // sets.
  OutputOps ops = table;
  ops.displayLength = displayLength;
  return ops;
}
// These copies are made at program start. A source table that needed start-up code of its own
// might still be empty then, since the order between source files is not fixed.
const OutputOps kHtmlUtf8Ops = withDisplayLength(kHtmlOps, utf8Length);
const OutputOps kHtmlIso2022jpOps = withDisplayLength(kHtmlOps, iso2022jpLength);
const OutputOps kXhtmlUtf8Ops = withDisplayLength(kXhtmlOps, utf8Length);
const OutputOps kXhtmlIso2022jpOps = withDisplayLength(kXhtmlOps, iso2022jpLength);

}  // namespace

const char* plainRangeDash(const ReportContext&) { return "-"; }
void putCharUnchanged(ReportContext& ctx, char c) { putc(c, ctx.out); }
bool numericMonthsYes() { return true; }
bool numericMonthsNo() { return false; }
void writeNewline(ReportContext& ctx) { putc('\n', ctx.out); }
void writeReportNewline(ReportContext& ctx, int) { putc('\n', ctx.out); }
void writePeriodNewline(ReportContext& ctx, const ColumnList*) { putc('\n', ctx.out); }
// The empty line ends the header block; whatever is written next belongs to the page.
void writeTextPlainHeader(ReportContext& ctx) { fputs("Content-Type: text/plain\n\n", ctx.out); }
unsigned zeroPageWidth(const Settings*) { return 0; }

bool includeFileWanted(const char* path) { return path && !equalsIgnoreCase(path, "none"); }

FILE* openIncludedFile(const char* path, char kind) {
  return openPlainFile(path, includeKindWord(kind));
}

// Takes over the open file and closes it, so the caller must not use it afterwards. The bytes pass
// through without escaping.
void copyIncludedFile(FILE* out, FILE* in, const char* path, char kind) {
  char block[32768];
  size_t n;
  while ((n = fread(block, 1, sizeof block, in)) > 0) fwrite(block, 1, n, out);
  closePlainFile(in, path, includeKindWord(kind));
}

void includeFileUnchanged(ReportContext& ctx, const char* path, char kind) {
  FILE* out = ctx.out;
  FILE* in = openIncludedFile(path, kind);
  if (in) copyIncludedFile(out, in, path, kind);
}

const OutputOps* styleTable(OutputStyle style) {
  switch (style) {
    case PLAIN:
    case ASCII:
      return &kPlainOps;
    case XML:
      return &kXmlOps;
    case LATEX:
      return &kLatexOps;
    case XHTML:
      return &kXhtmlOps;
    case HTML:
      return &kHtmlOps;
    case JSON:
      return &kJsonOps;
    // A style without a case of its own gets the computer table, so a new style needs a case here.
    default:
      return &kComputerOps;
  }
}

const OutputOps* finishOutputStyle(const Settings* s, LanguageTexts* texts, const char* charset) {
  if (s->output == XML && texts) applyXmlLanguage(texts);
  if (s->output == JSON && texts) applyJsonLanguage(texts);
  const bool utf8 = isUtf8Charset(charset);
  const bool iso2022jp = charset && equalsIgnoreCase(charset, "ISO-2022-JP");
  // Only HTML and XHTML have variants by character set; the other styles ignore it. The result
  // points to a static table and must not be freed.
  if (s->output == HTML && (utf8 || iso2022jp)) return utf8 ? &kHtmlUtf8Ops : &kHtmlIso2022jpOps;
  if (s->output == XHTML && (utf8 || iso2022jp))
    return utf8 ? &kXhtmlUtf8Ops : &kXhtmlIso2022jpOps;
  return styleTable(s->output);
}
