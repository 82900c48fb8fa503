// A run configured as the program's start-up does it (defaults, the given switches, checks and
// finalisation, the line pipeline), for the fuzz targets that feed whole files to one run.
#pragma once

#include <string>
#include <vector>

#include "config/check_settings.h"
#include "config/config_reader.h"
#include "config/finish_settings.h"
#include "config/pipeline_setup.h"
#include "config/run_settings.h"
#include "config/settings.h"
#include "config/store_setup.h"
#include "fuzz_support.h"
#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/source.h"
#include "store/stores.h"

namespace fuzz {

// A configured run: its settings, stores, line pipeline and the lines' view of them.
struct Run {
  Settings* settings = nullptr;
  Stores stores;
  LinePipeline pipeline;
  LineRun lines;
};

// The run started with these switches (the program name first is added). The diagnostics
// go to /dev/null again afterwards, whatever the switches said.
inline Run* configureRun(std::vector<std::string> args) {
  args.insert(args.begin(), "ovelin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  applyProcessDefaults("ovelin");
  Settings* settings = new Settings;
  applyDefaults(settings);
  gSourceLinks.formatFlags = formatFlagsOf;
  gSourceLinks.nextFormat = nextFormatNode;
  gSourceLinks.listFormats = listFormats;
  readConfiguration(settings, static_cast<int>(argv.size() - 1), argv.data());
  checkSettings(settings);
  finishSettings(settings);
  Run* run = new Run;
  run->settings = settings;
  if (!gRun.settingsReport) setUpStores(settings, &run->stores);
  makeLinePipeline(settings, nullptr, &run->pipeline);
  run->lines = LineRun{&run->pipeline, &run->stores, &settings->window};
  gDiagnostics.channel = fopen("/dev/null", "w");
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
