// The run's output, chosen where the run is assembled once the settings are finished: the
// style's table, and with the language read the table for its character set and the display
// widths of the names.
#pragma once

#include "config/settings.h"

// Selects the output of the finished settings s (call finishSettings first): PLAIN becomes
// ASCII and s->outputOps the style's table. When a language file was read (not with
// SETTINGS or OUTPUT NONE) the style is finished for its character set and the day, month
// and noon names are measured in display columns.
void selectOutput(Settings* s);
