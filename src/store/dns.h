// DNS resolution of numeric host addresses: the cache of known answers (from the DNS file of
// earlier runs and from this run's look-ups), the reverse look-ups, the DNS file appended
// with new answers, and the lock file that keeps two runs from appending at once.
#pragma once

#include <cstdint>

// Makes the cache and reads the DNS file (DNSFILE), keeping the entries younger than
// DNSGOODHOURS (resolved) or DNSBADHOURS (unresolvable); bad lines are G warnings and
// skipped. At level WRITE creates the lock file exclusively and opens the DNS file for
// appending (closeDnsFiles closes them; the orderly exit removes the lock); a held lock or a file that cannot be opened backs
// the level off to LOOKUP with an F warning. Nothing at level NONE.
void dnsLoad();

// The host name known or found for address (the text as the log has it), or nullptr to keep
// the address. Each address is looked up at most once per run, and only at levels LOOKUP
// and WRITE; at WRITE each new answer is appended to the DNS file and flushed at once. The
// name lives to the end of the run.
const char* dnsResolve(const char* address);

// The end of the run's DNS work: closes the DNS output file and removes the lock file.
void closeDnsFiles();

// Number of addresses the cache holds (for tests).
unsigned dnsCacheCount();
// Forgets the cache (for tests).
void dnsReset();
