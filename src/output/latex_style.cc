// The LaTeX table: preamble with the bar macro, page head and foot, General Summary lines,
// and table lines as verbatim spans. Every byte written inside a span goes through one
// writer that keeps the span closed only by its own delimiter and keeps out what LaTeX
// cannot read; outside spans text is escaped.
#include "output/latex_style.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "base/text_util.h"
#include "config/lang_strings.h"
#include "config/language_files.h"
#include "config/report_table.h"
#include "output/escaping.h"
#include "output/plain_style.h"
#include "report/formatting.h"
#include "report/listing_line.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// Which bytes from 128 up the document's character set can take.
enum class HighBytes { NONE, LATIN1, LATIN2 };

// The verbatim span being written (open or not, its delimiter) and the character set are
// the style's part of the context's StyleState.
HighBytes highBytes(const StyleState& state) { return static_cast<HighBytes>(state.highBytes); }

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
const char* mathFormOf(const StyleState& state, unsigned char c) {
  if (highBytes(state) == HighBytes::NONE) return nullptr;
  // The multiplication and division signs have the same codes in both Latin sets, so they are
  // matched before the test that lets only LATIN1 through.
  if (c == 0xD7) return "\\times";
  if (c == 0xF7) return "\\div";
  // In ISO-8859-2 the codes below belong to other characters, mostly letters (0xB3 is a barred l,
  // not a superscript three), so that set must stop here.
  if (highBytes(state) != HighBytes::LATIN1) return nullptr;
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
unsigned char readable(const StyleState& state, unsigned char c) {
  // Line ends and tabs count as controls too. A raw line end would cut a \verb span short, because
  // LaTeX does not let one run on to the next line.
  if (c < 0x20 || c == 0x7F) return '?';
  // Bytes 0x80 to 0x9F are control codes in both Latin sets, so they are replaced even when the
  // set has high bytes.
  if (c >= 0x80 && (highBytes(state) == HighBytes::NONE || c < 0xA0)) return '?';
  return c;
}

void latexEscapeChar(ReportContext& ctx, char ch) {
  FILE* out = ctx.out;
  const unsigned char c = readable(ctx.style, static_cast<unsigned char>(ch));
  // The math forms are looked up before the switch, since its default branch would write the raw
  // byte. \ensuremath makes the form valid both in text and in math.
  if (const char* math = mathFormOf(ctx.style, c)) {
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
    // "\^" and "\~" are accent commands that would settle on the next letter. The empty group
    // gives them nothing to sit on: "~ann" is written as "\~{}ann".
    case '~':
      putc('\\', out);
      putc(c, out);
      fputs("{}", out);
      break;
    case '{':
    case '}':
      // Braces are set in math as "$\{$", so they stay balanced for TeX and cannot open or close a
      // group.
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

// Expects no span to be open. The delimiter is kept in the style state because spanChar and
// closeSpan need the same one; whatever is written up to closeSpan is taken literally by LaTeX.
void openSpan(ReportContext& ctx, char delimiter) {
  ctx.style.spanDelimiter = delimiter;
  ctx.style.spanOpen = true;
  fputs("\\verb", ctx.out);
  putc(delimiter, ctx.out);
}

// Does nothing when no span is open. latexRowEnd relies on this, as latexBarCell may already have
// closed the row's span.
void closeSpan(ReportContext& ctx) {
  if (!ctx.style.spanOpen) return;
  putc(ctx.style.spanDelimiter, ctx.out);
  ctx.style.spanOpen = false;
}

// One byte inside the open span. The delimiter itself, and the bytes that need math, are
// written between a closed span and a reopened one, so no text can end the span early.
void spanChar(ReportContext& ctx, char ch) {
  // Needs an open span, and leaves one open with the same delimiter, so spanOpen need not change.
  // With delimiter "|", a "|" in the text (code 124) is written as "|{\ttfamily\char124}\verb|":
  // close, character by number, reopen.
  FILE* out = ctx.out;
  const char delimiter = ctx.style.spanDelimiter;
  const unsigned char c = readable(ctx.style, static_cast<unsigned char>(ch));
  const char* math = mathFormOf(ctx.style, c);
  if (!math && c != static_cast<unsigned char>(delimiter)) {
    putc(c, out);
    return;
  }
  putc(delimiter, out);
  if (math)
    fprintf(out, "{\\ttfamily\\ensuremath{%s}}", math);
  else
    fprintf(out, "{\\ttfamily\\char%d}", c);
  putc('\\', out);
  fputs("verb", out);
  putc(delimiter, out);
}

// A null text writes nothing. Text has to pass through here, not straight to the file, or a
// delimiter inside it would end the span.
void spanText(ReportContext& ctx, const char* text) {
  for (const char* p = text ? text : ""; *p; ++p) spanChar(ctx, *p);
}

// putEscapedChar and rangeDash: the LaTeX forms, or inside a span the plain ones.
void latexPutChar(ReportContext& ctx, char c) {
  if (ctx.style.spanOpen)
    spanChar(ctx, c);
  else
    latexEscapeChar(ctx, c);
}
// LaTeX joins "--" into one longer dash in ordinary text, but a span would show both hyphens.
const char* latexRangeDash(const ReportContext& ctx) { return ctx.style.spanOpen ? "-" : "--"; }

// chooseVerbatimDelimiter over any number of texts, so that a row can offer its name and
// its aliased name without joining them.
char firstFreeDelimiter(char markChar, char decPoint, std::initializer_list<const char*> texts) {
  // Candidates are tried in list order. The mark character and the decimal point are passed over
  // because bars and figures write them in the same row, and as delimiter each one would split the
  // span: a bar of 50 marks would mean 50 splits.
  for (const char* c = kVerbatimDelimiters; *c; ++c) {
    if (*c == markChar || *c == decPoint) continue;
    bool taken = false;
    for (const char* t : texts) taken = taken || (t && strchr(t, *c) != nullptr);
    if (!taken) return *c;
  }
  // This character may well occur in the texts. The row still comes out right, because spanChar
  // splits the span around each occurrence; the line only gets longer.
  return kLastResortDelimiter;
}

// A language or setting text outside a span.
void text(ReportContext& ctx, const char* t) { writeLatexText(ctx, t); }
void lang(ReportContext& ctx, int n) { writeLatexText(ctx, langText(ctx, n)); }

void separator(FILE* out) { fputs("\\medskip\\hrule\n", out); }

unsigned latexPageWidth(const Settings* s) { return s->latexPageWidth; }

void latexDocHead(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const char* charset = langText(ctx, LS_CHARSET);
  // Starting from a fresh state drops any span left open. The character set has to be stored
  // before the first text is written, since readable and mathFormOf consult it for each byte.
  ctx.style = StyleState();
  ctx.style.highBytes = static_cast<uint8_t>(highBytesOf(charset));
  fputs("\\documentclass{article}\n", out);
  if (!equalsIgnoreCase(charset, "US-ASCII")) {
    // "ISO-8859-" is nine characters long, so "ISO-8859-2" leaves "2" and loads latin2. A name of
    // nine characters or fewer, such as "UTF-8", gets latin1, and readable then lets no byte from
    // 128 up through.
    const char* latin = strlen(charset) > 9 ? charset + 9 : "1";
    fprintf(out, "\\usepackage[latin%c]{inputenc}\n", *latin);
    fputs("\\usepackage[T1]{fontenc}\n", out);
  }
  // The option names the driver that carries out colour commands, so it has to match the program
  // that will process the document.
  fputs(s->pdfLatex ? "\\usepackage[pdftex]{color}\n" : "\\usepackage[dvips]{color}\n", out);
  // \ttwidth is the width of one typewriter character, so \barchart{12} draws a rule as long as 12
  // characters of a row. \makeatletter is needed to redefine \@maketitle, whose name holds an "@";
  // the new form prints the title alone, without author or date.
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

void latexPageTitle(ReportContext& ctx) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  fputs("\\title{", out);
  lang(ctx, LS_WEB_SERVER_STATISTICS_FOR);
  putc(' ', out);
  text(ctx, s->hostName);
  // \title only stores the text and \maketitle prints it. \maketitle also switches its page to a
  // numbered style, so \thispagestyle{empty} has to come after it.
  fputs("}\n\\maketitle\\thispagestyle{empty}\n", out);
  if (includeFileWanted(s->headerFile)) ctx.ops->includeFile(ctx, s->headerFile, 'h');
}

// format is the number of the language text that holds the date format, not the format itself.
const char* timeText(ReportContext& ctx, int format, TimeCode code) {
  return formatTimeCode(ctx, langText(ctx, format), code, MONTHS_BY_STYLE);
}

void latexAnalysisSpan(ReportContext& ctx, const RunSpan* span) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (s->runTime) {
    lang(ctx, LS_PROGRAM_STARTED_AT);
    putc(' ', out);
    text(ctx, timeText(ctx, LS_DATE_FORMAT_PAGE_HEAD, span->programStart));
    fputs(".\n\n", out);
  }
  // A last time before the first means an empty period: neither the dates nor the day count are
  // written.
  if (span->last < span->first) return;
  lang(ctx, LS_ANALYSED_REQUESTS_FROM);
  putc(' ', out);
  text(ctx, timeText(ctx, LS_DATE_FORMAT_PAGE_HEAD, span->first));
  putc(' ', out);
  lang(ctx, LS_TO);
  putc(' ', out);
  text(ctx, timeText(ctx, LS_DATE_FORMAT_PAGE_HEAD, span->last));
  unsigned long whole;
  unsigned hundredths;
  dayCountParts(span->first, span->last, &whole, &hundredths);
  // The hundredths are padded to two digits, so 3 days and 7 hundredths read "3.07" and not "3.7".
  // The decimal point goes through latexPutChar because the setting may be a character LaTeX
  // treats specially.
  fprintf(out, " (%lu", whole);
  latexPutChar(ctx, s->decPoint);
  fprintf(out, "%02u ", hundredths);
  lang(ctx, LS_DAYS);
  fputs(").\n", out);
}

void latexCreditLine(ReportContext& ctx) {
  FILE* out = ctx.out;
  fputs("\\smallskip\n", out);
  lang(ctx, LS_THIS_REPORT_WAS_GENERATED_BY);
  fprintf(out, " ovelin %s.\n", kReportVersion);
}

void latexRunTimeLine(ReportContext& ctx, long seconds) {
  FILE* out = ctx.out;
  fputs("\n{\\bf ", out);
  lang(ctx, LS_RUNNING_TIME);
  fputs(":} ", out);
  // Zero and negative times share the "less than 1 second" wording.
  if (seconds <= 0) {
    lang(ctx, LS_LESS_THAN_1);
    putc(' ', out);
    lang(ctx, LS_SECOND);
  } else if (seconds < 60) {
    fprintf(out, "%ld ", seconds);
    lang(ctx, seconds == 1 ? LS_SECOND : LS_SECONDS);
  } else {
    // 125 seconds give 125 / 60 = 2 minutes and a rest of 5. From 60 to 119 the quotient is 1,
    // hence the singular minute below 120. A rest of 0 is still written, with the plural.
    const long rest = seconds % 60;
    fprintf(out, "%ld ", seconds / 60);
    lang(ctx, seconds < 120 ? LS_MINUTE : LS_MINUTES);
    fprintf(out, ", %ld ", rest);
    lang(ctx, rest == 1 ? LS_SECOND : LS_SECONDS);
  }
  fputs(".\n", out);
}

void latexPageFooter(ReportContext& ctx) {
  const Settings* s = ctx.settings;
  if (includeFileWanted(s->footerFile)) ctx.ops->includeFile(ctx, s->footerFile, 'f');
}

void latexDocTail(ReportContext& ctx) { fputs("\\end{document}\n", ctx.out); }

void latexReportTitle(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  fputs("\\section*{", out);
  lang(ctx, reportInfo(static_cast<unsigned>(report)).title);
  fputs("}\n", out);
}

void latexReportDescription(ReportContext& ctx, int report) {
  FILE* out = ctx.out;
  fputs("{\\em ", out);
  text(ctx, outDescription(ctx, report));
  fputs("}\n\n", out);
  // Size and processing-time reports get no gap here; latexReportSpan writes it ahead of its own
  // text when a description was shown.
  if (!isSizeOrProcTime(report)) fputs("\\smallskip\n", out);
}

// The later time comes before the earlier one in the parameters, while the sentence names first
// and then last.
void latexReportSpan(ReportContext& ctx, int report, TimeCode last, TimeCode first) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (isSizeOrProcTime(report) && s->descriptions && outDescription(ctx, report))
    fputs("\\smallskip\n", out);
  fputs("{\\em ", out);
  lang(ctx, LS_THIS_REPORT_COVERS_PERIOD_FROM);
  putc(' ', out);
  text(ctx, timeText(ctx, LS_DATE_FORMAT_PAGE_HEAD, first));
  putc(' ', out);
  lang(ctx, LS_TO);
  putc(' ', out);
  text(ctx, timeText(ctx, LS_DATE_FORMAT_PAGE_HEAD, last));
  fputs(".}\n\n", out);
  if (!isSizeOrProcTime(report)) fputs("\\smallskip\n", out);
}

// Inside obeylines each line end of the source breaks the line on the page, so one newline is
// enough to finish a row or a summary line.
void beginObeylines(ReportContext& ctx) { fputs("\\begin{obeylines}\n", ctx.out); }
void endObeylines(ReportContext& ctx) { fputs("\\end{obeylines}\n", ctx.out); }

void labelOf(ReportContext& ctx, int string) {
  FILE* out = ctx.out;
  fputs("{\\bf ", out);
  lang(ctx, string);
  lang(ctx, LS_LABEL_SEPARATOR);
  fputs("} ", out);
}

// String 14 with the size prefix (string 53 + unit) in place of its "?".
void bytesWord(ReportContext& ctx, unsigned unit) {
  // unit has to be 1 or more: 1 selects LS_KILO itself and each higher unit the text after it,
  // while 0 would pick an unrelated text. A word "?bytes" with unit 1 becomes the LS_KILO text
  // followed by "bytes".
  const char* word = langText(ctx, LS_PREFIXED_BYTES);
  const char* mark = strchr(word, '?');
  if (!mark) {
    text(ctx, word);
    return;
  }
  // The part before the mark is copied because text needs a terminated string. The temporary lives
  // until the call returns.
  text(ctx, std::string(word, mark).c_str());
  lang(ctx, LS_KILO - 1 + static_cast<int>(unit));
  text(ctx, mark + 1);
}

// A byte amount in its own unit, a space, and its word.
void amountWithWord(ReportContext& ctx, double bytes) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Unit 0 stands for plain bytes and is forced by rawBytes; it also selects the unprefixed word
  // below, so bytesWord is never called with 0 from here.
  const unsigned unit = s->rawBytes ? 0 : bytesPrefix(bytes, s->bytesDp);
  writeBytes(ctx, bytes, unit, 0, sepChar(s));
  putc(' ', out);
  if (unit == 0)
    lang(ctx, LS_BYTES);
  else
    bytesWord(ctx, unit);
}

