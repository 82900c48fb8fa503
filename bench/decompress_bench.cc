// The sources alone: one pass of readSource over the generated log compressed as one file of
// each kind (made once beside the log with the gzip, bzip2, xz and zstd tools), in reads of
// a block's size as the parallel reader makes them. Reports MB/s of the data given out, the
// speed at which one thread can feed the line pipeline from such a file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_log.h"
#include "input/logfile_entry.h"
#include "input/source.h"

namespace {

constexpr size_t READ_BYTES = 128 * 1024;

// The log compressed with command into path + suffix (once); the file's name, or "".
std::string compressedLog(const char* suffix, const char* command) {
  std::string log = benchLogPath();
  if (!ensureBenchLog(log)) return "";
  std::string path = log + suffix;
  std::string line = "test -s " + path + " || " + command + " <" + log + " >" + path;
  return system(line.c_str()) == 0 ? path : "";
}

void readWhole(benchmark::State& state, const char* suffix, const char* command) {
  std::string path = compressedLog(suffix, command);
  if (path.empty()) {
    state.SkipWithError("no benchmark log");
    return;
  }
  std::vector<char> buffer(READ_BYTES);
  size_t bytes = 0;
  for (auto _ : state) {
    LogFileEntry entry;
    std::string name = path;
    entry.name = name.data();
    if (!openSource(&entry, "logfile", nullptr)) {
      state.SkipWithError("cannot open the log");
      return;
    }
    for (size_t n; (n = readSource(&entry, buffer.data(), buffer.size())) > 0;) bytes += n;
    DateWindow window;
    FileCounters totals;
    closeSource(&entry, nullptr, &entry, "logfile", &window, &totals);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_ReadPlain(benchmark::State& state) { readWhole(state, ".copy", "cat"); }
void BM_ReadGzip(benchmark::State& state) { readWhole(state, ".gz", "gzip -6"); }
void BM_ReadBzip2(benchmark::State& state) { readWhole(state, ".bz2", "bzip2 -9"); }
void BM_ReadXz(benchmark::State& state) { readWhole(state, ".xz", "xz -3 -T4"); }
void BM_ReadZstd(benchmark::State& state) { readWhole(state, ".zst", "zstd -q -3 -T4"); }

BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBzip2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadZstd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
