// The computer-readable table of output operations (OUTPUT COMPUTER, PREFORMATTED, CRO):
// lines of COMPSEP-separated fields, each opened by a record code, never padded or escaped.
#pragma once

#include "output/output_ops.h"

extern const OutputOps kComputerOps;

// The language strings this style replaces with fixed codes (labels become field codes,
// date formats become separated numeric fields; "\b" after "%" writes COMPSEP).
struct ComputerCode {
  int string;
  const char* code;
};
constexpr unsigned COMPUTER_CODE_COUNT = 26;
extern const ComputerCode kComputerCodes[COMPUTER_CODE_COUNT];
