// The LOGFORMAT language's compiled form: the item-code table, FormatElement chains
// (LogFormat), the twelve ItemFlags a format provides, the FormatListNode lists of
// alternative formats, and compileFormat with its eight failure reasons.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct LogFileEntry;
struct LineContext;
struct StringPool;

// Slots of ItemFlags. Slots 0..5 are also the ItemKind order of the stores.
enum ItemFlagSlot : uint8_t {
  FLAG_VHOST = 0,
  FLAG_REQUEST = 1,
  FLAG_USER = 2,
  FLAG_REFERRER = 3,
  FLAG_BROWSER = 4,
  FLAG_HOST = 5,
  FLAG_STATUS = 6,    // 0 absent; 2 present and the request counted; else 1
  FLAG_BYTES = 7,     // as FLAG_STATUS
  FLAG_PROCTIME = 8,  // 2 present and the request counted; else 0
  FLAG_UNIXTIME = 9,  // 1: the date comes from %U
  FLAG_AMPM = 10,     // 1: %a beside a full date
  FLAG_DATE = 11,     // 0 absent; 2 present and the request counted; else 1
  ITEM_FLAG_COUNT = 12
};

// Values of the item slots 0..5 (and of 6, 7, 8, 11 as described above).
enum FieldUse : uint8_t { FIELD_ABSENT = 0, FIELD_PARSED = 1, FIELD_COUNTED = 2 };

// After a line matched, the values of the fields a format provides are in the reading
// context (line_context.h): texts in its text pools (parsedText), numbers in its fields.
struct ItemFlags {
  uint8_t slot[ITEM_FLAG_COUNT] = {};
};

// True when a line matched by a format with these flags is not a request: the format provides
// no item, no status code, no bytes, no processing time and no date (the comment-skipping
// formats "#%j" and "!!%j" of the header-driven layouts). Such a line changes no counter.
bool formatCountsNothing(const ItemFlags& flags);

// An element's parser: reads from the context's line buffer at its read position and returns
// a LineResult value (1 matched, 0 failed; the auto-detection element also 2 or 3). `pool` is
// the context's pool of the row's text (nullptr for rows that store no text); `argument` is
// the element's.
using FieldParser = int (*)(LineContext* cx, StringPool* pool, unsigned argument);

// What the character after a code letter means.
enum ArgumentKind : uint8_t {
  ARG_NONE,       // the code takes no argument (0)
  ARG_DELIMITER,  // the next character is the field's delimiter
  ARG_MODE,       // the next character is a digit 0..6 (%x)
};

// One row of the item-code table: the code letter, the slot used to find an item given twice
// (-1 for none), how the argument is read, the text field whose pool the value goes to
// (a TextField, or NO_TEXT for the numeric codes, whose values go to the context's
// ParsedFields) and the parser.
struct ItemCodeEntry {
  char code;
  int8_t slot;
  ArgumentKind argument;
  int8_t text;
  FieldParser parse;
};

// Rows of the item-code table, in its search order.
enum ItemCode : uint8_t {
  CODE_VHOST,        // v
  CODE_REQUEST,      // r
  CODE_USER,         // u
  CODE_REFERRER,     // f
  CODE_BROWSER,      // B
  CODE_HOST,         // S
  CODE_REFLOG,       // F  referrer in referrer-log form
  CODE_PLUSBROWSER,  // A  browser with "+" for space
  CODE_QUERY,        // q
  CODE_SECONDHOST,   // s
  CODE_MINUTE,       // n
  CODE_HOUR,         // h
  CODE_AMPM,         // a
  CODE_DAY,          // d
  CODE_MONTH,        // m
  CODE_MONTHNAME,    // M
  CODE_YEAR2,        // y
  CODE_YEAR4,        // Y
  CODE_YEAR24,       // Z
  CODE_UNIXTIME,     // U
  CODE_MILLISECS,    // T
  CODE_SECONDS,      // t
  CODE_MICROSECS,    // D
  CODE_STATUS,       // c
  CODE_STATUSWORD,   // C
  CODE_BYTES,        // b
  CODE_WHITE,        // w
  CODE_OPTWHITE,     // W
  CODE_SKIP,         // j
  CODE_AUTODETECT,   // x
  ITEM_CODE_COUNT
};
extern const ItemCodeEntry kItemCodes[ITEM_CODE_COUNT];

// The fixed elements beside the table: end of line, a literal character, and the skipped
// field that checkLogfileItems puts in place of a text item that is not analysed (it reads
// the field exactly as %j, with the element's delimiter).
extern const ItemCodeEntry kEndOfLineEntry;
extern const ItemCodeEntry kLiteralEntry;
extern const ItemCodeEntry kSkippedFieldEntry;

// The row for a code letter, or nullptr.
const ItemCodeEntry* findItemCode(char code);

// Delimiter values of FormatElement::argument besides ordinary characters.
constexpr unsigned DELIM_END_OF_LINE = '\n';
constexpr unsigned DELIM_WHITESPACE = 0x100;  // a space or a tab (never a data byte)

// One step of a compiled format. `entry` nullptr ends the chain. `argument` is the delimiter
// for text items, %C and %j (a character, DELIM_END_OF_LINE or DELIM_WHITESPACE), the
// character to match for a literal, the mode digit (0..6) for %x, and 0 otherwise.
struct FormatElement {
  const ItemCodeEntry* entry;
  uint16_t argument;
  FormatElement* next;
};

// A compiled format: its element chain (from the general pool, never freed).
struct LogFormat {
  FormatElement* first;
};

// One alternative of a logfile's format list. `countsNothing` is formatCountsNothing of the
// flags as compiled (later edits of `flags` by checkLogfileItems do not change it): the line
// pipeline skips a line matched by such a node without counting anything.
struct FormatListNode {
  LogFormat* format;
  ItemFlags flags;
  bool replaceable;
  bool countsNothing;
  FormatListNode* next;
};

// Why a format does not compile (0 = it compiled).
enum FormatError : uint8_t {
  FORMAT_OK = 0,
  FORMAT_NO_ITEM_CODES = 1,
  FORMAT_ITEM_TWICE = 2,
  FORMAT_UNKNOWN_ESCAPE = 3,
  FORMAT_UNTERMINATED = 4,
  FORMAT_BAD_BUILTIN = 5,
  FORMAT_UNKNOWN_CODE = 6,
  FORMAT_TIME_WITHOUT_DATE = 7,
  FORMAT_QUERY_WITHOUT_FILE = 8,
  FORMAT_ERROR_COUNT
};
// The continuation line for each reason ("  (reason: ...)"); row 0 is empty.
extern const char* const kFormatErrorLines[FORMAT_ERROR_COUNT];

// Compiles text. On success stores the format (from the general pool) in *format, the flags
// in *flags and returns FORMAT_OK; otherwise returns the reason and leaves both unchanged.
FormatError compileFormat(const char* text, LogFormat** format, ItemFlags* flags);

// The format written back as text for the settings report: each element as "%" and its
// code letter, the auto-detection element as "<Automatic detection>" (modes 0, 1),
// "<WebSTAR format string>" (2), "<W3 extended format string>" (3, 5, 6) or
// "<Netscape format string>" (4); delimiters and literals as themselves, with a tab as "\t",
// a newline as "\n", "%" doubled and "\" doubled.
std::string formatToText(const LogFormat* format);

// The list's formats written one per line, each as six spaces, formatToText and a line end
// (the listing of the settings report and of the many-corrupt-lines warning).
void listFormats(FILE* stream, const FormatListNode* list);
