// Deflate data inflated with ISA-L's streaming inflate: the members of a gzip file one after
// another, or the raw deflate data of a zip member (whose checksum its archive keeps).
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/compressed_input.h"

enum InflateWrapper : unsigned char {
  INFLATE_GZIP,  // gzip members, each header and trailer checked; bytes after a member that
                 // do not start another one end the data, as gzip's own reader has it
  INFLATE_RAW,   // one raw deflate stream, whose CRC-32 and length inflaterCrc and
                 // inflaterTotal give for the caller to check
};

struct Inflater;

// An inflater reading from input, which must outlive it.
Inflater* newInflater(InflateWrapper wrapper, CompressedInput* input);
// Inflated bytes into buffer: fewer than n only at the end. 0 at the end of the data, or on
// cut or damaged data, which sets *failed (after the bytes before the damage were given);
// after either it gives nothing more.
size_t readInflater(Inflater* inflater, char* buffer, size_t n, bool* failed);
// True once the deflate data (every gzip member) ended where it should.
bool inflaterFinished(const Inflater* inflater);
// The CRC-32 and the length of what a raw stream gave.
uint32_t inflaterCrc(const Inflater* inflater);
uint64_t inflaterTotal(const Inflater* inflater);
void deleteInflater(Inflater* inflater);
