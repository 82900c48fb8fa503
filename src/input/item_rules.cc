// The filter code behind ItemRules.
#include "input/item_rules.h"

namespace {

// prepareItem's changed name; itemAdd copies it into the workspace before the next call. One
// per thread: the kinds of a parallel read are stored on different threads.
thread_local char gChangedName[NAME_BUFFER_SIZE];

const KindRules* self(const ItemRules* rules) {
  return static_cast<const KindRules*>(rules->context);
}

uint8_t prepareKind(const ItemRules* rules, const char* name, std::string_view* changed) {
  const KindRules* k = self(rules);
  PrepareResult result =
      prepareItem(name, gChangedName, k->aliases, *k->options, k->conversionKind);
  if (result == PREPARE_CHANGED) *changed = gChangedName;
  return result;
}

bool keepKind(const ItemRules* rules, const char* name, bool isPage) {
  return evaluateFilter(name, isPage, self(rules)->filter);
}

bool pageKind(const ItemRules* rules, const char* name) {
  const KindRules* k = self(rules);
  return isPageName(name, k->pages, k->pageKind);
}

}  // namespace

void initKindRules(KindRules* rules, ItemKind kind, const FilterEntry* filter,
                   const FilterEntry* pages, const AliasEntry* aliases,
                   const ConversionOptions* options) {
  rules->filter = filter;
  rules->pages = pages;
  rules->aliases = aliases;
  rules->options = options;
  rules->conversionKind = unsigned(kind);
  rules->pageKind = kind;
  rules->rules = ItemRules{&prepareKind, filter ? &keepKind : nullptr, &pageKind, rules};
}

void initDerivedRules(KindRules* rules, unsigned report, const ConversionOptions* options) {
  rules->filter = nullptr;
  rules->pages = nullptr;
  rules->aliases = nullptr;
  rules->options = options;
  rules->conversionKind = report;
  rules->pageKind = ItemKind::USER;  // never a page
  rules->rules = ItemRules{&prepareKind, nullptr, nullptr, rules};
}
