// The settings report: a plain-text description of the finished settings (files read and
// written, filters, aliases, the layout of every report that is on and the output choices),
// in fixed English, written instead of reading any logfile.
#pragma once

#include <cstdio>

#include "config/settings.h"

// Writes the whole report to out. Called after the settings are finished (without the
// language file); the run then ends with status 0. The filter chains are only read.
void writeSettingsReport(FILE* out, const Settings* settings);

// Unless name is "-" or "stdin", tries to open the file for reading and writes
// "    Warning: cannot open that file\n" to out when that fails.
void checkFileOpens(FILE* out, const char* name);
