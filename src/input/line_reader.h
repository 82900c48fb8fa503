// The line reader: a 32768-byte LineBuffer per reading context, refilled from the context's
// source by moving the unfinished line to its front, and parseLine, which applies a compiled
// format to the line at the line-start mark element by element, without splitting the input
// into lines.
#pragma once

#include <cstddef>
#include <cstdint>

struct LogFileEntry;
struct LineContext;
struct LogFormat;
struct FormatListNode;

// Outcome of one format's attempt at the current line.
enum LineResult : uint8_t {
  LINE_NO_MATCH = 0,
  LINE_OK = 1,
  LINE_NEW_FORMAT = 2,
  LINE_UNDETECTABLE = 3,
  LINE_EOF = 255,
};

constexpr size_t LINE_BUFFER_SIZE = 32768;  // data bytes
constexpr size_t LINE_MARGIN = 30;          // bytes every element has ahead of it
constexpr size_t LINE_SPARE = 32;           // NUL bytes after the sentinel for look-ahead

// A reading context's input buffer (line_context.h). Data lies in [bufferStart, dataEnd); *dataEnd
// is the sentinel byte, followed by LINE_SPARE further bytes, so parsers may look a few bytes past
// any data position without leaving the allocation. Lines are not copied: parsers scan in place.
struct LineBuffer {
  char* bufferStart;   // LINE_BUFFER_SIZE + 1 + LINE_SPARE bytes, the context's storage
  char* readPos;       // next byte to examine; nullptr when no data for this source yet
  char* lineStart;     // where the current line (and every format attempt) starts
  char* dataEnd;       // one past the last byte read
  char* refillMark;    // dataEnd - LINE_MARGIN (not before bufferStart)
  bool sourceEnded;    // readSource returned 0: nothing more to read from this source
};

// Makes entry's source the one cx reads, from its start: forgets the buffer's data (the next
// parseLine fills it afresh) and clears the parsed year, bytes and status, so that nothing
// carries over from the source read before. Call when a logfile or cache file is started.
void startReading(LineContext* cx, LogFileEntry* entry);

// Sets the line-start mark to the read position: call before the first format attempt of
// every line (also after LINE_NEW_FORMAT).
void markLineStart(LineContext* cx);
// Read position minus line start: how far the last attempt got into the line.
size_t distanceIntoLine(const LineContext* cx);

// Applies format to the line at the line-start mark. LINE_OK: every element matched; the
// values wait in the context's fields and text pools and the read position is at the next line.
// LINE_NO_MATCH: an element failed; texts this attempt stored are given back and the line
// start is kept, so the next alternative can try the same line. LINE_NEW_FORMAT and
// LINE_UNDETECTABLE come from the auto-detection element. LINE_EOF: no line is left.
// Leading line ends at the line start are skipped (blank lines vanish). A last line without
// a line end never matches (it is one corrupt line); so does a line that does not fit into
// the buffer (LINE_BUFFER_SIZE bytes or more before its line end).
LineResult parseFormat(LineContext* cx, const LogFormat* format);
// parseFormat with a node's format.
LineResult parseLine(LineContext* cx, FormatListNode* node);
// The node after node, or nullptr.
FormatListNode* nextFormat(FormatListNode* node);

// The line at the line start tried with each format of the list in turn: the first result
// that is not LINE_NO_MATCH with its format (LINE_NO_MATCH and nullptr when none matched),
// and how far into the line the formats that did not match got.
struct FormatMatch {
  LineResult result = LINE_NO_MATCH;
  FormatListNode* node = nullptr;
  size_t furthest = 0;
};
FormatMatch matchFormats(LineContext* cx, FormatListNode* formats);

// Reads up to n bytes with readSource from the context's entry into its buffer at `at` (which must
// lie in the buffer, with n not reaching past its data area), looping over short reads; sets
// dataEnd, refillMark and the sentinel. Returns 0 if bytes were read, 255 if none.
int fillBuffer(LineContext* cx, char* at, size_t n);
// Moves the bytes from lineStart to dataEnd to the buffer's front, fills the rest, and moves
// readPos and lineStart with the data. Returns the number of bytes newly read.
size_t shiftLine(LineContext* cx);
// shiftLine when it can bring new data (the source has not ended and the buffer is not
// already full with the current line); true if bytes arrived. Pointers into the buffer
// other than readPos and lineStart are invalid afterwards; keep offsets from lineStart.
bool refillLine(LineContext* cx);

// True for the two characters that end a line, line feed and carriage return.
inline bool isLineEnd(char c) { return c == '\n' || c == '\r'; }
// Skips every line feed and carriage return at the read position, refilling at the data end.
void consumeLineEnds(LineContext* cx);

// The end-of-line element: skips spaces and tabs, then requires a line feed or carriage
// return and skips every following one (refilling; empty lines vanish). True if the read
// position was at the line end; false (read position after the blanks) otherwise.
bool skipLineEnd(LineContext* cx);
// Moves the read position to the next line feed or carriage return (NUL bytes do not stop
// it), refilling as needed, or to the end of the data. A line too long for the buffer is
// cut: its first 512 bytes stay at the line start and the bytes after them are dropped as
// the scan goes on, so [lineStart, readPos) then holds the line's head and its last part.
void skipToLineEnd(LineContext* cx);
