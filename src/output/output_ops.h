// The table of output operations every style fills: the report driver and the report
// writers decide what comes next and call the slot; the style decides how it looks.
// Slots a style does not need hold the one shared empty operation (kEmptyOperation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "config/settings.h"
#include "base/timecode.h"

struct RangeBucket;  // store/stores.h

// The times one report document covers: when the program started, and the earliest and
// latest time analysed (latest earlier than earliest means nothing was analysed).
struct RunSpan {
  TimeCode programStart = 0;
  TimeCode first = 0;
  TimeCode last = 0;
};

// The largest values of a table, from which the column widths and the bar unit follow.
struct ColumnMaxima {
  uint32_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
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
};

// One period with its amounts (the busiest period of a time report).
struct PeriodAmount {
  uint32_t requests = 0, pages = 0;
  double bytes = 0;
  unsigned fromDay = 0, fromHour = 0, fromMinute = 0;
  unsigned toDay = 0, toHour = 0, toMinute = 0;
};

// Widths are indexed by column code (kColumnLetters: x 0, R 1, ... N 17).
constexpr int COLUMN_COUNT = 18;

// The 54 operations in their fixed order. Every writer takes the output file first and the
// settings second (the settings hold the output settings and the language strings).
struct OutputOps {
  unsigned (*pageWidth)(const Settings* s);                                       // 0
  void (*cgiHeader)(FILE* out, const Settings* s);                                // 1
  void (*docHead)(FILE* out, const Settings* s);                                  // 2
  void (*pageTitle)(FILE* out, const Settings* s);                                // 3
  void (*analysisSpan)(FILE* out, const Settings* s, const RunSpan* span);        // 4
  void (*headEnd)(FILE* out, const Settings* s);                                  // 5
  void (*footStart)(FILE* out, const Settings* s);                                // 6
  void (*creditLine)(FILE* out, const Settings* s);                               // 7
  void (*runTimeLine)(FILE* out, const Settings* s, long seconds);                // 8
  void (*pageFooter)(FILE* out, const Settings* s);                               // 9
  void (*docTail)(FILE* out, const Settings* s);                                  // 10
  void (*reportTitle)(FILE* out, const Settings* s, int report);                  // 11
  void (*reportEnd)(FILE* out, const Settings* s, int report);                    // 12
  void (*reportDescription)(FILE* out, const Settings* s, int report);            // 13
  void (*reportSpan)(FILE* out, const Settings* s, int report, TimeCode last,
                     TimeCode first);                                             // 14
  void (*gensumStart)(FILE* out, const Settings* s);                              // 15
  void (*gensumEnd)(FILE* out, const Settings* s);                                // 16
  // value7 0xFFFFFFFF: no seven-day figure.
  void (*gensumCount)(FILE* out, const Settings* s, int string, uint32_t value,
                      uint32_t value7, bool isAverage);                           // 17
  // bytes7 -1: no seven-day figure.
  void (*gensumBytes)(FILE* out, const Settings* s, int string, double bytes,
                      double bytes7, bool isAverage);                             // 18
  void (*gensumLastSeven)(FILE* out, const Settings* s, TimeCode time);           // 19
  void (*tableStart)(FILE* out, const Settings* s);                               // 20
  void (*tableEnd)(FILE* out, const Settings* s);                                 // 21
  void (*reportSeparator)(FILE* out, const Settings* s);                          // 22
  const char* (*rangeDash)();                                                     // 23
  void (*putEscapedChar)(FILE* out, char c);                                      // 24
  size_t (*displayLength)(const char* text);                                      // 25
  bool (*numericMonths)();                                                        // 26
  // Fills widths[1..17], the byte units of B and C and (when *barUnit is 0) the bar unit.
  void (*columnWidths)(const Settings* s, int report, unsigned* widths,
                       unsigned* bytesUnit, unsigned* bytes7Unit, double* barUnit,
                       const ColumnMaxima* maxima);                               // 27
  void (*barUnitLine)(FILE* out, const Settings* s, char graphBy, double unit,
                      unsigned bytesUnit);                                        // 28
  void (*colHeadStart)(FILE* out, const Settings* s, int report);                 // 29
  void (*colHeadCell)(FILE* out, const Settings* s, int report, int column,
                      unsigned width, const char* heading, bool isLast);          // 30
  void (*colHeadEnd)(FILE* out, const Settings* s, int report);                   // 31
  void (*colRuleStart)(FILE* out, const Settings* s, int report);                 // 32
  void (*colRuleCell)(FILE* out, const Settings* s, int report, int column,
                      unsigned width, const char* text);                          // 33
  void (*colRuleEnd)(FILE* out, const Settings* s, int report);                   // 34
  void (*rowStart)(FILE* out, const Settings* s, int report,
                   const ColumnList* columns, int level, const char* name,
                   const char* text2, const char* text3);                         // 35
  void (*rowLevel)(FILE* out, const Settings* s, int report, int level);          // 36
  void (*rowName)(FILE* out, const Settings* s, int report, const RowLabel* label); // 37
  void (*countCell)(FILE* out, const Settings* s, int report, int column,
                    uint32_t count, unsigned width);                              // 38
  void (*dateCell)(FILE* out, const Settings* s, int report, int column,
                   const char* text, unsigned width);                             // 39
  void (*bytesCell)(FILE* out, const Settings* s, int report, int column,
                    double bytes, unsigned unit, unsigned width);                 // 40
  void (*percentCell)(FILE* out, const Settings* s, int report, int column,
                      double part, double total, unsigned width);                 // 41
  void (*indexCell)(FILE* out, const Settings* s, int report, int column,
                    long index, unsigned width);                                  // 42
  void (*rowEnd)(FILE* out, const Settings* s, int report);                       // 43
  void (*periodBreak)(FILE* out, const Settings* s, const ColumnList* columns); // 44
  void (*barCell)(FILE* out, const Settings* s, unsigned long marks,
                  char graphBy);                                                  // 45
  void (*busiestLine)(FILE* out, const Settings* s, int report,
                      const char* dateFormat, const PeriodAmount* period,
                      char graphBy);                                              // 46
  void (*notListedTail)(FILE* out, const Settings* s, int report,
                        unsigned long count);                                     // 47
  void (*listingLine)(FILE* out, const Settings* s, int report, unsigned long count,
                      const RunSpan* span);                                       // 48
  void (*proseStart)(FILE* out, const Settings* s);                               // 49
  void (*proseEnd)(FILE* out, const Settings* s);                                 // 50
  void (*proseText)(FILE* out, const Settings* s, const char* text);              // 51
  void (*proseNumber)(FILE* out, const Settings* s, double number);               // 52
  void (*includeFile)(FILE* out, const Settings* s, const char* path, char kind); // 53
};

