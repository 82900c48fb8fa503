// The place of one warning line in its message, which decides its prefix and whether the
// once-per-run help trailer may follow it.
#pragma once

#include <cstdint>

enum class WarnLine : int8_t {
  CONTINUATION = -1,     // a further line of a message: "...cont..:" prefix, trailer may follow
  FIRST_OF_SEVERAL = 0,  // "Warning X:" prefix; the trailer waits for the continuation lines
  COMPLETE = 1,          // a whole message: "Warning X:" prefix, trailer may follow
};
