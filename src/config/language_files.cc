// Reading the language, domains and report descriptions files from the "lang" directory:
// naming them, the entry-by-entry language reader with its checks, the character set's
// consequences, and the per-line handling of the two optional companion files.
#include "config/language_files.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/diagnostics.h"
#include "base/plain_file.h"
#include "base/platform.h"
#include "base/pool.h"
#include "base/text_util.h"
#include "config/computer_codes.h"
#include "config/lang_strings.h"
#include "config/settings.h"
#include "input/source.h"

namespace {

// Each kind text goes to both openPlainFile and closePlainFile, so the two calls for a file
// describe it alike.
constexpr const char* kLanguageKind = "language file";
constexpr const char* kDomainsKind = "domains file";
constexpr const char* kDescriptionsKind = "report descriptions file";
// Used in two ways: joined to programDirectory() when a candidate is probed, and given to
// resolvePath as the default directory for a name.
constexpr const char* kLanguageDirectory = "lang";

// clang-format off
// File codes by LANGUAGE code: row 11 is ENGLISH ("uk"), row 12 US-ENGLISH ("us").
constexpr const char* kFileCodes[LANGUAGE_CODE_COUNT] = {
  "am",  "baq", "bg",  "bgm", "cat", "cn",  "tw",  "cz",  "cz1", "dk",  // 0..9
  "nl",  "uk",  "us",  "fi",  "fr",  "de",  "hu",  "id",  "it",  "jpe", // 10..19
  "jpj", "jps", "jpu", "kr",  "lv",  "no",  "no2", "pl",  "pt",  "br",  // 20..29
  "ru",  "ru1", "yu",  "sk",  "sk1", "si",  "si1", "es",  "se",  "se2", // 30..39
  "tr",  "ua",                                                          // 40..41
};

// Busiest-period labels of the time reports 0..7 (Yearly to Five-Minute Report).
constexpr unsigned kBusiestLabels[8] = {
    LS_BUSIEST_YEAR, LS_BUSIEST_QUARTER, LS_BUSIEST_MONTH, LS_BUSIEST_WEEK, LS_BUSIEST_DAY,
    LS_BUSIEST_HOUR, LS_BUSIEST_QUARTER_OF_AN_HOUR, LS_BUSIEST_FIVE_MINUTES};
// clang-format on

// The byte-count texts that must hold a "?" where the number goes.
constexpr unsigned kQuestionMarkStrings[] = {
    LS_PREFIXED_BYTES, LS_COLUMN_PREFIXED_BYTES, LS_COLUMN_7_DAY_PREFIXED_BYTES,
    LS_PREFIXED_BYTES_OF_TRAFFIC, LS_PREFIXED_BYTES_OF_TRAFFIC_LAST_7_DAYS};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// '\0' means the style has no lettered variant, and the callers then go straight to the plain
// file. LaTeX and computer output fall in this case.
char styleLetter(uint8_t outputStyle) {
  if (outputStyle == LANG_STYLE_XHTML || outputStyle == LANG_STYLE_HTML) return 'h';
  if (outputStyle == LANG_STYLE_ASCII) return 'a';
  return '\0';
}

// Tells only whether the file can be opened for reading at this moment. It lets optional files and
// lettered variants be passed over without a message.
bool fileOpens(const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) return false;
  fclose(f);
  return true;
}

// The name in the "lang" directory if that file opens, else nullptr (nothing is kept for a
// candidate that does not open). Leaves never hold a path separator.
char* languageDirectoryFile(const std::string& leaf) {
  // For "ukh.lng" this gives the program's directory followed by "lang/ukh.lng".
  const std::string path = programDirectory() + kLanguageDirectory + "/" + leaf;
  return fileOpens(path.c_str()) ? copyString(path) : nullptr;
}

// Reads one raw line without its line end into *line. Returns false at the end of the file
// when nothing was read. *truncated tells whether the line was longer than limit (the rest
// is consumed and dropped).
bool readRawLine(FILE* file, size_t limit, std::string* line, bool* truncated) {
  line->clear();
  *truncated = false;
  // Held as int so that EOF stays distinct from a byte of value 255.
  int c;
  // Separates a blank line, which returns true with an empty string, from the real end of the
  // file. A last line without a line end is still returned.
  bool any = false;
  while ((c = getc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      // A lone CR ends a line and CR LF counts as one end. The character looked at belongs to the
      // next line, so it is put back unless it was the LF or the end of the file.
      int next = getc(file);
      if (next != '\n' && next != EOF) ungetc(next, file);
      break;
    }
    // A line of exactly limit characters is kept whole and is not marked truncated.
    if (line->size() < limit)
      line->push_back(static_cast<char>(c));
    else
      *truncated = true;
  }
  return any;
}

