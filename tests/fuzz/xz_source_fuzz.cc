// xz files through liblzma's stream decoder, in reads of every size, checked against
// liblzma's one-call decode of the whole file.
#include <lzma.h>

#include "decompressor_fuzz.h"

namespace {

std::string compressXz(const std::string& text) {
  std::string out(lzma_stream_buffer_bound(text.size()), '\0');
  size_t size = 0;
  if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr,
                              reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                              reinterpret_cast<uint8_t*>(out.data()), &size, out.size()) != LZMA_OK)
    return "";
  out.resize(size);
  return out;
}

fuzz::ReferenceResult decodeXz(const std::string& file, std::string* out) {
  static std::string whole(fuzz::DECODED_LIMIT, '\0');  // made once: it is large
  uint64_t memlimit = UINT64_MAX;
  size_t inAt = 0, outAt = 0;
  lzma_ret status = lzma_stream_buffer_decode(
      &memlimit, LZMA_CONCATENATED, nullptr, reinterpret_cast<const uint8_t*>(file.data()), &inAt,
      file.size(), reinterpret_cast<uint8_t*>(whole.data()), &outAt, whole.size());
  if (status == LZMA_BUF_ERROR && outAt == whole.size()) return fuzz::REFERENCE_UNKNOWN;
  if (status != LZMA_OK) return fuzz::REFERENCE_DAMAGED;  // what it recovered is not kept
  out->assign(whole, 0, outAt);
  return fuzz::REFERENCE_WHOLE;
}

const fuzz::DecompressorUnderTest kXz = {"xz", SOURCE_XZ, compressXz, decodeXz};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::fuzzDecompressor(kXz, data, size);
}
