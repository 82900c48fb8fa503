// The checks made once after all configuration has been read: current time and FROM/TO,
// page widths, the per-report checks in REPORTORDER, the default log formats, the output
// and cache files with the data the reports need, the computer style's fixed choices and the
// case folding of the case-insensitive lists; and the per-logfile choice of fields to read.
#pragma once

#include "config/settings.h"

struct FormatListNode;
struct LogFileEntry;

// Reconciles the settings in place. Repairs what it can with a warning (letters C and D);
// colliding OUTFILE and CACHEOUTFILE, or neither a report nor a cache file, end the run.
// Every logfile goes through checkLogfileItems unless the settings report was asked for.
void checkSettings(Settings* settings);

// Decides which fields of the entry's formats are read and counted, from settings->needs and
// the input filter chains: fields nothing needs are marked parsed-only (1), and item fields
// that no chain looks at are skipped without being stored (0). Gives the M warnings about
// fields some of the entry's formats lack. Returns the entry's format list, or nullptr (the
// list is then emptied) when no format counts anything. Called again by the run for a
// logfile whose formats become known while it is read.
FormatListNode* checkLogfileItems(const Settings* settings, LogFileEntry* entry);

// Step 14's data needs on their own: which fields and how many time buckets a day the
// reports that are on need (all with cacheOutput). Stored in settings->needs.
void decideDataNeeds(Settings* settings, bool cacheOutput);
