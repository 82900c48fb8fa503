// Helpers shared by the store tests: a workspace pool with a name pushed into it, and
// ItemRules backed by small tables of aliases, rejected names, excluded names and pages.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/pool.h"
#include "store/item_hash.h"

struct FakeRules {
  std::map<std::string, std::string> aliases;  // raw name -> converted name
  std::set<std::string> rejected;              // names the conversion rejects
  std::set<std::string> excluded;              // names the include/exclude chain drops
  std::set<std::string> pages;                 // names that are pages
  int prepareCalls = 0;
  std::string changedText;
  ItemRules rules{&prepare, &keep, &isPage, this};

  static uint8_t prepare(const ItemRules* r, const char* name, std::string_view* changed) {
    auto* self = static_cast<FakeRules*>(const_cast<void*>(r->context));
    ++self->prepareCalls;
    if (self->rejected.count(name)) return 255;
    auto it = self->aliases.find(name);
    if (it == self->aliases.end()) return 0;
    self->changedText = it->second;
    *changed = self->changedText;
    return 1;
  }
  static bool keep(const ItemRules* r, const char* name, bool) {
    return !static_cast<const FakeRules*>(r->context)->excluded.count(name);
  }
  static bool isPage(const ItemRules* r, const char* name) {
    return static_cast<const FakeRules*>(r->context)->pages.count(name) != 0;
  }
};

inline StringPool newPool() { return StringPool{nullptr, nullptr, nullptr, nullptr, nullptr, 8}; }

// Puts name into the workspace as its most recent allocation, as the line reader does.
inline void pushName(StringPool* workspace, std::string_view name) { poolCopy(workspace, name); }
