// The blocks of a parallel logfile read: reading the source into blocks that end after a line
// end, handing them on, and parsing one block's lines into records.
#include "input/parallel_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "base/diagnostics.h"
#include "input/line_context.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/source.h"

namespace {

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

// A block for the reader, or nullptr when the file is to be read no further.
LineBlock* takeFreeBlock(BlockFlow* flow, FileInFlight* file) {
  std::unique_lock<std::mutex> lock(flow->mutex);
  flow->space.wait(
      lock, [&] { return !flow->spare.empty() || flow->made < flow->limit || file->stopReading; });
  if (file->stopReading) return nullptr;
  if (!flow->spare.empty()) {
    LineBlock* b = flow->spare.back();
    flow->spare.pop_back();
    return b;
  }
  ++flow->made;
  return newBlock(flow->kept);
}

void publishBlock(BlockFlow* flow, LineBlock* b) {
  std::lock_guard<std::mutex> lock(flow->mutex);
  b->state = BlockState::READ;
  b->stored = 0;
  b->sequence = flow->published++;
  flow->inFlight.push_back(b);
  flow->readable.notify_one();
  flow->turn[0].notify_one();
}

// Up to n bytes into at: the bytes read ahead first, then the source.
size_t readBytes(LogFileEntry* entry, ReadState* rs, char* at, size_t n) {
  size_t got = 0;
  if (rs->aheadTaken < rs->aheadSize) {
    got = std::min(n, rs->aheadSize - rs->aheadTaken);
    memcpy(at, rs->ahead + rs->aheadTaken, got);
    rs->aheadTaken += got;
  }
  if (got < n && !rs->sourceEnded)
    got += readSourceFully(entry, at + got, n - got, &rs->sourceEnded);
  if (rs->sourceEnded && rs->aheadTaken == rs->aheadSize) rs->ended = true;
  return got;
}

// Fills b with the carried bytes and BLOCK_BYTES more (fewer when the source ends; up to
// BLOCK_TAIL_BYTES more when it ends within them), up to and including the last line end; the rest
// is carried to the next block. Without a line end it reads on, and a line still without its end
// after CUT_LINE_BYTES is cut there (the last block ends with the data).
void fillBlock(LineBlock* b, LogFileEntry* entry, ReadState* rs) {
  std::vector<char>& carry = rs->carry;
  b->startsInsideLine = rs->insideLine;
  rs->insideLine = false;
  b->bytes.resize(carry.size() + BLOCK_BYTES + BLOCK_SPARE);
  if (!carry.empty()) memcpy(b->bytes.data(), carry.data(), carry.size());
  size_t size = carry.size();
  carry.clear();
  size_t cut = 0;  // bytes up to and including the block's last line end
  // The carried bytes hold no line end, and a round that finds none leaves the next round only
  // its new bytes to look through: a long line is not searched again and again.
  size_t searched = size;
  for (;;) {
    if (b->bytes.size() < size + BLOCK_BYTES + BLOCK_SPARE)
      b->bytes.resize(size + BLOCK_BYTES + BLOCK_SPARE);
    size_t got = readBytes(entry, rs, b->bytes.data() + size, BLOCK_BYTES);
    size += got;
    if (got == BLOCK_BYTES && !rs->ended) {
      // A file's last few bytes join its block rather than make one of their own: with many
      // files of about a block, such blocks would take half the places in flight.
      b->bytes.resize(size + BLOCK_TAIL_BYTES + BLOCK_SPARE);
      size += readBytes(entry, rs, b->bytes.data() + size, BLOCK_TAIL_BYTES);
    }
    for (size_t i = size; i > searched; --i)
      if (isLineEnd(b->bytes[i - 1])) {
        cut = i;
        break;
      }
    searched = size;
    if (rs->ended || cut > 0) break;
    if (size >= CUT_LINE_BYTES) {
      cut = size;
      rs->insideLine = true;
      break;
    }
  }
  if (rs->ended) cut = size;
  carry.assign(b->bytes.begin() + long(cut), b->bytes.begin() + long(size));
  b->size = cut;
  memset(b->bytes.data() + cut, 0, BLOCK_SPARE);
}

// The next block of the file into b, handed to the others (or back to the spare blocks when
// it holds nothing, unless it is the file's first, which stands for it).
void readIntoBlock(BlockFlow* flow, FileInFlight* file, ReadState* rs, LineBlock* b,
                   bool first = false) {
  b->file = file;
  fillBlock(b, file->entry, rs);
  if (b->size > 0 || b->startsInsideLine || first) {
    publishBlock(flow, b);
  } else {
    std::lock_guard<std::mutex> lock(flow->mutex);
    flow->spare.push_back(b);
  }
}

// Where a position of the worker's buffer lies in its block.
uint32_t blockOffset(const LineContext* w, const LineBlock* b, const char* p) {
  size_t consumed = size_t(w->blockNext - b->bytes.data());
  return uint32_t(consumed - size_t(w->buffer.dataEnd - p));
}

}  // namespace

