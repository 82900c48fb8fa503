// The state of reading the configuration, owned by readConfiguration and passed down to the
// reader, the command line and the handlers: files opened so far, the new-stage flag of the
// logfile lists, and whether a LOGFORMAT still waits for a LOGFILE.
#pragma once

constexpr unsigned MAX_CONFIG_FILES = 50;

struct ConfigState {
  unsigned filesOpened = 0;
  // Set before each stage (default file, command line, mandatory file); the first LOGFILE
  // or CACHEFILE of a stage empties both lists.
  bool newStage = true;
  // A LOGFORMAT was given in the current source with no LOGFILE after it.
  bool logFormatPending = false;
};
