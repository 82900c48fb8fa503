// The listing sentence: the floor phrase (top N, or at least some amount, or since a date) and
// the sort phrase, each word a language string chosen by the measure of the report's class.
#include "report/listing_line.h"

#include <cmath>
#include <cstring>

#include "config/lang_strings.h"
#include "config/report_table.h"
#include "report/formatting.h"
#include "report/item_selection.h"
#include "report/output_settings.h"
#include "report/report_context.h"

namespace {

// The language strings of one measure (0 where the measure has none).
struct MeasureWords {
  int singular, plural, percent, ofMaximum, since, sortName;
};

// Indexed by DataColumn of the report's class (0..15). Row 4: redirected requests.
// clang-format off
constexpr MeasureWords kMeasureWords[16] = {
    // REQUESTS
    {LS_REQUEST, LS_REQUESTS, LS_PERCENT_OF_REQUESTS, LS_PERCENT_OF_MAXIMUM_REQUESTS, 0,
     LS_NUMBER_OF_REQUESTS},
    // REQUESTS7
    {LS_REQUEST_LAST_7_DAYS, LS_REQUESTS_LAST_7_DAYS, LS_PERCENT_OF_REQUESTS_LAST_7_DAYS,
     LS_PERCENT_OF_MAXIMUM_REQUESTS_LAST_7_DAYS, 0, LS_NUMBER_OF_REQUESTS_LAST_7_DAYS},
    // PAGES
    {LS_PAGE_REQUEST, LS_PAGE_REQUESTS, LS_PERCENT_OF_PAGE_REQUESTS,
     LS_PERCENT_OF_MAXIMUM_PAGE_REQUESTS, 0, LS_NUMBER_OF_PAGE_REQUESTS},
    // PAGES7
    {LS_PAGE_REQUEST_LAST_7_DAYS, LS_PAGE_REQUESTS_LAST_7_DAYS,
     LS_PERCENT_OF_PAGE_REQUESTS_LAST_7_DAYS, LS_PERCENT_OF_MAXIMUM_PAGE_REQUESTS_LAST_7_DAYS, 0,
     LS_NUMBER_OF_PAGE_REQUESTS_LAST_7_DAYS},
    // REDIRECTS
    {LS_REDIRECTED_REQUEST, LS_REDIRECTED_REQUESTS, LS_PERCENT_OF_REDIRECTED_REQUESTS,
     LS_PERCENT_OF_MAXIMUM_REDIRECTED_REQUESTS, 0, LS_NUMBER_OF_REDIRECTED_REQUESTS},
    // REDIRECTS7
    {LS_REDIRECTED_REQUEST_LAST_7_DAYS, LS_REDIRECTED_REQUESTS_LAST_7_DAYS,
     LS_PERCENT_OF_REDIRECTED_REQUESTS_LAST_7_DAYS,
     LS_PERCENT_OF_MAXIMUM_REDIRECTED_REQUESTS_LAST_7_DAYS, 0,
     LS_NUMBER_OF_REDIRECTED_REQUESTS_LAST_7_DAYS},
    // FAILURES
    {LS_FAILED_REQUEST, LS_FAILED_REQUESTS, LS_PERCENT_OF_FAILED_REQUESTS,
     LS_PERCENT_OF_MAXIMUM_FAILED_REQUESTS, 0, LS_NUMBER_OF_FAILED_REQUESTS},
    // FAILURES7
    {LS_FAILED_REQUEST_LAST_7_DAYS, LS_FAILED_REQUESTS_LAST_7_DAYS,
     LS_PERCENT_OF_FAILED_REQUESTS_LAST_7_DAYS, LS_PERCENT_OF_MAXIMUM_FAILED_REQUESTS_LAST_7_DAYS,
     0, LS_NUMBER_OF_FAILED_REQUESTS_LAST_7_DAYS},
    // LASTDATE
    {0, 0, 0, 0, LS_WITH_A_REQUEST_SINCE, LS_DATE_OF_MOST_RECENT_REQUEST},
    // REDIRLASTDATE
    {0, 0, 0, 0, LS_WITH_A_REDIRECTED_REQUEST_SINCE, LS_DATE_OF_MOST_RECENT_REDIRECTED_REQUEST},
    // FAILLASTDATE
    {0, 0, 0, 0, LS_WITH_A_FAILED_REQUEST_SINCE, LS_DATE_OF_MOST_RECENT_FAILED_REQUEST},
    // FIRSTDATE
    {0, 0, 0, 0, LS_WITH_A_FIRST_REQUEST_SINCE, LS_DATE_OF_FIRST_REQUEST},
    // REDIRFIRSTDATE
    {0, 0, 0, 0, LS_WITH_A_FIRST_REDIRECTED_REQUEST_SINCE, LS_DATE_OF_FIRST_REDIRECTED_REQUEST},
    // FAILFIRSTDATE
    {0, 0, 0, 0, LS_WITH_A_FIRST_FAILED_REQUEST_SINCE, LS_DATE_OF_FIRST_FAILED_REQUEST},
    // BYTES
    {LS_BYTE_OF_TRAFFIC, LS_BYTES_OF_TRAFFIC, LS_PERCENT_OF_TRAFFIC, LS_PERCENT_OF_MAXIMUM_TRAFFIC,
     0, LS_AMOUNT_OF_TRAFFIC},
    // BYTES7
    {LS_BYTE_OF_TRAFFIC_LAST_7_DAYS, LS_BYTES_OF_TRAFFIC_LAST_7_DAYS,
     LS_PERCENT_OF_TRAFFIC_LAST_7_DAYS, LS_PERCENT_OF_MAXIMUM_TRAFFIC_LAST_7_DAYS, 0,
     LS_AMOUNT_OF_TRAFFIC_LAST_7_DAYS},
};
// clang-format on

// A floor or sort code (REQUESTS, REQUESTS7, PAGES, PAGES7, DATE, FIRSTDATE, BYTES, BYTES7)
// as the DataColumn of the report's class.
unsigned classMeasure(unsigned code, ReportClass statusClass) {
  const unsigned shift = statusClass == ReportClass::REDIRECT  ? 1
                         : statusClass == ReportClass::FAILURE ? 2
                                                               : 0;
  switch (code) {
    case REQUESTS:
      return REQUESTS + 4 * (shift != 0) + 2 * (shift == 2);
    case REQUESTS7:
      return REQUESTS7 + 4 * (shift != 0) + 2 * (shift == 2);
    case PAGES:
    case PAGES7:
    case BYTES:
    case BYTES7:
      return code;
    case LASTDATE:
      return LASTDATE + shift;
    default:
      return FIRSTDATE + shift;  // FIRSTDATE and any other code
  }
}

bool isDateCode(unsigned code) { return code == LASTDATE || code == FIRSTDATE; }

void text(ReportContext& ctx, const char* piece) { ctx.ops->proseText(ctx, piece); }
void text(ReportContext& ctx, const std::string& piece) { text(ctx, piece.c_str()); }
void text(ReportContext& ctx, int string) { text(ctx, langText(ctx, string)); }

// String 308 or 311 with the size prefix name in place of its "?".
std::string prefixedBytesWords(const ReportContext& ctx, bool seven, unsigned power) {
  std::string words =
      langText(ctx, seven ? LS_PREFIXED_BYTES_OF_TRAFFIC_LAST_7_DAYS : LS_PREFIXED_BYTES_OF_TRAFFIC);
  size_t mark = words.find('?');
  if (mark != std::string::npos)
    words.replace(mark, 1, langText(ctx, LS_KILO - 1 + static_cast<int>(power)));
  return words;
}

unsigned prefixPower(char unit) {
  static constexpr char kPrefixes[] = "kMGTPEZY";
  const char* p = unit ? std::strchr(kPrefixes, unit) : nullptr;
  return p ? static_cast<unsigned>(p - kPrefixes) + 1 : 0;
}

}  // namespace

