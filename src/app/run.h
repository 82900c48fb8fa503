// The one assembly of a run, used alike by main, the tests, the fuzz targets and the
// benchmarks: its configuration, made from the process defaults, and its stages in order.
#pragma once

#include "base/diagnostics.h"
#include "config/language_files.h"
#include "config/settings.h"
#include "input/cache_reader.h"
#include "input/line_pipeline.h"
#include "input/logfile_loop.h"
#include "input/parallel_reader.h"
#include "report/report_run.h"
#include "store/cache_file.h"
#include "store/dns.h"
#include "store/stores.h"

// A run, a value its caller owns (main, a test, a fuzz target, a benchmark): its settings and
// the state of reading and counting that it passes down (the diagnostics in use while it
// lives, the stores, the line pipeline's rules, the date window that reading fills, the lines'
// view of the three, the cache reading and output, the DNS state, what the parallel reader
// keeps from file to file, the language loaded at finalisation and what the report is written
// with). Made in place and never copied, since the pipeline and lines point into it; one Run
// is configured once. Its end puts the process's own diagnostics back in use.
struct Run {
  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  ~Run();

  Settings settings;
  Diagnostics diagnostics;  // in use from the run's start (useDiagnostics)
  // What the reading threads read and what the counting thread writes line by line start on
  // cache lines of their own, so that no thread's writes evict another's reads (with them
  // sharing lines, eight threads read a large log about a third slower).
  alignas(64) Stores stores;
  alignas(64) LinePipeline pipeline;
  alignas(64) DateWindow window;  // starts from the settings' bounds
  alignas(64) LineRun lines;
  CacheReading cacheReading;
  CacheOutput cacheOutput;
  DnsResolver dns;
  alignas(64) ParallelKept parallel;
  LoadedLanguage language;
  ReportRun report;
};

// A run's configuration as the program's start-up makes it: the run's diagnostics put in use,
// the process defaults (argv[0] is the program name), Settings from the defaults, the
// configuration files and the command line, checks and finalisation, the DNS state (its file
// read when DNS is on), the stores and the line pipeline (with host look-ups when DNS is on),
// all made in run, a Run not configured before. A bad configuration, -help and -version end
// the process through exitProgram. What the stores and lists take from the pools lives to the
// end of the process.
void configureRun(Run* run, int argc, char** argv);

// The rest of a configured run, stage by stage: the settings report when asked for (and then
// nothing else), or the cache files, the logfiles, the DNS files closed, the stores finished,
// the cache output and the report. Returns the exit code, 0; a fatal error ends the process
// through exitProgram.
int runConfigured(Run* run);

// The logfile loop's steps as a run with settings takes them, reading each file with `threads`
// threads: the defaults, with the configuration's adoption of formats that auto-detection
// makes, the close with the run's summaries and totals, and the settings' UNCOMPRESS rules.
LogfileSteps runLogfileSteps(const Settings* settings, unsigned threads);

// The whole run of main: a Run in this frame, configured and run, then the orderly exit with
// its code once the run has ended (its DNS files closed, its error file closed, what it held
// given back). A fatal error exits from inside the run, which is alive until the process ends.
[[noreturn]] void runProgram(int argc, char** argv);