void latexGensumCount(ReportContext& ctx, int string, uint64_t value, uint64_t value7, bool) {
  labelOf(ctx, string);
  writeCountAndSevenDay(ctx, value, value7);
}

void latexGensumBytes(ReportContext& ctx, int string, double bytes, double bytes7, bool) {
  labelOf(ctx, string);
  // amountWithWord is handed over as the writer, so the total and the seven-day figure each choose
  // their own unit.
  writeAmountAndSevenDay(ctx, bytes, bytes7, amountWithWord);
}

void latexGensumLastSeven(ReportContext& ctx, TimeCode time) {
  FILE* out = ctx.out;
  putc('(', out);
  lang(ctx, LS_FIGURES_IN_PARENTHESES_REFER_TO);
  putc(' ', out);
  lang(ctx, LS_7_DAY_PERIOD_ENDING);
  putc(' ', out);
  text(ctx, timeText(ctx, LS_DATE_FORMAT_LAST_SEVEN_DAYS, time));
  fputs(").\n", out);
}

void latexTableStart(ReportContext& ctx) {
  FILE* out = ctx.out;
  // The gap is written before the environment opens, because inside it the line end after
  // \smallskip would count as a line of the table. endObeylines closes it.
  fputs("\\smallskip\n\\begin{obeylines}\n", out);
}

