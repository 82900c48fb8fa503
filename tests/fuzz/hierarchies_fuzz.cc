// Names of any bytes through every tree cut (data and pattern mode), the joining of the
// pieces into full names, the browser and OS classifiers and the search-term cuts. Each
// piece must lie inside the name or be a placeholder, a cut must end, and no cut may give
// more pieces than the name has bytes (plus its placeholders). Input: the name (up to its
// first zero byte).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/arg_kinds.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "fuzz_support.h"
#include "report/classifiers.h"
#include "report/hierarchies.h"
#include "report/search_terms.h"
#include "report/tree_names.h"
#include "base/lists.h"

namespace {

bool isPlaceholder(const char* s) {
  for (const char* p : {kRootDirectory, kNoDirectory, kNoExtension, kDirectories,
                        kUnresolvedNumerical, kUnknownDomain, kDomainNotGiven})
    if (s == p) return true;
  return false;
}

void checkPiece(const char* start, const char* end, const std::string& name) {
  if (end < start) std::abort();
  if (isPlaceholder(start)) return;
  const char* low = name.c_str();
  const char* high = low + name.size();
  if (start < low || end > high) std::abort();
}

// inName: the pieces lie in the name or are placeholders (the classifiers' names may be
// their own texts instead).
void cutAll(unsigned report, CutFunction cut, const std::string& name, const void* mode,
            bool inName = true) {
  std::vector<const char*> pieces;
  std::vector<std::string> texts;
  const char* start = nullptr;
  const char* end = nullptr;
  for (cut(&start, &end, name.c_str(), mode); start; cut(&start, &end, name.c_str(), mode)) {
    if (inName) checkPiece(start, end, name);
    if (end < start) std::abort();
    texts.emplace_back(start, end);
    if (texts.size() > name.size() + 2) std::abort();
  }
  for (const std::string& t : texts) pieces.push_back(t.c_str());
  std::string full;
  for (size_t n = 1; n <= pieces.size(); ++n) {
    full.clear();
    treeName(report, pieces.data(), n, true, &full);
  }
}

PairList* engines() {
  static PairList* list = [] {
    PairList* l = nullptr;
    appendPair(&l, "*", "q");
    appendPair(&l, "http://*", "p");
    appendPair(&l, "*", "");
    return l;
  }();
  return list;
}

// The DOMLEVEL table the organisation cut reads, made once.
const PairList* const* domLevels() {
  static PairList* table[DOMLEVEL_LISTS] = {};
  static const bool done = [] {
    appendPair(&table[domLevelIndex("com")], "com", "2");
    appendPair(&table[domLevelIndex("uk")], "uk", "3");
    appendPair(&table[domLevelIndex("a")], "a", "9");
    return true;
  }();
  (void)done;
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  const TreeCutArg dataCut = {false, domLevels()};
  const TreeCutArg patternCut = {true, domLevels()};
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string text(name.c_str());  // cuts see the name up to its first zero byte
  for (unsigned report = FIRST_TREE_REPORT; report < FIRST_TREE_REPORT + REPORT_TREES; ++report) {
    CutFunction cut = reportTreeCut(report);
    if (!cut) continue;
    cutAll(report, cut, text, &dataCut);
    cutAll(report, cut, text, &patternCut);
  }
  cutAll(REP_BROWSUM, classifyBrowser, text, nullptr, false);
  cutAll(REP_OS, classifyOs, text, nullptr, false);
  cutAll(REP_SEARCHQUERY, searchQuery, text, engines());
  cutAll(REP_SEARCHWORD, searchWords, text, engines());
  return 0;
}
