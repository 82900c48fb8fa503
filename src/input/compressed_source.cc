// Thin wrappers over zlib, libbz2 and minizip for reading compressed logfiles. The rest of
// the program sees opaque handles only, so each library has this one home.
#include "input/compressed_source.h"

#include <bzlib.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include <climits>
#include <cstring>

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

void* openBzip2(FILE* file) {
  int status = BZ_OK;
  // No small-memory mode, no verbosity, no bytes left over from an earlier reader.
  BZFILE* reader = BZ2_bzReadOpen(&status, file, 0, 0, nullptr, 0);
  if (status != BZ_OK) {
    if (reader) BZ2_bzReadClose(&status, reader);
    return nullptr;
  }
  return reader;
}

size_t readBzip2(void* reader, char* buffer, size_t n, bool* ended, bool* failed) {
  int status = BZ_OK;
  int got =
      BZ2_bzRead(&status, static_cast<BZFILE*>(reader), buffer, static_cast<int>(clampLength(n)));
  if (status == BZ_OK) return got < 0 ? 0 : static_cast<size_t>(got);
  // Only the first stream of a file is read; after its end, or after any error, the library
  // must not be called again for this reader.
  *ended = true;
  if (status != BZ_STREAM_END) *failed = true;  // truncated or corrupt data
  if (status == BZ_STREAM_END && got > 0) return static_cast<size_t>(got);
  return 0;
}

void closeBzip2(void* reader) {
  int status = BZ_OK;
  BZ2_bzReadClose(&status, static_cast<BZFILE*>(reader));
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
