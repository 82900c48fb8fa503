// The one assembly of a run, used alike by main, the tests, the fuzz targets and the
// benchmarks: its configuration, made from a clean process state, and its stages in order.
#pragma once

#include "input/logfile_loop.h"

struct Settings;

// Puts back what a run before this one in the process may have left in process-wide state,
// so that every run starts as the first; configureRun calls it first.
void resetProcessState();

// A run's configuration as the program's start-up makes it: the process state reset, the
// process defaults (argv[0] is the program name), Settings from the defaults, the
// configuration files and the command line, checks and finalisation, and the line pipeline
// (with host look-ups when DNS is on). A bad configuration, -help and -version end the
// process through exitProgram. The Settings live to the end of the process.
Settings* configureRun(int argc, char** argv);

// The rest of a configured run, stage by stage: the settings report when asked for (and then
// nothing else), or the cache files, the logfiles, the DNS files closed, the stores finished,
// the cache output and the report. Returns the exit code, 0; a fatal error ends the process
// through exitProgram.
int runConfigured(Settings* settings);

// The logfile loop's steps as a run takes them, reading each file with `threads` threads:
// the defaults, with the configuration's adoption of formats that auto-detection makes and
// the close with the run's summaries and totals.
LogfileSteps runLogfileSteps(unsigned threads);

// The whole run of main: configureRun, then runConfigured.
int runProgram(int argc, char** argv);
