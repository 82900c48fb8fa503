// Opening and reading sources: standard input once per run, plain files, compressed files
// recognised by their first bytes, zip archives one member per list entry, UNCOMPRESS pipes,
// and the expansion of wildcard logfile names into one entry per file.
#include "input/source.h"
#include "base/plain_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "input/compressed_source.h"
#include "input/line_reader.h"
#include "base/patterns.h"
#include "input/pipe_source.h"
#include "base/diagnostics.h"
#include "base/pool.h"
#include "base/text_util.h"

static LogFileEntry* copyEntry(const LogFileEntry* entry) {
  void* space = poolAlloc(&gGeneralPool, sizeof(LogFileEntry));
  return new (space) LogFileEntry(*entry);
}

// ---------------------------------------------------------------------------------------------
// Wildcard names

LogFileEntry* expandWildcards(LogFileEntry* entry, LogFileEntry** previousLink) {
  const char* name = entry->name;
  if (isStdinName(name) || !strpbrk(name, "*?")) return entry;
  const char* slash = strrchr(name, '/');
  std::string directory = slash ? std::string(name, slash + 1 - name) : std::string();
  const char* pattern = slash ? slash + 1 : name;

  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return entry;
  std::vector<std::string> matches;
  while (const dirent* found = readdir(dir)) {
    // As the shell does, a leading dot must be matched by a dot in the pattern.
    if (found->d_name[0] == '.' && pattern[0] != '.') continue;
    if (matchPattern(found->d_name, pattern)) matches.emplace_back(found->d_name);
  }
  closedir(dir);
  std::sort(matches.begin(), matches.end());

  LogFileEntry* last = entry;
  for (const std::string& match : matches) {
    std::string path = directory + match;
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    LogFileEntry* copy = copyEntry(entry);
    copy->name = poolCopy(&gGeneralPool, path);
    copy->next = last->next;
    last->next = copy;
    last = copy;
  }
  if (last == entry) return entry;
  *previousLink = entry->next;
  return last;
}

// ---------------------------------------------------------------------------------------------
// Opening

static void resetStatistics(LogFileEntry* entry) {
  entry->earliest = NO_UPPER_LIMIT;
  entry->latest = 0;
  entry->counters = FileCounters();
  entry->readToEnd = false;
  entry->readFailed = false;
}

// The entry becomes the archive's current member, named archive:member; a copy standing for
// the archive between members follows it in the list, so the list walk reaches the next
// member after this one is closed.
static bool enterZipMember(LogFileEntry* entry, const char* kindWord) {
  std::string member;
  if (!zipMemberName(entry->handle, &member)) {
    closeZipMember(entry->handle);
    warn('F', WarnLine::COMPLETE, "Failed to open %s %s as zip file: ignoring it", kindWord,
         entry->name);
    return false;
  }
  LogFileEntry* archive = copyEntry(entry);
  archive->next = entry->next;
  entry->next = archive;
  std::string memberName = std::string(entry->name) + ":" + member;
  entry->name = poolCopy(&gGeneralPool, memberName);
  debug('F', "Opening %s as zipped %s", entry->name, kindWord);
  entry->kind = SOURCE_ZIP_MEMBER;
  return true;
}

static bool openNextMember(LogFileEntry* entry, const char* kindWord) {
  switch (openNextZipMember(entry->handle)) {
    case ZIP_MEMBER_OPEN:
      return enterZipMember(entry, kindWord);
    case ZIP_NO_MORE_MEMBERS:
      return false;
    case ZIP_MEMBER_FAILED:
      break;
  }
  // A damaged member ends the archive; say so rather than lose the rest silently.
  warn('F', WarnLine::COMPLETE, "Failed to open %s %s as zip file: ignoring it", kindWord,
       entry->name);
  return false;
}

// The command of the first UNCOMPRESS rule whose pattern matches name, or nullptr.
static const char* uncompressCommandFor(const PairList* rules, const char* name) {
  for (const PairList* rule = rules; rule; rule = rule->next)
    if (matchPattern(name, rule->first)) return rule->second;
  return nullptr;
}

