// The run's spine: each stage in its fixed order, the loop that feeds logfile lines to the
// formats and the line pipeline, the progress line, signals and the orderly exit.
#include "app/driver.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <new>

#include "config/run_settings.h"
#include "config/settings.h"
#include "input/logfile_entry.h"
#include "base/diagnostics.h"
#include "base/platform.h"

DnsRunFiles gDnsFiles;

namespace {

// Everything the signal handler touches is prepared here, outside it: it may only call
// write(2), unlink(2) and _exit(2).
char gTerminationLine[320];
char gInterruptLine[320];
// A file the signal handler removes, by the path copied when it was noted.
struct NotedFile {
  char path[4096];
  volatile sig_atomic_t held = 0;
};
NotedFile gLockFile;       // the DNS lock file
NotedFile gTemporaryFile;  // the cache output before it is moved into place
volatile sig_atomic_t gChannelFd = STDERR_FILENO;

void note(NotedFile* file, const char* name) {
  file->held = 0;
  if (!name) return;
  snprintf(file->path, sizeof file->path, "%s", name);
  file->held = 1;
}

void writeAll(int fd, const char* text) {
  size_t length = strlen(text);
  while (length > 0) {
    ssize_t n = write(fd, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void onSignal(int signalNumber) {
  const char* line = signalNumber == SIGTERM ? gTerminationLine : gInterruptLine;
  int channel = gChannelFd;
  writeAll(channel, line);
  if (channel != STDERR_FILENO) {
    // The same line without the program name.
    const char* shortLine = strstr(line, "Received ");
    if (shortLine) writeAll(STDERR_FILENO, shortLine);
  }
  if (gLockFile.held) unlink(gLockFile.path);
  if (gTemporaryFile.held) unlink(gTemporaryFile.path);
  _exit(2);
}

void removeLockFile() {
  if (!gDnsFiles.lock) return;
  fclose(gDnsFiles.lock);
  gDnsFiles.lock = nullptr;
  gLockFile.held = 0;
  if (unlink(gDnsFiles.lockName) != 0)
    warn('F', 1, "Trouble deleting DNS lock file %s", gDnsFiles.lockName);
  else
    debug('F', "Deleting DNS lock file %s", gDnsFiles.lockName);
}

}  // namespace

void installSignalHandlers() {
  const char* name = gDiagnostics.programName.c_str();
  snprintf(gTerminationLine, sizeof gTerminationLine,
           "%s: Received termination signal: exiting\n", name);
  snprintf(gInterruptLine, sizeof gInterruptLine, "%s: Received interrupt signal: exiting\n",
           name);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void noteDiagnosticsDescriptor(int fd) { gChannelFd = fd; }

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGINT);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void noteDnsLockFile(const char* name) { note(&gLockFile, name); }

void noteTemporaryFile(const char* name) { note(&gTemporaryFile, name); }

void closeDnsFiles() {
  if (gDnsFiles.output) {
    fclose(gDnsFiles.output);
    gDnsFiles.output = nullptr;
    debug('F', "Closing DNS output file %s", gDnsFiles.outputName);
  }
  removeLockFile();
}

namespace {
ExitInterceptor gExitInterceptor = nullptr;
}  // namespace

void setExitInterceptor(ExitInterceptor interceptor) { gExitInterceptor = interceptor; }

void exitProgram(int code) {
  if (gExitInterceptor) gExitInterceptor(code);
  closeNetwork();
  removeLockFile();
  if (gTemporaryFile.held) {
    gTemporaryFile.held = 0;
    unlink(gTemporaryFile.path);
  }
  if (!diagnosticsIsStderr()) {
    fclose(gDiagnostics.channel);
    gDiagnostics.channel = nullptr;
  }
  fflush(stdout);
  exit(code);
}

void countLine(LineCounter* counter) {
  ++counter->lines;
  if (counter->frequency == 0 || counter->lines != counter->nextMark) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  const char* format = "%s: [%02d:%02d:%02d] %lu lines read\n";
  const char* name = gDiagnostics.programName.c_str();
  fprintf(diagnosticsChannel(), format, name, local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<unsigned long>(counter->lines));
  if (!diagnosticsIsStderr())
    fprintf(stderr, format, name, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<unsigned long>(counter->lines));
  counter->nextMark += static_cast<uint32_t>(counter->frequency);
}

LinePass readLinePass(const RunStages& s, Settings* settings, LineContext* cx,
                      LogFileEntry* entry) {
  s.markLineStart(cx);
  size_t furthest = 0;
  for (FormatListNode* node = entry->formats; node;) {
    LineResult result = s.parseLine(cx, node);
    if (result == LINE_OK) {
      s.processLine(settings, cx, node);
      return LinePass::LINE_READ;
    }
    if (result == LINE_NO_MATCH) {
      size_t reached = s.distanceIntoLine(cx);
      if (reached > furthest) furthest = reached;
      node = s.nextFormat(node);
      if (!node) s.corruptLine(settings, cx, furthest);
      continue;
    }
    if (result == LINE_NEW_FORMAT) {
      if (s.adoptNewFormats(settings, entry)) return LinePass::FORMATS_ADOPTED;
      debug('F', "Ignoring logfile %s, which contains no items being analysed", entry->name);
      return LinePass::FILE_ENDED;
    }
    if (result == LINE_UNDETECTABLE) {
      warn('F', 1, "Can't auto-detect format of logfile %s: ignoring it", entry->name);
      return LinePass::FILE_ENDED;
    }
    return LinePass::NO_MORE_DATA;  // LINE_EOF
  }
  return LinePass::LINE_READ;  // no format matched: the line was shown as corrupt
}

// One file's lines: each line is tried against the entry's formats in turn.
static void readLines(const RunStages& s, Settings* settings, LineContext* cx, LogFileEntry* entry,
                      LineCounter* counter) {
  // The file goes to the parallel reader when it starts and whenever new formats are adopted;
  // it takes the file over only when no format can make new ones.
  bool offerParallel = s.readInParallel != nullptr;
  for (;;) {
    if (offerParallel) {
      offerParallel = false;
      if (s.readInParallel(s, settings, cx, entry, counter)) return;
    }
    LinePass pass = readLinePass(s, settings, cx, entry);
    countLine(counter);  // also on the pass that ends the file
    if (pass == LinePass::FILE_ENDED || pass == LinePass::NO_MORE_DATA) return;
    if (pass == LinePass::FORMATS_ADOPTED) offerParallel = s.readInParallel != nullptr;
  }
}

void readLogfiles(const RunStages& s, Settings* settings, LogFileEntry* list,
                  LineCounter* counter) {
  LineContext* cx = s.newLineContext ? s.newLineContext() : nullptr;
  // Zip archives insert entries after the current one, so the walk follows `next` afresh.
  for (LogFileEntry* entry = list; entry; entry = entry->next) {
    if (s.startLogfile(settings, cx, entry)) readLines(s, settings, cx, entry, counter);
    s.closeLogfile(settings, entry);
  }
  if (s.deleteLineContext) s.deleteLineContext(cx);
}

// Heap allocations outside the pools (strings, vectors) end the run as pool allocations do,
// through the orderly exit, so that no lock file or half-written file outlives it.
[[noreturn]] static void outOfMemory() { fatal("Ran out of memory: cannot continue"); }

void runProgram(const RunStages& s, int argc, char** argv) {
  std::set_new_handler(outOfMemory);
  // Start-up: the network layer, a lower priority, then configuration.
  if (!initNetwork()) fatal("unable to initialise winsock.dll");
  lowerPriority();
  Settings* settings = s.configure(argc, argv);
  if (s.settingsReportWanted && s.settingsReportWanted(settings)) {
    s.writeSettingsReport(settings);
    exitProgram(0);
  }

  if (s.cacheFiles) {
    for (LogFileEntry* entry = s.cacheFiles(settings); entry; entry = entry->next) {
      if (s.openCacheFile(entry)) s.readCacheFile(settings, entry);
      s.closeCacheFile(settings, entry);
    }
  }

  if (s.logfiles) {
    LineCounter counter;
    counter.frequency = settings->run.progressFreq;
    counter.nextMark = static_cast<uint32_t>(counter.frequency);
    readLogfiles(s, settings, s.logfiles(settings), &counter);
  }

  closeDnsFiles();
  if (s.finishStores) s.finishStores(settings);
  if (s.writeCacheOutput) s.writeCacheOutput(settings);
  if (s.writeReport) s.writeReport(settings);
  exitProgram(0);
}
