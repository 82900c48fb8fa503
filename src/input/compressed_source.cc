// Thin wrappers over ISA-L, liblzma, libzstd, libbz2 and minizip for reading compressed
// logfiles. The rest of the program sees opaque handles only, so each library has this one
// home (xz and zstd in xz_source and zstd_source, ISA-L's inflate loop in inflater).
#include "input/compressed_source.h"

#include <bzlib.h>
#include <minizip/unzip.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/pool.h"
#include "input/compressed_input.h"
#include "input/inflater.h"
#include "input/xz_source.h"
#include "input/zstd_source.h"

CompressionMagic compressionMagic(const unsigned char* bytes, size_t count) {
  if (count >= 3 && bytes[0] == 'B' && bytes[1] == 'Z' && bytes[2] == 'h') return MAGIC_BZIP2;
  if (count >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return MAGIC_GZIP;
  if (count >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 0x03 && bytes[3] == 0x04)
    return MAGIC_ZIP;
  static const unsigned char kXz[6] = {0xFD, '7', 'z', 'X', 'Z', 0x00};
  static const unsigned char kZstd[4] = {0x28, 0xB5, 0x2F, 0xFD};
  if (count >= sizeof kXz && memcmp(bytes, kXz, sizeof kXz) == 0) return MAGIC_XZ;
  if (count >= sizeof kZstd && memcmp(bytes, kZstd, sizeof kZstd) == 0) return MAGIC_ZSTD;
  return MAGIC_NONE;
}

// clang-format off
static const StreamDecompressor kStreamDecompressors[] = {
  {MAGIC_GZIP, SOURCE_GZIP, openGzip, readGzip, closeGzip},
  {MAGIC_XZ,   SOURCE_XZ,   openXz,   readXz,   closeXz},
  {MAGIC_ZSTD, SOURCE_ZSTD, openZstd, readZstd, closeZstd},
};
// clang-format on

const StreamDecompressor* streamDecompressorFor(CompressionMagic magic) {
  for (const StreamDecompressor& row : kStreamDecompressors)
    if (row.magic == magic) return &row;
  return nullptr;
}

const StreamDecompressor* streamDecompressorOf(SourceKind kind) {
  for (const StreamDecompressor& row : kStreamDecompressors)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The libraries take int or unsigned lengths; callers ask for at most one buffer's worth, but
// a larger request must not wrap.
static unsigned clampLength(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<unsigned>(n); }

namespace {

// A gzip file under ISA-L's inflate.
struct GzipSource {
  FILE* file;
  CompressedInput input;
  Inflater* inflater;
};

}  // namespace

void* openGzip(FILE* file) {
  GzipSource* g = static_cast<GzipSource*>(allocOrFail(sizeof(GzipSource)));
  g->file = file;
  g->input = fileCompressedInput(file);
  g->inflater = newInflater(INFLATE_GZIP, &g->input);
  return g;
}

size_t readGzip(void* reader, char* buffer, size_t n, bool* failed) {
  return readInflater(static_cast<GzipSource*>(reader)->inflater, buffer, n, failed);
}

void closeGzip(void* reader) {
  GzipSource* g = static_cast<GzipSource*>(reader);
  deleteInflater(g->inflater);
  freeCompressedInput(&g->input);
  fclose(g->file);
  free(g);
}

namespace {

// A bzip2 reader with the file under it: a file may hold several streams one after another
// (parallel compressors write them, and so does concatenating .bz2 files), and each needs a
// reader of its own over the same file.
struct Bzip2Source {
  FILE* file;
  BZFILE* stream;  // nullptr once the data has ended
  bool followOn;   // stream is a later one and has given no data yet
};

BZFILE* openBzip2Stream(FILE* file, void* unused, int unusedCount) {
  int status = BZ_OK;
  // No small-memory mode, no verbosity.
  BZFILE* reader = BZ2_bzReadOpen(&status, file, 0, 0, unused, unusedCount);
  if (status != BZ_OK) {
    if (reader) BZ2_bzReadClose(&status, reader);
    return nullptr;
  }
  return reader;
}

// At the end of one stream: opens a reader for the next one with the bytes the last reader
// took from the file beyond its stream. False when no data follows (or no reader can be
// opened).
bool openNextBzip2Stream(Bzip2Source* source) {
  int status = BZ_OK;
  void* unused = nullptr;
  int unusedCount = 0;
  char kept[BZ_MAX_UNUSED];
  BZ2_bzReadGetUnused(&status, source->stream, &unused, &unusedCount);
  if (status != BZ_OK || unusedCount < 0) unusedCount = 0;
  if (unusedCount > 0) memcpy(kept, unused, static_cast<size_t>(unusedCount));
  BZ2_bzReadClose(&status, source->stream);
  source->stream = nullptr;
  if (unusedCount == 0) {
    int c = getc(source->file);
    if (c == EOF) return false;
    ungetc(c, source->file);
  }
  source->stream = openBzip2Stream(source->file, unusedCount > 0 ? kept : nullptr, unusedCount);
  source->followOn = true;
  return source->stream != nullptr;
}

}  // namespace

void* openBzip2(FILE* file) {
  BZFILE* reader = openBzip2Stream(file, nullptr, 0);
  if (!reader) return nullptr;
  Bzip2Source* source = static_cast<Bzip2Source*>(allocOrFail(sizeof(Bzip2Source)));
  *source = Bzip2Source{file, reader, false};
  return source;
}

size_t readBzip2(void* reader, char* buffer, size_t n, bool* ended, bool* failed) {
  Bzip2Source* source = static_cast<Bzip2Source*>(reader);
  while (source->stream) {
    int status = BZ_OK;
    int got = BZ2_bzRead(&status, source->stream, buffer, static_cast<int>(clampLength(n)));
    if (status == BZ_OK || (status == BZ_STREAM_END && got > 0)) source->followOn = false;
    if (status == BZ_OK) return got < 0 ? 0 : static_cast<size_t>(got);
    if (status == BZ_STREAM_END) {
      bool more = openNextBzip2Stream(source);
      if (!more) *ended = true;
      if (got > 0) return static_cast<size_t>(got);
      if (!more) return 0;
      continue;
    }
    // Bytes after the last stream that are no bzip2 data at all (padding, say) end the data
    // as the bzip2 tool does; any other error is truncated or corrupt data. After either the
    // library must not be called again for this stream.
    if (!(source->followOn && status == BZ_DATA_ERROR_MAGIC)) *failed = true;
    BZ2_bzReadClose(&status, source->stream);
    source->stream = nullptr;
  }
  *ended = true;
  return 0;
}

void closeBzip2(void* reader) {
  Bzip2Source* source = static_cast<Bzip2Source*>(reader);
  if (source->stream) {
    int status = BZ_OK;
    BZ2_bzReadClose(&status, source->stream);
  }
  free(source);
}

namespace {

// A zip archive and its open member. A deflated member's raw data is taken from minizip and
// inflated here, faster than minizip's own inflate; the check minizip would make of it (the
// CRC-32 and length that the archive records) is then made here too.
struct ZipArchive {
  unzFile file;
  Inflater* inflater;  // nullptr: minizip reads the member itself
  CompressedInput input;
  uint32_t crc;  // what the archive records for the member
  uint64_t length;
  bool checked;      // the inflated data has been checked
  bool checkFailed;  // ... and did not match
};

size_t pullFromMember(void* origin, unsigned char* into, size_t n, bool* failed) {
  int got = unzReadCurrentFile(static_cast<unzFile>(origin), into, clampLength(n));
  if (got < 0) *failed = true;
  return got < 0 ? 0 : static_cast<size_t>(got);
}

// The raw data is read again from its start by opening the member again.
bool seekInMember(void* origin, unsigned long long offset) {
  unzFile file = static_cast<unzFile>(origin);
  int method = 0, level = 0;
  return offset == 0 && unzCloseCurrentFile(file) == UNZ_OK &&
         unzOpenCurrentFile2(file, &method, &level, 1) == UNZ_OK;
}

bool openMember(ZipArchive* zip) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(zip->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  // An encrypted member (flag bit 0) is left to minizip, as is any method but deflate.
  bool inflateHere = info.compression_method == Z_DEFLATED && !(info.flag & 1);
  if (!inflateHere) return unzOpenCurrentFile(zip->file) == UNZ_OK;
  int method = 0, level = 0;
  if (unzOpenCurrentFile2(zip->file, &method, &level, 1) != UNZ_OK) return false;
  zip->input = makeCompressedInput(pullFromMember, seekInMember, zip->file);
  zip->inflater = newInflater(INFLATE_RAW, &zip->input);
  zip->crc = static_cast<uint32_t>(info.crc);
  zip->length = info.uncompressed_size;
  zip->checked = zip->checkFailed = false;
  return true;
}

}  // namespace

void* openZipArchive(const char* name) {
  unzFile file = unzOpen64(name);
  if (!file) return nullptr;
  ZipArchive* zip = static_cast<ZipArchive*>(allocOrFail(sizeof(ZipArchive)));
  *zip = ZipArchive{};
  zip->file = file;
  if (unzGoToFirstFile(file) != UNZ_OK || !openMember(zip)) {
    unzClose(file);
    free(zip);
    return nullptr;
  }
  return zip;
}

ZipStep openNextZipMember(void* archive) {
  ZipArchive* zip = static_cast<ZipArchive*>(archive);
  int status = unzGoToNextFile(zip->file);
  if (status == UNZ_END_OF_LIST_OF_FILE) return ZIP_NO_MORE_MEMBERS;
  if (status != UNZ_OK) return ZIP_MEMBER_FAILED;
  return openMember(zip) ? ZIP_MEMBER_OPEN : ZIP_MEMBER_FAILED;
}

bool zipMemberName(void* archive, std::string* name) {
  unzFile file = static_cast<ZipArchive*>(archive)->file;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  name->assign(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(file, &info, name->data(), name->size(), nullptr, 0, nullptr, 0) !=
      UNZ_OK)
    return false;
  name->resize(strlen(name->c_str()));
  return true;
}

size_t readZipMember(void* archive, char* buffer, size_t n, bool* failed) {
  ZipArchive* zip = static_cast<ZipArchive*>(archive);
  if (!zip->inflater) {
    int got = unzReadCurrentFile(zip->file, buffer, clampLength(n));
    if (got < 0) *failed = true;
    return got < 0 ? 0 : static_cast<size_t>(got);
  }
  size_t got = readInflater(zip->inflater, buffer, n, failed);
  if (!zip->checked && inflaterFinished(zip->inflater)) {
    zip->checked = true;
    zip->checkFailed =
        inflaterCrc(zip->inflater) != zip->crc || inflaterTotal(zip->inflater) != zip->length;
    if (zip->checkFailed) *failed = true;
  }
  return got;
}

bool closeZipMember(void* archive) {
  ZipArchive* zip = static_cast<ZipArchive*>(archive);
  bool checkedOut = !zip->checkFailed;
  if (zip->inflater) {
    deleteInflater(zip->inflater);
    freeCompressedInput(&zip->input);
    zip->inflater = nullptr;
    zip->checkFailed = false;
  }
  return unzCloseCurrentFile(zip->file) == UNZ_OK && checkedOut;
}

void closeZipArchive(void* archive) {
  ZipArchive* zip = static_cast<ZipArchive*>(archive);
  unzClose(zip->file);
  free(zip);
}
