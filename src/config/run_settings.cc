// The run-wide settings kept outside Settings.
#include "config/run_settings.h"

RunSettings gRun;