static bool openUncompressed(LogFileEntry* entry, const char* command, const char* kindWord) {
  FILE* pipe = openUncompressPipe(command, entry->name);
  if (!pipe) {
    warn('F', WarnLine::COMPLETE, "Failed to open %s %s: ignoring it", kindWord, entry->name);
    return false;
  }
  debug('F', "Opening %s as %s", entry->name, kindWord);
  debug('F', "  Using %s to uncompress it", command);
  entry->handle = pipe;
  entry->kind = SOURCE_PIPE;
  return true;
}

// The messages of a gzip, xz or zstd file's opening, each written out for the errors page.
static void sayOpened(const LogFileEntry* entry, const char* kindWord) {
  switch (entry->kind) {
    case SOURCE_XZ:
      debug('F', "Opening %s as xz'ed %s", entry->name, kindWord);
      break;
    case SOURCE_ZSTD:
      debug('F', "Opening %s as zstd'ed %s", entry->name, kindWord);
      break;
    default:
      debug('F', "Opening %s as gzipped %s", entry->name, kindWord);
      break;
  }
}

static void warnNotOpened(const LogFileEntry* entry, SourceKind kind, const char* kindWord) {
  switch (kind) {
    case SOURCE_XZ:
      warn('F', WarnLine::COMPLETE, "Failed to open %s %s as xz file: ignoring it", kindWord,
           entry->name);
      break;
    case SOURCE_ZSTD:
      warn('F', WarnLine::COMPLETE, "Failed to open %s %s as zstd file: ignoring it", kindWord,
           entry->name);
      break;
    default:
      warn('F', WarnLine::COMPLETE, "Failed to open %s %s as gzip file: ignoring it", kindWord,
           entry->name);
      break;
  }
}

// A gzip, xz or zstd file: its decompressor takes the open file over.
static bool openDecompressed(LogFileEntry* entry, FILE* file, const char* kindWord,
                             const StreamDecompressor* decompressor) {
  void* reader = decompressor->open(file);
  if (!reader) {
    fclose(file);
    warnNotOpened(entry, decompressor->kind, kindWord);
    return false;
  }
  entry->handle = reader;
  entry->kind = decompressor->kind;
  sayOpened(entry, kindWord);
  return true;
}

// A file open at its start: decide by its first bytes how it is read.
static bool openByMagic(LogFileEntry* entry, FILE* file, const char* kindWord) {
  unsigned char bytes[MAGIC_BYTES];
  size_t count = 0;
  // Only a regular file can be rewound after the look at its first bytes; a named pipe or
  // device (a process substitution, say) would lose them, so it is read as it is.
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
    count = fread(bytes, 1, sizeof bytes, file);
    rewind(file);
  }
  CompressionMagic magic = compressionMagic(bytes, count);
  switch (magic) {
    case MAGIC_BZIP2: {
      void* reader = openBzip2(file);
      if (!reader) {
        fclose(file);
        warn('F', WarnLine::COMPLETE, "Failed to open %s %s as bzip2 file: ignoring it", kindWord,
             entry->name);
        return false;
      }
      debug('F', "Opening %s as bzip2'ed %s", entry->name, kindWord);
      entry->handle = file;
      entry->bzipHandle = reader;
      entry->kind = SOURCE_BZIP2;
      return true;
    }
    case MAGIC_GZIP:
    case MAGIC_XZ:
    case MAGIC_ZSTD:
      return openDecompressed(entry, file, kindWord, streamDecompressorFor(magic));
    case MAGIC_ZIP: {
      fclose(file);
      void* archive = openZipArchive(entry->name);
      if (!archive) {
        warn('F', WarnLine::COMPLETE, "Failed to open %s %s as zip file: ignoring it", kindWord,
             entry->name);
        return false;
      }
      debug('F', "Opening %s as zip file", entry->name);
      entry->handle = archive;
      entry->kind = SOURCE_ZIP_ARCHIVE;
      if (enterZipMember(entry, kindWord)) return true;
      closeZipArchive(archive);
      entry->handle = nullptr;
      entry->kind = SOURCE_CLOSED;
      return false;
    }
    case MAGIC_NONE:
      break;
  }
  debug('F', "Opening %s as %s", entry->name, kindWord);
  entry->handle = file;
  entry->kind = SOURCE_PLAIN;
  return true;
}

