// Column selection, column maps and count scripts.
#include "store/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns a map into one number, bit c standing for column c, so that a whole selection can be
// compared with a single expected value.
uint16_t keptMask(const ColumnMap& map) {
  uint16_t mask = 0;
  for (unsigned c = 0; c < COUNTER_COLUMNS; ++c)
    if (map.slot[c] != NO_SLOT) mask |= uint16_t(1u << c);
  return mask;
}

uint16_t maskOf(std::initializer_list<DataColumn> columns) {
  uint16_t mask = 0;
  for (DataColumn c : columns) mask |= uint16_t(1u << c);
  return mask;
}

// Reads one status class's part of a script up to the first byte with the top bit set, which ends
// it and is left out. Every byte before that must therefore be below 128.
std::vector<int> scriptString(const CountScript& script, unsigned statusClass) {
  // Held as int because a failed comparison would print uint8_t values as characters.
  std::vector<int> out;
  const uint8_t* p = script.forClass(statusClass);
  while (!(*p & 0x80)) out.push_back(*p++);
  return out;
}

// Column letters as the numbers COLS is kept in.
std::vector<uint8_t> columnList(const char* letters) {
  // A letter's position is its column number: x is 0, R is 1 and N is 17. A letter missing here
  // would turn into 255 without any error, so the cases must use these letters only.
  static const std::string kLetters = "xRSPQBCrspqbcdDeEN";
  std::vector<uint8_t> out;
  for (const char* p = letters; *p; ++p) out.push_back(uint8_t(kLetters.find(*p)));
  out.push_back(COLUMN_LIST_END);
  return out;
}

// Slots follow the order of the columns, not the order in which they are named: PAGES is listed
// first but gets slot 1, after REQUESTS. A column that is not kept has NO_SLOT.
TEST(Columns, MapNumbersKeptColumnsInOrder) {
  ColumnMap map;
  buildColumnMap(maskOf({PAGES, REQUESTS, FAILFIRSTDATE}), &map);
  EXPECT_EQ(map.ncols, 3);
  EXPECT_EQ(map.slot[REQUESTS], 0);
  EXPECT_EQ(map.slot[PAGES], 1);
  EXPECT_EQ(map.slot[FAILFIRSTDATE], 2);
  EXPECT_EQ(map.slot[REQUESTS7], NO_SLOT);
}

