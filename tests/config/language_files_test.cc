// The language, domains and descriptions readers: entry numbering, comments and line ends,
// every fatal fault of the language file, the character set's consequences, naming the
// files in lang/, bad domains and descriptions lines, and the files shipped in lang/.
#include "config/language_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"
#include "base/platform.h"
#include "base/text_util.h"

namespace {

// Returns the whole file as raw bytes. A file that can't be opened gives an empty string, the same
// as an empty file, so a comparison with "" alone doesn't prove that the file exists.
std::string readFile(const std::string& path) {
  std::string out;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buffer[4096];
    // fread returns 0 both at the end of the file and on an error, so either one ends the loop,
    // with what was read so far kept in out.
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    fclose(f);
  }
  return out;
}

// Returns void because ASSERT_NE needs a plain return. A failure to open leaves this function
// only: the calling test carries on, marked as failed.
void writeFile(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// A temporary directory with a captured diagnostics channel.
class LanguageFilesTest : public testing::Test {
 protected:
  // Declared in the fixture so that it outlives TearDown, which still calls restart() on it.
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void SetUp() override {
    // mkdtemp writes the final name over the XXXXXX, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/ovlangXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    capture_ = dir_ + "/diagnostics.txt";
    channel_ = fopen(capture_.c_str(), "w+");
    // Comes before the assignments below, which must land on the diagnostics in use for this test.
    // Marking the banner and trailer as written and setting the wrap width to 0 leaves just the
    // unbroken messages, which the tests compare exactly.
    diagnosticsInUse_.restart();
    ::diagnostics().channel = channel_;
    ::diagnostics().bannerWritten = true;
    ::diagnostics().trailerWritten = true;
    ::diagnostics().wrapWidth = 0;
  }
  // The channel is cleared before the stream is closed, so no later message can be written to a
  // closed FILE.
  void TearDown() override {
    ::diagnostics().channel = nullptr;
    diagnosticsInUse_.restart();
    fclose(channel_);
    std::string command = "rm -rf " + dir_;
    if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
  }

  std::string path(const std::string& leaf) const { return dir_ + "/" + leaf; }
  // Flushes first, because the file is read back through its path and text still in the stream's
  // buffer would be missed. This member hides the global function of the same name, which is why
  // the fixture writes ::diagnostics() for that one.
  std::string diagnostics() {
    fflush(channel_);
    return readFile(capture_);
  }

  // The 452 entries of a valid language file: text n of strings 1..432 is "s<n>", with the
  // byte-count texts holding "?" and the separators "," and ".".
  static std::vector<std::string> validEntries(const char* charset = "ISO-8859-1") {
    // The order is the reader's: entry 0 is the character set, 1 to 7 the days, 8 to 19 the
    // months, and 20 to 451 the numbered strings. That makes 1 + 7 + 12 + 432 = 452 entries, with
    // string n at index 19 + n.
    std::vector<std::string> e = {charset};
    for (int i = 0; i < 7; ++i) e.push_back("day" + std::to_string(i));
    for (int i = 0; i < 12; ++i) e.push_back("month" + std::to_string(i));
    for (int n = 1; n <= 432; ++n) e.push_back("s" + std::to_string(n));
    // These five strings must hold a question mark or the reader stops with a fatal error. The
    // fault cases take it out of one of them at a time.
    for (int n : {14, 273, 275, 308, 311}) e[19 + n] = "?b" + std::to_string(n);
    e[19 + 364] = ",";
    e[19 + 365] = ".";
    return e;
  }
  // Ends each entry with "\n" and returns the full path, so the call can stand as the reader's
  // file name argument. Using the same leaf again overwrites the earlier file.
  std::string writeEntries(const std::string& leaf, const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) text += e + "\n";
    writeFile(path(leaf), text);
    return path(leaf);
  }

  // Runs the reader in a death-test child whose diagnostics go, unwrapped, to a file, and
  // returns what the child wrote there.
  std::string fatalText(const std::string& name, uint8_t style) {
    // The child's messages go to a file because EXPECT_EXIT just matches a pattern against the
    // child's stderr. The file lets the caller compare the complete text.
    const std::string out = path("fatal.txt");
    // The statement runs in a child process, so the exit and the replaced diagnostics don't touch
    // the test's own process. If the reader returned instead of exiting with code 1, this
    // expectation would fail.
    EXPECT_EXIT(
        {
          Diagnostics child;
        useDiagnostics(&child);
          ::diagnostics().channel = fopen(out.c_str(), "w");
          ::diagnostics().bannerWritten = true;
          ::diagnostics().trailerWritten = true;
          ::diagnostics().wrapWidth = 0;
          LanguageTexts texts;
          readLanguageFile(name.c_str(), style, &texts);
        },
        testing::ExitedWithCode(1), "Fatal error");
    return readFile(out);
  }

  std::string dir_;
  std::string capture_;
  FILE* channel_ = nullptr;
};

