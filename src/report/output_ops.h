// The table of output operations the report writers call and every style fills: the report
// driver and the report writers decide what comes next and call the slot; the style decides
// how it looks. Slots a style does not need hold the one shared empty operation
// (kEmptyOperation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "config/settings.h"
#include "base/timecode.h"

struct ReportContext;
struct PieChartData;

// How much a text to be escaped is trusted (RowLabel::escapeMode).
enum EscapeMode : int {
  ESCAPE_NONE = 0,      // dates and texts made by the program: copied unchanged
  ESCAPE_LANGUAGE = 1,  // language texts: backslash escapes honoured, controls pass
  ESCAPE_HOSTNAME = 2,  // HOSTNAME: like 1 unless CGI is on
  ESCAPE_ITEM = 3,      // item names from the logs: controls become "?"
  ESCAPE_URL = 4,       // URLs inside attributes: controls become "%XX"
};

struct RangeBucket;  // store/stores.h

// The times one report document covers: when the program started, and the earliest and
// latest time analysed (latest earlier than earliest means nothing was analysed).
struct RunSpan {
  TimeCode programStart = 0;
  TimeCode first = 0;
  TimeCode last = 0;
};

// The largest values of a table, from which the column widths and the bar unit follow.
// Counts are 64-bit: a row of a time report or the not-listed row sums many items.
struct ColumnMaxima {
  uint64_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0, bytes7 = 0;
  unsigned long index = 0;
};

// What rowName is told about the label of one row.
struct RowLabel {
  const char* name = nullptr;
  int escapeMode = 0;          // EscapeMode of the name
  unsigned width = 0;          // label column width (before the cells)
  bool labelFirst = false;     // the label is the first column (time, size, proctime)
  bool isBefore = false;       // this call comes before the number cells
  bool alignRight = false;     // right-align a trailing label in width - indent
  const AliasEntry* aliases = nullptr;  // the report's output aliases
  const FilterEntry* links = nullptr;   // the report's link include list, or none
  bool isPage = false;         // link flag: the item is a page
  unsigned indent = 0;         // spaces before a trailing label (tree level)
  const char* linkPrefix = nullptr;     // BASEURL for FILE reports, or none
  const RangeBucket* buckets = nullptr;  // array reports: the report's buckets
  TimeCode periodStart = 0;    // time reports: the minute the row's period starts
};

// One period with its amounts (the busiest period of a time report).
struct PeriodAmount {
  uint64_t requests = 0, pages = 0;
  double bytes = 0;
  unsigned fromDay = 0, fromHour = 0, fromMinute = 0;
  unsigned toDay = 0, toHour = 0, toMinute = 0;
};

// The seven-day figure of gensumCount when there is none.
constexpr uint64_t NO_FIGURE = UINT64_MAX;

// Widths are indexed by column code (kColumnLetters: x 0, R 1, ... N 17).
constexpr int COLUMN_COUNT = 18;

