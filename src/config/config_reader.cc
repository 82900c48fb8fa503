// The configuration reader: logical lines, the splitting of a line into a command and its
// arguments, the dispatcher over the command table, configuration files (nested through
// CONFIGFILE) and the order in which the sources of a run are read.
#include "config/config_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/arg_kinds.h"
#include "config/build_settings.h"
#include "config/command_line.h"
#include "config/command_table.h"
#include "config/config_messages.h"
#include "config/config_state.h"
#include "config/settings.h"
#include "input/format_commands.h"
#include "input/source.h"
#include "base/plain_file.h"
#include "base/diagnostics.h"
#include "base/process_exit.h"
#include "base/text_util.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }


// Reads one physical line, appending at buffer[*length]. Line ends before the first
// character are skipped; the line ends at a line end, the end of the file or a full buffer
// (the rest then starts the next physical line). False if the file ends first.
bool readPhysicalLine(FILE* file, char* buffer, size_t size, size_t* length) {
  int c;
  do {
    c = getc(file);
  } while (c == '\r' || c == '\n');
  if (c == EOF) return false;
  while (c != EOF && c != '\r' && c != '\n') {
    if (*length + 1 >= size) {
      // The buffer is full: the rest of this line is dropped with it, so that no part of
      // an over-long line is ever taken for a command of its own.
      while (c != EOF && c != '\r' && c != '\n') c = getc(file);
      break;
    }
    buffer[(*length)++] = static_cast<char>(c);
    c = getc(file);
  }
  buffer[*length] = '\0';
  return true;
}

// One argument starting at p: quoted by " ' or ( ... ), or running to a blank, # or the
// end. The argument is NUL-terminated in place; *next is where scanning goes on and
// *nextChar the character found there before any terminator was written.
const char* readArgument(char* p, char** next, char* nextChar) {
  char close = 0;
  if (*p == '"' || *p == '\'') close = *p;
  if (*p == '(') close = ')';
  if (close) {
    char* start = p + 1;
    char* end = strchr(start, close);
    if (end) {
      *end = '\0';
      *next = end + 1;
    } else {
      *next = start + strlen(start);
    }
    *nextChar = **next;
    return start;
  }
  char* end = p;
  while (*end && !isBlank(*end) && *end != '#') ++end;
  *nextChar = *end;
  *end = '\0';
  // Past a blank the scan resumes after it; at # or the end it stays on the terminator.
  *next = *nextChar && isBlank(*nextChar) ? end + 1 : end;
  return p;
}

// True at the end of the line or a comment; skips blanks first when the scan stands on one.
bool atLineEnd(char** p, char current) {
  if (current == '\0' || current == '#') return true;
  while (isBlank(**p)) ++*p;
  return **p == '\0' || **p == '#';
}

}  // namespace

bool splitConfigLine(char* line, SplitLine* out) {
  *out = SplitLine();
  char* p = line;
  while (isBlank(*p)) ++p;
  if (!*p || *p == '#') return false;
  out->command = p;
  while (*p && !isBlank(*p) && *p != '#') ++p;
  char current = *p;
  if (*p) *p++ = '\0';
  if (current == '#') return true;  // comment right after the command word: count 0
  while (isBlank(*p)) ++p;
  if (!*p || *p == '#') return true;
  char* next;
  out->arg1 = readArgument(p, &next, &current);
  out->count = 1;
  p = next;
  if (atLineEnd(&p, current)) return true;
  out->arg2 = readArgument(p, &next, &current);
  out->count = 2;
  p = next;
  if (!atLineEnd(&p, current)) out->count = 3;
  return true;
}

bool readLogicalLine(FILE* file, char* buffer, size_t size, size_t* length) {
  *length = 0;
  if (!readPhysicalLine(file, buffer, size, length)) return false;
  while (*length > 0 && buffer[*length - 1] == '\\') {
    buffer[--*length] = '\0';
    if (!readPhysicalLine(file, buffer, size, length)) return false;
  }
  return true;
}

