// Shared set-up for the input tests: a logfile written to a temporary file and opened as a
// source, and a small line loop that behaves like the logfile loop's (alternatives, corrupt
// lines, new formats) and records what happened.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/field_parsers.h"
#include "input/format_commands.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "input/source.h"
#include "base/diagnostics.h"
#include "support/captured_diagnostics.h"
#include "support/test_line_context.h"

namespace input_test {

// The captured channel, wrapping at the run's default width: these tests compare messages as
// a run writes them.
class CapturedDiagnostics : public test_support::CapturedDiagnostics {
 public:
  explicit CapturedDiagnostics(const char* debugLetters = "")
      : test_support::CapturedDiagnostics(debugLetters) {
    diagnostics().wrapWidth = Diagnostics().wrapWidth;
  }
};

// A logfile holding `data`, opened as a source, with the line reader reset.
class TempLog {
 public:
  explicit TempLog(std::string_view data) {
    char name[] = "/tmp/ovelin_input_testXXXXXX";
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = write(fd, data.data() + done, data.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
    path_ = name;
    entry.name = path_.data();
    startReading(test_support::testLines(), &entry);
    EXPECT_TRUE(openSource(&entry, "logfile", nullptr));
  }
  ~TempLog() {
    DateWindow window;
    FileCounters totals;
    closeSource(&entry, nullptr, nullptr, "logfile", &window, &totals);
    unlink(path_.c_str());
  }
  LogFileEntry entry;

 private:
  std::string path_;
};

inline LogFormat* compileOrFail(const char* text, ItemFlags* flags = nullptr) {
  LogFormat* format = nullptr;
  ItemFlags f;
  FormatError e = compileFormat(text, &format, &f);
  EXPECT_EQ(e, FORMAT_OK) << text;
  if (flags) *flags = f;
  return format;
}

// A format list built with setLogFormat from the given LOGFORMAT arguments.
inline FormatListNode* formatList(std::initializer_list<const char*> formats) {
  FormatListNode* list = nullptr;
  for (const char* f : formats) setLogFormat(&list, "LOGFORMAT", f, 1);
  return list;
}

// The test context's pool of an item-code row's text (nullptr for a numeric row).
inline StringPool* poolOf(const ItemCodeEntry* row) {
  return row->text >= 0 ? &test_support::testLines()->textPools[row->text] : nullptr;
}

// Gives back every text the format stored for the current line (as the line pipeline does
// for texts it does not keep).
inline void giveBackLine(const LogFormat* format) {
  for (const FormatElement* e = format->first; e->entry; e = e->next)
    if (e->entry->text >= 0) poolUndoLast(&test_support::testLines()->textPools[e->entry->text]);
}

struct ReadResult {
  std::vector<int> matched;               // per line read: index of the matching node
  std::vector<std::string> corruptLines;  // the corrupt lines' texts (first 500 bytes)
  int newFormats = 0;
  bool undetectable = false;
  size_t corrupt() const { return corruptLines.size(); }
};

// The logfile loop's line loop over entry (which the test context reads) with *formats; on
// LINE_NEW_FORMAT it takes the rebuilt LOGFORMAT list. onMatch sees each matched line before
// its texts are given back.
inline ReadResult readAll(LogFileEntry* entry, FormatListNode** formats,
                          std::function<void(int, FormatListNode*)> onMatch = nullptr) {
  ReadResult r;
  EXPECT_EQ(test_support::testLines()->entry, entry);
  for (long guard = 0; guard < 10000000; ++guard) {
    markLineStart(test_support::testLines());
    bool ended = false;
    for (FormatListNode* node = *formats; node;) {
      LineResult result = parseLine(test_support::testLines(), node);
      if (result == LINE_OK) {
        int index = 0;
        for (FormatListNode* n = *formats; n != node; n = n->next) ++index;
        if (onMatch) onMatch(index, node);
        giveBackLine(node->format);
        r.matched.push_back(index);
        break;
      }
      if (result == LINE_NO_MATCH) {
        node = node->next;
        if (!node) {
          LineBuffer& b = test_support::testLines()->buffer;
          b.readPos = b.lineStart;
          skipToLineEnd(test_support::testLines());
          size_t length = static_cast<size_t>(b.readPos - b.lineStart);
          r.corruptLines.emplace_back(b.lineStart, length < 500 ? length : 500);
          skipLineEnd(test_support::testLines());
        }
        continue;
      }
      if (result == LINE_NEW_FORMAT) {
        ++r.newFormats;
        *formats = test_support::testLines()->detectedFormats;
        break;
      }
      if (result == LINE_UNDETECTABLE) r.undetectable = true;
      ended = true;
      break;
    }
    if (ended) return r;
  }
  ADD_FAILURE() << "line loop did not end";
  return r;
}

}  // namespace input_test
