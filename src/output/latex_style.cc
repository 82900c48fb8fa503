// The LaTeX table: preamble with the bar macro, page head and foot, General Summary lines,
// and table lines as verbatim spans. Every byte written inside a span goes through one
// writer that keeps the span closed only by its own delimiter and keeps out what LaTeX
// cannot read; outside spans text is escaped.
#include "output/latex_style.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "config/language_files.h"
#include "output/escaping.h"
#include "output/output_settings.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "config/report_table.h"
#include "base/text_util.h"

namespace {

// Which bytes from 128 up the document's character set can take.
enum class HighBytes { NONE, LATIN1, LATIN2 };

// The verbatim span being written: open or not, its delimiter, and the character set.
struct VerbatimSpan {
  bool open = false;
  char delimiter = '|';
  HighBytes high = HighBytes::NONE;
};
VerbatimSpan gSpan;

// A bar never runs past the page; the cap keeps a wild unit from asking LaTeX for a rule
// longer than it can measure or a line longer than it can hold.
constexpr unsigned long kMaxBarMarks = 2000;

HighBytes highBytesOf(const char* charset) {
  if (charset && equalsIgnoreCase(charset, "ISO-8859-1")) return HighBytes::LATIN1;
  if (charset && equalsIgnoreCase(charset, "ISO-8859-2")) return HighBytes::LATIN2;
  return HighBytes::NONE;
}

// The math form of the bytes of the character set that the basic LaTeX fonts have no text
// glyph for; nullptr for every other byte.
const char* mathFormOf(unsigned char c) {
  if (gSpan.high == HighBytes::NONE) return nullptr;
  if (c == 0xD7) return "\\times";
  if (c == 0xF7) return "\\div";
  if (gSpan.high != HighBytes::LATIN1) return nullptr;
  switch (c) {
    case 0xAC:
      return "\\neg";
    case 0xB1:
      return "\\pm";
    case 0xB2:
      return "^2";
    case 0xB3:
      return "^3";
    case 0xB5:
      return "\\mu";
    case 0xB9:
      return "^1";
    default:
      return nullptr;
  }
}

// The byte as it may appear in the document: controls (and bytes from 128 up the character
// set does not have) become "?".
unsigned char readable(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return '?';
  if (c >= 0x80 && (gSpan.high == HighBytes::NONE || c < 0xA0)) return '?';
  return c;
}

void latexEscapeChar(FILE* out, char ch) {
  const unsigned char c = readable(static_cast<unsigned char>(ch));
  if (const char* math = mathFormOf(c)) {
    fprintf(out, "\\ensuremath{%s}", math);
    return;
  }
  switch (c) {
    case '#':
    case '$':
    case '%':
    case '&':
    case '_':
      putc('\\', out);
      putc(c, out);
      break;
    case '\\':
      fputs("$\\backslash$", out);
      break;
    case '^':
    case '~':
      putc('\\', out);
      putc(c, out);
      fputs("{}", out);
      break;
    case '{':
    case '}':
      fputs("$\\", out);
      putc(c, out);
      putc('$', out);
      break;
    case '|':
      fputs("$|$", out);
      break;
    default:
      putc(c, out);
  }
}

void openSpan(FILE* out, char delimiter) {
  gSpan.delimiter = delimiter;
  gSpan.open = true;
  fputs("\\verb", out);
  putc(delimiter, out);
}

void closeSpan(FILE* out) {
  if (!gSpan.open) return;
  putc(gSpan.delimiter, out);
  gSpan.open = false;
}

// One byte inside the open span. The delimiter itself, and the bytes that need math, are
// written between a closed span and a reopened one, so no text can end the span early.
void spanChar(FILE* out, char ch) {
  const unsigned char c = readable(static_cast<unsigned char>(ch));
  const char* math = mathFormOf(c);
  if (!math && c != static_cast<unsigned char>(gSpan.delimiter)) {
    putc(c, out);
    return;
  }
  putc(gSpan.delimiter, out);
  if (math)
    fprintf(out, "{\\ttfamily\\ensuremath{%s}}", math);
  else
    fprintf(out, "{\\ttfamily\\char%d}", c);
  putc('\\', out);
  fputs("verb", out);
  putc(gSpan.delimiter, out);
}

void spanText(FILE* out, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) spanChar(out, *p);
}

