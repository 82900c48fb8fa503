// The blocks of a parallel logfile read: what a block holds (its bytes, cut after a line end,
// and the records its lines were parsed into), the flow of blocks between the reader, the
// parsing threads and the counting thread, how the source is read into blocks, and how a
// block is parsed. Shared by the parallel reader's threads (parallel_reader.cc).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "input/field_parsers.h"
#include "input/line_pipeline.h"
#include "input/parallel_reader.h"

struct LineContext;
struct LogFileEntry;
struct FormatListNode;

constexpr size_t BLOCK_BYTES = 128 * 1024;  // read per block, beside the carried line
// A line still without its end after this many bytes is cut: it is far past the longest line
// a format can match, so the block ends inside it and the next block skips its rest.
constexpr size_t CUT_LINE_BYTES = 1024 * 1024;
constexpr size_t BLOCK_SPARE = 64;  // after the data: the replayed line's sentinel
constexpr unsigned MAX_STORING_THREADS = 4;

// DETECTS: the line would make new formats (a header line of a header-driven layout); the
// worker stopped there and the rest of the block is read by the counting thread.
enum class RecordOutcome : uint8_t { MATCHED, CORRUPT, DETECTS };

// One line as a worker read it: where its bytes are in the block (from its first byte to
// past its line ends), the node that matched it or how far the furthest format got, its
// numeric fields and its texts.
struct LineRecord {
  uint32_t start;
  uint32_t end;
  char endByte;  // the block's byte at end, which showing a corrupt line overwrites
  RecordOutcome outcome;
  uint32_t furthest;
  FormatListNode* node;
  uint8_t texts;        // formatTexts of node
  bool begun;           // with storing threads: its LineState has the status and date verdict
  ParsedFields parsed;  // fields the block's lines did not set so far hold kUnsetFields's values
  // Each text is followed by a NUL in the block's texts.
  uint32_t textStart[TEXT_FIELD_COUNT];
  uint32_t textLength[TEXT_FIELD_COUNT];
};

enum class BlockState : uint8_t { READ, PARSING, PARSED };

struct LineBlock {
  std::vector<char> bytes;  // size + BLOCK_SPARE
  size_t size = 0;
  bool startsInsideLine = false;  // the first bytes finish a line cut at the last block's end
  BlockState state = BlockState::READ;
  FormatListNode* formats = nullptr;  // what the block was parsed with, of generation:
  unsigned generation = 0;            // a block of an older one is parsed again
  bool detects = false;               // its last record is a line that makes formats
  uint64_t sequence = 0;              // the block's place in the file
  unsigned stored = 0;                // storing threads that have gone over the block
  std::vector<LineRecord> records;
  std::vector<char> texts;
  std::vector<LineState> states;  // with storing threads: each record's line so far
};

// The blocks of one file between the reader, the workers and the counting thread, in file
// order; `spare` holds used blocks for reuse, so at most `limit` blocks ever exist.
struct BlockFlow {
  std::mutex mutex;
  std::condition_variable space;     // the reader waits for a free block
  std::condition_variable readable;  // workers wait for a block to parse
  // Storing thread t waits on turn[t] for its next block to be parsed (t = 0) or stored by
  // the thread before; the counting thread on turn[storers].
  std::condition_variable turn[MAX_STORING_THREADS + 1];
  std::deque<LineBlock*> inFlight;
  std::vector<LineBlock*> spare;
  size_t made = 0;
  size_t limit = 0;
  uint64_t published = 0;
  bool readerDone = false;
  bool stopReading = false;  // the file ended at a line that made formats
  bool storersStop = false;  // the storing threads end at once (some could not start)
  // The file's formats and how often they were made anew while it is read; changed by the
  // counting thread only.
  FormatListNode* formats = nullptr;
  unsigned generation = 0;
  ParallelKept* kept = nullptr;  // where blocks and parsing contexts come from and go back to
};

// Where reading the source stands between blocks: the bytes after the last block's last line
// end, whether that block ended inside a cut line, the bytes read ahead of the blocks (to tell
// whether the file is small) that no block holds yet, and whether the source has ended and
// every byte is in a block.
struct ReadState {
  std::vector<char> carry;
  bool insideLine = false;
  const char* ahead = nullptr;  // [ahead + aheadTaken, ahead + aheadSize) is still to come
  size_t aheadSize = 0;
  size_t aheadTaken = 0;
  bool sourceEnded = false;
  bool ended = false;
};

inline const char* recordText(const LineBlock* b, const LineRecord& r, unsigned field) {
  return b->texts.data() + r.textStart[field];
}

// Values no parser gives, so the threads after the parser see which fields a block's lines set.
extern const ParsedFields kUnsetFields;
// The fields of `from` that a line of the block set, over `to`.
void takeSetFields(const ParsedFields& from, ParsedFields* to);

// Reads up to n bytes, looping over short reads; sets *ended at the end of the source.
size_t readSourceFully(LogFileEntry* entry, char* at, size_t n, bool* ended);
// At least capacity bytes for reading ahead, kept from file to file (not zeroed).
char* aheadBuffer(ParallelKept* kept, size_t capacity);
// A block from those kept from file to file, or a new one; keepBlock gives it back.
LineBlock* newBlock(ParallelKept* kept);
void keepBlock(ParallelKept* kept, LineBlock* b);

// No block comes any more (the caller holds the flow's mutex): the threads waiting are told.
void endReading(BlockFlow* flow);
// The reader thread: the bytes read ahead, then the rest of the source, cut into blocks.
void readBlocks(BlockFlow* flow, LogFileEntry* entry, ReadState* rs);
// In place of a reader thread that could not start: the next block, when one is free (the
// calling thread frees them, so it must not wait for one).
void readOneBlock(BlockFlow* flow, LogFileEntry* entry, ReadState* rs);

// Parses the block's lines with a parsing context as the one-thread loop parses a file's.
void parseBlock(LineContext* w, LogFileEntry* entry, FormatListNode* formats, LineBlock* b);
// A context for parsing blocks: it stops at a line that would make new formats. Parsing
// contexts are kept for the next file (keepParsingContext, which takes null too): their pools
// hold no item names, since every text goes back after it is copied.
LineContext* newParsingContext(ParallelKept* kept);
void keepParsingContext(ParallelKept* kept, LineContext* w);
