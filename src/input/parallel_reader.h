// Reading logfiles on several threads: a reader thread opens the files one after another
// (decompressing them) and cuts them into blocks at line ends, ahead of the counting, worker
// threads parse the blocks' lines into records with contexts of their own, and the calling
// thread counts the records in file and line order with the run's context, so every count,
// message and table comes out as the one-thread loop's. With enough threads, storing threads
// between the two store each kind's items in line order (each kind on one thread), so the
// calling thread only adds up the counts.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

struct Settings;  // passed through to adoptNewFormats only
struct FormatListNode;
struct LineBlock;
struct LineContext;
struct LineRun;
struct LogFileEntry;
struct LineCounter;
struct LogfileSteps;

// The number of threads a run reads logfiles with: threadsSetting (THREADS, at most 16), or
// for 0 the cores available (at most 8); at least 1.
unsigned readingThreads(unsigned long threadsSetting);

// What one file's parallel reading leaves for the next, so that the memory of its blocks and
// parsing contexts is not faulted in anew for every file of a run with many: at most as many
// as one file used, and the bytes read ahead to tell a small file (not filled with zeros
// first as a vector would be: they are written by reading before they are read). The run
// owns it; what it holds is freed with it.
struct ParallelKept {
  ParallelKept() = default;
  ParallelKept(const ParallelKept&) = delete;
  ParallelKept& operator=(const ParallelKept&) = delete;
  ~ParallelKept();

  std::mutex mutex;  // the reading threads take and give back blocks and contexts
  std::vector<LineBlock*> blocks;
  std::vector<LineContext*> contexts;
  std::unique_ptr<char[]> ahead;
  size_t aheadCapacity = 0;
};

// Reads and counts the rest of entry (opened and read by cx: what cx's buffer holds from
// its read position, then the source) on `threads` threads (counting the calling thread; the
// reader thread comes on top) and returns true. Returns false, having read nothing, when the
// file must be read by the one-thread loop instead: fewer than 2 threads, formats that detect
// the layout from the first line, or a plain file of at most a megabyte. Lines the calling
// thread reads itself go through readLinePass with the line loop's default steps and
// adoptNewFormats (given settings), as in the one-thread loop: those of another source that
// ends within a megabyte, and a header line that makes new formats with the rest of its block
// (the lines after it are parsed with the new formats; the file ends there when it cannot be
// read on). The lines are counted with run. Each line passes the counter as in that loop, and
// once more at the end; cx keeps its buffer, fields and pools as that loop leaves them, but
// its buffer holds no data. The blocks, parsing contexts and read-ahead bytes come from kept
// and go back to it for the next file.
bool readLinesInParallel(const Settings* settings, const LineRun& run, LineContext* cx,
                         LogFileEntry* entry, LineCounter* counter, unsigned threads,
                         bool (*adoptNewFormats)(const Settings*, LogFileEntry*, FormatListNode*),
                         ParallelKept* kept);

// How the logfile loop reads, counts and closes one logfile itself (started with
// steps.startLogfile, read by its line loop, closed with steps.closeLogfile).
using ReadAtItsTurn = void (*)(const LogfileSteps& steps, const Settings* settings,
                               const LineRun& run, LineContext* cx, LogFileEntry* entry,
                               LineCounter* counter);

// Reads, counts and closes every logfile of list in order (zip archives add entries as they
// are opened) on steps.threads threads and returns true; false, having read nothing, with
// fewer than 2 threads, without steps.kept, or when the reader thread cannot start. The next
// files are opened and cut into blocks while one is counted, small ones too, within the same
// number of blocks in flight as one file's read; what opening a file says waits for its turn,
// and each file is closed with steps.closeLogfile once its lines are counted, so the messages
// come as the one-thread loop gives them. readAtItsTurn reads the files that are opened only
// at their turn (opensAtItsTurn) or whose formats have no fields yet (no formats, or the
// layout detected from the first line), while the reader waits; it may offer them to
// readLinesInParallel. Lines are read with the line loop's default steps and
// steps.adoptNewFormats, header lines as readLinesInParallel reads them.
bool readLogfilesInParallel(const LogfileSteps& steps, const Settings* settings, const LineRun& run,
                            LineContext* cx, LogFileEntry* list, LineCounter* counter,
                            ReadAtItsTurn readAtItsTurn);
