// TimeCode, the program's one time scale (minutes; 1970-01-01 00:00 is 1440), its
// conversions from and to calendar fields, FROM/TO-style time texts, the date
// window and the per-day series of time-of-day buckets.
#pragma once

#include <cstdint>
#include <ctime>

using TimeCode = uint32_t;
constexpr TimeCode NO_LOWER_LIMIT = 0;
constexpr TimeCode NO_UPPER_LIMIT = 4294967295u;
constexpr unsigned MINUTES_PER_DAY = 1440;
constexpr unsigned MINUTES_PER_WEEK = 10080;

extern const unsigned kDaysInMonth[12];
extern const unsigned kDaysBeforeMonth[12];

bool isLeapYear(unsigned year);  // divisible by 4: exact for 1970..2069
unsigned daysInMonth(unsigned month, unsigned year);

// One day's time-of-day buckets (1, 24, 96 or 288 a day). Counts are 64-bit: a day's bucket
// sums all of its lines, and merged caches of a busy site pass 2^32.
struct DayBuckets {
  uint64_t* requests;
  uint64_t* pages;
  double* bytes;
  DayBuckets* previous;
  DayBuckets* next;
};

// The configured date window: FROM and TO (as given and as time codes) and the seven days
// that LASTSEVEN figures count, fixed by the settings' checks.
struct DateBounds {
  const char* fromText = nullptr;
  const char* toText = nullptr;
  TimeCode from = NO_LOWER_LIMIT;
  TimeCode to = NO_UPPER_LIMIT;
  TimeCode sevenDayStart = 0;
  TimeCode sevenDayEnd = 0;
};

// A run's date window: the bounds it reads with and what reading fills in, the span of the
// accepted lines, the day series and lineTime's cache.
struct DateWindow {
  DateBounds bounds;
  TimeCode earliest = NO_UPPER_LIMIT;  // no accepted line yet
  TimeCode latest = 0;
  unsigned firstDay = 0, lastDay = 0, currentDay = 0;
  DayBuckets* firstNode = nullptr;
  DayBuckets* lastNode = nullptr;
  DayBuckets* currentNode = nullptr;
  // lineTime's cache: the last hour it computed.
  unsigned cachedHour = 0xFFFFFFFFu, cachedDay = 0, cachedMonth = 0, cachedYear = 0;
  TimeCode cachedHourCode = 0;
};

enum LineTimeVerdict : uint8_t { TIME_OUTSIDE = 0, TIME_INSIDE = 1, TIME_INVALID = 255 };

// month 0..11, day 1..31. Years 1970..2069 only.
TimeCode codeFromFields(unsigned year, unsigned month, unsigned day, unsigned hour,
                        unsigned minute);
struct CalendarDate {
  unsigned day;    // 1..31
  unsigned month;  // 0..11
  unsigned year;
};
CalendarDate dayToDate(unsigned dayNumber);

// The log line's time code and whether it is a valid date inside from..to.
LineTimeVerdict lineTime(DateWindow* window, unsigned hour, unsigned minute, unsigned day,
                         unsigned month, unsigned year, int offsetMinutes, TimeCode* code);
LineTimeVerdict unixLineTime(const DateWindow* window, uint64_t unixSeconds, int offsetMinutes,
                             TimeCode* code);

// A FROM/TO/floor time text relative to now (local time, or UTC when inUtc).
// Returns false on failure. When inUtc the result counts from 1970-01-01 00:00.
bool parseTimeSpec(time_t now, const char* text, bool isFrom, bool inUtc, TimeCode* result);

// The local broken-down time of t plus minutes, normalised by the platform.
time_t timeShift(time_t t, int minutes);

// The local time t as a TimeCode, and the UTC minutes since 1970-01-01 00:00.
TimeCode localTimeCode(time_t t);
uint32_t utcMinutes(time_t t);

// Adds counts to the bucket of code in the day series, growing it at either end.
void addToDaySeries(DateWindow* window, TimeCode code, uint64_t requests, uint64_t pages,
                    double bytes, unsigned bucketsPerDay);
