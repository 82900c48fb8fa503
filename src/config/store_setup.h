// The stores that exist from start-up on (the 30 report trees and the six derived-item
// descriptors, made before the compiled-in defaults are dispatched, since the sub-item
// pattern defaults go straight into the trees), the cut functions they use, and the run's
// stores made from the finished settings.
#pragma once

#include "store/dns.h"
#include "store/report_tree.h"

struct Settings;
struct Stores;
struct RunSettings;

// The cut functions of the report trees and derived items. The report code owns them
// (report/hierarchies: reportCuts()); the run hands them to the defaults, since the sub-item
// patterns are cut into the trees as they are read.
struct ReportCuts {
  CutFunction (*treeCut)(unsigned report) = nullptr;     // item report 14..43, or null
  CutFunction (*derivedCut)(unsigned report) = nullptr;  // derived-item report 35..40, or null
};

// Gives settings 30 empty report trees with their cut functions (null for reports without
// sub-items) and six derived-item descriptors with empty hashes (their extra argument is set
// at finalisation). Everything lives for the run.
void createReportTrees(Settings* settings, const ReportCuts& cuts);

// The report tree of item report 14..43, or nullptr.
ReportTree* reportTreeOf(const Settings* settings, unsigned report);

// Makes the run's stores from the finished settings: six empty item hashes, the three range
// tables (kFileSizeBounds ...), and each kind's column map and count script, the counters the
// reports that are on (or a cache file written) need. Everything lives for the run.
void setUpStores(const Settings* settings, Stores* stores);

// The DNS settings of the run-wide settings (DNS, DNSFILE, DNSLOCKFILE, DNSGOODHOURS,
// DNSBADHOURS).
DnsSettings dnsSettingsOf(const RunSettings& run);
