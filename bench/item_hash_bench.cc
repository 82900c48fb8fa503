// itemAdd over a realistic mix of names: request paths with a skewed popularity (most lines
// hit a few hundred pages, a long tail is seen once or twice), host addresses arriving in
// runs, and table growth from 8 buckets to a million entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/pool.h"
#include "store/item_hash.h"

namespace {

std::vector<std::string> makePaths(size_t n) {
  static const char* kTypes[] = {".html", ".gif", ".png", ".css", ".js", "/", ".php?id="};
  std::mt19937 random(42);
  std::vector<std::string> paths;
  paths.reserve(n);
  char buffer[160];
  for (size_t i = 0; i < n; ++i) {
    unsigned type = random() % 7;
    std::snprintf(buffer, sizeof buffer, "/section%u/sub%u/item-%zu%s%s", unsigned(i % 40),
                  unsigned(i % 997), i, kTypes[type], type == 6 ? std::to_string(i).c_str() : "");
    paths.push_back(buffer);
  }
  return paths;
}

// A sequence of indices into names with a Zipf-like skew (exponent about 1).
std::vector<uint32_t> makeSkewedSequence(size_t distinct, size_t length) {
  std::mt19937 random(7);
  std::vector<double> weights(distinct);
  for (size_t i = 0; i < distinct; ++i) weights[i] = 1.0 / double(i + 1);
  std::discrete_distribution<uint32_t> pick(weights.begin(), weights.end());
  std::vector<uint32_t> sequence(length);
  for (uint32_t& index : sequence) index = pick(random);
  return sequence;
}

StringPool newPool() { return StringPool{nullptr, nullptr, nullptr, nullptr, nullptr, 8}; }

// The names of a sequence laid out one after another, as the reader meets them in a log.
struct NameStream {
  std::vector<char> text;
  std::vector<uint32_t> offsets;
};
NameStream makeStream(const std::vector<std::string>& names, const std::vector<uint32_t>& order) {
  NameStream stream;
  for (uint32_t index : order) {
    stream.offsets.push_back(uint32_t(stream.text.size()));
    stream.text.insert(stream.text.end(), names[index].begin(), names[index].end());
    stream.text.push_back('\0');
  }
  return stream;
}

// Looks up names of a filled table, as most lines of a long log do.
void BM_ItemAddKnownNames(benchmark::State& state) {
  const size_t distinct = size_t(state.range(0));
  std::vector<std::string> paths = makePaths(distinct);
  constexpr size_t kLines = 1 << 20;
  NameStream stream = makeStream(paths, makeSkewedSequence(distinct, kLines));
  StringPool workspace = newPool();
  ItemHash* table = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  for (const std::string& p : paths) {
    poolCopy(&workspace, p);
    itemAdd(&workspace, table, 4, nullptr, PAGE_DECIDE, false);
  }
  size_t i = 0;
  for (auto _ : state) {
    const char* name = stream.text.data() + stream.offsets[i++ & (kLines - 1)];
    poolCopy(&workspace, name);
    benchmark::DoNotOptimize(itemAdd(&workspace, table, 4, nullptr, PAGE_DECIDE, false));
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["buckets"] = table->size;
  poolReleaseBlocks(&workspace);
}
BENCHMARK(BM_ItemAddKnownNames)->Arg(1000)->Arg(100000)->Arg(1000000);

// Inserts distinct names into an empty table, growing it all the way.
void BM_ItemAddNewNames(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  std::vector<std::string> paths = makePaths(n);
  for (auto _ : state) {
    StringPool workspace = newPool();
    ItemHash* table = itemHashNew(ITEM_HASH_INITIAL_SIZE);
    for (const std::string& p : paths) {
      poolCopy(&workspace, p);
      benchmark::DoNotOptimize(itemAdd(&workspace, table, 4, nullptr, PAGE_DECIDE, true));
    }
    state.PauseTiming();
    itemHashToList(table);
    poolReleaseBlocks(&workspace);
    poolReleaseBlocks(&gItemPool);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * n));
}
BENCHMARK(BM_ItemAddNewNames)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Host names arrive in runs (a client fetches a page and its images), so the previous-name
// memory answers most lines without hashing.
void BM_ItemAddRepeatedHosts(benchmark::State& state) {
  std::mt19937 random(3);
  std::vector<std::string> hosts;
  char buffer[32];
  for (unsigned i = 0; i < 50000; ++i) {
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", 10 + i % 200, i % 251, i % 13, i % 256);
    hosts.push_back(buffer);
  }
  std::vector<uint32_t> skew = makeSkewedSequence(hosts.size(), 1 << 16);
  std::vector<uint32_t> sequence;
  for (uint32_t h : skew)
    for (unsigned run = 1 + random() % 8; run; --run) sequence.push_back(h);
  StringPool workspace = newPool();
  ItemHash* table = itemHashNew(ITEM_HASH_INITIAL_SIZE);
  PreviousItem previous;
  size_t i = 0;
  for (auto _ : state) {
    poolCopy(&workspace, hosts[sequence[i++ % sequence.size()]]);
    benchmark::DoNotOptimize(itemAddRepeated(&previous, &workspace, table, 4, nullptr));
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  poolReleaseBlocks(&workspace);
}
BENCHMARK(BM_ItemAddRepeatedHosts);

}  // namespace

BENCHMARK_MAIN();