// Comments, blank lines and both kinds of line end are mixed into a valid file. If one of them
// were counted as an entry, the later strings would shift, which the checks on both sides of the
// inserted lines would show.
TEST_F(LanguageFilesTest, NumbersEntriesSkippingCommentsBlankLinesAndLineEnds) {
  std::vector<std::string> entries = validEntries();
  // A comment in the language file needs two number signs, so this line must be kept as string
  // 100. The domains and descriptions files differ: there a single "#" starts a comment.
  entries[19 + 100] = "# one number sign is a text";
  std::string text = "## header comment\n\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    text += entries[i] + (i % 2 ? "\r\n" : "\n");
    // Entry 25 is string 6, so the comment and the two blank lines, one of them a bare "\r\n",
    // stand between strings 6 and 7. String 7 must still read "s7".
    if (i == 25) text += "## a note between two texts\n\n\r\n";
  }
  // The last index, 451, is odd, so its line was given "\r\n". Removing one character leaves
  // "s432\r" at the end of the file, and string 432 must still come out without the "\r".
  text.pop_back();  // the last entry has no line end
  writeFile(path("t.lng"), text);

  LanguageTexts texts;
  readLanguageFile(path("t.lng").c_str(), LANG_STYLE_XHTML, &texts);
  EXPECT_STREQ(languageString(&texts, 0), "ISO-8859-1");
  EXPECT_STREQ(texts.dayNames[0], "day0");
  EXPECT_STREQ(texts.dayNames[6], "day6");
  EXPECT_STREQ(texts.monthNames[0], "month0");
  EXPECT_STREQ(texts.monthNames[11], "month11");
  EXPECT_STREQ(languageString(&texts, 1), "s1");
  EXPECT_STREQ(languageString(&texts, 7), "s7");
  EXPECT_STREQ(languageString(&texts, 100), "# one number sign is a text");
  EXPECT_STREQ(languageString(&texts, 431), "s431");
  EXPECT_STREQ(languageString(&texts, 432), "s432");
  // One past the last string gives an empty text, not a null pointer.
  EXPECT_STREQ(languageString(&texts, 433), "");
}

// The longest line the reader takes. The fault cases below use 255 characters, one more, and
// expect a fatal error.
TEST_F(LanguageFilesTest, LineOf254CharactersIsAnEntry) {
  std::vector<std::string> entries = validEntries();
  entries[19 + 50] = std::string(254, 'x');
  LanguageTexts texts;
  readLanguageFile(writeEntries("t.lng", entries).c_str(), LANG_STYLE_PLAIN, &texts);
  EXPECT_EQ(strlen(languageString(&texts, 50)), 254u);
}

