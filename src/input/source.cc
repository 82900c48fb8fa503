// Placeholder until the real sources land: plain files only, no summaries.
#include "input/source.h"

#include <cstring>

#include "config/run_settings.h"
#include "run/diagnostics.h"
#include "run/text_util.h"

void expandWildcards(LogFileEntry*, LogFileEntry**) {}

bool openSource(LogFileEntry* entry, const char* kindWord) {
  if (entry->kind != SOURCE_CLOSED) return false;
  FILE* f = fopen(entry->name, "rb");
  if (!f) {
    warn('F', 1, "Failed to open %s %s: ignoring it", kindWord, entry->name);
    return false;
  }
  entry->handle = f;
  entry->kind = SOURCE_PLAIN;
  return true;
}

bool startLogfile(LogFileEntry* entry) {
  if (!entry->formats) {
    debug('F', "Ignoring logfile %s, which contains no items being analysed", entry->name);
    return false;
  }
  return openSource(entry, "logfile");
}

size_t readSource(LogFileEntry* entry, char* buffer, size_t n) {
  if (entry->kind != SOURCE_PLAIN) return 0;
  return fread(buffer, 1, n, static_cast<FILE*>(entry->handle));
}

void closeSource(LogFileEntry* entry, LogFileEntry*, LogFileEntry*, const char*, DateWindow*,
                 FileCounters*) {
  if (entry->kind == SOURCE_PLAIN) fclose(static_cast<FILE*>(entry->handle));
  entry->kind = SOURCE_CLOSED;
  entry->handle = nullptr;
}

FILE* openPlainFile(const char* name, const char*) {
  if (equalsIgnoreCase(name, "-") || equalsIgnoreCase(name, "stdin")) {
    if (gRun.stdinTaken) return nullptr;
    gRun.stdinTaken = true;
    return stdin;
  }
  return fopen(name, "r");
}

void closePlainFile(FILE* stream, const char*, const char*) {
  if (stream && stream != stdin) fclose(stream);
}
