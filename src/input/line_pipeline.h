// The per-line pipeline: what a matched line means and where it is counted (status, date and
// FROM/TO window, the six items through conversion, aliases, filters and their stores, the
// per-file counters, the day series, the three range tables, the trees and derived items fed
// line by line under LOWMEM 3), the corrupt-line handler and the range-table update.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/conversions.h"
#include "base/timecode.h"
#include "store/columns.h"
#include "store/derived_items.h"
#include "store/item_hash.h"
#include "store/stores.h"
#include "input/item_rules.h"

struct LogFileEntry;
struct LineContext;
struct FormatListNode;
struct LogFormat;
struct ParsedFields;
struct ReportTree;
struct Stores;

// One tree or derived-items report built while reading (LOWMEM 3 of its kind): the kind whose
// names feed it and either its tree or its derived items with the rules of its conversion.
struct LowMemFeed {
  ItemKind kind = ItemKind::FILE;
  ReportTree* tree = nullptr;
  DerivedItems* derived = nullptr;
  const ItemRules* derivedRules = nullptr;
};
constexpr unsigned MAX_LOW_MEM_FEEDS = 16;

// The pipeline's rules, made once from the finished settings (config/pipeline_setup) and only
// read while lines are counted: the itemAdd rules of each kind and of the derived reports
// (conversion, aliases, include/exclude chain, page list), the conversion settings they share,
// and the settings the steps read. What changes from line to line lives in the reading
// context (line_context.h), what the lines are counted into in the stores. The rules point
// into the pipeline itself, so it is made in place and never copied.
struct LinePipeline {
  LinePipeline() = default;
  LinePipeline(const LinePipeline&) = delete;
  LinePipeline& operator=(const LinePipeline&) = delete;

  unsigned generation = 0;  // set by startLinePipeline: no two pipelines share one
  ConversionOptions options;
  KindRules kinds[ITEM_KIND_COUNT];
  KindRules derived[DERIVED_REPORTS];  // reports 35..40
  bool caseInsensitive = true;         // CASE: requests lower-cased before "?"
  const FilterEntry* argsInclude = nullptr;     // ARGSINCLUDE/ARGSEXCLUDE: query strings kept
  const FilterEntry* refArgsInclude = nullptr;  // REFARGSINCLUDE/REFARGSEXCLUDE
  // The status class of each code 0..STATUS_CODES - 1 (store/columns.h StatusClass).
  const uint8_t* statusClasses = nullptr;
  uint8_t lowMem[ITEM_KIND_COUNT] = {};  // VHOSTLOWMEM .. HOSTLOWMEM
  unsigned bucketsPerDay = 1;            // time-of-day buckets kept per day
  // The reports built while reading, trees first, in the order they are fed; buildsWhileReading
  // is set when any report is (even one without a feed).
  LowMemFeed feeds[MAX_LOW_MEM_FEEDS];
  unsigned feedCount = 0;
  bool buildsWhileReading = false;
};

// Readies p to be filled: its rules empty and a generation that no pipeline had before, so
// that every context forgets its previous entries of every kind at its next line. Make the
// pipeline again after the stores were made anew.
void startLinePipeline(LinePipeline* p);

// What lines are counted with: the pipeline's rules, the run's stores and the date window
// (the settings' window or a copy of it; the counting adds to its day series and lineTime
// keeps a cache there).
struct LineRun {
  const LinePipeline* pipeline = nullptr;
  Stores* stores = nullptr;
  DateWindow* window = nullptr;
};

// An item text that stands for no item: empty or "-".
inline bool isBlankText(const char* text) {
  return text[0] == '\0' || (text[0] == '-' && text[1] == '\0');
}

// The text fields node's format stores (bit f for TextField f), cached in cx for the node
// seen last.
uint8_t formatTexts(LineContext* cx, const FormatListNode* node);

// What the steps of one matched line decide, handed from step to step: beginLine, then
// storeLineItem for each kind in store order, then finishLine. processLine runs them one after
// the other; a parallel read runs them on different threads, each kind's store on one thread.
enum class LineOutcome : uint8_t {
  GOES_ON,         // counted when still wanted, else one unwanted line
  COUNTS_NOTHING,  // a line of a format that counts nothing
  NO_STATUS,       // a status word %C did not know: one request whose status is not given
  CORRUPT,         // for corruptReason
};

