// The status-code table that STATUSINCLUDE and STATUSEXCLUDE write: one byte per code 0..599,
// index 0 holding the policy (whether the first status command was an include or an
// exclude). The reconciliation later turns it into the status class of each code.
#pragma once

#include <cstdint>

#include "input/filter_command.h"

constexpr unsigned STATUS_CODES = 600;
constexpr uint8_t STATUS_KEEP = 0;     // an include named the code (policy: include first)
constexpr uint8_t STATUS_DROP = 4;     // an exclude named the code (policy: exclude first)
constexpr uint8_t STATUS_UNSET = 255;  // no command named the code (policy: no command yet)

// The starting table: policy unset, codes 1..99 dropped, codes 100..599 unset.
void initStatusTable(uint8_t* table);

// STATUSINCLUDE (include) or STATUSEXCLUDE. Count 0: not enough; above 1: too many, then
// carries on. The argument is split at commas; each piece is "*" (100-599), "c", "c-", "c-d"
// or "-d" with codes 100..599 and c <= d. A piece of any other form gives bad argument and
// changes nothing; each valid piece sets its codes to STATUS_KEEP or STATUS_DROP, later
// commands overriding earlier ones code by code, and fixes the policy byte if still unset.
// Returns true if at least one piece was applied.
bool addStatusFilter(uint8_t* table, const CommandCall& call, bool include);

// Whether a line with this code is kept as far as the status commands go: a code named by
// a command follows that command; an unnamed one is dropped only when the first status
// command was an include.
bool statusCodeWanted(const uint8_t* table, unsigned code);