// putEscapedChar and rangeDash: the LaTeX forms, or inside a span the plain ones.
void latexPutChar(FILE* out, char c) {
  if (gSpan.open)
    spanChar(out, c);
  else
    latexEscapeChar(out, c);
}
const char* latexRangeDash() { return gSpan.open ? "-" : "--"; }

// chooseVerbatimDelimiter over any number of texts, so that a row can offer its name and
// its aliased name without joining them.
char firstFreeDelimiter(char markChar, char decPoint, std::initializer_list<const char*> texts) {
  for (const char* c = kVerbatimDelimiters; *c; ++c) {
    if (*c == markChar || *c == decPoint) continue;
    bool taken = false;
    for (const char* t : texts) taken = taken || (t && strchr(t, *c) != nullptr);
    if (!taken) return *c;
  }
  return kLastResortDelimiter;
}

// A language or setting text outside a span.
void text(FILE* out, const char* t) { writeLatexText(out, t); }
void lang(FILE* out, const Settings* s, int n) { writeLatexText(out, langText(s, n)); }

void separator(FILE* out) { fputs("\\medskip\\hrule\n", out); }

unsigned latexPageWidth(const Settings* s) { return s->latexPageWidth; }

void latexDocHead(FILE* out, const Settings* s) {
  const char* charset = langText(s, 0);
  gSpan = VerbatimSpan();
  gSpan.high = highBytesOf(charset);
  fputs("\\documentclass{article}\n", out);
  if (!equalsIgnoreCase(charset, "US-ASCII")) {
    const char* latin = strlen(charset) > 9 ? charset + 9 : "1";
    fprintf(out, "\\usepackage[latin%c]{inputenc}\n", *latin);
    fputs("\\usepackage[T1]{fontenc}\n", out);
  }
  fputs(s->pdfLatex ? "\\usepackage[pdftex]{color}\n" : "\\usepackage[dvips]{color}\n", out);
  fputs(
      "\\definecolor{barcolour}{rgb}{0.75,0.2,0.2}\n"
      "\\newsavebox{\\ttchar}\n"
      "\\sbox{\\ttchar}{\\mbox{\\tt -}}\n"
      "\\newlength{\\ttwidth}\n"
      "\\setlength{\\ttwidth}{\\wd\\ttchar}\n"
      "\\newcommand{\\barchart}[1]{{\\tt\\color{barcolour}\\rule[0.2ex]{#1\\ttwidth}{0.5ex}}}\n"
      "\\makeatletter\n"
      "\\def\\@maketitle{\\begin{center}{\\Large\\bf\\@title}\\end{center}}\n"
      "\\makeatother\n"
      "\\pagestyle{empty}\n"
      "\\setlength{\\parindent}{0pt}\n\n"
      "\\begin{document}\n",
      out);
}

void latexPageTitle(FILE* out, const Settings* s) {
  fputs("\\title{", out);
  lang(out, s, 53);
  putc(' ', out);
  text(out, s->hostName);
  fputs("}\n\\maketitle\\thispagestyle{empty}\n", out);
  if (includeFileWanted(s->headerFile)) outOps(s)->includeFile(out, s, s->headerFile, 'h');
}

const char* timeText(const Settings* s, int format, TimeCode code) {
  return formatTimeCode(s, langText(s, format), code, MONTHS_BY_STYLE);
}

void latexAnalysisSpan(FILE* out, const Settings* s, const RunSpan* span) {
  if (s->runTime) {
    lang(out, s, 231);
    putc(' ', out);
    text(out, timeText(s, 370, span->programStart));
    fputs(".\n\n", out);
  }
  if (span->last < span->first) return;
  lang(out, s, 232);
  putc(' ', out);
  text(out, timeText(s, 370, span->first));
  putc(' ', out);
  lang(out, s, 233);
  putc(' ', out);
  text(out, timeText(s, 370, span->last));
  unsigned long whole;
  unsigned hundredths;
  dayCountParts(span->first, span->last, &whole, &hundredths);
  fprintf(out, " (%lu", whole);
  latexPutChar(out, s->decPoint);
  fprintf(out, "%02u ", hundredths);
  lang(out, s, 6);
  fputs(").\n", out);
}

