// The table of the 44 reports: for each report number its code letter, anchor, English
// name, on/off commands, command stem, family, the item kind it counts, the status class
// whose counters it shows, its sub-item command and the language string of its title.
// The report number is the position of the code letter in kReportCodeLetters.
#pragma once

#include <cstdint>

constexpr unsigned REPORT_TABLE_SIZE = 44;
// The code letters in report-number order; also the default REPORTORDER.
constexpr const char kReportCodeLetters[] = "1QmWDH45dhw67xrEItiSlLofskKBvRMujJZNnYybpzcP";
static_assert(sizeof(kReportCodeLetters) - 1 == REPORT_TABLE_SIZE);

// Which writer produces a report's body.
enum class ReportFamily : uint8_t {
  TIME_REPORT = 0,   // 0..7
  TIME_SUMMARY = 1,  // 8..12
  GENERAL = 2,       // 13
  ITEM = 3,          // 14..34
  DERIVED = 4,       // 35..40
  ARRAY = 5,         // 41..43
};
constexpr unsigned REPORT_FAMILY_COUNT = 6;

// What a report counts: one of the six item kinds (same values as ItemKind), one of the
// three bucket arrays, or nothing (time reports and the General Summary).
enum class ReportKind : uint8_t {
  VHOST = 0,
  FILE = 1,
  USER = 2,
  REF = 3,
  BROW = 4,
  HOST = 5,
  SIZE = 6,
  STATUS = 7,
  PROCTIME = 8,
  NONE = 9,
};

// The status class whose counters the report shows.
enum class ReportClass : uint8_t { NONE, SUCCESS, REDIRECT, FAILURE, ALL_COUNTED };

struct ReportInfo {
  uint8_t number;
  char code;
  const char* anchor;       // in-page links and chart file names
  const char* name;         // English name for diagnostics and the settings listing
  const char* commands[3];  // on/off commands, unused entries null
  const char* stem;         // prefix of the report's own commands; null for none
  ReportFamily family;
  ReportKind kind;
  ReportClass statusClass;
  const char* subItems;  // command listing the sub-item patterns; null for none
  uint16_t title;        // language string of the heading
};

extern const ReportInfo kReportTable[REPORT_TABLE_SIZE];

// The row of report number (0..43).
inline const ReportInfo& reportInfo(unsigned report) { return kReportTable[report]; }

// The report number of a code letter, or -1 when no report has it.
int reportNumberOfCode(char code);

// The DataColumn number of the counter that says whether an item shows in the report:
// REQUESTS (0) for success, REDIRECTS (4) for redirect, FAILURES (6) for failure; REQUESTS
// for the other classes.
unsigned reportClassColumn(ReportClass statusClass);
