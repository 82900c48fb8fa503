// Conversions between calendar fields and TimeCode, the FROM/TO time texts, and the
// per-day series of time-of-day buckets.
#include "base/timecode.h"

#include <cstdint>
#include <cstring>

#include "base/pool.h"

// Turns calendar fields, Unix seconds and time texts into minute codes, judges log times against a
// window, and files counts under their day and time of day. Months count from 0 and days from 1
// throughout, and day 1 of the scale is 1970-01-01. A log time passes through lineTime or
// unixLineTime, which apply the offset and compare with the bounds; its code can then go to
// addToDaySeries. The DateWindow carries the state between calls: the last computed hour, and the
// list of days with a cursor into it.
const unsigned kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const unsigned kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool isLeapYear(unsigned year) { return year % 4 == 0; }

unsigned daysInMonth(unsigned month, unsigned year) {
  return month == 1 && isLeapYear(year) ? 29 : kDaysInMonth[month];
}

static TimeCode hourCode(unsigned year, unsigned month, unsigned day, unsigned hour) {
  // The division counts the leap days since 1968, including that of year itself. For 1970-01-01
  // days is 1 + 365 * 1970 = 719051, and 1440 * 719051 - 1035432000 = 1440, the start of the
  // scale.
  int64_t days = static_cast<int64_t>(day) + kDaysBeforeMonth[month] + (year - 1968) / 4 +
                 365 * static_cast<int64_t>(year);
  int64_t code = 60 * (hour + 24 * days) - 1035432000;
  // In January and February the leap day of the current year is still to come, so the day counted
  // for it above is taken off again.
  if (isLeapYear(year) && month < 2) code -= 1440;
  return static_cast<TimeCode>(code);
}

// Nothing is checked here: month indexes a table, so callers must bring it into 0..11 first.
TimeCode codeFromFields(unsigned year, unsigned month, unsigned day, unsigned hour,
                        unsigned minute) {
  return hourCode(year, month, day, hour) + minute;
}

CalendarDate dayToDate(unsigned n) {
  // Moves the origin to 1969-01-01, the start of a four-year cycle whose leap year comes last. Day
  // 1 becomes 365, which is one full year into the cycle: 1 January 1970.
  n += 364;
  unsigned year = 1969 + 4 * (n / 1461);
  n %= 1461;
  // The cap keeps the last day of the cycle, 1460, in the fourth year; 1460 / 365 alone would give
  // a fifth.
  unsigned yearsIn = n / 365 < 3 ? n / 365 : 3;
  year += yearsIn;
  // Day 366 of the leap year must be answered here, since 1460 % 365 is 0 and would come out as 1
  // January.
  if (n == 1460) return {31, 11, year};
  unsigned d = n % 365;
  bool leap = isLeapYear(year);
  unsigned month = 0;
  // Keeps the last month that starts on or before d. In a leap year March starts at 60, so d = 59
  // stays in February and gives day 59 - 31 + 1 = 29.
  for (unsigned m = 0; m < 12; ++m) {
    unsigned adj = leap && m > 1 ? 1 : 0;
    if (kDaysBeforeMonth[m] + adj <= d) month = m;
  }
  unsigned adj = leap && month > 1 ? 1 : 0;
  return {d - kDaysBeforeMonth[month] + 1 - adj, month, year};
}

static LineTimeVerdict windowVerdict(const DateWindow* window, TimeCode code) {
  // Both bounds belong to the window.
  return code < window->bounds.from || code > window->bounds.to ? TIME_OUTSIDE : TIME_INSIDE;
}

// A negative offset can move a time early in January 1970 before 1970 begins; the sum is then
// invalid, like any date before 1970, rather than a day that is written as no date or a code
// wrapped round to a time thousands of years ahead.
static LineTimeVerdict offsetVerdict(const DateWindow* window, int64_t minutes,
                                     int offsetMinutes, TimeCode* code) {
  int64_t shifted = minutes + offsetMinutes;
  // The code is written only when the sum passes this test; on TIME_INVALID the caller's variable
  // keeps its old value.
  if (shifted < MINUTES_PER_DAY || shifted > static_cast<int64_t>(UINT32_MAX))
    return TIME_INVALID;
  *code = static_cast<TimeCode>(shifted);
  return windowVerdict(window, *code);
}

LineTimeVerdict lineTime(DateWindow* window, unsigned hour, unsigned minute, unsigned day,
                         unsigned month, unsigned year, int offsetMinutes, TimeCode* code) {
  // The month test must come before daysInMonth, which uses month as an index.
  if (month > 11 || hour > 23 || minute > 59 || day == 0 || day > daysInMonth(month, year) ||
      year < 1970 || year > 2069)
    return TIME_INVALID;
  // The cache key leaves out minute and offset because both are added afterwards, so a change in
  // either cannot make the entry stale. The initial cachedHour is above 23 and matches no valid
  // hour.
  if (hour != window->cachedHour || day != window->cachedDay || month != window->cachedMonth ||
      year != window->cachedYear) {
    window->cachedHour = hour;
    window->cachedDay = day;
    window->cachedMonth = month;
    window->cachedYear = year;
    window->cachedHourCode = hourCode(year, month, day, hour);
  }
  return offsetVerdict(window, static_cast<int64_t>(window->cachedHourCode) + minute,
                       offsetMinutes, code);
}

