// The logfile loop, the line loop and the progress line. With several threads the whole list
// goes to the parallel reader; a file it leaves to its turn goes to it again when it starts and
// whenever a line has made new formats, and is taken over only when no format can make new
// ones.
#include "input/logfile_loop.h"

#include <ctime>

#include "base/diagnostics.h"
#include "input/line_context.h"
#include "input/logfile_entry.h"
#include "input/parallel_reader.h"

void countLine(LineCounter* counter) {
  ++counter->lines;
  if (counter->frequency == 0 || counter->lines != counter->nextMark) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  const char* format = "%s: [%02d:%02d:%02d] %lu lines read\n";
  const char* name = diagnostics().programName.c_str();
  fprintf(diagnosticsChannel(), format, name, local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<unsigned long>(counter->lines));
  if (!diagnosticsIsStderr())
    fprintf(stderr, format, name, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<unsigned long>(counter->lines));
  counter->nextMark += static_cast<uint32_t>(counter->frequency);
}

LinePass readLinePass(const LogfileSteps& s, const Settings* settings, const LineRun& run,
                      LineContext* cx, LogFileEntry* entry) {
  s.markLineStart(cx);
  size_t furthest = 0;
  for (FormatListNode* node = entry->formats; node;) {
    LineResult result = s.parseLine(cx, node);
    if (result == LINE_OK) {
      s.processLine(run, cx, node);
      return LinePass::LINE_READ;
    }
    if (result == LINE_NO_MATCH) {
      size_t reached = s.distanceIntoLine(cx);
      if (reached > furthest) furthest = reached;
      node = s.nextFormat(node);
      if (!node) s.corruptLine(cx, furthest);
      continue;
    }
    if (result == LINE_NEW_FORMAT) {
      if (s.adoptNewFormats(settings, entry, cx->detectedFormats)) return LinePass::FORMATS_ADOPTED;
      debug('F', "Ignoring logfile %s, which contains no items being analysed", entry->name);
      return LinePass::FILE_ENDED;
    }
    if (result == LINE_UNDETECTABLE) {
      warn('F', WarnLine::COMPLETE, "Can't auto-detect format of logfile %s: ignoring it",
           entry->name);
      return LinePass::FILE_ENDED;
    }
    return LinePass::NO_MORE_DATA;  // LINE_EOF
  }
  return LinePass::LINE_READ;  // no format matched: the line was shown as corrupt
}

namespace {

// One started file's lines.
void readLines(const LogfileSteps& s, const Settings* settings, const LineRun& run, LineContext* cx,
               LogFileEntry* entry, LineCounter* counter) {
  bool offerParallel = s.threads >= 2 && s.kept;
  for (;;) {
    if (offerParallel) {
      offerParallel = false;
      if (readLinesInParallel(settings, run, cx, entry, counter, s.threads, s.adoptNewFormats,
                              s.kept))
        return;
    }
    LinePass pass = readLinePass(s, settings, run, cx, entry);
    countLine(counter);  // also on the pass that ends the file
    if (pass == LinePass::FILE_ENDED || pass == LinePass::NO_MORE_DATA) return;
    if (pass == LinePass::FORMATS_ADOPTED) offerParallel = s.threads >= 2 && s.kept;
  }
}

// One logfile started, read and closed.
void readLogfile(const LogfileSteps& s, const Settings* settings, const LineRun& run,
                 LineContext* cx, LogFileEntry* entry, LineCounter* counter) {
  if (s.startLogfile(cx, entry, s.uncompress)) readLines(s, settings, run, cx, entry, counter);
  s.closeLogfile(settings, run, entry);
}

}  // namespace

void readLogfiles(const LogfileSteps& s, const Settings* settings, const LineRun& run,
                  LineContext* cx, LogFileEntry* list, LineCounter* counter) {
  // With several threads the next files are read ahead while one is counted.
  if (s.threads >= 2 && s.kept &&
      readLogfilesInParallel(s, settings, run, cx, list, counter, readLogfile))
    return;
  // Zip archives insert entries after the current one, so the walk follows `next` afresh.
  for (LogFileEntry* entry = list; entry; entry = entry->next)
    readLogfile(s, settings, run, cx, entry, counter);
}
