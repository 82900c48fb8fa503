// The threads of a parallel logfile read. Blocks end after a line end, so each worker parses
// whole lines exactly as the one-thread reader would: the line reader's results do not depend
// on where a line lies in its buffer. What the reader carries from line to line (the numeric
// fields a format did not set, the text pools, the previous items, every counter and table)
// stays with the counting thread, which replays each record into the run's context.
#include "input/parallel_reader.h"

#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "config/run_settings.h"
#include "input/autodetect.h"
#include "input/field_parsers.h"
#include "input/line_context.h"
#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/logfile_entry.h"
#include "input/source.h"
#include "run/driver.h"

namespace {

constexpr unsigned MAX_THREADS = 16;
// The lines are counted on one thread, which more than three parsing threads cannot speed up.
constexpr unsigned MAX_DEFAULT_THREADS = 4;
constexpr size_t BLOCK_BYTES = 128 * 1024;  // read per block, beside the carried line
// A line still without its end after this many bytes is cut: it is far past the longest line
// a format can match, so the block ends inside it and the next block skips its rest.
constexpr size_t CUT_LINE_BYTES = 1024 * 1024;
constexpr size_t BLOCK_SPARE = 64;  // after the data: the replayed line's sentinel
constexpr size_t BLOCKS_PER_WORKER = 2;

enum class Outcome : uint8_t { MATCHED, CORRUPT };

// One line as a worker read it: where its bytes are in the block (from its first byte to
// past its line ends), the node that matched it or how far the furthest format got, its
// numeric fields and its texts.
struct LineRecord {
  uint32_t start;
  uint32_t end;
  char endByte;  // the block's byte at end, which showing a corrupt line overwrites
  Outcome outcome;
  uint32_t furthest;
  FormatListNode* node;
  ParsedFields parsed;  // fields the block's lines did not set so far hold kUnset's values
  uint32_t textStart[TEXT_FIELD_COUNT];
  uint32_t textLength[TEXT_FIELD_COUNT];
};

enum class BlockState : uint8_t { READ, PARSING, PARSED };

struct Block {
  std::vector<char> bytes;  // size + BLOCK_SPARE
  size_t size = 0;
  bool startsInsideLine = false;  // the first bytes finish a line cut at the last block's end
  BlockState state = BlockState::READ;
  std::vector<LineRecord> records;
  std::vector<char> texts;
};

// Values no parser gives, so the counting thread sees which fields a block's lines set.
ParsedFields unsetFields() {
  ParsedFields f;
  f.minute = f.hour = f.day = f.month = f.year = f.procTime = f.status =
      std::numeric_limits<unsigned>::max();
  f.ampm = 0x7f;
  f.unixTime = std::numeric_limits<uint64_t>::max();
  f.bytes = std::numeric_limits<double>::quiet_NaN();
  return f;
}
const ParsedFields kUnset = unsetFields();

// The fields of `from` that a line of the block set, over `to`.
void takeSetFields(const ParsedFields& from, ParsedFields* to) {
  if (from.minute != kUnset.minute) to->minute = from.minute;
  if (from.hour != kUnset.hour) to->hour = from.hour;
  if (from.ampm != kUnset.ampm) to->ampm = from.ampm;
  if (from.day != kUnset.day) to->day = from.day;
  if (from.month != kUnset.month) to->month = from.month;
  if (from.year != kUnset.year) to->year = from.year;
  if (from.unixTime != kUnset.unixTime) to->unixTime = from.unixTime;
  if (from.procTime != kUnset.procTime) to->procTime = from.procTime;
  if (from.status != kUnset.status) to->status = from.status;
  if (!std::isnan(from.bytes)) to->bytes = from.bytes;
}

// The blocks of one file between the reader, the workers and the counting thread, in file
// order; `spare` holds used blocks for reuse, so at most `limit` blocks ever exist.
struct Flow {
  std::mutex mutex;
  std::condition_variable space;     // the reader waits for a free block
  std::condition_variable readable;  // workers wait for a block to parse
  std::condition_variable counting;  // the counting thread waits for the first block
  std::deque<Block*> inFlight;
  std::vector<Block*> spare;
  size_t made = 0;
  size_t limit = 0;
  bool readerDone = false;
};

// Reads up to n bytes, looping over short reads; false at the end of the source.
size_t readFully(LogFileEntry* entry, char* at, size_t n, bool* ended) {
  size_t total = 0;
  while (total < n && !*ended) {
    size_t got = readSource(entry, at + total, n - total);
    if (got == 0)
      *ended = true;
    else
      total += got;
  }
  return total;
}

Block* takeFreeBlock(Flow* flow) {
  std::unique_lock<std::mutex> lock(flow->mutex);
  flow->space.wait(lock, [&] { return !flow->spare.empty() || flow->made < flow->limit; });
  if (!flow->spare.empty()) {
    Block* b = flow->spare.back();
    flow->spare.pop_back();
    return b;
  }
  ++flow->made;
  return new Block;
}

void publish(Flow* flow, Block* b) {
  std::lock_guard<std::mutex> lock(flow->mutex);
  b->state = BlockState::READ;
  flow->inFlight.push_back(b);
  flow->readable.notify_one();
  flow->counting.notify_one();
}

// The reader thread: the source cut into blocks that end after a line end (the last block
// ends with the data; a line longer than CUT_LINE_BYTES is cut).
void readBlocks(Flow* flow, LogFileEntry* entry, std::vector<char> carry, bool ended) {
  bool insideLine = false;
  do {  // at least once: what was buffered before the source ended is a block too
    Block* b = takeFreeBlock(flow);
    b->startsInsideLine = insideLine;
    insideLine = false;
    b->bytes.resize(carry.size() + BLOCK_BYTES + BLOCK_SPARE);
    if (!carry.empty()) memcpy(b->bytes.data(), carry.data(), carry.size());
    size_t size = carry.size();
    carry.clear();
    size_t cut = 0;  // bytes up to and including the block's last line end
    for (;;) {
      size += readFully(entry, b->bytes.data() + size, BLOCK_BYTES, &ended);
      for (size_t i = size; i > 0; --i)
        if (isLineEnd(b->bytes[i - 1])) {
          cut = i;
          break;
        }
      if (ended || cut > 0) break;
      if (size >= CUT_LINE_BYTES) {
        cut = size;
        insideLine = true;
        break;
      }
      b->bytes.resize(size + BLOCK_BYTES + BLOCK_SPARE);
    }
    if (ended) cut = size;
    carry.assign(b->bytes.begin() + long(cut), b->bytes.begin() + long(size));
    b->size = cut;
    memset(b->bytes.data() + cut, 0, BLOCK_SPARE);
    if (cut > 0 || b->startsInsideLine) {
      publish(flow, b);
    } else {
      std::lock_guard<std::mutex> lock(flow->mutex);
      flow->spare.push_back(b);
    }
  } while (!ended);
  std::lock_guard<std::mutex> lock(flow->mutex);
  flow->readerDone = true;
  flow->readable.notify_all();
  flow->counting.notify_one();
}

// Where a position of the worker's buffer lies in its block.
uint32_t blockOffset(const LineContext* w, const Block* b, const char* p) {
  size_t consumed = size_t(w->blockNext - b->bytes.data());
  return uint32_t(consumed - size_t(w->buffer.dataEnd - p));
}

// Parses the block's lines with the worker's context as the one-thread loop parses a file's.
void parseBlock(LineContext* w, LogFileEntry* entry, FormatListNode* formats, Block* b) {
  b->records.clear();
  b->texts.clear();
  resetLineReader(w, entry);
  w->parsed = kUnset;
  w->blockNext = b->bytes.data();
  w->blockEnd = b->bytes.data() + b->size;
  LineBuffer& buf = w->buffer;
  if (b->startsInsideLine) {
    // The rest of a cut line: it was counted with the block before.
    if (fillBuffer(w, buf.bufferStart, LINE_BUFFER_SIZE) != 0) return;
    buf.readPos = buf.lineStart = buf.bufferStart;
    skipToLineEnd(w);
    consumeLineEnds(w);
  }
  for (;;) {
    markLineStart(w);
    size_t furthest = 0;
    FormatListNode* node = formats;
    LineResult result = LINE_NO_MATCH;
    for (; node; node = node->next) {
      result = parseLine(w, node);
      if (result != LINE_NO_MATCH) break;
      size_t reached = distanceIntoLine(w);
      if (reached > furthest) furthest = reached;
    }
    if (result == LINE_EOF) return;
    LineRecord r;
    r.start = blockOffset(w, b, buf.lineStart);
    if (result == LINE_OK) {
      r.outcome = Outcome::MATCHED;
      r.node = node;
      r.furthest = 0;
      uint8_t texts = formatTexts(w, node);
      for (unsigned f = 0; f < TEXT_FIELD_COUNT; ++f) {
        if (!(texts & (1u << f))) continue;
        const char* text = parsedText(w, TextField(f));
        size_t length = strlen(text);
        r.textStart[f] = uint32_t(b->texts.size());
        r.textLength[f] = uint32_t(length);
        b->texts.insert(b->texts.end(), text, text + length);
        giveBackText(w, TextField(f));
      }
    } else {
      // No format matched (the formats were checked to make no new ones): the line is
      // skipped as the corrupt-line handler skips it.
      r.outcome = Outcome::CORRUPT;
      r.node = nullptr;
      r.furthest = uint32_t(furthest);
      buf.readPos = buf.lineStart;
      skipToLineEnd(w);
      skipLineEnd(w);
    }
    r.parsed = w->parsed;
    r.end = blockOffset(w, b, buf.readPos);
    r.endByte = b->bytes[r.end];
    b->records.push_back(r);
  }
}

void parseBlocks(Flow* flow, LogFileEntry* entry, FormatListNode* formats) {
  LineContext* w = newLineContext();
  for (;;) {
    Block* b = nullptr;
    {
      std::unique_lock<std::mutex> lock(flow->mutex);
      for (;;) {
        for (Block* candidate : flow->inFlight)
          if (candidate->state == BlockState::READ) {
            b = candidate;
            break;
          }
        if (b || flow->readerDone) break;
        flow->readable.wait(lock);
      }
      if (!b) break;
      b->state = BlockState::PARSING;
    }
    parseBlock(w, entry, formats, b);
    std::lock_guard<std::mutex> lock(flow->mutex);
    b->state = BlockState::PARSED;
    flow->counting.notify_one();
  }
  // The worker's pools hold no item names: every text went back after it was copied.
  for (StringPool& pool : w->textPools) poolReleaseBlocks(&pool);
  deleteLineContext(w);
}

// Counts one block's records in order with the run's context, its buffer laid over each
// line so that a line found corrupt while counting is shown and skipped as it would be. The
// block's bytes are only touched for such a line: they were written on other cores.
void countBlock(Settings* settings, LineContext* cx, Block* b, LineCounter* counter) {
  LineBuffer& buf = cx->buffer;
  for (const LineRecord& r : b->records) {
    char* start = b->bytes.data() + r.start;
    char* end = b->bytes.data() + r.end;
    buf.bufferStart = buf.lineStart = buf.readPos = start;
    buf.dataEnd = buf.refillMark = end;
    buf.sourceEnded = true;
    takeSetFields(r.parsed, &cx->parsed);
    uint32_t corrupt = cx->entry->counters.count[CORRUPT_LINES];
    if (r.outcome == Outcome::MATCHED) {
      uint8_t texts = formatTexts(cx, r.node);
      for (unsigned f = 0; f < TEXT_FIELD_COUNT; ++f)
        if (texts & (1u << f))
          poolCopy(&cx->textPools[f],
                   std::string_view(b->texts.data() + r.textStart[f], r.textLength[f]));
      processLine(settings, cx, r.node);
    } else {
      corruptLine(settings, cx, r.furthest);
    }
    if (cx->entry->counters.count[CORRUPT_LINES] != corrupt) *end = r.endByte;
    countLine(counter);
  }
}

bool detectsWhileReading(const FormatListNode* formats) {
  for (const FormatListNode* node = formats; node; node = node->next)
    for (const FormatElement* e = node->format->first; e->entry; e = e->next)
      if (e->entry->parse == parseAutoDetect) return true;
  return false;
}

}  // namespace