constexpr size_t OUTPUT_OPS_SLOTS = 54;
static_assert(sizeof(OutputOps) == OUTPUT_OPS_SLOTS * sizeof(void (*)()),
              "OutputOps holds exactly 54 operation slots");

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

// The operations several styles share.
const char* plainRangeDash();                 // "-"
void putCharUnchanged(FILE* out, char c);     // the character as it is
bool numericMonthsYes();
bool numericMonthsNo();
void writeNewline(FILE* out, const Settings* s);
void writeReportNewline(FILE* out, const Settings* s, int report);
void writePeriodNewline(FILE* out, const Settings* s, const ColumnList* columns);
void writeTextPlainHeader(FILE* out, const Settings* s);  // "Content-Type: text/plain\n\n"
unsigned zeroPageWidth(const Settings* s);

// The version text the reports name, and the three addresses of the computer-readable
// credit line (build settings).
inline constexpr const char kReportVersion[] = "6.0.11";
inline constexpr const char kProductUrl[] = "https://ovelin.example.org/";
inline constexpr const char kEditionUrl[] = "https://ovelin.example.org/velmor/";
inline constexpr const char kUpdateCheckUrl[] = "https://ovelin.example.org/velmor/update/";

// True unless the HEADERFILE/FOOTERFILE value is unset or "none" (any case).
bool includeFileWanted(const char* path);
// Opens a header ('h') or footer ('f') file as "header file" / "footer file"; nullptr when
// it cannot be opened (the opener has said why). copyIncludedFile copies it byte for byte in
// 32768-byte blocks and closes it.
FILE* openIncludedFile(const char* path, char kind);
void copyIncludedFile(FILE* out, FILE* in, const char* path, char kind);
// The plain copy of the COMPUTER and XHTML styles.
void includeFileUnchanged(FILE* out, const Settings* s, const char* path, char kind);

// The listing sentence of the item reports is built by the report writers; the styles that
// write it call through this hook (unset: nothing is written).
using ListingLineWriter = void (*)(FILE* out, const Settings* s, int report,
                                   unsigned long count, const RunSpan* span);
void setListingLineWriter(ListingLineWriter writer);
void writeListingLineThroughHook(FILE* out, const Settings* s, int report, unsigned long count,
                                 const RunSpan* span);

// The table of a style (PLAIN serves ASCII; a style without a table yet gets PLAIN's).
const OutputOps* styleTable(OutputStyle style);
// Chooses the table at the end of the settings: PLAIN becomes ASCII, the table is copied
// into the run's selected table and s->outputOps points at it.
void selectOutputOps(Settings* s);
// After the language file is read: the control characters of the character set, XML's
// language texts, and for HTML and XHTML the display-length counter ("UTF-8" or
// "ISO-2022-JP", any case).
void finishOutputStyle(Settings* s, const char* charset);
