// Shared helpers for the source tests: a temporary directory, writers for plain, gzip, bzip2,
// zip, xz and zstd fixtures (made with the compression libraries, as the tools make them), a
// captured diagnostics channel, and a read-to-the-end loop.
#pragma once

#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <minizip/zip.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/plain_file.h"
#include "input/source.h"
#include "base/diagnostics.h"
#include "base/pool.h"
#include "support/captured_diagnostics.h"

namespace source_test {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/ovelin_source_XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void writePlain(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline void writeGzip(const std::string& path, const std::string& bytes) {
  gzFile g = gzopen(path.c_str(), "wb");
  ASSERT_NE(g, nullptr);
  gzwrite(g, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(g);
}

inline void writeBzip2(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  int status;
  BZFILE* b = BZ2_bzWriteOpen(&status, f, 9, 0, 0);
  ASSERT_EQ(status, BZ_OK);
  BZ2_bzWrite(&status, b, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
  BZ2_bzWriteClose(&status, b, 0, nullptr, nullptr);
  fclose(f);
}

// One xz stream (CRC-64 check, as the xz tool writes it) or one zstd frame (with its content
// checksum, as the zstd tool writes it) holding bytes.
inline std::string xzStream(const std::string& bytes) {
  std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
  size_t size = 0;
  lzma_ret status = lzma_easy_buffer_encode(
      6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
      reinterpret_cast<uint8_t*>(out.data()), &size, out.size());
  EXPECT_EQ(status, LZMA_OK);
  out.resize(size);
  return out;
}

inline std::string zstdFrame(const std::string& bytes) {
  std::string out(ZSTD_compressBound(bytes.size()), '\0');
  ZSTD_CCtx* cx = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(cx, ZSTD_c_compressionLevel, 3);
  ZSTD_CCtx_setParameter(cx, ZSTD_c_checksumFlag, 1);
  size_t size = ZSTD_compress2(cx, out.data(), out.size(), bytes.data(), bytes.size());
  ZSTD_freeCCtx(cx);
  EXPECT_FALSE(ZSTD_isError(size));
  out.resize(ZSTD_isError(size) ? 0 : size);
  return out;
}

inline void writeXz(const std::string& path, const std::string& bytes) {
  writePlain(path, xzStream(bytes));
}

inline void writeZstd(const std::string& path, const std::string& bytes) {
  writePlain(path, zstdFrame(bytes));
}

// One gzip member holding bytes, as gzip writes it.
inline std::string gzipMember(const std::string& bytes) {
  z_stream z{};
  std::string out(compressBound(static_cast<uLong>(bytes.size())) + 64, '\0');
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                         Z_DEFAULT_STRATEGY),
            Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

using ZipMembers = std::vector<std::pair<std::string, std::string>>;

inline void writeZip(const std::string& path, const ZipMembers& members) {
  zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : members) {
    zip_fileinfo info = {};
    ASSERT_EQ(zipOpenNewFileInZip(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(z);
  }
  zipClose(z, nullptr);
}

inline std::string readFile(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  fclose(f);
  return out;
}

// About 100 kB of log lines, so that reading takes several buffer fills.
inline std::string sampleLog(int lines = 1500) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "192.0.2." + std::to_string(i % 250) + " - - [05/Mar/2024:09:15:00 +0000] \"GET /p" +
            std::to_string(i) + ".html HTTP/1.1\" 200 " + std::to_string(i * 7) + "\n";
  return text;
}

// Reads the source to its end in buffer-sized pieces, as the line reader does; gives up
// (and fails the test) after far more reads than any fixture needs, so a source that never
// ends cannot hang the test.
inline std::string readAll(LogFileEntry* entry) {
  std::string out;
  static char buffer[32768];
  for (int reads = 0; reads < 10000; ++reads) {
    size_t n = readSource(entry, buffer, sizeof buffer);
    if (n == 0) return out;
    EXPECT_LE(n, sizeof buffer);
    out.append(buffer, n);
  }
  ADD_FAILURE() << "source never ended";
  return out;
}

// The captured channel (take() gives what was written since its last call), with the run-wide
// source state reset before and after.
class Captured : public test_support::CapturedDiagnostics {
 public:
  explicit Captured(const char* debugLetters = "F")
      : test_support::CapturedDiagnostics(debugLetters) {
    resetSourceState();
  }
  ~Captured() { resetSourceState(); }

 private:
  static void resetSourceState() { gStdinTaken = false; }
};

// text with every "@" replaced by at and every "#" by hash: expected messages name the
// fixtures' temporary paths many times.
inline std::string sub(const char* text, const std::string& at, const std::string& hash = "") {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '@')
      out += at;
    else if (*p == '#')
      out += hash;
    else
      out += *p;
  }
  return out;
}

// An entry named path, as the configuration would make it.
inline LogFileEntry* makeEntry(const std::string& path) {
  // From the general pool: it lives to the end of the run, as a configured entry does.
  LogFileEntry* entry = new (poolAlloc(&gGeneralPool, sizeof(LogFileEntry))) LogFileEntry;
  entry->name = poolCopy(&gGeneralPool, path);
  return entry;
}

}  // namespace source_test
