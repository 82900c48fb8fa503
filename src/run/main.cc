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
#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/source.h"
#include "report/report_driver.h"
#include "run/diagnostics.h"
#include "run/driver.h"
#include "run/pool.h"
#include "store/item_hash.h"

namespace {

Settings* configure(int argc, char** argv) {
  applyProcessDefaults(argv[0]);
  Settings* settings = new (allocOrFail(sizeof(Settings))) Settings();
  applyDefaults(settings);
  gSourceLinks.formatFlags = formatFlagsOf;
  gSourceLinks.nextFormat = nextFormatNode;
  gSourceLinks.listFormats = listFormats;
  gSourceLinks.resetLineReader = resetLineReader;
  readConfiguration(settings, argc, argv);
  checkSettings(settings);
  finishSettings(settings);
  initLinePipeline(settings, nullptr);
  return settings;
}

LogFileEntry* logfiles(Settings* s) { return s->logfiles; }

bool settingsReportWanted(const Settings*) { return gRun.settingsReport; }

void writeSettingsReportStage(Settings* s) {
  writeSettingsReport(stdout, s);
  fflush(stdout);
}

// Cache files are not built yet. Each stage says so, so that a run never looks as if it did
// what it was asked and did not.

LogFileEntry* cacheFiles(Settings* s) {
  for (LogFileEntry* entry = s->cacheFiles; entry; entry = entry->next)
    warn('D', 1, "Reading cache files is not available yet: ignoring cache file %s",
         entry->name);
  return nullptr;
}

void writeCacheOutput(Settings* s) {
  if (strcmp(s->cacheOutFile, "none") != 0)
    warn('D', 1, "Writing cache files is not available yet: no cache output file %s",
         s->cacheOutFile);
}

bool startFile(Settings*, LogFileEntry* entry) { return startLogfile(entry); }

// Auto-detection has rebuilt the LOGFORMAT list: the logfile reads on with it, with only the
// fields the run needs.
bool adoptNewFormats(Settings* s, LogFileEntry* entry) {
  entry->formats = gLogFormatList;
  return checkLogfileItems(s, entry) != nullptr;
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
  stages.logfiles = logfiles;
  stages.startLogfile = startFile;
  stages.markLineStart = markLineStart;
  stages.parseLine = parseLine;
  stages.nextFormat = nextFormat;
  stages.distanceIntoLine = distanceIntoLine;
  stages.processLine = processLine;
  stages.corruptLine = corruptLine;
  stages.adoptNewFormats = adoptNewFormats;
  stages.closeLogfile = closeLogfile;
  stages.finishStores = finishStores;
  stages.writeCacheOutput = writeCacheOutput;
  stages.writeReport = writeReport;
  runProgram(stages, argc, argv);
}
