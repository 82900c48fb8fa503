// The copy of the run-wide settings that input and store code still read (going).
#include "config/run_settings.h"

RunSettings gRun;