void latexReportSeparator(ReportContext& ctx) { separator(ctx.out); }

void latexBarUnitLine(ReportContext& ctx, char graphBy, double unit, unsigned bytesUnit) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  lang(ctx, LS_EACH_UNIT);
  fputs(" (", out);
  // A lower-case graphBy means bars made of mark characters, an upper-case one drawn rules;
  // latexBarCell makes the same distinction.
  if (graphBy >= 'a' && graphBy <= 'z') {
    // "+" steps in when the mark is itself "|", so the sample need not split its span. With no
    // mark character the span stays empty.
    openSpan(ctx, s->markChar == '|' ? '+' : '|');
    if (s->markChar) spanChar(ctx, s->markChar);
    closeSpan(ctx);
  } else {
    fputs("\\barchart{1}", out);
  }
  fputs(") ", out);
  lang(ctx, LS_REPRESENTS);
  putc(' ', out);
  // singular stays 0 when the bars measure bytes, and the tests below use that to tell bytes from
  // requests and pages.
  int singular = 0, plural = 0;
  if (graphBy == 'R' || graphBy == 'r') {
    singular = 15, plural = 16;
  } else if (graphBy == 'P' || graphBy == 'p') {
    singular = 223, plural = 224;
  }
  if (singular != 0 || bytesUnit == 0) {
    writeCount(ctx, unit, 0, sepChar(s));
    putc(' ', out);
    // One request or page cannot be divided, so a unit of 1 drops "or part thereof". Larger units
    // keep it, and so do bytes even at 1.
    if (singular != 0 && unit == 1) {
      lang(ctx, singular);
    } else {
      lang(ctx, singular != 0 ? plural : LS_BYTES);
      putc(' ', out);
      lang(ctx, LS_OR_PART_THEREOF);
    }
  } else {
    // unit is written as it stands, so it must already be counted in bytesUnit: 10 with the first
    // prefix reads as ten of that prefixed unit, not as ten bytes.
    ctx.ops->proseNumber(ctx, unit);
    putc(' ', out);
    bytesWord(ctx, bytesUnit);
    putc(' ', out);
    lang(ctx, LS_OR_PART_THEREOF);
  }
  fputs(".\n", out);
}

