// The report driver: opens the output file, turns off reports that would come out empty,
// writes the page head, every report that is on in REPORTORDER order through its family's
// writer, and the page foot, all through the selected style's output operations.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "report/item_counts.h"
#include "config/report_table.h"

struct Settings;
struct ReportContext;
struct ReportRun;
struct ItemEntry;
struct ColumnMap;
struct CountScript;
struct RangeBucket;
struct Stores;
struct LinePipeline;
struct FedItems;

// What a family writer is given for one report.
struct ReportJob {
  ReportContext* context = nullptr;  // the document being written
  const Settings* settings = nullptr;
  Stores* stores = nullptr;                // the run's counted data, trees and derived items
  const LinePipeline* pipeline = nullptr;  // the rules the derived reports' names follow
  unsigned report = 0;
  // Item and derived-item reports: the heads of the two lists of the report's kind (the
  // kind's item list in the stores and the second list the driver keeps beside it), with the
  // kind's column map and count script.
  ItemEntry** first = nullptr;
  ItemEntry** second = nullptr;
  const ColumnMap* map = nullptr;
  const CountScript* script = nullptr;
  // Array reports: the report's bucket array (ended by a bucket whose bound is -1).
  RangeBucket* buckets = nullptr;
  // All six second lists, by kind (the General Summary reads FILE and HOST).
  ItemEntry* const* secondLists = nullptr;
  // Item reports: what feeding a tree from the kind's lists leaves for the next feed (null:
  // the writer keeps its own), and whether the next report written feeds a tree from the
  // same lists, so that the order of their entries is kept for it.
  FedItems* fed = nullptr;
  bool keepFed = false;
};

// Writes one report's body (between reportTitle/reportDescription and reportEnd).
using ReportBodyWriter = void (*)(const ReportJob& job);

// What the driver calls for each family and each report. The writers are a seam for the
// tests, which replace one to see what the driver hands it: every family of a report that is
// on must have one (standardReportServices sets them all).
struct ReportServices {
  ReportBodyWriter writers[REPORT_FAMILY_COUNT] = {};  // indexed by ReportFamily
  // The output include/exclude test (evaluateFilter); null: every name passes.
  NameKeepTest keepName = nullptr;
  // The report's description text, or null when it has none; null: no report has one.
  const char* (*description)(const ReportContext& ctx, int report) = nullptr;
};

// The services writeReport uses: every family's writer, evaluateFilter and the
// descriptions of the language files (outDescription).
ReportServices standardReportServices();

// The whole report document, the run's last stage: does nothing for OUTPUT NONE. The
// document's context (output file, settings, the run's report record with its selected
// table, language and date window, style state) lives for the duration of the call and is
// handed to every writer and operation. OUTFILE "-"
// or "stdout" (any case) writes to standard output, which stays open; any other name is
// opened for writing and closed at the end, and one that cannot be opened ends the run with
// the fatal error "failed to open output file %s for writing". The reports written are those
// the settings turn on (run->on is set from them) less those pruneEmptyReports turns off;
// the settings are not changed. The reports read the run's counted data from stores and
// derive names with pipeline's rules.
void writeReport(const Settings* settings, Stores* stores, const LinePipeline* pipeline,
                 ReportRun* run);

// writeReport with the given services, and endTime as the moment the report is finished
// (RUNTIME shows endTime minus the run's start, Settings::run.startTime, in whole seconds).
void writeReportWith(const Settings* settings, Stores* stores, const LinePipeline* pipeline,
                     ReportRun* run, const ReportServices& services, time_t endTime);

// Turns off in run->on, with R warnings, the reports with nothing to show: every time report
// and time summary (one warning "Turning off empty time reports") when the run's date window
// has no day (no dated line was counted);
// each item and derived-item report that is on and has no item whose counter of the
// report's class is non-zero and whose name passes the report's output include/exclude
// list; each array report that is on and has no bucket with a request ("Turning off empty
// %s" with the report's name). secondLists (by kind, may be null) are the lists kept beside
// the stores' itemLists.
void pruneEmptyReports(const Settings* settings, const Stores& stores, ReportRun* run,
                       const ReportServices& services, ItemEntry* const* secondLists);

// Sets run->on to the reports the settings turn on (writeReport starts from it).
void takeReportsOn(const Settings* settings, ReportRun* run);

// Whether report is in list (a LOWMEM list of the stores: up to LOW_MEM_LIST_SIZE reports,
// ended by REPORT_COUNT), so its tree or derived items were built while reading.
bool reportBuiltWhileReading(const uint8_t* list, unsigned report);

// The kinds (bit k for kind k) whose first item report on in REPORTORDER feeds a tree from
// the kind's lists: their list orders are worth making at the end of reading (none without
// output).
unsigned kindsFedFirstByATree(const Settings* settings, const Stores& stores);
