// The classifiers and tree cuts over realistic names: user agents of current browsers and
// robots through the browser and OS classifiers, referrers through the search-word cut, and
// hosts and requests through the domain, organisation, directory and file type cuts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/arg_kinds.h"
#include "config/run_settings.h"
#include "report/classifiers.h"
#include "report/hierarchies.h"
#include "report/search_terms.h"
#include "base/lists.h"

namespace {

// The size of this list scales the item count in BM_ClassifyAgents, so strings can be added or
// removed freely.
const std::vector<std::string> kAgents = {
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36",
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/17.1 Safari/605.1.15",
    "Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0",
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
    "Gecko) Version/17.1 Mobile/15E148 Safari/604.1",
    "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
    "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Mobile Safari/537.36",
};

// The cut works as an iterator: a null start asks for the first piece, each later call gets the
// previous bounds back, and a start left null ends the loop. The count gives the caller a result
// to pass to DoNotOptimize.
size_t drain(CutFunction cut, const char* name, const void* arg) {
  size_t pieces = 0;
  const char* start = nullptr;
  const char* end = nullptr;
  for (cut(&start, &end, name, arg); start; cut(&start, &end, name, arg)) ++pieces;
  return pieces;
}

void BM_ClassifyAgents(benchmark::State& state) {
  for (auto _ : state)
    for (const std::string& agent : kAgents) {
      benchmark::DoNotOptimize(browserOf(agent.c_str()));
      benchmark::DoNotOptimize(operatingSystemOf(agent.c_str(), nullptr));
    }
  // One item is one agent put through both classifiers: with six agents, 100 iterations count as
  // 600 items.
  state.SetItemsProcessed(int64_t(state.iterations() * kAgents.size()));
}
BENCHMARK(BM_ClassifyAgents);

void BM_SearchWords(benchmark::State& state) {
  PairList* engines = nullptr;
  appendPair(&engines, "http://www.bing.com/*", "q");
  appendPair(&engines, "http://www.google.*/*", "q");
  // This address fits the second pattern, not the first. Its q argument sits between two others
  // and holds five words joined by plus signs, one with a leading minus and one with a dot.
  const std::string referrer =
      "http://www.google.com/search?client=firefox&hl=en&q=cheap+red+shoes+-boots+size.10&ie=UTF-8";
  for (auto _ : state) benchmark::DoNotOptimize(drain(searchWords, referrer.c_str(), engines));
  state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SearchWords);

void BM_TreeCuts(benchmark::State& state) {
  // The empty braces make every list null, so only the one for uk gets an entry; data refers to
  // this array, which must outlive the loop.
  PairList* domLevel[DOMLEVEL_LISTS] = {};
  appendPair(&domLevel[domLevelIndex("uk")], "uk", "3");
  const TreeCutArg data = {false, domLevel};
  const char* hosts[] = {"crawl-66-249-66-1.googlebot.com", "host.cs.ox.ac.uk", "10.1.2.3",
                         "2001:db8::1"};
  const char* requests[] = {"/images/2024/03/photo.large.jpg", "/", "/a/b/c/d/e/f/index.html",
                            "/dl/archive.tar.gz?mirror=2"};
  for (auto _ : state) {
    for (const char* host : hosts) {
      benchmark::DoNotOptimize(drain(domainCut, host, CUT_DATA));
      benchmark::DoNotOptimize(drain(organisationCut, host, &data));
    }
    for (const char* request : requests) {
      benchmark::DoNotOptimize(drain(directoryCut, request, CUT_DATA));
      benchmark::DoNotOptimize(drain(extensionCut, request, CUT_DATA));
    }
  }
  // The 8 is four hosts plus four requests, each put through two cuts, so one iteration makes 16
  // drain calls; it must change with either array.
  state.SetItemsProcessed(int64_t(state.iterations() * 8));
}
BENCHMARK(BM_TreeCuts);

}  // namespace

BENCHMARK_MAIN();
