// Thin wrappers over the decompression libraries a logfile can be read through: zlib for
// gzip, libbz2 for bzip2 over an open stream, and minizip for zip archives member by member.
// Each open leaves nothing open when it fails; each read returns 0 at the end or on an error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The kind that a file's first bytes announce (at most 4 bytes are looked at).
enum CompressionMagic : unsigned char { MAGIC_NONE, MAGIC_BZIP2, MAGIC_GZIP, MAGIC_ZIP };
CompressionMagic compressionMagic(const unsigned char* bytes, size_t count);

// A gzip stream opened by name for reading; nullptr on failure.
void* openGzip(const char* name);
size_t readGzip(void* stream, char* buffer, size_t n, bool* failed);
void closeGzip(void* stream);

// A bzip2 reader layered on file, which must stay open while the reader is used; nullptr on
// failure (file is then still open and belongs to the caller).
void* openBzip2(FILE* file);
// Reads every bzip2 stream of the file in turn (bytes after the last stream that are not
// bzip2 data are ignored). Sets *ended once the data's end or a decompression error is met;
// after that the reader must not be read again.
size_t readBzip2(void* reader, char* buffer, size_t n, bool* ended, bool* failed);
void closeBzip2(void* reader);

// A zip archive positioned at its first member, with that member open; nullptr on failure.
void* openZipArchive(const char* name);
enum ZipStep : unsigned char { ZIP_MEMBER_OPEN, ZIP_NO_MORE_MEMBERS, ZIP_MEMBER_FAILED };
// Moves to the next member and opens it.
ZipStep openNextZipMember(void* archive);
// The file name of the open member as the archive records it; false if it cannot be read.
bool zipMemberName(void* archive, std::string* name);
size_t readZipMember(void* archive, char* buffer, size_t n, bool* failed);
// False when the member's data did not check out (CRC mismatch).
bool closeZipMember(void* archive);
void closeZipArchive(void* archive);
