// The shared body of the decompressor fuzz targets: the input is either a compressed file
// as it stands, or log text that the target compresses into one to three streams and then
// cuts or damages. The file is read through the program's sources in reads of a size the
// input chooses, and checked against the library's own one-call decode: whole data must
// give the same bytes without a warning, anything else must be warned about, and the bytes
// read and the bytes the library recovers must agree as far as both go.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "input/logfile_entry.h"
#include "input/source.h"

namespace fuzz {

// Past this many bytes out, a check is given up (a few kilobytes of input can announce
// gigabytes).
constexpr size_t DECODED_LIMIT = 16u << 20;

// REFERENCE_STRICT: the library refused a stream's code tables (a set of code lengths that
// is not complete, say) that a more lenient decoder may still read; whatever that decoder
// gives must begin with what the library gave, with or without a warning, since the gzip
// trailer's CRC-32 and length are checked on every member it reads whole.
enum ReferenceResult { REFERENCE_WHOLE, REFERENCE_DAMAGED, REFERENCE_STRICT, REFERENCE_UNKNOWN };

struct DecompressorUnderTest {
  const char* name;
  SourceKind kind;  // what a file of this kind is opened as
  std::string (*compress)(const std::string& text);  // one stream of text
  // The library's decode of a whole file: its bytes (as far as it recovers them when the
  // data is damaged; possibly none) and whether the data was whole.
  ReferenceResult (*reference)(const std::string& file, std::string* out);
};

// The file the input stands for (see the top of the file).
inline std::string fileFor(const DecompressorUnderTest& d, const uint8_t* data, size_t size,
                           uint8_t mode) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  if (!(mode & 1)) return rest;
  size_t streams = 1 + (mode >> 1) % 3;
  std::string file;
  for (size_t i = 0; i < streams; ++i)
    file += d.compress(rest.substr(rest.size() * i / streams,
                                   rest.size() * (i + 1) / streams - rest.size() * i / streams));
  if (file.empty()) return file;
  size_t at = (size_t(mode) * 7919 + rest.size()) % file.size();
  switch ((mode >> 3) % 4) {
    case 1:
      file.resize(at);  // cut
      break;
    case 2:
      file[at] = static_cast<char>(file[at] ^ (1 << (mode >> 5)));  // one bit flipped
      break;
    case 3:
      file += rest.substr(0, 7);  // bytes after the last stream
      break;
  }
  return file;
}

inline int fuzzDecompressor(const DecompressorUnderTest& d, const uint8_t* data, size_t size) {
  setUpOnce();
  if (size < 2) return 0;
  static const std::string path =
      "/tmp/ovelin-fuzz-" + std::string(d.name) + "-" + std::to_string(getpid());
  const std::string file = fileFor(d, data + 2, size - 2, data[0]);
  FILE* out = fopen(path.c_str(), "wb");
  if (!out) return 0;
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);

  static char name[64];
  snprintf(name, sizeof name, "%s", path.c_str());
  LogFileEntry entry;
  entry.name = name;
  if (!openSource(&entry, "logfile", nullptr)) return 0;
  // A file that lost its magic bytes is read as what it now looks like, and not checked.
  bool checked = entry.kind == d.kind;
  // Reads of 1 to 64 kilobytes, or of a few bytes: the libraries take other paths when the
  // room given is small.
  size_t chunk = data[1] < 16 ? 1 + data[1] : size_t(data[1]) * 257;
  static char buffer[65536];
  std::string got;
  while (got.size() <= DECODED_LIMIT) {
    size_t n = readSource(&entry, buffer, chunk);
    if (n == 0) break;
    if (n > chunk) abort();
    got.append(buffer, n);
  }
  bool warned = entry.readFailed;
  DateWindow window;
  FileCounters totals;
  closeSource(&entry, nullptr, &entry, "logfile", &window, &totals);
  if (!checked || got.size() > DECODED_LIMIT) return 0;

  std::string expected;
  ReferenceResult result = d.reference(file, &expected);
  if (result == REFERENCE_UNKNOWN) return 0;
  if (result == REFERENCE_WHOLE && (warned || got != expected)) abort();
  if (result == REFERENCE_DAMAGED && !warned) abort();
  size_t common = got.size() < expected.size() ? got.size() : expected.size();
  if (got.compare(0, common, expected, 0, common) != 0) abort();
  return 0;
}

}  // namespace fuzz
