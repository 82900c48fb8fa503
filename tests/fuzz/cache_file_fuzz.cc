// Cache files of any bytes through the cache reader, as a run reads them before its logfiles:
// the source (compressed caches too), the header and type checks, the T and D lines, the time
// slots, the item lines of every kind with the include lists and LOWMEM levels, and the
// bucket lines. The first byte chooses one of the runs, which differ in LOWMEM and filters.
#include <unistd.h>

#include "input/cache_reader.h"
#include "run_harness.h"
#include "store/cache_file.h"

namespace {

struct CacheRun {
  Run* run = nullptr;
  CacheReading reading;
  Settings* settings = nullptr;
  LogFileEntry* entry = nullptr;
};

const std::string& cachePath() {
  static const std::string path = "/tmp/ovelin-fuzz-cache-" + std::to_string(getpid());
  return path;
}

CacheRun* configure(const std::vector<std::string>& extra) {
  fuzz::writeInput(cachePath(), nullptr, 0);
  std::vector<std::string> args = {"-G", "+COUTPUT PLAIN", "+O/dev/null",
                                   "+CCACHEFILE " + cachePath()};
  args.insert(args.end(), extra.begin(), extra.end());
  auto* run = new CacheRun;
  run->run = fuzz::configureRun(args);
  run->settings = &run->run->settings;
  run->entry = run->settings->cacheFiles;
  return run->entry ? run : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  if (size == 0) return 0;
  // One run per process (the configuration keeps process-wide state, such as the log formats):
  // it is chosen once, by the first input's first byte, and kept (libFuzzer's -seed decides
  // which a process gets).
  static CacheRun* run = nullptr;
  static bool built = false;
  if (!built) {
    built = true;
    static const std::vector<std::string> kRuns[] = {
        {},
        {"+CFILELOWMEM 3", "+CHOSTLOWMEM 2", "+CREFLOWMEM 3", "+CBROWLOWMEM 1"},
        {"+CFILEEXCLUDE *.gif", "+CHOSTINCLUDE 10.0.0.0/8", "+CFROM 240301", "+CTO 240331"},
    };
    FUZZ_GUARDED(run = configure(kRuns[data[0] % 3]));
  }
  if (!run || !fuzz::writeInput(cachePath(), data + 1, size - 1)) return 0;
  LogFileEntry* entry = run->entry;
  Settings* s = run->settings;
  // A run opens each entry once; the harness opens it again for every input.
  entry->kind = SOURCE_CLOSED;
  entry->handle = nullptr;
  FUZZ_GUARDED({
    if (openSource(entry, "cache file", nullptr))
      readCache(run->run->lines, &run->reading, entry);
  });
  if (entry->kind != SOURCE_CLOSED)
    FUZZ_GUARDED(closeSource(entry, s->cacheFiles, nullptr, "cache file", &run->run->window,
                             &run->run->stores.totals));
  return 0;
}
