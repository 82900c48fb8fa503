// The language file (character set, day and month names, the 432 numbered report texts), the
// domains file and the report descriptions file: how they are named in the "lang" directory,
// how they are read and checked, and the values derived from them (widths, separators,
// the character set's consequences).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr unsigned LANGUAGE_STRING_COUNT = 433;  // string 0 (the character set) to 432
constexpr unsigned LANGUAGE_FILE_ENTRIES = 452;  // character set, 7 days, 12 months, 432 texts
constexpr unsigned LANGUAGE_LINE_LIMIT = 255;    // a line this long or longer is fatal
constexpr unsigned LANGUAGE_CODE_COUNT = 42;     // LANGUAGE codes 0..41 have files
constexpr unsigned DOMAINS_LINE_LIMIT = 250;     // longer domains-file lines are ignored
constexpr unsigned DESCRIPTION_COUNT = 44;       // one per report number 0..43
constexpr unsigned DESCRIPTION_MAX_LENGTH = 500;
constexpr unsigned char SEPARATOR_NOT_GIVEN = 255;  // SEPCHAR / DECPOINT not given

// The OUTPUT values the reader cares about (the full enumeration belongs to the styles).
constexpr uint8_t LANG_STYLE_XHTML = 0, LANG_STYLE_PLAIN = 1, LANG_STYLE_ASCII = 2,
                  LANG_STYLE_HTML = 3, LANG_STYLE_LATEX = 4, LANG_STYLE_COMPUTER = 5;

// How the HTML and XHTML styles must measure display width for this character set.
enum DisplayWidthKind : uint8_t {
  WIDTH_DEFAULT = 0,     // keep the style's own counter (entity-aware or byte length)
  WIDTH_UTF8 = 1,        // "UTF-8": a three-byte character counts two columns
  WIDTH_ISO2022JP = 2,   // "ISO-2022-JP": shift sequences count nothing
};

// The loaded language file. Texts live in the general pool until the end of the run; a
// style may point a slot at another text (the computer and XML styles replace some).
struct LanguageTexts {
  const char* strings[LANGUAGE_STRING_COUNT] = {};  // 0: character set (no leading "*")
  const char* dayNames[7] = {};                     // Sunday first
  const char* monthNames[12] = {};                  // January first
  bool rawText = false;           // the character set began with "*": texts are not escaped
  bool highControls = false;      // bytes 128..159 are control characters (iso-8859-*, armscii-8)
  bool textInImage = false;       // charts may draw their caption and legend in the image
  bool latin2Font = false;        // charts use the ISO-8859-2 font
  DisplayWidthKind widthKind = WIDTH_DEFAULT;
  // Largest byte length and display width of the day names, month names and the two noon
  // words (strings 367, 368), for the date layout; filled by measureLanguageWidths.
  unsigned dayNameLength = 0, dayNameWidth = 0;
  unsigned monthNameLength = 0, monthNameWidth = 0;
  unsigned noonLength = 0, noonWidth = 0;
};

// String number (1-based, as the report texts are numbered; 0 is the character set), or ""
// for a number outside 0..432 or a slot never filled.
const char* languageString(const LanguageTexts* texts, unsigned number);

// The file code ("uk", "de", ...) of a LANGUAGE code; "uk" for a code without a file (254).
const char* languageFileCode(unsigned languageCode);

// Fills the unset names (nullptr) in the "lang" directory from the file code and style:
// *langFile always, *domainsFile when unset, *descFile when unset and descriptionsOn. A name
// with the style letter (h for XHTML/HTML, a for ASCII) is preferred when it opens; a domains
// or descriptions name that opens in neither form stays unset. Names come from the heap.
void nameLanguageFiles(const char* fileCode, uint8_t outputStyle, bool descriptionsOn,
                       char** langFile, char** domainsFile, char** descFile);

// All of the file naming done when the settings are finished: given names other than "-"
// and "stdin" are resolved in the "lang" directory; an unset LANGFILE is named from the
// language code (nameLanguageFiles); a domains file still unset becomes lang/ukdom.tab.
void prepareLanguageFileNames(unsigned languageCode, uint8_t outputStyle, bool descriptionsOn,
                              char** langFile, char** domainsFile, char** descFile);

