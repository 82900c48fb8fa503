// The buffer of compressed bytes shared by the decompressors, and its pull from a file.
#include "input/compressed_input.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/pool.h"

// A short read is delivered as data first. An error is reported only once a pull yields no bytes,
// since a count of 0 alone could also mean the end of the file.
static size_t pullFromFile(void* origin, unsigned char* into, size_t n, bool* failed) {
  FILE* file = static_cast<FILE*>(origin);
  size_t got = fread(into, 1, n, file);
  if (got == 0 && ferror(file)) *failed = true;
  return got;
}

static bool seekInFile(void* origin, unsigned long long offset) {
  FILE* file = static_cast<FILE*>(origin);
  // fseek takes a long, so a larger offset is refused before the cast could change it.
  return offset <= static_cast<unsigned long long>(LONG_MAX) &&
         fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

CompressedInput makeCompressedInput(size_t (*pull)(void*, unsigned char*, size_t, bool*),
                                    bool (*seek)(void*, unsigned long long), void* origin) {
  CompressedInput input{};
  input.pull = pull;
  input.seek = seek;
  input.origin = origin;
  input.bytes = static_cast<unsigned char*>(allocOrFail(COMPRESSED_INPUT_BYTES));
  input.next = input.bytes;
  return input;
}

CompressedInput fileCompressedInput(FILE* file) {
  return makeCompressedInput(pullFromFile, seekInFile, file);
}

void freeCompressedInput(CompressedInput* input) {
  free(input->bytes);
  input->bytes = nullptr;
  input->next = nullptr;
  input->avail = 0;
}

bool refillCompressedInput(CompressedInput* input, size_t wanted) {
  // More than the buffer holds could never arrive: the loop would pull with no room left, get 0
  // and wrongly mark the data as ended.
  if (wanted > COMPRESSED_INPUT_BYTES) wanted = COMPRESSED_INPUT_BYTES;
  if (input->avail > 0 && input->next != input->bytes)
    memmove(input->bytes, input->next, input->avail);
  input->next = input->bytes;
  while (input->avail < wanted && !input->ended) {
    // Asks for all the free room, not just the shortfall: with 100 bytes left and 200 wanted, it
    // requests 262044.
    size_t got = input->pull(input->origin, input->bytes + input->avail,
                             COMPRESSED_INPUT_BYTES - input->avail, &input->failed);
    if (got == 0) {
      input->ended = true;
    } else {
      input->avail += got;
      input->pulled += got;
    }
  }
  // True may still mean fewer than wanted bytes, when the data ended early.
  return input->avail > 0;
}

bool seekCompressedInput(CompressedInput* input, unsigned long long offset) {
  input->next = input->bytes;
  input->avail = 0;
  // With avail at 0, compressedInputOffset now gives exactly offset.
  input->pulled = offset;
  // A successful seek also clears an earlier end, so refills pull again.
  input->ended = !input->seek(input->origin, offset);
  return !input->ended;
}