void latexCreditLine(FILE* out, const Settings* s) {
  fputs("\\smallskip\n", out);
  lang(out, s, 217);
  fprintf(out, " ovelin %s.\n", kReportVersion);
}

void latexRunTimeLine(FILE* out, const Settings* s, long seconds) {
  fputs("\n{\\bf ", out);
  lang(out, s, 218);
  fputs(":} ", out);
  if (seconds <= 0) {
    lang(out, s, 219);
    putc(' ', out);
    lang(out, s, 10);
  } else if (seconds < 60) {
    fprintf(out, "%ld ", seconds);
    lang(out, s, seconds == 1 ? 10 : 11);
  } else {
    const long rest = seconds % 60;
    fprintf(out, "%ld ", seconds / 60);
    lang(out, s, seconds < 120 ? 8 : 9);
    fprintf(out, ", %ld ", rest);
    lang(out, s, rest == 1 ? 10 : 11);
  }
  fputs(".\n", out);
}

void latexPageFooter(FILE* out, const Settings* s) {
  if (includeFileWanted(s->footerFile)) outOps(s)->includeFile(out, s, s->footerFile, 'f');
}

void latexDocTail(FILE* out, const Settings*) { fputs("\\end{document}\n", out); }

void latexReportTitle(FILE* out, const Settings* s, int report) {
  fputs("\\section*{", out);
  lang(out, s, reportInfo(static_cast<unsigned>(report)).title);
  fputs("}\n", out);
}

void latexReportDescription(FILE* out, const Settings* s, int report) {
  fputs("{\\em ", out);
  text(out, outDescription(s, report));
  fputs("}\n\n", out);
  if (!isSizeOrProcTime(report)) fputs("\\smallskip\n", out);
}

void latexReportSpan(FILE* out, const Settings* s, int report, TimeCode last, TimeCode first) {
  if (isSizeOrProcTime(report) && s->descriptions && outDescription(s, report))
    fputs("\\smallskip\n", out);
  fputs("{\\em ", out);
  lang(out, s, 321);
  putc(' ', out);
  text(out, timeText(s, 370, first));
  putc(' ', out);
  lang(out, s, 233);
  putc(' ', out);
  text(out, timeText(s, 370, last));
  fputs(".}\n\n", out);
  if (!isSizeOrProcTime(report)) fputs("\\smallskip\n", out);
}

void beginObeylines(FILE* out, const Settings*) { fputs("\\begin{obeylines}\n", out); }
void endObeylines(FILE* out, const Settings*) { fputs("\\end{obeylines}\n", out); }

void labelOf(FILE* out, const Settings* s, int string) {
  fputs("{\\bf ", out);
  lang(out, s, string);
  lang(out, s, 366);
  fputs("} ", out);
}

// String 14 with the size prefix (string 53 + unit) in place of its "?".
void bytesWord(FILE* out, const Settings* s, unsigned unit) {
  const char* word = langText(s, 14);
  const char* mark = strchr(word, '?');
  if (!mark) {
    text(out, word);
    return;
  }
  text(out, std::string(word, mark).c_str());
  lang(out, s, 53 + static_cast<int>(unit));
  text(out, mark + 1);
}

// A byte amount in its own unit, a space, and its word.
void amountWithWord(FILE* out, const Settings* s, double bytes) {
  const unsigned unit = s->rawBytes ? 0 : bytesPrefix(bytes, s->bytesDp);
  writeBytes(out, s, bytes, unit, 0, sepChar(s));
  putc(' ', out);
  if (unit == 0)
    lang(out, s, 13);
  else
    bytesWord(out, s, unit);
}

