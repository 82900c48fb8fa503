// Configuration text of any bytes through the logical-line reader (continuations, the line
// length limit), the line splitter (the three quoting forms) and the command dispatcher, so
// every command of the table is reached with any arguments. CONFIGFILE and ERRFILE are left
// out: they open files named by the input.
#include <strings.h>

#include <cstring>

#include "config/config_reader.h"
#include "config/settings.h"
#include "fuzz_support.h"

namespace {

Settings* freshSettings() {
  Settings* settings = new Settings;
  applyDefaults(settings);
  return settings;
}

bool opensFiles(const char* command) {
  return strcasecmp(command, "CONFIGFILE") == 0 || strcasecmp(command, "ERRFILE") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  // Lists grow with every command: start again now and then (the old record is left, as a
  // run leaves its settings to the process end).
  static Settings* settings = nullptr;
  static unsigned uses = 0;
  if (!settings || ++uses % 512 == 0) settings = freshSettings();

  FILE* text = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!text) return 0;
  static char buffer[32768];
  size_t length = 0;
  ConfigState reading;  // one reading per input, as one configuration file
  FUZZ_GUARDED({
    while (readLogicalLine(text, buffer, sizeof buffer, &length)) {
      SplitLine split;
      if (!splitConfigLine(buffer, &split) || opensFiles(split.command)) continue;
      dispatchCommand(settings, &reading, split.command, split.arg1, split.arg2, split.count);
    }
  });
  fclose(text);
  return 0;
}