// The 55 operations in their fixed order. Every writer takes the context of the document
// being written first: its output file, the settings (which hold the language strings) and
// the style's own state.
struct OutputOps {
  unsigned (*pageWidth)(const Settings* s);                                           // 0
  void (*cgiHeader)(ReportContext& ctx);                                              // 1
  void (*docHead)(ReportContext& ctx);                                                // 2
  void (*pageTitle)(ReportContext& ctx);                                              // 3
  void (*analysisSpan)(ReportContext& ctx, const RunSpan* span);                      // 4
  void (*headEnd)(ReportContext& ctx);                                                // 5
  void (*footStart)(ReportContext& ctx);                                              // 6
  void (*creditLine)(ReportContext& ctx);                                             // 7
  void (*runTimeLine)(ReportContext& ctx, long seconds);                              // 8
  void (*pageFooter)(ReportContext& ctx);                                             // 9
  void (*docTail)(ReportContext& ctx);                                                // 10
  void (*reportTitle)(ReportContext& ctx, int report);                                // 11
  void (*reportEnd)(ReportContext& ctx, int report);                                  // 12
  void (*reportDescription)(ReportContext& ctx, int report);                          // 13
  void (*reportSpan)(ReportContext& ctx, int report, TimeCode last,
                     TimeCode first);                                                 // 14
  void (*gensumStart)(ReportContext& ctx);                                            // 15
  void (*gensumEnd)(ReportContext& ctx);                                              // 16
  // 64-bit figures (run totals of merged caches pass 2^32); value7 NO_FIGURE: none.
  void (*gensumCount)(ReportContext& ctx, int string, uint64_t value,
                      uint64_t value7, bool isAverage);                               // 17
  // bytes7 -1: no seven-day figure.
  void (*gensumBytes)(ReportContext& ctx, int string, double bytes,
                      double bytes7, bool isAverage);                                 // 18
  void (*gensumLastSeven)(ReportContext& ctx, TimeCode time);                         // 19
  void (*tableStart)(ReportContext& ctx);                                             // 20
  void (*tableEnd)(ReportContext& ctx);                                               // 21
  void (*reportSeparator)(ReportContext& ctx);                                        // 22
  const char* (*rangeDash)(const ReportContext& ctx);                                 // 23
  void (*putEscapedChar)(ReportContext& ctx, char c);                                 // 24
  size_t (*displayLength)(const char* text);                                          // 25
  bool (*numericMonths)();                                                            // 26
  // Fills widths[1..17], the byte units of B and C and (when *barUnit is 0) the bar unit.
  void (*columnWidths)(ReportContext& ctx, int report, unsigned* widths,
                       unsigned* bytesUnit, unsigned* bytes7Unit, double* barUnit,
                       const ColumnMaxima* maxima);                                   // 27
  void (*barUnitLine)(ReportContext& ctx, char graphBy, double unit,
                      unsigned bytesUnit);                                            // 28
  void (*colHeadStart)(ReportContext& ctx, int report);                               // 29
  void (*colHeadCell)(ReportContext& ctx, int report, int column,
                      unsigned width, const char* heading, bool isLast);              // 30
  void (*colHeadEnd)(ReportContext& ctx, int report);                                 // 31
  void (*colRuleStart)(ReportContext& ctx, int report);                               // 32
  void (*colRuleCell)(ReportContext& ctx, int report, int column,
                      unsigned width, const char* text);                              // 33
  void (*colRuleEnd)(ReportContext& ctx, int report);                                 // 34
  void (*rowStart)(ReportContext& ctx, int report,
                   const ColumnList* columns, int level, const char* name,
                   const char* text2, const char* text3);                             // 35
  void (*rowLevel)(ReportContext& ctx, int report, int level);                        // 36
  void (*rowName)(ReportContext& ctx, int report, const RowLabel* label);             // 37
  void (*countCell)(ReportContext& ctx, int report, int column,
                    uint64_t count, unsigned width);                                  // 38
  void (*dateCell)(ReportContext& ctx, int report, int column,
                   const char* text, unsigned width);                                 // 39
  void (*bytesCell)(ReportContext& ctx, int report, int column,
                    double bytes, unsigned unit, unsigned width);                     // 40
  void (*percentCell)(ReportContext& ctx, int report, int column,
                      double part, double total, unsigned width);                     // 41
  void (*indexCell)(ReportContext& ctx, int report, int column,
                    long index, unsigned width);                                      // 42
  void (*rowEnd)(ReportContext& ctx, int report);                                     // 43
  void (*periodBreak)(ReportContext& ctx, const ColumnList* columns);                 // 44
  void (*barCell)(ReportContext& ctx, unsigned long marks,
                  char graphBy);                                                      // 45
  void (*busiestLine)(ReportContext& ctx, int report,
                      const char* dateFormat, const PeriodAmount* period,
                      char graphBy);                                                  // 46
  void (*notListedTail)(ReportContext& ctx, int report,
                        unsigned long count);                                         // 47
  void (*listingLine)(ReportContext& ctx, int report, unsigned long count,
                      const RunSpan* span);                                           // 48
  void (*proseStart)(ReportContext& ctx);                                             // 49
  void (*proseEnd)(ReportContext& ctx);                                               // 50
  void (*proseText)(ReportContext& ctx, const char* text);                            // 51
  void (*proseNumber)(ReportContext& ctx, double number);                             // 52
  void (*includeFile)(ReportContext& ctx, const char* path, char kind);               // 53
  void (*pieChart)(ReportContext& ctx, const PieChartData& data);                     // 54
};

constexpr size_t OUTPUT_OPS_SLOTS = 55;
static_assert(sizeof(OutputOps) == OUTPUT_OPS_SLOTS * sizeof(void (*)()),
              "OutputOps holds exactly 55 operation slots");

// The empty operation: converts to every slot's type; each conversion is a function that
// ignores its arguments, writes nothing and returns a zero value.
struct EmptyOperation {
  template <typename R, typename... Args>
  static R nothing(Args...) {
    return R();
  }
  template <typename R, typename... Args>
  using Pointer = R (*)(Args...);
  template <typename R, typename... Args>
  constexpr operator Pointer<R, Args...>() const {
    return &nothing<R, Args...>;
  }
};
inline constexpr EmptyOperation kEmptyOperation{};

// True when the slot holds the empty operation.
template <typename R, typename... Args>
bool isEmptyOperation(R (*slot)(Args...)) {
  return slot == &EmptyOperation::nothing<R, Args...>;
}