// Heading and rule lines are spans delimited by "|"; a "|" in a heading splits the span.
void latexSpanLineStart(ReportContext& ctx, int) { openSpan(ctx, '|'); }
void latexSpanLineEnd(ReportContext& ctx, int) {
  FILE* out = ctx.out;
  // The span has to be closed before the newline, since \verb may not cross a line end.
  closeSpan(ctx);
  putc('\n', out);
}

void latexColHeadCell(ReportContext& ctx, int, int, unsigned width, const char* heading,
                      bool isLast) {
  FILE* out = ctx.out;
  const char* h = heading ? heading : "";
  // The last heading starts at the left with neither padding nor separator; the others are
  // right-aligned. Both lengths are made signed so that a heading wider than its column gives a
  // negative number instead of a huge unsigned one.
  if (!isLast)
    writeSpaces(out, static_cast<long>(width) - static_cast<long>(ctx.ops->displayLength(h)));
  spanText(ctx, h);
  if (!isLast) spanText(ctx, ": ");
}

void latexColRuleCell(ReportContext& ctx, int, int column, unsigned width, const char* heading) {
  FILE* out = ctx.out;
  // A first column of width 0 has no fixed width to rule, so its heading is underlined at its own
  // length, without a separator after it.
  if (column == 0 && width == 0) {
    underlineText(ctx, heading ? heading : "", '-');
    return;
  }
  // The dashes may go straight to the file because rule lines use "|" as delimiter, so a dash
  // cannot end the span.
  for (unsigned i = 0; i < width; ++i) putc('-', out);
  spanText(ctx, ": ");
}

