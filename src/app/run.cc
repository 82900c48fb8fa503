// The run, stage by stage: configuration, then the settings report or the cache files, the
// logfiles, the stores, the cache output and the report.
#include "app/run.h"

#include <cstdio>

#include "base/diagnostics.h"
#include "base/process_exit.h"
#include "config/check_settings.h"
#include "config/config_reader.h"
#include "config/defaults.h"
#include "config/finish_settings.h"
#include "config/pipeline_setup.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "config/settings_report.h"
#include "config/store_setup.h"
#include "input/line_context.h"
#include "input/line_pipeline.h"
#include "input/logfile_loop.h"
#include "input/parallel_reader.h"
#include "input/source.h"
#include "output/output_selection.h"
#include "report/hierarchies.h"
#include "report/report_driver.h"
#include "store/cache_file.h"
#include "store/country_db.h"
#include "store/dns.h"
#include "store/item_hash.h"

namespace {

// Auto-detection has rebuilt the LOGFORMAT list: the logfile reads on with it, with only the
// fields the run needs.
bool adoptNewFormats(const Settings* s, LogFileEntry* entry, FormatListNode* formats) {
  entry->formats = formats;
  return checkLogfileItems(s, entry) != nullptr;
}

void closeLogfile(const Settings* s, const LineRun& run, LogFileEntry* entry) {
  closeSource(entry, s->cacheFiles, s->logfiles, "logfile", run.window, &run.stores->totals);
}

// The cache output's name is checked (and its temporary file made) before any input is read,
// so that a long run does not fail only at its end.
void readCacheFiles(Run* run) {
  Settings* s = &run->settings;
  prepareCacheOutput(s->cacheOutFile, &run->cacheOutput);
  for (LogFileEntry* entry = s->cacheFiles; entry; entry = entry->next) {
    if (openSource(entry, "cache file", s->run.uncompress))
      readCache(run->lines, &run->cacheReading, entry);
    closeSource(entry, s->cacheFiles, nullptr, "cache file", &run->window, &run->stores.totals);
  }
}

void readRunLogfiles(Run* run) {
  Settings* s = &run->settings;
  LogfileSteps steps = runLogfileSteps(s, readingThreads(s->run.threads));
  steps.kept = &run->parallel;
  LineCounter counter;
  counter.frequency = s->run.progressFreq;
  counter.nextMark = static_cast<uint32_t>(counter.frequency);
  LineContext* cx = newLineContext();
  cx->detectedFormats = s->logFormats;  // auto-detection rebuilds the configured list
  readLogfiles(steps, s, run->lines, cx, s->logfiles, &counter);
  deleteLineContext(cx);
}

}  // namespace

LogfileSteps runLogfileSteps(const Settings* settings, unsigned threads) {
  LogfileSteps steps;
  steps.adoptNewFormats = adoptNewFormats;
  steps.closeLogfile = closeLogfile;
  steps.threads = threads;
  steps.uncompress = settings->run.uncompress;
  return steps;
}

Run::~Run() {
  closeCountryDb(stores.countries);
  if (&::diagnostics() == &diagnostics) useDiagnostics(nullptr);
  // An ERRFILE is the run's own (the orderly exit closes it when the process ends first).
  if (diagnostics.channel) fclose(diagnostics.channel);
}

void configureRun(Run* run, int argc, char** argv) {
  useDiagnostics(&run->diagnostics);
  applyProcessDefaults(argv[0]);
  Settings* settings = &run->settings;
  applyDefaults(settings);
  readConfiguration(settings, argc, argv);
  checkSettings(settings);
  finishSettings(settings, &run->language);
  run->window.bounds = settings->window;
  // Host-name resolution: the DNS file read and, at level WRITE, the lock and DNS files opened
  // (or the back-off to LOOKUP), once the settings are final. The stores' columns follow the
  // reports and charts as finalisation leaves them, before the output is selected.
  const bool reading = !settings->run.settingsReport;
  if (reading) setUpStores(settings, reportCuts(), &run->stores);
  if (settings->run.dns != DNS_NONE && reading)
    dnsLoad(&run->dns, dnsSettingsOf(settings->run));
  selectOutput(settings, run->language, &run->report);
  run->report.window = &run->window;
  makeLinePipeline(settings, run->stores, nullptr, &run->pipeline);
  // Host names that end in a digit are looked up once DNS is prepared.
  if (settings->run.dns != DNS_NONE) {
    run->pipeline.options.resolveHost = dnsResolve;
    run->pipeline.options.resolver = &run->dns;
  }
  run->lines = LineRun{&run->pipeline, &run->stores, &run->window};
}

int runConfigured(Run* run) {
  Settings* settings = &run->settings;
  if (settings->run.settingsReport) {
    writeSettingsReport(stdout, settings);
    fflush(stdout);
    return 0;
  }
  readCacheFiles(run);
  readRunLogfiles(run);
  closeDnsFiles(&run->dns);
  finishItemLists(&run->stores, kindsFedFirstByATree(settings, run->stores));
  writeCache(settings->cacheOutFile, &run->cacheOutput, run->stores, run->window,
             settings->needs.bucketsPerDay);
  writeReport(settings, &run->stores, &run->pipeline, &run->report);
  return 0;
}

void runProgram(int argc, char** argv) {
  int code;
  {
    Run run;
    configureRun(&run, argc, argv);
    code = runConfigured(&run);
  }
  // The run has given back what it held (its blocks, contexts and read-ahead bytes, its error
  // file) before the libraries' own exit handlers run.
  exitProgram(code);
}
