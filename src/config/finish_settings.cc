// finishSettings: the derivations made once after the checks, in the order later ones rely
// on (file names before wildcard expansion, the language file and the style's settings
// before the counters are chosen, the language file before the placeholder aliases that use
// its texts).
#include "config/finish_settings.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "config/config_messages.h"
#include "config/config_reader.h"
#include "config/config_state.h"
#include "config/language_files.h"
#include "config/run_settings.h"
#include "config/style_settings.h"
#include "input/aliases.h"
#include "input/source.h"
#include "base/plain_file.h"
#include "input/status_codes.h"
#include "config/report_table.h"
#include "base/date_format.h"
#include "base/diagnostics.h"
#include "base/platform.h"
#include "base/pool.h"
#include "base/text_util.h"
#include "store/columns.h"
#include "store/dns.h"

namespace {

// A null name counts as not being standard input, so callers can pass a setting that was never
// given.
bool isStdin(const char* name) { return name && isStdinName(name); }

// Resolves against no default directory (""), unlike the language files, which pass "lang".
// Callers store the result over the old name.
char* resolved(const char* name) { return resolvePath(nullptr, "", name); }

// Codes 100..599 get their class; codes below 100 (and the policy byte) are not counted.
void classifyStatusCodes(Settings* s) {
  // Classes are collected in a separate array because statusCodeWanted reads the whole table on
  // each turn; writing in place would change its input halfway through.
  uint8_t classes[STATUS_CODES];
  // Read before the copy at the end, which overwrites this byte along with the rest of the table.
  const bool success304 = s->statusTable[STATUS_304ISSUCCESS] != 0;
  for (unsigned code = 0; code < STATUS_CODES; ++code) {
    if (code < 100 || !statusCodeWanted(s->statusTable, code)) {
      classes[code] = STATUS_UNCOUNTED;
    } else if (code < 200) {
      classes[code] = STATUS_INFORMATIONAL;
    } else if (code < 300) {
      classes[code] = STATUS_SUCCESS;
    } else if (code == 304) {
      // This case has to stand before the test for codes under 400, which would otherwise take 304
      // as well. With 304ISSUCCESS ON, 304 becomes a success while 302 stays a redirect.
      classes[code] = success304 ? STATUS_SUCCESS : STATUS_REDIRECT;
    } else if (code < 400) {
      classes[code] = STATUS_REDIRECT;
    } else {
      classes[code] = STATUS_FAILURE;
    }
  }
  // From here on the table holds classes, no longer the wanted marks. The function must run only
  // once, since a second pass would read its own classes as marks.
  memcpy(s->statusTable, classes, sizeof classes);
}

// Must run exactly once, as a second call would turn the lists back. Aliases dispatched later,
// from the domains file and the placeholder table, meet lists that are already reversed.
void reverseAliasLists(Settings* s) {
  for (AliasEntry*& list : s->inputAliases) list = reverseList(list);
  // Starts at the first item report; the output aliases of the time reports are left alone.
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r)
    s->reports[r].outputAliases = reverseList(s->reports[r].outputAliases);
  s->run.uncompress = reverseList(s->run.uncompress);
}

// Names that stand for "none" or for a standard stream keep their text, because a resolved path
// would no longer be recognised as one. OUTFILE only has its date codes expanded and is not run
// through resolved.
void resolveOutputFiles(Settings* s) {
  if (!isNoneName(s->headerFile) && !isStdin(s->headerFile))
    s->headerFile = resolved(s->headerFile);
  if (!isNoneName(s->footerFile) && !isStdin(s->footerFile))
    s->footerFile = resolved(s->footerFile);
  // One moment serves every name with date codes, here and for the logfiles and chart directories,
  // so the files of one run carry matching dates.
  const TimeCode when = s->window.sevenDayEnd;
  if (!isNoneName(s->cacheOutFile) && !isStdoutName(s->cacheOutFile))
    s->cacheOutFile = expandDateCodes(resolved(s->cacheOutFile), when);
  if (s->outFile && !isStdoutName(s->outFile)) s->outFile = expandDateCodes(s->outFile, when);
}

// Walks by the address of each link rather than by entry, so that expandWildcards can change the
// list at that point, the head included. The walk goes on after the entry it returns, so that
// entry is not expanded again.
void expandLogNames(LogFileEntry** list, TimeCode when) {
  for (LogFileEntry** link = list; *link;) {
    LogFileEntry* entry = *link;
    if (!isStdin(entry->name)) {
      // Date codes go first because the wildcard search needs the name as it is on disk, and the
      // test for "*" and "?" looks at the expanded text.
      entry->name = expandDateCodes(entry->name, when);
      if (strpbrk(entry->name, "*?")) entry = expandWildcards(entry, link);
    }
    link = &entry->next;
  }
}

