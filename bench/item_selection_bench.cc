// selectItems over a report of 1,000,000 distinct names: request paths with skewed counts
// sorted by requests (every item shown, and the top 50), by bytes, alphabetically, and host
// names sorted alphabetically by their host keys. The list is put back in its first order
// before every run, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "report/item_selection.h"
#include "store/item_hash.h"
#include "store/item_record.h"

namespace {

// Also the range of the random draw behind the request counts, so a new value changes the skew as
// well as the length of the list.
constexpr size_t kItems = 1000000;

struct Report {
  std::vector<ItemEntry*> entries;  // the list in its first order
};

// The fixed seed repeats the same data from run to run, so timings of one build can be compared.
Report makeReport(bool hosts) {
  std::mt19937 random(42);
  Report report;
  report.entries.reserve(kItems);
  char buffer[160];
  for (size_t i = 0; i < kItems; ++i) {
    if (hosts) {
      // Every third name is a numeric address, the rest are names under com or org.
      if (i % 3 == 0)
        std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", unsigned(random() % 256),
                      unsigned(random() % 256), unsigned(random() % 256), unsigned(i % 256));
      else
        std::snprintf(buffer, sizeof buffer, "host-%zu.net%u.example.%s", i,
                      unsigned(random() % 1000), i % 2 ? "com" : "org");
    } else {
      std::snprintf(buffer, sizeof buffer, "/section%u/sub%u/item-%zu.html", unsigned(i % 40),
                    unsigned(random() % 997), i);
    }
    auto* e = static_cast<ItemEntry*>(poolAlloc(&gItemPool, sizeof(ItemEntry)));
    *e = ItemEntry{};
    // buffer is overwritten for the next item, so the name has to be copied into the pool.
    e->name = poolCopy(&gItemPool, buffer);
    e->own = recordNew(COUNTER_COLUMNS, false);
    // Skewed counts: most items are seen once, a few thousands of times.
    const uint32_t requests = 1 + uint32_t(1000000.0 / double(1 + random() % kItems));
    // A draw of 0 gives 1000001 requests, a draw of 999 gives 1001, and draws from 500000 up give
    // 2.
    e->own->counters[REQUESTS] = requests;
    e->own->bytes = double(requests) * double(1 + random() % 50000);
    report.entries.push_back(e);
  }
  return report;
}

// Threads the entries together again in vector order. The last next is cleared explicitly because
// an earlier sort may have left it pointing at another entry, which would close the list into a
// loop. The report must not be empty, as back() and front() need an element.
ItemEntry* relink(const Report& report) {
  for (size_t i = 0; i + 1 < report.entries.size(); ++i)
    report.entries[i]->next = report.entries[i + 1];
  report.entries.back()->next = nullptr;
  return report.entries.front();
}

// Built on the first call and kept, so the benchmarks on paths share one set of entries. Const
// covers the vector of pointers and not the entries, which relink changes.
const Report& pathReport() {
  static const Report report = makeReport(false);
  return report;
}
const Report& hostReport() {
  static const Report report = makeReport(true);
  return report;
}

void runSelect(benchmark::State& state, const Report& report, Floor floor, SortBy sortBy,
               bool hostLike) {
  SelectOptions options;
  options.floor = floor;
  options.sortBy = sortBy;
  options.hostLike = hostLike;
  options.slots = reportSlots(&fullColumnMap(), ReportClass::SUCCESS);
  for (auto _ : state) {
    state.PauseTiming();
    ItemEntry* first = relink(report);
    ItemEntry* second = nullptr;
    state.ResumeTiming();
    SelectFigures figures;
    SelectResult result;
    selectItems(&first, &second, options, &figures, &result);
    benchmark::DoNotOptimize(first);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kItems));
}

void BM_SelectSortByRequests(benchmark::State& state) {
  runSelect(state, pathReport(), Floor{0, 0, REQUESTS}, REQUESTS, false);
}
void BM_SelectTop50ByRequests(benchmark::State& state) {
  // A floor of -50 without a unit asks for the top 50, the same value parseFloor builds from
  // "-50R".
  runSelect(state, pathReport(), Floor{-50, 0, REQUESTS}, REQUESTS, false);
}
void BM_SelectSortByBytes(benchmark::State& state) {
  runSelect(state, pathReport(), Floor{0, 0, REQUESTS}, BYTES, false);
}
void BM_SelectSortAlphabetically(benchmark::State& state) {
  runSelect(state, pathReport(), Floor{0, 0, REQUESTS}, ALPHABETICAL, false);
}
void BM_SelectHostsAlphabetically(benchmark::State& state) {
  runSelect(state, hostReport(), Floor{0, 0, REQUESTS}, ALPHABETICAL, true);
}

}  // namespace

BENCHMARK(BM_SelectSortByRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectTop50ByRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectSortByBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectSortAlphabetically)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectHostsAlphabetically)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
