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
// pools and previous entries of its kinds each thread takes over while it runs; the date
// window (each thread copies it, since lineTime keeps its cache there); and the fields
// carried from line to line when they start, which the first thread carries on and leaves
// here at its end. Each block's file gives the copy of its entry they read (the counting
// thread writes the entry's counters beside the fields read here). They end after a block
// that ends at a header line, which the counting thread reads itself with the whole context,
// then starts them again after that block; and before a file the counting thread reads at
// its turn.
struct Storing {
  const LineRun* run;
  LineContext* cx;
  unsigned threads;
  DateWindow window;
  ParsedFields carried;
  uint64_t firstBlock;  // where the storing threads start: 0, or after the block they ended at
  uint64_t fileIndex;   // the file of the block before firstBlock (0: none)
};

// The status and date verdict of a matched line and its texts that later kinds' stores read.
void beginRecordLine(const Storing* st, DateWindow* window, const LineBlock* b, const LineRecord& r,
                     LineState* line) {
  const LogFileEntry& entry = b->file->entryCopy;
  beginLine(*st->run->pipeline, window, &entry, r.parsed, r.node, r.texts, line);
  if (r.texts & (1u << TEXT_QUERY)) {
    const char* q = recordText(b, r, TEXT_QUERY);
    if (!isBlankText(q)) line->query = q;
  }
  if (r.texts & (1u << TEXT_SECOND_HOST)) line->secondHost = recordText(b, r, TEXT_SECOND_HOST);
  // The virtual host as the line gave it, for the request's prefix: kind 0 would copy it, but
  // its store may be on another thread, past this line by then.
  unsigned v = unsigned(ItemKind::VHOST);
  if (entry.vhostPosition >= 0 && r.node->flags.slot[v] && (r.texts & (1u << v)) &&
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
      b->formats = b->file->formats;
      b->generation = b->file->generation;
    }
    parseBlock(w, b->formats, b);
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
  bool adopted = false;    // readRestOfBytes adopted new formats
  bool fileGoesOn = true;  // one file's read: it did not end at a line that made formats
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
  uint64_t fileIndex = st->fileIndex;
  for (uint64_t next = st->firstBlock;; ++next) {
    LineBlock* b = nullptr;
    bool parseHere = false;
    bool skip = false;  // a block of a file that ended before it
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
      skip = b->file->stopReading;
      // The first thread parses a block nobody has taken yet, and again one parsed with
      // formats that a header line has since replaced.
      if (index == 0 && (b->state == BlockState::READ || b->generation != b->file->generation)) {
        b->state = BlockState::PARSING;
        b->formats = b->file->formats;
        b->generation = b->file->generation;
        parseHere = true;
      }
    }
    t.own->entry = &b->file->entryCopy;
    if (b->file->index != fileIndex) {
      // A file starts: as the one-thread loop starts reading it, the year, bytes and status
      // no longer carry over (a file read at its turn starts itself).
      fileIndex = b->file->index;
      if (index == 0 && b->file->way != FileWay::AT_ITS_TURN) clearParsedFields(&t.carried);
    }
    if (parseHere) {
      if (!helper) helper = newParsingContext(flow->kept);
      parseBlock(helper, b->formats, b);
      beginParsedLines(st, &t.window, b);
      std::lock_guard<std::mutex> lock(flow->mutex);
      b->state = BlockState::PARSED;
    }
    if (!skip) storeBlock(st, &t, b);
    bool detects = b->detects && !skip;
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

// A logfile of a list that the counting thread reads itself at its turn: one with no formats
// (it is only named as ignored).
bool readsAtItsTurn(const LogFileEntry* entry) { return !entry->formats; }

// The threads of one parallel read besides the counting thread, and what they share.
struct Crew {
  BlockFlow flow;
  Storing storing;
  unsigned storers = 0;  // storing threads running (0 once some could not start)
  std::vector<std::thread> storingThreads;
};

void joinStorers(Crew* c, bool tellThem);

// All storing threads start at block `first`, or none: those started are stopped again, and
// the read goes on without storing threads. The threads are started with the flow locked, so
// none takes a block before all have started: parsed blocks are already waiting when this is
// called in the middle of a read, and a block stored by a thread that is then stopped would
// be counted again by the counting thread.
bool startStorers(Crew* c, uint64_t first, uint64_t fileIndex) {
  BlockFlow& flow = c->flow;
  c->storing.firstBlock = first;
  c->storing.fileIndex = fileIndex;
  {
    std::lock_guard<std::mutex> lock(flow.mutex);
    for (unsigned t = 0; t < c->storers; ++t) {
      try {
        c->storingThreads.emplace_back(storeBlocks, &flow, &c->storing, t, gStoringPools[t]);
      } catch (const std::system_error&) {
        break;
      }
    }
    if (c->storingThreads.size() == c->storers) return true;
    flow.storersStop = true;  // seen by the started threads at their first wait
  }
  joinStorers(c, true);
  c->storers = 0;
  return false;
}

// Joins the storing threads (they have ended, or are told to end at once): the run's context
// has its pools, previous entries and carried fields back.
void joinStorers(Crew* c, bool tellThem) {
  if (tellThem) {
    std::lock_guard<std::mutex> lock(c->flow.mutex);
    c->flow.storersStop = true;
    for (std::condition_variable& t : c->flow.turn) t.notify_all();
  }
  for (std::thread& t : c->storingThreads) t.join();
  c->storingThreads.clear();
  if (tellThem) {
    std::lock_guard<std::mutex> lock(c->flow.mutex);
    c->flow.storersStop = false;
  }
  c->storing.cx->parsed = c->storing.carried;
}

// What the counting thread of a list's read does where a file starts and ends: the logfile
// loop's steps (the close) and its reading of one file at its turn.
struct ListTurns {
  const LogfileSteps* steps;
  ReadAtItsTurn readAtItsTurn;
};

// A file of a list starts being counted, at its first block: its opening's messages, then, as
// the one-thread loop starts it, the context reads it afresh. A file read at its turn is read
// and closed here, with the storing threads stopped meanwhile (it is read with the run's
// whole context). True when its blocks are to be counted.
bool startFile(Crew* c, CountingThread* ct, const ListTurns* list, LineBlock* b) {
  FileInFlight* f = b->file;
  LineContext* cx = ct->cx;
  giveHeldMessages(&f->opening);
  switch (f->way) {
    case FileWay::AT_ITS_TURN: {
      bool storing = !c->storingThreads.empty();
      if (storing) joinStorers(c, true);
      {
        // The spare blocks go back to kept for the file's own read: the reader waits, so the
        // two reads together hold no more blocks than one.
        std::lock_guard<std::mutex> lock(c->flow.mutex);
        for (LineBlock* spare : c->flow.spare) keepBlock(c->flow.kept, spare);
        c->flow.made -= c->flow.spare.size();
        c->flow.spare.clear();
      }
      list->readAtItsTurn(*list->steps, ct->settings, *ct->run, cx, f->entry, ct->counter);
      {
        std::lock_guard<std::mutex> lock(c->flow.mutex);
        f->finished = true;
        c->flow.finished.notify_all();
      }
      if (storing) {
        c->storing.carried = cx->parsed;
        startStorers(c, b->sequence + 1, f->index);
      }
      return false;
    }
    case FileWay::OPEN_FAILED:
      startReading(cx, f->entry);
      return false;
    case FileWay::ENDED_AT_DETECTION:
      startReading(cx, f->entry);
      countLine(ct->counter);  // the pass of the line that detected the layout
      return false;
    case FileWay::READ_AHEAD:
      break;
  }
  startReading(cx, f->entry);
  if (f->detectedAhead) countLine(ct->counter);
  ct->entry = f->entry;
  ct->own = cx->buffer;
  ct->adopted = false;
  return true;
}

// A file of a list has been counted: the pass that ends it, then its close.
void finishFile(CountingThread* ct, const ListTurns* list, FileInFlight* f, bool fileGoesOn) {
  if (f->way == FileWay::READ_AHEAD) {
    ct->cx->buffer = ct->own;
    if (fileGoesOn) countLine(ct->counter);
  }
  if (f->way != FileWay::AT_ITS_TURN) list->steps->closeLogfile(ct->settings, *ct->run, f->entry);
  delete f;
}

// The file a header line ended: its reader stops, the threads skip what was read ahead.
void stopFile(BlockFlow* flow, FileInFlight* f) {
  std::lock_guard<std::mutex> lock(flow->mutex);
  f->stopReading = true;
  flow->space.notify_all();
}

// The counting thread's loop over the blocks in file order: each block counted once the
// storing threads (if any) have stored it, or parsed here when it is next and nobody has taken
// it. For a list, each file is started at its first block and finished where the next file's
// blocks start (current is null at first); for one file, current is it. Without a reader
// thread (one file only) this thread reads the blocks too, from rs.
void countBlocks(Crew* c, CountingThread* ct, const ListTurns* list, FileInFlight* current,
                 bool readerRuns, ReadState* rs) {
  BlockFlow& flow = c->flow;
  Storing& storing = c->storing;
  const LineRun& run = *ct->run;
  LineContext* cx = ct->cx;
  DateWindow helperWindow = *run.window;
  LineContext* helper = nullptr;  // the counting thread's own parsing context
  bool fileGoesOn = true;
  for (;;) {
    LineBlock* b = nullptr;
    bool parseHere = false;
    if (!readerRuns) readOneBlock(&flow, current, rs);
    {
      std::unique_lock<std::mutex> lock(flow.mutex);
      if (!readerRuns && flow.inFlight.empty() && !flow.readerDone) continue;  // read on
      // With storing threads the first of them parses a block rather than wait, not this
      // thread: its counting is the longest part of a line's way.
      flow.turn[c->storers].wait(lock, [&] {
        if (flow.inFlight.empty()) return flow.readerDone;
        const LineBlock* front = flow.inFlight.front();
        return (front->state == BlockState::READ && c->storers == 0) ||
               (front->state == BlockState::PARSED && front->stored == c->storers);
      });
      if (flow.inFlight.empty()) break;
      b = flow.inFlight.front();
      if (b->state == BlockState::READ) {
        b->state = BlockState::PARSING;
        b->formats = b->file->formats;
        b->generation = b->file->generation;
        parseHere = true;
      } else {
        flow.inFlight.pop_front();
      }
    }
    if (parseHere) {
      if (!helper) helper = newParsingContext(flow.kept);
      parseBlock(helper, b->formats, b);
      if (c->storers) beginParsedLines(&storing, &helperWindow, b);
      std::lock_guard<std::mutex> lock(flow.mutex);
      b->state = BlockState::PARSED;
      continue;
    }
    if (b->file != current) {
      if (current) finishFile(ct, list, current, fileGoesOn);
      current = b->file;
      fileGoesOn = startFile(c, ct, list, b);
    }
    if (fileGoesOn && b->generation != current->generation) {
      // A block parsed with formats that a header line has since replaced is parsed again.
      if (!helper) helper = newParsingContext(flow.kept);
      b->formats = current->formats;
      b->generation = current->generation;
      parseBlock(helper, b->formats, b);
      if (c->storers) beginParsedLines(&storing, &helperWindow, b);
    }
    if (!fileGoesOn) {
      // The file ended at a line that made formats: the blocks read ahead are dropped.
    } else if (c->storers) {
      countStoredBlock(run, cx, b, ct->counter);
      if (b->detects) {
        // The storing threads have ended after this block: this thread reads the header line
        // and the rest of the block with the whole context, then starts them again.
        joinStorers(c, false);
        fileGoesOn = readRestOfBlock(ct, b, b->records.back().start);
        if (fileGoesOn) {
          std::lock_guard<std::mutex> lock(flow.mutex);
          current->formats = current->entry->formats;
          ++current->generation;
        } else {
          stopFile(&flow, current);
        }
        ct->adopted = false;
        storing.carried = cx->parsed;
        startStorers(c, b->sequence + 1, current->index);
      }
    } else if (!countBlock(ct, b)) {
      fileGoesOn = false;
      stopFile(&flow, current);
    } else if (ct->adopted) {
      ct->adopted = false;
      std::lock_guard<std::mutex> lock(flow.mutex);
      current->formats = current->entry->formats;
      ++current->generation;
    }
    std::lock_guard<std::mutex> lock(flow.mutex);
    flow.spare.push_back(b);
    flow.space.notify_one();
    flow.counted = b->sequence + 1;
    if (flow.readerWaits) flow.finished.notify_all();  // it may detect the next layout ahead
  }
  if (list && current) finishFile(ct, list, current, fileGoesOn);
  keepParsingContext(flow.kept, helper);
  if (!list) ct->fileGoesOn = fileGoesOn;
}

// How many threads parse and store, of `threads` (the counting thread among them).
void shareThreads(const LineRun& run, unsigned threads, unsigned* workers, unsigned* storers) {
  *storers = 0;
  if (threads >= MIN_STORING_THREADS_AT && storesApart(*run.pipeline)) {
    // Parsing a line costs about as much as storing all its items, and the calling thread
    // counts: 6 threads give 2 storing and 3 parsing, 8 give 3 and 4, 10 and more 4.
    *storers = (threads - 2) / 2;
    if (*storers > MAX_STORING_THREADS) *storers = MAX_STORING_THREADS;
  }
  *workers = threads - 1 - *storers;
  unsigned maxWorkers = *storers ? MAX_PARSING_BESIDE_STORING : MAX_PARSING_THREADS;
  if (*workers > maxWorkers) *workers = maxWorkers;
}

// Starts the storing threads (at the first block) and sets the number of blocks in flight:
// without all storing threads, this thread stores the items as it counts.
void startCrew(Crew* c, unsigned threads, unsigned* workers) {
  c->flow.limit = *workers * BLOCKS_PER_WORKER + c->storers + 2;
  if (c->storers && !startStorers(c, 0, c->storing.fileIndex)) {
    c->storing.threads = 0;
    *workers = threads - 1 < MAX_PARSING_THREADS ? threads - 1 : MAX_PARSING_THREADS;
    c->flow.limit = *workers * BLOCKS_PER_WORKER + 2;
  }
}

// The parsing threads; fewer start when the system cannot start them all (the counting thread
// or the first storing thread parses what they leave).
void startParsers(Crew* c, unsigned workers, std::vector<std::thread>* parsers) {
  for (unsigned i = 0; i < workers; ++i) {
    try {
      parsers->emplace_back(parseBlocks, &c->flow, &c->storing);
    } catch (const std::system_error&) {
      break;
    }
  }
}

// The end of a read: the threads joined, the run's context has what the storing threads held,
// and the blocks go back to kept.
void endCrew(Crew* c, std::thread* reader, std::vector<std::thread>* parsers, ParallelKept* kept) {
  if (reader->joinable()) reader->join();
  for (std::thread& t : *parsers) t.join();
  if (!c->storingThreads.empty()) joinStorers(c, true);
  for (LineBlock* b : c->flow.spare) keepBlock(kept, b);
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
  FileInFlight file;
  file.entry = entry;
  file.index = 1;
  file.entryCopy = *entry;
  file.formats = entry->formats;
  Crew c;
  c.flow.kept = kept;
  c.storing = Storing{&run, cx, 0, *run.window, cx->parsed, 0, file.index};
  unsigned workers;
  shareThreads(run, threads, &workers, &c.storers);
  c.storing.threads = c.storers;
  startCrew(&c, threads, &workers);
  // Without a reader thread, this thread reads the rest of the file block by block.
  std::thread reader;
  bool readerRuns = true;
  try {
    reader = std::thread(readBlocks, &c.flow, &file, &readState);
  } catch (const std::system_error&) {
    readerRuns = false;
  }
  std::vector<std::thread> parsers;
  startParsers(&c, workers, &parsers);
  countBlocks(&c, &counting, nullptr, &file, readerRuns, &readState);
  endCrew(&c, &reader, &parsers, kept);
  cx->buffer = own;
  if (counting.fileGoesOn) countLine(counter);  // the pass that ends the file
  return true;
}

bool readLogfilesInParallel(const LogfileSteps& steps, const Settings* settings, const LineRun& run,
                            LineContext* cx, LogFileEntry* list, LineCounter* counter,
                            ReadAtItsTurn readAtItsTurn) {
  if (steps.threads < 2 || !steps.kept) return false;
  prepareLineContext(*run.pipeline, cx);
  LogfileSteps lineSteps;
  lineSteps.adoptNewFormats = steps.adoptNewFormats;
  CountingThread counting{lineSteps, settings, &run, cx, nullptr, counter, cx->buffer};
  FileList files;
  files.next = list;
  files.uncompress = steps.uncompress;
  files.readsAtItsTurn = readsAtItsTurn;
  files.settings = settings;
  files.adoptNewFormats = steps.adoptNewFormats;
  files.detected = &cx->detectedFormats;
  files.detector = newLineContext();
  files.detects = detectsWhileReading;
  Crew c;
  c.flow.kept = steps.kept;
  c.storing = Storing{&run, cx, 0, *run.window, cx->parsed, 0, 0};
  unsigned workers;
  shareThreads(run, steps.threads, &workers, &c.storers);
  c.storing.threads = c.storers;
  startCrew(&c, steps.threads, &workers);
  // Without a reader thread the files are read one after another by the logfile loop.
  std::thread reader;
  try {
    reader = std::thread(readFileList, &c.flow, &files);
  } catch (const std::system_error&) {
    std::vector<std::thread> none;
    endCrew(&c, &reader, &none, steps.kept);
    deleteLineContext(files.detector);
    return false;
  }
  std::vector<std::thread> parsers;
  startParsers(&c, workers, &parsers);
  ListTurns turns{&steps, readAtItsTurn};
  countBlocks(&c, &counting, &turns, nullptr, true, nullptr);
  endCrew(&c, &reader, &parsers, steps.kept);
  deleteLineContext(files.detector);
  return true;
}
