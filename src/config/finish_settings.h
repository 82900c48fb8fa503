// The finalisation of the checked settings: status classes, list order, file names and
// wildcard logfiles, charts, the output style's table, the language, domains and
// descriptions files, sub-item trees, the LOWMEM 3 report lists, the
// derived-item sources, the classifiers' placeholder aliases and DNS.
#pragma once

#include "config/settings.h"

// Derives everything later stages need from the checked settings (call checkSettings
// first). With SETTINGS on it stops after choosing the output table, before any language
// file is read. An unreadable or corrupt language file ends the run.
void finishSettings(Settings* settings);

// Prepares host-name resolution when DNS is not NONE: the DNS cache read from DNSFILE, and at
// level WRITE the lock file and the DNS file opened for appending (or the back-off to LOOKUP).
void prepareDns(Settings* settings);

// The directory part of a file name, up to and including its last "/" ("" for none).
char* directoryPart(const char* name);
