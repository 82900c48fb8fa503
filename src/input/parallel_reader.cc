// The threads of a parallel logfile read and how they share the work: the parsing threads'
// loop, the storing threads, the counting and the start of it all (the blocks themselves are
// in parallel_blocks). Blocks end after a line end, so each worker parses whole lines exactly
// as the one-thread reader would: the line reader's results do not depend on where a line lies
// in its buffer. What carries from line to line stays on one thread in
// line order: the numeric fields a format did not set and each kind's pool, previous entries
// and store on the first storing thread and each kind's storing thread (or, without storing
// threads, the counting thread), every counter, table and message on the counting thread.
#include "input/parallel_reader.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "input/autodetect.h"
#include "input/field_parsers.h"
#include "input/line_context.h"
#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/logfile_entry.h"
#include "input/logfile_loop.h"
#include "input/parallel_blocks.h"
#include "input/source.h"
#include "base/platform.h"

namespace {

constexpr unsigned MAX_THREADS = 16;
// Beyond this the counting threads limit the speed, and every thread costs memory.
constexpr unsigned MAX_DEFAULT_THREADS = 8;
// From this many threads the items are stored by storing threads of their own, about as many
// as parse; below it the calling thread counts everything and the others parse.
constexpr unsigned MIN_STORING_THREADS_AT = 6;
// Parsing threads beyond these only cost memory: the calling thread's counting (without
// storing threads) or the busiest storing thread takes as long as this many parse.
constexpr unsigned MAX_PARSING_THREADS = 3;
constexpr unsigned MAX_PARSING_BESIDE_STORING = 5;
// A file whose rest is no longer than this is read on the calling thread alone: its few blocks
// would pass the threads one after the other, which costs more than it saves.
constexpr size_t SMALL_FILE_BYTES = 1024 * 1024;
constexpr size_t BLOCKS_PER_WORKER = 2;

// What the storing threads share, all read only while they run: the run's context, whose
// pools and previous entries of its kinds each thread takes over while it runs; copies of the
// file's entry (the counting thread writes the entry's counters beside the fields read here,
// so they would share cache lines) and of the date window (each thread copies it again, since
// lineTime keeps its cache there); and the fields carried from line to line when they start,
// which the first thread carries on and leaves here at its end. They end after a block that
// ends at a header line, which the counting thread reads itself with the whole context, then
// starts them again after that block.
struct Storing {
  const LineRun* run;
  LineContext* cx;
  LogFileEntry* entry;
  unsigned threads;
  LogFileEntry entryCopy;
  DateWindow window;
  ParsedFields carried;
  uint64_t firstBlock;  // where the storing threads start: 0, or after a block with a header
};

// The status and date verdict of a matched line and its texts that later kinds' stores read.
void beginRecordLine(const Storing* st, DateWindow* window, const LineBlock* b, const LineRecord& r,
                     LineState* line) {
  beginLine(*st->run->pipeline, window, &st->entryCopy, r.parsed, r.node, r.texts, line);
  if (r.texts & (1u << TEXT_QUERY)) {
    const char* q = recordText(b, r, TEXT_QUERY);
    if (!isBlankText(q)) line->query = q;
  }
  if (r.texts & (1u << TEXT_SECOND_HOST)) line->secondHost = recordText(b, r, TEXT_SECOND_HOST);
  // The virtual host as the line gave it, for the request's prefix: kind 0 would copy it, but
  // its store may be on another thread, past this line by then.
  unsigned v = unsigned(ItemKind::VHOST);
  if (st->entryCopy.vhostPosition >= 0 && r.node->flags.slot[v] && (r.texts & (1u << v)) &&
      !isBlankText(recordText(b, r, v)))
    line->vhost = recordText(b, r, v);
}

// Whether the fields beginLine reads for a line of this format are ones the block's lines set.
inline bool verdictFieldsSet(const ParsedFields& f, const uint8_t* flags) {
  if (flags[FLAG_STATUS] && f.status == kUnsetFields.status) return false;
  if (!flags[FLAG_DATE]) return true;
  if (flags[FLAG_UNIXTIME]) return f.unixTime != kUnsetFields.unixTime;
  if (f.minute == kUnsetFields.minute || f.hour == kUnsetFields.hour || f.day == kUnsetFields.day ||
      f.month == kUnsetFields.month || f.year == kUnsetFields.year)
    return false;
  return !flags[FLAG_AMPM] || f.ampm != kUnsetFields.ampm;
}

// With storing threads, on the thread that parsed the block: the verdicts of the lines whose
// verdict reads only fields the block's lines set, since nothing carried from the blocks
// before can change them. The first storing thread gives the others theirs.
void beginParsedLines(const Storing* st, DateWindow* window, LineBlock* b) {
  b->states.resize(b->records.size());
  for (size_t i = 0; i < b->records.size(); ++i) {
    LineRecord& r = b->records[i];
    r.begun = r.outcome == RecordOutcome::MATCHED && verdictFieldsSet(r.parsed, r.node->flags.slot);
    if (r.begun) beginRecordLine(st, window, b, r, &b->states[i]);
  }
}

void parseBlocks(BlockFlow* flow, const Storing* storing) {
  LineContext* w = newParsingContext(flow->kept);
  DateWindow window;
  bool begin = storing->threads > 0;  // read once: the counting thread may drop them later
  if (begin) window = storing->window;
  for (;;) {
    LineBlock* b = nullptr;
    {
      std::unique_lock<std::mutex> lock(flow->mutex);
      for (;;) {
        for (LineBlock* candidate : flow->inFlight)
          if (candidate->state == BlockState::READ) {
            b = candidate;
            break;
          }
        if (b || flow->readerDone) break;
        flow->readable.wait(lock);
      }
      if (!b) break;
      b->state = BlockState::PARSING;
      b->formats = flow->formats;
      b->generation = flow->generation;
    }
    parseBlock(w, storing->entry, b->formats, b);
    if (begin) beginParsedLines(storing, &window, b);
    std::lock_guard<std::mutex> lock(flow->mutex);
    b->state = BlockState::PARSED;
    flow->turn[0].notify_one();
  }
  keepParsingContext(flow->kept, w);
}

// Lays cx's buffer over the record's line, so that a line found corrupt while counting is
// shown and skipped as it would be. The block's bytes are only touched for such a line: they
// were written on other cores.
inline void layBufferOver(LineContext* cx, LineBlock* b, const LineRecord& r) {
  LineBuffer& buf = cx->buffer;
  char* start = b->bytes.data() + r.start;
  char* end = b->bytes.data() + r.end;
  buf.bufferStart = buf.lineStart = buf.readPos = start;
  buf.dataEnd = buf.refillMark = end;
  buf.sourceEnded = true;
}

// What the counting thread needs to read bytes itself: the context's own buffer as the
// file's reading left it, and the line loop's steps (the line reader's and the line
// pipeline's, with the run's adoption of new formats, which the settings are passed on to).
struct CountingThread {
  LogfileSteps steps;
  const Settings* settings;
  const LineRun* run;
  LineContext* cx;
  LogFileEntry* entry;
  LineCounter* counter;
  LineBuffer own;
  bool adopted = false;  // readRestOfBytes adopted new formats
};

// Bytes from a line that makes new formats (the rest of a block), or a whole small file, read
// as the one-thread loop reads a file. Their end is not the file's, so it is no pass of its
// own. False when the file ends there (a line made formats that cannot be read on).
bool readRestOfBytes(CountingThread* ct, const char* from, const char* end) {
  LineContext* cx = ct->cx;
  ParsedFields carried = cx->parsed;
  cx->buffer = ct->own;
  startReading(cx, ct->entry);
  cx->parsed = carried;
  cx->blockNext = from;
  cx->blockEnd = end;
  LinePass pass;
  while ((pass = readLinePass(ct->steps, ct->settings, *ct->run, cx, ct->entry)) !=
         LinePass::NO_MORE_DATA) {
    countLine(ct->counter);
    if (pass == LinePass::FORMATS_ADOPTED) ct->adopted = true;
    if (pass == LinePass::FILE_ENDED) break;
  }
  cx->blockNext = cx->blockEnd = nullptr;
  return pass != LinePass::FILE_ENDED;
}

bool readRestOfBlock(CountingThread* ct, LineBlock* b, uint32_t from) {
  return readRestOfBytes(ct, b->bytes.data() + from, b->bytes.data() + b->size);
}

// Counts one block's records in order with the run's context; false when the file ended at
// a line that made formats.
bool countBlock(CountingThread* ct, LineBlock* b) {
  const LineRun& run = *ct->run;
  LineContext* cx = ct->cx;
  LineCounter* counter = ct->counter;
  for (const LineRecord& r : b->records) {
    if (r.outcome == RecordOutcome::DETECTS) return readRestOfBlock(ct, b, r.start);
    layBufferOver(cx, b, r);
    takeSetFields(r.parsed, &cx->parsed);
    uint64_t corrupt = cx->entry->counters.count[CORRUPT_LINES];
    if (r.outcome == RecordOutcome::MATCHED) {
      for (unsigned f = 0; f < TEXT_FIELD_COUNT; ++f)
        if (r.texts & (1u << f))
          poolCopy(&cx->textPools[f],
                   std::string_view(b->texts.data() + r.textStart[f], r.textLength[f]));
      processLine(run, cx, r.node);
    } else {
      corruptLine(cx, r.furthest);
    }
    if (cx->entry->counters.count[CORRUPT_LINES] != corrupt) b->bytes[r.end] = r.endByte;
    countLine(counter);
  }
  return true;
}

// The counting of a block when storing threads store the items: every line's store steps
// are done, so only its counts remain (finishLine), in line order.
// The buffer is laid over a line only when it is shown as corrupt. Stops at a line that makes
// formats, which the storing threads have left alone.
void countStoredBlock(const LineRun& run, LineContext* cx, LineBlock* b, LineCounter* counter) {
  for (size_t i = 0; i < b->records.size(); ++i) {
    const LineRecord& r = b->records[i];
    if (r.outcome == RecordOutcome::DETECTS) return;
    if (r.outcome == RecordOutcome::MATCHED && b->states[i].outcome != LineOutcome::CORRUPT) {
      finishLine(run, cx, r.parsed, &b->states[i]);
    } else {
      layBufferOver(cx, b, r);
      if (r.outcome == RecordOutcome::MATCHED)
        finishLine(run, cx, r.parsed, &b->states[i]);
      else
        corruptLine(cx, r.furthest);
      b->bytes[r.end] = r.endByte;
    }
    countLine(counter);
  }
}

// The kinds each storing thread stores, by the number of storing threads (kinds
// first[t]..first[t + 1] - 1 on thread t): requests, referrers, browsers and hosts, which
// have the most distinct and the longest names, get threads of their own first.
struct KindGroups {
  uint8_t first[MAX_STORING_THREADS + 1];
};
constexpr KindGroups kKindGroups[MAX_STORING_THREADS] = {
    {{0, 6}},
    {{0, 3, 6}},
    {{0, 3, 4, 6}},
    {{0, 2, 4, 5, 6}},
};

// One storing thread's own state: its context holds the pools and previous entries of kinds
// first..end-1; the first thread keeps the carried fields and its copy of the date window.
struct StoringThread {
  unsigned index;
  unsigned first, end;
  LineContext* own;
  ParsedFields carried;
  DateWindow window;
};

// Storing thread t's part of a block, in line order: the first thread also gives each line
// the fields carried over and its status and date verdict (beginLine).
void storeBlock(const Storing* st, StoringThread* t, LineBlock* b) {
  LineContext* own = t->own;
  bool firstThread = t->index == 0;
  for (size_t i = 0; i < b->records.size(); ++i) {
    LineRecord& r = b->records[i];
    LineState& line = b->states[i];
    if (r.outcome == RecordOutcome::DETECTS) break;
    if (firstThread) {
      takeSetFields(r.parsed, &t->carried);
      r.parsed = t->carried;
      if (r.outcome != RecordOutcome::MATCHED) continue;
      if (!r.begun) beginRecordLine(st, &t->window, b, r, &line);
    } else if (r.outcome != RecordOutcome::MATCHED) {
      continue;
    }
    for (unsigned k = t->first; k < t->end && line.wanted; ++k) {
      bool hasText = line.pending & (1u << k);
      if (hasText)
        poolCopy(&own->textPools[k], std::string_view(recordText(b, r, k), r.textLength[k]));
      storeLineItem(*st->run, own, own->nameScratch, k, &line);
      if (hasText && (line.pending & (1u << k))) {
        giveBackText(own, TextField(k));
        line.pending &= uint8_t(~(1u << k));
      }
    }
  }
}

// A storing thread: the blocks in file order, each once the thread before has stored it
// (the first thread: once it is parsed; it parses a block itself rather than wait).
void storeBlocks(BlockFlow* flow, Storing* st, unsigned index, StringPool* itemPools) {
  gThreadItemPool = &itemPools[0];
  gThreadRecordPool = &itemPools[1];
  StoringThread t;
  t.index = index;
  t.first = kKindGroups[st->threads - 1].first[index];
  t.end = kKindGroups[st->threads - 1].first[index + 1];
  t.own = newLineContext();
  t.own->entry = &st->entryCopy;
  t.own->previousGeneration = st->cx->previousGeneration;
  for (unsigned k = t.first; k < t.end; ++k) {
    t.own->textPools[k] = st->cx->textPools[k];
    t.own->previous[k] = st->cx->previous[k];
  }
  if (index == 0) {
    t.carried = st->carried;
    t.window = st->window;
  }
  LineContext* helper = nullptr;
  for (uint64_t next = st->firstBlock;; ++next) {
    LineBlock* b = nullptr;
    bool parseHere = false;
    {
      std::unique_lock<std::mutex> lock(flow->mutex);
      flow->turn[index].wait(lock, [&] {
        if (flow->storersStop) return true;
        if (next >= flow->published) return flow->readerDone;
        LineBlock* candidate = flow->inFlight[size_t(next - flow->inFlight.front()->sequence)];
        if (candidate->state == BlockState::PARSED) return candidate->stored == index;
        return index == 0 && candidate->state == BlockState::READ;
      });
      if (flow->storersStop || next >= flow->published) break;
      b = flow->inFlight[size_t(next - flow->inFlight.front()->sequence)];
      // The first thread parses a block nobody has taken yet, and again one parsed with
      // formats that a header line has since replaced.
      if (index == 0 && (b->state == BlockState::READ || b->generation != flow->generation)) {
        b->state = BlockState::PARSING;
        b->formats = flow->formats;
        b->generation = flow->generation;
        parseHere = true;
      }
    }
    if (parseHere) {
      if (!helper) helper = newParsingContext(flow->kept);
      parseBlock(helper, st->entry, b->formats, b);
      beginParsedLines(st, &t.window, b);
      std::lock_guard<std::mutex> lock(flow->mutex);
      b->state = BlockState::PARSED;
    }
    storeBlock(st, &t, b);
    bool detects = b->detects;
    std::lock_guard<std::mutex> lock(flow->mutex);
    b->stored = index + 1;
    flow->turn[index + 1].notify_one();
    if (detects) break;  // the counting thread reads the header line itself
  }
  keepParsingContext(flow->kept, helper);
  // The pools and previous entries go back to the run's context (joined before it reads them);
  // the context's other pools hold nothing.
  for (unsigned k = t.first; k < t.end; ++k) {
    st->cx->textPools[k] = t.own->textPools[k];
    st->cx->previous[k] = t.own->previous[k];
    t.own->textPools[k] = StringPool();
  }
  if (index == 0) st->carried = t.carried;
  deleteLineContext(t.own);
  gThreadItemPool = gThreadRecordPool = &gItemPool;
}

// The item entries and the records the storing threads make, two pools for each thread; they
// live for the run, like gItemPool.
StringPool gStoringPools[MAX_STORING_THREADS][2] = {{{.alignment = 8}, {.alignment = 8}},
                                                    {{.alignment = 8}, {.alignment = 8}},
                                                    {{.alignment = 8}, {.alignment = 8}},
                                                    {{.alignment = 8}, {.alignment = 8}}};

// Whether a format has the layout-detection element: for the first line (mode 0 or 1) or
// for header lines (the others).
bool detectsWhileReading(const FormatListNode* formats, bool firstLine) {
  for (const FormatListNode* node = formats; node; node = node->next)
    for (const FormatElement* e = node->format->first; e->entry; e = e->next)
      if (e->entry->parse == parseAutoDetect && (!firstLine || e->argument <= 1)) return true;
  return false;
}

// Whether each kind's store can be filled on a thread of its own. Not with host look-ups
// (DNS messages and the DNS file come from the host conversion, in line order with the other
// messages) or with LOWMEM 3 trees and derived items fed while reading (they read the names of
// several kinds at once, when the line is counted).
bool storesApart(const LinePipeline& pipeline) {
  return !pipeline.options.resolveHost && !pipeline.buildsWhileReading;
}

}  // namespace

