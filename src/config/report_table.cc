// The 44 rows of the report table, one per report number, and the look-ups on it.
#include "config/report_table.h"

#include <cstring>
#include <string>

#include "config/settings.h"

static_assert(REPORT_TABLE_SIZE == REPORT_COUNT);
static_assert(std::char_traits<char>::compare(kReportCodeLetters, kReportCodes,
                                              REPORT_TABLE_SIZE) == 0);

namespace {
using F = ReportFamily;
using K = ReportKind;
using C = ReportClass;
constexpr F TR = F::TIME_REPORT, TS = F::TIME_SUMMARY, GS = F::GENERAL, IT = F::ITEM,
            DV = F::DERIVED, AR = F::ARRAY;
}  // namespace

// One row per report, in number order, e.g.
//   {14, 'r', "req", "Request Report", {"REQUEST"}, "REQ", IT, K::FILE, C::SUCCESS,
//    "REQARGS", 123},
// clang-format off
const ReportInfo kReportTable[REPORT_TABLE_SIZE] = {
  { 0, '1', "year",     "Yearly Report",                   {"YEARLY"},                              "YEAR",           TR, K::NONE,     C::NONE,        nullptr,        82},
  { 1, 'Q', "quartly",  "Quarterly Report",                {"QUARTERLY"},                           "QUARTERLY",      TR, K::NONE,     C::NONE,        nullptr,        84},
  { 2, 'm', "month",    "Monthly Report",                  {"MONTHLY"},                             "MONTH",          TR, K::NONE,     C::NONE,        nullptr,        86},
  { 3, 'W', "week",     "Weekly Report",                   {"WEEKLY"},                              "WEEK",           TR, K::NONE,     C::NONE,        nullptr,        88},
  { 4, 'D', "dayrep",   "Daily Report",                    {"DAILYREP", "FULLDAILY"},               "DAYREP",         TR, K::NONE,     C::NONE,        nullptr,        91},
  { 5, 'H', "hourrep",  "Hourly Report",                   {"HOURLYREP", "FULLHOURLY"},             "HOURREP",        TR, K::NONE,     C::NONE,        nullptr,        93},
  { 6, '4', "quartrep", "Quarter-Hour Report",             {"QUARTERREP", "QUARTER"},               "QUARTERREP",     TR, K::NONE,     C::NONE,        nullptr,        97},
  { 7, '5', "fiverep",  "Five-Minute Report",              {"FIVEREP", "FIVE"},                     "FIVEREP",        TR, K::NONE,     C::NONE,        nullptr,       100},
  { 8, 'd', "daysum",   "Daily Summary",                   {"DAILYSUM", "DAILY"},                   "DAYSUM",         TS, K::NONE,     C::NONE,        nullptr,        90},
  { 9, 'h', "hoursum",  "Hourly Summary",                  {"HOURLYSUM", "HOURLY"},                 "HOURSUM",        TS, K::NONE,     C::NONE,        nullptr,        94},
  {10, 'w', "weekhour", "Hour of the Week Summary",        {"WEEKHOUR"},                            "WEEKHOUR",       TS, K::NONE,     C::NONE,        nullptr,        95},
  {11, '6', "quartsum", "Quarter-Hour Summary",            {"QUARTERSUM"},                          "QUARTERSUM",     TS, K::NONE,     C::NONE,        nullptr,        98},
  {12, '7', "fivesum",  "Five-Minute Summary",             {"FIVESUM"},                             "FIVESUM",        TS, K::NONE,     C::NONE,        nullptr,       101},
  {13, 'x', "gensum",   "General Summary",                 {"GENERAL"},                             nullptr,          GS, K::NONE,     C::NONE,        nullptr,        81},
  {14, 'r', "req",      "Request Report",                  {"REQUEST"},                             "REQ",            IT, K::FILE,     C::SUCCESS,     "REQARGS",     123},
  {15, 'E', "redir",    "Redirection Report",              {"REDIR", "REDIRECTION"},                "REDIR",          IT, K::FILE,     C::REDIRECT,    "REDIRARGS",   127},
  {16, 'I', "fail",     "Failure Report",                  {"FAILURE"},                             "FAIL",           IT, K::FILE,     C::FAILURE,     "FAILARGS",    131},
  {17, 't', "type",     "File Type Report",                {"FILETYPE"},                            "TYPE",           IT, K::FILE,     C::SUCCESS,     "SUBTYPE",     119},
  {18, 'i', "dir",      "Directory Report",                {"DIRECTORY"},                           "DIR",            IT, K::FILE,     C::SUCCESS,     "SUBDIR",      115},
  {19, 'S', "host",     "Host Report",                     {"HOST"},                                "HOST",           IT, K::HOST,     C::SUCCESS,     nullptr,       103},
  {20, 'l', "redihost", "Host Redirection Report",         {"REDIRHOST"},                           "REDIRHOST",      IT, K::HOST,     C::REDIRECT,    nullptr,       107},
  {21, 'L', "failhost", "Host Failure Report",             {"FAILHOST"},                            "FAILHOST",       IT, K::HOST,     C::FAILURE,     nullptr,       111},
  {22, 'o', "dom",      "Domain Report",                   {"DOMAIN"},                              "DOM",            IT, K::HOST,     C::SUCCESS,     "SUBDOM",      203},
  {23, 'f', "ref",      "Referrer Report",                 {"REFERRER", "REFERER"},                 "REF",            IT, K::REF,      C::SUCCESS,     "REFARGS",     135},
  {24, 's', "refsite",  "Referring Site Report",           {"REFSITE"},                             "REFSITE",        IT, K::REF,      C::SUCCESS,     "REFDIR",      139},
  {25, 'k', "redirref", "Redirected Referrer Report",      {"REDIRREF"},                            "REDIRREF",       IT, K::REF,      C::REDIRECT,    "REDIRREFARGS",143},
  {26, 'K', "failref",  "Failed Referrer Report",          {"FAILREF"},                             "FAILREF",        IT, K::REF,      C::FAILURE,     "FAILREFARGS", 147},
  {27, 'B', "browrep",  "Browser Report",                  {"BROWSERREP", "BROWREP", "FULLBROWSER"},"BROWREP",        IT, K::BROW,     C::SUCCESS,     nullptr,       195},
  {28, 'v', "vhost",    "Virtual Host Report",             {"VHOST"},                               "VHOST",          IT, K::VHOST,    C::SUCCESS,     nullptr,       167},
  {29, 'R', "redirvh",  "Virtual Host Redirection Report", {"REDIRVHOST"},                          "REDIRVHOST",     IT, K::VHOST,    C::REDIRECT,    nullptr,       171},
  {30, 'M', "failvh",   "Virtual Host Failure Report",     {"FAILVHOST"},                           "FAILVHOST",      IT, K::VHOST,    C::FAILURE,     nullptr,       175},
  {31, 'u', "user",     "User Report",                     {"USER"},                                "USER",           IT, K::USER,     C::SUCCESS,     nullptr,       179},
  {32, 'j', "rediuser", "User Redirection Report",         {"REDIRUSER"},                           "REDIRUSER",      IT, K::USER,     C::REDIRECT,    nullptr,       183},
  {33, 'J', "failuser", "User Failure Report",             {"FAILUSER"},                            "FAILUSER",       IT, K::USER,     C::FAILURE,     nullptr,       187},
  {34, 'Z', "org",      "Organisation Report",             {"ORGANISATION", "ORGANIZATION"},        "ORG",            IT, K::HOST,     C::SUCCESS,     "SUBORG2",     207},
  {35, 'N', "searchq",  "Search Query Report",             {"SEARCHQUERY"},                         "SEARCHQUERY",    DV, K::REF,      C::SUCCESS,     nullptr,       151},
  {36, 'n', "searchw",  "Search Word Report",              {"SEARCHWORD"},                          "SEARCHWORD",     DV, K::REF,      C::SUCCESS,     nullptr,       155},
  {37, 'Y', "isearchq", "Internal Search Query Report",    {"INTSEARCHQUERY"},                      "INTSEARCHQUERY", DV, K::FILE,     C::SUCCESS,     nullptr,       159},
  {38, 'y', "isearchw", "Internal Search Word Report",     {"INTSEARCHWORD"},                       "INTSEARCHWORD",  DV, K::FILE,     C::SUCCESS,     nullptr,       163},
  {39, 'b', "browsum",  "Browser Summary",                 {"BROWSERSUM", "BROWSUM", "BROWSER"},    "BROWSUM",        DV, K::BROW,     C::SUCCESS,     "SUBBROW",     191},
  {40, 'p', "os",       "Operating System Report",         {"OSREP"},                               "OS",             DV, K::BROW,     C::SUCCESS,     "SUBOS",       199},
  {41, 'z', "size",     "File Size Report",                {"SIZE"},                                "SIZE",           AR, K::SIZE,     C::SUCCESS,     nullptr,       216},
  {42, 'c', "code",     "Status Code Report",              {"STATUS"},                              "STATUS",         AR, K::STATUS,   C::ALL_COUNTED, nullptr,       211},
  {43, 'P', "proctime", "Processing Time Report",          {"PROCTIME"},                            "PROCTIME",       AR, K::PROCTIME, C::SUCCESS,     nullptr,       215},
};
// clang-format on

int reportNumberOfCode(char code) {
  if (code == 0) return -1;
  const char* p = std::strchr(kReportCodeLetters, code);
  return p ? static_cast<int>(p - kReportCodeLetters) : -1;
}

unsigned reportClassColumn(ReportClass statusClass) {
  switch (statusClass) {
    case ReportClass::REDIRECT:
      return REDIRECTS;
    case ReportClass::FAILURE:
      return FAILURES;
    default:
      return REQUESTS;
  }
}
