// ovelin's entry point: the stages of a run, wired to the subsystems that carry them out.
#include <cstdio>
#include <cstring>
#include <new>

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
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/parallel_reader.h"
#include "input/source.h"
#include "output/output_selection.h"
#include "report/report_driver.h"
#include "base/diagnostics.h"
#include "app/driver.h"
#include "base/pool.h"
#include "store/cache_file.h"
#include "store/dns.h"
#include "store/item_hash.h"

namespace {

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
  selectOutput(settings);
  initLinePipeline(settings, nullptr);
  // Host names that end in a digit are looked up once DNS is prepared.
  if (settings->run.dns != DNS_NONE) gLinePipeline.options.resolveHost = dnsResolve;
  return settings;
}

LogFileEntry* logfiles(Settings* s) { return s->logfiles; }

bool settingsReportWanted(const Settings* s) { return s->run.settingsReport; }

void writeSettingsReportStage(Settings* s) {
  writeSettingsReport(stdout, s);
  fflush(stdout);
}

// The cache output's name is checked (and its temporary file made) before any input is read,
// so that a long run does not fail only at its end.
LogFileEntry* cacheFiles(Settings* s) {
  prepareCacheOutput(s);
  return s->cacheFiles;
}

bool openCacheFile(LogFileEntry* entry) { return openSource(entry, "cache file"); }

void closeCacheFile(Settings* s, LogFileEntry* entry) {
  closeSource(entry, s->cacheFiles, nullptr, "cache file", &s->window, &s->totals);
}

// The context must not carry bytes or field values over from the previous file.
bool startFile(Settings*, LineContext* cx, LogFileEntry* entry) {
  resetLineReader(cx, entry);
  return startLogfile(entry);
}

// Auto-detection has rebuilt the LOGFORMAT list: the logfile reads on with it, with only the
// fields the run needs.
bool adoptNewFormats(Settings* s, LogFileEntry* entry) {
  entry->formats = gLogFormatList;
  return checkLogfileItems(s, entry) != nullptr;
}

bool readInParallel(const RunStages& stages, Settings* s, LineContext* cx, LogFileEntry* entry,
                    LineCounter* counter) {
  return readLinesInParallel(stages, s, cx, entry, counter, readingThreads());
}

void closeLogfile(Settings* s, LogFileEntry* entry) {
  closeSource(entry, s->cacheFiles, s->logfiles, "logfile", &s->window, &s->totals);
}

void finishStores(Settings* s) {
  for (unsigned kind = 0; kind < ITEM_KIND_COUNT; ++kind)
    if (s->hashes[kind]) s->itemLists[kind] = itemHashToList(s->hashes[kind]);
}

}  // namespace

int main(int argc, char** argv) {
  RunStages stages{};
  stages.configure = configure;
  stages.settingsReportWanted = settingsReportWanted;
  stages.writeSettingsReport = writeSettingsReportStage;
  stages.cacheFiles = cacheFiles;
  stages.openCacheFile = openCacheFile;
  stages.readCacheFile = readCache;
  stages.closeCacheFile = closeCacheFile;
  stages.logfiles = logfiles;
  stages.newLineContext = newLineContext;
  stages.deleteLineContext = deleteLineContext;
  stages.startLogfile = startFile;
  stages.markLineStart = markLineStart;
  stages.parseLine = parseLine;
  stages.nextFormat = nextFormat;
  stages.distanceIntoLine = distanceIntoLine;
  stages.processLine = processLine;
  stages.corruptLine = corruptLine;
  stages.readInParallel = readInParallel;
  stages.adoptNewFormats = adoptNewFormats;
  stages.closeLogfile = closeLogfile;
  stages.finishStores = finishStores;
  stages.writeCacheOutput = writeCache;
  stages.writeReport = writeReport;
  runProgram(stages, argc, argv);
}
