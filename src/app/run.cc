// The run, stage by stage: configuration, then the settings report or the cache files, the
// logfiles, the stores, the cache output and the report.
#include "app/run.h"

#include <cstdio>
#include <new>

#include "base/diagnostics.h"
#include "base/pool.h"
#include "config/check_settings.h"
#include "config/config_reader.h"
#include "config/defaults.h"
#include "config/finish_settings.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "config/settings_report.h"
#include "input/format_commands.h"
#include "input/line_context.h"
#include "input/line_pipeline.h"
#include "input/log_format.h"
#include "input/logfile_loop.h"
#include "input/parallel_reader.h"
#include "input/source.h"
#include "output/output_selection.h"
#include "report/report_driver.h"
#include "store/cache_file.h"
#include "store/dns.h"
#include "store/item_hash.h"

namespace {

// Auto-detection has rebuilt the LOGFORMAT list: the logfile reads on with it, with only the
// fields the run needs.
bool adoptNewFormats(Settings* s, LogFileEntry* entry) {
  entry->formats = gLogFormatList;
  return checkLogfileItems(s, entry) != nullptr;
}

void closeLogfile(Settings* s, LogFileEntry* entry) {
  closeSource(entry, s->cacheFiles, s->logfiles, "logfile", &s->window, &s->totals);
}

// The cache output's name is checked (and its temporary file made) before any input is read,
// so that a long run does not fail only at its end.
void readCacheFiles(Settings* s) {
  prepareCacheOutput(s);
  for (LogFileEntry* entry = s->cacheFiles; entry; entry = entry->next) {
    if (openSource(entry, "cache file")) readCache(s, entry);
    closeSource(entry, s->cacheFiles, nullptr, "cache file", &s->window, &s->totals);
  }
}

void readRunLogfiles(Settings* s) {
  LogfileSteps steps = runLogfileSteps(readingThreads());
  LineCounter counter;
  counter.frequency = s->run.progressFreq;
  counter.nextMark = static_cast<uint32_t>(counter.frequency);
  LineContext* cx = newLineContext();
  readLogfiles(steps, s, cx, s->logfiles, &counter);
  deleteLineContext(cx);
}

// Hash tables to lists, for the reports.
void finishStores(Settings* s) {
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind)
    if (s->hashes[kind]) s->itemLists[kind] = itemHashToList(s->hashes[kind]);
}

}  // namespace

LogfileSteps runLogfileSteps(unsigned threads) {
  LogfileSteps steps;
  steps.adoptNewFormats = adoptNewFormats;
  steps.closeLogfile = closeLogfile;
  steps.threads = threads;
  return steps;
}

void resetProcessState() {
  // Process-wide state that a run leaves behind and the start-up below does not set afresh;
  // each line goes when its state becomes part of a value the run owns. The run before may
  // have ended with its diagnostics in an ERRFILE and its banner and trailer written.
  if (!diagnosticsIsStderr()) fclose(gDiagnostics.channel);
  gDiagnostics = DiagnosticsState();
  resetCacheReader();  // the warning about old cache files comes once per run
  dnsReset();          // the answers the run before looked up or read
}

Settings* configureRun(int argc, char** argv) {
  resetProcessState();
  applyProcessDefaults(argv[0]);
  Settings* settings = new (allocOrFail(sizeof(Settings))) Settings();
  applyDefaults(settings);
  gSourceLinks.formatFlags = formatFlagsOf;
  gSourceLinks.nextFormat = nextFormatNode;
  gSourceLinks.listFormats = listFormats;
  readConfiguration(settings, argc, argv);
  checkSettings(settings);
  finishSettings(settings);
  selectOutput(settings);
  initLinePipeline(settings, nullptr);
  // Host names that end in a digit are looked up once DNS is prepared.
  if (settings->run.dns != DNS_NONE) gLinePipeline.options.resolveHost = dnsResolve;
  return settings;
}

int runConfigured(Settings* settings) {
  if (settings->run.settingsReport) {
    writeSettingsReport(stdout, settings);
    fflush(stdout);
    return 0;
  }
  readCacheFiles(settings);
  readRunLogfiles(settings);
  closeDnsFiles();
  finishStores(settings);
  writeCache(settings);
  writeReport(settings);
  return 0;
}

int runProgram(int argc, char** argv) { return runConfigured(configureRun(argc, argv)); }
