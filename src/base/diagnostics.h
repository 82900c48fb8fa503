// The diagnostics channel: warnings, fatal errors and debug lines, each grouped by a letter,
// with the version banner, the once-per-run help trailer and the word-wrapping writer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/warn_line.h"

// The diagnostics of one run: what configuration commands set while the run starts (letters,
// width, CGI, the ERRFILE channel) and the channel's state (banner, trailer, wrapping).
struct Diagnostics {
  FILE* channel = nullptr;          // nullptr means standard error
  std::string programName = "ovelin";
  std::string warningLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string debugLetters;         // empty: no debug lines
  unsigned wrapWidth = 78;          // ERRLINELENGTH; 0 becomes "no wrapping" at first use
  bool cgi = false;                 // prefix every message with the start time in brackets
  char startTimeText[25] = "";      // 24-character local start time
  bool bannerWritten = false;
  bool trailerWritten = false;
  unsigned column = 0;              // wrap state of the current message
  bool lastWasSpace = false;
};

// The diagnostics in use. Messages come from every depth of a run and from every thread, and
// the signal handler needs the channel's descriptor, so the run's value is reached through one
// process-wide pointer that the assembly of a run installs. Outside any run (unit tests,
// tools) it is a value of the process's own, as a default-made Diagnostics starts.
Diagnostics& diagnostics();
// Makes d the diagnostics in use (nullptr: the process's own); returns the one before.
Diagnostics* useDiagnostics(Diagnostics* d);

// The channel currently in use (standard error unless ERRFILE redirected it).
FILE* diagnosticsChannel();
bool diagnosticsIsStderr();

// True when a warning or debug line of this letter would be shown.
bool warningOn(char letter);
bool debugOn(char letter);

// A warning line; line says its place in the message (see WarnLine).
void warn(char letter, WarnLine line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A fatal error: message + ": exiting", also on standard error when the channel is a file;
// ends the run through exitProgram(1).
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A debug line "%c: message\n"; never wrapped.
void debug(char letter, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Messages a thread holds back to give later, in their place: those of opening a logfile ahead
// of its turn, given when the file's turn comes, so the channel reads as if it were opened then.
struct HeldMessage {
  bool isWarning;  // warn, else debug
  char letter;
  WarnLine line;
  std::string text;  // as formatted
};
struct HeldMessages {
  std::vector<HeldMessage> messages;
};
// While held is set, the calling thread's warnings and debug lines (those that would be shown)
// go into it instead of the channel; fatal errors are written at once. Returns the one before
// (nullptr: none).
HeldMessages* holdMessages(HeldMessages* held);
// Writes the held messages as warn and debug would have, in order, and empties them.
void giveHeldMessages(HeldMessages* held);

// The wrapping writer. width 0 ends the current message (newline, column reset). Texts
// longer than 511 characters after formatting are cut at 511.
void writeWrapped(FILE* stream, unsigned width, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ERRFILE: "stderr" (any case) or a file name resolved beside the program. Returns false and
// keeps the old channel when the file cannot be opened.
bool redirectDiagnostics(const char* name);

// The text quoted so that it reads as one configuration argument in a message: unchanged
// unless it starts with a quote or "(" or holds a space or "#"; then in double quotes,
// else parentheses, else single quotes.
std::string quoteForMessage(std::string_view text);
