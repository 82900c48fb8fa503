// Column selection: which counters each kind keeps, given the reports that are on and the
// cache file, and the count scripts that follow from the slot layout.
#include "store/columns.h"

#include <cstring>

namespace {

constexpr uint16_t bit(unsigned column) { return uint16_t(1u << column); }

// The count, 7-day, last-date and first-date columns of each status class, indexed by class.
struct ClassColumns {
  uint8_t base, in7, last, first;
};
// clang-format off
constexpr ClassColumns kClassColumns[3] = {
  /* STATUS_SUCCESS  */ {REQUESTS,  REQUESTS7,  LASTDATE,      FIRSTDATE},
  /* STATUS_FAILURE  */ {FAILURES,  FAILURES7,  FAILLASTDATE,  FAILFIRSTDATE},
  /* STATUS_REDIRECT */ {REDIRECTS, REDIRECTS7, REDIRLASTDATE, REDIRFIRSTDATE},
};
// clang-format on
static_assert(kClassColumns[STATUS_SUCCESS].base == REQUESTS);
static_assert(kClassColumns[STATUS_FAILURE].base == FAILURES);
static_assert(kClassColumns[STATUS_REDIRECT].base == REDIRECTS);

// The pairs of each script string, in the order they are written; a pair is emitted only when
// its column is kept. Example row: the success string adds one request to REQUESTS first.
struct ScriptPair {
  uint8_t column, op;
};
// clang-format off
constexpr ScriptPair kSuccessPairs[] = {
  {REQUESTS, OP_ADD_REQUEST}, {REQUESTS7, OP_ADD_IN7}, {PAGES, OP_ADD_PAGE},
  {PAGES7, OP_ADD_PAGE7},     {LASTDATE, OP_LAST_DATE}, {FIRSTDATE, OP_FIRST_DATE},
};
constexpr ScriptPair kFailurePairs[] = {
  {FAILURES, OP_ADD_REQUEST}, {FAILURES7, OP_ADD_IN7},
  {FAILLASTDATE, OP_LAST_DATE}, {FAILFIRSTDATE, OP_FIRST_DATE},
};
constexpr ScriptPair kRedirectPairs[] = {
  {REDIRECTS, OP_ADD_REQUEST}, {REDIRECTS7, OP_ADD_IN7},
  {REDIRLASTDATE, OP_LAST_DATE}, {REDIRFIRSTDATE, OP_FIRST_DATE},
};
// clang-format on
static_assert(2 * (sizeof kSuccessPairs / sizeof kSuccessPairs[0]) < SCRIPT_STRING);

template <size_t N>
void writeString(const ColumnMap& map, const ScriptPair (&pairs)[N], uint8_t* out) {
  for (const ScriptPair& pair : pairs) {
    uint8_t slot = map.slot[pair.column];
    if (slot == NO_SLOT) continue;
    *out++ = slot;
    *out++ = pair.op;
  }
  *out = SCRIPT_END;
}

bool isMeasure(const ReportColumnNeeds& r, uint8_t code, bool withChart) {
  return r.floorBy == code || r.subFloorBy == code || r.sortBy == code || r.subSortBy == code ||
         (withChart && r.chartBy == code);
}

// Column numbers of the COLS letters that need a counter of their own.
constexpr uint8_t COL_S = 2, COL_P = 3, COL_Q = 4, COL_s = 8, COL_p = 9, COL_q = 10;
constexpr uint8_t COL_d = 13, COL_D = 14, COL_e = 15, COL_E = 16;

uint16_t columnsOfReport(const ReportColumnNeeds& r, bool reportSpan) {
  const ClassColumns& c = kClassColumns[r.statusClass <= STATUS_REDIRECT ? r.statusClass : 0];
  uint16_t kept = bit(c.base);
  if (isMeasure(r, REQUESTS7, true)) kept |= bit(c.in7);
  if (isMeasure(r, PAGES, true)) kept |= bit(PAGES);
  if (isMeasure(r, PAGES7, true)) kept |= bit(PAGES7);
  if (isMeasure(r, LASTDATE, false)) kept |= bit(c.last);
  if (isMeasure(r, FIRSTDATE, false)) kept |= bit(c.first);
  if (r.columns) {
    for (const uint8_t* p = r.columns; *p != COLUMN_LIST_END; ++p) {
      switch (*p) {
        case COL_S:
        case COL_s:
          kept |= bit(c.in7);
          break;
        case COL_P:
        case COL_p:
          kept |= bit(PAGES);
          break;
        case COL_Q:
        case COL_q:
          kept |= bit(PAGES7);
          break;
        case COL_d:
        case COL_D:
          kept |= bit(c.last);
          break;
        case COL_e:
        case COL_E:
          kept |= bit(c.first);
          break;
        default:
          break;
      }
    }
  }
  if (reportSpan) kept |= bit(c.last) | bit(c.first);
  return kept;
}

}  // namespace

void buildColumnMap(uint16_t keptColumns, ColumnMap* map) {
  uint8_t next = 0;
  for (unsigned column = 0; column < COUNTER_COLUMNS; ++column)
    map->slot[column] = (keptColumns & bit(column)) ? next++ : NO_SLOT;
  map->ncols = next;
}

void buildCountScript(const ColumnMap& map, CountScript* script) {
  std::memset(script->code, SCRIPT_END, sizeof script->code);
  writeString(map, kSuccessPairs, script->code + SCRIPT_STRING * STATUS_SUCCESS);
  writeString(map, kFailurePairs, script->code + SCRIPT_STRING * STATUS_FAILURE);
  writeString(map, kRedirectPairs, script->code + SCRIPT_STRING * STATUS_REDIRECT);
}

void selectColumns(const ColumnSelection& selection, ColumnMap maps[ITEM_KIND_COUNT],
                   CountScript scripts[ITEM_KIND_COUNT]) {
  uint16_t kept[ITEM_KIND_COUNT] = {};
  if (selection.cacheOutput) {
    // The cache file stores every count and date except the 7-day counts.
    uint16_t cached = bit(REQUESTS) | bit(PAGES) | bit(REDIRECTS) | bit(FAILURES) | bit(LASTDATE) |
                      bit(REDIRLASTDATE) | bit(FAILLASTDATE) | bit(FIRSTDATE) |
                      bit(REDIRFIRSTDATE) | bit(FAILFIRSTDATE);
    for (uint16_t& k : kept) k = cached;
  }
  if (!selection.outputNone) {
    for (const ReportColumnNeeds& report : selection.reports) {
      if (!report.on) continue;
      kept[unsigned(report.kind)] |= columnsOfReport(report, selection.reportSpan);
    }
    // The General Summary counts distinct files and hosts, also in the last 7 days.
    kept[unsigned(ItemKind::FILE)] |= bit(REQUESTS) | bit(REQUESTS7);
    kept[unsigned(ItemKind::HOST)] |= bit(REQUESTS) | bit(REQUESTS7);
  }
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind) {
    buildColumnMap(kept[kind], &maps[kind]);
    buildCountScript(maps[kind], &scripts[kind]);
  }
}

const ColumnMap& fullColumnMap() {
  static const ColumnMap map = [] {
    ColumnMap m;
    buildColumnMap(uint16_t((1u << COUNTER_COLUMNS) - 1), &m);
    return m;
  }();
  return map;
}

const CountScript& fullCountScript() {
  static const CountScript script = [] {
    CountScript s;
    buildCountScript(fullColumnMap(), &s);
    return s;
  }();
  return script;
}
