// ISA-L's isal_inflate driven over a CompressedInput: refills, the step from one gzip member
// to the next, and telling cut data (the input ends inside a stream) from its end.
//
// zlib keeps one job. At a cut, ISA-L holds back the last few bytes whose codes did arrive
// (it decodes ahead in whole table look-ups), and on damage it may stop a little earlier
// than zlib; so when a stream fails, zlib inflates that one stream again from its start and
// gives what it recovers beyond the bytes ISA-L gave. A good file never reaches zlib.
#include "input/inflater.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>

#include "base/pool.h"

struct Inflater {
  inflate_state state;  // tens of kilobytes: the inflater lives on the heap
  CompressedInput* input;
  InflateWrapper wrapper;
  bool done;             // nothing more is given
  bool finished;         // ... because the data ended where it should
  uint64_t total;        // bytes given, over every member
  uint64_t streamStart;  // input offset of the current stream (gzip member)
  uint64_t streamOut;    // bytes given of it
  z_stream* tail;        // zlib over the failed stream, or nullptr
  uint64_t tailSkip;     // bytes zlib must still give again before new ones
  bool headerPending;    // a gzip member's flags are still to be checked
};

namespace {

constexpr unsigned char GZIP_ID1 = 0x1F, GZIP_ID2 = 0x8B;
// The flag bits of a gzip header that no format version defines.
constexpr unsigned char GZIP_RESERVED_FLAGS = 0xE0;
constexpr size_t GZIP_FLAGS_AT = 3;

void startStream(Inflater* f) {
  // The init clears the output place too: a member starting within a read keeps it.
  uint8_t* nextOut = f->state.next_out;
  uint32_t availOut = f->state.avail_out;
  isal_inflate_init(&f->state);
  f->state.next_out = nextOut;
  f->state.avail_out = availOut;
  // A raw stream's CRC-32 is kept for the zip archive to check; a gzip member checks its own.
  f->state.crc_flag = f->wrapper == INFLATE_GZIP ? ISAL_GZIP : ISAL_GZIP_NO_HDR;
  f->state.hist_bits = 0;  // the largest window, which every deflate stream fits in
  f->streamStart = compressedInputOffset(f->input);
  f->streamOut = 0;
  f->headerPending = f->wrapper == INFLATE_GZIP;
  f->state.next_in = const_cast<uint8_t*>(f->input->next);
  f->state.avail_in = static_cast<uint32_t>(f->input->avail);
}

// The input's view of what the inflater has not taken yet.
void giveBackInput(Inflater* f) {
  f->input->next = f->state.next_in;
  f->input->avail = f->state.avail_in;
}

// More input behind what the inflater has not taken yet.
void pullMore(Inflater* f) {
  giveBackInput(f);
  refillCompressedInput(f->input, f->input->avail + 1);
  f->state.next_in = const_cast<uint8_t*>(f->input->next);
  f->state.avail_in = static_cast<uint32_t>(f->input->avail);
}

// At the end of a gzip member: another one follows only if its magic bytes do. Anything else
// after a member (padding, say) ends the data without a word, as gzip's own reader has it.
bool nextGzipMember(Inflater* f) {
  CompressedInput* in = f->input;
  giveBackInput(f);
  if (in->avail < 2) refillCompressedInput(in, 2);
  if (in->avail < 2 || in->next[0] != GZIP_ID1 || in->next[1] != GZIP_ID2) return false;
  startStream(f);
  return true;
}

// False for a gzip member whose header sets a flag no format version defines: ISA-L would
// read past it, but gzip's own reader (zlib) calls it damage, and so does this one.
bool gzipFlagsKnown(Inflater* f) {
  CompressedInput* in = f->input;
  giveBackInput(f);
  if (in->avail <= GZIP_FLAGS_AT) refillCompressedInput(in, GZIP_FLAGS_AT + 1);
  f->state.next_in = const_cast<uint8_t*>(in->next);
  f->state.avail_in = static_cast<uint32_t>(in->avail);
  return in->avail <= GZIP_FLAGS_AT || !(in->next[GZIP_FLAGS_AT] & GZIP_RESERVED_FLAGS);
}

void stop(Inflater* f, bool finished) {
  f->done = true;
  f->finished = finished;
}

// The failed stream goes to zlib from its start (see the top of the file).
void startTail(Inflater* f) {
  if (f->input->failed || !seekCompressedInput(f->input, f->streamStart)) {
    stop(f, false);
    return;
  }
  z_stream* z = static_cast<z_stream*>(allocOrFail(sizeof(z_stream)));
  *z = z_stream{};
  // 16 + window bits: a gzip header and trailer; negative: raw deflate.
  if (inflateInit2(z, f->wrapper == INFLATE_GZIP ? 16 + MAX_WBITS : -MAX_WBITS) != Z_OK) {
    free(z);
    stop(f, false);
    return;
  }
  f->tail = z;
  f->tailSkip = f->streamOut;
}

// What zlib recovers of the failed stream into buffer; the data then ends as failed whatever
// zlib makes of it.
size_t readTail(Inflater* f, char* buffer, size_t n) {
  z_stream& z = *f->tail;
  CompressedInput* in = f->input;
  size_t given = 0;
  while (given < n && !f->done) {
    if (z.avail_in == 0 && !in->ended) {
      in->avail = 0;
      refillCompressedInput(in);
      z.next_in = const_cast<Bytef*>(in->next);
      z.avail_in = static_cast<uInt>(in->avail);
    }
    size_t room = n - given;
    if (f->tailSkip > 0 && room > f->tailSkip) room = static_cast<size_t>(f->tailSkip);
    if (room > UINT_MAX) room = UINT_MAX;
    // Bytes given before are inflated into the free part of buffer and dropped.
    z.next_out = reinterpret_cast<Bytef*>(buffer + given);
    z.avail_out = static_cast<uInt>(room);
    uInt inBefore = z.avail_in;
    int status = inflate(&z, Z_NO_FLUSH);
    size_t produced = room - z.avail_out;
    if (f->tailSkip > 0) {
      f->tailSkip -= produced;
    } else {
      given += produced;
      f->total += produced;
    }
    bool stalled = produced == 0 && z.avail_in == inBefore && (in->ended || z.avail_in > 0);
    if ((status != Z_OK && status != Z_BUF_ERROR) || stalled) stop(f, false);
  }
  return given;
}

}  // namespace

