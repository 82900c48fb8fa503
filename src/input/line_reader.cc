// The line buffer, its fill and shift, the line-end skips used by the formats, the
// corrupt-line handler and the cache reader, and parseLine's walk over a format's elements.
#include "input/line_reader.h"

#include <cstring>

#include "input/field_parsers.h"
#include "input/line_context.h"
#include "input/log_format.h"
#include "input/source.h"

namespace {

// Bytes of an over-long line kept at the line start while skipToLineEnd drops the rest.
constexpr size_t LONG_LINE_HEAD = 512;

// The block size of file reads.
constexpr size_t READ_BLOCK = 4096;

void setDataEnd(LineBuffer& b, char* end) {
  b.dataEnd = end;
  size_t length = static_cast<size_t>(end - b.bufferStart);
  b.refillMark = length > LINE_MARGIN ? end - LINE_MARGIN : b.bufferStart;
  *end = '\0';
}

// Reads into [at, at + n) until it is full or the source ends.
size_t readInto(LineContext* cx, char* at, size_t n) {
  LineBuffer& b = cx->buffer;
  size_t total = 0;
  if (cx->blockNext) {
    size_t left = static_cast<size_t>(cx->blockEnd - cx->blockNext);
    total = n < left ? n : left;
    memcpy(at, cx->blockNext, total);
    cx->blockNext += total;
    if (total < n) b.sourceEnded = true;
    return total;
  }
  while (total < n && !b.sourceEnded) {
    size_t got = readSource(cx->entry, at + total, n - total);
    if (got == 0)
      b.sourceEnded = true;
    else
      total += got;
  }
  return total;
}

}  // namespace

void consumeLineEnds(LineContext* cx) {
  LineBuffer& b = cx->buffer;
  for (;;) {
    if (b.readPos == b.dataEnd) {
      if (!refillLine(cx)) return;
      continue;
    }
    if (!isLineEnd(*b.readPos)) return;
    ++b.readPos;
  }
}

void startReading(LineContext* cx, LogFileEntry* entry) {
  cx->entry = entry;
  cx->blockNext = cx->blockEnd = nullptr;
  LineBuffer& b = cx->buffer;
  b.readPos = nullptr;
  b.lineStart = b.bufferStart;
  b.sourceEnded = false;
  setDataEnd(b, b.bufferStart);
  clearParsedFields(&cx->parsed);
}

void markLineStart(LineContext* cx) {
  if (cx->buffer.readPos) cx->buffer.lineStart = cx->buffer.readPos;
}

size_t distanceIntoLine(const LineContext* cx) {
  const LineBuffer& b = cx->buffer;
  return b.readPos ? static_cast<size_t>(b.readPos - b.lineStart) : 0;
}

int fillBuffer(LineContext* cx, char* at, size_t n) {
  size_t got = readInto(cx, at, n);
  setDataEnd(cx->buffer, at + got);
  return got ? 0 : 255;
}

size_t shiftLine(LineContext* cx) {
  LineBuffer& b = cx->buffer;
  size_t keep = static_cast<size_t>(b.dataEnd - b.lineStart);
  size_t readOffset = b.readPos ? static_cast<size_t>(b.readPos - b.lineStart) : 0;
  if (b.lineStart != b.bufferStart) memmove(b.bufferStart, b.lineStart, keep);
  b.lineStart = b.bufferStart;
  if (b.readPos) b.readPos = b.bufferStart + readOffset;
  // Whole 4096-byte blocks while at least two fit: a stdio stream then passes them straight
  // from one read call instead of splitting the request in two. The rest comes in the next
  // shift, so a long line still gets the whole buffer.
  size_t room = LINE_BUFFER_SIZE - keep;
  if (room >= 2 * READ_BLOCK) room -= room % READ_BLOCK;
  size_t got = readInto(cx, b.bufferStart + keep, room);
  setDataEnd(b, b.bufferStart + keep + got);
  return got;
}