void latexRowStart(ReportContext& ctx, int report, const ColumnList*, int, const char* name,
                   const char* text2, const char* text3) {
  const Settings* s = ctx.settings;
  // The name as the row writes it may differ from the item's name by an output alias.
  const char* shown = name && report >= static_cast<int>(FIRST_ITEM_REPORT)
                          ? aliasedName(ctx, report, name)
                          : nullptr;
  // The delimiter is chosen once, before any cell is written, so all the texts the row may show
  // are offered now. Null ones are skipped.
  openSpan(ctx, firstFreeDelimiter(s->markChar, s->decPoint, {name, shown, text2, text3}));
}

void latexRowName(ReportContext& ctx, int report, const RowLabel* label) {
  FILE* out = ctx.out;
  // The name can stand before the figures or after them; only the call whose place agrees with
  // labelFirst writes it, so it appears once in a row.
  if (label->isBefore != label->labelFirst) return;
  const char* name = label->name ? label->name : "";
  const size_t length = ctx.ops->displayLength(name);
  // In front of the figures the name is right-aligned, closed by a separator and written without
  // its alias.
  if (label->isBefore) {
    writeSpaces(out, static_cast<long>(label->width) - static_cast<long>(length));
    spanText(ctx, name);
    spanText(ctx, ": ");
    return;
  }
  const char* shown = aliasedName(ctx, report, name);
  // Right-aligned names end indent characters short of the width: width 20, indent 2 and a name of
  // 8 bytes give 10 spaces. Otherwise the indent alone goes in front, which sets off the levels of
  // a tree.
  const long pad = label->alignRight
                       ? static_cast<long>(label->width) - static_cast<long>(label->indent) -
                             static_cast<long>(strlen(shown))
                       : static_cast<long>(label->indent);
  writeSpaces(out, pad);
  spanText(ctx, shown);
}

