// Dates from date formats with the names given, built with digit arithmetic, never the
// platform's time formatting; file names with their date codes.
#include "base/date_format.h"

#include <cstdio>
#include <string>

#include "base/pool.h"
#include "base/text_util.h"

namespace {

// The one result buffer of formatDateWith; it only grows. Process-wide: dates are written one
// at a time by the one thread that writes the report, and a result holds until the next call.
std::string gDateBuffer;

// Right-justifies the value with spaces, then turns the leading spaces into zeros when fill is
// '0': 7 in 2 digits goes from " 7" to "07". A value with more digits is written in full, not cut.
void appendDigits(std::string* out, unsigned value, int digits, char fill) {
  char text[16];
  int n = snprintf(text, sizeof text, "%*u", digits, value);
  if (fill == '0') {
    for (int i = 0; i < n && text[i] == ' '; ++i) text[i] = '0';
  }
  out->append(text, static_cast<size_t>(n));
}

// Width is in the units of displayLength, which need not be bytes, so that names in multi-byte
// text can line up. A width of 0 adds nothing, and a longer word is kept whole.
void appendPadded(std::string* out, const DateNames& names, const char* word, unsigned width) {
  out->append(word);
  size_t length = names.displayLength(word);
  if (width > length) out->append(width - length, ' ');
}

const char* noonWord(const DateNames& names, unsigned hour) {
  return (hour >= 12 && hour <= 23) ? names.pm : names.am;
}

// Midnight and noon both read as 12: hours 0 and 12 leave remainder 0, while 13 gives 1.
unsigned twelveHour(unsigned hour) {
  unsigned h = hour % 12;
  return h == 0 ? 12 : h;
}

}  // namespace

// clang-format off
const DateNames kEnglishDateNames = {
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    "am", "pm",
    3, 3, 2,
    nullptr,
    "-",
    false,
    byteLength,
};
// clang-format on

const char* formatDateWith(const DateNames& names, const char* format, unsigned startDay,
                           unsigned startHour, unsigned startMinute, unsigned endDay,
                           unsigned endHour, unsigned endMinute, bool noPadding,
                           unsigned char monthNumbers) {
  // This wipes the text of the call before, so a caller that needs two dates at once must copy the
  // first.
  std::string& out = gDateBuffer;
  out.clear();
  if (!format) return out.c_str();
  if (startDay == NO_DATE_DAY || startDay == LAST_TIMECODE_DAY) {
    // No date: keep the field count of computer-readable rows.
    if (names.compSep) {
      // One separator for each backspace: "%D%\b%M%\b%Y" without a date still yields two, so later
      // columns keep their places.
      for (const char* p = format; *p; ++p) {
        if (*p == '\b') out.append(names.compSep);
      }
    }
    return out.c_str();
  }
  // 255 leaves the choice to the names; otherwise 0 makes %M and %L write nothing and other values
  // make them write digits.
  bool months = monthNumbers == MONTHS_BY_STYLE ? names.numericMonths : monthNumbers != 0;
  unsigned monthWidth = noPadding ? 0 : names.monthWidth;
  unsigned dayWidth = noPadding ? 0 : names.dayWidth;
  unsigned noonWidth = noPadding ? 0 : names.noonWidth;
  CalendarDate start = dayToDate(startDay);
  CalendarDate end = dayToDate(endDay);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    // A lone % at the end stands for itself. Stopping here also keeps p from stepping past the
    // terminating zero, which the loop would then miss.
    if (p[1] == '\0') {
      out.push_back('%');
      break;
    }
    ++p;
    switch (*p) {
      case '%': out.push_back('%'); break;
      case '\b': if (names.compSep) out.append(names.compSep); break;
      case 'Y': appendDigits(&out, start.year, 4, '0'); break;
      case 'y': appendDigits(&out, start.year % 100, 2, '0'); break;
      case 'Z': appendDigits(&out, end.year, 4, '0'); break;
      case 'z': appendDigits(&out, end.year % 100, 2, '0'); break;
      case 'M': if (months) appendDigits(&out, start.month + 1, 2, '0'); break;
      case 'L': if (months) appendDigits(&out, end.month + 1, 2, '0'); break;
      case 'm': appendPadded(&out, names, names.months[start.month], monthWidth); break;
      case 'l': appendPadded(&out, names, names.months[end.month], monthWidth); break;
      // Months count from 0, so 0 to 2 give quarter 1 and 11 gives 11 / 3 + 1 = 4.
      case 'q': appendDigits(&out, start.month / 3 + 1, 1, '0'); break;
      case 'D': appendDigits(&out, start.day, 2, '0'); break;
      case 'd': appendDigits(&out, start.day, 2, ' '); break;
      case 'E': appendDigits(&out, end.day, 2, '0'); break;
      case 'e': appendDigits(&out, end.day, 2, ' '); break;
      case 'X':
        appendDigits(&out, start.year, 4, '0');
        out.push_back('-');
        appendDigits(&out, start.month + 1, 2, '0');
        out.push_back('-');
        appendDigits(&out, start.day, 2, '0');
        break;
      // The 10 shifts day numbers so that remainder 0 is Sunday, the first entry of days: day 4
      // gives 14 % 7 = 0.
      case 'w': appendPadded(&out, names, names.days[(startDay + 10) % 7], dayWidth); break;
      case 'H': appendDigits(&out, startHour, 2, '0'); break;
      case 'h': appendDigits(&out, startHour, 2, ' '); break;
      case 'I': appendDigits(&out, endHour, 2, '0'); break;
      case 'i': appendDigits(&out, endHour, 2, ' '); break;
      case 'j': appendDigits(&out, twelveHour(startHour), 2, ' '); break;
      case 'k': appendDigits(&out, twelveHour(endHour), 2, ' '); break;
      case 'n': appendDigits(&out, startMinute, 2, '0'); break;
      case 'o': appendDigits(&out, endMinute, 2, '0'); break;
      case 'a': appendPadded(&out, names, noonWord(names, startHour), noonWidth); break;
      case 'b': appendPadded(&out, names, noonWord(names, endHour), noonWidth); break;
      case 'x': out.append(names.rangeDash); break;
      default: break;  // an unknown code writes nothing
    }
  }
  return out.c_str();
}

// Splits the code into day and minute: 1500 is day 1, minute 60, so 1:00. A code below 1440 falls
// on day 0 and counts as no date. Only the start codes carry the time given.
const char* formatTimeCodeWith(const DateNames& names, const char* format, TimeCode code,
                               unsigned char monthNumbers) {
  unsigned minuteOfDay = code % MINUTES_PER_DAY;
  return formatDateWith(names, format, code / MINUTES_PER_DAY, minuteOfDay / 60,
                        minuteOfDay % 60, 0, 0, 0, true, monthNumbers);
}

// The copy is needed because the formatted text sits in the shared buffer that the next date
// overwrites.
char* expandDateCodes(const char* name, TimeCode when) {
  // Month numbers are wanted in file names (access%Y%M%D.log).
  return copyString(formatTimeCodeWith(kEnglishDateNames, name, when, 1));
}
