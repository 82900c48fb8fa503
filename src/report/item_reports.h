// The item reports: every report of the item families (requests, hosts, referrers, browsers,
// virtual hosts, users and their redirection and failure forms, domains, organisations,
// directories, file types), the derived-item reports once their items are derived, and the
// three array reports (file size, status code, processing time) from their buckets.
#pragma once

#include <cstdio>

#include "report/report_driver.h"

struct Settings;
struct ItemEntry;
struct ColumnMap;
struct CountScript;
struct RangeBucket;

// The body of any item report from the job's two lists (the shown items are left first, in
// shown order, all others in *second), the records' column map and count script; arrayRecords
// when they are the 14-counter records of the array reports. Selection (the report's tree
// level by level when it has sub-item patterns), widths, report span, listing sentence,
// headings, rows and the not-listed row, through the style's operations. A tree's pool is
// released afterwards.
void writeItemReport(const ReportJob& input, bool arrayRecords = false);

// The family writers the report driver calls (reports 14..34, 35..40, 41..43).
void writeItemReportBody(const ReportJob& job);
void writeDerivedReportBody(const ReportJob& job);
void writeArrayReportBody(const ReportJob& job);

// The array report's buckets as items: up to the catch-all bucket (leaving out trailing
// buckets without requests, except in the Status Code Report), each bucket with requests or
// (not in the Status Code Report) a name, named by its language string or built-in name, with
// a 14-counter record. The items live until the program ends.
ItemEntry* arrayReportItems(const ReportContext& ctx, unsigned report, const RangeBucket* buckets);
// The bucket of an array report (41..43) that arrayReportItems names name, or -1 when none
// does in buckets, the report's bucket array: the style of machine-readable output writes a
// row's bucket bound by it.
int arrayBucketOfName(const ReportContext& ctx, const RangeBucket* buckets, unsigned report,
                      const char* name);
