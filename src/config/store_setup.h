// The stores that exist from start-up on: the six item hashes, the 30 report trees and the
// six derived-item descriptors, made before the compiled-in defaults are dispatched (the
// sub-item pattern defaults go straight into the trees), and the cut functions they use.
#pragma once

#include "store/report_tree.h"

struct Settings;

// The cut function of the tree of item report 14..43 (report/hierarchies) and of derived-item
// report 35..40 (report/classifiers).
CutFunction reportTreeCut(unsigned report);
CutFunction derivedItemsCut(unsigned report);

// Gives settings six empty item hashes (ITEM_HASH_INITIAL_SIZE buckets), 30 empty report
// trees with their cut functions (null for reports without sub-items) and six derived-item
// descriptors with empty hashes (their extra argument is set at finalisation). Everything
// lives for the run.
void createStores(Settings* settings);

// The report tree of item report 14..43, or nullptr.
ReportTree* reportTreeOf(Settings* settings, unsigned report);
