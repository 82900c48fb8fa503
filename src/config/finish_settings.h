// The finalisation of the checked settings: status classes, list order, file names and
// wildcard logfiles, charts, the language, domains and descriptions files, what the output
// style fixes in the settings, the SUBORG patterns and the classifiers' placeholder aliases.
#pragma once

#include "config/language_files.h"
#include "config/settings.h"

// Derives everything later stages need from the checked settings (call checkSettings
// first; the output is selected after it, output/output_selection.h). With SETTINGS on it
// stops before any language file is read. An unreadable or corrupt language file ends the
// run. The language read (texts and descriptions) goes to language, which the run keeps.
void finishSettings(Settings* settings, LoadedLanguage* language);

// The directory part of a file name, up to and including its last "/" ("" for none).
char* directoryPart(const char* name);
