// How the full name of a tree node is formed from the pieces of its branch, per report, and
// the step a report may take on its top level before selection (the Domain Report gathers
// the domains the domains file does not know). One row per report tree; a report without a
// joining rule shows each node by its own piece.
#pragma once

#include <cstddef>
#include <string>

#include "store/report_tree.h"

struct ItemEntry;
struct Settings;
struct CountScript;
struct StringPool;

// Appends to out the full name of the last of pieces[0, count) (the ancestors from the top,
// then the node). display adds what only the shown name carries (a trailing "/" of a
// directory, a leading "." of a file type).
using TreeNameJoin = void (*)(const char* const* pieces, size_t count, bool display,
                              std::string* out);

// Runs on the top-level list of a tree before selection; may move nodes into a new node,
// which it puts at the front of *second (it then takes part in the selection as an item of
// the second list). ncols is the node records' counter count.
using TreeTopLevelStep = void (*)(const Settings* s, unsigned report, ItemEntry** list,
                                  ItemEntry** second, const CountScript* script, StringPool* pool,
                                  unsigned ncols);

struct TreeNameRule {
  unsigned char report;
  TreeNameJoin join;          // null: the node's own piece
  TreeTopLevelStep topLevel;  // null: none
};
// Row i is report FIRST_TREE_REPORT + i.
extern const TreeNameRule kTreeNameRules[REPORT_TREES];

// The argument reports' join: the pieces joined by "?".
void joinArguments(const char* const* pieces, size_t count, bool display, std::string* out);

// The full name of pieces[0, count) for report (14..43) by its rule.
void treeName(unsigned report, const char* const* pieces, size_t count, bool display,
              std::string* out);
