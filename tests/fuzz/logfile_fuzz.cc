// Logfiles of any bytes through the whole reading path of a run: the source (plain, or gzip,
// bzip2 and zip by their magic bytes), the line reader, every built-in format and
// auto-detection, the line pipeline with its conversions, aliases and filters, the stores
// and the time buckets. The first byte chooses the logfile, and so its format.
#include <unistd.h>

#include <string>
#include <vector>

#include "input/line_context.h"
#include "input/logfile_entry.h"
#include "input/logfile_loop.h"
#include "run_harness.h"

namespace {

// One logfile per format; the last ones add settings that reach more of the pipeline.
const char* const kFormats[] = {
    "AUTO",         "COMBINED",    "COMMON",           "MS-COMMON",     "MICROSOFT-NA",
    "MICROSOFT-INT", "WEBSITE-NA", "WEBSITE-INT",      "WEBSTAR",       "EXTENDED",
    "MS-EXTENDED",  "WEBSTAR-EXTENDED", "MACHTTP",     "NETSCAPE",      "BROWSER",
    "REFERRER",
    "(%v %S %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b \"%f\" \"%B\" %T)",
};
constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

struct Harness {
  Run* run = nullptr;
  Settings* settings = nullptr;
  std::vector<LogFileEntry*> entries;
  std::vector<FormatListNode*> formats;
  std::vector<std::string> paths;
  LogfileSteps steps;
};

// One context for every input, as the item tables keep names in its text pools.
LineContext* sharedLineContext() {
  static LineContext* cx = newLineContext();
  return cx;
}

Harness* build() {
  Harness* h = new Harness;
  std::vector<std::string> args = {"-G", "+COUTPUT PLAIN", "+O/dev/null", "+CWARNINGS none",
                                   "+CCASE INSENSITIVE", "+CFILEALIAS /a/* /b/$1",
                                   "+CHOSTEXCLUDE 10.0.0.0/8", "+CREFEXCLUDE REGEXP:^x+y$",
                                   "+CSEARCHENGINE http://*google.*/* q"};
  for (size_t i = 0; i < kFormatCount; ++i) {
    std::string path = "/tmp/ovelin-fuzz-" + std::to_string(getpid()) + "-" +
                       std::to_string(i) + ".log";
    fuzz::writeInput(path, nullptr, 0);
    h->paths.push_back(path);
    args.push_back(std::string("+CLOGFORMAT ") + kFormats[i]);
    args.push_back(path);
  }
  h->run = fuzz::configureRun(args);
  h->settings = &h->run->settings;
  for (LogFileEntry* e = h->settings->logfiles; e; e = e->next) {
    h->entries.push_back(e);
    h->formats.push_back(e->formats);
  }

  sharedLineContext()->detectedFormats = h->settings->logFormats;  // as the run reads
  h->steps = runLogfileSteps(h->settings, 1);  // one thread, as the harness reads one file at a time
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  static Harness* h = nullptr;
  static bool built = false;
  if (!built) {
    built = true;
    FUZZ_GUARDED(h = build());
  }
  if (!h || size == 0 || h->entries.empty()) return 0;

  size_t index = data[0] % h->entries.size();
  if (!fuzz::writeInput(h->paths[index], data + 1, size - 1)) return 0;

  LogFileEntry* entry = h->entries[index];
  LogFileEntry* next = entry->next;
  entry->next = nullptr;
  entry->formats = h->formats[index];
  // A run opens each entry once; the harness opens it again for every input.
  entry->kind = SOURCE_CLOSED;
  entry->handle = nullptr;
  LineCounter counter;
  FUZZ_GUARDED(
      readLogfiles(h->steps, h->settings, h->run->lines, sharedLineContext(), entry, &counter));
  // A fatal error (too many corrupt lines) leaves the logfile open: close it here.
  if (entry->kind != SOURCE_CLOSED)
    FUZZ_GUARDED(h->steps.closeLogfile(h->settings, h->run->lines, entry));
  entry->next = next;
  return 0;
}
