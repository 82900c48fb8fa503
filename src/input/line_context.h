// LineContext: the state of reading one stream of lines, owned by whoever reads it (the run's
// logfile loop, the cache reader, a test) and passed down to the line reader, the field
// parsers and the line pipeline, so that two readers never share a buffer, a field or a pool.
#pragma once

#include <array>
#include <cstdint>

#include "input/field_parsers.h"
#include "input/line_reader.h"
#include "base/pool.h"
#include "store/columns.h"
#include "store/item_hash.h"

struct LogFileEntry;
struct FormatListNode;
struct LogFormat;

struct LineContext {
  LineContext();
  LineContext(const LineContext&) = delete;
  LineContext& operator=(const LineContext&) = delete;

  LogFileEntry* entry = nullptr;  // the logfile or cache file whose source the buffer reads
  // When blockNext is set, the buffer reads [blockNext, blockEnd) in place of the entry's
  // source (a block of a file read by another thread); the block ends the data.
  const char* blockNext = nullptr;
  const char* blockEnd = nullptr;
  // A parsing thread's context: the layout-detection element makes no formats and returns
  // LINE_NEW_FORMAT at once, leaving the line (and the rest of its block) to the counting
  // thread, which alone may change the formats.
  bool stopsAtDetection = false;
  // The LOGFORMAT list that auto-detection rebuilds (the counting context's): the reader
  // sets it to the configured LOGFORMAT list before the first logfile, and it carries over
  // from file to file; after LINE_NEW_FORMAT the entry reads on with it.
  FormatListNode* detectedFormats = nullptr;
  LineBuffer buffer;
  ParsedFields parsed;
  StringPool textPools[TEXT_FIELD_COUNT];
  // The scan's stop characters: NUL, line feed and carriage return, plus a text element's
  // delimiter for the duration of its scan.
  std::array<uint8_t, 256> stop;

  // The line pipeline's own state: the previous lines' entries of each kind (LOWMEM 0),
  // valid for the pipeline rules of generation previousGeneration, and which text pools the
  // last format seen fills.
  PreviousItem previous[ITEM_KIND_COUNT];
  unsigned previousGeneration = 0;
  const FormatListNode* cachedNode = nullptr;
  const LogFormat* cachedFormat = nullptr;
  uint8_t cachedTexts = 0;  // bit f: the format stores text field f
  // Requests and referrers rebuilt with a prefix or a query string, and the virtual host as
  // the line gave it (its own pool text may be replaced by its store before the request).
  char nameScratch[POOL_BLOCK_SIZE];
  char vhostText[POOL_BLOCK_SIZE];

  // The buffer's bytes: data, sentinel and NUL spare bytes; the buffer never moves.
  alignas(64) char storage[LINE_BUFFER_SIZE + 1 + LINE_SPARE];
};

// A context on the heap (running out of memory is fatal), its buffer empty and reading no
// source yet; deleteLineContext frees it with its
// text pools' blocks.
LineContext* newLineContext();
void deleteLineContext(LineContext* cx);

// After LINE_OK, the text of each text item the format has is the last allocation of its
// pool: a NUL-terminated copy of the field (possibly empty). Only items whose format
// provides them (ItemFlags, or %q / %s in the format) hold this line's text; the others
// hold an older line's. A text that is not kept must be given back with giveBackText (or
// poolUndoLast), exactly once, before the next line.
inline char* parsedText(LineContext* cx, TextField field) {
  return static_cast<char*>(poolLast(&cx->textPools[field]));
}
inline void giveBackText(LineContext* cx, TextField field) { poolUndoLast(&cx->textPools[field]); }