// SELFCONTAINED: the page carries its images and charts, so no chart directory is used and
// charts are drawn for standard output too. The images are read from IMAGEDIR, taken beside
// the program unless it is absolute (the default "images/" is the program's own).
void finishSelfContained(Settings* s) {
  // An unset IMAGEDIR becomes "", which gives the program's own directory.
  const char* dir = s->imageDir ? s->imageDir : "";
  s->imageFileDir = dir[0] == '/' ? copyString(dir) : copyString(programDirectory() + dir);
  // The image directory is set before this test because it is wanted with or without charts; only
  // the warnings depend on a chart being on.
  if (!anyChartOn(s)) return;
  if (s->chartDir)
    warn('C', WarnLine::COMPLETE, "Ignoring CHARTDIR because SELFCONTAINED is on");
  if (s->localChartDir)
    warn('C', WarnLine::COMPLETE, "Ignoring LOCALCHARTDIR because SELFCONTAINED is on");
}

// Outside HTML and XHTML nothing is done. With both directories given, only their date codes are
// expanded. With one or none, a lone one is warned about and ignored, and the charts go beside
// OUTFILE, or are turned off when that is standard output.
void finishCharts(Settings* s) {
  if (s->output != XHTML && s->output != HTML) return;
  if (s->selfContained) return finishSelfContained(s);
  if (!s->chartDir || !s->localChartDir) {
    // With no chart on, a lone directory has no effect, so it passes without a warning.
    if (!anyChartOn(s)) return;
    if (s->chartDir)
      warn('C', WarnLine::COMPLETE, "Ignoring CHARTDIR because LOCALCHARTDIR is unset");
    if (s->localChartDir)
      warn('C', WarnLine::COMPLETE, "Ignoring LOCALCHARTDIR because CHARTDIR is unset");
    if (isStdoutName(s->outFile)) {
      warn('D', WarnLine::COMPLETE,
           "Turning all pie charts off because OUTFILE is stdout and CHARTDIR is unset");
      for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r) s->reports[r].chart = CHART_NONE;
    } else {
      // OUTFILE had its date codes expanded in resolveOutputFiles, so the directory comes from the
      // final name. "out/page.html" gives "out/" here and an empty chartDir; "page.html" gives ""
      // for both.
      s->localChartDir = directoryPart(s->outFile ? s->outFile : "");
      s->chartDir = copyString("");
    }
    return;
  }
  s->chartDir = expandDateCodes(s->chartDir, s->window.sevenDayEnd);
  s->localChartDir = expandDateCodes(s->localChartDir, s->window.sevenDayEnd);
}

// The two DNS names are tested for null, the GeoIP name for "none". Only the DNS file may stand
// for standard input, and then it keeps its name.
void resolveDnsFiles(RunSettings* run) {
  if (run->dnsFile && !isStdin(run->dnsFile)) run->dnsFile = resolved(run->dnsFile);
  if (run->dnsLockFile) run->dnsLockFile = resolved(run->dnsLockFile);
  if (!isNoneName(run->geoipFile)) run->geoipFile = resolved(run->geoipFile);
}

// The commands finalisation derives (DOMLEVEL, DOMOUTPUTALIAS, SUBORG2, the placeholder
// aliases) come from no configuration source: each gets a reading state of its own.
void dispatchDerived(Settings* s, const char* name, const char* arg1, const char* arg2,
                     int count) {
  ConfigState none;
  // The result is not looked at: unlike applyDefault, a refused command here does not end the run.
  dispatchCommand(s, &none, name, arg1, arg2, count);
}

// Called by readDomainsFile once for each good line, with the Settings as context. The three texts
// belong to the reader and last only for the call. A line "fr 2 France" gives DOMLEVEL fr 2 and
// DOMOUTPUTALIAS fr "PLAIN:.fr (France)".
void dispatchDomainLine(void* context, const char* code, const char* level, const char* alias) {
  Settings* s = static_cast<Settings*>(context);
  dispatchDerived(s, "DOMLEVEL", code, level, COUNT_DEFAULT);
  dispatchDerived(s, "DOMOUTPUTALIAS", code, alias, COUNT_DEFAULT);
}