struct LineState {
  FormatListNode* node;
  uint8_t pending;  // the format's text fields not yet given back (bit f: TextField f)
  LineOutcome outcome;
  bool wanted;
  int8_t page;  // -1 until decided
  unsigned status;
  TimeCode code;
  const char* corruptReason;
  const char* query;       // the query string (%q) when not blank
  const char* secondHost;  // %s beside %S
  const char* vhost;       // the virtual host as the line gave it, for a %v file prefix
  size_t vhostLength;
  ItemRecord* record[ITEM_KIND_COUNT];
  char* lowMemName[ITEM_KIND_COUNT];  // LOWMEM 3 names accepted on this line
};

// The status pre-check and the date and FROM/TO window of a line of entry that node's format
// matched with parsed; texts is formatTexts of node. window is the run's window or a copy
// of it (lineTime keeps a cache there). Starts line with every kind still to store.
void beginLine(const LinePipeline& pipeline, DateWindow* window, const LogFileEntry* entry,
               const ParsedFields& parsed, FormatListNode* node, uint8_t texts, LineState* line);

// Kind k of a line that is still wanted: the text its format gave (the last allocation of cx's
// pool k, when the format has it) converted, aliased, tested against the kind's lists and
// stored. A request or referrer is rebuilt in scratch (POOL_BLOCK_SIZE bytes). Touches only
// kind k's pool, previous entries and store, and line; a request that cannot take its
// logfile's prefix makes the line corrupt. Without a copy of the virtual host in line yet,
// kind 0 copies its text to cx's vhostText.
void storeLineItem(const LineRun& run, LineContext* cx, char* scratch, unsigned k, LineState* line);

// The counts of a line whose items are stored (numbers as parsed gives them): the per-file
// counters, ranges, day series, LOWMEM 3 trees and the records of every kind; or the unwanted,
// unknown-status or corrupt line (shown from cx's buffer, which must hold the line).
void finishLine(const LineRun& run, LineContext* cx, const ParsedFields& parsed, LineState* line);

// Readies cx for processLine and storeLineItem with pipeline: cx forgets entries remembered
// under other rules.
void prepareLineContext(const LinePipeline& pipeline, LineContext* cx);

// Counts the line that node's format has just matched (LINE_OK) in cx, a line of cx's entry,
// then gives back every text of the line that no store kept. A line of a format that counts nothing
// (comment lines of header-driven layouts) changes nothing. A line outside FROM/TO, of an excluded
// status or rejected by an include/exclude list adds one unwanted line; a status word %C did not
// know, one request whose status is not given; an invalid date, an hour above 12 beside am/pm or a
// request that cannot take its logfile prefix makes the line corrupt (reportCorruptLine).
// Needs the stores' item hashes, column maps and count scripts and the pipeline's status
// classes and day buckets; a kind without a hash is tested but never stored, a kind without
// map or script is never counted.
void processLine(const LineRun& run, LineContext* cx, FormatListNode* node);

// Feeds one item of kind (at LOWMEM 3, so not stored) into the trees and derived items that
// are built while reading, through LINEITEM carrying values (counters in DataColumn order;
// a cache file's stored totals) and bytes.
void feedLowMemItem(const LineRun& run, ItemKind kind, char* name,
                    const uint32_t values[COUNTER_COLUMNS], double bytes);

// Logs cx's current line (from the line-start mark) as corrupt under debug letter C, at most
// its first 500 characters, then either "  (reason)" (column -1) or a star under the column
// where the furthest format failed; adds one corrupt line and moves the read position past
// the line's end. The corrupt line is counted in cx's entry.
void reportCorruptLine(LineContext* cx, const char* reason, long column);

// A line no format matched (the line loop's corrupt-line step); furthest is how far one got.
void corruptLine(LineContext* cx, size_t furthest);

// Adds the counts to the first bucket whose bound is at least value (the last bucket, bound
// -1, takes the rest), raises its last time to code and lowers its first time to code (a
// first time of 0 counts as unset; a code of 0 changes neither time).
void addToRange(RangeBucket* buckets, double value, uint32_t requests, uint32_t requests7,
                uint32_t pages, uint32_t pages7, double bytes, double bytes7, TimeCode code);