// One entry of the language file: skips blank lines and "##" comments. With expecting set it
// returns the entry in buffer (LANGUAGE_LINE_LIMIT bytes) or ends the run ("too short"); with
// expecting clear it returns nullptr at the end of the file and ends the run ("too long") if
// another entry follows. A line of 255 characters or more ends the run.
const char* readLanguageLine(FILE* file, const char* name, bool expecting, char* buffer);

// Reads and checks the language file name for the given OUTPUT style into *texts. Every fault
// is fatal, naming the file: it cannot be opened, is too short or too long, has an over-long
// line, one of strings 14, 273, 275, 308, 311 lacks its "?", or (LATEX only) the character set
// is not US-ASCII, ISO-8859-1 or ISO-8859-2. Sets rawText (removing the "*"), highControls,
// textInImage, latin2Font and widthKind; for COMPUTER replaces the texts that style codes.
// Does not measure widths (see measureLanguageWidths).
void readLanguageFile(const char* name, uint8_t outputStyle, LanguageTexts* texts);

// Replaces the General Summary labels and date formats by the computer-readable codes.
void applyComputerCodes(LanguageTexts* texts);

// Measures the day names, month names and noon words with the style's display length (byte
// length when displayLength is nullptr). Call after the style's counter has been chosen.
void measureLanguageWidths(LanguageTexts* texts, size_t (*displayLength)(const char* text));

// SEPCHAR and DECPOINT left at SEPARATOR_NOT_GIVEN become the first characters of strings
// 364 and 365; values already given are kept. Either pointer may be nullptr.
void applyLanguageSeparators(const LanguageTexts* texts, unsigned char* sepChar,
                             unsigned char* decPoint);

// SEARCHCHARCONVERT when not given: on unless the character set was marked raw.
bool defaultSearchCharConvert(const LanguageTexts* texts);
// The search-term decode threshold: 0 when conversion is off or the set is US-ASCII, 160 for
// iso-8859-* and armscii-8, 128 otherwise.
unsigned searchDecodeThreshold(const LanguageTexts* texts, bool searchCharConvert);

// The output aliases that map the classifiers' placeholder names to language texts, in the
// order they are dispatched (each as "PLAIN:%s" with the string, count -1).
struct PlaceholderAlias {
  const char* command;      // "DOMOUTPUTALIAS", ...
  const char* placeholder;  // the fixed name the classifier produces
  unsigned string;          // the language string shown instead
};
constexpr unsigned PLACEHOLDER_ALIAS_COUNT = 13;
extern const PlaceholderAlias kPlaceholderAliases[PLACEHOLDER_ALIAS_COUNT];

// The busiest-period label of time report 0..7 (83, 85, 87, 89, 92, 96, 99, 102: the string
// after each title that has one); 0 for any other report number.
unsigned busiestLabelString(unsigned report);

// Receives each good domains-file line: the code, its level digit as a one-character text and
// the output alias "PLAIN:.code (name)". The caller dispatches DOMLEVEL code level and
// DOMOUTPUTALIAS code alias, both with count -1.
using DomainLineHandler = void (*)(void* context, const char* code, const char* level,
                                   const char* alias);

// Reads the domains file when it opens (silently nothing when it does not). Bad lines are
// skipped with G warnings. Returns true when the file was read.
bool readDomainsFile(const char* name, DomainLineHandler handler, void* context);

// The report descriptions, one per report number; nullptr where a report has none.
struct ReportDescriptions {
  const char* text[DESCRIPTION_COUNT] = {};
};

// The language a run loaded at finalisation: its texts (nullptr when none was read: with
// SETTINGS or OUTPUT NONE) and the 44 report descriptions (nullptr when there are none).
// The run owns it; the output selection finishes the texts for the style.
struct LoadedLanguage {
  LanguageTexts* texts = nullptr;
  const char* const* descriptions = nullptr;
};

// Reads the descriptions file when it opens. Returns true with all 44 texts set when the file
// held exactly 44 descriptions; false (descriptions stay empty, and DESCRIPTIONS must be
// turned off) when it does not open, is too short or too long (F warnings). Over-long lines
// are cut at 500 characters with a G warning.
bool readDescriptionsFile(const char* name, ReportDescriptions* descriptions);