void latexGensumCount(FILE* out, const Settings* s, int string, uint32_t value, uint32_t value7,
                      bool) {
  labelOf(out, s, string);
  writeCountAndSevenDay(out, s, value, value7);
}

void latexGensumBytes(FILE* out, const Settings* s, int string, double bytes, double bytes7, bool) {
  labelOf(out, s, string);
  writeAmountAndSevenDay(out, s, bytes, bytes7, amountWithWord);
}

void latexGensumLastSeven(FILE* out, const Settings* s, TimeCode time) {
  putc('(', out);
  lang(out, s, 248);
  putc(' ', out);
  lang(out, s, 249);
  putc(' ', out);
  text(out, timeText(s, 369, time));
  fputs(").\n", out);
}

void latexTableStart(FILE* out, const Settings*) {
  fputs("\\smallskip\n\\begin{obeylines}\n", out);
}

void latexReportSeparator(FILE* out, const Settings*) { separator(out); }

void latexBarUnitLine(FILE* out, const Settings* s, char graphBy, double unit, unsigned bytesUnit) {
  lang(out, s, 220);
  fputs(" (", out);
  if (graphBy >= 'a' && graphBy <= 'z') {
    openSpan(out, s->markChar == '|' ? '+' : '|');
    if (s->markChar) spanChar(out, s->markChar);
    closeSpan(out);
  } else {
    fputs("\\barchart{1}", out);
  }
  fputs(") ", out);
  lang(out, s, 221);
  putc(' ', out);
  int singular = 0, plural = 0;
  if (graphBy == 'R' || graphBy == 'r') {
    singular = 15, plural = 16;
  } else if (graphBy == 'P' || graphBy == 'p') {
    singular = 223, plural = 224;
  }
  if (singular != 0 || bytesUnit == 0) {
    writeCount(out, s, unit, 0, sepChar(s));
    putc(' ', out);
    if (singular != 0 && unit == 1) {
      lang(out, s, singular);
    } else {
      lang(out, s, singular != 0 ? plural : 13);
      putc(' ', out);
      lang(out, s, 222);
    }
  } else {
    outOps(s)->proseNumber(out, s, unit);
    putc(' ', out);
    bytesWord(out, s, bytesUnit);
    putc(' ', out);
    lang(out, s, 222);
  }
  fputs(".\n", out);
}

// Heading and rule lines are spans delimited by "|"; a "|" in a heading splits the span.
void latexSpanLineStart(FILE* out, const Settings*, int) { openSpan(out, '|'); }
void latexSpanLineEnd(FILE* out, const Settings*, int) {
  closeSpan(out);
  putc('\n', out);
}

void latexColHeadCell(FILE* out, const Settings* s, int, int, unsigned width, const char* heading,
                      bool isLast) {
  const char* h = heading ? heading : "";
  if (!isLast)
    writeSpaces(out, static_cast<long>(width) - static_cast<long>(outOps(s)->displayLength(h)));
  spanText(out, h);
  if (!isLast) spanText(out, ": ");
}

void latexColRuleCell(FILE* out, const Settings* s, int, int column, unsigned width,
                      const char* heading) {
  if (column == 0 && width == 0) {
    underlineText(out, s, heading ? heading : "", '-');
    return;
  }
  for (unsigned i = 0; i < width; ++i) putc('-', out);
  spanText(out, ": ");
}

void latexRowStart(FILE* out, const Settings* s, int report, const ColumnList*, int,
                   const char* name, const char* text2, const char* text3) {
  // The name as the row writes it may differ from the item's name by an output alias.
  const char* shown = name && report >= static_cast<int>(FIRST_ITEM_REPORT)
                          ? aliasedName(s, report, name)
                          : nullptr;
  openSpan(out, firstFreeDelimiter(s->markChar, s->decPoint, {name, shown, text2, text3}));
}

