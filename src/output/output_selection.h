// The run's output, chosen where the run is assembled once the settings are finished: the
// style's table, and with the language read the character set's control characters, the
// display widths of the names, the language view the styles read and the output aliases.
#pragma once

#include "config/settings.h"

// Selects the output of the finished settings s (call finishSettings first): PLAIN becomes
// ASCII and s->outputOps the run's copy of the style's table. When a language file was read
// (not with SETTINGS or OUTPUT NONE) the style is finished for its character set, the day,
// month and noon names are measured in display columns and the styles' language view and
// output-alias step are bound.
void selectOutput(Settings* s);