bool refillLine(LineContext* cx) {
  LineBuffer& b = cx->buffer;
  if (b.sourceEnded) {
    // Nothing more can come, but moving the line to the front is still harmless; skip it.
    return false;
  }
  if (b.lineStart == b.bufferStart && b.dataEnd == b.bufferStart + LINE_BUFFER_SIZE)
    return false;  // the line fills the whole buffer
  return shiftLine(cx) > 0;
}

bool skipLineEnd(LineContext* cx) {
  LineBuffer& b = cx->buffer;
  for (;;) {
    if (b.readPos == b.dataEnd) {
      if (!refillLine(cx)) return false;
      continue;
    }
    char c = *b.readPos;
    if (c != ' ' && c != '\t') break;
    ++b.readPos;
  }
  if (!isLineEnd(*b.readPos)) return false;
  consumeLineEnds(cx);
  return true;
}

void skipToLineEnd(LineContext* cx) {
  LineBuffer& b = cx->buffer;
  if (!b.readPos) return;
  for (;;) {
    *b.dataEnd = '\n';  // the scan stops at the data end
    char* p = b.readPos;
    while (!isLineEnd(*p)) ++p;
    *b.dataEnd = '\0';
    b.readPos = p;
    if (p != b.dataEnd) return;
    if (refillLine(cx)) continue;
    if (b.sourceEnded) return;
    // The line fills the buffer: keep its head and read on over the rest.
    size_t got = readInto(cx, b.lineStart + LONG_LINE_HEAD, LINE_BUFFER_SIZE - LONG_LINE_HEAD);
    b.readPos = b.lineStart + LONG_LINE_HEAD;
    setDataEnd(b, b.readPos + got);
    if (got == 0) return;
  }
}

LineResult parseFormat(LineContext* cx, const LogFormat* format) {
  LineBuffer& b = cx->buffer;
  if (!b.readPos) {
    if (fillBuffer(cx, b.bufferStart, LINE_BUFFER_SIZE) != 0) return LINE_EOF;
    b.readPos = b.lineStart = b.bufferStart;
  }
  // Blank lines vanish: line ends at the line start belong to no line.
  b.readPos = b.lineStart;
  for (;;) {
    if (b.lineStart == b.dataEnd) {
      if (!refillLine(cx)) return LINE_EOF;
      continue;
    }
    if (!isLineEnd(*b.lineStart)) break;
    b.readPos = ++b.lineStart;
  }
  b.readPos = b.lineStart;

  for (const FormatElement* e = format->first; e->entry; e = e->next) {
    // Every element starts with LINE_MARGIN bytes ahead of it, or at the true data end.
    if (b.readPos > b.refillMark) refillLine(cx);
    int result;
    if (e->entry == &kLiteralEntry) {
      // Most elements are literals: matched here as parseLiteral would, without the call.
      if (static_cast<unsigned char>(*b.readPos) == e->argument) {
        ++b.readPos;
        continue;
      }
      result = LINE_NO_MATCH;
    } else {
      result = e->entry->parse(cx, e->entry->text >= 0 ? &cx->textPools[e->entry->text] : nullptr,
                               e->argument);
      if (result == LINE_OK) continue;
    }
    // Give back what the elements before this one stored, so failed attempts cost nothing.
    for (const FormatElement* d = format->first; d != e; d = d->next)
      if (d->entry->text >= 0) poolUndoLast(&cx->textPools[d->entry->text]);
    return static_cast<LineResult>(result);
  }
  return LINE_OK;
}

LineResult parseLine(LineContext* cx, FormatListNode* node) {
  return parseFormat(cx, node->format);
}

FormatListNode* nextFormat(FormatListNode* node) { return node->next; }

FormatMatch matchFormats(LineContext* cx, FormatListNode* formats) {
  FormatMatch m;
  for (FormatListNode* node = formats; node; node = node->next) {
    m.result = parseLine(cx, node);
    if (m.result != LINE_NO_MATCH) {
      m.node = node;
      return m;
    }
    const size_t reached = distanceIntoLine(cx);
    if (reached > m.furthest) m.furthest = reached;
  }
  return m;
}
