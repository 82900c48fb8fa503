// The one assembly of a run, used alike by main, the tests, the fuzz targets and the
// benchmarks: its configuration, made from a clean process state, and its stages in order.
#pragma once

#include "base/diagnostics.h"
#include "config/language_files.h"
#include "input/cache_reader.h"
#include "input/line_pipeline.h"
#include "input/logfile_loop.h"
#include "report/report_run.h"
#include "store/cache_file.h"
#include "store/dns.h"
#include "store/stores.h"

struct Settings;

// A configured run: its settings and the state of reading and counting that it owns and passes
// down (the stores, the line pipeline's rules, the date window that reading fills, the lines'
// view of the three, the cache reading and output, the DNS state, the language loaded at
// finalisation and what the report is written with). Made in place and never copied, since the
// pipeline and lines point into it.
struct Run {
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Settings* settings = nullptr;
  Diagnostics diagnostics;  // in use from the run's start (useDiagnostics)
  Stores stores;
  LinePipeline pipeline;
  DateWindow window;  // starts from the settings' bounds
  LineRun lines;
  CacheReading cacheReading;
  CacheOutput cacheOutput;
  DnsResolver dns;
  LoadedLanguage language;
  ReportRun report;
};

// Puts back what a run before this one in the process may have left in process-wide state,
// so that every run starts as the first; configureRun calls it first.
void resetProcessState();

// A run's configuration as the program's start-up makes it: the process state reset, the
// process defaults (argv[0] is the program name), Settings from the defaults, the
// configuration files and the command line, checks and finalisation, the DNS state (its file
// read when DNS is on), the stores and the line pipeline (with host look-ups when DNS is on).
// A bad configuration, -help and -version end the process through exitProgram. The run and
// its Settings live to the end of the process.
Run* configureRun(int argc, char** argv);

// The rest of a configured run, stage by stage: the settings report when asked for (and then
// nothing else), or the cache files, the logfiles, the DNS files closed, the stores finished,
// the cache output and the report. Returns the exit code, 0; a fatal error ends the process
// through exitProgram.
int runConfigured(Run* run);

// The logfile loop's steps as a run with settings takes them, reading each file with `threads`
// threads: the defaults, with the configuration's adoption of formats that auto-detection
// makes, the close with the run's summaries and totals, and the settings' UNCOMPRESS rules.
LogfileSteps runLogfileSteps(const Settings* settings, unsigned threads);

// The whole run of main: configureRun, then runConfigured.
int runProgram(int argc, char** argv);
