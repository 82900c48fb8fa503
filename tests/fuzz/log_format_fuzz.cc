// Log formats of any bytes through the format compiler (and, when the first byte is odd, the
// web-server LogFormat translation first), then the rest of the input read as lines of that
// format by the line reader and field parsers, as the run's line loop does.
#include <unistd.h>

#include <string>

#include "fuzz_support.h"
#include "input/format_commands.h"
#include "input/line_context.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/logfile_entry.h"
#include "input/source.h"
#include "base/pool.h"

namespace {

// Gives back the texts a matched line stored, as the line pipeline does for an unwanted line.
void giveBackLine(LineContext* cx, const LogFormat* format) {
  for (const FormatElement* e = format->first; e->entry; e = e->next)
    if (e->entry->text >= 0) poolUndoLast(&cx->textPools[e->entry->text]);
}

void readLines(LineContext* cx, FormatListNode* formats) {
  for (long guard = 0; guard < 1000000; ++guard) {
    markLineStart(cx);
    FormatListNode* node = formats;
    LineResult result = LINE_NO_MATCH;
    while (node) {
      result = parseLine(cx, node);
      if (result != LINE_NO_MATCH) break;
      node = node->next;
    }
    if (result == LINE_OK) {
      giveBackLine(cx, node->format);
    } else if (result == LINE_NO_MATCH) {
      LineBuffer& b = cx->buffer;
      b.readPos = b.lineStart;
      skipToLineEnd(cx);
      skipLineEnd(cx);
    } else if (result == LINE_NEW_FORMAT) {
      formats = cx->detectedFormats;
    } else {
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  if (size < 2) return 0;
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t end = input.find('\n');
  std::string format = input.substr(0, end);
  std::string body = end == std::string::npos ? std::string() : input.substr(end + 1);

  static const std::string path = "/tmp/ovelin-fuzz-format-" + std::to_string(getpid());
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(body.data(), 1, body.size(), f);
  fclose(f);

  FUZZ_GUARDED({
    FormatListNode* list = nullptr;
    if (data[0] & 1)
      setApacheLogFormat(&list, "APACHELOGFORMAT", format.c_str(), 1);
    else
      setLogFormat(&list, "LOGFORMAT", format.c_str(), 1);
    if (list) {
      LogFileEntry entry;
      std::string name = path;
      entry.name = name.data();
      // One context for every input: the line reader keeps nothing from one input to the
      // next once it is reset.
      static LineContext* cx = newLineContext();
      startReading(cx, &entry);
      if (openSource(&entry, "logfile", nullptr)) {
        readLines(cx, list);
        DateWindow window;
        FileCounters totals;
        closeSource(&entry, nullptr, nullptr, "logfile", &window, &totals);
      }
    }
  });
  return 0;
}
