// What the report driver reads from the item store: counting the items of a kind whose
// counter is non-zero (distinct files and hosts), and whether any item of a report would
// show (pruning of empty reports). Declared with forward types only, so that code holding
// Settings can use it without the store's own headers.
#pragma once

#include <cstddef>
#include <cstdint>

struct ItemEntry;
struct ColumnMap;
struct FilterEntry;
struct ReportTree;
struct DerivedItems;

// The counter `column` (a DataColumn 0..13) of the entry's own record, through the kind's
// map; 0 when the entry has no record of its own (null, BLANK, EXCLUDED) or the kind does not
// keep the column.
uint32_t entryCounter(const ItemEntry* entry, const ColumnMap* map, unsigned column);

// The number of entries of the two lists (either may be null) whose counter `column` is
// not zero.
unsigned countNonZero(const ItemEntry* first, const ItemEntry* second, const ColumnMap* map,
                      unsigned column);

// The cut function of a report tree or derived-items descriptor (same type as the store's
// CutFunction).
using NameCutter = void (*)(const char** start, const char** end, const char* name,
                            const void* arg);
// The output include/exclude test of name[0, length) given the page flag; true keeps it.
using NameKeepTest = bool (*)(const char* name, size_t length, bool isPage,
                              const FilterEntry* chain);
// The derived-name conversion of a report, in place on text[0, *length) (a buffer of at
// least `capacity` bytes); false when the name is rejected.
using NameConversion = bool (*)(char* text, size_t* length, size_t capacity, unsigned report);

// How a report decides that an item shows.
enum class NameSource : uint8_t {
  ITEM,           // the item's name itself
  TREE_LEVELS,    // each level of the name by the tree's cut; one passing level is enough
  FIRST_DERIVED,  // the first derived name of the item
};

struct ShowRule {
  unsigned column = 0;  // REQUESTS, REDIRECTS or FAILURES
  NameSource source = NameSource::ITEM;
  NameCutter cut = nullptr;             // TREE_LEVELS and FIRST_DERIVED
  const void* cutArg = nullptr;         // the cut's fourth argument
  const FilterEntry* filter = nullptr;  // the report's output include/exclude chain
  NameKeepTest keep = nullptr;          // null: every name passes
  NameConversion convert = nullptr;     // null: names are tested as cut (TREE_LEVELS only)
  unsigned report = 0;                  // passed to convert
};

// True when an entry of the two lists has a non-zero counter and a name (by the rule) that
// passes the filter.
bool anyEntryShows(const ItemEntry* first, const ItemEntry* second, const ColumnMap* map,
                   const ShowRule& rule);

// The report tree's cut function when it has configured levels (a cut function and a root
// table), else null.
NameCutter treeLevelCut(const ReportTree* tree);
// The argument that cut takes for data (null without a tree).
const void* treeLevelCutArg(const ReportTree* tree);
// The cut function and its extra argument of a derived-items descriptor (null when absent).
NameCutter derivedCut(const DerivedItems* derived);
const void* derivedCutArg(const DerivedItems* derived);

// anyEntryShows over the top-level nodes of a report tree, or the entries of a derived-items
// hash, built while reading; their own names are tested (rule.source is not used).
bool anyTreeNodeShows(const ReportTree* tree, const ColumnMap* map, const ShowRule& rule);
bool anyDerivedEntryShows(const DerivedItems* derived, const ColumnMap* map, const ShowRule& rule);