void latexCountCell(ReportContext& ctx, int, int, uint64_t count, unsigned width) {
  const Settings* s = ctx.settings;
  // Table cells take their separator from repSepChar, running text from sepChar, so the two can
  // differ.
  writeCount(ctx, count, width, repSepChar(s));
  spanText(ctx, ": ");
}

void latexDateCell(ReportContext& ctx, int, int, const char* date, unsigned width) {
  FILE* out = ctx.out;
  // A missing date still fills its width with spaces, which keeps the following columns in line.
  const char* d = date ? date : "";
  writeSpaces(out, static_cast<long>(width) - static_cast<long>(ctx.ops->displayLength(d)));
  spanText(ctx, d);
  spanText(ctx, ": ");
}

void latexBytesCell(ReportContext& ctx, int, int, double bytes, unsigned unit, unsigned width) {
  const Settings* s = ctx.settings;
  writeBytes(ctx, bytes, unit, width, repSepChar(s));
  spanText(ctx, ": ");
}

void latexPercentCell(ReportContext& ctx, int, int, double part, double total, unsigned width) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // Each form below takes six characters, "nn.nn%", "  100%" or six spaces, so the padding is the
  // width less 6.
  writeSpaces(out, static_cast<long>(width) - 6);
  // v counts hundredths of a percent: 1 of 8 gives 1250, written as 12 and 50, "12.50%". Below 0.5
  // it would round to 0.00 and the cell is left blank; from 9999.5 it would round to 100.00, one
  // character too wide, hence the short "100%".
  const double v = total == 0 ? 0 : part * 10000 / total;
  if (total == 0 || v < 0.5) {
    writeSpaces(out, 6);
  } else if (v >= 9999.5) {
    spanText(ctx, "  100%");
  } else {
    const long n = static_cast<long>(v + 0.5);
    fprintf(out, "%2ld", n / 100);
    spanChar(ctx, s->decPoint);
    fprintf(out, "%02ld", n % 100);
    spanChar(ctx, '%');
  }
  spanText(ctx, ": ");
}

void latexIndexCell(ReportContext& ctx, int, int, long index, unsigned width) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  // An index of 0 or less means the row has no number, so the cell is blank but keeps its width.
  if (index > 0)
    writeCount(ctx, static_cast<double>(index), width, repSepChar(s));
  else
    writeSpaces(out, width);
  spanText(ctx, ": ");
}

void latexRowEnd(ReportContext& ctx, int) {
  FILE* out = ctx.out;
  closeSpan(ctx);
  putc('\n', out);
}

// An empty source line would leave no gap, as TeX ignores a paragraph end with nothing before it.
// The empty span starts a line, so a blank one appears.
void latexPeriodBreak(ReportContext& ctx, const ColumnList*) { fputs("\\verb||\n", ctx.out); }

void latexBarCell(ReportContext& ctx, unsigned long marks, char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  if (marks > kMaxBarMarks) marks = kMaxBarMarks;
  if (graphBy >= 'a' && graphBy <= 'z') {
    // Without a mark character the loop ends at once and the bar is empty.
    for (unsigned long i = 0; s->markChar && i < marks; ++i) spanChar(ctx, s->markChar);
    return;
  }
  // \barchart is a command and would be printed literally inside the span, so the span ends first.
  // The bar must therefore be the last cell of its row: nothing reopens the span.
  closeSpan(ctx);
  fprintf(out, "\\barchart{%lu}", marks);
}

