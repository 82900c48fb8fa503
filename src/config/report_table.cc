// The 44 rows of the report table, one per report number, and the look-ups on it.
#include "config/report_table.h"

#include <cstring>
#include <string>

#include "config/lang_strings.h"
#include "config/settings.h"

// The number of reports is written down twice, as the literal 44 in report_table.h and as the
// closing value of the ReportNumber enum. Adding a report means changing both, both letter strings
// and the row list together. The row count itself is not compared here: a surplus row fails to
// compile, but with a row too few the array is filled up with zeros, so the last entry would have
// number 0 and null text pointers.
static_assert(REPORT_TABLE_SIZE == REPORT_COUNT);
// Both headers spell out the code letters, and this compares the two strings at compile time,
// character by character. Each header already pins its own string to the report count, so
// comparing that many characters covers the whole of both. The order matters because a letter's
// position is the report number: 'r' stands at position 14 in both strings, which is REP_REQ and
// the row of the Request Report. Swapping two letters in one string stops the build.
static_assert(std::char_traits<char>::compare(kReportCodeLetters, kReportCodes,
                                              REPORT_TABLE_SIZE) == 0);

namespace {
using F = ReportFamily;
using K = ReportKind;
using C = ReportClass;
// These short names let each report stay on one line of the table. The family is given for each
// row because it does not follow from the kind: the Browser Report and the Browser Summary both
// count K::BROW, yet the first is IT and the second DV. The names are private to this file, while
// the const table below is visible elsewhere because report_table.h declares it extern.
constexpr F TR = F::TIME_REPORT, TS = F::TIME_SUMMARY, GS = F::GENERAL, IT = F::ITEM,
            DV = F::DERIVED, AR = F::ARRAY;
}  // namespace

