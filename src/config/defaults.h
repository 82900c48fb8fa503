// The compiled-in defaults: the process-wide values set before anything is read, and the
// defaults of Settings, most of them applied by dispatching the command with count -1 so
// that a compiled-in value passes the same parsing as a user's (a fault in one is fatal).
#pragma once

struct Settings;

// The start time, the program name (invocationName, or "ovelin" when empty), diagnostics
// on unbuffered standard error with the default letter sets, the program's directory, the
// signal handlers, and fresh run-wide settings and reading state.
void applyProcessDefaults(const char* invocationName);

// Empties every list of settings and of the run-wide settings, then gives every setting its
// compiled-in default.
void applyDefaults(Settings* settings);

// The lower bounds of the range tables (setUpStores), each ended by -1.
extern const double kFileSizeBounds[];
extern const double kStatusCodeBounds[];
extern const double kProcTimeBounds[];