// False for null and for a standard input name: neither may be run through resolvePath.
bool isGivenName(const char* name) { return name && !isStdinName(name); }

}  // namespace

// Never returns null: no texts, a number out of range and an empty slot all give "", so callers
// can use the result without a test.
const char* languageString(const LanguageTexts* texts, unsigned number) {
  if (!texts || number >= LANGUAGE_STRING_COUNT || !texts->strings[number]) return "";
  return texts->strings[number];
}

const char* languageFileCode(unsigned languageCode) {
  // An unknown code falls back to "uk", the same file code as ENGLISH in row 11.
  return languageCode < LANGUAGE_CODE_COUNT ? kFileCodes[languageCode] : "uk";
}

// Looks for the variant made for the output style first, then the plain file. The plain language
// name is set without a probe, so its absence is only found when it is read. The two companion
// names can stay null, which means there is none.
void nameLanguageFiles(const char* fileCode, uint8_t outputStyle, bool descriptionsOn,
                       char** langFile, char** domainsFile, char** descFile) {
  const char letter = styleLetter(outputStyle);
  const std::string code = fileCode;
  const std::string lettered = letter ? code + letter : std::string();

  // French with HTML output tries "frh.lng" and settles for "fr.lng".
  char* lang = letter ? languageDirectoryFile(lettered + ".lng") : nullptr;
  *langFile = lang ? lang : resolvePath(nullptr, kLanguageDirectory, (code + ".lng").c_str());

  // A name already given is kept; only an open place is filled.
  if (!*domainsFile) {
    char* dom = letter ? languageDirectoryFile(lettered + "dom.tab") : nullptr;
    *domainsFile = dom ? dom : languageDirectoryFile(code + "dom.tab");
  }
  if (descriptionsOn && !*descFile) {
    char* desc = letter ? languageDirectoryFile(lettered + "desc.txt") : nullptr;
    *descFile = desc ? desc : languageDirectoryFile(code + "desc.txt");
  }
}

// Names given by the user are resolved first. LANGUAGE is consulted only when no language file was
// named; otherwise no companion names are derived from it, so the descriptions file stays unset
// unless it was given too.
void prepareLanguageFileNames(unsigned languageCode, uint8_t outputStyle, bool descriptionsOn,
                              char** langFile, char** domainsFile, char** descFile) {
  if (isGivenName(*domainsFile))
    *domainsFile = resolvePath(nullptr, kLanguageDirectory, *domainsFile);
  if (isGivenName(*descFile)) *descFile = resolvePath(nullptr, kLanguageDirectory, *descFile);
  if (*langFile) {
    if (!isStdinName(*langFile))
      *langFile = resolvePath(nullptr, kLanguageDirectory, *langFile);
  } else {
    nameLanguageFiles(languageFileCode(languageCode), outputStyle, descriptionsOn, langFile,
                      domainsFile, descFile);
  }
  // The last resort, set without a probe; readDomainsFile returns false if it does not open.
  if (!*domainsFile) *domainsFile = resolvePath(nullptr, kLanguageDirectory, "ukdom.tab");
}