void loadLanguage(Settings* s, LoadedLanguage* language) {
  // Constructed in place in memory from allocOrFail and not freed here, because language keeps
  // pointing at it for the rest of the run.
  LanguageTexts* texts = new (allocOrFail(sizeof(LanguageTexts))) LanguageTexts();
  readLanguageFile(s->langFile, s->output, texts);
  language->texts = texts;
  s->rawLanguageText = texts->rawText;
  finishStyleSettings(s);
  // Has to be settled before the threshold below, which depends on it.
  if (s->searchCharConvert == SEARCHCHARCONVERT_NOT_GIVEN)
    s->searchCharConvert = defaultSearchCharConvert(texts);
  s->searchDecodeThreshold =
      static_cast<uint8_t>(searchDecodeThreshold(texts, s->searchCharConvert != 0));
  if (isNoneName(s->baseUrl)) s->baseUrl = nullptr;
  static_assert(CHAR_NOT_GIVEN == static_cast<char>(SEPARATOR_NOT_GIVEN));
  // Only a character still holding the marker is changed. The casts bridge plain char in Settings
  // and unsigned char in the language code, and the assertion above makes sure the marker compares
  // equal on both sides.
  applyLanguageSeparators(texts, reinterpret_cast<unsigned char*>(&s->sepChar),
                          reinterpret_cast<unsigned char*>(&s->decPoint));
  // The result is ignored, so a domains file that can't be opened does not stop the run.
  if (s->domainsFile) readDomainsFile(s->domainsFile, dispatchDomainLine, s);
  ReportDescriptions* descriptions = nullptr;
  if (s->descriptions) {
    descriptions = new (allocOrFail(sizeof(ReportDescriptions))) ReportDescriptions();
    // Keeps the switch and the pointer in step: if no complete file was read, s->descriptions is
    // cleared too, so it is never on without texts behind it.
    if (!s->descFile || !readDescriptionsFile(s->descFile, descriptions)) {
      descriptions = nullptr;
      s->descriptions = 0;
    }
  }
  language->descriptions = descriptions ? descriptions->text : nullptr;
}

void dispatchSubOrg(Settings* s) {
  for (const StringList* e = s->subOrg; e; e = e->next) {
    const char* text = e->text;
    size_t n = strlen(text);
    // Refuses a pattern that ends in "*" and does not start with a digit: "*" or "abc*" is warned
    // about and skipped, while "*.com" and "131.111.*" pass. The length test keeps text[n - 1] in
    // bounds for an empty pattern.
    if (!isdigit(static_cast<unsigned char>(text[0])) && n > 0 && text[n - 1] == '*') {
      warn('C', WarnLine::COMPLETE,
           "SUBORG %s meaningless: must specify a domain because organisations are at "
           "different levels in different domains",
           text);
      continue;
    }
    dispatchDerived(s, "SUBORG2", text, nullptr, 1);
  }
}

// Runs after loadLanguage because each alias is built from a translated text. languageString gives
// "" for an absent one, which leaves just "PLAIN:".
void addPlaceholderAliases(Settings* s, const LanguageTexts* texts) {
  for (const PlaceholderAlias& a : kPlaceholderAliases) {
    std::string text = "PLAIN:";
    text += languageString(texts, a.string);
    dispatchDerived(s, a.command, a.placeholder, text.c_str(), COUNT_DEFAULT);
  }
}

}  // namespace

// Keeping the slash lets a caller append a file name directly. A name without one gives a length
// of 0 and so an empty copy, not null.
char* directoryPart(const char* name) {
  const char* slash = strrchr(name, '/');
  return copyString(std::string_view(name, slash ? static_cast<size_t>(slash - name + 1) : 0));
}

void finishSettings(Settings* s, LoadedLanguage* language) {
  *language = LoadedLanguage();
  // Done before any other step, so that whatever looks at the reports afterwards finds them all
  // off.
  if (s->output == NONE)
    for (ReportSettings& r : s->reports) r.on = 0;
  classifyStatusCodes(s);
  reverseAliasLists(s);
  resolveOutputFiles(s);
  expandLogNames(&s->logfiles, s->window.sevenDayEnd);
  expandLogNames(&s->cacheFiles, s->window.sevenDayEnd);
  finishCharts(s);
  resolveDnsFiles(&s->run);
  prepareLanguageFileNames(s->language, s->output, s->descriptions != 0, &s->langFile,
                           &s->domainsFile, &s->descFile);
  settleOutputStyle(s);
  // Gives a defined value to the runs that read no language file; loadLanguage overwrites it.
  s->rawLanguageText = 0;
  if (s->run.settingsReport) return;
  if (s->output != NONE) loadLanguage(s, language);
  // Measured once, after all changes; an unset suffix counts as length 0.
  s->dirSuffixLength = s->dirSuffix ? static_cast<unsigned>(strlen(s->dirSuffix)) : 0;
  dispatchSubOrg(s);
  if (s->output != NONE) addPlaceholderAliases(s, language->texts);
}
