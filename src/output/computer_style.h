// The computer-readable table of output operations (OUTPUT COMPUTER, PREFORMATTED, CRO):
// lines of COMPSEP-separated fields, each opened by a record code, never padded or escaped.
#pragma once

#include "config/computer_codes.h"
#include "output/output_ops.h"

extern const OutputOps kComputerOps;
