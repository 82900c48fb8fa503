// Opening and closing plain auxiliary files, and the claim on standard input.
#include "base/plain_file.h"

#include "base/diagnostics.h"
#include "base/text_util.h"

// Standard input can be read once in a process: once a source has taken it, no other source
// can, in this run or a later one in the same process.
bool gStdinTaken = false;

bool isStdinName(const char* name) {
  return equalsIgnoreCase(name, "-") || equalsIgnoreCase(name, "stdin");
}

bool takeStdin(const char* kindWord) {
  if (gStdinTaken) {
    warn('F', WarnLine::COMPLETE, "stdin already used; cannot use it as %s", kindWord);
    return false;
  }
  gStdinTaken = true;
  debug('F', "Opening stdin as %s", kindWord);
  return true;
}

FILE* openPlainFile(const char* name, const char* kindWord) {
  if (isStdinName(name)) return takeStdin(kindWord) ? stdin : nullptr;
  FILE* stream = fopen(name, "rb");
  if (!stream) {
    warn('F', WarnLine::COMPLETE, "Failed to open %s %s: ignoring it", kindWord, name);
    return nullptr;
  }
  debug('F', "Opening %s as %s", name, kindWord);
  return stream;
}

void closePlainFile(FILE* stream, const char* name, const char* kindWord) {
  if (!stream) return;
  debug('F', "Closing %s %s", kindWord, isStdinName(name) ? "stdin" : name);
  // Standard input stays open: it can be taken only once anyway, and closing it would hand
  // its descriptor to the next file opened.
  if (stream != stdin) fclose(stream);
}
