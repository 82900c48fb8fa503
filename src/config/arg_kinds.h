// The argument kinds: one handler per kind that checks the argument count, parses the
// argument and writes the command's target. Every refused value leaves the target as it was
// and gives the shared warning; counts as in config_messages.h.
#pragma once

#include "config/command_table.h"
#include "config/config_state.h"
#include "config/settings.h"

// Applies one command whose table entry is known. arg1 and arg2 are nullptr when absent.
// reading is the state of the configuration reading the command comes from.
void runHandler(Settings* settings, ConfigState* reading, const ConfigCommand& command,
                const char* name, const char* arg1, const char* arg2, int count);

// The floor syntax ("20r", "-30r", "0.5%b", "10kb", "-30d", "070101d"); dates are read
// relative to now, the run's start time. False for a bad argument (floor unchanged).
bool parseFloor(const char* text, time_t now, Floor* floor);

// The SortBy code of a sort keyword, or -1.
int sortByKeyword(const char* keyword);

// The DOMLEVEL list of a domain: 26 x c1 + c2 - 2619, or 676 outside 0..676.
unsigned domLevelIndex(const char* domain);
