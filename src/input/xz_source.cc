// liblzma's stream decoder over a file. Its concatenated mode reads one stream after another
// and checks the padding between them; anything else after a stream is damage, as it is to
// the xz tool.
#include "input/xz_source.h"

#include <lzma.h>

#include <cstdint>
#include <cstdlib>

#include "base/pool.h"
#include "input/compressed_input.h"

namespace {

struct XzSource {
  FILE* file;
  CompressedInput input;
  lzma_stream stream;
  bool done;  // the data ended or failed: nothing more is given
};

}  // namespace

void* openXz(FILE* file) {
  XzSource* x = static_cast<XzSource*>(allocOrFail(sizeof(XzSource)));
  x->file = file;
  x->stream = LZMA_STREAM_INIT;
  x->done = false;
  // No memory limit, as the xz tool has none when it decompresses: the file's own settings
  // decide what its dictionary takes. Checks liblzma cannot compute are skipped.
  if (lzma_stream_decoder(&x->stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
    lzma_end(&x->stream);
    free(x);
    return nullptr;
  }
  x->input = fileCompressedInput(file);
  return x;
}

size_t readXz(void* reader, char* buffer, size_t n, bool* failed) {
  XzSource* x = static_cast<XzSource*>(reader);
  lzma_stream& s = x->stream;
  s.next_out = reinterpret_cast<uint8_t*>(buffer);
  s.avail_out = n;
  while (s.avail_out > 0 && !x->done) {
    if (s.avail_in == 0 && !x->input.ended) {
      x->input.avail = 0;
      refillCompressedInput(&x->input);
      s.next_in = x->input.next;
      s.avail_in = x->input.avail;
    }
    // Once the file has given all it has, the decoder is told so: it then ends the data, or
    // says it was cut.
    lzma_action action = s.avail_in == 0 && x->input.ended ? LZMA_FINISH : LZMA_RUN;
    lzma_ret status = lzma_code(&s, action);
    if (status == LZMA_STREAM_END) {
      x->done = true;
    } else if (status != LZMA_OK) {
      x->done = true;
      *failed = true;
    }
  }
  if (x->input.failed) *failed = true;
  return n - s.avail_out;
}

void closeXz(void* reader) {
  XzSource* x = static_cast<XzSource*>(reader);
  lzma_end(&x->stream);
  freeCompressedInput(&x->input);
  fclose(x->file);
  free(x);
}
