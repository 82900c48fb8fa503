// Runs the built ovelin binary for end-to-end tests: arguments, optional standard input,
// captured standard output and standard error, exit code, and an optional signal.
#pragma once

#include <string>
#include <vector>

struct BinaryRun {
  int exitCode = -1;     // the exit status, or -1 when ended by a signal
  std::string out;       // standard output
  std::string err;       // standard error
};

struct BinaryOptions {
  std::string stdinText;        // written to standard input, then closed (unless keepStdinOpen)
  bool keepStdinOpen = false;   // leave standard input open (the binary blocks reading it)
  int signalAfterMs = 0;        // send signalNumber this long after start (0: none)
  int signalNumber = 0;
  std::string workingDirectory; // empty: the current one
  std::string program;          // empty: the built binary; a name without "/" is found in PATH
  std::string stdoutFile;       // non-empty: standard output goes to this file (not captured)
  long fileSizeLimit = 0;       // bytes a file written may reach (0: no limit); writes past it fail
  long memoryLimit = 0;         // bytes of data (heap) the binary may use (0: no limit)
};

BinaryRun runOvelin(const std::vector<std::string>& args, const BinaryOptions& options = {});

// Runs a command line through /bin/sh; out holds its standard output and error together.
BinaryRun runShell(const std::string& command);

// A fresh temporary directory for one test's files.
std::string makeTempDir();
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);
