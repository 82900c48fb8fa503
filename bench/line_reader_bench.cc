// The line reader alone on a generated combined log: every line parsed with the COMBINED
// formats and its texts given back, as the pipeline does for names it already stores.
// Reports lines per second and MB/s. The log is made by ../shared/bench/genlog.py (or
// OVELIN_BENCH_LOG names another file); a gzip variant only needs another file name once
// the sources decompress, so it is the same benchmark with a .gz log.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/field_parsers.h"
#include "input/format_commands.h"
#include "bench/bench_log.h"
#include "input/line_context.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/source.h"

namespace {

// One pass over the file; returns the lines matched and the corrupt ones.
void readFile(const std::string& path, FormatListNode* formats, size_t* lines, size_t* corrupt) {
  LogFileEntry entry;
  std::string name = path;
  entry.name = name.data();
  static LineContext* cx = newLineContext();
  startReading(cx, &entry);
  if (!openSource(&entry, "logfile", nullptr)) return;
  for (;;) {
    markLineStart(cx);
    LineResult result = LINE_NO_MATCH;
    FormatListNode* node = formats;
    for (; node; node = node->next) {
      result = parseLine(cx, node);
      if (result != LINE_NO_MATCH) break;
    }
    if (result == LINE_EOF) break;
    if (result == LINE_OK) {
      for (const FormatElement* e = node->format->first; e->entry; e = e->next)
        if (e->entry->text >= 0) poolUndoLast(&cx->textPools[e->entry->text]);
      ++*lines;
    } else {
      cx->buffer.readPos = cx->buffer.lineStart;
      skipToLineEnd(cx);
      skipLineEnd(cx);
      ++*corrupt;
    }
  }
  DateWindow window;
  FileCounters totals;
  closeSource(&entry, nullptr, nullptr, "logfile", &window, &totals);
}

void BM_LineReaderCombined(benchmark::State& state) {
  std::string path = benchLogPath();
  if (!ensureBenchLog(path)) {
    state.SkipWithError("no benchmark log (run genlog.py)");
    return;
  }
  struct stat st;
  stat(path.c_str(), &st);
  FormatListNode* formats = nullptr;
  setLogFormat(&formats, "LOGFORMAT", "COMBINED", -1);
  size_t lines = 0, corrupt = 0;
  for (auto _ : state) {
    lines = corrupt = 0;
    readFile(path, formats, &lines, &corrupt);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["corrupt"] = static_cast<double>(corrupt);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(st.st_size) / 1e6,
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LineReaderCombined)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
