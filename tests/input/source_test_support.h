// Shared helpers for the source tests: a temporary directory, writers for plain, gzip, bzip2
// and zip fixtures (made with the same libraries the program reads them with), a captured
// diagnostics channel, and a read-to-the-end loop.
#pragma once

#include <bzlib.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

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
