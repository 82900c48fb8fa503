// The run's stores made from the finished settings: item hashes, range tables, columns, and
// the report trees and derived items with the cut functions the report code hands in.
#pragma once

#include "store/dns.h"
#include "store/report_tree.h"

struct Settings;
struct Stores;
struct RunSettings;

// The cut functions of the report trees and derived items. The report code owns them
// (report/hierarchies: reportCuts()); the run hands them to setUpStores.
struct ReportCuts {
  CutFunction (*treeCut)(unsigned report) = nullptr;     // item report 14..43, or null
  CutFunction (*derivedCut)(unsigned report) = nullptr;  // derived-item report 35..40, or null
};

// Makes the run's stores from the finished settings: six empty item hashes, the three range
// tables (kFileSizeBounds ...), each kind's column map and count script (the counters the
// reports that are on, or a cache file written, need), 30 report trees with their cut
// functions (null for reports without sub-items; their cut arguments carry the DOMLEVEL table)
// and the report's sub-item patterns cut into them in command order, wildcard patterns then spread, six derived-item descriptors with
// empty hashes and their extra arguments (search engines, robots), and the lists of reports
// built while reading (LOWMEM 3), and GEOIPFILE's country database (stores->countries, for the
// Domain Report's data cut) when that report is on; a database that fails to open is warned
// about and left out. Everything lives for the run; the owner closes the database.
void setUpStores(const Settings* settings, const ReportCuts& cuts, Stores* stores);

// The DNS settings of the run-wide settings (DNS, DNSFILE, DNSLOCKFILE, DNSGOODHOURS,
// DNSBADHOURS).
DnsSettings dnsSettingsOf(const RunSettings& run);
