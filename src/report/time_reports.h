// The time reports: the chronological reports (Yearly .. Five-Minute Report, numbers 0..7)
// walk the day-by-day time-of-day store; the summaries (Daily, Hourly, Hour of the Week,
// Quarter-Hour and Five-Minute Summary, 8..12) fold every day onto one week or one day.
// Both write through the shared table writers.
#pragma once

#include <cstdio>

struct ReportContext;
struct Settings;
struct DateWindow;
struct ReportJob;

// One chronological report (0..7) of the store in window, whose days hold slotsPerDay
// slots each: rows newest first cut to ROWS (totals and the busiest period still cover
// every row), written oldest first or, with BACK, newest first, with period breaks, the
// bar of each row and the busiest-period line. Nothing is written for an empty store.
void writeTimeReport(ReportContext& ctx, int report, const DateWindow& window,
                     unsigned slotsPerDay);

// One time summary (8..12): 7, 24, 168, 96 or 288 rows, weeks starting on WEEKBEGINSON,
// with breaks between days (Hour of the Week), every four hours (Quarter-Hour) or every
// hour (Five-Minute). Nothing is written for an empty store.
void writeTimeSummary(ReportContext& ctx, int report, const DateWindow& window,
                      unsigned slotsPerDay);

// The family writers the report driver calls (the run's window, the settings' needs.bucketsPerDay).
void writeTimeReportBody(const ReportJob& job);
void writeTimeSummaryBody(const ReportJob& job);