int measurePluralString(int report, unsigned code) {
  return kMeasureWords[classMeasure(code, reportInfo(static_cast<unsigned>(report)).statusClass)]
      .plural;
}

std::string fillPlaceholders(const char* text, const std::string& first,
                             const std::string& second) {
  std::string out;
  const std::string* next[2] = {&first, &second};
  unsigned used = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      if (used < 2) out += *next[used++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void writeListingLine(ReportContext& ctx, int report, unsigned long count, const RunSpan* span) {
  const Settings* s = ctx.settings;
  const ReportInfo& info = reportInfo(static_cast<unsigned>(report));
  const ReportSettings& rs = s->reports[report];
  const int title = info.title;
  const int g = reportNounGender(ctx, report);
  const OutputOps* ops = ctx.ops;
  Floor floor = rs.floor;
  const unsigned measure = classMeasure(floor.quantity, info.statusClass);
  const MeasureWords& words = kMeasureWords[measure];
  const bool topN = floor.value < 0;

  ops->proseStart(ctx);
  if (topN) {
    // Compared as a real number: a floor of -1e300 asks for more rows than any report has.
    const double wanted = std::trunc(0.00000001 - floor.value);
    if (static_cast<double>(count) >= wanted) {
      const unsigned long n = static_cast<unsigned long>(wanted);
      if (n == 1) {
        text(ctx, fillPlaceholders(langText(ctx, LS_LISTING_TOP_ONE_M + g), langText(ctx, title + 1)));
      } else {
        text(ctx, fillPlaceholders(langText(ctx, LS_LISTING_TOP_N_M + g), std::to_string(n),
                                   langText(ctx, title + 2)));
      }
      text(ctx, " ");
      text(ctx, 288);
      text(ctx, " ");
      text(ctx, words.sortName);
      if (n == 1) {
        text(ctx, ".");
        ops->proseEnd(ctx);
        return;
      }
      floor.value = 0;  // the floor phrase is said
    } else {
      floor = Floor{1, 0, floor.quantity};  // fewer rows than asked for: worded as a floor of 1
    }
  }
  if (!topN || floor.value > 0) {
    text(ctx, fillPlaceholders(langText(ctx, LS_LISTING_ALL_M + g), langText(ctx, title + 2)));
    // A plain count floor is said as the smallest whole count it lets through, so 1.5r reads
    // "at least 2 requests" and 0.5r, which lets every item through, reads as no floor.
    const double whole = std::floor(floor.value + 1 - 0.00000001);
    if (whole >= 2 || floor.unit != 0 || floor.quantity != REQUESTS) {
      if (isDateCode(floor.quantity)) {
        const TimeCode code = static_cast<TimeCode>(floor.value + 0.00000001);
        if (span && code > span->first) {
          text(ctx, " ");
          text(ctx, words.since);
          text(ctx, " ");
          text(ctx,
               formatTimeCode(ctx, langText(ctx, LS_DATE_FORMAT_LISTING), code, MONTHS_BY_STYLE));
        }
      } else if (floor.value > 0) {
        text(ctx, " ");
        text(ctx, 289);
        text(ctx, " ");
        if (floor.unit == '%' || floor.unit == ':') {
          ops->proseNumber(ctx, floor.value);
          text(ctx, floor.unit == '%' ? words.percent : words.ofMaximum);
        } else if (floor.unit != 0) {
          ops->proseNumber(ctx, floor.value);
          text(ctx, " ");
          text(ctx, prefixedBytesWords(ctx, floor.quantity == BYTES7, prefixPower(floor.unit)));
        } else {
          char number[400];  // "%.0f" of any double fits
          std::snprintf(number, sizeof number, "%.0f", whole);
          text(ctx, number);
          text(ctx, " ");
          text(ctx, whole == 1 ? words.singular : words.plural);
        }
      }
    }
  }

  text(ctx, ", ");
  SortBy sortBy = rs.sortBy;
  if (topN && sortBy == RANDOM) sortBy = rs.floor.quantity;
  if (sortBy == ALPHABETICAL) {
    const bool numeric = std::strcmp(langText(ctx, title + 1), langText(ctx, LS_STATUS_CODE_NOUN)) == 0;
    text(ctx, (numeric ? 358 : 355) + g);
  } else if (sortBy == RANDOM) {
    text(ctx, 361 + g);
  } else {
    text(ctx, 318 + g);
    text(ctx, " ");
    text(ctx, kMeasureWords[classMeasure(sortBy, info.statusClass)].sortName);
  }
  text(ctx, ".");
  ops->proseEnd(ctx);
}
