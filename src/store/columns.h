// The counters an item record can carry (DataColumn), the status classes that update them,
// the per-kind ColumnMap that says which counters a kind keeps and in which slot, the
// CountScript that says how one line updates them, and the column selection that builds both.
#pragma once

#include <cstdint>

#include "store/item_kind.h"

constexpr unsigned ITEM_KIND_COUNT = 6;

// The fourteen counters (0..13), extended for sort keys, floors and charts by 14..17.
enum DataColumn : uint8_t {
  REQUESTS = 0,
  REQUESTS7 = 1,
  PAGES = 2,
  PAGES7 = 3,
  REDIRECTS = 4,
  REDIRECTS7 = 5,
  FAILURES = 6,
  FAILURES7 = 7,
  LASTDATE = 8,
  REDIRLASTDATE = 9,
  FAILLASTDATE = 10,
  FIRSTDATE = 11,
  REDIRFIRSTDATE = 12,
  FAILFIRSTDATE = 13,
  BYTES = 14,         // not a counter: the record's byte total
  BYTES7 = 15,        // not a counter: the record's 7-day byte total
  ALPHABETICAL = 16,  // sort only
  RANDOM = 17,        // sort only
};
constexpr unsigned COUNTER_COLUMNS = 14;

// The class of a line by its status code; only the first three reach item counters.
enum StatusClass : uint8_t {
  STATUS_SUCCESS = 0,
  STATUS_FAILURE = 1,
  STATUS_REDIRECT = 2,
  STATUS_INFORMATIONAL = 3,
  STATUS_UNCOUNTED = 4,
};

constexpr uint8_t NO_SLOT = 255;

// For each counter the slot it has in the kind's counter arrays, or NO_SLOT; slots are
// numbered in DataColumn order, so ncols is the number of kept counters.
struct ColumnMap {
  uint8_t slot[COUNTER_COLUMNS];
  uint8_t ncols;
};

// The slot of column in map's records, NO_SLOT when there is no map or the kind keeps no such
// counter.
inline uint8_t slotOf(const ColumnMap* map, unsigned column) {
  if (!map || column >= COUNTER_COLUMNS) return NO_SLOT;
  const uint8_t slot = map->slot[column];
  return slot < map->ncols ? slot : NO_SLOT;
}

// Per status class 0..2 a string of (slot, operation) pairs ended by a byte with the top bit
// set: success at byte 0, failure at 14, redirect at 28. Operations 0..3 add LineCounts value
// 0..3, 4 keeps the later date, 5 keeps the earlier non-zero date.
constexpr unsigned SCRIPT_STRING = 14;
constexpr uint8_t SCRIPT_END = 255;
enum ScriptOp : uint8_t {
  OP_ADD_REQUEST = 0,
  OP_ADD_IN7 = 1,
  OP_ADD_PAGE = 2,
  OP_ADD_PAGE7 = 3,
  OP_LAST_DATE = 4,
  OP_FIRST_DATE = 5,
};
struct CountScript {
  uint8_t code[3 * SCRIPT_STRING];
  const uint8_t* forClass(unsigned statusClass) const { return code + SCRIPT_STRING * statusClass; }
};

// Column letters of a report's COLS list, as numbers; a list ends with COLUMN_LIST_END.
constexpr uint8_t COLUMN_LIST_END = 18;

// What one item report (Request Report 14 to Operating System Report 40) needs kept.
// The five measures are sort-key codes (DataColumn numbering, DATE being LASTDATE); 255 for
// a setting the report does not have.
struct ReportColumnNeeds {
  bool on = false;
  ItemKind kind = ItemKind::FILE;  // the kind it counts (derived reports: the source kind)
  StatusClass statusClass = STATUS_SUCCESS;  // success, redirect or failure
  uint8_t floorBy = 255;
  uint8_t subFloorBy = 255;
  uint8_t sortBy = 255;
  uint8_t subSortBy = 255;
  uint8_t chartBy = 255;
  const uint8_t* columns = nullptr;  // COLS as column numbers ended by COLUMN_LIST_END
};

constexpr unsigned FIRST_COLUMN_REPORT = 14;  // Request Report
constexpr unsigned LAST_COLUMN_REPORT = 40;   // Operating System Report
constexpr unsigned COLUMN_REPORTS = LAST_COLUMN_REPORT - FIRST_COLUMN_REPORT + 1;

struct ColumnSelection {
  bool cacheOutput = false;                   // CACHEOUTFILE is not "none"
  bool outputNone = false;                    // OUTPUT NONE (or CACHE): no report is written
  bool reportSpan = false;                    // REPORTSPAN
  ReportColumnNeeds reports[COLUMN_REPORTS];  // index = report number - FIRST_COLUMN_REPORT
};

// Decides which counters every kind keeps and builds each kind's ColumnMap and CountScript.
// Called once by the settings finalisation, before anything is counted.
void selectColumns(const ColumnSelection& selection, ColumnMap maps[ITEM_KIND_COUNT],
                   CountScript scripts[ITEM_KIND_COUNT]);

// The ColumnMap and CountScript of a kind that keeps the columns whose bit (1 << DataColumn)
// is set in keptColumns.
void buildColumnMap(uint16_t keptColumns, ColumnMap* map);
void buildCountScript(const ColumnMap& map, CountScript* script);

// The map and script that keep all fourteen counters (configured tree patterns and the array
// reports use records of this layout).
const ColumnMap& fullColumnMap();
const CountScript& fullCountScript();