bool openSource(LogFileEntry* entry, const char* kindWord, const PairList* uncompress) {
  resetStatistics(entry);
  if (entry->kind == SOURCE_ZIP_ARCHIVE) return openNextMember(entry, kindWord);
  if (entry->kind != SOURCE_CLOSED) return false;

  if (isStdinName(entry->name)) {
    if (!takeStdin(kindWord)) return false;
    entry->handle = stdin;
    entry->kind = SOURCE_PLAIN;
    return true;
  }

  FILE* file = fopen(entry->name, "rb");
  // A directory opens on Linux but cannot be read: it is a file that failed to open, not an
  // empty logfile.
  struct stat status;
  if (file && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    fclose(file);
    file = nullptr;
  }
  if (!file) {
    warn('F', WarnLine::COMPLETE, "Failed to open %s %s: ignoring it", kindWord, entry->name);
    return false;
  }
  if (!strpbrk(entry->name, "*?")) {
    if (const char* command = uncompressCommandFor(uncompress, entry->name)) {
      fclose(file);
      return openUncompressed(entry, command, kindWord);
    }
  }
  return openByMagic(entry, file, kindWord);
}

bool opensAtItsTurn(const LogFileEntry* entry, const PairList* uncompress) {
  if (entry->kind == SOURCE_ZIP_ARCHIVE || isStdinName(entry->name)) return true;
  if (!strpbrk(entry->name, "*?") && uncompressCommandFor(uncompress, entry->name)) return true;
  struct stat status;
  return stat(entry->name, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool startLogfile(LineContext* cx, LogFileEntry* entry, const PairList* uncompress) {
  if (!entry->formats) {
    debug('F', "Ignoring logfile %s, which contains no items being analysed", entry->name);
    return false;
  }
  // The context must not carry bytes or field values over from the previous file.
  startReading(cx, entry);
  return openSource(entry, "logfile", uncompress);
}

// ---------------------------------------------------------------------------------------------
// Reading

size_t readSource(LogFileEntry* entry, char* buffer, size_t n) {
  if (!entry->handle || n == 0) return 0;
  switch (entry->kind) {
    case SOURCE_PLAIN:
    case SOURCE_PIPE: {
      FILE* stream = static_cast<FILE*>(entry->handle);
      size_t got = fread(buffer, 1, n, stream);
      if (got < n && feof(stream)) entry->readToEnd = true;
      return got;
    }
    case SOURCE_GZIP:
    case SOURCE_XZ:
    case SOURCE_ZSTD:
      return streamDecompressorOf(entry->kind)->read(entry->handle, buffer, n, &entry->readFailed);
    case SOURCE_ZIP_MEMBER:
      return readZipMember(entry->handle, buffer, n, &entry->readFailed);
    case SOURCE_BZIP2:
      if (entry->readToEnd) return 0;
      return readBzip2(entry->bzipHandle, buffer, n, &entry->readToEnd, &entry->readFailed);
    case SOURCE_CLOSED:
    case SOURCE_ZIP_ARCHIVE:
      break;
  }
  return 0;
}

long long plainFileBytesLeft(const LogFileEntry* entry) {
  if (entry->kind != SOURCE_PLAIN || !entry->handle) return -1;
  FILE* stream = static_cast<FILE*>(entry->handle);
  struct stat info;
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  long at = ftell(stream);
  if (at < 0) return -1;
  return info.st_size > at ? static_cast<long long>(info.st_size - at) : 0;
}
