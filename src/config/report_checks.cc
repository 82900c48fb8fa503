// Report checks: for each report that is on, the columns, sort key, floor and chart are made
// to fit what the report can count, and mismatches between them are reported.
#include "config/report_checks.h"

#include <cstring>

#include "config/report_table.h"
#include "base/diagnostics.h"

namespace {

// Column indexes into kColumnLetters "xRSPQBCrspqbcdDeEN".
enum Column : uint8_t {
  // The numbers are positions in kColumnLetters and must change with it. Among the counts the
  // small letter is six after its capital (R 1, r 7), but for the dates it comes just before (d
  // 13, D 14), so quantityColumns lists each pair instead of computing it.
  COL_R = 1, COL_S = 2, COL_P = 3, COL_Q = 4, COL_B = 5, COL_C = 6,
  COL_r = 7, COL_s = 8, COL_p = 9, COL_q = 10, COL_b = 11, COL_c = 12,
  COL_d = 13, COL_D = 14, COL_e = 15, COL_E = 16, COL_N = 17,
};

// Removes the columns named in letters; true if any was present.
bool removeColumns(ColumnList* columns, const char* letters) {
  // The columns that stay are packed into a new list in their old order: R, P, b without "Pp"
  // becomes R, b, and the result is true.
  ColumnList kept;
  unsigned n = 0;
  bool removed = false;
  for (unsigned i = 0; i < MAX_COLUMNS && columns->col[i] != COLUMN_END; ++i) {
    uint8_t c = columns->col[i];
    // The bound stops short of the string's closing zero, which strchr would find in any letters
    // and so remove the column. A code beyond the letters is kept.
    if (c < sizeof kColumnLetters - 1 && strchr(letters, kColumnLetters[c])) {
      removed = true;
    } else {
      kept.col[n++] = c;
    }
  }
  kept.col[n] = COLUMN_END;
  *columns = kept;
  return removed;
}

bool noColumns(const ColumnList& columns) { return columns.col[0] == COLUMN_END; }

// The count column and the percentage column of a quantity; false for one without columns.
bool quantityColumns(unsigned quantity, uint8_t* count, uint8_t* percent) {
  // For a quantity without columns neither output is written, so the result must be tested before
  // they are used.
  switch (quantity) {
    case REQUESTS: *count = COL_R; *percent = COL_r; return true;
    case REQUESTS7: *count = COL_S; *percent = COL_s; return true;
    case PAGES: *count = COL_P; *percent = COL_p; return true;
    case PAGES7: *count = COL_Q; *percent = COL_q; return true;
    case BYTES: *count = COL_B; *percent = COL_b; return true;
    case BYTES7: *count = COL_C; *percent = COL_c; return true;
    case LASTDATE: *count = COL_D; *percent = COL_d; return true;
    case FIRSTDATE: *count = COL_E; *percent = COL_e; return true;
    default: return false;
  }
}

bool quantityShown(const ColumnList& columns, unsigned quantity) {
  uint8_t count, percent;
  // ALPHABETICAL and RANDOM have no column that could be missing, so they count as shown and raise
  // no warning.
  if (!quantityColumns(quantity, &count, &percent)) return true;
  return hasColumn(columns, count) || hasColumn(columns, percent);
}

// These tests take a plain number, so sort keys, floor quantities and chart choices can all go
// through them.
bool isPagesOrBytes(unsigned q) { return q == PAGES || q == PAGES7 || q == BYTES || q == BYTES7; }
bool isPages(unsigned q) { return q == PAGES || q == PAGES7; }
bool isDate(unsigned q) { return q == LASTDATE || q == FIRSTDATE; }

// Reports that count redirections or failures, and the Status Code Report: no pages, no bytes.
bool countsNoPagesOrBytes(unsigned report) {
  switch (report) {
    case REP_REDIR: case REP_FAIL: case REP_REDIRHOST: case REP_FAILHOST: case REP_REDIRREF:
    case REP_FAILREF: case REP_REDIRVHOST: case REP_FAILVHOST: case REP_REDIRUSER:
    case REP_FAILUSER: case REP_STATUS:
      return true;
    default:
      return false;
  }
}

// The sub-item settings are ARGSSORTBY/ARGSFLOOR for the reports of query arguments.
bool argsReport(unsigned report) {
  // Only the setting names in the warnings depend on this; the checks are the same for both
  // groups.
  return report == REP_REQ || report == REP_REDIR || report == REP_FAIL || report == REP_REF ||
         report == REP_REDIRREF || report == REP_FAILREF;
}

void checkTimeReport(ReportSettings& r, const char* name) {
  // What can remain are requests, pages and bytes, as counts or percentages, the same three
  // quantities the graph letters below are compared with.
  if (removeColumns(&r.columns, "CcDdEeQqSsN")) {
    warn('C', WarnLine::COMPLETE,
         "In %s, C, c, D, d, E, e, Q, q, S, s and N not allowed in COLS: ignoring them", name);
  }
  // Tested after the removal, so COLS of just S and N gives both warnings. Returning here avoids a
  // further one about the graph, which could not match an empty list.
  if (noColumns(r.columns)) {
    warn('D', WarnLine::COMPLETE, "%s contains no COLS", name);
    return;
  }
  // Either form of the column satisfies either case of the letter: GRAPH P is content with column
  // p, but with COLS Rb it is reported. The graph setting itself is not changed.
  char g = r.graph;
  bool missing = ((g == 'R' || g == 'r') && !hasColumn(r.columns, COL_R) &&
                  !hasColumn(r.columns, COL_r)) ||
                 ((g == 'P' || g == 'p') && !hasColumn(r.columns, COL_P) &&
                  !hasColumn(r.columns, COL_p)) ||
                 ((g == 'B' || g == 'b') && !hasColumn(r.columns, COL_B) &&
                  !hasColumn(r.columns, COL_b));
  if (missing) warn('D', WarnLine::COMPLETE, "In %s, GRAPH (%c) isn't included in COLS", name, g);
}

// The order matters: first illegal settings are replaced in r, then CHART_ON is resolved, and only
// then are the settings compared with each other and with the columns. The later warnings
// therefore speak of the values that will be used, not of those already replaced.
void checkItemReport(ReportSettings& r, unsigned report, const char* name, bool charts) {
  // SORT_NONE marks a report without sub-items; its sub-floor is then left out of all checks too.
  const bool hasSub = r.subSortBy != SORT_NONE;
  const char* subSortName = argsReport(report) ? "ARGSSORTBY" : "SUBSORTBY";
  const char* subFloorName = argsReport(report) ? "ARGSFLOOR" : "SUBFLOOR";
  // With charts off the checks see CHART_NONE, while r.chart keeps what was given, even an illegal
  // choice or CHART_ON.
  ChartBy chart = charts ? r.chart : CHART_NONE;

  if (countsNoPagesOrBytes(report)) {
    if (removeColumns(&r.columns, "PpQqBbCc")) {
      warn('C', WarnLine::COMPLETE,
           "In %s, P, p, Q, q B, b, C and c not allowed in COLS: ignoring them", name);
    }
    if (isPagesOrBytes(r.sortBy)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal SORTBY (%s): will sort by requests instead",
           name, quantityName(r.sortBy));
      r.sortBy = REQUESTS;
    }
    if (isPagesOrBytes(r.floor.quantity)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal FLOOR (%s): will use -50r instead", name,
           quantityName(r.floor.quantity));
      // The whole floor is replaced, because a number meant for pages or bytes says nothing about
      // requests. The value must stay in step with the "-50r" in the warning.
      r.floor = Floor{-50, 0, REQUESTS};
    }
    if (isPagesOrBytes(chart)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal CHART (%s): will chart by requests instead",
           name, quantityName(chart));
      // Both are set: r.chart is the lasting setting, and the local copy is what the checks
      // further down read.
      chart = r.chart = REQUESTS;
    }
    if (hasSub && isPagesOrBytes(r.subSortBy)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal %s (%s): will sort by requests instead", name,
           subSortName, quantityName(r.subSortBy));
      r.subSortBy = REQUESTS;
    }
    if (hasSub && isPagesOrBytes(r.subFloor.quantity)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal %s (%s): will use -1r instead", name,
           subFloorName, quantityName(r.subFloor.quantity));
      r.subFloor = Floor{-1, 0, REQUESTS};
    }
  }

  if (report == REP_REQ || report == REP_TYPE) {
    // The Request Report loses only the page counts and keeps p and q, while REP_TYPE loses all
    // four page columns.
    if (report == REP_REQ && removeColumns(&r.columns, "PQ")) {
      warn('C', WarnLine::COMPLETE, "In %s, P and Q not allowed in COLS: ignoring them", name);
    }
    if (report == REP_TYPE && removeColumns(&r.columns, "PpQq")) {
      warn('C', WarnLine::COMPLETE, "In %s, P, p, Q and q not allowed in COLS: ignoring them",
           name);
    }
    if (isPages(r.sortBy)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal SORTBY (%s): will sort by requests instead",
           name, quantityName(r.sortBy));
      r.sortBy = REQUESTS;
    }
    if (isPages(r.floor.quantity)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal FLOOR (%s): will use requests instead", name,
           quantityName(r.floor.quantity));
      // Unlike the floors above, only the quantity changes here and the number stays, so a floor
      // of -20p becomes -20r.
      r.floor.quantity = REQUESTS;
    }
    if (hasSub && isPages(r.subSortBy)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal %s (%s): will sort by requests instead", name,
           subSortName, quantityName(r.subSortBy));
      r.subSortBy = REQUESTS;
    }
    if (hasSub && isPages(r.subFloor.quantity)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal %s (%s): will use requests instead", name,
           subFloorName, quantityName(r.subFloor.quantity));
      r.subFloor.quantity = REQUESTS;
    }
    // REP_REQ is left out on purpose of this test: a chart by pages stays as given there.
    if (report == REP_TYPE && isPages(chart)) {
      warn('C', WarnLine::COMPLETE, "In %s, illegal CHART (%s): will chart by requests instead",
           name, quantityName(chart));
      chart = r.chart = REQUESTS;
    }
  }

  // Resolved after the corrections, so a replaced sort key is the one followed: REP_TYPE sorted by
  // pages has become requests by now, and so does its chart. With SORTBY ALPHABETICAL and a floor
  // in bytes the chart is by bytes; with an alphabetical sort and a date floor it falls back to
  // requests.
  if (chart == CHART_ON) {
    if (isCountQuantity(r.sortBy)) {
      chart = r.sortBy;
    } else if (isCountQuantity(r.floor.quantity)) {
      chart = r.floor.quantity;
    } else {
      chart = REQUESTS;
    }
    r.chart = chart;
  }

  if ((report == REP_SIZE || report == REP_PROCTIME) && removeColumns(&r.columns, "N")) {
    warn('C', WarnLine::COMPLETE, "In %s, N not allowed in COLS: ignoring it", name);
  }

  // Mismatches: pointed out, nothing changed.
  const SortBy sort = r.sortBy;
  const SortBy floor = r.floor.quantity;
  if (hasSub) {
    // Sub-items may be alphabetical or random under any main sort key, but not the reverse: SORTBY
    // ALPHABETICAL with sub-items by requests is reported.
    if (r.subSortBy != sort && r.subSortBy != ALPHABETICAL && r.subSortBy != RANDOM) {
      warn('D', WarnLine::COMPLETE, "In %s, SORTBY (%s) doesn't match %s (%s)", name,
           quantityName(sort), subSortName, quantityName(r.subSortBy));
    }
    // The quantities must be identical; requests against 7-day requests is already a mismatch.
    if (r.subFloor.quantity != floor) {
      warn('D', WarnLine::COMPLETE, "In %s, FLOOR (%s) doesn't match %s (%s)", name,
           quantityName(floor), subFloorName, quantityName(r.subFloor.quantity));
    }
  }
  // Only like is compared with like, count with count or date with date. Sorting by requests with
  // a floor in bytes is reported; sorting by last date with a floor in requests is not.
  if ((isCountQuantity(sort) && isCountQuantity(floor) && sort != floor) ||
      (isDate(sort) && isDate(floor) && sort != floor)) {
    warn('D', WarnLine::COMPLETE, "In %s, SORTBY (%s) doesn't match FLOOR (%s)", name,
         quantityName(sort), quantityName(floor));
  }
  if (chart != CHART_NONE) {
    // At most one of these two warnings appears, the sort key having precedence. The floor is
    // still compared when the sort key agrees with the chart or is not a count.
    if (isCountQuantity(sort) && sort != chart) {
      warn('D', WarnLine::COMPLETE, "In %s, CHART (%s) doesn't match SORTBY (%s)", name,
           quantityName(chart), quantityName(sort));
    } else if (isCountQuantity(floor) && floor != chart) {
      warn('D', WarnLine::COMPLETE, "In %s, CHART (%s) doesn't match FLOOR (%s)", name,
           quantityName(chart), quantityName(floor));
    }
  }
  if (hasColumn(r.columns, COL_N) && sort == ALPHABETICAL) {
    warn('D', WarnLine::COMPLETE, "In %s, column N with SORTBY ALPHABETICAL", name);
  } else if (hasColumn(r.columns, COL_N) && sort == RANDOM) {
    warn('D', WarnLine::COMPLETE, "In %s, column N with SORTBY RANDOM", name);
  }

  // Without this return, each count or date used below would be reported as missing from COLS.
  if (noColumns(r.columns)) {
    warn('D', WarnLine::COMPLETE, "%s contains no COLS", name);
    return;
  }
  if (!quantityShown(r.columns, sort)) {
    warn('D', WarnLine::COMPLETE, "In %s, SORTBY (%s) isn't included in COLS", name,
         quantityName(sort));
  }
  // The count or the percentage is enough: a floor in bytes is satisfied by B or b.
  if (!quantityShown(r.columns, floor)) {
    warn('D', WarnLine::COMPLETE, "In %s, FLOOR (%s) isn't included in COLS", name,
         quantityName(floor));
  }
  if (hasSub && !quantityShown(r.columns, r.subSortBy)) {
    warn('D', WarnLine::COMPLETE, "In %s, %s (%s) isn't included in COLS", name, subSortName,
         quantityName(r.subSortBy));
  }
  if (hasSub && !quantityShown(r.columns, r.subFloor.quantity)) {
    warn('D', WarnLine::COMPLETE, "In %s, %s (%s) isn't included in COLS", name, subFloorName,
         quantityName(r.subFloor.quantity));
  }
  if (isCountQuantity(chart) && !quantityShown(r.columns, chart)) {
    warn('D', WarnLine::COMPLETE, "In %s, CHART (%s) isn't included in COLS", name,
         quantityName(chart));
  }
}

}  // namespace