// Each case damages a valid set of entries in one way, or gives LaTeX a character set it refuses,
// and compares the complete fatal message. The unused fields of a case hold neutral values: 0 for
// drop and noQuestion, -1 for longLine.
TEST_F(LanguageFilesTest, FaultsAreFatalNamingTheFile) {
  struct Case {
    const char* id;
    int drop;          // entries dropped from the end (negative: extra entries)
    // The value -2 is a further marker: it inserts an overlong comment line instead of lengthening
    // an entry.
    int longLine;      // index of an entry made 255 characters long, or -1
    int noQuestion;    // string number whose "?" is removed, or 0
    const char* charset;
    uint8_t style;
    const char* message;  // %s is the file name
  } cases[] = {
      {"short", 1, -1, 0, "ISO-8859-1", LANG_STYLE_XHTML, "language file %s too short"},
      {"empty", 452, -1, 0, "ISO-8859-1", LANG_STYLE_XHTML, "language file %s too short"},
      {"long", -1, -1, 0, "ISO-8859-1", LANG_STYLE_XHTML, "language file %s too long"},
      {"long line", 0, 40, 0, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s contains excessively long lines"},
      {"long comment line", 0, -2, 0, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s contains excessively long lines"},
      {"no ? in 14", 0, -1, 14, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s corrupt: translation of \"?bytes\" missing a question mark"},
      {"no ? in 273", 0, -1, 273, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s corrupt: translation of \"?bytes\" missing a question mark"},
      {"no ? in 275", 0, -1, 275, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s corrupt: translation of \"?bytes\" missing a question mark"},
      {"no ? in 308", 0, -1, 308, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s corrupt: translation of \"?bytes\" missing a question mark"},
      {"no ? in 311", 0, -1, 311, "ISO-8859-1", LANG_STYLE_XHTML,
       "language file %s corrupt: translation of \"?bytes\" missing a question mark"},
      {"latex utf-8", 0, -1, 0, "UTF-8", LANG_STYLE_LATEX,
       "OUTPUT LATEX only available with US-ASCII, ISO-8859-1 and ISO-8859-2 character sets"},
      {"latex raw latin-1", 0, -1, 0, "*ISO-8859-1", LANG_STYLE_LATEX,
       "OUTPUT LATEX only available with US-ASCII, ISO-8859-1 and ISO-8859-2 character sets"},
      {"latex iso-8859-15", 0, -1, 0, "ISO-8859-15", LANG_STYLE_LATEX,
       "OUTPUT LATEX only available with US-ASCII, ISO-8859-1 and ISO-8859-2 character sets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> entries = validEntries(c.charset);
    // Dropping 1 leaves 451 entries and gives "too short". Dropping 452 leaves an empty file,
    // which gets the same message.
    if (c.drop > 0) entries.resize(entries.size() - static_cast<size_t>(c.drop));
    if (c.drop < 0) entries.push_back("one too many");
    if (c.longLine >= 0) entries[static_cast<size_t>(c.longLine)] = std::string(255, 'y');
    // Two number signs and 253 letters make 255 characters. The length limit thus applies to
    // comment lines too, although they are not entries.
    if (c.longLine == -2) entries.insert(entries.begin() + 3, "##" + std::string(253, 'c'));
    if (c.noQuestion) entries[static_cast<size_t>(19 + c.noQuestion)] = "bytes";
    const std::string name = writeEntries("bad.lng", entries);
    // The message holds the full path, which changes with the temporary directory, so the expected
    // text has to be built for each run.
    const std::string expected = "ovelin: Fatal error: " + formatString(c.message, name.c_str()) +
                                 ": exiting\n";
    EXPECT_EQ(fatalText(name, c.style), expected);
  }
}

TEST_F(LanguageFilesTest, MissingFileIsFatal) {
  const std::string name = path("absent.lng");
  // The opener's own "Failed to open" warning may come first; the run ends with this line.
  const std::string fatalLine = "ovelin: Fatal error: Can't read language file " + name +
                                ": exiting\n";
  EXPECT_TRUE(fatalText(name, LANG_STYLE_XHTML).ends_with(fatalLine));
}

// The character set is matched without regard to case but kept as written. A leading "*" is
// removed from string 0 and sets rawText: "*ISO-8859-1" is stored as "ISO-8859-1", keeps the other
// Latin-1 settings, and turns the default for search conversion off.
TEST_F(LanguageFilesTest, CharacterSetConsequences) {
  struct Case {
    const char* id;
    const char* written;
    const char* charset;  // string 0 after reading
    bool raw, high, image, latin2;
    DisplayWidthKind width;
    // For example, ISO-8859-1 gives 160 and utf-8 gives 128, while US-ASCII gives 0 even with
    // conversion on. With conversion off the result is 0 in each case.
    unsigned threshold;  // with SEARCHCHARCONVERT on
  } cases[] = {
      {"latin-1", "ISO-8859-1", "ISO-8859-1", false, true, true, false, WIDTH_DEFAULT, 160},
      {"latin-2 lower case", "iso-8859-2", "iso-8859-2", false, true, true, true, WIDTH_DEFAULT,
       160},
      {"latin-9", "ISO-8859-15", "ISO-8859-15", false, true, false, false, WIDTH_DEFAULT, 160},
      {"ascii", "US-ASCII", "US-ASCII", false, false, true, false, WIDTH_DEFAULT, 0},
      {"armenian", "ARMSCII-8", "ARMSCII-8", false, true, false, false, WIDTH_DEFAULT, 160},
      {"utf-8", "utf-8", "utf-8", false, false, false, false, WIDTH_UTF8, 128},
      {"iso-2022-jp", "ISO-2022-JP", "ISO-2022-JP", false, false, false, false, WIDTH_ISO2022JP,
       128},
      {"raw latin-1", "*ISO-8859-1", "ISO-8859-1", true, true, true, false, WIDTH_DEFAULT, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    LanguageTexts texts;
    readLanguageFile(writeEntries("c.lng", validEntries(c.written)).c_str(), LANG_STYLE_HTML,
                     &texts);
    EXPECT_STREQ(languageString(&texts, 0), c.charset);
    EXPECT_EQ(texts.rawText, c.raw);
    EXPECT_EQ(texts.highControls, c.high);
    EXPECT_EQ(texts.textInImage, c.image);
    EXPECT_EQ(texts.latin2Font, c.latin2);
    EXPECT_EQ(texts.widthKind, c.width);
    EXPECT_EQ(defaultSearchCharConvert(&texts), !c.raw);
    EXPECT_EQ(searchDecodeThreshold(&texts, true), c.threshold);
    EXPECT_EQ(searchDecodeThreshold(&texts, false), 0u);
  }
  // None of the character sets above, the raw one included, may cause a warning.
  EXPECT_EQ(diagnostics(), "");
}

// The accepting side of the LaTeX fault cases. The lower-case name shows that the check ignores
// case and that string 0 keeps its spelling.
TEST_F(LanguageFilesTest, LatexAcceptsItsThreeCharacterSets) {
  for (const char* charset : {"US-ASCII", "iso-8859-1", "ISO-8859-2"}) {
    SCOPED_TRACE(charset);
    LanguageTexts texts;
    readLanguageFile(writeEntries("x.lng", validEntries(charset)).c_str(), LANG_STYLE_LATEX,
                     &texts);
    EXPECT_STREQ(languageString(&texts, 0), charset);
  }
}

// The computer style puts fixed texts over certain strings after numbering, whatever the file
// says. The neighbours 235, 247 and 384 are checked to show where the replacement stops.
TEST_F(LanguageFilesTest, ComputerStyleReplacesLabelsAndDateFormats) {
  LanguageTexts texts;
  readLanguageFile(writeEntries("c.lng", validEntries()).c_str(), LANG_STYLE_COMPUTER, &texts);
  EXPECT_STREQ(languageString(&texts, 234), "SRS7");
  EXPECT_STREQ(languageString(&texts, 235), "s235");  // averages keep their text
  EXPECT_STREQ(languageString(&texts, 244), "CL");
  EXPECT_STREQ(languageString(&texts, 246), "BTB7");
  EXPECT_STREQ(languageString(&texts, 247), "s247");
  // In these literals "\b" is the C++ escape for one backspace character, so each "%\b" is a
  // percent sign followed by that character, not by a backslash and a letter.
  EXPECT_STREQ(languageString(&texts, 370), "%Y%\b%M%\b%D%\b%H%\b%n");
  EXPECT_STREQ(languageString(&texts, 372), "%w");
  EXPECT_STREQ(languageString(&texts, 380), "%Y%\b%q");
  EXPECT_STREQ(languageString(&texts, 381), "%Y");
  EXPECT_STREQ(languageString(&texts, 384), "s384");

  // The same entries read in the plain style keep the file's own text, so the replacement depends
  // on the style.
  LanguageTexts plain;
  readLanguageFile(writeEntries("p.lng", validEntries()).c_str(), LANG_STYLE_PLAIN, &plain);
  EXPECT_STREQ(languageString(&plain, 234), "s234");
}

// SEPARATOR_NOT_GIVEN marks a separator that is still open. Those are filled from strings 364 and
// 365, here "," and "."; values already set must pass through unchanged, even when they differ
// from the file.
TEST_F(LanguageFilesTest, SeparatorsComeFromTheFileOnlyWhenNotGiven) {
  LanguageTexts texts;
  readLanguageFile(writeEntries("s.lng", validEntries()).c_str(), LANG_STYLE_PLAIN, &texts);
  unsigned char sep = SEPARATOR_NOT_GIVEN, dec = SEPARATOR_NOT_GIVEN;
  applyLanguageSeparators(&texts, &sep, &dec);
  EXPECT_EQ(sep, ',');
  EXPECT_EQ(dec, '.');
  sep = ' ';
  dec = ',';
  applyLanguageSeparators(&texts, &sep, &dec);
  EXPECT_EQ(sep, ' ');
  EXPECT_EQ(dec, ',');
}

TEST_F(LanguageFilesTest, MeasuresNamesWithTheStylesCounter) {
  std::vector<std::string> entries = validEntries();
  entries[3] = "Tuesday";          // day 2
  // Four letters and an eight-character entity make 12 bytes, longer than "month10" with 7, so
  // this name decides the month length.
  entries[8 + 8] = "Sept&eacute;";  // month 8: 15 bytes
  entries[19 + 367] = "a.m.";
  LanguageTexts texts;
  readLanguageFile(writeEntries("w.lng", entries).c_str(), LANG_STYLE_HTML, &texts);

  // Without a counter, the width of a text is its length in bytes, so each pair of values below is
  // equal.
  measureLanguageWidths(&texts, nullptr);
  EXPECT_EQ(texts.dayNameLength, 7u);
  EXPECT_EQ(texts.dayNameWidth, 7u);
  EXPECT_EQ(texts.monthNameLength, 12u);
  EXPECT_EQ(texts.monthNameWidth, 12u);
  EXPECT_EQ(texts.noonLength, 4u);
  EXPECT_EQ(texts.noonWidth, 4u);

  // A counter that treats "&...;" as one column, as the HTML styles do.
  measureLanguageWidths(&texts, [](const char* text) -> size_t {
    // The "&" and the characters after it add nothing and the closing ";" adds one, so
    // "Sept&eacute;" counts 4 + 1 = 5 columns.
    size_t n = 0;
    bool inEntity = false;
    for (const char* p = text; *p; ++p) {
      if (*p == '&') inEntity = true;
      else if (inEntity && *p == ';') inEntity = false, ++n;
      else if (!inEntity) ++n;
    }
    return n;
  });
  // The length stays in bytes whichever counter is passed; the width alone follows the counter.
  // Length and width may also come from different names, here "Sept&eacute;" and "month10".
  EXPECT_EQ(texts.monthNameLength, 12u);
  EXPECT_EQ(texts.monthNameWidth, 7u);  // "month10" is now the widest
  EXPECT_EQ(texts.dayNameWidth, 7u);
}

// Covers nameLanguageFiles, which builds names from a code and a style, and
// prepareLanguageFileNames, which takes a language number and respects names already set. The
// small set of files created here decides which names can be found.
TEST_F(LanguageFilesTest, NamesFilesInTheLanguageDirectory) {
  const std::string lang = path("lang");
  ASSERT_EQ(mkdir(lang.c_str(), 0755), 0);
  for (const char* leaf : {"uk.lng", "ukh.lng", "uka.lng", "de.lng", "dea.lng", "ukdom.tab",
                           "dedom.tab", "ukhdesc.txt", "ukdesc.txt"})
    writeFile(lang + "/" + leaf, "x\n");
  // The lang directory is looked for beside the program, so a program path inside dir_ makes the
  // functions use the files created above. The program file itself need not exist.
  setProgramPath((dir_ + "/ovelin").c_str());

  struct Case {
    const char* id;
    const char* code;
    uint8_t style;
    bool descriptions;
    // The style's letter is tried first and the plain name is the fallback. The language file is
    // named even when it is absent, as in the "fr" case, whereas a missing domains or descriptions
    // file leaves its pointer null.
    const char* lang;  // leaves expected; "" for unset
    const char* dom;
    const char* desc;
  } cases[] = {
      {"xhtml prefers h", "uk", LANG_STYLE_XHTML, true, "ukh.lng", "ukdom.tab", "ukhdesc.txt"},
      {"html prefers h", "uk", LANG_STYLE_HTML, true, "ukh.lng", "ukdom.tab", "ukhdesc.txt"},
      {"ascii prefers a", "de", LANG_STYLE_ASCII, true, "dea.lng", "dedom.tab", ""},
      {"plain has no letter", "uk", LANG_STYLE_PLAIN, true, "uk.lng", "ukdom.tab",
       "ukdesc.txt"},
      {"latex falls back", "uk", LANG_STYLE_LATEX, true, "uk.lng", "ukdom.tab", "ukdesc.txt"},
      {"no files at all", "fr", LANG_STYLE_XHTML, true, "fr.lng", "", ""},
      {"descriptions off", "uk", LANG_STYLE_PLAIN, false, "uk.lng", "ukdom.tab", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char* langFile = nullptr;
    char* domFile = nullptr;
    char* descFile = nullptr;
    nameLanguageFiles(c.code, c.style, c.descriptions, &langFile, &domFile, &descFile);
    // Turns an expected leaf into a full path and "" into an empty string. The checks below turn a
    // null pointer into an empty string as well, so the two sides compare.
    auto expect = [&](const char* leaf) { return *leaf ? lang + "/" + leaf : std::string(); };
    EXPECT_EQ(langFile ? std::string(langFile) : "", expect(c.lang));
    EXPECT_EQ(domFile ? std::string(domFile) : "", expect(c.dom));
    EXPECT_EQ(descFile ? std::string(descFile) : "", expect(c.desc));
  }

  // Names already set are kept; a given language file is only resolved in lang/, and the
  // domains file then falls back to ukdom.tab.
  char given[] = "mine.lng";
  char dash[] = "-";
  char absolute[] = "/elsewhere/d.txt";
  char* langFile = given;
  char* domFile = nullptr;
  char* descFile = absolute;
  // Number 15 is the code "de", and dedom.tab exists, yet the domains name becomes ukdom.tab
  // because a language file was given. The absolute descriptions path is left as it is.
  prepareLanguageFileNames(15, LANG_STYLE_ASCII, true, &langFile, &domFile, &descFile);
  EXPECT_EQ(std::string(langFile), lang + "/mine.lng");
  EXPECT_EQ(std::string(domFile), lang + "/ukdom.tab");
  EXPECT_STREQ(descFile, "/elsewhere/d.txt");

  // With no language file given, number 15 and the ASCII style lead to dea.lng. A domains name of
  // "-" is kept as it stands and not looked up in lang/, and with no German descriptions file the
  // pointer stays null.
  langFile = nullptr;
  domFile = dash;
  descFile = nullptr;
  prepareLanguageFileNames(15, LANG_STYLE_ASCII, true, &langFile, &domFile, &descFile);
  EXPECT_EQ(std::string(langFile), lang + "/dea.lng");
  EXPECT_STREQ(domFile, "-");
  EXPECT_EQ(descFile, nullptr);

  langFile = nullptr;
  domFile = nullptr;
  // Number 254 stands for no row of its own and falls back to "uk". With descriptions off,
  // descFile stays null from the block before.
  prepareLanguageFileNames(254, LANG_STYLE_PLAIN, false, &langFile, &domFile, &descFile);
  EXPECT_EQ(std::string(langFile), lang + "/uk.lng");
  // The program path outlasts this test, and TearDown deletes dir_, so it is pointed at the real
  // binary for the tests that follow.
  setProgramPath(OVELIN_BINARY);
}

// Settings hold a language as a row number, so a row inserted or moved in the table would change
// the meaning of that number. These samples from the start, middle and end catch such a shift.
TEST(LanguageFileCodes, RowIsTheRowForItsCode) {
  EXPECT_STREQ(languageFileCode(0), "am");
  EXPECT_STREQ(languageFileCode(11), "uk");
  EXPECT_STREQ(languageFileCode(12), "us");
  EXPECT_STREQ(languageFileCode(15), "de");
  EXPECT_STREQ(languageFileCode(22), "jpu");
  EXPECT_STREQ(languageFileCode(41), "ua");
  EXPECT_STREQ(languageFileCode(254), "uk");
}

// Holds its own copies of the three texts, so the checks don't depend on how long the reader keeps
// its line.
struct DomainCall {
  std::string code, level, alias;
};
// The context must point to a vector of DomainCall; the cast can't check that. Calls are stored in
// the order the reader makes them.
void collectDomain(void* context, const char* code, const char* level, const char* alias) {
  static_cast<std::vector<DomainCall>*>(context)->push_back({code, level, alias});
}

// A usable line is a code, one digit from 1 up and a name, separated by blanks or tabs. Lines that
// break this are reported and skipped, and reading goes on, so the result is still true.
TEST_F(LanguageFilesTest, DomainsLinesGoodAndBad) {
  // "xx 2 " is 5 characters, so 245 more make 250, the first length refused. The 249-character
  // line after it must be accepted.
  const std::string longLine = "xx 2 " + std::string(245, 'n');  // 250 characters
  const std::string okLong = "yy 2 " + std::string(244, 'n');    // 249 characters
  writeFile(path("d.tab"),
            "# comment\n"
            "uk 2 United Kingdom\n"
            "  fr\t2\tFrance  \t\n"
            "\n"
            "uk United Kingdom\n"
            "uk\n"
            "de   \n"
            "uk 22 Two digits\n"
            "uk 0 Zero\n"
            "jp 3\n"
            "jp 3 \r\n" +
                longLine + "\n" + okLong + "\n" + "au 3 Australia");
  std::vector<DomainCall> calls;
  EXPECT_TRUE(readDomainsFile(path("d.tab").c_str(), collectDomain, &calls));
  // The four good lines are uk, fr, yy and au. The fr line shows tabs as separators and blanks
  // trimmed at both ends; the au line shows that the last line needs no line end.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].code, "uk");
  EXPECT_EQ(calls[0].level, "2");
  EXPECT_EQ(calls[0].alias, "PLAIN:.uk (United Kingdom)");
  EXPECT_EQ(calls[1].alias, "PLAIN:.fr (France)");
  EXPECT_EQ(calls[2].code, "yy");
  EXPECT_EQ(calls[3].alias, "PLAIN:.au (Australia)");
  EXPECT_EQ(calls[3].level, "3");
  // A line that runs out after the code, or after the digit and a blank, is incomplete; a wrong
  // second field is corrupt. So "jp 3" is corrupt but "jp 3 " is incomplete. The overlong line is
  // quoted by its first 70 characters.
  EXPECT_EQ(diagnostics(),
            "ovelin: Warning G: Ignoring corrupt line in domains file\n  uk United Kingdom\n"
            "ovelin: Warning G: Ignoring incomplete line in domains file\n  uk\n"
            "ovelin: Warning G: Ignoring incomplete line in domains file\n  de   \n"
            "ovelin: Warning G: Ignoring corrupt line in domains file\n  uk 22 Two digits\n"
            "ovelin: Warning G: Ignoring corrupt line in domains file\n  uk 0 Zero\n"
            "ovelin: Warning G: Ignoring corrupt line in domains file\n  jp 3\n"
            "ovelin: Warning G: Ignoring incomplete line in domains file\n  jp 3 \n"
            "ovelin: Warning G: Ignoring long line in domains file starting\n  " +
                longLine.substr(0, 70) + "\n");
}

// The domains file is optional: a missing file or a null name gives false, with no callback and no
// message.
TEST_F(LanguageFilesTest, MissingDomainsFileIsSilent) {
  std::vector<DomainCall> calls;
  EXPECT_FALSE(readDomainsFile(path("none.tab").c_str(), collectDomain, &calls));
  EXPECT_FALSE(readDomainsFile(nullptr, collectDomain, &calls));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(diagnostics(), "");
}

TEST_F(LanguageFilesTest, DescriptionsCountAndLongLines) {
  // Starts with a comment line, so a count that included comments would be one too high.
  auto lines = [](int n) {
    std::string text = "# heading comment\n";
    for (int i = 0; i < n; ++i) text += "Description " + std::to_string(i) + "\n";
    return text;
  };
  struct Case {
    const char* id;
    std::string text;
    bool accepted;
    const char* last;     // the 44th description when accepted
    const char* warning;  // %s is the file name
  } cases[] = {
      {"exactly 44 with trailing comments", lines(44) + "# end\n#\n", true, "Description 43", ""},
      {"blank lines take no place", "\n" + lines(22) + "\n  \n" + lines(22), true, "Description 21", ""},
      {"43 is too short", lines(43), false, "",
       "ovelin: Warning F: report descriptions file %s too short: ignoring it\n"},
      {"45 is too long", lines(45), false, "",
       "ovelin: Warning F: report descriptions file %s too long: ignoring it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    writeFile(path("desc.txt"), c.text);
    fflush(channel_);
    // Empties the capture so that each case sees just its own warning. The flush has to come
    // first, or buffered text would be written after the cut, and the rewind after it, or the next
    // write would leave a gap of zero bytes at the front.
    ASSERT_EQ(ftruncate(fileno(channel_), 0), 0);
    rewind(channel_);
    ReportDescriptions d;
    EXPECT_EQ(readDescriptionsFile(path("desc.txt").c_str(), &d), c.accepted);
    EXPECT_EQ(diagnostics(), formatString(c.warning, path("desc.txt").c_str()));
    if (c.accepted) {
      EXPECT_STREQ(d.text[0], "Description 0");
      EXPECT_STREQ(d.text[43], c.last);
    } else {
      // A refused file leaves no texts behind, even though 43 or 45 usable lines were there.
      EXPECT_EQ(d.text[0], nullptr);
    }
  }
}

// The first line is one character over the limit and is cut with a warning; the second is exactly
// at it and passes silently. An overlong description therefore doesn't make the whole file
// unusable, as a long line does in the language file.
TEST_F(LanguageFilesTest, LongDescriptionIsCutAt500) {
  std::string text = std::string(501, 'a') + "\n" + std::string(500, 'b') + "\n";
  // Fills places 2 to 43, since a file with fewer than 44 descriptions would be refused.
  for (int i = 2; i < 44; ++i) text += "d\n";
  writeFile(path("desc.txt"), text);
  ReportDescriptions d;
  EXPECT_TRUE(readDescriptionsFile(path("desc.txt").c_str(), &d));
  EXPECT_EQ(std::string(d.text[0]), std::string(500, 'a'));
  EXPECT_EQ(std::string(d.text[1]), std::string(500, 'b'));
  EXPECT_EQ(diagnostics(),
            "ovelin: Warning G: Long line in report descriptions file: truncating it at 500 "
            "characters\n");
  EXPECT_FALSE(readDescriptionsFile(path("absent.txt").c_str(), &d));
}

TEST(LanguageTables, BusiestLabelsAndPlaceholderRows) {
  const unsigned expected[8] = {83, 85, 87, 89, 92, 96, 99, 102};
  // Reports 0 to 7 have a "busiest" label; from 8 on the result is 0, meaning there is none.
  for (unsigned r = 0; r < 8; ++r) EXPECT_EQ(busiestLabelString(r), expected[r]) << r;
  EXPECT_EQ(busiestLabelString(8), 0u);
  EXPECT_EQ(busiestLabelString(13), 0u);
  for (const PlaceholderAlias& row : kPlaceholderAliases) {
    SCOPED_TRACE(row.placeholder);
    EXPECT_GE(row.string, 253u);
    EXPECT_LE(row.string, 263u);
  }
}

// The files shipped in lang/ must pass the program's own readers, in every style that reads
// them, without a single warning.
class ShippedFiles : public LanguageFilesTest {
 protected:
  // Points into the source tree and not into dir_, so the tests read these files and the cleanup
  // doesn't touch them.
  static std::string shipped(const char* leaf) {
    return std::string(OVELIN_SOURCE_DIR) + "/lang/" + leaf;
  }
};

// Loads each file in five styles. The checks can be the same for the computer style because the
// strings it replaces lie outside the numbers compared here.
TEST_F(ShippedFiles, LanguageFilesLoadInEveryStyle) {
  for (const char* leaf : {"uk.lng", "us.lng"}) {
    for (uint8_t style : {LANG_STYLE_XHTML, LANG_STYLE_ASCII, LANG_STYLE_HTML, LANG_STYLE_LATEX,
                          LANG_STYLE_COMPUTER}) {
      SCOPED_TRACE(std::string(leaf) + " style " + std::to_string(style));
      LanguageTexts t;
      readLanguageFile(shipped(leaf).c_str(), style, &t);
      EXPECT_STREQ(languageString(&t, 0), "ISO-8859-1");
      EXPECT_TRUE(t.textInImage);
      EXPECT_FALSE(t.rawText);
      EXPECT_STREQ(t.dayNames[0], "Sun");
      EXPECT_STREQ(t.monthNames[11], "Dec");
      EXPECT_STREQ(languageString(&t, 81), "General Summary");
      EXPECT_STREQ(languageString(&t, 216), "File Size Report");
      EXPECT_STREQ(languageString(&t, 432), "Unknown status code");
      // Every report block: title ending in "Report" or "Summary", nouns, one gender letter.
      for (unsigned title = 103; title <= 211; title += 4) {
        // Titles stand four apart, from 103 to 211, which makes 28 blocks. The last one ends with
        // its single letter at string 214.
        SCOPED_TRACE(title);
        const std::string name = languageString(&t, title);
        EXPECT_TRUE(name.ends_with("Report") || name.ends_with("Summary")) << name;
        EXPECT_EQ(strlen(languageString(&t, title + 3)), 1u);
      }
      for (unsigned r = 0; r < 8; ++r)
        EXPECT_TRUE(std::string(languageString(&t, busiestLabelString(r))).starts_with("Busiest"));
      for (const PlaceholderAlias& row : kPlaceholderAliases)
        EXPECT_STREQ(languageString(&t, row.string), row.placeholder);
      // 254 is the longest line the reader takes, and an empty text would have been skipped as a
      // blank line.
      for (unsigned n = 1; n <= 432; ++n)
        EXPECT_EQ(strlen(languageString(&t, n)) > 0 && strlen(languageString(&t, n)) < 255, true);
      unsigned char sep = SEPARATOR_NOT_GIVEN, dec = SEPARATOR_NOT_GIVEN;
      applyLanguageSeparators(&t, &sep, &dec);
      EXPECT_EQ(sep, ',');
      EXPECT_EQ(dec, '.');
      measureLanguageWidths(&t, nullptr);
      // With no counter these are byte lengths: names such as "Sun" and "Dec" are 3 long.
      EXPECT_EQ(t.dayNameWidth, 3u);
      EXPECT_EQ(t.monthNameWidth, 3u);
      EXPECT_EQ(t.noonWidth, 2u);
    }
  }
  // Checked once after the loops, so it covers the loads of both files in the five styles.
  EXPECT_EQ(diagnostics(), "");
}

TEST_F(ShippedFiles, DomainsFileGivesEveryLineAndTheSecondLevelRegistries) {
  std::vector<DomainCall> calls;
  EXPECT_TRUE(readDomainsFile(shipped("ukdom.tab").c_str(), collectDomain, &calls));
  EXPECT_EQ(diagnostics(), "");
  EXPECT_GT(calls.size(), 300u);
  // Returns the first entry for a code, or null. The pointer leads into calls, so that vector must
  // not grow while it is in use.
  auto find = [&](const char* code) -> const DomainCall* {
    for (const DomainCall& c : calls)
      if (c.code == code) return &c;
    return nullptr;
  };
  for (const char* code : {"uk", "jp", "au", "br", "nz", "za"}) {
    SCOPED_TRACE(code);
    // Stops the test when the code is missing, because the next line follows the pointer.
    ASSERT_NE(find(code), nullptr);
    EXPECT_EQ(find(code)->level, "3");
  }
  for (const char* code : {"com", "net", "org", "de", "fr", "eu", "info", "app"}) {
    SCOPED_TRACE(code);
    ASSERT_NE(find(code), nullptr);
    EXPECT_EQ(find(code)->level, "2");
  }
  EXPECT_EQ(find("uk")->alias, "PLAIN:.uk (United Kingdom)");
}

TEST_F(ShippedFiles, DescriptionsFilesHoldOnePlainTextPerReport) {
  for (const char* leaf : {"ukdesc.txt", "usdesc.txt"}) {
    SCOPED_TRACE(leaf);
    ReportDescriptions d;
    EXPECT_TRUE(readDescriptionsFile(shipped(leaf).c_str(), &d));
    for (unsigned r = 0; r < DESCRIPTION_COUNT; ++r) {
      ASSERT_NE(d.text[r], nullptr) << r;
      // The HTML styles copy descriptions unescaped and LaTeX would read its specials.
      EXPECT_EQ(strpbrk(d.text[r], "<>&\"%$#_{}~^\\"), nullptr) << d.text[r];
    }
    // Row 13 is the General Summary, so its text must speak of the overall figures. A description
    // lost or added earlier in the file would move another text here.
    EXPECT_TRUE(std::string(d.text[13]).find("overall") != std::string::npos);
  }
  EXPECT_EQ(diagnostics(), "");
}

}  // namespace
