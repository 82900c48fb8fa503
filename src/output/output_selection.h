// The run's output, chosen where the run is assembled once the settings are finished: the
// style's table, and with the language read the table for its character set and the display
// widths of the names.
#pragma once

#include "config/language_files.h"
#include "config/settings.h"

struct ReportRun;

// Selects the output of the finished settings s (call finishSettings first) into the run's
// report record: report->ops the style's table, and the language finishSettings loaded with
// its descriptions. When a language file was read (not with SETTINGS or OUTPUT NONE) the
// style is finished for its character set and the day, month and noon names of the texts are
// measured in display columns.
void selectOutput(const Settings* s, const LoadedLanguage& language, ReportRun* report);