// A script is a row of byte pairs, the slot to write and the number of the value that goes there.
// Success gives 0,0 for REQUESTS and 1,2 for PAGES; value 1 is skipped because REQUESTS7 is not
// kept. The dates are values 4 and 5, so FAILLASTDATE in slot 3 gives 3,4.
TEST(Columns, ScriptWritesKeptPairsWithSlots) {
  ColumnMap map;
  buildColumnMap(maskOf({REQUESTS, PAGES, FAILURES, FAILLASTDATE, REDIRFIRSTDATE}), &map);
  CountScript script;
  buildCountScript(map, &script);
  EXPECT_EQ(scriptString(script, STATUS_SUCCESS), (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(scriptString(script, STATUS_FAILURE), (std::vector<int>{2, 0, 3, 4}));
  EXPECT_EQ(scriptString(script, STATUS_REDIRECT), (std::vector<int>{4, 5}));
}

// With all 14 columns kept, a slot equals its column number, so the pairs show directly which
// columns each status class writes. Page counts occur under success only.
TEST(Columns, FullScriptHasEveryPair) {
  const CountScript& script = fullCountScript();
  EXPECT_EQ(fullColumnMap().ncols, 14);
  EXPECT_EQ(scriptString(script, STATUS_SUCCESS),
            (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 8, 4, 11, 5}));
  EXPECT_EQ(scriptString(script, STATUS_FAILURE), (std::vector<int>{6, 0, 7, 1, 10, 4, 13, 5}));
  EXPECT_EQ(scriptString(script, STATUS_REDIRECT), (std::vector<int>{4, 0, 5, 1, 9, 4, 12, 5}));
}

// One set of report settings and the columns that each item kind must then keep. At most one
// report is described per case.
struct SelectionCase {
  const char* id;
  bool cache, none, span;
  unsigned report;  // 0: no report on
  ItemKind kind;
  StatusClass statusClass;
  uint8_t floorBy, subFloorBy, sortBy, subSortBy, chartBy;
  // A leading "-" is not a column letter: it turns the report off and leaves its list empty.
  const char* cols;
  uint16_t expect[ITEM_KIND_COUNT];  // VHOST FILE USER REF BROW HOST
};

// Larger than any counter column, for settings that name no column in a case.
constexpr uint8_t X = 255;
constexpr uint16_t GS = (1u << REQUESTS) | (1u << REQUESTS7);  // kept for the General Summary
// Bits 0, 2, 4, 6 and 8 to 13 are set; the clear bits 1, 3, 5 and 7 are the 7-day counters.
constexpr uint16_t CACHED = 0x3F55;                            // all but the 7-day columns
constexpr uint16_t B(unsigned c) { return uint16_t(1u << c); }

// clang-format off
const SelectionCase kSelectionCases[] = {
  {"no-output-no-cache", false, true,  false, 0,  ItemKind::FILE, STATUS_SUCCESS, X, X, X, X, X, "",
   {0, 0, 0, 0, 0, 0}},
  {"cache-only",         true,  true,  false, 0,  ItemKind::FILE, STATUS_SUCCESS, X, X, X, X, X, "",
   {CACHED, CACHED, CACHED, CACHED, CACHED, CACHED}},
  {"general-summary",    false, false, false, 0,  ItemKind::FILE, STATUS_SUCCESS, X, X, X, X, X, "",
   {0, GS, 0, 0, 0, GS}},
  {"report-off-ignored", false, false, false, 31, ItemKind::USER, STATUS_SUCCESS, X, X, X, X, X, "-",
   {0, GS, 0, 0, 0, GS}},
  {"redirect-base",      false, false, false, 15, ItemKind::FILE, STATUS_REDIRECT, 0, 0, 0, 0, 8, "R",
   {0, GS | B(REDIRECTS), 0, 0, 0, GS}},
  {"failure-sort-date",  false, false, false, 21, ItemKind::HOST, STATUS_FAILURE, 0, X, LASTDATE, X, 8, "R",
   {0, GS, 0, 0, 0, GS | B(FAILURES) | B(FAILLASTDATE)}},
  {"subfloor-first",     false, false, false, 22, ItemKind::HOST, STATUS_SUCCESS, 0, FIRSTDATE, 0, 0, 8, "R",
   {0, GS, 0, 0, 0, GS | B(FIRSTDATE)}},
  {"floor-pages",        false, false, false, 27, ItemKind::BROW, STATUS_SUCCESS, PAGES, X, 0, X, 8, "R",
   {0, GS, 0, 0, B(REQUESTS) | B(PAGES), GS}},
  {"chart-7day",         false, false, false, 28, ItemKind::VHOST, STATUS_SUCCESS, 0, X, 0, X, REQUESTS7, "R",
   {GS, GS, 0, 0, 0, GS}},
  {"chart-no-dates",     false, false, false, 31, ItemKind::USER, STATUS_SUCCESS, 0, X, 0, X, FIRSTDATE, "R",
   {0, GS, B(REQUESTS), 0, 0, GS}},
  {"subsort-pages7",     false, false, false, 23, ItemKind::REF, STATUS_SUCCESS, 0, 0, 0, PAGES7, 8, "R",
   {0, GS, 0, B(REQUESTS) | B(PAGES7), 0, GS}},
  {"cols-redirect",      false, false, false, 29, ItemKind::VHOST, STATUS_REDIRECT, 0, X, 0, X, 8, "RSqE",
   {B(REDIRECTS) | B(REDIRECTS7) | B(PAGES7) | B(REDIRFIRSTDATE), GS, 0, 0, 0, GS}},
  {"cols-lower",         false, false, false, 32, ItemKind::USER, STATUS_REDIRECT, 0, X, 0, X, 8, "spde",
   {0, GS, B(REDIRECTS) | B(REDIRECTS7) | B(PAGES) | B(REDIRLASTDATE) | B(REDIRFIRSTDATE), 0, 0, GS}},
  {"cols-bytes-no-counter", false, false, false, 19, ItemKind::HOST, STATUS_SUCCESS, 0, X, 0, X, 8, "BbCcrN",
   {0, GS, 0, 0, 0, GS}},
  {"report-span",        false, false, true,  23, ItemKind::REF, STATUS_SUCCESS, 0, 0, 0, 0, 8, "R",
   {0, GS, 0, B(REQUESTS) | B(LASTDATE) | B(FIRSTDATE), 0, GS}},
  {"derived-source-kind", false, false, false, 40, ItemKind::BROW, STATUS_SUCCESS, PAGES, PAGES, PAGES, PAGES, PAGES, "NRP",
   {0, GS, 0, 0, B(REQUESTS) | B(PAGES), GS}},
  {"cache-and-report",   true,  false, false, 16, ItemKind::FILE, STATUS_FAILURE, 1, X, 0, X, 8, "R",
   {CACHED, CACHED | GS | B(FAILURES7), CACHED, CACHED, CACHED, CACHED | GS}},
};
// clang-format on

TEST(Columns, SelectionByReportSettings) {
  // The settings name columns as for successes, and the status class picks the counterpart. In
  // "failure-sort-date" a floor by requests and a sort by LASTDATE keep FAILURES and FAILLASTDATE
  // for hosts. Page columns have no counterpart and stay as they are, as "cols-redirect" shows. A
  // chart by a date column keeps nothing, and most cases chart by 8, which is LASTDATE.
  for (const SelectionCase& c : kSelectionCases) {
    SCOPED_TRACE(c.id);
    ColumnSelection selection;
    selection.cacheOutput = c.cache;
    selection.outputNone = c.none;
    selection.reportSpan = c.span;
    // Declared outside the if because the report settings hold only a pointer to its data, which
    // has to stay valid until selectColumns has run.
    std::vector<uint8_t> cols = columnList(c.cols[0] == '-' ? "" : c.cols);
    // Number 0 must not reach the subtraction below, as it would index in front of the reports
    // array.
    if (c.report) {
      ReportColumnNeeds& r = selection.reports[c.report - FIRST_COLUMN_REPORT];
      // The other settings are filled in even when the report is off, so "report-off-ignored"
      // shows that they then have no effect.
      r.on = c.cols[0] != '-';
      r.kind = c.kind;
      r.statusClass = c.statusClass;
      r.floorBy = c.floorBy;
      r.subFloorBy = c.subFloorBy;
      r.sortBy = c.sortBy;
      r.subSortBy = c.subSortBy;
      r.chartBy = c.chartBy;
      r.columns = cols.data();
    }
    ColumnMap maps[ITEM_KIND_COUNT];
    CountScript scripts[ITEM_KIND_COUNT];
    selectColumns(selection, maps, scripts);
    for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(keptMask(maps[k]), c.expect[k]);
      // The column count has to agree with the number of slots given out, here the number of bits
      // set in the expected mask.
      EXPECT_EQ(maps[k].ncols, __builtin_popcount(c.expect[k]));
    }
  }
}

// Users keep no columns without a report on them. Each of their scripts must still begin with the
// end mark, so that a reader stops at once instead of running into unset bytes.
TEST(Columns, KindWithNoColumnsHasEmptyScripts) {
  ColumnSelection selection;
  ColumnMap maps[ITEM_KIND_COUNT];
  CountScript scripts[ITEM_KIND_COUNT];
  selectColumns(selection, maps, scripts);
  const unsigned user = unsigned(ItemKind::USER);
  EXPECT_EQ(maps[user].ncols, 0);
  for (unsigned cls = 0; cls < 3; ++cls) EXPECT_EQ(scripts[user].forClass(cls)[0], SCRIPT_END);
}

}  // namespace
