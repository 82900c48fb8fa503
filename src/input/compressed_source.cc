// Thin wrappers over zlib, libbz2 and minizip for reading compressed logfiles. The rest of
// the program sees opaque handles only, so each library has this one home.
#include "input/compressed_source.h"

#include <bzlib.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/pool.h"

CompressionMagic compressionMagic(const unsigned char* bytes, size_t count) {
  if (count >= 3 && bytes[0] == 'B' && bytes[1] == 'Z' && bytes[2] == 'h') return MAGIC_BZIP2;
  if (count >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) return MAGIC_GZIP;
  if (count >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 0x03 && bytes[3] == 0x04)
    return MAGIC_ZIP;
  return MAGIC_NONE;
}

// The libraries take int or unsigned lengths; callers ask for at most one buffer's worth, but
// a larger request must not wrap.
static unsigned clampLength(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<unsigned>(n); }

void* openGzip(const char* name) { return gzopen(name, "rb"); }

size_t readGzip(void* stream, char* buffer, size_t n, bool* failed) {
  int got = gzread(static_cast<gzFile>(stream), buffer, clampLength(n));
  if (got <= 0) {
    // zlib reports cut data ("unexpected end of file") as Z_BUF_ERROR, not as a failed read.
    int error = Z_OK;
    gzerror(static_cast<gzFile>(stream), &error);
    if (got < 0 || error != Z_OK) *failed = true;
  }
  return got < 0 ? 0 : static_cast<size_t>(got);
}

void closeGzip(void* stream) { gzclose(static_cast<gzFile>(stream)); }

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

void* openZipArchive(const char* name) {
  unzFile archive = unzOpen64(name);
  if (!archive) return nullptr;
  if (unzGoToFirstFile(archive) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK) {
    unzClose(archive);
    return nullptr;
  }
  return archive;
}

ZipStep openNextZipMember(void* archive) {
  int status = unzGoToNextFile(static_cast<unzFile>(archive));
  if (status == UNZ_END_OF_LIST_OF_FILE) return ZIP_NO_MORE_MEMBERS;
  if (status != UNZ_OK) return ZIP_MEMBER_FAILED;
  return unzOpenCurrentFile(static_cast<unzFile>(archive)) == UNZ_OK ? ZIP_MEMBER_OPEN
                                                                     : ZIP_MEMBER_FAILED;
}

bool zipMemberName(void* archive, std::string* name) {
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(static_cast<unzFile>(archive), &info, nullptr, 0, nullptr, 0, nullptr,
                              0) != UNZ_OK)
    return false;
  name->assign(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(static_cast<unzFile>(archive), &info, name->data(), name->size(),
                              nullptr, 0, nullptr, 0) != UNZ_OK)
    return false;
  name->resize(strlen(name->c_str()));
  return true;
}

size_t readZipMember(void* archive, char* buffer, size_t n, bool* failed) {
  int got = unzReadCurrentFile(static_cast<unzFile>(archive), buffer, clampLength(n));
  if (got < 0) *failed = true;
  return got < 0 ? 0 : static_cast<size_t>(got);
}

bool closeZipMember(void* archive) {
  return unzCloseCurrentFile(static_cast<unzFile>(archive)) == UNZ_OK;
}

void closeZipArchive(void* archive) { unzClose(static_cast<unzFile>(archive)); }
