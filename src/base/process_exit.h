// How the process ends: the one orderly exit (which a harness may take over), the signal
// handler for termination and interrupts, and the half-written files both of them remove.
#pragma once

#include <signal.h>

// The orderly exit: takes the exit step (the DNS code's lock file), removes a noted temporary
// file, closes a diagnostics file, flushes standard output and ends the process with code.
// Every end of a run but the signal handler's comes here.
[[noreturn]] void exitProgram(int code);

// Makes the calling thread the one that ends the process, and returns; a thread that calls it
// while another one is ending the process waits there until that one's exit ends it too. So
// two reading threads that run out of memory at once give one fatal message, whole, and the
// clean-up runs once. fatal and exitProgram call it first.
void claimProcessEnd();

// A harness that runs code of the program in its own process (a fuzz target feeding many
// inputs to one process) may take over the orderly exit: when set, exitProgram calls the
// interceptor first with the exit code. The interceptor must not return: it ends the thread
// the code runs on (pthread_exit), and the harness goes on with its next input. If it does
// return, the exit goes on as usual. nullptr removes it.
using ExitInterceptor = void (*)(int code);
void setExitInterceptor(ExitInterceptor interceptor);

// The one step of clean-up that code above this layer asks the orderly exit to take first
// (the DNS code closes and removes its lock file, with its messages); nullptr removes it.
void setExitStep(void (*step)());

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

// The files that must not outlive the run, by name (copied); nullptr forgets one. The signal
// handler unlinks both. The lock file (the DNS lock) is removed by the exit step of the code
// that holds it; the temporary file (the cache output before it is moved into place) by every
// exit but the normal one, which has moved it into place and forgotten it.
void noteLockFile(const char* name);
void noteTemporaryFile(const char* name);

// Installs the termination and interrupt handlers; call after the program name is known.
void installSignalHandlers();
// Tells the signal handler which descriptor the diagnostics channel writes to.
void noteDiagnosticsDescriptor(int fd);
