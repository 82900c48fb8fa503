// Compressed logfiles cut at every byte of their last kilobyte: each cut is reported as a
// problem uncompressing the file, and everything the intact part holds is read. The same for
// the second of two gzip members, and for gzip data and a zip member that end in damage.
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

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

// What liblzma and libzstd give of cut data when all of it is handed over at once.
std::string xzPrefix(const std::string& data) {
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&z, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) return "";
  std::string out(data.size() * 40 + 65536, '\0');
  z.next_in = reinterpret_cast<const uint8_t*>(data.data());
  z.avail_in = data.size();
  z.next_out = reinterpret_cast<uint8_t*>(out.data());
  z.avail_out = out.size();
  while (lzma_code(&z, LZMA_FINISH) == LZMA_OK) {
  }
  out.resize(out.size() - z.avail_out);
  lzma_end(&z);
  return out;
}

std::string zstdPrefix(const std::string& data) {
  ZSTD_DStream* z = ZSTD_createDStream();
  std::string out(data.size() * 40 + 65536, '\0');
  ZSTD_inBuffer in = {data.data(), data.size(), 0};
  ZSTD_outBuffer o = {out.data(), out.size(), 0};
  for (;;) {
    size_t before = o.pos;
    size_t r = ZSTD_decompressStream(z, &o, &in);
    if (ZSTD_isError(r) || (o.pos == before && in.pos == in.size)) break;
  }
  out.resize(o.pos);
  ZSTD_freeDStream(z);
  return out;
}

// What zlib's raw inflate gives of damaged deflate data.
std::string rawInflatePrefix(const std::string& data) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "";
  std::string out(data.size() * 40 + 65536, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  while (inflate(&z, Z_NO_FLUSH) == Z_OK) {
  }
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return out;
}

// Log lines with varied numbers in them, which xz and zstd cannot squeeze into a kilobyte.
std::string variedLog(int lines) {
  std::string text;
  unsigned state = 12345;
  for (int i = 0; i < lines; ++i) {
    state = state * 1103515245u + 12345u;
    text += "192.0.2." + std::to_string(state % 250) +
            " - - [05/Mar/2024:09:15:00 +0000] \"GET /p" + std::to_string(state >> 8) +
            ".html HTTP/1.1\" 200 " + std::to_string(state >> 20) + "\n";
  }
  return text;
}

TEST(TruncatedSource, XzZstdAndSecondGzipMemberCutAtEveryByteOfTheLastKilobyte) {
  TempDir dir;
  const std::string text = variedLog(4000);
  static const std::string first = text.substr(0, text.size() / 2);
  static const std::string firstMember = gzipMember(first);
  const std::string second = text.substr(first.size());
  struct Case {
    const char* id;
    std::string whole;
    std::string (*recoverable)(const std::string& cut);
  };
  const Case cases[] = {
      {"xz", xzStream(text), xzPrefix},
      {"zstd", zstdFrame(text), zstdPrefix},
      // The second member is inflated again from its own start, not the file's.
      {"gzip, two members", firstMember + gzipMember(second),
       [](const std::string& cut) {
         return first + inflatePrefix(cut.substr(firstMember.size()));
       }},
  };
  ASSERT_GT(text.size() / 2 - 1024, firstMember.size() / 2);
  const std::string path = dir / "cut.log";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_GT(c.whole.size(), 4096u);
    for (size_t cut = c.whole.size() - 1024; cut < c.whole.size(); ++cut) {
      SCOPED_TRACE(cut);
      const std::string part = c.whole.substr(0, cut);
      writePlain(path, part);
      Captured diagnostics("");
      LogFileEntry* entry = makeEntry(path);
      ASSERT_TRUE(openSource(entry, "logfile", nullptr));
      const std::string got = readAll(entry);
      closeLogfile(entry);
      EXPECT_EQ(got, c.recoverable(part));
      EXPECT_EQ(got, text.substr(0, got.size()));
      EXPECT_EQ(diagnostics.take(),
                "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
      if (HasFailure()) break;
    }
  }
}

TEST(TruncatedSource, GzipDamagedNearItsEndGivesAllThatZlibRecovers) {
  // gzip's own reader (zlib's gzread) dropped what the failing read had already inflated;
  // every byte before the damage is given now.
  TempDir dir;
  const std::string text = sampleLog(4000);
  const std::string whole = gzipMember(text);
  const std::string path = dir / "damaged.gz";
  for (size_t from = whole.size() - 300; from < whole.size() - 8; from += 7) {
    SCOPED_TRACE(from);
    std::string damaged = whole;
    for (size_t i = from; i < whole.size() - 8; ++i) damaged[i] = '\xFF';
    writePlain(path, damaged);
    Captured diagnostics("");
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    const std::string got = readAll(entry);
    closeLogfile(entry);
    EXPECT_EQ(got, inflatePrefix(damaged));
    EXPECT_LT(got.size(), text.size());
    EXPECT_EQ(diagnostics.take(),
              "ovelin: Warning F: Problems uncompressing logfile " + path + "\n");
    if (HasFailure()) break;
  }
}

TEST(TruncatedSource, ZipMemberEndingInDamageGivesWhatZlibRecovers) {
  TempDir dir;
  const std::string text = sampleLog(4000);
  writeZip(dir / "whole.zip", {{"a.log", text}});
  const std::string zip = readFile(dir / "whole.zip");
  // The member's data follows its 30-byte local header, name and extra field.
  size_t data =
      30 + (uint8_t(zip[26]) | uint8_t(zip[27]) << 8) + (uint8_t(zip[28]) | uint8_t(zip[29]) << 8);
  size_t size = uint8_t(zip[18]) | uint8_t(zip[19]) << 8 | uint8_t(zip[20]) << 16 |
                size_t(uint8_t(zip[21])) << 24;
  ASSERT_GT(size, 1024u);
  const std::string path = dir / "damaged.zip";
  for (size_t from = size - 200; from < size; from += 7) {
    SCOPED_TRACE(from);
    std::string damaged = zip;
    for (size_t i = from; i < size; ++i) damaged[data + i] = '\xFF';
    writePlain(path, damaged);
    Captured diagnostics("");
    LogFileEntry* entry = makeEntry(path);
    ASSERT_TRUE(openSource(entry, "logfile", nullptr));
    const std::string got = readAll(entry);
    closeLogfile(entry);
    EXPECT_EQ(got, rawInflatePrefix(damaged.substr(data, size)));
    EXPECT_LT(got.size(), text.size());
    EXPECT_EQ(diagnostics.take(),
              "ovelin: Warning F: Problems uncompressing logfile " + path + ":a.log\n");
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace source_test
