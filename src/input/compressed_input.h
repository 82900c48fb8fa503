// The compressed bytes under a decompressor: pulled from their origin (an open file, or a
// zip member's raw data) in large pieces into a buffer that the decompressor reads from,
// and read again from an earlier place when a decompressor must go back.
#pragma once

#include <cstddef>
#include <cstdio>

// Bytes read per refill: large pieces keep the decompressors in their fast loops.
constexpr size_t COMPRESSED_INPUT_BYTES = 256 * 1024;

struct CompressedInput {
  // Up to n bytes into `into`; 0 at the end of the data. Sets *failed on a read error.
  size_t (*pull)(void* origin, unsigned char* into, size_t n, bool* failed);
  // Makes the next pull start at offset (counted from where the data starts); false if the
  // origin cannot go there.
  bool (*seek)(void* origin, unsigned long long offset);
  void* origin;
  unsigned long long pulled;  // offset of the end of what has been pulled
  unsigned char* bytes;       // COMPRESSED_INPUT_BYTES of room
  const unsigned char* next;  // the bytes not taken yet ...
  size_t avail;               // ... and how many there are
  bool ended;                 // pull has given 0: nothing more will come
  bool failed;                // the origin could not be read
};

// An input with an empty buffer of its own over origin.
CompressedInput makeCompressedInput(size_t (*pull)(void*, unsigned char*, size_t, bool*),
                                    bool (*seek)(void*, unsigned long long), void* origin);
// An input over an open file (a FILE*) from its start; the file stays the caller's.
CompressedInput fileCompressedInput(FILE* file);
void freeCompressedInput(CompressedInput* input);

// Moves the bytes not taken to the buffer's start and pulls more behind them, until at least
// `wanted` bytes are there or the data ends; false if none are there at the end.
bool refillCompressedInput(CompressedInput* input, size_t wanted = 1);
// The offset of next (the first byte not taken).
inline unsigned long long compressedInputOffset(const CompressedInput* input) {
  return input->pulled - input->avail;
}
// Drops the buffer and goes to offset; false (the input then ends) if the origin cannot.
bool seekCompressedInput(CompressedInput* input, unsigned long long offset);
// Marks n bytes at next as taken.
inline void takeCompressedInput(CompressedInput* input, size_t n) {
  input->next += n;
  input->avail -= n;
}