unsigned readingThreads(unsigned long threadsSetting) {
  unsigned long n = threadsSetting;
  if (n == 0) {
    n = availableCores();
    if (n > MAX_DEFAULT_THREADS) n = MAX_DEFAULT_THREADS;
  }
  return n > MAX_THREADS ? MAX_THREADS : unsigned(n);
}

bool readLinesInParallel(const Settings* settings, const LineRun& run, LineContext* cx,
                         LogFileEntry* entry, LineCounter* counter, unsigned threads,
                         bool (*adoptNewFormats)(const Settings*, LogFileEntry*, FormatListNode*),
                         ParallelKept* kept) {
  if (threads < 2 || !entry->formats || detectsWhileReading(entry->formats, true)) return false;
  prepareLineContext(*run.pipeline, cx);
  unsigned storers = 0;
  if (threads >= MIN_STORING_THREADS_AT && storesApart(*run.pipeline)) {
    // Parsing a line costs about as much as storing all its items, and the calling thread
    // counts: 6 threads give 2 storing and 3 parsing, 8 give 3 and 4, 10 and more 4.
    storers = (threads - 2) / 2;
    if (storers > MAX_STORING_THREADS) storers = MAX_STORING_THREADS;
  }
  unsigned workers = threads - 1 - storers;
  unsigned maxWorkers = storers ? MAX_PARSING_BESIDE_STORING : MAX_PARSING_THREADS;
  if (workers > maxWorkers) workers = maxWorkers;
  BlockFlow flow;
  flow.kept = kept;
  flow.formats = entry->formats;
  flow.limit = workers * BLOCKS_PER_WORKER + storers + 2;
  // What the one-thread reader has buffered comes first (after auto-detection, the line that
  // made the formats, to be read again). A small plain file is left to the one-thread loop;
  // from another source up to SMALL_FILE_BYTES more are read here, and when it ends within
  // them, this thread reads those bytes as the one-thread loop would.
  const LineBuffer own = cx->buffer;
  size_t buffered = own.readPos ? size_t(own.dataEnd - own.readPos) : 0;
  long long plainLeft = plainFileBytesLeft(entry);
  if (plainLeft >= 0 && size_t(plainLeft) + buffered <= SMALL_FILE_BYTES) return false;
  LogfileSteps steps;
  steps.adoptNewFormats = adoptNewFormats;
  CountingThread counting{steps, settings, &run, cx, entry, counter, own};
  size_t aheadCapacity = buffered + SMALL_FILE_BYTES;
  char* ahead = aheadBuffer(kept, aheadCapacity);
  if (buffered) memcpy(ahead, own.readPos, buffered);
  ReadState readState;
  readState.sourceEnded = own.readPos && own.sourceEnded;
  size_t got = buffered;
  if (!readState.sourceEnded)
    got += readSourceFully(entry, ahead + got, SMALL_FILE_BYTES, &readState.sourceEnded);
  if (readState.sourceEnded) {
    bool fileGoesOn = readRestOfBytes(&counting, ahead, ahead + got);
    cx->buffer = own;
    if (fileGoesOn) countLine(counter);  // the pass that ends the file
    return true;
  }
  readState.ahead = ahead;
  readState.aheadSize = got;
  // A thread the system cannot start leaves the work to fewer threads: without a reader this
  // thread reads the blocks, without workers it parses them (or the first storing thread
  // does), without all storing threads this thread stores the items as it counts.
  Storing storing{&run, cx, entry, storers, *entry, *run.window, cx->parsed, 0};
  DateWindow helperWindow = *run.window;
  std::vector<std::thread> storingThreads;
  // All storing threads start at block `first`, or none: those started are stopped again.
  auto startStorers = [&](uint64_t first) {
    storing.firstBlock = first;
    for (unsigned t = 0; t < storers; ++t) {
      try {
        storingThreads.emplace_back(storeBlocks, &flow, &storing, t, gStoringPools[t]);
      } catch (const std::system_error&) {
        break;
      }
    }
    if (storingThreads.size() == storers) return true;
    {
      std::lock_guard<std::mutex> lock(flow.mutex);
      flow.storersStop = true;
      for (std::condition_variable& t : flow.turn) t.notify_all();
    }
    for (std::thread& t : storingThreads) t.join();
    storingThreads.clear();
    std::lock_guard<std::mutex> lock(flow.mutex);
    flow.storersStop = false;
    storers = 0;
    return false;
  };
  if (storers && !startStorers(0)) {
    storing.threads = 0;
    workers = threads - 1 < MAX_PARSING_THREADS ? threads - 1 : MAX_PARSING_THREADS;
    flow.limit = workers * BLOCKS_PER_WORKER + 2;
  }
  // Without a reader thread, this thread reads the rest of the file block by block.
  std::thread reader;
  bool readerRuns = true;
  try {
    reader = std::thread(readBlocks, &flow, entry, &readState);
  } catch (const std::system_error&) {
    readerRuns = false;
  }
  std::vector<std::thread> parsers;
  for (unsigned i = 0; i < workers; ++i) {
    try {
      parsers.emplace_back(parseBlocks, &flow, &storing);
    } catch (const std::system_error&) {
      break;
    }
  }

  LineContext* helper = nullptr;  // the counting thread's own parsing context
  bool fileGoesOn = true;
  for (;;) {
    LineBlock* b = nullptr;
    bool parseHere = false;
    if (!readerRuns) readOneBlock(&flow, entry, &readState);
    {
      std::unique_lock<std::mutex> lock(flow.mutex);
      if (!readerRuns && flow.inFlight.empty() && !flow.readerDone) continue;  // read on
      // With storing threads the first of them parses a block rather than wait, not this
      // thread: its counting is the longest part of a line's way.
      flow.turn[storers].wait(lock, [&] {
        if (flow.inFlight.empty()) return flow.readerDone;
        const LineBlock* front = flow.inFlight.front();
        return (front->state == BlockState::READ && storers == 0) ||
               (front->state == BlockState::PARSED && front->stored == storers);
      });
      if (flow.inFlight.empty()) break;
      b = flow.inFlight.front();
      if (b->state == BlockState::READ) {
        b->state = BlockState::PARSING;
        b->formats = flow.formats;
        b->generation = flow.generation;
        parseHere = true;
      } else {
        flow.inFlight.pop_front();
      }
    }
    if (parseHere || (fileGoesOn && b->generation != flow.generation)) {
      // A block parsed with formats that a header line has since replaced is parsed again.
      if (!helper) helper = newParsingContext(kept);
      b->formats = entry->formats;
      b->generation = flow.generation;
      parseBlock(helper, entry, b->formats, b);
      if (storers) beginParsedLines(&storing, &helperWindow, b);
      if (parseHere) {
        std::lock_guard<std::mutex> lock(flow.mutex);
        b->state = BlockState::PARSED;
        continue;
      }
    }
    if (!fileGoesOn) {
      // The file ended at a line that made formats: the blocks read ahead are dropped.
    } else if (storers) {
      countStoredBlock(run, cx, b, counter);
      if (b->detects) {
        // The storing threads have ended after this block: this thread reads the header line
        // and the rest of the block with the whole context, then starts them again.
        for (std::thread& t : storingThreads) t.join();
        storingThreads.clear();
        cx->parsed = storing.carried;
        fileGoesOn = readRestOfBlock(&counting, b, b->records.back().start);
        if (fileGoesOn) {
          storing.carried = cx->parsed;
          {
            std::lock_guard<std::mutex> lock(flow.mutex);
            flow.formats = entry->formats;
            ++flow.generation;
          }
          counting.adopted = false;
          startStorers(b->sequence + 1);
        } else {
          storers = 0;
          std::lock_guard<std::mutex> lock(flow.mutex);
          flow.stopReading = true;
          flow.space.notify_all();
        }
      }
    } else if (!countBlock(&counting, b)) {
      fileGoesOn = false;
      std::lock_guard<std::mutex> lock(flow.mutex);
      flow.stopReading = true;
      flow.space.notify_all();
    } else if (counting.adopted) {
      counting.adopted = false;
      std::lock_guard<std::mutex> lock(flow.mutex);
      flow.formats = entry->formats;
      ++flow.generation;
    }
    std::lock_guard<std::mutex> lock(flow.mutex);
    flow.spare.push_back(b);
    flow.space.notify_one();
  }
  if (readerRuns) reader.join();
  for (std::thread& t : parsers) t.join();
  for (std::thread& t : storingThreads) t.join();
  if (storers) cx->parsed = storing.carried;
  for (LineBlock* b : flow.spare) keepBlock(kept, b);
  keepParsingContext(kept, helper);
  cx->buffer = own;
  if (fileGoesOn) countLine(counter);  // the pass that ends the file
  return true;
}
