// Closing sources: the summary lines, the run totals and date window, the corrupt-line
// thresholds with the format listing, and the overlap test between files.
#include <string>
#include <vector>

#include "input/format_commands.h"
#include "input/log_format.h"
#include "input/source.h"
#include "base/timecode.h"
#include "source_test_support.h"

namespace {

using namespace source_test;

// A format-list node as the overlap test sees it: twelve ItemFlags bytes and the next node
// (no compiled format).
FormatListNode formatNode(ItemFlags flags, FormatListNode* next = nullptr) {
  return FormatListNode{nullptr, flags, false, false, next};
}

// An open plain-file entry, as the line loop leaves it before the close.
LogFileEntry* openedEntry(const TempDir& dir, const std::string& file, const char* kindWord) {
  // A real one-line file is written first so that openSource has something to open. A failed open
  // is recorded without stopping the test, and the entry is returned either way.
  std::string path = dir / file;
  writePlain(path, "x\n");
  LogFileEntry* entry = makeEntry(path);
  EXPECT_TRUE(openSource(entry, kindWord, nullptr));
  return entry;
}

TEST(SourceClose, SummariesTotalsAndDateWindow) {
  TempDir dir;
  Captured diagnostics("S");
  LogFileEntry* entry = openedEntry(dir, "a.log", "logfile");
  // The seven counts that the summary prints are 5, 4, 3, 2, 1, 6 and 0. All differ, so two kinds
  // swapped in the output would fail the comparison.
  uint32_t values[FILE_COUNTER_COUNT] = {6, 1, 1, 2, 0, 5, 3, 4, 2, 4, 0, 3, 1, 0};
  for (int i = 0; i < FILE_COUNTER_COUNT; ++i) entry->counters.count[i] = values[i];
  entry->counters.successBytes = 1000.5;
  entry->counters.successBytes7 = 10;
  // Months count from zero: 2 comes out as Mar and 11 as Dec in the expected text.
  entry->earliest = codeFromFields(2024, 2, 5, 9, 15);
  entry->latest = codeFromFields(2024, 11, 31, 23, 59);
  // The offset gets a line of its own but does not shift the times printed: 9:15 still appears as
  // 0915.
  entry->timeOffset = 60;
  DateWindow window;
  // The window opens one day after the file's first entry and closes one minute after its last, so
  // this close has to move the start and leave the end alone.
  window.earliest = codeFromFields(2024, 2, 6, 0, 0);
  window.latest = codeFromFields(2025, 0, 1, 0, 0);
  FileCounters totals;
  // Starting from nonzero totals shows that closing adds to them instead of overwriting: corrupt
  // lines go from 2 to 2 + 0, and bytes from 0.5 to 1001.0, which a double holds exactly.
  totals.count[CORRUPT_LINES] = 2;
  totals.successBytes = 0.5;

  closeSource(entry, nullptr, entry, "logfile", &window, &totals);

  EXPECT_EQ(diagnostics.take(),
            "S: Successful requests: 5\n"
            "S: Redirected requests: 4\n"
            "S: Failed requests: 3\n"
            "S: Requests returning informational status code: 2\n"
            "S: Status code not given: 1\n"
            "S: Unwanted lines: 6\n"
            "S: Corrupt lines: 0\n"
            "S: Times in logfile offset by +60 minutes\n"
            "S: Earliest entry in logfile:  5/Mar/24:0915\n"
            "S: Latest entry in logfile: 31/Dec/24:2359\n");
  for (int i = 0; i < FILE_COUNTER_COUNT; ++i)
    EXPECT_EQ(totals.count[i], values[i] + (i == CORRUPT_LINES ? 2u : 0u)) << i;
  EXPECT_EQ(totals.successBytes, 1001.0);
  EXPECT_EQ(totals.successBytes7, 10.0);
  EXPECT_EQ(window.earliest, codeFromFields(2024, 2, 5, 9, 15));  // lowered
  EXPECT_EQ(window.latest, codeFromFields(2025, 0, 1, 0, 0));     // not lowered

  {
    SCOPED_TRACE("cache file without dates, negative offset never shown");
    LogFileEntry* cache = openedEntry(dir, "c.cache", "cache file");
    // One request without any dates is what brings out the "No times" line. The summary of a cache
    // file also leaves out the unwanted and corrupt line counts.
    cache->counters.count[INFO_REQUESTS] = 1;
    cache->timeOffset = -30;
    closeSource(cache, cache, nullptr, "cache file", &window, &totals);
    EXPECT_EQ(diagnostics.take(),
              "S: Successful requests: 0\n"
              "S: Redirected requests: 0\n"
              "S: Failed requests: 0\n"
              "S: Requests returning informational status code: 1\n"
              "S: Status code not given: 0\n"
              "S: No times in cache file\n");
  }
  {
    SCOPED_TRACE("negative offset; a file with no requests and no dates says nothing of times");
    LogFileEntry* dated = openedEntry(dir, "b.log", "logfile");
    // A single moment serves as both ends. Lying in 2030, it is later than the window's end and
    // must raise it, the opposite of the first file's case.
    dated->earliest = dated->latest = codeFromFields(2030, 0, 1, 0, 5);
    dated->timeOffset = -30;
    LogFileEntry* undated = openedEntry(dir, "u.log", "logfile");
    dated->next = undated;
    closeSource(dated, nullptr, dated, "logfile", &window, &totals);
    closeSource(undated, nullptr, dated, "logfile", &window, &totals);
    std::string zeros =
        "S: Successful requests: 0\nS: Redirected requests: 0\nS: Failed requests: 0\n"
        "S: Requests returning informational status code: 0\nS: Status code not given: 0\n"
        "S: Unwanted lines: 0\nS: Corrupt lines: 0\n";
    EXPECT_EQ(diagnostics.take(), zeros +
                                      "S: Times in logfile offset by -30 minutes\n"
                                      "S: Earliest entry in logfile:  1/Jan/30:0005\n"
                                      "S: Latest entry in logfile:  1/Jan/30:0005\n" +
                                      zeros);
    EXPECT_EQ(window.latest, codeFromFields(2030, 0, 1, 0, 5));
  }
  {
    SCOPED_TRACE("closing twice, or an entry never opened, does nothing");
    // A copy, taken so that counts added a second time by the repeated close would show up as a
    // difference.
    FileCounters before = totals;
    closeSource(entry, nullptr, entry, "logfile", &window, &totals);
    LogFileEntry never;
    never.name = const_cast<char*>("never.log");
    closeSource(&never, nullptr, &never, "logfile", &window, &totals);
    EXPECT_EQ(diagnostics.take(), "");
    EXPECT_EQ(totals.count[SUCCESS_REQUESTS], before.count[SUCCESS_REQUESTS]);
  }
}

TEST(SourceClose, CorruptLineThresholds) {
  TempDir dir;
  // The rows pin down two limits. Ten corrupt lines stay silent even beside 5 others, while 11
  // beside 100 warn. Beside 130, 12 are too few and 14 are enough, so the number needed also grows
  // with the other lines. In the last row 50 stay silent because the letters lack L.
  struct Case {
    const char* id;
    uint32_t corrupt;
    uint32_t others;  // spread over the counted kinds of line
    const char* warningLetters;
    bool warned;
  };
  // clang-format off
  const Case cases[] = {
    {"11 beside 100",          11, 100, "FL", true},
    {"10 beside 5",            10,   5, "FL", false},
    {"12 beside 130",          12, 130, "FL", false},
    {"14 beside 130",          14, 130, "FL", true},
    {"L warnings off",         50,   0, "F",  false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // This local hides the function of the same name, which is why the next statement needs the
    // leading ::.
    Captured diagnostics("");
    ::diagnostics().warningLetters = c.warningLetters;
    LogFileEntry* entry = openedEntry(dir, "a.log", "logfile");
    // The warning lists the entry's format below its message, so the text set here returns in the
    // expected output.
    setLogFormat(&entry->formats, "LOGFORMAT", "%S %j", 1);
    // Every counted kind takes part in the sum; the seven-day counts do not.
    const FileCounter kinds[] = {SUCCESS_REQUESTS, NOSTATUS_REQUESTS, REDIRECT_REQUESTS,
                                 FAILED_REQUESTS,  UNWANTED_LINES,    INFO_REQUESTS};
    // Dealing the lines out in turn gives every kind a share: 130 lines become 22 for each of the
    // first four kinds and 21 for each of the last two.
    for (uint32_t i = 0; i < c.others; ++i) ++entry->counters.count[kinds[i % 6]];
    // If this were counted, 11 beside 100 would become 11 beside 1100, a smaller share than the 12
    // beside 130 that must stay silent.
    entry->counters.count[SUCCESS_REQUESTS7] = 1000;
    entry->counters.count[CORRUPT_LINES] = c.corrupt;
    FileCounters totals;
    DateWindow window;
    closeSource(entry, nullptr, entry, "logfile", &window, &totals);
    // The / that joins the path binds tighter than +, so the path is complete before the message
    // is put together around it.
    EXPECT_EQ(diagnostics.take(),
              c.warned
                  ? "ovelin: Warning L: Large number of corrupt lines in logfile " + dir / "a.log" +
                        ": turn debugging on or try different LOGFORMAT\n"
                        "      %S %j\n"
                  : "");
  }
}

TEST(SourceClose, OverlapWarnings) {
  TempDir dir;
  // In these flags a 2 marks an item that is counted and a 1 an item that is only parsed. Two
  // logfiles clash only where both have a 2 in the same position: this node and hostsOnly share
  // position 5, counting from zero, while hostsOnly and requestsOnly share none.
  FormatListNode counted = formatNode({{0, 2, 0, 0, 0, 2, 2, 2, 0, 0, 0, 2}});
  FormatListNode hostsOnly = formatNode({{0, 1, 0, 0, 0, 2, 1, 1, 0, 0, 0, 1}});
  FormatListNode parsedOnly = formatNode({{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1}});
  FormatListNode secondFormatHosts = formatNode({{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1}});
  FormatListNode requestsOnly = formatNode({{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}});
  // The first node has no 2 in common with hostsOnly; only the second does, so the test must
  // follow the next links to find the clash.
  FormatListNode requestsThenHosts =
      formatNode({{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}, &secondFormatHosts);
  struct File {
    FormatListNode* formats;  // nullptr: a cache file
    TimeCode earliest, latest;
  };
  struct Case {
    const char* id;
    std::vector<File> files;            // closed in this order, cache files first
    std::vector<std::string> warnings;  // "earlier later" pairs, by file number
  };
  // Ranges that merely touch do not overlap. A cache file starting at 1000 counts from 1004 once
  // closed, so a logfile ending at 1004 only touches it and one ending at 1005 overlaps. Against a
  // cache file, a 2 in position 5 alone is not enough, as the hosts-only row shows.
  const Case cases[] = {
      {"same dates, same items", {{&counted, 1000, 2000}, {&counted, 1000, 2000}}, {"0 1"}},
      {"touching ranges", {{&counted, 1000, 2000}, {&counted, 2000, 3000}}, {}},
      {"disjoint ranges", {{&counted, 3000, 4000}, {&counted, 1000, 2000}}, {}},
      {"no common counted item", {{&hostsOnly, 1000, 2000}, {&requestsOnly, 1000, 2000}}, {}},
      {"second format shares hosts",
       {{&hostsOnly, 1000, 2000}, {&requestsThenHosts, 1000, 2000}},
       {"0 1"}},
      {"common item only parsed", {{&parsedOnly, 1000, 2000}, {&counted, 1000, 2000}}, {}},
      {"three files",
       {{&counted, 1000, 2000}, {&counted, 1500, 2500}, {&counted, 1900, 1950}},
       {"0 1", "0 2", "1 2"}},
      // A cache file's earliest time moves four minutes later when it is closed.
      {"cache file then logfile, inside the slack",
       {{nullptr, 1000, 2000}, {&counted, 900, 1004}},
       {}},
      {"cache file then logfile", {{nullptr, 1000, 2000}, {&counted, 900, 1005}}, {"0 1"}},
      {"two cache files", {{nullptr, 1000, 2000}, {nullptr, 1500, 2500}}, {"0 1"}},
      {"cache file then hosts-only logfile", {{nullptr, 1000, 2000}, {&hostsOnly, 1000, 2000}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Captured diagnostics("");
    std::vector<LogFileEntry*> entries;
    LogFileEntry* cacheList = nullptr;
    LogFileEntry* logfileList = nullptr;
    // Each tail points at the link to fill next, so entries are appended in file order and the
    // first one needs no special case.
    LogFileEntry** cacheTail = &cacheList;
    LogFileEntry** logTail = &logfileList;
    for (size_t i = 0; i < c.files.size(); ++i) {
      bool cache = c.files[i].formats == nullptr;
      LogFileEntry* e = openedEntry(dir, "f" + std::to_string(i), cache ? "cache file" : "logfile");
      e->formats = cache ? nullptr : c.files[i].formats;
      *(cache ? cacheTail : logTail) = e;
      (cache ? cacheTail : logTail) = &e->next;
      entries.push_back(e);
    }
    std::string expected;
    for (const std::string& pair : c.warnings) {
      // Each file number is a single digit, at offsets 0 and 2 of the pair, so a case can name at
      // most ten files.
      size_t earlier = pair[0] - '0', later = pair[2] - '0';
      expected += std::string("ovelin: Warning L: ") +
                  (entries[later]->formats ? "logfile" : "cache file") + "s " +
                  entries[earlier]->name + " and " + entries[later]->name +
                  " overlap: possible double counting\n";
    }
    DateWindow window;
    FileCounters totals;
    // All files are already open and linked, so the lists also hold files whose turn has not come
    // and whose times are not set. Each pair is expected once, when its later file closes: closing
    // file 2 of three reports "0 2" and then "1 2".
    for (size_t i = 0; i < entries.size(); ++i) {
      LogFileEntry* e = entries[i];
      // Counters and times as the line pipeline leaves them.
      e->earliest = c.files[i].earliest;
      e->latest = c.files[i].latest;
      bool cache = e->formats == nullptr;
      // A cache file is given no logfile list, so it is compared with cache files only; a logfile
      // is given both lists.
      closeSource(e, cacheList, cache ? nullptr : logfileList, cache ? "cache file" : "logfile",
                  &window, &totals);
    }
    EXPECT_EQ(diagnostics.take(), expected);
  }
}

}  // namespace