LineTimeVerdict unixLineTime(const DateWindow* window, uint64_t unixSeconds, int offsetMinutes,
                             TimeCode* code) {
  // Adding 1440 moves the Unix epoch to day 1 of the scale: 86400 seconds give 1440 + 1440 = 2880.
  // Odd seconds are dropped.
  return offsetVerdict(window, static_cast<int64_t>(unixSeconds / 60 + 1440), offsetMinutes,
                       code);
}

namespace {

// One field of a FROM/TO time text: two digits (absolute) or a sign and two digits
// (relative). allDigits lets the day field take every digit present.
struct SpecField {
  bool relative;
  int value;
};

// Moves *p past the field only on success. "-07" gives a relative -7 and "07" an absolute 7.
bool readField(const char** p, bool allDigits, SpecField* field) {
  const char* s = *p;
  int sign = 0;
  if (*s == '+' || *s == '-') {
    sign = *s == '+' ? 1 : -1;
    ++s;
  }
  if (!(s[0] >= '0' && s[0] <= '9' && s[1] >= '0' && s[1] <= '9')) return false;
  int value = (s[0] - '0') * 10 + (s[1] - '0');
  s += 2;
  if (allDigits) {
    while (*s >= '0' && *s <= '9') {
      if (value > 100000) return false;  // no sensible day count is this long
      value = value * 10 + (*s - '0');
      ++s;
    }
  }
  field->relative = sign != 0;
  field->value = sign < 0 ? -value : value;
  *p = s;
  return true;
}

}  // namespace

// Reads year, month and day, then an optional ":" with hour and minute, and resolves each against
// the same reference time before carrying. On 31 March 2024 "+00-01+00" first gives 31 February,
// which the day loop turns into 2 March. On failure *result is left alone.
bool parseTimeSpec(time_t now, const char* text, bool isFrom, bool inUtc, TimeCode* result) {
  struct tm ref;
  if (inUtc)
    gmtime_r(&now, &ref);
  else
    localtime_r(&now, &ref);
  const char* p = text;
  SpecField f;

  if (!readField(&p, false, &f)) return false;
  long year;
  if (f.relative) {
    year = 1900 + ref.tm_year + f.value;
  } else {
    year = 1900 + f.value;
    // Two-digit years 70 to 99 fall in 1970..1999 and 00 to 69 in 2000..2069.
    if (year < 1970) year += 100;
  }

  if (!readField(&p, false, &f)) return false;
  long month;
  if (f.relative) {
    month = ref.tm_mon + f.value;
  } else {
    if (f.value < 1 || f.value > 12) return false;
    month = f.value - 1;
  }
  // The month has to be in range before the day is read, because the day's limit is looked up by
  // month.
  while (month < 0) {
    month += 12;
    --year;
  }
  while (month > 11) {
    month -= 12;
    ++year;
  }

  if (!readField(&p, true, &f)) return false;
  long day;
  if (f.relative) {
    day = ref.tm_mday + f.value;
  } else {
    if (f.value < 1 || f.value > 31) return false;
    day = f.value;
    // An absolute day is cut to the month's length, so 31 works as "last day"; a relative day
    // rolls over below instead.
    if (day > static_cast<long>(daysInMonth(month, year))) day = daysInMonth(month, year);
  }

  long hour, minute;
  // A final D or E is allowed because parseFloor passes its text with the quantity letter still on
  // it. Without a time, a FROM starts at 00:00 and a TO runs to 23:59, so whole days are covered.
  if (*p == '\0' || ((*p == 'D' || *p == 'd' || *p == 'E' || *p == 'e') && p[1] == '\0')) {
    hour = isFrom ? 0 : 23;
    minute = isFrom ? 0 : 59;
  } else if (*p == ':') {
    ++p;
    if (!readField(&p, false, &f)) return false;
    if (f.relative) {
      hour = ref.tm_hour + f.value;
    } else {
      if (f.value > 23) return false;
      hour = f.value;
    }
    if (!readField(&p, false, &f)) return false;
    if (f.relative) {
      minute = ref.tm_min + f.value;
    } else {
      if (f.value > 59) return false;
      minute = f.value;
    }
    if (*p != '\0') return false;
    // Minutes carry into hours before hours carry into days, so each later loop sees the complete
    // carry.
    while (minute < 0) {
      minute += 60;
      --hour;
    }
    while (minute > 59) {
      minute -= 60;
      ++hour;
    }
    while (hour < 0) {
      hour += 24;
      --day;
    }
    while (hour > 23) {
      hour -= 24;
      ++day;
    }
  } else {
    return false;
  }

  // Normalise the day against month lengths; day 0 stays (the previous month's last day).
  while (day < 0) {
    --month;
    if (month < 0) {
      month = 11;
      --year;
    }
    day += daysInMonth(month, static_cast<unsigned>(year));
  }
  while (day > static_cast<long>(daysInMonth(month, static_cast<unsigned>(year)))) {
    day -= daysInMonth(month, static_cast<unsigned>(year));
    if (++month > 11) {
      month = 0;
      ++year;
    }
  }
  // Tested only now because the carries above can still move the year.
  if (year < 1970 || year > 2069) return false;
  TimeCode code = codeFromFields(static_cast<unsigned>(year), static_cast<unsigned>(month),
                                 static_cast<unsigned>(day), static_cast<unsigned>(hour),
                                 static_cast<unsigned>(minute));
  *result = inUtc ? code - 1440 : code;
  return true;
}

