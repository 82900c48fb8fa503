// Sources: opening a logfile or cache file (plain, standard input, gzip, bzip2, zip members,
// or an UNCOMPRESS command's output), the raw read the line reader pulls from, and the close
// with its per-file summaries, run totals and overlap test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/lists.h"
#include "input/logfile_entry.h"

struct LineContext;  // the state of reading one stream of lines (input/line_context.h)

// Replaces an entry whose name holds "*" or "?" by one entry per matching regular file of
// the name's directory (wildcards in the last path part only), in byte order of the names;
// directories are skipped. *previousLink is the link that points at entry (the list head or
// the previous entry's next). Returns the last entry now standing in entry's place: the last
// copy, or entry itself when nothing matched (the entry is then left as it was). Callers walk
// on from the result's next, so a file whose own name holds "*" is not expanded again.
LogFileEntry* expandWildcards(LogFileEntry* entry, LogFileEntry** previousLink);

// True if the source is open and readable; kindWord is "logfile" or "cache file". Resets the
// entry's counters and times first. Failures are F warnings and leave nothing open. An entry
// of kind SOURCE_ZIP_ARCHIVE moves on to the archive's next member; any other kind but
// SOURCE_CLOSED gives false (an entry is opened once). A plain file whose name matches the
// pattern of an UNCOMPRESS rule of uncompress (name pattern, command; nullptr for none) is
// read from that command's output.
bool openSource(LogFileEntry* entry, const char* kindWord, const PairList* uncompress);
// Whether a logfile must be opened only once every logfile before it is closed, and the ones
// after it only once it is closed, rather than ahead of its turn: standard input, a zip archive
// between members (its next member opens once the last is closed), a name an UNCOMPRESS rule
// of uncompress matches (the command's own messages come while the file is read, and it may
// touch other files), and anything that exists but is not a regular file (a named pipe's
// writer may act on later files).
bool opensAtItsTurn(const LogFileEntry* entry, const PairList* uncompress);
// openSource for a logfile that cx is to read, after checking its format list (an empty
// list: false, with an F debug line) and making entry cx's source (startReading).
bool startLogfile(LineContext* cx, LogFileEntry* entry, const PairList* uncompress);
// Bytes read into buffer (0 at the end or on a read error).
size_t readSource(LogFileEntry* entry, char* buffer, size_t n);
// The bytes of a plain regular file that readSource has not given yet, or -1 for any other
// source (standard input, a pipe, compressed data), whose length is not known beforehand.
long long plainFileBytesLeft(const LogFileEntry* entry);
// Summaries, totals and overlap test, then the close; does nothing for an entry never opened
// or already closed (the kind stays as it was, so the entry is not opened again).
// logfileList is nullptr when a cache file is closed. totals receives the fourteen counters
// and both byte totals; window's earliest and latest times take in the file's.
void closeSource(LogFileEntry* entry, LogFileEntry* cacheList, LogFileEntry* logfileList,
                 const char* kindWord, DateWindow* window, FileCounters* totals);