// One row per report, in number order, e.g.
//   {14, 'r', "req", "Request Report", {"REQUEST"}, "REQ", IT, K::FILE, C::SUCCESS,
//    "REQARGS", 123},
// clang-format off
const ReportInfo kReportTable[REPORT_TABLE_SIZE] = {
  {REP_YEAR,           '1', "year",     "Yearly Report",                   {"YEARLY"},                               "YEAR",           TR, K::NONE,     C::NONE,        nullptr,        LS_YEARLY_REPORT},
  {REP_QUARTERLY,      'Q', "quartly",  "Quarterly Report",                {"QUARTERLY"},                            "QUARTERLY",      TR, K::NONE,     C::NONE,        nullptr,        LS_QUARTERLY_REPORT},
  {REP_MONTH,          'm', "month",    "Monthly Report",                  {"MONTHLY"},                              "MONTH",          TR, K::NONE,     C::NONE,        nullptr,        LS_MONTHLY_REPORT},
  {REP_WEEK,           'W', "week",     "Weekly Report",                   {"WEEKLY"},                               "WEEK",           TR, K::NONE,     C::NONE,        nullptr,        LS_WEEKLY_REPORT},
  {REP_DAYREP,         'D', "dayrep",   "Daily Report",                    {"DAILYREP", "FULLDAILY"},                "DAYREP",         TR, K::NONE,     C::NONE,        nullptr,        LS_DAILY_REPORT},
  {REP_HOURREP,        'H', "hourrep",  "Hourly Report",                   {"HOURLYREP", "FULLHOURLY"},              "HOURREP",        TR, K::NONE,     C::NONE,        nullptr,        LS_HOURLY_REPORT},
  {REP_QUARTERREP,     '4', "quartrep", "Quarter-Hour Report",             {"QUARTERREP", "QUARTER"},                "QUARTERREP",     TR, K::NONE,     C::NONE,        nullptr,        LS_QUARTER_HOUR_REPORT},
  {REP_FIVEREP,        '5', "fiverep",  "Five-Minute Report",              {"FIVEREP", "FIVE"},                      "FIVEREP",        TR, K::NONE,     C::NONE,        nullptr,        LS_FIVE_MINUTE_REPORT},
  {REP_DAYSUM,         'd', "daysum",   "Daily Summary",                   {"DAILYSUM", "DAILY"},                    "DAYSUM",         TS, K::NONE,     C::NONE,        nullptr,        LS_DAILY_SUMMARY},
  {REP_HOURSUM,        'h', "hoursum",  "Hourly Summary",                  {"HOURLYSUM", "HOURLY"},                  "HOURSUM",        TS, K::NONE,     C::NONE,        nullptr,        LS_HOURLY_SUMMARY},
  {REP_WEEKHOUR,       'w', "weekhour", "Hour of the Week Summary",        {"WEEKHOUR"},                             "WEEKHOUR",       TS, K::NONE,     C::NONE,        nullptr,        LS_HOUR_OF_WEEK_SUMMARY},
  {REP_QUARTERSUM,     '6', "quartsum", "Quarter-Hour Summary",            {"QUARTERSUM"},                           "QUARTERSUM",     TS, K::NONE,     C::NONE,        nullptr,        LS_QUARTER_HOUR_SUMMARY},
  {REP_FIVESUM,        '7', "fivesum",  "Five-Minute Summary",             {"FIVESUM"},                              "FIVESUM",        TS, K::NONE,     C::NONE,        nullptr,        LS_FIVE_MINUTE_SUMMARY},
  {REP_GENSUM,         'x', "gensum",   "General Summary",                 {"GENERAL"},                              nullptr,          GS, K::NONE,     C::NONE,        nullptr,        LS_GENERAL_SUMMARY},
  {REP_REQ,            'r', "req",      "Request Report",                  {"REQUEST"},                              "REQ",            IT, K::FILE,     C::SUCCESS,     "REQARGS",      LS_REQUEST_REPORT},
  {REP_REDIR,          'E', "redir",    "Redirection Report",              {"REDIR", "REDIRECTION"},                 "REDIR",          IT, K::FILE,     C::REDIRECT,    "REDIRARGS",    LS_REDIRECTION_REPORT},
  {REP_FAIL,           'I', "fail",     "Failure Report",                  {"FAILURE"},                              "FAIL",           IT, K::FILE,     C::FAILURE,     "FAILARGS",     LS_FAILURE_REPORT},
  {REP_TYPE,           't', "type",     "File Type Report",                {"FILETYPE"},                             "TYPE",           IT, K::FILE,     C::SUCCESS,     "SUBTYPE",      LS_FILE_TYPE_REPORT},
  {REP_DIR,            'i', "dir",      "Directory Report",                {"DIRECTORY"},                            "DIR",            IT, K::FILE,     C::SUCCESS,     "SUBDIR",       LS_DIRECTORY_REPORT},
  {REP_HOST,           'S', "host",     "Host Report",                     {"HOST"},                                 "HOST",           IT, K::HOST,     C::SUCCESS,     nullptr,        LS_HOST_REPORT},
  {REP_REDIRHOST,      'l', "redihost", "Host Redirection Report",         {"REDIRHOST"},                            "REDIRHOST",      IT, K::HOST,     C::REDIRECT,    nullptr,        LS_HOST_REDIRECTION_REPORT},
  {REP_FAILHOST,       'L', "failhost", "Host Failure Report",             {"FAILHOST"},                             "FAILHOST",       IT, K::HOST,     C::FAILURE,     nullptr,        LS_HOST_FAILURE_REPORT},
  {REP_DOM,            'o', "dom",      "Domain Report",                   {"DOMAIN"},                               "DOM",            IT, K::HOST,     C::SUCCESS,     "SUBDOM",       LS_DOMAIN_REPORT},
  {REP_REF,            'f', "ref",      "Referrer Report",                 {"REFERRER", "REFERER"},                  "REF",            IT, K::REF,      C::SUCCESS,     "REFARGS",      LS_REFERRER_REPORT},
  {REP_REFSITE,        's', "refsite",  "Referring Site Report",           {"REFSITE"},                              "REFSITE",        IT, K::REF,      C::SUCCESS,     "REFDIR",       LS_REFERRING_SITE_REPORT},
  {REP_REDIRREF,       'k', "redirref", "Redirected Referrer Report",      {"REDIRREF"},                             "REDIRREF",       IT, K::REF,      C::REDIRECT,    "REDIRREFARGS", LS_REDIRECTED_REFERRER_REPORT},
  {REP_FAILREF,        'K', "failref",  "Failed Referrer Report",          {"FAILREF"},                              "FAILREF",        IT, K::REF,      C::FAILURE,     "FAILREFARGS",  LS_FAILED_REFERRER_REPORT},
  {REP_BROWREP,        'B', "browrep",  "Browser Report",                  {"BROWSERREP", "BROWREP", "FULLBROWSER"}, "BROWREP",        IT, K::BROW,     C::SUCCESS,     nullptr,        LS_BROWSER_REPORT},
  {REP_VHOST,          'v', "vhost",    "Virtual Host Report",             {"VHOST"},                                "VHOST",          IT, K::VHOST,    C::SUCCESS,     nullptr,        LS_VIRTUAL_HOST_REPORT},
  {REP_REDIRVHOST,     'R', "redirvh",  "Virtual Host Redirection Report", {"REDIRVHOST"},                           "REDIRVHOST",     IT, K::VHOST,    C::REDIRECT,    nullptr,        LS_VIRTUAL_HOST_REDIRECTION_REPORT},
  {REP_FAILVHOST,      'M', "failvh",   "Virtual Host Failure Report",     {"FAILVHOST"},                            "FAILVHOST",      IT, K::VHOST,    C::FAILURE,     nullptr,        LS_VIRTUAL_HOST_FAILURE_REPORT},
  {REP_USER,           'u', "user",     "User Report",                     {"USER"},                                 "USER",           IT, K::USER,     C::SUCCESS,     nullptr,        LS_USER_REPORT},
  {REP_REDIRUSER,      'j', "rediuser", "User Redirection Report",         {"REDIRUSER"},                            "REDIRUSER",      IT, K::USER,     C::REDIRECT,    nullptr,        LS_USER_REDIRECTION_REPORT},
  {REP_FAILUSER,       'J', "failuser", "User Failure Report",             {"FAILUSER"},                             "FAILUSER",       IT, K::USER,     C::FAILURE,     nullptr,        LS_USER_FAILURE_REPORT},
  {REP_ORG,            'Z', "org",      "Organisation Report",             {"ORGANISATION", "ORGANIZATION"},         "ORG",            IT, K::HOST,     C::SUCCESS,     "SUBORG2",      LS_ORGANISATION_REPORT},
  {REP_SEARCHQUERY,    'N', "searchq",  "Search Query Report",             {"SEARCHQUERY"},                          "SEARCHQUERY",    DV, K::REF,      C::SUCCESS,     nullptr,        LS_SEARCH_QUERY_REPORT},
  {REP_SEARCHWORD,     'n', "searchw",  "Search Word Report",              {"SEARCHWORD"},                           "SEARCHWORD",     DV, K::REF,      C::SUCCESS,     nullptr,        LS_SEARCH_WORD_REPORT},
  {REP_INTSEARCHQUERY, 'Y', "isearchq", "Internal Search Query Report",    {"INTSEARCHQUERY"},                       "INTSEARCHQUERY", DV, K::FILE,     C::SUCCESS,     nullptr,        LS_INTERNAL_SEARCH_QUERY_REPORT},
  {REP_INTSEARCHWORD,  'y', "isearchw", "Internal Search Word Report",     {"INTSEARCHWORD"},                        "INTSEARCHWORD",  DV, K::FILE,     C::SUCCESS,     nullptr,        LS_INTERNAL_SEARCH_WORD_REPORT},
  {REP_BROWSUM,        'b', "browsum",  "Browser Summary",                 {"BROWSERSUM", "BROWSUM", "BROWSER"},     "BROWSUM",        DV, K::BROW,     C::SUCCESS,     "SUBBROW",      LS_BROWSER_SUMMARY},
  {REP_OS,             'p', "os",       "Operating System Report",         {"OSREP"},                                "OS",             DV, K::BROW,     C::SUCCESS,     "SUBOS",        LS_OPERATING_SYSTEM_REPORT},
  {REP_SIZE,           'z', "size",     "File Size Report",                {"SIZE"},                                 "SIZE",           AR, K::SIZE,     C::SUCCESS,     nullptr,        LS_FILE_SIZE_REPORT},
  {REP_STATUS,         'c', "code",     "Status Code Report",              {"STATUS"},                               "STATUS",         AR, K::STATUS,   C::ALL_COUNTED, nullptr,        LS_STATUS_CODE_REPORT},
  {REP_PROCTIME,       'P', "proctime", "Processing Time Report",          {"PROCTIME"},                             "PROCTIME",       AR, K::PROCTIME, C::SUCCESS,     nullptr,        LS_PROCESSING_TIME_REPORT},
};
// clang-format on