// With expecting true it returns the next entry or ends the run. With expecting false it returns
// null at the end of the file and ends the run on any further entry. The buffer must hold
// LANGUAGE_LINE_LIMIT bytes, and the next call overwrites it.
const char* readLanguageLine(FILE* file, const char* name, bool expecting, char* buffer) {
  for (;;) {
    size_t length = 0;
    int c;
    while ((c = getc(file)) != EOF && c != '\n' && c != '\r') {
      // The extra one keeps room for the closing zero, so an entry has at most LANGUAGE_LINE_LIMIT
      // - 1 bytes.
      if (length + 1 >= LANGUAGE_LINE_LIMIT)
        fatal("language file %s contains excessively long lines", name);
      buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    if (length == 0) {
      if (c == EOF) {
        if (expecting) fatal("language file %s too short", name);
        return nullptr;
      }
      continue;  // blank lines and the second half of CR LF never count
    }
    // Only a double "##" makes a comment; a line with a single "#" is an entry. The second
    // character can be read even in a line of one byte, where it is the closing zero.
    if (buffer[0] == '#' && buffer[1] == '#') continue;
    if (!expecting) fatal("language file %s too long", name);
    return buffer;
  }
}

// Entries carry no keys and are told apart by position alone: the character set, seven days,
// twelve months, then the numbered strings. One line too many or too few would shift every text
// after it, which is why both cases end the run.
void readLanguageFile(const char* name, uint8_t outputStyle, LanguageTexts* texts) {
  FILE* file = openPlainFile(name, kLanguageKind);
  if (!file) fatal("Can't read language file %s", name);

  char buffer[LANGUAGE_LINE_LIMIT];
  // Every entry is copied to the pool, because the one buffer is filled again by the next read.
  auto next = [&]() { return poolCopy(&gGeneralPool, readLanguageLine(file, name, true, buffer)); };
  *texts = LanguageTexts();
  const char* charset = next();
  for (const char*& day : texts->dayNames) day = next();
  for (const char*& month : texts->monthNames) month = next();
  for (unsigned i = 1; i < LANGUAGE_STRING_COUNT; ++i) texts->strings[i] = next();
  // Reads once more just to make sure that nothing but blank lines and comments follows.
  readLanguageLine(file, name, false, buffer);
  closePlainFile(file, name, kLanguageKind);

  // Tested once here, so code that puts a number in place of the "?" can count on finding it.
  for (unsigned number : kQuestionMarkStrings) {
    if (!strchr(texts->strings[number], '?'))
      fatal("language file %s corrupt: translation of \"?bytes\" missing a question mark", name);
  }

  // The LaTeX test sees the name as written, so a raw ("*") set is refused there.
  if (outputStyle == LANG_STYLE_LATEX && !equalsIgnoreCase(charset, "US-ASCII") &&
      !equalsIgnoreCase(charset, "ISO-8859-1") && !equalsIgnoreCase(charset, "ISO-8859-2"))
    fatal("OUTPUT LATEX only available with US-ASCII, ISO-8859-1 and ISO-8859-2 character sets");
  // "*UTF-8" sets rawText and goes on as "UTF-8". The name is stored only after this, so the
  // comparisons below and later readers of LS_CHARSET never see the star.
  if (charset[0] == '*') {
    texts->rawText = true;
    ++charset;
  }
  texts->strings[LS_CHARSET] = charset;
  // The ISO-8859 sets keep bytes 128 to 159 for control characters. searchDecodeThreshold makes
  // the same split by name, so a set added here belongs there too.
  texts->highControls =
      startsWithIgnoreCase(charset, "iso-8859-") || equalsIgnoreCase(charset, "armscii-8");
  texts->latin2Font = equalsIgnoreCase(charset, "ISO-8859-2");
  texts->textInImage = texts->latin2Font || equalsIgnoreCase(charset, "ISO-8859-1") ||
                       equalsIgnoreCase(charset, "US-ASCII");
  // Any other set keeps the width kind that LanguageTexts() starts with.
  if (equalsIgnoreCase(charset, "UTF-8"))
    texts->widthKind = WIDTH_UTF8;
  else if (equalsIgnoreCase(charset, "ISO-2022-JP"))
    texts->widthKind = WIDTH_ISO2022JP;

  // Comes last because it replaces translated texts; the checks above have to see what the file
  // itself holds.
  if (outputStyle == LANG_STYLE_COMPUTER) applyComputerCodes(texts);
}

void applyComputerCodes(LanguageTexts* texts) {
  // The slots then point at the table's own strings instead of pool copies.
  for (const ComputerCode& row : kComputerCodes) texts->strings[row.string] = row.code;
}

// Finds the longest entry of each group twice, in bytes and in columns, and the two maxima may
// come from different names. "März" in UTF-8 has 5 bytes but 4 columns. Without a displayLength
// function, columns equal bytes.
void measureLanguageWidths(LanguageTexts* texts, size_t (*displayLength)(const char* text)) {
  auto measure = [&](const char* const* names, size_t n, unsigned* length, unsigned* width) {
    *length = *width = 0;
    for (size_t i = 0; i < n; ++i) {
      const char* text = names[i] ? names[i] : "";
      const size_t bytes = strlen(text);
      const size_t columns = displayLength ? displayLength(text) : bytes;
      if (bytes > *length) *length = static_cast<unsigned>(bytes);
      if (columns > *width) *width = static_cast<unsigned>(columns);
    }
  };
  measure(texts->dayNames, 7, &texts->dayNameLength, &texts->dayNameWidth);
  measure(texts->monthNames, 12, &texts->monthNameLength, &texts->monthNameWidth);
  const char* noon[2] = {languageString(texts, LS_AM), languageString(texts, LS_PM)};
  measure(noon, 2, &texts->noonLength, &texts->noonWidth);
}

// Either pointer may be null to leave that character out. A character the user chose is kept,
// since only the marker is replaced. An empty language text gives '\0'.
void applyLanguageSeparators(const LanguageTexts* texts, unsigned char* sepChar,
                             unsigned char* decPoint) {
  if (sepChar && *sepChar == SEPARATOR_NOT_GIVEN)
    *sepChar = static_cast<unsigned char>(languageString(texts, LS_THOUSANDS_SEPARATOR)[0]);
  if (decPoint && *decPoint == SEPARATOR_NOT_GIVEN)
    *decPoint = static_cast<unsigned char>(languageString(texts, LS_DECIMAL_POINT)[0]);
}

// Conversion is on unless the language file marked its set with "*".
bool defaultSearchCharConvert(const LanguageTexts* texts) { return !texts->rawText; }

// 0 goes with no conversion or plain US-ASCII. 160 is the first byte after the control range 128
// to 159 of the ISO-8859 sets, and 128 is the first byte outside ASCII for all other sets.
unsigned searchDecodeThreshold(const LanguageTexts* texts, bool searchCharConvert) {
  const char* charset = languageString(texts, LS_CHARSET);
  if (!searchCharConvert || equalsIgnoreCase(charset, "US-ASCII")) return 0;
  if (startsWithIgnoreCase(charset, "iso-8859-") || equalsIgnoreCase(charset, "armscii-8"))
    return 160;
  return 128;
}

// clang-format off
const PlaceholderAlias kPlaceholderAliases[PLACEHOLDER_ALIAS_COUNT] = {
  {"DOMOUTPUTALIAS",  "[unresolved numerical addresses]", LS_UNRESOLVED_NUMERICAL_ADDRESSES},
  {"DOMOUTPUTALIAS",  "[domain not given]",               LS_DOMAIN_NOT_GIVEN},
  {"DOMOUTPUTALIAS",  "[unknown domain]",                 LS_UNKNOWN_DOMAIN},
  {"ORGOUTPUTALIAS",  "[domain not given]",               LS_DOMAIN_NOT_GIVEN},
  {"ORGOUTPUTALIAS",  "[unknown domain]",                 LS_UNKNOWN_DOMAIN},
  {"DIROUTPUTALIAS",  "[root directory]",                 LS_ROOT_DIRECTORY},
  {"DIROUTPUTALIAS",  "[no directory]",                   LS_NO_DIRECTORY},
  {"TYPEOUTPUTALIAS", "[no extension]",                   LS_NO_EXTENSION},
  {"TYPEOUTPUTALIAS", "[directories]",                    LS_DIRECTORIES},
  {"OSOUTPUTALIAS",   "Unknown Windows",                  LS_UNKNOWN_WINDOWS},
  {"OSOUTPUTALIAS",   "Other Unix",                       LS_OTHER_UNIX},
  {"OSOUTPUTALIAS",   "OS unknown",                       LS_OS_UNKNOWN},
  {"OSOUTPUTALIAS",   "Robots",                           LS_ROBOTS},
};
// clang-format on

unsigned busiestLabelString(unsigned report) {
  // The table covers reports 0 to 7 only, so the test also guards the index; 0 stands for no
  // label.
  return report < REP_DAYSUM ? kBusiestLabels[report] : 0;
}

// False means only that the file could not be opened. A bad line is warned about and skipped, so a
// file in which every line is bad still gives true.
bool readDomainsFile(const char* name, DomainLineHandler handler, void* context) {
  if (!name || (!isStdinName(name) && !fileOpens(name))) return false;
  FILE* file = openPlainFile(name, kDomainsKind);
  if (!file) return false;

  std::string line;
  bool truncated;
  while (readRawLine(file, DOMAINS_LINE_LIMIT, &line, &truncated)) {
    // The second test also refuses a line of exactly DOMAINS_LINE_LIMIT characters, so the longest
    // one accepted is a character shorter.
    if (truncated || line.size() >= DOMAINS_LINE_LIMIT) {
      warn('G', WarnLine::COMPLETE, "Ignoring long line in domains file starting\n%.70s",
           line.c_str());
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const char* p = line.c_str();
    while (isBlank(*p)) ++p;
    if (!*p) continue;  // a line of blanks says nothing
    // Takes the line apart as code, level and name: "uk  3  United Kingdom " gives "uk", "3" and
    // the alias "PLAIN:.uk (United Kingdom)".
    const char* codeStart = p;
    while (*p && !isBlank(*p)) ++p;
    const std::string code(codeStart, p);
    while (isBlank(*p)) ++p;
    if (!*p) {
      warn('G', WarnLine::COMPLETE, "Ignoring incomplete line in domains file\n%s", line.c_str());
      continue;
    }
    // The level is a single digit from 1 to 9 with a blank after it. "uk 10 Name" fails on the
    // second digit, and "uk 3" fails because the line ends right after the level.
    if (*p < '1' || *p > '9' || !isBlank(p[1])) {
      warn('G', WarnLine::COMPLETE, "Ignoring corrupt line in domains file\n%s", line.c_str());
      continue;
    }
    const char level[2] = {*p, '\0'};
    // Steps over the digit and the blank just tested, so it can't run past the end of the text.
    p += 2;
    while (isBlank(*p)) ++p;
    const char* nameEnd = p + strlen(p);
    while (nameEnd > p && isBlank(nameEnd[-1])) --nameEnd;
    if (nameEnd == p) {  // a level with no name after it
      warn('G', WarnLine::COMPLETE, "Ignoring incomplete line in domains file\n%s", line.c_str());
      continue;
    }
    // The name is printed by length because trailing blanks still follow it in the line.
    const std::string alias =
        formatString("PLAIN:.%s (%.*s)", code.c_str(), static_cast<int>(nameEnd - p), p);
    // The code and alias strings die at the end of this turn, so a handler that keeps them must
    // copy them.
    handler(context, code.c_str(), level, alias.c_str());
  }
  closePlainFile(file, name, kDomainsKind);
  return true;
}

bool readDescriptionsFile(const char* name, ReportDescriptions* descriptions) {
  *descriptions = ReportDescriptions();
  if (!name || (!isStdinName(name) && !fileOpens(name))) return false;
  FILE* file = openPlainFile(name, kDescriptionsKind);
  if (!file) return false;

  // Filled apart from the caller's object, which is left empty unless exactly DESCRIPTION_COUNT
  // lines were found.
  ReportDescriptions read;
  unsigned count = 0;
  bool tooLong = false;
  std::string line;
  bool truncated;
  while (readRawLine(file, DESCRIPTION_MAX_LENGTH, &line, &truncated)) {
    // Comments and blank lines take no report's place.
    if (line.empty() || line[0] == '#') continue;
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // Tested only after comments and blank lines are passed over, so those may follow the last
    // description without making the file too long.
    if (count == DESCRIPTION_COUNT) {
      tooLong = true;
      break;
    }
    if (truncated)
      warn('G', WarnLine::COMPLETE,
           "Long line in report descriptions file: truncating it at 500 characters");
    // The place in the file decides the report: the first counted line goes to slot 0, the next to
    // slot 1. It is copied because line is reused.
    read.text[count++] = poolCopy(&gGeneralPool, line);
  }
  // Closed before the count is judged, so every way out below leaves no open file.
  closePlainFile(file, name, kDescriptionsKind);

  if (tooLong) {
    warn('F', WarnLine::COMPLETE, "report descriptions file %s too long: ignoring it", name);
    return false;
  }
  if (count < DESCRIPTION_COUNT) {
    warn('F', WarnLine::COMPLETE, "report descriptions file %s too short: ignoring it", name);
    return false;
  }
  *descriptions = read;
  return true;
}
