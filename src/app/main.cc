// ovelin's entry point: the stages of a run, wired to the subsystems that carry them out.
#include <cstdio>
#include <cstring>
#include <new>

#include "config/check_settings.h"
#include "config/config_reader.h"
#include "config/defaults.h"
#include "config/finish_settings.h"
#include "config/pipeline_setup.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "config/settings_report.h"
#include "config/store_setup.h"
#include "input/cache_reader.h"
#include "input/format_commands.h"
#include "input/line_context.h"
#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/parallel_reader.h"
#include "input/source.h"
#include "report/report_driver.h"
#include "base/diagnostics.h"
#include "app/driver.h"
#include "base/pool.h"
#include "store/cache_file.h"
#include "store/dns.h"
#include "store/item_hash.h"
#include "store/stores.h"

namespace {

// ---- The run's state beside its settings (the stores, the line pipeline's rules, the cache
// reading and output): owned here, where the run is assembled, until the app layer's run
// value owns it; the stages below reach it, since the driver hands them the settings only.
struct RunState {
  Stores stores;
  LinePipeline pipeline;
  LineRun lines;
  CacheReading cacheReading;
  CacheOutput cacheOutput;
  DnsResolver dns;
};
RunState gRunState;
// ---- end of the run's state

Settings* configure(int argc, char** argv) {
  applyProcessDefaults(argv[0]);
  Settings* settings = new (allocOrFail(sizeof(Settings))) Settings();
  applyDefaults(settings);
  gSourceLinks.formatFlags = formatFlagsOf;
  gSourceLinks.nextFormat = nextFormatNode;
  gSourceLinks.listFormats = listFormats;
  readConfiguration(settings, argc, argv);
  checkSettings(settings);
  finishSettings(settings);
  RunState& run = gRunState;
  // Host-name resolution: the DNS file read and, at level WRITE, the lock and DNS files opened
  // (or the back-off to LOOKUP), once the settings are final.
  if (gRun.dns != DNS_NONE && !gRun.settingsReport) dnsLoad(&run.dns, dnsSettingsOf(gRun));
  if (!gRun.settingsReport) setUpStores(settings, &run.stores);
  makeLinePipeline(settings, nullptr, &run.pipeline);
  // Host names that end in a digit are looked up once DNS is prepared.
  if (gRun.dns != DNS_NONE) {
    run.pipeline.options.resolveHost = dnsResolve;
    run.pipeline.options.resolver = &run.dns;
  }
  run.lines = LineRun{&run.pipeline, &run.stores, &settings->window};
  return settings;
}

LogFileEntry* logfiles(Settings* s) { return s->logfiles; }

bool settingsReportWanted(const Settings*) { return gRun.settingsReport; }

void writeSettingsReportStage(Settings* s) {
  writeSettingsReport(stdout, s);
  fflush(stdout);
}

// The cache output's name is checked (and its temporary file made) before any input is read,
// so that a long run does not fail only at its end.
LogFileEntry* cacheFiles(Settings* s) {
  prepareCacheOutput(s->cacheOutFile, &gRunState.cacheOutput);
  return s->cacheFiles;
}

bool openCacheFile(LogFileEntry* entry) { return openSource(entry, "cache file", gRun.uncompress); }

void readCacheFile(Settings*, LogFileEntry* entry) {
  readCache(gRunState.lines, &gRunState.cacheReading, entry);
}

void closeCacheFile(Settings* s, LogFileEntry* entry) {
  closeSource(entry, s->cacheFiles, nullptr, "cache file", &s->window, &gRunState.stores.totals);
}

// The context must not carry bytes or field values over from the previous file.
bool startFile(Settings*, LineContext* cx, LogFileEntry* entry) {
  resetLineReader(cx, entry);
  return startLogfile(entry, gRun.uncompress);
}

// Auto-detection has rebuilt the LOGFORMAT list: the logfile reads on with it, with only the
// fields the run needs.
bool adoptNewFormats(Settings* s, LogFileEntry* entry) {
  entry->formats = gLogFormatList;
  return checkLogfileItems(s, entry) != nullptr;
}

void processLineStage(Settings*, LineContext* cx, FormatListNode* node) {
  processLine(gRunState.lines, cx, node);
}

void corruptLineStage(Settings*, LineContext* cx, size_t furthest) { corruptLine(cx, furthest); }

bool readInParallel(const RunStages& stages, Settings* s, LineContext* cx, LogFileEntry* entry,
                    LineCounter* counter) {
  return readLinesInParallel(stages, s, gRunState.lines, cx, entry, counter,
                             readingThreads(gRun.threads));
}

void closeLogfile(Settings* s, LogFileEntry* entry) {
  closeSource(entry, s->cacheFiles, s->logfiles, "logfile", &s->window, &gRunState.stores.totals);
}

void finishStores(Settings*) { finishItemLists(&gRunState.stores); }

void writeCacheOutput(Settings* s) {
  writeCache(s->cacheOutFile, &gRunState.cacheOutput, gRunState.stores, s->window,
             s->needs.bucketsPerDay);
}

void writeReportStage(Settings* s) { writeReport(s, &gRunState.stores, &gRunState.pipeline); }

}  // namespace

int main(int argc, char** argv) {
  RunStages stages{};
  stages.configure = configure;
  stages.settingsReportWanted = settingsReportWanted;
  stages.writeSettingsReport = writeSettingsReportStage;
  stages.cacheFiles = cacheFiles;
  stages.openCacheFile = openCacheFile;
  stages.readCacheFile = readCacheFile;
  stages.closeCacheFile = closeCacheFile;
  stages.logfiles = logfiles;
  stages.newLineContext = newLineContext;
  stages.deleteLineContext = deleteLineContext;
  stages.startLogfile = startFile;
  stages.markLineStart = markLineStart;
  stages.parseLine = parseLine;
  stages.nextFormat = nextFormat;
  stages.distanceIntoLine = distanceIntoLine;
  stages.processLine = processLineStage;
  stages.corruptLine = corruptLineStage;
  stages.readInParallel = readInParallel;
  stages.adoptNewFormats = adoptNewFormats;
  stages.closeLogfile = closeLogfile;
  stages.finishStores = finishStores;
  stages.writeCacheOutput = writeCacheOutput;
  stages.writeReport = writeReportStage;
  runProgram(stages, argc, argv);
}
