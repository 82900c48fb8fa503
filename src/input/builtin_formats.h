// The built-in format names (COMMON, COMBINED, MICROSOFT-NA, EXTENDED ...) and the LOGFORMAT
// strings each stands for, tried in order as alternatives.
#pragma once

#include <cstddef>

struct BuiltinFormat {
  const char* names[3];      // the name and its alternatives (nullptr-padded)
  const char* formats[3];    // LOGFORMAT strings in order (nullptr-padded)
};

extern const BuiltinFormat kBuiltinFormats[];
extern const size_t kBuiltinFormatCount;

// The built-in format called name (case ignored), or nullptr.
const BuiltinFormat* findBuiltinFormat(const char* name);
