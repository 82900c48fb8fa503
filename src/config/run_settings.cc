// The run-wide settings record.
#include "config/run_settings.h"

RunSettings gRun;