// An unknown quantity gives an empty text, not nullptr, so the result can always be passed to a
// "%s" in a warning.
const char* quantityName(unsigned quantity) {
  switch (quantity) {
    case REQUESTS: return "requests";
    case REQUESTS7: return "7-day requests";
    case PAGES: return "pages";
    case PAGES7: return "7-day pages";
    case LASTDATE: return "last date";
    case FIRSTDATE: return "first date";
    case BYTES: return "bytes";
    case BYTES7: return "7-day bytes";
    case ALPHABETICAL: return "alphabetical";
    case RANDOM: return "random";
    default: return "";
  }
}

// The 7-day forms count as well; dates, ALPHABETICAL and RANDOM do not, which is why CHART_ON
// cannot resolve to them.
bool isCountQuantity(unsigned q) {
  return q == REQUESTS || q == REQUESTS7 || q == PAGES || q == PAGES7 || q == BYTES ||
         q == BYTES7;
}

bool hasColumn(const ColumnList& columns, uint8_t column) {
  // Entries after COLUMN_END are ignored, and a list without the mark is read up to MAX_COLUMNS.
  for (unsigned i = 0; i < MAX_COLUMNS && columns.col[i] != COLUMN_END; ++i)
    if (columns.col[i] == column) return true;
  return false;
}

// Corrections are written straight into s->reports. Whether the report is on is not looked at
// here, so that choice rests with the caller.
void checkReport(Settings* s, unsigned report, bool charts) {
  // The range test must come before the report number is used as an index.
  if (report >= REPORT_COUNT || report == REP_GENSUM) return;
  ReportSettings& r = s->reports[report];
  const char* name = reportInfo(report).name;
  if (report < TIME_REPORT_COUNT) {
    checkTimeReport(r, name);
  } else {
    checkItemReport(r, report, name, charts);
  }
}
