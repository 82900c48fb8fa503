// Warnings, fatal errors and debug lines, the banner and help trailer, and the wrapping
// writer that folds warnings to ERRLINELENGTH with indented continuation lines.
#include "base/diagnostics.h"

#include <climits>
#include <cstdarg>
#include <cstring>

#include <unistd.h>

#include "base/process_exit.h"
#include "base/text_util.h"

namespace {

// Carries messages from any thread to one channel. A warning or debug line must first pass its
// letter test; it then goes into the calling thread's held list, if one is set, or is written at
// once after the banner. Warnings and fatal errors are written in pieces through one wrapping
// writer, whose column lives in the Diagnostics in use, so the pieces fold as one text until a
// call with width 0 ends it. Fatal errors skip both the letter test and the holding, and end the
// process. A Diagnostics must stay alive while it is in use.
Diagnostics gProcessDiagnostics;  // in use outside any run
Diagnostics* gDiagnosticsInUse = &gProcessDiagnostics;
// The messages this thread holds back, if any (a reading thread opening a file ahead).
thread_local HeldMessages* tHeldMessages = nullptr;

constexpr size_t kFormatBufferSize = 512;  // formatted texts are cut at 511 characters

void writeBanner() {
  if (diagnostics().bannerWritten) return;
  FILE* out = diagnosticsChannel();
  if (diagnostics().cgi) fprintf(out, "[%s] ", diagnostics().startTimeText);
  fprintf(out, "%s: ovelin Velmor Edition version %s\n", diagnostics().programName.c_str(),
          OVELIN_VERSION);
  diagnostics().bannerWritten = true;
}

void writeTrailer() {
  FILE* out = diagnosticsChannel();
  fputs("  (For help on all errors and warnings,", out);
  fputs(" see docs/errors.html)\n", out);
  diagnostics().trailerWritten = true;
}

// Wraps one already formatted text onto stream.
void wrapText(FILE* stream, unsigned width, const char* text) {
  // The column and the last-space flag outlive the call, so a text continues where the piece
  // before it stopped. Each word is taken with the space before it.
  Diagnostics& d = diagnostics();
  const char* start = text;
  const char* p = text;
  for (;;) {
    char c = *p;
    if (c != ' ' && c != '\n' && c != '\0') {
      ++p;
      continue;
    }
    size_t length = static_cast<size_t>(p - start);
    if (length > 0) {
      // A line breaks only at a space, so a word that continues the piece before it is never torn
      // off. At width 78 and column 75, " file" would reach 80: it moves to a new line and loses
      // its leading space. A word longer than the width is still written whole.
      if (d.column + length > width && (*start == ' ' || d.lastWasSpace)) {
        fputs("\n  ", stream);
        d.column = 1;
        d.lastWasSpace = false;
        if (*start == ' ') {
          ++start;
          --length;
        }
      }
      for (size_t i = 0; i < length; ++i) {
        putc(start[i], stream);
        ++d.column;
        d.lastWasSpace = start[i] == ' ';
      }
    }
    if (c == '\0') return;
    if (c == '\n') {
      fputs("\n  ", stream);
      d.column = 2;
      d.lastWasSpace = false;
      ++p;
      start = p;  // the newline itself is not written again
    } else {
      start = p;  // the space starts the next word
      ++p;
    }
  }
}

// Width 0 is the end-of-message signal, and format and args are then ignored.
void vwriteWrapped(FILE* stream, unsigned width, const char* format, va_list args) {
  if (width == 0) {
    putc('\n', stream);
    diagnostics().column = 0;
    diagnostics().lastWasSpace = false;
    return;
  }
  char text[kFormatBufferSize];
  vsnprintf(text, sizeof text, format, args);  // cuts longer texts at 511 characters
  if (text[0] == '\0') return;
  wrapText(stream, width, text);
}

void wrappedLine(FILE* stream, unsigned width, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void wrappedLine(FILE* stream, unsigned width, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vwriteWrapped(stream, width, format, args);
  va_end(args);
}

// A configured 0 means no wrapping, but the writer takes 0 as the end of a message, so it must be
// replaced before the first piece is written.
void effectiveWidth() {
  if (diagnostics().wrapWidth == 0) diagnostics().wrapWidth = UINT_MAX;
}

// Uses up args, so a second copy needs a fresh va_start. The closing width 0 resets the column,
// and that copy then starts at the left edge.
void writeFatalMessage(FILE* stream, unsigned width, const char* format, va_list args) {
  Diagnostics& d = diagnostics();
  if (d.cgi) wrappedLine(stream, width, "[%s] ", d.startTimeText);
  wrappedLine(stream, width, "%s: Fatal error: ", d.programName.c_str());
  vwriteWrapped(stream, width, format, args);
  wrappedLine(stream, width, ": exiting");
  wrappedLine(stream, 0, " ");
}

// A message held back: formatted as warn or debug would format it (a warning's text is cut at
// 511 characters there too).
void holdMessage(bool isWarning, char letter, WarnLine line, const char* format, va_list args) {
  // Measuring uses up an argument list, so it works on a copy and leaves args for the real
  // formatting.
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, args);
  tHeldMessages->messages.push_back(HeldMessage{isWarning, letter, line, std::move(text)});
}

// A warning line as warn writes it (its letter is shown).
void writeWarning(char letter, WarnLine line, const char* format, va_list args) {
  Diagnostics& d = diagnostics();
  effectiveWidth();
  writeBanner();
  FILE* out = diagnosticsChannel();
  if (d.cgi) wrappedLine(out, d.wrapWidth, "[%s] ", d.startTimeText);
  if (line == WarnLine::CONTINUATION)
    wrappedLine(out, d.wrapWidth, "%s: ...cont..: ", d.programName.c_str());
  else
    wrappedLine(out, d.wrapWidth, "%s: Warning %c: ", d.programName.c_str(), letter);
  vwriteWrapped(out, d.wrapWidth, format, args);
  wrappedLine(out, 0, " ");
  // The first line of several leaves the trailer to a later line, so that the help text does not
  // split the message.
  if (!d.trailerWritten && line != WarnLine::FIRST_OF_SEVERAL) writeTrailer();
}

// A debug line as debug writes it (its letter is shown).
void writeDebug(char letter, const char* format, va_list args) {
  // Plain fprintf leaves the wrapping column untouched.
  writeBanner();
  FILE* out = diagnosticsChannel();
  if (diagnostics().cgi)
    fprintf(out, "[%s] %s: Debug ", diagnostics().startTimeText, diagnostics().programName.c_str());
  fprintf(out, "%c: ", letter);
  vfprintf(out, format, args);
  putc('\n', out);
}

// A held message written now.
void writeHeld(bool isWarning, char letter, WarnLine line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void writeHeld(bool isWarning, char letter, WarnLine line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (isWarning)
    writeWarning(letter, line, format, args);
  else
    writeDebug(letter, format, args);
  va_end(args);
}

}  // namespace

FILE* diagnosticsChannel() {
  return diagnostics().channel ? diagnostics().channel : stderr;
}

bool diagnosticsIsStderr() { return diagnosticsChannel() == stderr; }

bool warningOn(char letter) {
  return letter != '\0' && diagnostics().warningLetters.find(letter) != std::string::npos;
}

bool debugOn(char letter) {
  return letter != '\0' && diagnostics().debugLetters.find(letter) != std::string::npos;
}

// The list stays the caller's and must outlive the holding; passing the returned pointer back in
// restores the earlier state.
HeldMessages* holdMessages(HeldMessages* held) {
  HeldMessages* before = tHeldMessages;
  tHeldMessages = held;
  return before;
}

void giveHeldMessages(HeldMessages* held) {
  for (const HeldMessage& m : held->messages) {
    // The letters are tested again because they may have changed since the message was held. The
    // text goes through "%s", as it may itself contain a %.
    if (m.isWarning ? warningOn(m.letter) : debugOn(m.letter))
      writeHeld(m.isWarning, m.letter, m.line, "%s", m.text.c_str());
  }
  held->messages.clear();
}

void warn(char letter, WarnLine line, const char* format, ...) {
  if (!warningOn(letter)) return;
  va_list args;
  va_start(args, format);
  if (tHeldMessages)
    holdMessage(true, letter, line, format, args);
  else
    writeWarning(letter, line, format, args);
  va_end(args);
}

void fatal(const char* format, ...) {
  claimProcessEnd();
  Diagnostics& d = diagnostics();
  effectiveWidth();
  writeBanner();
  FILE* out = diagnosticsChannel();
  va_list args;
  va_start(args, format);
  writeFatalMessage(out, d.wrapWidth, format, args);
  va_end(args);
  if (!d.trailerWritten) writeTrailer();
  // With an ERRFILE in use, the message is repeated on standard error at a fixed width of 78,
  // without banner or trailer.
  if (out != stderr) {
    va_start(args, format);
    writeFatalMessage(stderr, 78, format, args);
    va_end(args);
  }
  exitProgram(1);
}

void debug(char letter, const char* format, ...) {
  if (!debugOn(letter)) return;
  va_list args;
  va_start(args, format);
  if (tHeldMessages)
    holdMessage(false, letter, WarnLine::COMPLETE, format, args);
  else
    writeDebug(letter, format, args);
  va_end(args);
}

void writeWrapped(FILE* stream, unsigned width, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vwriteWrapped(stream, width, format, args);
  va_end(args);
}

bool redirectDiagnostics(const char* name) {
  if (equalsIgnoreCase(name, "stderr")) {
    if (diagnosticsIsStderr()) return true;
    // Both messages must come before the fclose, since they still go to the old channel.
    debug('F', "Opening stderr as new ERRFILE");
    warn('E', WarnLine::COMPLETE, "Redirecting future diagnostic messages to stderr");
    fclose(diagnostics().channel);
    diagnostics().channel = nullptr;
    noteDiagnosticsDescriptor(STDERR_FILENO);
    return true;
  }
  char* path = resolvePath(nullptr, "", name);
  FILE* file = fopen(path, "w");
  if (!file) {
    warn('F', WarnLine::COMPLETE, "Failed to open ERRFILE %s: ignoring it", path);
    return false;
  }
  debug('F', "Opening %s as new ERRFILE", path);
  warn('E', WarnLine::COMPLETE, "Redirecting future diagnostic messages to %s", path);
  if (!diagnosticsIsStderr()) fclose(diagnostics().channel);
  // Buffering has to be set before the first write to the stream. Unbuffered, each message reaches
  // the file at once.
  setvbuf(file, nullptr, _IONBF, 0);
  // The banner and trailer flags belong to the Diagnostics, not the channel, so a new file does
  // not get them again.
  diagnostics().channel = file;
  noteDiagnosticsDescriptor(fileno(file));
  return true;
}

// The quotes are chosen by what the text lacks: a b becomes "a b", and say "x" now becomes (say
// "x" now). Empty text comes back unchanged.
std::string quoteForMessage(std::string_view text) {
  bool quotedStart = !text.empty() && (text[0] == '\'' || text[0] == '"' || text[0] == '(');
  if (!quotedStart && text.find(' ') == std::string_view::npos &&
      text.find('#') == std::string_view::npos)
    return std::string(text);
  char open = '\'', close = '\'';
  if (text.find('"') == std::string_view::npos)
    open = close = '"';
  else if (text.find(')') == std::string_view::npos)
    open = '(', close = ')';
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += open;
  quoted.append(text);
  quoted += close;
  return quoted;
}

Diagnostics& diagnostics() { return *gDiagnosticsInUse; }

Diagnostics* useDiagnostics(Diagnostics* d) {
  Diagnostics* before = gDiagnosticsInUse;
  gDiagnosticsInUse = d ? d : &gProcessDiagnostics;
  // Must follow the switch, because diagnosticsChannel reads the pointer just set.
  noteDiagnosticsDescriptor(fileno(diagnosticsChannel()));
  return before;
}