void latexRowName(FILE* out, const Settings* s, int report, const RowLabel* label) {
  if (label->isBefore != label->labelFirst) return;
  const char* name = label->name ? label->name : "";
  const size_t length = outOps(s)->displayLength(name);
  if (label->isBefore) {
    writeSpaces(out, static_cast<long>(label->width) - static_cast<long>(length));
    spanText(out, name);
    spanText(out, ": ");
    return;
  }
  const char* shown = aliasedName(s, report, name);
  const long pad = label->alignRight
                       ? static_cast<long>(label->width) - static_cast<long>(label->indent) -
                             static_cast<long>(strlen(shown))
                       : static_cast<long>(label->indent);
  writeSpaces(out, pad);
  spanText(out, shown);
}

void latexCountCell(FILE* out, const Settings* s, int, int, uint32_t count, unsigned width) {
  writeCount(out, s, count, width, repSepChar(s));
  spanText(out, ": ");
}

void latexDateCell(FILE* out, const Settings* s, int, int, const char* date, unsigned width) {
  const char* d = date ? date : "";
  writeSpaces(out, static_cast<long>(width) - static_cast<long>(outOps(s)->displayLength(d)));
  spanText(out, d);
  spanText(out, ": ");
}

void latexBytesCell(FILE* out, const Settings* s, int, int, double bytes, unsigned unit,
                    unsigned width) {
  writeBytes(out, s, bytes, unit, width, repSepChar(s));
  spanText(out, ": ");
}

void latexPercentCell(FILE* out, const Settings* s, int, int, double part, double total,
                      unsigned width) {
  writeSpaces(out, static_cast<long>(width) - 6);
  const double v = total == 0 ? 0 : part * 10000 / total;
  if (total == 0 || v < 0.5) {
    writeSpaces(out, 6);
  } else if (v >= 9999.5) {
    spanText(out, "  100%");
  } else {
    const long n = static_cast<long>(v + 0.5);
    fprintf(out, "%2ld", n / 100);
    spanChar(out, s->decPoint);
    fprintf(out, "%02ld", n % 100);
    spanChar(out, '%');
  }
  spanText(out, ": ");
}

void latexIndexCell(FILE* out, const Settings* s, int, int, long index, unsigned width) {
  if (index > 0)
    writeCount(out, s, static_cast<double>(index), width, repSepChar(s));
  else
    writeSpaces(out, width);
  spanText(out, ": ");
}

void latexRowEnd(FILE* out, const Settings*, int) {
  closeSpan(out);
  putc('\n', out);
}

void latexPeriodBreak(FILE* out, const Settings*, const ColumnList*) { fputs("\\verb||\n", out); }

void latexBarCell(FILE* out, const Settings* s, unsigned long marks, char graphBy) {
  if (marks > kMaxBarMarks) marks = kMaxBarMarks;
  if (graphBy >= 'a' && graphBy <= 'z') {
    for (unsigned long i = 0; s->markChar && i < marks; ++i) spanChar(out, s->markChar);
    return;
  }
  closeSpan(out);
  fprintf(out, "\\barchart{%lu}", marks);
}

void latexBusiestLine(FILE* out, const Settings* s, int report, const char* dateFormat,
                      const PeriodAmount* p, char graphBy) {
  lang(out, s, busiestLabelString(static_cast<unsigned>(report)));
  putc(' ', out);
  text(out, formatDate(s, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                       p->toMinute, true, MONTHS_BY_STYLE));
  fputs(" (", out);
  const char graph = static_cast<char>(graphBy | 0x20);
  if (graph == 'r') {
    writeCount(out, s, p->requests, 0, sepChar(s));
    putc(' ', out);
    lang(out, s, p->requests == 1 ? 15 : 16);
  } else if (graph == 'p') {
    writeCount(out, s, p->pages, 0, sepChar(s));
    putc(' ', out);
    lang(out, s, p->pages == 1 ? 223 : 224);
  } else {
    amountWithWord(out, s, p->bytes);
  }
  fputs(").\n", out);
}

void latexNotListedTail(FILE* out, const Settings* s, int report, unsigned long count) {
  const unsigned title = reportInfo(static_cast<unsigned>(report)).title;
  spanChar(out, '[');
  spanText(out, langText(s, 225 + reportNounGender(s, report)));
  spanText(out, ": ");
  writeCount(out, s, static_cast<double>(count), 0, sepChar(s));
  spanChar(out, ' ');
  spanText(out, langText(s, static_cast<int>(title) + (count == 1 ? 1 : 2)));
  spanChar(out, ']');
}

