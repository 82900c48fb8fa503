// The finalisation of the checked settings: status classes, list order, file names and
// wildcard logfiles, charts, the language, domains and descriptions files, what the output
// style fixes in the settings, column selection, sub-item trees, the LOWMEM 3 report lists, the
// derived-item sources, the classifiers' placeholder aliases and DNS.
#pragma once

#include "config/settings.h"

// Derives everything later stages need from the checked settings (call checkSettings
// first; the output is selected after it, output/output_selection.h). With SETTINGS on it
// stops before any language file is read. An unreadable or corrupt language file ends the
// run.
void finishSettings(Settings* settings);

// Prepares host-name resolution when DNS is not NONE: the DNS cache read from DNSFILE, and at
// level WRITE the lock file and the DNS file opened for appending (or the back-off to LOOKUP).
void prepareDns(Settings* settings);

// The directory part of a file name, up to and including its last "/" ("" for none).
char* directoryPart(const char* name);
