// The time reports over a year of five-minute slots (365 days of 288): the Five-Minute
// Report (105,120 rows, each dated, with its bar), the Daily Report folded from the same
// store, and the Five-Minute Summary, all in plain text written to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "config/language_files.h"
#include "config/settings.h"
#include "output/shared_ops.h"
#include "report/report_context.h"
#include "report/report_run.h"
#include "report/time_reports.h"
#include "base/timecode.h"

namespace {

// The report member keeps pointers to language and window beside it, so a copied Year would still
// point into the first one.
struct Year {
  Settings settings;
  LanguageTexts language;
  DateWindow window;  // the run's window, its day series a year long
  ReportRun report;

  Year() {
    const char* days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char** strings = language.strings;
    // Every slot is filled first, so that a text not set below is an empty string.
    for (unsigned i = 0; i < LANGUAGE_STRING_COUNT; ++i) strings[i] = "";
    strings[15] = "request";
    strings[16] = "requests";
    strings[19] = "Time";
    strings[17] = "Date";
    strings[264] = "reqs";
    strings[268] = "pages";
    strings[272] = "bytes";
    strings[273] = "?bytes";
    strings[62] = "k";
    strings[63] = "M";
    strings[371] = "%D-%m-%Y";
    strings[376] = "%D-%m-%Y %H:%n%x%I:%o";
    strings[377] = "%H:%n%x%I:%o";
    for (int d = 0; d < 7; ++d) language.dayNames[d] = days[d];
    for (int m = 0; m < 12; ++m) language.monthNames[m] = months[m];
    // Both widths match the three-letter names above and must change with them.
    language.dayNameWidth = 3;
    language.monthNameWidth = 3;
    language.noonWidth = 2;
    report.language = &language;
    report.window = &window;

    settings.output = ASCII;
    // The style table is chosen from settings.output, which must be set first.
    report.ops = styleTable(settings.output);
    for (ReportSettings& r : settings.reports) {
      r.columns.col[0] = 1;  // R
      r.columns.col[1] = 3;  // P
      r.columns.col[2] = 5;  // B
      r.columns.col[3] = COLUMN_END;
    }
    // The fixed seed gives the same requests in every run, so timings can be compared.
    std::mt19937 random(42);
    const TimeCode start = codeFromFields(2024, 0, 1, 0, 0);
    for (TimeCode minute = 0; minute < 365 * MINUTES_PER_DAY; minute += 5) {
      uint32_t requests = random() % 40;
      // About one slot in 40 draws 0 and is not added, so the series has gaps.
      if (requests == 0) continue;
      // Pages come from whole-number division: 39 requests give 9 pages and 97,500 bytes, and
      // fewer than 4 give no page. The 288 slots a day follow from the five-minute step and must
      // agree with it.
      addToDaySeries(&window, start + minute, requests, requests / 4, requests * 2500.0,
                     288);
    }
  }
};

// Built on the first call and shared by all three benchmarks; writeToNull calls it before its
// timed loop, so filling the year is not measured.
Year& year() {
  static Year y;
  return y;
}

// The report number must suit the writer that summary selects. The stream is opened once for all
// iterations, so opening and closing it are not timed.
void writeToNull(benchmark::State& state, bool summary, int report) {
  Year& y = year();
  ReportContext ctx;
  ctx.out = fopen("/dev/null", "w");
  ctx.settings = &y.settings;
  ctx.run = &y.report;
  ctx.ops = y.report.ops;
  for (auto _ : state) {
    if (summary)
      writeTimeSummary(ctx, report, y.window, 288);
    else
      writeTimeReport(ctx, report, y.window, 288);
  }
  fclose(ctx.out);
}

void FiveMinuteReport(benchmark::State& state) { writeToNull(state, false, REP_FIVEREP); }
void DailyReport(benchmark::State& state) { writeToNull(state, false, REP_DAYREP); }
void FiveMinuteSummary(benchmark::State& state) { writeToNull(state, true, REP_FIVESUM); }

BENCHMARK(FiveMinuteReport)->Unit(benchmark::kMillisecond);
BENCHMARK(DailyReport)->Unit(benchmark::kMillisecond);
BENCHMARK(FiveMinuteSummary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
