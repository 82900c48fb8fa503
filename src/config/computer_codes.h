// The language strings the computer-readable style replaces with fixed codes: two characters
// name a General Summary figure, two more its last-seven-days line; date formats become
// separated numeric fields ("\b" after "%" writes COMPSEP). The language reader applies the
// table when it reads the language for OUTPUT COMPUTER; the computer style writes by it.
#pragma once

#include "config/lang_strings.h"

struct ComputerCode {
  unsigned string;
  const char* code;
};

constexpr unsigned COMPUTER_CODE_COUNT = 26;
// clang-format off
inline constexpr ComputerCode kComputerCodes[] = {
    {LS_SUMMARY_SUCCESSFUL_REQUESTS,                     "SRS7"},
    {LS_SUMMARY_SUCCESSFUL_REQUESTS_FOR_PAGES,           "PRP7"},
    {LS_SUMMARY_LOGFILE_LINES_WITHOUT_STATUS_CODE,       "NCC7"},
    {LS_SUMMARY_FAILED_REQUESTS,                         "FLF7"},
    {LS_SUMMARY_REDIRECTED_REQUESTS,                     "RRR7"},
    {LS_SUMMARY_REQUESTS_WITH_INFORMATIONAL_STATUS_CODE, "NII7"},
    {LS_SUMMARY_DISTINCT_FILES_REQUESTED,                "NFN7"},
    {LS_SUMMARY_DISTINCT_HOSTS_SERVED,                   "NHH7"},
    {LS_SUMMARY_CORRUPT_LOGFILE_LINES,                   "CL"},
    {LS_SUMMARY_UNWANTED_LOGFILE_ENTRIES,                "UL"},
    {LS_SUMMARY_DATA_TRANSFERRED,                        "BTB7"},
    {LS_DATE_FORMAT_LAST_SEVEN_DAYS,                     "%Y%\b%M%\b%D%\b%H%\b%n"},
    {LS_DATE_FORMAT_PAGE_HEAD,                           "%Y%\b%M%\b%D%\b%H%\b%n"},
    {LS_DATE_FORMAT_MINUTE_REPORTS,                      "%Y%\b%M%\b%D%\b%H%\b%n"},
    {LS_DATE_FORMAT_DATE_TIME_COLUMNS,                   "%Y%\b%M%\b%D%\b%H%\b%n"},
    {LS_DATE_FORMAT_DAILY_REPORT,                        "%Y%\b%M%\b%D"},
    {LS_DATE_FORMAT_WEEKLY_REPORT,                       "%Y%\b%M%\b%D"},
    {LS_DATE_FORMAT_DATE_COLUMNS,                        "%Y%\b%M%\b%D"},
    {LS_DATE_FORMAT_DAILY_SUMMARY,                       "%w"},
    {LS_DATE_FORMAT_HOURLY_REPORT,                       "%Y%\b%M%\b%D%\b%H"},
    {LS_DATE_FORMAT_HOURLY_SUMMARY,                      "%H"},
    {LS_DATE_FORMAT_WEEK_HOUR_SUMMARY,                   "%w%\b%H"},
    {LS_DATE_FORMAT_MINUTE_SUMMARIES,                    "%H%\b%n"},
    {LS_DATE_FORMAT_MONTHLY_REPORT,                      "%Y%\b%M"},
    {LS_DATE_FORMAT_QUARTERLY_REPORT,                    "%Y%\b%q"},
    {LS_DATE_FORMAT_YEARLY_REPORT,                       "%Y"},
};
// clang-format on
static_assert(sizeof kComputerCodes / sizeof kComputerCodes[0] == COMPUTER_CODE_COUNT);
