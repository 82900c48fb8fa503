// The line reader and the line pipeline together on a generated combined log, read as a run
// reads it: every line parsed with the COMBINED formats and counted into stores that keep all
// counters, with all six kinds at one LOWMEM level (the benchmark's argument). The cost of
// the pipeline per line is this benchmark's time per line minus line_reader_bench's. The log
// is made by ../shared/bench/genlog.py (or OVELIN_BENCH_LOG names another file).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run.h"
#include "bench/bench_log.h"
#include "config/settings.h"
#include "input/line_context.h"
#include "input/logfile_loop.h"
#include "store/item_hash.h"

namespace {

// A run configured by the program's own start-up: every report on, so that the stores keep
// all counters, and all six kinds at one LOWMEM level; the log is its one logfile.
Run* benchRun(const std::string& path, unsigned level) {
  std::vector<std::string> args = {"ovelin", "-G", "+O/dev/null", "+CALL ON",
                                   "+CLOGFORMAT COMBINED"};
  for (const char* kind : {"VHOST", "FILE", "USER", "REF", "BROW", "HOST"})
    args.push_back("+C" + std::string(kind) + "LOWMEM " + std::to_string(level));
  args.push_back(path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run* run = new Run;  // lives to the end of the benchmark process
  configureRun(run, int(argv.size() - 1), argv.data());
  return run;
}

// One pass over the run's logfile with the run's logfile loop, on one thread; the lines read.
size_t readFile(Run* run) {
  static LineContext* cx = newLineContext();
  LogFileEntry* entry = run->settings.logfiles;
  entry->kind = SOURCE_CLOSED;  // a run opens each entry once; the benchmark opens it again
  entry->handle = nullptr;
  LineCounter counter;
  readLogfiles(runLogfileSteps(&run->settings, 1), &run->settings, run->lines, cx, entry, &counter);
  return counter.lines - 1;  // the last pass finds no line
}

void BM_LinePipelineCombined(benchmark::State& state) {
  std::string path = benchLogPath();
  if (!ensureBenchLog(path)) {
    state.SkipWithError("no benchmark log (run genlog.py)");
    return;
  }
  struct stat st;
  stat(path.c_str(), &st);
  Run* run = benchRun(path, unsigned(state.range(0)));
  size_t lines = 0;
  for (auto _ : state) {
    lines = readFile(run);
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
