// libzstd's streaming decoder over a file. It reads frame after frame by itself; the data
// ends well only where a frame ends, and anything after the last frame that is no frame is
// damage, as it is to the zstd tool.
#include "input/zstd_source.h"

#include <zstd.h>

#include <cstdlib>

#include "base/pool.h"
#include "input/compressed_input.h"

namespace {

// The longest frame header: magic number, descriptor, window, dictionary id, content size.
constexpr size_t FRAME_HEADER_BYTES = 18;

struct ZstdSource {
  FILE* file;
  CompressedInput input;
  ZSTD_DStream* stream;
  size_t hint;  // the decoder's last answer: 0 when a frame has just ended
  bool done;    // the data ended or failed: nothing more is given
  bool atFrameStart;
  unsigned long long frameSize;  // what the frame's header declares (or UNKNOWN, ERROR)
  unsigned long long frameOut;   // what it has given
};

// At the start of a frame: the content size its header declares. The decoder checks it when
// it decodes a frame in one go, but not always when it takes the frame in pieces, so the
// check is made here for every frame alike.
void startFrame(ZstdSource* z) {
  if (z->input.avail < FRAME_HEADER_BYTES) refillCompressedInput(&z->input, FRAME_HEADER_BYTES);
  z->frameSize = ZSTD_getFrameContentSize(z->input.next, z->input.avail);
  z->frameOut = 0;
  z->atFrameStart = false;
}

// True unless the frame that has just ended gave other than its declared size.
bool frameSizeHolds(const ZstdSource* z) {
  return z->frameSize == ZSTD_CONTENTSIZE_UNKNOWN || z->frameSize == ZSTD_CONTENTSIZE_ERROR ||
         z->frameSize == z->frameOut;
}

}  // namespace

void* openZstd(FILE* file) {
  // The decoder's own window limit stays, as for the zstd tool: a frame that needs more
  // memory than that is reported as a problem rather than allowed to take gigabytes.
  ZSTD_DStream* stream = ZSTD_createDStream();
  if (!stream) return nullptr;
  ZstdSource* z = static_cast<ZstdSource*>(allocOrFail(sizeof(ZstdSource)));
  z->file = file;
  z->input = fileCompressedInput(file);
  z->stream = stream;
  z->hint = 1;  // no frame yet
  z->done = false;
  z->atFrameStart = true;
  return z;
}

size_t readZstd(void* reader, char* buffer, size_t n, bool* failed) {
  ZstdSource* z = static_cast<ZstdSource*>(reader);
  ZSTD_outBuffer out = {buffer, n, 0};
  while (out.pos < out.size && !z->done) {
    if (z->input.avail == 0 && !z->input.ended) refillCompressedInput(&z->input);
    if (z->atFrameStart && z->input.avail > 0) startFrame(z);
    ZSTD_inBuffer in = {z->input.next, z->input.avail, 0};
    size_t before = out.pos;
    size_t answer = ZSTD_decompressStream(z->stream, &out, &in);
    takeCompressedInput(&z->input, in.pos);
    z->frameOut += out.pos - before;
    bool frameEnded = !ZSTD_isError(answer) && answer == 0 && (in.pos > 0 || out.pos > before);
    if (ZSTD_isError(answer) || (frameEnded && !frameSizeHolds(z))) {
      z->done = true;
      *failed = true;
      break;
    }
    if (frameEnded) z->atFrameStart = true;
    // With the file all given and nothing more coming out, the data ends: well if a frame
    // had just ended, cut otherwise. (Called for more then, the decoder asks for the next
    // frame's header: that answer says nothing.)
    if (in.pos > 0 || out.pos > before) {
      z->hint = answer;
    } else if (z->input.avail == 0 && z->input.ended) {
      z->done = true;
      if (z->hint != 0) *failed = true;
    }
  }
  if (z->input.failed) *failed = true;
  return out.pos;
}

void closeZstd(void* reader) {
  ZstdSource* z = static_cast<ZstdSource*>(reader);
  ZSTD_freeDStream(z->stream);
  freeCompressedInput(&z->input);
  fclose(z->file);
  free(z);
}