void latexBusiestLine(ReportContext& ctx, int report, const char* dateFormat, const PeriodAmount* p,
                      char graphBy) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  lang(ctx, busiestLabelString(static_cast<unsigned>(report)));
  putc(' ', out);
  text(ctx, formatDate(ctx, dateFormat, p->fromDay, p->fromHour, p->fromMinute, p->toDay, p->toHour,
                       p->toMinute, true, MONTHS_BY_STYLE));
  fputs(" (", out);
  // Setting bit 0x20 turns a capital into its small letter ('R' to 'r'), as the drawing form of
  // the bars does not matter here. Letters other than r and p report bytes.
  const char graph = static_cast<char>(graphBy | 0x20);
  if (graph == 'r') {
    writeCount(ctx, p->requests, 0, sepChar(s));
    putc(' ', out);
    lang(ctx, p->requests == 1 ? LS_REQUEST : LS_REQUESTS);
  } else if (graph == 'p') {
    writeCount(ctx, p->pages, 0, sepChar(s));
    putc(' ', out);
    lang(ctx, p->pages == 1 ? LS_PAGE_REQUEST : LS_PAGE_REQUESTS);
  } else {
    amountWithWord(ctx, p->bytes);
  }
  fputs(").\n", out);
}

void latexNotListedTail(ReportContext& ctx, int report, unsigned long count) {
  const Settings* s = ctx.settings;
  const unsigned title = reportInfo(static_cast<unsigned>(report)).title;
  // Runs inside the row's open span, which spanChar and spanText need; the brackets enclose the
  // whole note.
  spanChar(ctx, '[');
  spanText(ctx, langText(ctx, LS_NOT_LISTED_M + reportNounGender(ctx, report)));
  spanText(ctx, ": ");
  writeCount(ctx, static_cast<double>(count), 0, sepChar(s));
  spanChar(ctx, ' ');
  // The nouns follow the report's title among the language texts: title + 1 for a count of one,
  // title + 2 for any other count, zero included.
  spanText(ctx, langText(ctx, static_cast<int>(title) + (count == 1 ? 1 : 2)));
  spanChar(ctx, ']');
}

void latexProseText(ReportContext& ctx, const char* t) { writeLatexText(ctx, t); }

void latexProseNumber(ReportContext& ctx, double number) {
  const Settings* s = ctx.settings;
  char digits[64];
  formatLeastDecimals(digits, sizeof digits, number, s->decPoint);
  // The digits go one by one through latexPutChar, so a decimal point that LaTeX reads specially
  // is escaped, or kept literal if a span is open.
  for (const char* p = digits; *p; ++p) latexPutChar(ctx, *p);
}

void latexIncludeFile(ReportContext& ctx, const char* path, char kind) {
  FILE* out = ctx.out;
  FILE* in = openIncludedFile(path, kind);
  // A file that cannot be opened leaves no trace, not even its rule. The rule goes before a footer
  // and after a header, so it lies between the included text and the report.
  if (!in) return;
  if (kind == 'f') fputs("\\medskip\\hrule\n\\smallskip\n", out);
  copyIncludedFile(out, in, path, kind);
  if (kind == 'h') fputs("\\medskip\\hrule\n\\smallskip\n", out);
}

}  // namespace

// sizeof counts the terminating zero of the list, hence the 1 taken off.
static_assert(sizeof kVerbatimDelimiters - 1 == 27, "27 delimiter candidates");

char chooseVerbatimDelimiter(char markChar, char decPoint, const char* name, const char* text2,
                             const char* text3) {
  return firstFreeDelimiter(markChar, decPoint, {name, text2, text3});
}

// Meant for text outside spans: unlike latexPutChar it does not look at spanOpen, and inside a
// span its escapes would be printed literally. A null text writes nothing.
void writeLatexText(ReportContext& ctx, const char* t) {
  for (const char* p = t ? t : ""; *p; ++p) latexEscapeChar(ctx, *p);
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
    .listingLine       = writeListingLine,
    .proseStart        = kEmptyOperation,
    .proseEnd          = writeNewline,
    .proseText         = latexProseText,
    .proseNumber       = latexProseNumber,
    .includeFile       = latexIncludeFile,
    .pieChart          = kEmptyOperation,
};
// clang-format on
