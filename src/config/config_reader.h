// Reading configuration: the dispatcher, line splitting, logical lines with continuation,
// configuration files, and the order of sources at start-up.
#pragma once

#include <cstddef>
#include <cstdio>

#include "config/config_state.h"

struct Settings;

// One split configuration line: the command word and up to two arguments, pointers into
// the line (nullptr when absent); count 0..3, 3 meaning more than two arguments.
struct SplitLine {
  const char* command = nullptr;
  const char* arg1 = nullptr;
  const char* arg2 = nullptr;
  int count = 0;
};

// Splits line in place. False for a blank line or a comment (no command).
bool splitConfigLine(char* line, SplitLine* out);

// Reads one logical line (continuations joined) into buffer, NUL-terminated, with its
// length. False at the end of the file; an unfinished continuation at the end is dropped.
bool readLogicalLine(FILE* file, char* buffer, size_t size, size_t* length);

// Applies one command: the name is matched upper-cased; count 0..3 from a configuration
// line, -1 for a compiled-in default, -2 for a command-line value. CONFIGFILE reads its
// file at once. reading is the state of the reading the command comes from (a fresh one for
// commands that do not come from the configuration). Returns false for an unknown command
// (after its warning).
bool dispatchCommand(Settings* settings, ConfigState* reading, const char* name,
                     const char* arg1, const char* arg2, int count);

// Reads one configuration file and dispatches its commands. asGiven: name used as typed;
// otherwise resolved beside the program. Returns 0, or -1 when the file could not be opened.
// The 51st configuration file of a run is fatal.
int readConfigFile(const char* name, Settings* settings, ConfigState* reading, bool asGiven);

// The configuration stage after the defaults: help and version switches (which end the
// run), the default configuration file unless -G, the command line, the mandatory file.
// Returns the state the reading ended with (how many files it opened ...).
ConfigState readConfiguration(Settings* settings, int argc, char** argv);
