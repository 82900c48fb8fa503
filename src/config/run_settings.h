// The run-wide settings (progress, threads, SETTINGS, time offsets, UNCOMPRESS, DNS, the
// DOMLEVEL table, the start time and its TimeCode): Settings::run. (The diagnostics letters,
// ERRFILE channel, ERRLINELENGTH and CGI live in the run's Diagnostics; the LOGFORMAT lists in
// Settings.)
#pragma once

#include <cstdint>
#include <ctime>

#include "base/lists.h"
#include "base/timecode.h"
#include "store/dns.h"  // DnsLevel

constexpr unsigned DOMLEVEL_LISTS = 677;  // "" plus every two-letter code aa..zz

struct RunSettings {
  unsigned long progressFreq = 0;      // PROGRESSFREQ; 0: no progress lines
  unsigned long threads = 0;           // THREADS; 0: the available cores, at most 8
  bool settingsReport = false;         // SETTINGS
  int timeOffset = 0;                  // TIMEOFFSET, minutes
  int logTimeOffset = 0;               // LOGTIMEOFFSET, minutes
  PairList* uncompress = nullptr;      // UNCOMPRESS (name pattern, command), in order
  DnsLevel dns = DNS_NONE;             // DNS
  char* dnsFile = nullptr;             // DNSFILE
  char* dnsLockFile = nullptr;         // DNSLOCKFILE
  unsigned long dnsGoodHours = 100000; // DNSGOODHOURS
  unsigned long dnsBadHours = 336;     // DNSBADHOURS
  char* geoipFile = nullptr;           // GEOIPFILE: the country database, or "none"
  PairList* domLevel[DOMLEVEL_LISTS] = {};  // DOMLEVEL table: (domain, level) pairs
  time_t startTime = 0;                // the run's start, fixed by the defaults (tests may
                                       // pin it); TIMEOFFSET moves it
  TimeCode startCode = 0;              // the start time (local) as a TimeCode
};
