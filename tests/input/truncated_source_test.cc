// Compressed logfiles cut at every byte of their last kilobyte: each cut is reported as a
// problem uncompressing the file, and everything the intact part holds is read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "input/source_test_support.h"

namespace source_test {
namespace {

void closeLogfile(LogFileEntry* entry) {
  DateWindow window;
  FileCounters totals;
  closeSource(entry, nullptr, entry, "logfile", &window, &totals);
}

// What an independent inflate of the cut gzip data gives: the bytes any reader can recover.
std::string inflatePrefix(const std::string& gz) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return "";
  std::string out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  int status = Z_OK;
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
  }
  inflateEnd(&z);
  return out;
}

std::string compressedWith(void (*write)(const std::string&, const std::string&),
                           const std::string& path, const std::string& text) {
  write(path, text);
  return readFile(path);
}

TEST(TruncatedSource, GzipCutAtEveryByteOfItsLastKilobyte) {
  TempDir dir;
  const std::string text = sampleLog(4000);
  const std::string whole = compressedWith(writeGzip, dir / "whole.gz", text);
  ASSERT_GT(whole.size(), 2048u);
  const std::string path = dir / "cut.log";
  for (size_t cut = whole.size() - 1024; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string part = whole.substr(0, cut);
    writePlain(path, part);
    Captured diagnostics("");
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    const std::string got = readAll(entry);
    closeLogfile(entry);
    EXPECT_EQ(got, inflatePrefix(part));
    EXPECT_EQ(diagnostics.take(), "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
    if (HasFailure()) break;
  }
}

TEST(TruncatedSource, Bzip2CutAtEveryByteOfItsLastKilobyte) {
  TempDir dir;
  const std::string text = sampleLog(4000);
  const std::string whole = compressedWith(writeBzip2, dir / "whole.bz2", text);
  ASSERT_GT(whole.size(), 2048u);
  const std::string path = dir / "cut.log";
  for (size_t cut = whole.size() - 1024; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    writePlain(path, whole.substr(0, cut));
    Captured diagnostics("");
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    const std::string got = readAll(entry);
    closeLogfile(entry);
    // A bzip2 block is given out whole or not at all: what is read is a prefix of the log.
    EXPECT_EQ(got, text.substr(0, got.size()));
    EXPECT_EQ(diagnostics.take(), "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace source_test