unsigned readingThreads() {
  unsigned long n = gRun.threads;
  if (n == 0) {
    n = std::thread::hardware_concurrency();
    if (n == 0) n = 1;
    if (n > MAX_DEFAULT_THREADS) n = MAX_DEFAULT_THREADS;
  }
  return n > MAX_THREADS ? MAX_THREADS : unsigned(n);
}

bool readLinesInParallel(Settings* settings, LineContext* cx, LogFileEntry* entry,
                         LineCounter* counter, unsigned threads) {
  if (threads < 2 || !entry->formats || detectsWhileReading(entry->formats)) return false;
  unsigned workers = threads - 1;
  Flow flow;
  flow.limit = workers * BLOCKS_PER_WORKER + 2;
  FormatListNode* formats = entry->formats;
  // What the one-thread reader has buffered comes first (after auto-detection, the line that
  // made the formats, to be read again).
  const LineBuffer own = cx->buffer;
  std::vector<char> buffered;
  if (own.readPos) buffered.assign(own.readPos, own.dataEnd);
  // A thread the system cannot start leaves the file to the one-thread loop (no reader) or
  // to fewer workers: the counting thread parses a block itself when it would wait for it.
  std::thread reader;
  try {
    reader =
        std::thread(readBlocks, &flow, entry, std::move(buffered), own.readPos && own.sourceEnded);
  } catch (const std::system_error&) {
    return false;
  }
  std::vector<std::thread> parsers;
  for (unsigned i = 0; i < workers; ++i) {
    try {
      parsers.emplace_back(parseBlocks, &flow, entry, formats);
    } catch (const std::system_error&) {
      break;
    }
  }

  LineContext* helper = nullptr;  // the counting thread's own parsing context
  for (;;) {
    Block* b = nullptr;
    bool parseHere = false;
    {
      std::unique_lock<std::mutex> lock(flow.mutex);
      flow.counting.wait(lock, [&] {
        return (!flow.inFlight.empty() && flow.inFlight.front()->state != BlockState::PARSING) ||
               (flow.inFlight.empty() && flow.readerDone);
      });
      if (flow.inFlight.empty()) break;
      b = flow.inFlight.front();
      if (b->state == BlockState::READ) {
        b->state = BlockState::PARSING;
        parseHere = true;
      } else {
        flow.inFlight.pop_front();
      }
    }
    if (parseHere) {
      if (!helper) helper = newLineContext();
      parseBlock(helper, entry, formats, b);
      std::lock_guard<std::mutex> lock(flow.mutex);
      b->state = BlockState::PARSED;
      continue;
    }
    countBlock(settings, cx, b, counter);
    std::lock_guard<std::mutex> lock(flow.mutex);
    flow.spare.push_back(b);
    flow.space.notify_one();
  }
  reader.join();
  for (std::thread& t : parsers) t.join();
  for (Block* b : flow.spare) delete b;
  if (helper) {
    for (StringPool& pool : helper->textPools) poolReleaseBlocks(&pool);
    deleteLineContext(helper);
  }
  cx->buffer = own;
  countLine(counter);  // the pass that ends the file
  return true;
}
