// The orderly exit and the signal handler. Their state is process-wide by necessity: a signal
// arrives for the process, not for a run, and its handler can reach no value a caller owns;
// the orderly exit is called from anywhere a fatal error is found.
#include "base/process_exit.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/diagnostics.h"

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

ExitInterceptor gExitInterceptor = nullptr;
// The thread that is ending the process (claimProcessEnd), 0 while none is. Process-wide
// because any thread may end the process.
std::atomic<pid_t> gEndingThread{0};
void (*gExitStep)() = nullptr;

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

}  // namespace

void installSignalHandlers() {
  const char* name = diagnostics().programName.c_str();
  snprintf(gTerminationLine, sizeof gTerminationLine, "%s: Received termination signal: exiting\n",
           name);
  snprintf(gInterruptLine, sizeof gInterruptLine, "%s: Received interrupt signal: exiting\n", name);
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

void noteLockFile(const char* name) { note(&gLockFile, name); }

void noteTemporaryFile(const char* name) { note(&gTemporaryFile, name); }

void setExitInterceptor(ExitInterceptor interceptor) { gExitInterceptor = interceptor; }

void setExitStep(void (*step)()) { gExitStep = step; }

void claimProcessEnd() {
  const pid_t self = gettid();
  pid_t none = 0;
  if (gEndingThread.compare_exchange_strong(none, self) || none == self) return;
  for (;;) pause();  // the other thread's exit ends this one
}

void exitProgram(int code) {
  claimProcessEnd();
  if (gExitInterceptor) {
    gEndingThread = 0;  // the harness goes on in this process with its next input
    gExitInterceptor(code);
  }
  if (gExitStep) gExitStep();
  if (gTemporaryFile.held) {
    gTemporaryFile.held = 0;
    unlink(gTemporaryFile.path);
  }
  if (!diagnosticsIsStderr()) {
    fclose(diagnostics().channel);
    diagnostics().channel = nullptr;
  }
  fflush(stdout);
  exit(code);
}
