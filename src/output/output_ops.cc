// The operations several styles share, the header/footer copy, and the choice of the table
// for the run's style (copied once so that the few run-time slot changes are assignments).
#include "output/output_ops.h"

#include "input/source.h"
#include "base/plain_file.h"
#include "output/computer_style.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "output/html_style.h"
#include "output/latex_style.h"
#include "output/plain_style.h"
#include "output/xhtml_style.h"
#include "output/xml_style.h"
#include "base/diagnostics.h"
#include "base/text_util.h"

namespace {

OutputOps gSelectedOps;
ListingLineWriter gListingLineWriter = nullptr;

const char* includeKindWord(char kind) { return kind == 'h' ? "header file" : "footer file"; }

}  // namespace

const char* plainRangeDash() { return "-"; }
void putCharUnchanged(FILE* out, char c) { putc(c, out); }
bool numericMonthsYes() { return true; }
bool numericMonthsNo() { return false; }
void writeNewline(FILE* out, const Settings*) { putc('\n', out); }
void writeReportNewline(FILE* out, const Settings*, int) { putc('\n', out); }
void writePeriodNewline(FILE* out, const Settings*, const ColumnList*) { putc('\n', out); }
void writeTextPlainHeader(FILE* out, const Settings*) { fputs("Content-Type: text/plain\n\n", out); }
unsigned zeroPageWidth(const Settings*) { return 0; }

bool includeFileWanted(const char* path) { return path && !equalsIgnoreCase(path, "none"); }

FILE* openIncludedFile(const char* path, char kind) {
  return openPlainFile(path, includeKindWord(kind));
}

void copyIncludedFile(FILE* out, FILE* in, const char* path, char kind) {
  static char block[32768];
  size_t n;
  while ((n = fread(block, 1, sizeof block, in)) > 0) fwrite(block, 1, n, out);
  closePlainFile(in, path, includeKindWord(kind));
}

void includeFileUnchanged(FILE* out, const Settings*, const char* path, char kind) {
  FILE* in = openIncludedFile(path, kind);
  if (in) copyIncludedFile(out, in, path, kind);
}

void setListingLineWriter(ListingLineWriter writer) { gListingLineWriter = writer; }

void writeListingLineThroughHook(FILE* out, const Settings* s, int report, unsigned long count,
                                 const RunSpan* span) {
  if (gListingLineWriter) gListingLineWriter(out, s, report, count, span);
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
    default:
      return &kComputerOps;
  }
}

void selectOutputOps(Settings* s) {
  if (s->output == PLAIN) s->output = ASCII;
  if (styleTable(s->output) == &kPlainOps && s->output != ASCII) {
    // Say so rather than hand over plain text as if it were the style asked for.
    static const char* const kNames[] = {"XHTML", "PLAIN", "ASCII",    "HTML",
                                         "LATEX", "COMPUTER", "XML", "NONE"};
    warn('D', 1, "OUTPUT %s is not available yet: writing plain text instead",
         kNames[s->output]);
    // The settings checks bound only the chosen style's page width; plain text is written at
    // the plain width, so bound it here too (a rule line is written character by character).
    constexpr unsigned kMaxPlainPageWidth = 240;
    if (s->plainPageWidth == 0) s->plainPageWidth = 1;
    if (s->plainPageWidth > kMaxPlainPageWidth) {
      warn('C', 1, "%s %u too large: using maximum allowed value of %u", "PLAINPAGEWIDTH",
           s->plainPageWidth, kMaxPlainPageWidth);
      s->plainPageWidth = kMaxPlainPageWidth;
    }
  }
  gSelectedOps = *styleTable(s->output);
  s->outputOps = &gSelectedOps;
}

void finishOutputStyle(Settings* s, const char* charset) {
  setControlCharset(charset);
  if (s->outputOps != &gSelectedOps) return;
  if (s->output == XML) applyXmlLanguage(s);
  if (s->output == HTML || s->output == XHTML) {
    if (charset && equalsIgnoreCase(charset, "UTF-8")) {
      gSelectedOps.displayLength = utf8Length;
    } else if (charset && equalsIgnoreCase(charset, "ISO-2022-JP")) {
      gSelectedOps.displayLength = iso2022jpLength;
    }
  }
}
