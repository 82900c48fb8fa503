// gzip files through ISA-L's inflate (with zlib recovering the tail of a damaged member),
// checked against zlib reading the same members: one after another while the next one's
// magic bytes follow, as gzip's own reader does.
#include <zlib.h>

#include <cstring>

#include "decompressor_fuzz.h"

namespace {

std::string compressGzip(const std::string& text) {
  z_stream z{};
  std::string out(compressBound(uLong(text.size())) + 64, '\0');
  if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = uInt(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// zlib refuses some code tables that ISA-L reads: a distance or literal/length code whose
// lengths do not fill the code space. The bytes such a member gives are still checked
// against its trailer.
bool strictTableMessage(const char* message) {
  static const char* const kTableMessages[] = {
      "invalid distances set", "invalid literal/lengths set", "invalid code lengths set",
      "invalid bit length repeat", "too many length or distance symbols",
      "invalid code -- missing end-of-block"};
  for (const char* m : kTableMessages)
    if (strcmp(message, m) == 0) return true;
  return false;
}

fuzz::ReferenceResult inflateGzip(const std::string& file, std::string* out) {
  size_t at = 0;
  static char buffer[65536];
  for (bool first = true;; first = false) {
    if (!first && (file.size() - at < 2 || file[at] != '\x1F' || file[at + 1] != '\x8B'))
      return fuzz::REFERENCE_WHOLE;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return fuzz::REFERENCE_UNKNOWN;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + at));
    z.avail_in = uInt(file.size() - at);
    int status;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      status = inflate(&z, Z_NO_FLUSH);
      out->append(buffer, sizeof buffer - z.avail_out);
    } while (status == Z_OK && out->size() <= fuzz::DECODED_LIMIT);
    at = file.size() - z.avail_in;
    bool strictTables = status == Z_DATA_ERROR && z.msg && strictTableMessage(z.msg);
    inflateEnd(&z);
    if (out->size() > fuzz::DECODED_LIMIT) return fuzz::REFERENCE_UNKNOWN;
    if (strictTables) return fuzz::REFERENCE_STRICT;
    if (status != Z_STREAM_END) return fuzz::REFERENCE_DAMAGED;
  }
}

const fuzz::DecompressorUnderTest kGzip = {"gzip", SOURCE_GZIP, compressGzip, inflateGzip};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::fuzzDecompressor(kGzip, data, size);
}
