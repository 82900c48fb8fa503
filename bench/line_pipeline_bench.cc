// The line reader and the line pipeline together on a generated combined log: every line
// parsed with the COMBINED formats and counted into stores that keep all counters, with all
// six kinds at one LOWMEM level (the benchmark's argument). The cost of the pipeline per
// line is this benchmark's time per line minus line_reader_bench's. The log is made by
// ../shared/bench/genlog.py (or OVELIN_BENCH_LOG names another file).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/defaults.h"
#include "config/pipeline_setup.h"
#include "config/settings.h"
#include "input/format_commands.h"
#include "input/line_context.h"
#include "input/line_pipeline.h"
#include "bench/bench_log.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/source.h"
#include "store/columns.h"
#include "store/item_hash.h"
#include "store/stores.h"

namespace {

ColumnMap gMaps[ITEM_KIND_COUNT];
CountScript gScripts[ITEM_KIND_COUNT];

// A run's settings, stores and pipeline as the finalisation leaves them, with stores for
// every kind at one level.
struct BenchRun {
  Settings* settings;
  Stores stores;
  LinePipeline pipeline;
  LineRun lines;
};

BenchRun* benchRun(uint8_t level) {
  applyProcessDefaults("ovelin");
  BenchRun* run = new BenchRun;
  Settings* s = run->settings = new Settings;
  applyDefaults(s);
  Stores& stores = run->stores;
  stores.sizeRanges = makeRangeTable(kFileSizeBounds);
  stores.statusRanges = makeRangeTable(kStatusCodeBounds);
  stores.procTimeRanges = makeRangeTable(kProcTimeBounds);
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    stores.hashes[k] = itemHashNew(ITEM_HASH_INITIAL_SIZE);
    gMaps[k] = fullColumnMap();
    gScripts[k] = fullCountScript();
    stores.columnMaps[k] = &gMaps[k];
    stores.countScripts[k] = &gScripts[k];
    s->lowMem[k] = level;
  }
  for (unsigned c = 0; c < 600; ++c)
    s->statusTable[c] = c < 100   ? STATUS_UNCOUNTED
                        : c < 200 ? STATUS_INFORMATIONAL
                        : c < 300 ? STATUS_SUCCESS
                        : c < 400 ? STATUS_REDIRECT
                                  : STATUS_FAILURE;
  s->statusTable[304] = STATUS_SUCCESS;
  s->needs.bucketsPerDay = 24;
  makeLinePipeline(s, nullptr, &run->pipeline);
  run->lines = LineRun{&run->pipeline, &run->stores, &s->window};
  return run;
}

void readFile(BenchRun* run, const std::string& path, FormatListNode* formats, size_t* lines) {
  LogFileEntry entry;
  std::string name = path;
  entry.name = name.data();
  entry.formats = formats;
  static LineContext* cx = newLineContext();
  resetLineReader(cx, &entry);
  if (!openSource(&entry, "logfile", nullptr)) return;
  for (;;) {
    markLineStart(cx);
    LineResult result = LINE_NO_MATCH;
    FormatListNode* node = formats;
    size_t furthest = 0;
    for (; node; node = node->next) {
      result = parseLine(cx, node);
      if (result != LINE_NO_MATCH) break;
      if (distanceIntoLine(cx) > furthest) furthest = distanceIntoLine(cx);
    }
    if (result == LINE_EOF) break;
    if (result == LINE_OK)
      processLine(run->lines, cx, node);
    else
      corruptLine(cx, furthest);
    ++*lines;
  }
  closeSource(&entry, nullptr, nullptr, "logfile", run->lines.window, &run->stores.totals);
}

void BM_LinePipelineCombined(benchmark::State& state) {
  std::string path = benchLogPath();
  if (!ensureBenchLog(path)) {
    state.SkipWithError("no benchmark log (run genlog.py)");
    return;
  }
  struct stat st;
  stat(path.c_str(), &st);
  BenchRun* run = benchRun(uint8_t(state.range(0)));
  FormatListNode* formats = nullptr;
  setLogFormat(&formats, "LOGFORMAT", "COMBINED", -1);
  size_t lines = 0;
  for (auto _ : state) {
    lines = 0;
    readFile(run, path, formats, &lines);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["files"] = run->stores.hashes[unsigned(ItemKind::FILE)]->count;
  state.counters["hosts"] = run->stores.hashes[unsigned(ItemKind::HOST)]->count;
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ns/line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(st.st_size) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LinePipelineCombined)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