const ParsedFields kUnsetFields = unsetFields();

void takeSetFields(const ParsedFields& from, ParsedFields* to) {
  if (from.minute != kUnsetFields.minute) to->minute = from.minute;
  if (from.hour != kUnsetFields.hour) to->hour = from.hour;
  if (from.ampm != kUnsetFields.ampm) to->ampm = from.ampm;
  if (from.day != kUnsetFields.day) to->day = from.day;
  if (from.month != kUnsetFields.month) to->month = from.month;
  if (from.year != kUnsetFields.year) to->year = from.year;
  if (from.unixTime != kUnsetFields.unixTime) to->unixTime = from.unixTime;
  if (from.procTime != kUnsetFields.procTime) to->procTime = from.procTime;
  if (from.status != kUnsetFields.status) to->status = from.status;
  if (!std::isnan(from.bytes)) to->bytes = from.bytes;
}

size_t readSourceFully(LogFileEntry* entry, char* at, size_t n, bool* ended) {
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

ParallelKept::~ParallelKept() {
  for (LineBlock* b : blocks) delete b;
  for (LineContext* w : contexts) deleteLineContext(w);
}

char* aheadBuffer(ParallelKept* kept, size_t capacity) {
  if (kept->aheadCapacity < capacity) {
    kept->ahead.reset(new char[capacity]);
    kept->aheadCapacity = capacity;
  }
  return kept->ahead.get();
}

LineBlock* newBlock(ParallelKept* kept) {
  std::lock_guard<std::mutex> lock(kept->mutex);
  if (kept->blocks.empty()) return new LineBlock;
  LineBlock* b = kept->blocks.back();
  kept->blocks.pop_back();
  return b;
}

void keepBlock(ParallelKept* kept, LineBlock* b) {
  std::lock_guard<std::mutex> lock(kept->mutex);
  kept->blocks.push_back(b);
}

void endReading(BlockFlow* flow) {
  flow->readerDone = true;
  flow->readable.notify_all();
  for (std::condition_variable& t : flow->turn) t.notify_all();
}

void readOneBlock(BlockFlow* flow, FileInFlight* file, ReadState* rs) {
  LineBlock* b = nullptr;
  {
    std::lock_guard<std::mutex> lock(flow->mutex);
    if (flow->readerDone) return;
    if (rs->ended || file->stopReading) {
      endReading(flow);
      return;
    }
    if (!flow->spare.empty()) {
      b = flow->spare.back();
      flow->spare.pop_back();
    } else if (flow->made < flow->limit) {
      ++flow->made;
      b = newBlock(flow->kept);
    } else {
      return;
    }
  }
  readIntoBlock(flow, file, rs, b);
  std::lock_guard<std::mutex> lock(flow->mutex);
  if (rs->ended) endReading(flow);
}

namespace {

// Blocks of the file until it ends or the read stops.
void readFileBlocks(BlockFlow* flow, FileInFlight* file, ReadState* rs) {
  while (!rs->ended) {
    LineBlock* b = takeFreeBlock(flow, file);
    if (!b) break;
    readIntoBlock(flow, file, rs, b);
  }
}

}  // namespace

void readBlocks(BlockFlow* flow, FileInFlight* file, ReadState* rs) {
  readFileBlocks(flow, file, rs);
  std::lock_guard<std::mutex> lock(flow->mutex);
  endReading(flow);
}

namespace {

// The first line's pass of a file whose formats detect its layout from it, ahead of its turn
// on the block of its first bytes (more than the line reader's buffer holds, or the whole
// file), as the line loop would make it: true when the pass detected the layout (the entry
// then has its new formats, or none when they analyse no item; the line is read again).
// False, having changed no formats, when the pass would do anything else (the counting thread
// then reads the file's first lines itself).
bool detectAhead(FileList* list, FileInFlight* file, LineBlock* b) {
  LineContext* dx = list->detector;
  LogFileEntry* entry = file->entry;
  startReading(dx, entry);
  dx->blockNext = b->bytes.data();
  dx->blockEnd = b->bytes.data() + b->size;
  dx->detectedFormats = *list->detected;
  markLineStart(dx);
  const FormatMatch match = matchFormats(dx, entry->formats);
  const LineResult result = match.result;
  FormatListNode* node = match.node;
  dx->blockNext = dx->blockEnd = nullptr;
  if (result == LINE_OK) {
    uint8_t texts = formatTexts(dx, node);
    for (unsigned f = 0; f < TEXT_FIELD_COUNT; ++f)
      if (texts & (1u << f)) giveBackText(dx, TextField(f));
  }
  if (result != LINE_NEW_FORMAT) return false;
  *list->detected = dx->detectedFormats;
  if (!list->adoptNewFormats(list->settings, entry, dx->detectedFormats)) {
    debug('F', "Ignoring logfile %s, which contains no items being analysed", entry->name);
    file->way = FileWay::ENDED_AT_DETECTION;
  }
  file->detectedAhead = true;
  return true;
}

}  // namespace

void readFileList(BlockFlow* flow, FileList* list) {
  for (LogFileEntry* entry = list->next; entry;) {
    FileInFlight* file = new FileInFlight;
    file->entry = entry;
    file->index = ++list->files;
    file->formats = entry->formats;
    if (list->readsAtItsTurn(entry) || opensAtItsTurn(entry, list->uncompress)) {
      file->way = FileWay::AT_ITS_TURN;
      LineBlock* b = takeFreeBlock(flow, file);
      b->file = file;
      b->size = 0;
      b->startsInsideLine = false;
      publishBlock(flow, b);
      std::unique_lock<std::mutex> lock(flow->mutex);
      flow->finished.wait(lock, [&] { return file->finished; });
      entry = entry->next;  // read after the counting thread has opened it (a zip archive)
      continue;
    }
    // The file is opened ahead of its turn: what it says about the opening (and its layout's
    // detection) waits for then.
    HeldMessages* before = holdMessages(&file->opening);
    bool opened = openSource(entry, "logfile", list->uncompress);
    file->way = opened ? FileWay::READ_AHEAD : FileWay::OPEN_FAILED;
    ReadState rs;
    rs.sourceEnded = !opened;
    LineBlock* first = takeFreeBlock(flow, file);
    first->file = file;
    fillBlock(first, entry, &rs);
    if (opened && list->detects(entry->formats, true)) {
      // Detection rebuilds the list the counting thread's header lines rebuild too: it waits
      // until no file before this one can still change it.
      std::unique_lock<std::mutex> lock(flow->mutex);
      flow->readerWaits = true;
      flow->finished.wait(lock, [&] { return flow->counted >= list->headerBlocksEnd; });
      flow->readerWaits = false;
      lock.unlock();
      detectAhead(list, file, first);
    }
    holdMessages(before);
    file->formats = entry->formats;
    file->entryCopy = *entry;
    publishBlock(flow, first);
    if (file->way == FileWay::ENDED_AT_DETECTION) rs.ended = true;
    readFileBlocks(flow, file, &rs);
    if (file->formats && list->detects(file->formats, false)) {
      std::lock_guard<std::mutex> lock(flow->mutex);
      list->headerBlocksEnd = flow->published;
    }
    entry = entry->next;  // a zip archive's copy standing for its next member comes next
  }
  std::lock_guard<std::mutex> lock(flow->mutex);
  endReading(flow);
}

void parseBlock(LineContext* w, FormatListNode* formats, LineBlock* b) {
  b->records.clear();
  b->detects = false;
  b->texts.clear();
  if (b->size == 0 && !b->startsInsideLine) return;
  startReading(w, b->file->entry);
  w->parsed = kUnsetFields;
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
    const FormatMatch match = matchFormats(w, formats);
    const LineResult result = match.result;
    FormatListNode* node = match.node;
    const size_t furthest = match.furthest;
    if (result == LINE_EOF) return;
    LineRecord r;
    r.start = blockOffset(w, b, buf.lineStart);
    if (result == LINE_NEW_FORMAT) {
      r.outcome = RecordOutcome::DETECTS;
      r.node = nullptr;
      r.texts = 0;
      r.furthest = 0;
      r.parsed = w->parsed;
      r.end = r.start;
      r.endByte = b->bytes[r.end];
      b->records.push_back(r);
      b->detects = true;
      return;
    }
    if (result == LINE_OK) {
      r.outcome = RecordOutcome::MATCHED;
      r.node = node;
      r.furthest = 0;
      uint8_t texts = formatTexts(w, node);
      r.texts = texts;
      for (unsigned f = 0; f < TEXT_FIELD_COUNT; ++f) {
        if (!(texts & (1u << f))) continue;
        const char* text = parsedText(w, TextField(f));
        size_t length = strlen(text);
        r.textStart[f] = uint32_t(b->texts.size());
        r.textLength[f] = uint32_t(length);
        b->texts.insert(b->texts.end(), text, text + length + 1);
        giveBackText(w, TextField(f));
      }
    } else {
      // No format matched (the formats were checked to make no new ones): the line is
      // skipped as the corrupt-line handler skips it.
      r.outcome = RecordOutcome::CORRUPT;
      r.node = nullptr;
      r.texts = 0;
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

LineContext* newParsingContext(ParallelKept* kept) {
  {
    std::lock_guard<std::mutex> lock(kept->mutex);
    if (!kept->contexts.empty()) {
      LineContext* w = kept->contexts.back();
      kept->contexts.pop_back();
      return w;
    }
  }
  LineContext* w = newLineContext();
  w->stopsAtDetection = true;
  return w;
}

void keepParsingContext(ParallelKept* kept, LineContext* w) {
  if (!w) return;
  std::lock_guard<std::mutex> lock(kept->mutex);
  kept->contexts.push_back(w);
}