void latexProseText(FILE* out, const Settings*, const char* t) { writeLatexText(out, t); }

void latexProseNumber(FILE* out, const Settings* s, double number) {
  char digits[64];
  formatLeastDecimals(digits, sizeof digits, number, s->decPoint);
  for (const char* p = digits; *p; ++p) latexPutChar(out, *p);
}

void latexIncludeFile(FILE* out, const Settings*, const char* path, char kind) {
  FILE* in = openIncludedFile(path, kind);
  if (!in) return;
  if (kind == 'f') fputs("\\medskip\\hrule\n\\smallskip\n", out);
  copyIncludedFile(out, in, path, kind);
  if (kind == 'h') fputs("\\medskip\\hrule\n\\smallskip\n", out);
}

}  // namespace

static_assert(sizeof kVerbatimDelimiters - 1 == 27, "27 delimiter candidates");

char chooseVerbatimDelimiter(char markChar, char decPoint, const char* name, const char* text2,
                             const char* text3) {
  return firstFreeDelimiter(markChar, decPoint, {name, text2, text3});
}

void writeLatexText(FILE* out, const char* t) {
  for (const char* p = t ? t : ""; *p; ++p) latexEscapeChar(out, *p);
}

// clang-format off
const OutputOps kLatexOps = {
    .pageWidth         = latexPageWidth,
    .cgiHeader         = writeTextPlainHeader,
    .docHead           = latexDocHead,
    .pageTitle         = latexPageTitle,
    .analysisSpan      = latexAnalysisSpan,
    .headEnd           = latexReportSeparator,
    .footStart         = kEmptyOperation,
    .creditLine        = latexCreditLine,
    .runTimeLine       = latexRunTimeLine,
    .pageFooter        = latexPageFooter,
    .docTail           = latexDocTail,
    .reportTitle       = latexReportTitle,
    .reportEnd         = kEmptyOperation,
    .reportDescription = latexReportDescription,
    .reportSpan        = latexReportSpan,
    .gensumStart       = beginObeylines,
    .gensumEnd         = endObeylines,
    .gensumCount       = latexGensumCount,
    .gensumBytes       = latexGensumBytes,
    .gensumLastSeven   = latexGensumLastSeven,
    .tableStart        = latexTableStart,
    .tableEnd          = endObeylines,
    .reportSeparator   = latexReportSeparator,
    .rangeDash         = latexRangeDash,
    .putEscapedChar    = latexPutChar,
    .displayLength     = byteLength,
    .numericMonths     = numericMonthsNo,
    .columnWidths      = computeColumnWidths,
    .barUnitLine       = latexBarUnitLine,
    .colHeadStart      = latexSpanLineStart,
    .colHeadCell       = latexColHeadCell,
    .colHeadEnd        = latexSpanLineEnd,
    .colRuleStart      = latexSpanLineStart,
    .colRuleCell       = latexColRuleCell,
    .colRuleEnd        = latexSpanLineEnd,
    .rowStart          = latexRowStart,
    .rowLevel          = kEmptyOperation,
    .rowName           = latexRowName,
    .countCell         = latexCountCell,
    .dateCell          = latexDateCell,
    .bytesCell         = latexBytesCell,
    .percentCell       = latexPercentCell,
    .indexCell         = latexIndexCell,
    .rowEnd            = latexRowEnd,
    .periodBreak       = latexPeriodBreak,
    .barCell           = latexBarCell,
    .busiestLine       = latexBusiestLine,
    .notListedTail     = latexNotListedTail,
    .listingLine       = writeListingLineThroughHook,
    .proseStart        = kEmptyOperation,
    .proseEnd          = writeNewline,
    .proseText         = latexProseText,
    .proseNumber       = latexProseNumber,
    .includeFile       = latexIncludeFile,
};
// clang-format on
