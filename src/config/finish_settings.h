// The finalisation of the checked settings: status classes, list order, file names and
// wildcard logfiles, charts, the output style's table, the language, domains and
// descriptions files, sub-item trees, the LOWMEM 3 report lists, the
// derived-item sources and the classifiers' placeholder aliases.
#pragma once

#include "config/settings.h"

// Derives everything later stages need from the checked settings (call checkSettings
// first). With SETTINGS on it stops after choosing the output table, before any language
// file is read. An unreadable or corrupt language file ends the run.
void finishSettings(Settings* settings);

// The directory part of a file name, up to and including its last "/" ("" for none).
char* directoryPart(const char* name);
