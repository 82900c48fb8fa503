// Date texts from date formats ("%d %m %Y %H:%n", "%Y%M%D" ...) with the month, day and noon
// names given, and file names with their date codes replaced (built-in English names).
#pragma once

#include <cstddef>

#include "base/timecode.h"

// The names and measures formatDateWith uses. The report side makes them from the settings
// and the style; kEnglishDateNames has "Jan".."Dec", "Sun".."Sat", "am"/"pm", widths
// 3, 3, 2, byte lengths, range text "-" and no COMPSEP.
struct DateNames {
  const char* months[12];
  const char* days[7];  // Sunday first
  const char* am;
  const char* pm;
  unsigned monthWidth, dayWidth, noonWidth;
  const char* compSep;    // nullptr: "%\b" writes nothing
  const char* rangeDash;
  bool numericMonths;     // the style's answer for month flag 255
  size_t (*displayLength)(const char*);
};
extern const DateNames kEnglishDateNames;

// Days on which formatDateWith writes no date (the COMPSEPs of the format only).
constexpr unsigned NO_DATE_DAY = 0;
constexpr unsigned LAST_TIMECODE_DAY = 2982616;
// Month-number flag meaning "as the style says".
constexpr unsigned char MONTHS_BY_STYLE = 255;

// The date text of format for the start and end given; days are TimeCode / 1440. Without
// noPadding, names are padded with spaces to the widest name of their sort. The result lives
// in one buffer shared by all calls (each call overwrites it).
const char* formatDateWith(const DateNames& names, const char* format, unsigned startDay,
                           unsigned startHour, unsigned startMinute, unsigned endDay,
                           unsigned endHour, unsigned endMinute, bool noPadding,
                           unsigned char monthNumbers);
// formatDateWith of one time code (end values 0, no padding).
const char* formatTimeCodeWith(const DateNames& names, const char* format, TimeCode code,
                               unsigned char monthNumbers);
// A file name with its date codes replaced for the time given (built-in English names).
// The result comes from the heap and is never freed.
char* expandDateCodes(const char* name, TimeCode when);
