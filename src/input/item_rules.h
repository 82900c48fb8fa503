// KindRules: the ItemRules of one kind (or one derived report) wired to the filter code:
// prepareItem for conversion and aliases, evaluateFilter for the include/exclude chain and
// isPageName for the page test.
#pragma once

#include "input/conversions.h"
#include "input/filters.h"
#include "store/item_hash.h"

struct KindRules {
  ItemRules rules;                             // what itemAdd is given: &kindRules.rules
  const FilterEntry* filter = nullptr;         // the kind's include/exclude chain
  const FilterEntry* pages = nullptr;          // PAGEINCLUDE/PAGEEXCLUDE
  const AliasEntry* aliases = nullptr;         // the kind's input alias list
  const ConversionOptions* options = nullptr;  // conversion settings
  unsigned conversionKind = 0;                 // 0..5, or the derived report 35..39
  ItemKind pageKind = ItemKind::FILE;
};

// Rules of an input kind: conversion by kind, its aliases, chain and page list.
void initKindRules(KindRules* rules, ItemKind kind, const FilterEntry* filter,
                   const FilterEntry* pages, const AliasEntry* aliases,
                   const ConversionOptions* options);
// Rules of a derived report (35..40): its conversion only; no chain, never a page. Report 40
// (operating systems) converts nothing.
void initDerivedRules(KindRules* rules, unsigned report, const ConversionOptions* options);