Inflater* newInflater(InflateWrapper wrapper, CompressedInput* input) {
  Inflater* f = static_cast<Inflater*>(allocOrFail(sizeof(Inflater)));
  f->state.next_out = nullptr;
  f->state.avail_out = 0;
  f->input = input;
  f->wrapper = wrapper;
  f->done = f->finished = false;
  f->total = 0;
  f->tail = nullptr;
  f->tailSkip = 0;
  startStream(f);
  return f;
}

size_t readInflater(Inflater* f, char* buffer, size_t n, bool* failed) {
  if (n > UINT_MAX) n = UINT_MAX;
  if (f->tail) {
    size_t got = readTail(f, buffer, n);
    if (f->done) *failed = true;
    return got;
  }
  inflate_state& s = f->state;
  s.next_out = reinterpret_cast<uint8_t*>(buffer);
  s.avail_out = static_cast<uint32_t>(n);
  bool damaged = false;
  while (s.avail_out > 0 && !f->done && !damaged) {
    if (f->headerPending) {
      f->headerPending = false;
      if (!gzipFlagsKnown(f)) {
        damaged = true;
        break;
      }
    }
    if (s.avail_in == 0 && !f->input->ended) pullMore(f);
    uint32_t inBefore = s.avail_in, outBefore = s.avail_out;
    int status = isal_inflate(&s);
    f->total += outBefore - s.avail_out;
    f->streamOut += outBefore - s.avail_out;
    if (status != ISAL_DECOMP_OK) {
      damaged = true;  // damaged data, or a checksum that does not match
    } else if (s.block_state == ISAL_BLOCK_FINISH) {
      if (f->wrapper == INFLATE_RAW || !nextGzipMember(f)) stop(f, true);
    } else if (inBefore == s.avail_in && outBefore == s.avail_out) {
      // No more input, and what the inflater holds gives nothing more: the data is cut.
      // (A full buffer it will not take from would be damage; ISA-L takes all it is given.)
      if (!f->input->ended) pullMore(f);
      if (s.avail_in == inBefore) damaged = true;
    }
  }
  size_t got = n - s.avail_out;
  if (damaged) {
    *failed = true;
    startTail(f);
    if (f->tail && got < n) got += readTail(f, buffer + got, n - got);
  }
  if (f->input->failed) *failed = true;
  return got;
}

bool inflaterFinished(const Inflater* f) { return f->finished; }
uint32_t inflaterCrc(const Inflater* f) { return f->state.crc; }
uint64_t inflaterTotal(const Inflater* f) { return f->total; }

void deleteInflater(Inflater* f) {
  if (f->tail) {
    inflateEnd(f->tail);
    free(f->tail);
  }
  free(f);
}
