// Process plumbing for the end-to-end tests.
#include "e2e/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Does one read of at most 64 KiB and appends what arrived. At end of file or on an error the
// string stays as it was, which runOvelin takes to mean that the stream has closed.
void drain(int fd, std::string* into) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) into->append(buffer, static_cast<size_t>(n));
}

}  // namespace

BinaryRun runOvelin(const std::vector<std::string>& args, const BinaryOptions& options) {
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) abort();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    // A setup step that fails in the child ends it with 127, as a failed execvp does, so the test
    // sees an exit code and no second copy of the test program runs on.
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(127);
    // Opened after the chdir, so a relative name is taken from workingDirectory. Descriptor 1 then
    // no longer leads to the pipe, and run.out stays empty.
    if (!options.stdoutFile.empty()) {
      int fd = open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0) _exit(127);
      dup2(fd, 1);
      close(fd);
    }
    if (options.fileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG instead of ending the process.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.memoryLimit > 0) {
      // Resource limits survive the exec, so setting them here binds the binary and leaves the
      // test process alone.
      rlimit limit{rlim_t(options.memoryLimit), rlim_t(options.memoryLimit)};
      setrlimit(RLIMIT_DATA, &limit);
    }
    std::vector<char*> argv;
    std::string binary = options.program.empty() ? OVELIN_BINARY : options.program;
    argv.push_back(binary.data());
    // execvp takes pointers to writable characters, so the constant arguments are copied first.
    // The copies must not be changed once their addresses are in argv.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent must give up its copies of the write ends, or reading the output would never reach
  // end of file after the child exits.
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  if (!options.stdinText.empty()) {
    // A binary that ends before reading all its input must not take the test down with it.
    signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    while (done < options.stdinText.size()) {
      ssize_t n = write(inPipe[1], options.stdinText.data() + done,
                        options.stdinText.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  // Closing the write end is what gives the binary end of file on its standard input.
  if (!options.keepStdinOpen) close(inPipe[1]);

  BinaryRun run;
  auto start = std::chrono::steady_clock::now();
  bool signalled = options.signalAfterMs == 0;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    // The 20 ms timeout lets the signal and the time limit below be checked even while the binary
    // prints nothing.
    poll(fds, 2, 20);
    if (fds[0].revents) {
      size_t before = run.out.size();
      drain(outPipe[0], &run.out);
      if (run.out.size() == before) outOpen = false, fds[0].fd = -1;
    }
    if (fds[1].revents) {
      size_t before = run.err.size();
      drain(errPipe[0], &run.err);
      if (run.err.size() == before) errOpen = false;
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    if (!signalled && elapsed >= options.signalAfterMs) {
      kill(pid, options.signalNumber);
      signalled = true;
    }
    if (elapsed > 60000) {  // a hung binary must not hang the suite
      kill(pid, SIGKILL);
      break;
    }
  }
  if (options.keepStdinOpen) close(inPipe[1]);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

BinaryRun runShell(const std::string& command) {
  BinaryRun run;
  // popen captures standard output only, so standard error is sent into the same stream and
  // run.err stays empty.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string makeTempDir() {
  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char pattern[] = "/tmp/ovelin-test-XXXXXX";
  char* dir = mkdtemp(pattern);
  if (!dir) abort();
  return dir;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
