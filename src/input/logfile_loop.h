// The logfile loop and the line loop: each logfile of a list is started, its lines are tried
// against its formats in turn and go through the line pipeline (or the file goes to the
// parallel reader), and the file is closed; the line counter with its progress line.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/line_pipeline.h"
#include "input/line_reader.h"
#include "input/source.h"

struct Settings;
struct LogFileEntry;
struct FormatListNode;
struct ParallelKept;
struct LineContext;

// The line counter over all logfiles of the run (never reset between files).
struct LineCounter {
  uint32_t lines = 0;
  uint32_t nextMark = 0;
  unsigned long frequency = 0;
};

// Counts one line read; writes the progress line when the counter reaches its mark.
void countLine(LineCounter* counter);

// The operations the loops call for each file and each line. The slots with a default are the
// sources', the line reader's and the line pipeline's; the two without read the configuration
// and the run's state, a layer above, so the run fills them in (app/run.cc). The table is a
// seam for the loops' tests, which play the steps with fakes to check their order and counts.
struct LogfileSteps {
  bool (*startLogfile)(LineContext* cx, LogFileEntry* entry,
                       const PairList* uncompress) = ::startLogfile;
  void (*markLineStart)(LineContext* cx) = ::markLineStart;
  LineResult (*parseLine)(LineContext* cx, FormatListNode* node) = ::parseLine;
  FormatListNode* (*nextFormat)(FormatListNode* node) = ::nextFormat;
  size_t (*distanceIntoLine)(const LineContext* cx) = ::distanceIntoLine;
  void (*processLine)(const LineRun& run, LineContext* cx, FormatListNode* node) = ::processLine;
  void (*corruptLine)(LineContext* cx, size_t furthest) = ::corruptLine;
  // After LINE_NEW_FORMAT: makes the entry read on with the formats auto-detection rebuilt
  // (the context's detectedFormats); false when they analyse no item.
  bool (*adoptNewFormats)(const Settings* settings, LogFileEntry* entry,
                          FormatListNode* formats) = nullptr;
  // After a file's lines, and for a file that could not be started: summaries, totals, close.
  void (*closeLogfile)(const Settings* settings, const LineRun& run, LogFileEntry* entry) = nullptr;
  // The threads the files are read with (readingThreads). With 2 or more (and kept) the list
  // goes to the parallel reader, which reads the files ahead of their turn with openSource
  // (not startLogfile), the default per-line steps, adoptNewFormats and closeLogfile; the files
  // it leaves to their turn are started with startLogfile and offered to it one by one.
  unsigned threads = 1;
  // What the parallel reader keeps from file to file (the run's); without it every file is
  // read by the one-thread loop.
  ParallelKept* kept = nullptr;
  // The UNCOMPRESS rules the logfiles are opened with (startLogfile).
  const PairList* uncompress = nullptr;
};

// The logfile loop over one list, read with cx (the caller's reading context, which must not
// be in use elsewhere) and counted with run; zip archives may add entries while it is walked.
// settings are passed on to adoptNewFormats and closeLogfile only.
void readLogfiles(const LogfileSteps& steps, const Settings* settings, const LineRun& run,
                  LineContext* cx, LogFileEntry* list, LineCounter* counter);

// How one pass of the line loop ended: a line was counted or shown as corrupt; a line made
// new formats and they were adopted; the file ends there (the new formats have no item being
// analysed, or the layout cannot be detected; the message is given); no line is left.
enum class LinePass : uint8_t { LINE_READ, FORMATS_ADOPTED, FILE_ENDED, NO_MORE_DATA };

// One pass of the line loop over cx's next line: each of the entry's formats is tried in
// turn with the steps' per-line operations. The caller counts the pass (countLine).
LinePass readLinePass(const LogfileSteps& steps, const Settings* settings, const LineRun& run,
                      LineContext* cx, LogFileEntry* entry);
