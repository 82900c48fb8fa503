// The signal handler and the orderly exit: the files they remove, and the exit interceptor.
#include "base/process_exit.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "base/diagnostics.h"

namespace {

TEST(ProcessExitDeathTest, SignalRemovesAHeldLockFile) {
  char path[] = "/tmp/ovelin-lock-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EXIT(
      {
        Diagnostics child;
        useDiagnostics(&child);
        diagnostics().programName = "ovelin";
        installSignalHandlers();
        noteLockFile(path);
        raise(SIGTERM);
      },
      testing::ExitedWithCode(2), "^ovelin: Received termination signal: exiting\n$");
  EXPECT_NE(access(path, F_OK), 0) << "the lock file is gone";
}

// An interceptor that ends the thread the exiting code runs on, as the fuzz harness's does.
int gInterceptedCode = -1;
void endThread(int code) {
  gInterceptedCode = code;
  pthread_exit(nullptr);
}

TEST(ProcessExit, InterceptorEndsTheExitingThreadAndTheProcessGoesOn) {
  setExitInterceptor(endThread);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, nullptr, [](void*) -> void* { exitProgram(3); }, nullptr),
            0);
  pthread_join(thread, nullptr);
  setExitInterceptor(nullptr);
  EXPECT_EQ(gInterceptedCode, 3);
}

}  // namespace
