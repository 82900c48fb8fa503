// The blocks of a parallel read: the file a block belongs to, what a block holds (its bytes,
// cut after a line end, and the records its lines were parsed into), the flow of blocks
// between the reader, the parsing threads and the counting thread, how sources are read into
// blocks (one file, or a list of them one after another), and how a block is parsed. Shared by
// the parallel reader's threads (parallel_reader.cc).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "base/diagnostics.h"
#include "input/field_parsers.h"
#include "input/line_pipeline.h"
#include "input/logfile_entry.h"
#include "input/parallel_reader.h"

struct LineContext;
struct FormatListNode;
struct PairList;
struct Settings;

constexpr size_t BLOCK_BYTES = 128 * 1024;  // read per block, beside the carried line
constexpr size_t BLOCK_TAIL_BYTES = 16 * 1024;  // read on when the source may end there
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

// How a file of a list read in parallel comes to the counting thread: read ahead into blocks;
// failed to open ahead (its one empty block only brings its messages); or left to the counting
// thread to open and read at its turn, while the reader waits (its one empty block marks the
// place).
// ENDED_AT_DETECTION: the layout detected from its first line ahead of its turn has no item
// being analysed: the file ends after that line's pass.
enum class FileWay : uint8_t { READ_AHEAD, OPEN_FAILED, AT_ITS_TURN, ENDED_AT_DETECTION };

// One file of a parallel read, from its opening to its close by the counting thread, which
// also frees it. Each file has at least one block, its blocks come in a row, so a file ends
// where the next block belongs to another (or none comes).
struct FileInFlight {
  LogFileEntry* entry = nullptr;
  uint64_t index = 0;  // the file's place in the read (pointers may be reused)
  FileWay way = FileWay::READ_AHEAD;
  // The entry as opened, which the parsing and storing threads read (the counting thread
  // writes the entry's counters beside it).
  LogFileEntry entryCopy;
  HeldMessages opening;  // the messages of opening it, given at its turn
  // Its formats and how often they were made anew while it is read; changed by the counting
  // thread only, under the flow's mutex.
  FormatListNode* formats = nullptr;
  unsigned generation = 0;
  // The file ended at a line that made formats: the reader stops there, the threads skip the
  // blocks read ahead (set under the flow's mutex).
  bool stopReading = false;
  bool finished = false;       // AT_ITS_TURN: the counting thread has read and closed it
  bool detectedAhead = false;  // its first line's pass detected the layout: counted at its turn
};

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
  FileInFlight* file = nullptr;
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
  bool storersStop = false;  // the storing threads end at once (some could not start)
  // The reader waits for a file read at its turn, or for blocks to be counted.
  std::condition_variable finished;
  uint64_t counted = 0;          // the blocks counted, in file order
  bool readerWaits = false;      // for `counted` to grow
  ParallelKept* kept = nullptr;  // where blocks and parsing contexts come from and go back to
};

// A list of logfiles read one after another by the reader thread, from `next` on.
struct FileList {
  LogFileEntry* next = nullptr;
  const PairList* uncompress = nullptr;  // the UNCOMPRESS rules files are opened with
  // Whether a file's formats leave it to the counting thread (they detect the layout from
  // its first line).
  bool (*readsAtItsTurn)(const LogFileEntry* entry) = nullptr;
  // Detecting a layout from a file's first line ahead of its turn, as the line loop would at
  // its turn: with the run's settings, the loop's adoption of the new formats, the counting
  // context's list that detection rebuilds (*detected), a context of the reader's own, and
  // whether formats detect the layout from the first line or at all.
  const Settings* settings = nullptr;
  bool (*adoptNewFormats)(const Settings*, LogFileEntry*, FormatListNode*) = nullptr;
  FormatListNode** detected = nullptr;
  LineContext* detector = nullptr;
  bool (*detects)(const FormatListNode* formats, bool firstLine) = nullptr;
  uint64_t files = 0;
  // The blocks up to the last of the last file whose formats may rebuild *detected while it
  // is counted (header lines): no file after it detects ahead until they are counted.
  uint64_t headerBlocksEnd = 0;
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
// The reader thread of one file: the bytes read ahead, then the rest of the source, cut into
// blocks of file.
void readBlocks(BlockFlow* flow, FileInFlight* file, ReadState* rs);
// In place of a reader thread that could not start: the next block, when one is free (the
// calling thread frees them, so it must not wait for one).
void readOneBlock(BlockFlow* flow, FileInFlight* file, ReadState* rs);
// The reader thread of a list: each file in turn opened (its messages held for its turn) and
// cut into blocks, or, for one that opens at its turn, a place-holding block and a wait until
// the counting thread has read it (zip archives add entries to the list as they are opened).
void readFileList(BlockFlow* flow, FileList* list);

// Parses the block's lines with a parsing context as the one-thread loop parses a file's
// (an empty block has no lines).
void parseBlock(LineContext* w, FormatListNode* formats, LineBlock* b);
// A context for parsing blocks: it stops at a line that would make new formats. Parsing
// contexts are kept for the next file (keepParsingContext, which takes null too): their pools
// hold no item names, since every text goes back after it is copied.
LineContext* newParsingContext(ParallelKept* kept);
void keepParsingContext(ParallelKept* kept, LineContext* w);
