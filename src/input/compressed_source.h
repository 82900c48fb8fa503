// Thin wrappers over the decompression libraries a logfile can be read through: ISA-L for
// gzip, liblzma for xz and libzstd for zstd (the stream decompressors, one table row each),
// libbz2 for bzip2 over an open stream, and minizip for zip archives member by member.
// Each open leaves nothing open when it fails; each read returns 0 at the end or on an error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "input/logfile_entry.h"

// The kind that a file's first bytes announce (at most MAGIC_BYTES bytes are looked at).
enum CompressionMagic : unsigned char {
  MAGIC_NONE,
  MAGIC_BZIP2,
  MAGIC_GZIP,
  MAGIC_ZIP,
  MAGIC_XZ,
  MAGIC_ZSTD,
};
constexpr size_t MAGIC_BYTES = 6;
CompressionMagic compressionMagic(const unsigned char* bytes, size_t count);

// A decompressor that reads a whole file as one stream of lines.
struct StreamDecompressor {
  CompressionMagic magic;  // the magic bytes its files start with
  SourceKind kind;
  // A reader that takes the open file over (close closes it); nullptr on failure, leaving
  // the file open.
  void* (*open)(FILE* file);
  // Bytes into buffer; 0 at the end, or on cut or damaged data, which sets *failed after the
  // bytes before the damage were given.
  size_t (*read)(void* reader, char* buffer, size_t n, bool* failed);
  void (*close)(void* reader);
};
// The row for a gzip, xz or zstd magic or source kind; nullptr for any other.
const StreamDecompressor* streamDecompressorFor(CompressionMagic magic);
const StreamDecompressor* streamDecompressorOf(SourceKind kind);

// gzip members one after another, inflated with ISA-L (a StreamDecompressor's operations).
void* openGzip(FILE* file);
size_t readGzip(void* reader, char* buffer, size_t n, bool* failed);
void closeGzip(void* reader);

// A bzip2 reader layered on file, which must stay open while the reader is used; nullptr on
// failure (file is then still open and belongs to the caller).
void* openBzip2(FILE* file);
// Reads every bzip2 stream of the file in turn (bytes after the last stream that are not
// bzip2 data are ignored). Sets *ended once the data's end or a decompression error is met;
// after that the reader must not be read again.
size_t readBzip2(void* reader, char* buffer, size_t n, bool* ended, bool* failed);
void closeBzip2(void* reader);

// A zip archive positioned at its first member, with that member open; nullptr on failure.
// Deflated members are inflated with ISA-L and checked against the archive's CRC-32 and
// length; stored members (and any other kind minizip reads) are read through minizip.
void* openZipArchive(const char* name);
enum ZipStep : unsigned char { ZIP_MEMBER_OPEN, ZIP_NO_MORE_MEMBERS, ZIP_MEMBER_FAILED };
// Moves to the next member and opens it.
ZipStep openNextZipMember(void* archive);
// The file name of the open member as the archive records it; false if it cannot be read.
bool zipMemberName(void* archive, std::string* name);
size_t readZipMember(void* archive, char* buffer, size_t n, bool* failed);
// False when the member's data did not check out (CRC or length mismatch).
bool closeZipMember(void* archive);
void closeZipArchive(void* archive);
