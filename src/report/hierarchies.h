// The cut functions of the report trees: how an item name is cut into the pieces that make
// the levels of its report's hierarchy (an item and its query arguments, directories, file
// types, sites, domains, organisations, browser versions, operating systems).
#pragma once

#include "store/report_tree.h"

// The argument cut: piece 1 is the name up to (not including) the first "?" after its first
// character (the whole name when there is none); piece 2 is everything after that "?" (it may
// be empty). There is no third piece.
void argumentCut(const char** start, const char** end, const char* name, const void* arg);

// The cut function of the tree of item report 14..43, or null for a report without one.
CutFunction reportTreeCut(unsigned report);