int reportNumberOfCode(char code) {
  // strchr counts the closing zero as part of the string, so a search for 0 would succeed and give
  // position 44, one past the last row. That is why the zero character is turned away before the
  // search.
  if (code == 0) return -1;
  // The search is case-sensitive, and it has to be, since many letters are used in both cases: 'r'
  // gives 14 (Request Report) and 'R' gives 29 (Virtual Host Redirection Report). Digits are codes
  // like the letters, not numbers: '4' gives 6, the Quarter-Hour Report.
  const char* p = std::strchr(kReportCodeLetters, code);
  // The distance from the start of the string is the report number, 0 to 43, and so also the index
  // into kReportTable. Callers have to test for -1 before passing the result to reportInfo, which
  // takes an unsigned number and does not check its range.
  return p ? static_cast<int>(p - kReportCodeLetters) : -1;
}

// Meant for the statusClass of a table row. The Redirected Referrer Report (row 25) has
// C::REDIRECT and gives REDIRECTS, the Failed Referrer Report (row 26) has C::FAILURE and gives
// FAILURES, and the Referrer Report (row 23) has C::SUCCESS and gives REQUESTS. The three reports
// count the same kind of item and differ in the counter chosen here.
unsigned reportClassColumn(ReportClass statusClass) {
  switch (statusClass) {
    case ReportClass::REDIRECT:
      return REDIRECTS;
    case ReportClass::FAILURE:
      return FAILURES;
    // SUCCESS, ALL_COUNTED and NONE end up here, so the Status Code Report and the time reports
    // get REQUESTS as well. A new ReportClass value would also land here without a compiler
    // warning, so a class with a counter of its own needs its own case.
    default:
      return REQUESTS;
  }
}
