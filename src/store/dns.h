// DNS resolution of numeric host addresses: the cache of known answers (from the DNS file of
// earlier runs and from this run's look-ups), the reverse look-ups, the DNS file appended
// with new answers, and the lock file that keeps two runs from appending at once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "base/pool.h"

enum DnsLevel : uint8_t { DNS_NONE = 0, DNS_READ = 1, DNS_LOOKUP = 2, DNS_WRITE = 3 };

// What the DNS work reads from the settings.
struct DnsSettings {
  DnsLevel level = DNS_NONE;           // DNS
  char* file = nullptr;                // DNSFILE
  char* lockFile = nullptr;            // DNSLOCKFILE
  unsigned long goodHours = 100000;    // DNSGOODHOURS
  unsigned long badHours = 336;        // DNSBADHOURS
  time_t now = 0;                      // the run's start: entries' ages, new answers' times
};

struct DnsEntry;

// The DNS state of one run, owned by whoever assembles it: the level in force (the settings'
// level, or LOOKUP after a back-off), the cache of answers, whose texts live in its pool, and
// the lock file and DNS output file that dnsLoad opens when the run writes new answers.
struct DnsResolver {
  DnsLevel level = DNS_NONE;
  DnsEntry** buckets = nullptr;
  unsigned size = 0;
  unsigned count = 0;
  StringPool pool = {.alignment = 8};
  unsigned long nowMinutes = 0;  // the run's start in UTC minutes, written with each answer
  FILE* output = nullptr;
  const char* outputName = nullptr;
  FILE* lock = nullptr;
  const char* lockName = nullptr;
};

// Makes the cache and reads the DNS file (settings.file), keeping the entries younger than
// goodHours (resolved) or badHours (unresolvable); bad lines are G warnings and skipped. At
// level WRITE creates the lock file exclusively and opens the DNS file for appending
// (closeDnsFiles closes them; the orderly exit removes the lock); a held lock or a file that
// cannot be opened backs dns's level off to LOOKUP with an F warning. Nothing at level NONE.
void dnsLoad(DnsResolver* dns, const DnsSettings& settings);

// The host name known or found for address (the text as the log has it), or nullptr to keep
// the address. Each address is looked up at most once per run, and only at levels LOOKUP
// and WRITE; at WRITE each new answer is appended to the DNS file and flushed at once. The
// name lives as long as dns's cache.
const char* dnsResolve(DnsResolver* dns, const char* address);

// The end of the run's DNS work: closes dns's DNS output file and removes its lock file.
void closeDnsFiles(DnsResolver* dns);

// Number of addresses the cache holds (for tests).
unsigned dnsCacheCount(const DnsResolver& dns);
// Forgets the cache.
void dnsReset(DnsResolver* dns);