bool dispatchCommand(Settings* settings, ConfigState* reading, const char* name,
                     const char* arg1, const char* arg2, int count) {
  std::string upper;
  for (const char* p = name; *p && *p != '\r' && *p != '\n'; ++p) {
    upper += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
  }
  std::string replacement;
  if ((count == 2 || count == 3) && (upper == "SUBDOMAIN" || upper == "SUBDOM")) {
    if (strchr(arg1, '*')) {
      warn('C', WarnLine::COMPLETE,
           "Can't have * in first of two arguments to SUBDOMAIN: ignoring second argument");
    } else {
      replacement = formatString("PLAIN:%s (%s)", arg1, arg2);
      dispatchCommand(settings, reading, "DOMOUTPUTALIAS", arg1, replacement.c_str(), COUNT_DEFAULT);
    }
    if (--count == 1) arg2 = nullptr;
  }
  const ConfigCommand* command = findCommand(upper.c_str());
  if (!command) {
    unknownCommand(upper.c_str(), arg1, arg2, count);
    return false;
  }
  runHandler(settings, reading, *command, upper.c_str(), arg1, arg2, count);
  if (command->kind == ArgKind::CONFIGFILE && count != 0 && arg1 && *arg1) {
    std::string file(arg1);  // arg1 may live in the line buffer of the including file
    readConfigFile(file.c_str(), settings, reading, false);
  }
  return true;
}

int readConfigFile(const char* name, Settings* settings, ConfigState* reading, bool asGiven) {
  bool isStdin = isStdinName(name);
  std::string resolved = name;
  if (!isStdin && !asGiven) {
    resolved = resolvePath(nullptr, kConfigDirectory, name);
  }
  FILE* file = openPlainFile(resolved.c_str(), "configuration file");
  if (!file) return -1;
  if (reading->filesOpened >= MAX_CONFIG_FILES) {
    fatal("Attempted to read more than %d configuration files", MAX_CONFIG_FILES);
  }
  ++reading->filesOpened;
  appendString(&settings->configFiles, resolved.c_str());

  bool outerPending = reading->logFormatPending;
  reading->logFormatPending = false;
  std::vector<char> buffer(CONFIG_LINE_BUFFER);
  size_t length;
  while (readLogicalLine(file, buffer.data(), buffer.size(), &length)) {
    if (length >= MAX_CONFIG_LINE) {
      std::string start(buffer.data(), SHOWN_PREFIX);
      warn('C', WarnLine::COMPLETE, "Ignoring long configuration line starting\n%s", start.c_str());
      continue;
    }
    SplitLine line;
    if (splitConfigLine(buffer.data(), &line)) {
      dispatchCommand(settings, reading, line.command, line.arg1, line.arg2, line.count);
    }
  }
  closePlainFile(file, isStdin ? "stdin" : resolved.c_str(), "configuration file");
  if (reading->logFormatPending) {
    warn('D', WarnLine::COMPLETE, "LOGFORMAT in configuration file %s with no subsequent LOGFILE",
         name);
  }
  setLogFormat(&settings->logFormats, "LOGFORMAT", "DEFAULT", COUNT_DEFAULT);
  reading->logFormatPending = outerPending;
  return 0;
}

ConfigState readConfiguration(Settings* settings, int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (strcmp(a, "-help") == 0 || strcmp(a, "-version") == 0 || strcmp(a, "--help") == 0 ||
        strcmp(a, "--version") == 0) {
      fprintf(stderr, "This is ovelin version %s\n", OVELIN_VERSION);
      fprintf(stderr, "For help see docs/Readme.html, or %s\n", kHomePage);
      exitProgram(0);
    }
  }

  ConfigState reading;
  if (!equalsIgnoreCase(kDefaultConfigFile, "none")) {
    bool readDefault = true;
    for (int i = argc - 1; i >= 1; --i) {
      const char* a = argv[i];
      if ((a[0] == '+' || a[0] == '-') && a[1] == 'G') {
        if (a[2])
          warn('C', WarnLine::COMPLETE, "Command line argument %s too long: ignoring end of it", a);
        readDefault = a[0] == '+';
        break;
      }
    }
    if (readDefault) readConfigFile(kDefaultConfigFile, settings, &reading, false);
  }

  reading.newStage = true;
  reading.logFormatPending = false;
  parseCommandLine(settings, &reading, argc, argv);
  if (reading.logFormatPending) {
    warn('D', WarnLine::COMPLETE, "LOGFORMAT on command line with no subsequent logfile");
  }
  setLogFormat(&settings->logFormats, "LOGFORMAT", "DEFAULT", COUNT_DEFAULT);
  reading.logFormatPending = false;

  reading.newStage = true;
  if (!equalsIgnoreCase(kMandatoryConfigFile, "none")) {
    if (readConfigFile(kMandatoryConfigFile, settings, &reading, false) < 0) {
      fatal("Cannot ignore mandatory configuration file");
    }
  }
  return reading;
}
