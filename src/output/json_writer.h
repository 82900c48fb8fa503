// The pieces of JSON text the JSON style writes: strings escaped so that any bytes give a
// valid UTF-8 string, whole numbers and fixed-point numbers that never take an exponent, and
// local date-times to the minute in ISO 8601 form.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/timecode.h"

// Where a text's bytes come from, which decides how bytes from 128 up are read.
enum class JsonSource : uint8_t {
  UTF8,    // log data and UTF-8 language texts: valid sequences kept, any other byte U+FFFD
  LATIN1,  // ISO-8859-1 (or US-ASCII) language texts: each byte is its own code point
};

// Writes text (nullptr: null) as a JSON string in double quotes: '"' and '\' after a
// backslash, every control character (0x00..0x1F and 0x7F) as "\u00XX", and bytes from 128
// up as source says; the result is always valid UTF-8.
void writeJsonString(FILE* out, const char* text, JsonSource source);
// The same for length bytes (a text that may hold zero bytes).
void writeJsonBytes(FILE* out, const char* text, size_t length, JsonSource source);

// A whole number, exactly.
void writeJsonCount(FILE* out, uint64_t value);
// A double rounded to a whole number, in plain decimal digits however large (never an
// exponent); a value that is not finite writes 0.
void writeJsonWhole(FILE* out, double value);
// A double with that many decimals, or with decimals -1 the fewest that read back as the
// value (plain notation; not finite: 0).
void writeJsonFixed(FILE* out, double value, int decimals);

// A time code as the string "YYYY-MM-DDTHH:MM"; 0 (no date) writes null.
void writeJsonTime(FILE* out, TimeCode code);
