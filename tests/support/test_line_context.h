// The reading context the in-process tests share, as the run's logfile loop owns one: tests
// that reset it for their logfile read through it and look at its fields and pools.
#pragma once

#include "input/line_context.h"

namespace test_support {

inline LineContext* testLines() {
  static LineContext* cx = newLineContext();
  return cx;
}

}  // namespace test_support
