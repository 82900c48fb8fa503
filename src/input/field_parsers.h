// Where a matched line's values live, and the field parsers that put them there: a record of
// the numeric values and one text pool per text item, both in the reading context
// (line_context.h). The parsers scan the context's line buffer in place and convert numbers
// while scanning.
#pragma once

#include <cstdint>

#include "base/pool.h"

struct LineContext;

// The text pools, one per text item (alignment 1). %F stores into TEXT_REFERRER and %A into
// TEXT_BROWSER. Slots 0..5 follow the ItemKind order.
enum TextField : uint8_t {
  TEXT_VHOST = 0,        // %v
  TEXT_REQUEST = 1,      // %r
  TEXT_USER = 2,         // %u
  TEXT_REFERRER = 3,     // %f, %F
  TEXT_BROWSER = 4,      // %B, %A
  TEXT_HOST = 5,         // %S (and %s when the format has no %S)
  TEXT_QUERY = 6,        // %q
  TEXT_SECOND_HOST = 7,  // %s beside %S
  TEXT_FIELD_COUNT
};
// An item-code row that stores no text.
constexpr int8_t NO_TEXT = -1;

// The numeric values of the current line, overwritten by each element that sets them. After
// LINE_OK, each field the format provides holds this line's value:
struct ParsedFields {
  unsigned minute = 0;    // %n, 0..99
  unsigned hour = 0;      // %h, 0..99 (above 23 is a bad date for lineTime)
  char ampm = 0;          // %a: 'a' or 'p'
  unsigned day = 0;       // %d, 0..99
  unsigned month = 0;     // %m minus one, %M: 0..11 (%m may give up to 98)
  unsigned year = 0;      // %y, %Y, %Z: four-digit year
  uint64_t unixTime = 0;  // %U: seconds since 1970-01-01 00:00
  unsigned procTime = 0;  // %T, %t, %D: milliseconds
  unsigned status = 0;    // %c: 100..599; %C: 200, 304, 401, 404, 499, or 1000 (unknown)
  double bytes = 0;       // %b
};

// Status value of a %C word the table does not know.
constexpr unsigned STATUS_UNKNOWN_WORD = 1000;

// Clears the year, bytes and status (done when a logfile is started).
void clearParsedFields(ParsedFields* parsed);

// The parsers of the item-code table. Each reads at the context's read position, returns
// 1 and moves the read position past what it read, or returns 0 (the read position is then
// somewhere inside the line; the line start is unchanged). `pool` is the context's text pool of the
// row, `argument` the element's argument (FormatElement of log_format.h).
int parseText(LineContext* cx, StringPool* pool, unsigned delimiter);         // v r u f B S q s
int parsePlusText(LineContext* cx, StringPool* pool, unsigned delimiter);     // A
int parseReferrerLog(LineContext* cx, StringPool* pool, unsigned delimiter);  // F
int parseSkip(LineContext* cx, StringPool* pool, unsigned delimiter);         // j
int parseStatusWord(LineContext* cx, StringPool* pool, unsigned delimiter);   // C
int parseMinute(LineContext* cx, StringPool* pool, unsigned argument);        // n
int parseHour(LineContext* cx, StringPool* pool, unsigned argument);          // h
int parseAmPm(LineContext* cx, StringPool* pool, unsigned argument);          // a
int parseDay(LineContext* cx, StringPool* pool, unsigned argument);           // d
int parseMonth(LineContext* cx, StringPool* pool, unsigned argument);         // m
int parseMonthName(LineContext* cx, StringPool* pool, unsigned argument);     // M
int parseYear2(LineContext* cx, StringPool* pool, unsigned argument);         // y
int parseYear4(LineContext* cx, StringPool* pool, unsigned argument);         // Y
int parseYear24(LineContext* cx, StringPool* pool, unsigned argument);        // Z
int parseUnixTime(LineContext* cx, StringPool* pool, unsigned argument);      // U
int parseMillisecs(LineContext* cx, StringPool* pool, unsigned argument);     // T
int parseSeconds(LineContext* cx, StringPool* pool, unsigned argument);       // t
int parseMicrosecs(LineContext* cx, StringPool* pool, unsigned argument);     // D
int parseStatus(LineContext* cx, StringPool* pool, unsigned argument);        // c
int parseBytes(LineContext* cx, StringPool* pool, unsigned argument);         // b
int parseWhite(LineContext* cx, StringPool* pool, unsigned argument);         // w
int parseOptWhite(LineContext* cx, StringPool* pool, unsigned argument);      // W
int parseLiteral(LineContext* cx, StringPool* pool, unsigned character);
int parseEndOfLine(LineContext* cx, StringPool* pool, unsigned argument);

// The status value of a %C word (the field text without delimiter or line end).
unsigned statusFromWord(const char* word, unsigned length);
