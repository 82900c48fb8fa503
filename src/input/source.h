// Sources: opening a logfile or cache file (plain, standard input, gzip, bzip2, zip members,
// or an UNCOMPRESS command's output), the raw read the line reader pulls from, and the close
// with its per-file summaries, run totals and overlap test.
#pragma once

#include <cstddef>
#include <cstdio>

#include "input/logfile_entry.h"

// Replaces an entry whose name holds "*" or "?" by one entry per matching regular file.
void expandWildcards(LogFileEntry* entry, LogFileEntry** previousLink);
// True if the source is open and readable; kindWord is "logfile" or "cache file".
bool openSource(LogFileEntry* entry, const char* kindWord);
// openSource for a logfile, after checking its format list and resetting the line reader.
bool startLogfile(LogFileEntry* entry);
// Bytes read into buffer (0 at the end or on a read error).
size_t readSource(LogFileEntry* entry, char* buffer, size_t n);
// Summaries, totals and overlap test, then the close; does nothing for an entry never opened.
// logfileList is nullptr when a cache file is closed.
void closeSource(LogFileEntry* entry, LogFileEntry* cacheList, LogFileEntry* logfileList,
                 const char* kindWord, DateWindow* window, FileCounters* totals);
// The simple open for configuration and other auxiliary files ("-"/"stdin" once per run).
FILE* openPlainFile(const char* name, const char* kindWord);
void closePlainFile(FILE* stream, const char* name, const char* kindWord);
