// The run driver: start-up, the settings-report hook, the cache-file and logfile loops with
// the line counter and progress line, shutdown, signals and the one orderly exit.
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct Settings;
struct LogFileEntry;
struct FormatListNode;
struct LineCounter;
struct LineContext;  // the state of reading one stream of lines (input/line_context.h)

// Outcome of one format's attempt at the current line.
enum LineResult : uint8_t {
  LINE_NO_MATCH = 0,
  LINE_OK = 1,
  LINE_NEW_FORMAT = 2,
  LINE_UNDETECTABLE = 3,
  LINE_EOF = 255,
};

// The stages the driver runs, filled in by the subsystems that own them; a null slot is a
// stage with nothing to do.
struct RunStages {
  // Allocates and configures Settings: defaults, configuration files, command line, checks
  // and finalisation. Never null.
  Settings* (*configure)(int argc, char** argv);
  bool (*settingsReportWanted)(const Settings*);
  void (*writeSettingsReport)(Settings*);
  LogFileEntry* (*cacheFiles)(Settings*);
  LogFileEntry* (*logfiles)(Settings*);
  bool (*openCacheFile)(LogFileEntry*);
  void (*readCacheFile)(Settings*, LogFileEntry*);
  void (*closeCacheFile)(Settings*, LogFileEntry*);
  // The reading context the logfile loop owns and passes to the per-line operations, and
  // its release after the last logfile (null slots: no context).
  LineContext* (*newLineContext)();
  void (*deleteLineContext)(LineContext*);
  // The logfile loop's per-file and per-line operations; startLogfile makes the context read
  // the entry.
  bool (*startLogfile)(Settings*, LineContext*, LogFileEntry*);
  void (*markLineStart)(LineContext*);
  LineResult (*parseLine)(LineContext*, FormatListNode*);
  FormatListNode* (*nextFormat)(FormatListNode*);
  size_t (*distanceIntoLine)(const LineContext*);  // read position minus line start
  void (*processLine)(Settings*, LineContext*, FormatListNode*);
  void (*corruptLine)(Settings*, LineContext*, size_t furthest);
  // Reads and counts the rest of a started logfile (from the context's read position) on
  // several threads, exactly as the per-line operations above would (the lines it reads on
  // the calling thread go through readLinePass with these stages); false (nothing read)
  // leaves the file to them. Offered when a file starts and after adoptNewFormats.
  bool (*readInParallel)(const RunStages&, Settings*, LineContext*, LogFileEntry*,
                         LineCounter*);
  // After LINE_NEW_FORMAT: adopt the rebuilt formats; false when no item is analysed.
  bool (*adoptNewFormats)(Settings*, LogFileEntry*);
  void (*closeLogfile)(Settings*, LogFileEntry*);
  // Shutdown: hash tables to lists, cache output file, report.
  void (*finishStores)(Settings*);
  void (*writeCacheOutput)(Settings*);
  void (*writeReport)(Settings*);
};

// The line counter over all logfiles of the run (never reset between files).
struct LineCounter {
  uint32_t lines = 0;
  uint32_t nextMark = 0;
  unsigned long frequency = 0;
};

// The whole run; never returns (ends through exitProgram).
[[noreturn]] void runProgram(const RunStages& stages, int argc, char** argv);

// The logfile loop over one list (zip archives may add entries while it is walked).
void readLogfiles(const RunStages& stages, Settings* settings, LogFileEntry* list,
                  LineCounter* counter);

// Counts one line read; writes the progress line when the counter reaches its mark.
void countLine(LineCounter* counter);

// How one pass of the line loop ended: a line was counted or shown as corrupt; a line made
// new formats and they were adopted; the file ends there (the new formats have no item being
// analysed, or the layout cannot be detected; the message is given); no line is left.
enum class LinePass : uint8_t { LINE_READ, FORMATS_ADOPTED, FILE_ENDED, NO_MORE_DATA };

// One pass of the line loop over cx's next line: each of the entry's formats is tried in
// turn with the stages' per-line operations. The caller counts the pass (countLine).
LinePass readLinePass(const RunStages& stages, Settings* settings, LineContext* cx,
                      LogFileEntry* entry);

// The orderly exit: closes the network, removes a held DNS lock file, closes a diagnostics
// file, and ends the process with code.
[[noreturn]] void exitProgram(int code);

// An in-process harness (a fuzz target running many inputs in one process) may take over the
// orderly exit: when set, exitProgram calls it first with the exit code. The interceptor must
// not return (it jumps back into the harness); if it does, the exit goes on as usual.
using ExitInterceptor = void (*)(int code);
void setExitInterceptor(ExitInterceptor interceptor);

// The DNS lock file and DNS output file, opened at finalisation when DNS work needs them.
struct DnsRunFiles {
  FILE* output = nullptr;
  char* outputName = nullptr;
  FILE* lock = nullptr;
  char* lockName = nullptr;
};
extern DnsRunFiles gDnsFiles;
// Records the lock file's name for the signal handler (which may only unlink it).
void noteDnsLockFile(const char* name);

// Holds the termination and interrupt signals back while it lives (they are delivered when it
// ends). A file that the signal handler must remove is created and noted under one, so that
// no signal can end the run between the two and leave the file behind.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Records the name of a half-written file that must not outlive the run (the cache output
// before it is moved into place); nullptr forgets it. Every exit but the normal one (a fatal
// error, a signal) removes it; the signal handler only unlinks the prepared path.
void noteTemporaryFile(const char* name);

// Installs the termination and interrupt handlers; call after the program name is known.
void installSignalHandlers();
// Tells the signal handler which descriptor the diagnostics channel writes to.
void noteDiagnosticsDescriptor(int fd);

// Shutdown steps 1 and 2: closes the DNS output file and removes the lock file.
void closeDnsFiles();
