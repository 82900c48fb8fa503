// The LaTeX preamble, page head and foot, General Summary lines, escaping, the choice of a
// row's verbatim delimiter, table rows and bars, each written into a memory stream and
// compared with the whole expected text.
#include "output/latex_style.h"

#include <gtest/gtest.h>

#include <string>

#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"
#include "base/timecode.h"
#include "style_fixture.h"
#include "support/temp_text_file.h"

namespace {

// Fixture whose setup also runs docHead once. Escaping depends on the character set which that
// call takes from language string 0, so it has to come before any text is written. Its output goes
// to a stream of its own, which leaves out_ empty for the test.
class LatexStyle : public StyleFixture {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void SetUp() override {
    diagnosticsInUse_.restart();
    language_.strings[220] = "Each unit";
    language_.strings[221] = "represents";
    language_.strings[222] = "or part thereof";
    language_.strings[223] = "page";
    language_.strings[224] = "pages";
    language_.strings[321] = "Report covers";
    prepareStyle(LATEX);
    MemoryStream head;
    ops_->docHead(ctx(head));  // the character set of the document: US-ASCII
  }
};

// The part of the preamble that is the same for every character set and driver. \ttwidth is
// measured from one typewriter character, so \barchart{3} draws a rule as wide as three characters
// of a row. \definecolor needs the color package, so this text must follow the line that loads it.
const std::string kPreambleTail =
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
    "\\begin{document}\n";

TEST_F(LatexStyle, PreambleByCharacterSetAndDriver) {
  struct Case {
    const char* charset;
    bool pdf;
    const char* head;
  };
  // The name of the character set is matched without regard to case. US-ASCII needs neither
  // inputenc nor fontenc, the ISO sets load both, and the pdfLatex setting alone decides between
  // the pdftex and dvips options.
  const Case cases[] = {
      {"us-ascii", true, "\\documentclass{article}\n\\usepackage[pdftex]{color}\n"},
      {"US-ASCII", false, "\\documentclass{article}\n\\usepackage[dvips]{color}\n"},
      {"ISO-8859-2", true,
       "\\documentclass{article}\n\\usepackage[latin2]{inputenc}\n"
       "\\usepackage[T1]{fontenc}\n\\usepackage[pdftex]{color}\n"},
      {"iso-8859-1", true,
       "\\documentclass{article}\n\\usepackage[latin1]{inputenc}\n"
       "\\usepackage[T1]{fontenc}\n\\usepackage[pdftex]{color}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    language_.strings[0] = c.charset;
    s_.pdfLatex = c.pdf;
    MemoryStream out;
    ops_->docHead(ctx(out));
    EXPECT_EQ(out.text(), c.head + kPreambleTail);
  }
}

TEST_F(LatexStyle, PageHeadAndFoot) {
  // A host name full of special characters shows that the title is escaped like other text.
  static char host[] = "Smith & Sons_{1}";
  s_.hostName = host;
  RunSpan span;
  span.programStart = codeFromFields(2024, 2, 10, 9, 5);
  span.first = codeFromFields(2024, 2, 1, 0, 0);
  span.last = codeFromFields(2024, 2, 2, 12, 0);
  ops_->pageTitle(ctx(out_));
  ops_->analysisSpan(ctx(out_), &span);
  ops_->headEnd(ctx(out_));
  ops_->footStart(ctx(out_));
  ops_->creditLine(ctx(out_));
  // 61 seconds splits into one minute and one second, each with its singular word.
  ops_->runTimeLine(ctx(out_), 61);
  ops_->pageFooter(ctx(out_));
  ops_->docTail(ctx(out_));
  EXPECT_EQ(out_.text(),
            "\\title{Web Server Statistics for Smith \\& Sons\\_$\\{$1$\\}$}\n"
            "\\maketitle\\thispagestyle{empty}\n"
            "Program started at 10-Mar-2024 09:05.\n\n"
            "Analysed requests from 01-Mar-2024 00:00 to 02-Mar-2024 12:00 (1.50 days).\n"
            "\\medskip\\hrule\n"
            "\\smallskip\nThis analysis was produced by ovelin 6.0.11.\n"
            "\n{\\bf Running time:} 1 minute, 1 second.\n"
            "\\end{document}\n");
}

TEST_F(LatexStyle, HeaderAndFooterFilesAreFramedBySeparators) {
  test_support::TempTextFile header("\\textbf{HEADER}\n");
  ASSERT_TRUE(header.written());
  // The file's text is copied as it stands, so its own LaTeX commands keep working and are not
  // escaped. A separator follows the header and another precedes the footer; the two meet in the
  // expected text because nothing is written between the calls.
  s_.headerFile = header.path();
  s_.footerFile = header.path();
  ops_->pageTitle(ctx(out_));
  ops_->pageFooter(ctx(out_));
  EXPECT_EQ(out_.text(),
            "\\title{Web Server Statistics for Example Ltd}\n"
            "\\maketitle\\thispagestyle{empty}\n"
            "\\textbf{HEADER}\n\\medskip\\hrule\n\\smallskip\n"
            "\\medskip\\hrule\n\\smallskip\n\\textbf{HEADER}\n");
}

TEST_F(LatexStyle, ReportHeadsAndGeneralSummary) {
  // The percent sign must be escaped, since LaTeX would take the rest of the line, closing brace
  // included, as a comment.
  language_.descriptions[REP_REQ] = "Files, 100% of them";
  language_.descriptions[REP_SIZE] = "Sizes";
  s_.descriptions = 1;
  ops_->reportTitle(ctx(out_), REP_GENSUM);
  // The lines of the summary stand in an obeylines environment, where each line end breaks the
  // line, so they carry no break command of their own.
  ops_->gensumStart(ctx(out_));
  ops_->gensumLastSeven(ctx(out_), codeFromFields(2024, 2, 9, 23, 59));
  ops_->gensumCount(ctx(out_), 234, 12345, 678, false);
  ops_->gensumCount(ctx(out_), 235, 1000, NO_FIGURE, true);
  // The total and the seven-day figure choose their units separately: 1536000 / 1048576 gives 1.46
  // megabytes, while 1536 / 1024 gives 1.50 kilobytes.
  ops_->gensumBytes(ctx(out_), 246, 1536000, 1536, false);
  ops_->gensumEnd(ctx(out_));
  ops_->reportEnd(ctx(out_), REP_GENSUM);
  ops_->reportSeparator(ctx(out_));
  ops_->reportDescription(ctx(out_), REP_REQ);
  // The later time is passed first, yet the sentence prints the earlier one first. Swapping the
  // arguments would reverse the printed period.
  ops_->reportSpan(ctx(out_), REP_REQ, codeFromFields(2024, 2, 2, 0, 0),
                   codeFromFields(2024, 2, 1, 0, 0));
  ops_->reportDescription(ctx(out_), REP_SIZE);
  ops_->reportSpan(ctx(out_), REP_SIZE, codeFromFields(2024, 2, 2, 0, 0),
                   codeFromFields(2024, 2, 1, 0, 0));
  EXPECT_EQ(out_.text(),
            "\\section*{General Summary}\n"
            "\\begin{obeylines}\n"
            "(Figures in parentheses refer to the 7 days to 09-Mar-2024 23:59).\n"
            "{\\bf Successful requests:} 12,345 (678)\n"
            "{\\bf Average successful requests per day:} 1,000\n"
            "{\\bf Data transferred:} 1.46 megabytes (1.50 kilobytes)\n"
            "\\end{obeylines}\n"
            "\\medskip\\hrule\n"
            "{\\em Files, 100\\% of them}\n\n\\smallskip\n"
            "{\\em Report covers 01-Mar-2024 00:00 to 02-Mar-2024 00:00.}\n\n\\smallskip\n"
            "{\\em Sizes}\n\n"
            "\\smallskip\n{\\em Report covers 01-Mar-2024 00:00 to 02-Mar-2024 00:00.}\n\n");
}

TEST_F(LatexStyle, EscapesWhatLatexReadsAsMarkup) {
  struct Case {
    const char* id;
    const char* text;
    const char* written;
  };
  // The accents get an empty group so that they do not land on the next letter. The backslash,
  // braces and bar are each set in math mode on their own, hence the doubled dollar signs. Control
  // characters, and high bytes while the set is US-ASCII, become a question mark.
  const Case cases[] = {
      {"plain", "index.html", "index.html"},
      {"specials", "#$%&_", "\\#\\$\\%\\&\\_"},
      {"backslash", "a\\b", "a$\\backslash$b"},
      {"accents", "^~", "\\^{}\\~{}"},
      {"braces and bar", "{|}", "$\\{$$|$$\\}$"},
      {"controls", "a\tb\x01\x7f", "a?b??"},
      {"high bytes without an 8-bit set", "caf\xe9", "caf?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MemoryStream out;
    writeLatexText(ctx(out), c.text);
    EXPECT_EQ(out.text(), c.written);
  }
}

TEST_F(LatexStyle, EightBitCharacterSetsKeepTheirLetters) {
  struct Case {
    const char* charset;
    const char* text;
    const char* written;
  };
  // Letters pass through as bytes, signs become math commands, and the control 85 becomes a
  // question mark. The same byte B1 is a plus-minus sign in the first set and a letter in the
  // second. The literal is split after \xd7 because the digit 2 would otherwise be read as part of
  // the hex escape.
  const Case cases[] = {
      {"ISO-8859-1",
       "caf\xe9 \x85 1\xd7"
       "2 \xb1",
       "caf\xe9 ? 1\\ensuremath{\\times}2 \\ensuremath{\\pm}"},
      {"ISO-8859-2", "\xb1\xf7", "\xb1\\ensuremath{\\div}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    language_.strings[0] = c.charset;
    MemoryStream head, out;
    // docHead must run again after the change of string 0; writeLatexText alone would go on with
    // the set from the setup.
    ops_->docHead(ctx(head));
    writeLatexText(ctx(out), c.text);
    EXPECT_EQ(out.text(), c.written);
  }
}

// The delimiter must not occur in the bar mark, the decimal point or up to three texts, since any
// of them may end up in the row's verbatim span. A null pointer stands for a text the row does not
// have.
TEST(LatexDelimiter, FirstCandidateNotInTheRow) {
  const std::string all = kVerbatimDelimiters;
  const std::string allButLast = all.substr(0, all.size() - 1);
  // Cuts the list of candidates into three pieces that together hold all of them, which proves
  // that each text is searched and not just the name. substr throws if the list has fewer than 18
  // characters.
  const std::string first9 = all.substr(0, 9), middle9 = all.substr(9, 9), rest = all.substr(18);
  struct Case {
    const char* id;
    char mark, point;
    const char* name;
    const char* text2;
    const char* text3;
    char delimiter;
  };
  // In "first three taken" the mark is an exclamation mark, itself a candidate, so the search
  // passes it as well and reaches the caret. When nothing is left the last resort is returned, and
  // the cells must then cope with a delimiter in their text.
  const Case cases[] = {
      {"plain name", '+', '.', "/index.html", "%d-%m", nullptr, '|'},
      {"bar in the name", '#', '.', "/a|b", nullptr, nullptr, '+'},
      {"bar in a format", '#', '.', "x", "%d|%m", "y", '+'},
      {"mark and point", '|', '+', "x", nullptr, nullptr, '/'},
      {"first three taken", '!', '.', "|+/", nullptr, nullptr, '^'},
      {"every candidate", '+', '.', all.c_str(), nullptr, nullptr, kLastResortDelimiter},
      {"all but the last", '+', '.', allButLast.c_str(), nullptr, nullptr, ';'},
      {"spread over the texts", 'x', 'y', first9.c_str(), middle9.c_str(), rest.c_str(),
       kLastResortDelimiter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(chooseVerbatimDelimiter(c.mark, c.point, c.name, c.text2, c.text3), c.delimiter);
  }
}

TEST_F(LatexStyle, ItemRowIsOneVerbatimLine) {
  ReportSettings& r = s_.reports[REP_REQ];
  RowLabel label;
  label.name = "/a|b_%.html";
  label.isBefore = true;
  // The row's delimiter is settled here, before any cell is written, which is why the name and the
  // date formats are handed over in advance. The name holds the bar and the slash and the plus is
  // the bar mark, so the span uses an exclamation mark.
  ops_->rowStart(ctx(out_), REP_REQ, &r.columns, 0, label.name, "%d-%m-%Y", nullptr);
  ops_->rowName(ctx(out_), REP_REQ, &label);
  // Inside verbatim text a hyphen prints as it is, so one is enough; after rowEnd two are needed
  // for LaTeX to set a range dash.
  EXPECT_STREQ(ops_->rangeDash(ctx_), "-");
  ops_->countCell(ctx(out_), REP_REQ, 1, 1234, 5);
  ops_->bytesCell(ctx(out_), REP_REQ, 5, 1536, 1, 6);
  ops_->percentCell(ctx(out_), REP_REQ, 7, 1, 3, 6);
  // This text was not known to rowStart. The span is closed, character 33 is set by its number,
  // and the span is opened again. Six characters in a width of seven get one space in front.
  ops_->dateCell(ctx(out_), REP_REQ, 14, "01!Mar", 7);  // holds the delimiter
  // An index of zero leaves its two columns blank.
  ops_->indexCell(ctx(out_), REP_REQ, 17, 0, 2);
  // The second call writes the name, after the figures; the first one wrote nothing.
  label.isBefore = false;
  label.indent = 2;
  ops_->rowName(ctx(out_), REP_REQ, &label);
  ops_->rowEnd(ctx(out_), REP_REQ);
  EXPECT_STREQ(ops_->rangeDash(ctx_), "--");
  ops_->putEscapedChar(ctx(out_), '%');
  EXPECT_EQ(out_.text(),
            "\\verb! 1234:   1.50: 33.33%:  01!{\\ttfamily\\char33}\\verb!Mar:   :   /a|b_%.html!\n"
            "\\%");
}

TEST_F(LatexStyle, HeadingsAndTheNotListedRow) {
  language_.strings[124] = "file";
  language_.strings[125] = "files";
  ReportSettings& r = s_.reports[REP_REQ];
  ops_->tableStart(ctx(out_));
  ops_->colHeadStart(ctx(out_), REP_REQ);
  ops_->colHeadCell(ctx(out_), REP_REQ, 1, 5, "reqs", false);
  // Headings do not look for a free delimiter but keep the bar, so a bar in the text is set as
  // character 124 between two spans. The rule under this last column has no width to go by and
  // takes the six characters of the heading.
  ops_->colHeadCell(ctx(out_), REP_REQ, 0, 0, "a|file", true);
  ops_->colHeadEnd(ctx(out_), REP_REQ);
  ops_->colRuleStart(ctx(out_), REP_REQ);
  ops_->colRuleCell(ctx(out_), REP_REQ, 1, 5, "reqs");
  ops_->colRuleCell(ctx(out_), REP_REQ, 0, 0, "a|file");
  ops_->colRuleEnd(ctx(out_), REP_REQ);
  // The row of unlisted items has no name or formats, so null texts are passed and the bar remains
  // the delimiter.
  ops_->rowStart(ctx(out_), REP_REQ, &r.columns, 0, nullptr, nullptr, nullptr);
  ops_->countCell(ctx(out_), REP_REQ, 1, 7, 5);
  ops_->notListedTail(ctx(out_), REP_REQ, 3);
  ops_->rowEnd(ctx(out_), REP_REQ);
  ops_->tableEnd(ctx(out_));
  EXPECT_EQ(out_.text(),
            "\\smallskip\n\\begin{obeylines}\n"
            "\\verb| reqs: a|{\\ttfamily\\char124}\\verb|file|\n"
            "\\verb|-----: ------|\n"
            "\\verb|    7: [not listed: 3 files]|\n"
            "\\end{obeylines}\n");
}

TEST_F(LatexStyle, BarsInsideAndAfterTheSpan) {
  ReportSettings& r = s_.reports[REP_DAYREP];
  struct Case {
    char graph;
    char mark;
    const char* unitLine;
    const char* row;
  };
  // A small letter repeats the mark inside the verbatim span. A capital letter closes the span
  // first, because \barchart is a command and would be printed literally within it. In the last
  // case the mark is the bar itself, so the unit line and the row both move to the plus as
  // delimiter.
  const Case cases[] = {
      {'r', '+', "Each unit (\\verb|+|) represents 2 requests or part thereof.\n",
       "\\verb| 3: +++|\n"},
      {'P', '+', "Each unit (\\barchart{1}) represents 1 page.\n", "\\verb| 3: |\\barchart{3}\n"},
      {'p', '|', "Each unit (\\verb+|+) represents 2 pages or part thereof.\n",
       "\\verb+ 3: |||+\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.graph);
    s_.markChar = c.mark;
    MemoryStream unit, row;
    ops_->barUnitLine(ctx(unit), c.graph, c.graph == 'P' ? 1 : 2, 0);
    EXPECT_EQ(unit.text(), c.unitLine);
    ops_->rowStart(ctx(row), REP_DAYREP, &r.columns, -1, "%d", "%d", "%d");
    ops_->countCell(ctx(row), REP_DAYREP, 1, 3, 2);
    ops_->barCell(ctx(row), 3, c.graph);
    // Shows where the span ends: after a drawn bar it is already closed, after a bar of characters
    // it stays open until rowEnd.
    EXPECT_STREQ(ops_->rangeDash(ctx_), c.graph == 'P' ? "--" : "-");
    ops_->rowEnd(ctx(row), REP_DAYREP);
    EXPECT_EQ(row.text(), c.row);
  }
  MemoryStream gap;
  // The mark is still the bar from the last case, but an empty span holds no text that could clash
  // with its delimiter.
  ops_->periodBreak(ctx(gap), &r.columns);
  EXPECT_EQ(gap.text(), "\\verb||\n");
}

TEST_F(LatexStyle, EachDocumentKeepsItsOwnSpan) {
  ReportSettings& r = s_.reports[REP_REQ];
  RowLabel label;
  label.name = "/a";
  label.isBefore = true;
  // The row is left open on purpose. Whether a span is open must belong to the document being
  // written, not to the style's table or the run, which both contexts share; otherwise the second
  // document would get a verbatim dash in ordinary text.
  ops_->rowStart(ctx(out_), REP_REQ, &r.columns, 0, label.name, "%d-%m-%Y", nullptr);
  ops_->rowName(ctx(out_), REP_REQ, &label);
  EXPECT_STREQ(ops_->rangeDash(ctx_), "-");  // inside this document's span
  MemoryStream second;
  ReportContext other;
  prepareContext(&other, second.file(), &s_, &run_);
  EXPECT_STREQ(ops_->rangeDash(other), "--");  // another document has no span open
}

}  // namespace