time_t timeShift(time_t t, int minutes) {
  struct tm broken;
  localtime_r(&t, &broken);
  broken.tm_min += minutes;
  // Lets mktime work out whether summer time holds at the shifted time, rather than keep the
  // setting of t. It also normalises the minutes.
  broken.tm_isdst = -1;
  return mktime(&broken);
}

TimeCode localTimeCode(time_t t) {
  struct tm broken;
  localtime_r(&t, &broken);
  return codeFromFields(static_cast<unsigned>(broken.tm_year + 1900),
                        static_cast<unsigned>(broken.tm_mon), static_cast<unsigned>(broken.tm_mday),
                        static_cast<unsigned>(broken.tm_hour), static_cast<unsigned>(broken.tm_min));
}

uint32_t utcMinutes(time_t t) { return static_cast<uint32_t>(t / 60); }

static DayBuckets* newDay(unsigned bucketsPerDay) {
  DayBuckets* node = static_cast<DayBuckets*>(poolAlloc(&gGeneralPool, sizeof(DayBuckets)));
  node->requests =
      static_cast<uint64_t*>(poolAlloc(&gGeneralPool, bucketsPerDay * sizeof(uint64_t)));
  node->pages = static_cast<uint64_t*>(poolAlloc(&gGeneralPool, bucketsPerDay * sizeof(uint64_t)));
  node->bytes = static_cast<double*>(poolAlloc(&gGeneralPool, bucketsPerDay * sizeof(double)));
  memset(node->requests, 0, bucketsPerDay * sizeof(uint64_t));
  memset(node->pages, 0, bucketsPerDay * sizeof(uint64_t));
  for (unsigned i = 0; i < bucketsPerDay; ++i) node->bytes[i] = 0;
  node->previous = node->next = nullptr;
  return node;
}

// The list holds one node for each day from firstDay to lastDay without gaps, so a distance in
// days is a number of links. Every call on a window must pass the same bucketsPerDay, since it
// fixes the size of each node's arrays.
void addToDaySeries(DateWindow* w, TimeCode code, uint64_t requests, uint64_t pages, double bytes,
                    unsigned bucketsPerDay) {
  unsigned day = code / MINUTES_PER_DAY;
  if (!w->firstNode) {
    w->firstNode = w->lastNode = w->currentNode = newDay(bucketsPerDay);
    w->firstDay = w->lastDay = w->currentDay = day;
  }
  DayBuckets* node;
  if (day >= w->lastDay) {
    // Days skipped at the end get empty nodes too, which keeps the list free of gaps.
    while (w->lastDay < day) {
      DayBuckets* added = newDay(bucketsPerDay);
      added->previous = w->lastNode;
      w->lastNode->next = added;
      w->lastNode = added;
      ++w->lastDay;
    }
    node = w->lastNode;
  } else if (day >= w->currentDay) {
    // Walks on from the node used last; a day before the cursor is reached from the front instead.
    node = w->currentNode;
    for (unsigned d = w->currentDay; d < day; ++d) node = node->next;
  } else if (day > w->firstDay) {
    node = w->firstNode;
    for (unsigned d = w->firstDay; d < day; ++d) node = node->next;
  } else {
    while (w->firstDay > day) {
      DayBuckets* added = newDay(bucketsPerDay);
      added->next = w->firstNode;
      w->firstNode->previous = added;
      w->firstNode = added;
      --w->firstDay;
    }
    node = w->firstNode;
  }
  w->currentDay = day;
  w->currentNode = node;
  // Scales the minute of the day to a bucket: with 24 buckets, minute 125 gives 24 * 125 / 1440 =
  // 2. The result stays below bucketsPerDay.
  unsigned bucket = static_cast<unsigned>(static_cast<uint64_t>(bucketsPerDay) *
                                          (code % MINUTES_PER_DAY) / MINUTES_PER_DAY);
  // Counts stop at 2^64 - 1 rather than wrap.
  uint64_t sum;
  node->requests[bucket] =
      __builtin_add_overflow(node->requests[bucket], requests, &sum) ? UINT64_MAX : sum;
  node->pages[bucket] = __builtin_add_overflow(node->pages[bucket], pages, &sum) ? UINT64_MAX : sum;
  node->bytes[bucket] += bytes;
}
