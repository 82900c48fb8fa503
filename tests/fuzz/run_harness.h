// A run configured by the program's own start-up (app/run: defaults, the given switches,
// checks and finalisation, the line pipeline), for the fuzz targets that feed whole files to
// one run.
#pragma once

#include <string>
#include <vector>

#include "app/run.h"
#include "config/settings.h"
#include "fuzz_support.h"

namespace fuzz {

// The run started with these switches (the program name first is added); it lives as long as
// the harness that keeps it. The diagnostics go to /dev/null again afterwards, whatever the
// switches said.
inline Run* configureRun(std::vector<std::string> args) {
  args.insert(args.begin(), "ovelin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run* run = new Run;
  ::configureRun(run, static_cast<int>(argv.size() - 1), argv.data());
  diagnostics().channel = fopen("/dev/null", "w");
  return run;
}

// Writes data to path, replacing what it held; false when it cannot.
inline bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  fwrite(data, 1, size, f);
  return fclose(f) == 0;
}

}  // namespace fuzz
