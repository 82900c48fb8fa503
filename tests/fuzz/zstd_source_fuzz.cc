// zstd files through libzstd's streaming decoder, in reads of every size, checked against
// libzstd decoding the whole file in one call (every frame, skippable ones passed over).
#include <zstd.h>

#include "decompressor_fuzz.h"

namespace {

std::string compressZstd(const std::string& text) {
  std::string out(ZSTD_compressBound(text.size()), '\0');
  ZSTD_CCtx* cx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cx, ZSTD_c_checksumFlag, 1);
  size_t size = ZSTD_compress2(cx, out.data(), out.size(), text.data(), text.size());
  ZSTD_freeCCtx(cx);
  out.resize(ZSTD_isError(size) ? 0 : size);
  return out;
}

// The streaming decoder given all of the file and room for all of its data at once, with
// the same default window limit as the program's reads.
fuzz::ReferenceResult decodeZstd(const std::string& file, std::string* out) {
  static std::string whole(fuzz::DECODED_LIMIT, '\0');  // made once: it is large
  ZSTD_DStream* stream = ZSTD_createDStream();
  ZSTD_inBuffer in = {file.data(), file.size(), 0};
  ZSTD_outBuffer o = {whole.data(), whole.size(), 0};
  size_t answer = 1;
  fuzz::ReferenceResult result = fuzz::REFERENCE_DAMAGED;
  for (;;) {
    size_t before = o.pos, inBefore = in.pos;
    size_t r = ZSTD_decompressStream(stream, &o, &in);
    // Output up to the limit says nothing, even with an error: on damaged data the decoder
    // may account for more of the buffer than it wrote.
    if (o.pos == o.size) {
      result = fuzz::REFERENCE_UNKNOWN;
      break;
    }
    if (ZSTD_isError(r)) break;
    if (o.pos == before && in.pos == inBefore) {
      if (answer == 0 && in.pos == in.size) result = fuzz::REFERENCE_WHOLE;
      break;
    }
    answer = r;
  }
  ZSTD_freeDStream(stream);
  out->assign(whole, 0, o.pos);
  return result;
}

const fuzz::DecompressorUnderTest kZstd = {"zstd", SOURCE_ZSTD, compressZstd, decodeZstd};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::fuzzDecompressor(kZstd, data, size);
}
