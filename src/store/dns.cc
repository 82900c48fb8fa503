// The DNS cache and DNS file. Times in the DNS file are UTC minutes since 1970, so that runs
// in different time zones can share one file and its ages stay right.
#include "store/dns.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/plain_file.h"
#include "store/item_hash.h"
#include "base/diagnostics.h"
#include "base/platform.h"
#include "base/process_exit.h"
#include "base/pool.h"
#include "base/timecode.h"

namespace {

// The DNS state whose lock file is held, noted when the lock is taken: the orderly exit's step
// removes that lock, and the exit can come from any depth of any run, which reaches it only
// through this process-wide pointer.
DnsResolver* gLockHolder = nullptr;

void removeLockFile(DnsResolver* dns) {
  if (!dns->lock) return;
  fclose(dns->lock);
  dns->lock = nullptr;
  gLockHolder = nullptr;
  noteLockFile(nullptr);
  if (unlink(dns->lockName) != 0)
    warn('F', WarnLine::COMPLETE, "Trouble deleting DNS lock file %s", dns->lockName);
  else
    debug('F', "Deleting DNS lock file %s", dns->lockName);
}

// The orderly exit's step while a lock is held, so that no exit leaves it behind.
void removeHeldLock() {
  if (gLockHolder) removeLockFile(gLockHolder);
}

constexpr size_t DNS_LINE_LIMIT = 255;     // lines this long or longer are skipped
constexpr size_t DNS_WRITE_LIMIT = 240;    // longer entries are not written to the DNS file
constexpr size_t HOST_NAME_LIMIT = 32767;  // longest name taken from the resolver
constexpr size_t QUOTED_LONG_LINE = 70;
constexpr uint32_t FUTURE_SLACK = MINUTES_PER_WEEK;  // entries further ahead are skipped

// An address and its host name (nullptr: unresolvable), chained in the cache's buckets.
}  // namespace

struct DnsEntry {
  char* address;
  char* name;
  DnsEntry* next;
};

namespace {

// The item tables' hash, h = h * 9 + byte.
uint32_t hashOf(std::string_view text) { return itemHashOf(text.data(), text.size()); }

void makeBuckets(DnsResolver* dns, unsigned size) {
  DnsEntry** old = dns->buckets;
  unsigned oldSize = dns->size;
  dns->buckets = static_cast<DnsEntry**>(allocOrFail(size * sizeof(DnsEntry*)));
  memset(dns->buckets, 0, size * sizeof(DnsEntry*));
  dns->size = size;
  for (unsigned b = 0; b < oldSize; ++b)
    for (DnsEntry* e = old[b]; e;) {
      DnsEntry* next = e->next;
      DnsEntry** head = &dns->buckets[hashOf(e->address) % size];
      e->next = *head;
      *head = e;
      e = next;
    }
  free(old);
}

DnsEntry* find(const DnsResolver& dns, std::string_view address) {
  for (DnsEntry* e = dns.buckets[hashOf(address) % dns.size]; e; e = e->next)
    if (e->address == address) return e;
  return nullptr;
}

DnsEntry* add(DnsResolver* dns, std::string_view address) {
  if (dns->count > dns->size) makeBuckets(dns, dns->size * 2);
  auto* e = static_cast<DnsEntry*>(poolAlloc(&dns->pool, sizeof(DnsEntry)));
  e->address = poolCopy(&dns->pool, address);
  e->name = nullptr;
  DnsEntry** head = &dns->buckets[hashOf(e->address) % dns->size];
  e->next = *head;
  *head = e;
  ++dns->count;
  return e;
}

bool hasSpaceOrControl(std::string_view text) {
  for (unsigned char c : text)
    if (c <= ' ' || c == 0x7F) return true;
  return false;
}

// One DNS file line: "time address name", name "*" for an unresolvable address.
void readLine(DnsResolver* dns, std::string_view line, uint32_t now, uint32_t goodLimit,
              uint32_t badLimit) {
  std::string_view field[3];
  unsigned count = 0;
  bool extra = false;
  for (std::string_view rest = line; !rest.empty();) {
    size_t space = rest.find(' ');
    std::string_view piece = rest.substr(0, space);
    if (count < 3)
      field[count] = piece;
    else
      extra = true;
    ++count;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  uint32_t when = 0;
  const std::string_view time = field[0];
  bool timeOk = !time.empty() && time[0] >= '0' && time[0] <= '9';
  if (timeOk) {
    auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), when);
    timeOk = error == std::errc() && end == time.data() + time.size() && when != 0;
  }
  if (count != 3 || extra || !timeOk || field[1].empty() || field[2].empty()) {
    std::string shown[3] = {std::string(field[0]), std::string(field[1]), std::string(field[2])};
    warn('G', WarnLine::COMPLETE, "Ignoring corrupt line in DNS file\n%s %s %s", shown[0].c_str(),
         shown[1].c_str(), shown[2].c_str());
    return;
  }
  const bool resolved = field[2] != "*";
  if (when < (resolved ? goodLimit : badLimit)) return;  // too old to trust
  if (when > now && when - now > FUTURE_SLACK) return;
  DnsEntry* e = find(*dns, field[1]);
  if (!e) e = add(dns, field[1]);
  e->name = resolved ? poolCopy(&dns->pool, field[2]) : nullptr;
}

void readDnsFile(DnsResolver* dns, const DnsSettings& settings, uint32_t now) {
  FILE* in = openPlainFile(settings.file, "DNS input file");
  if (!in) return;
  auto limit = [now](unsigned long hours) {
    uint64_t minutes = uint64_t(hours) * 60;
    return minutes >= now ? 0u : uint32_t(now - minutes);
  };
  const uint32_t goodLimit = limit(settings.goodHours), badLimit = limit(settings.badHours);
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t n;
  while ((n = getline(&buffer, &capacity, in)) >= 0) {
    std::string_view line(buffer, size_t(n));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.size() >= DNS_LINE_LIMIT) {
      std::string head(line.substr(0, QUOTED_LONG_LINE));
      warn('G', WarnLine::COMPLETE, "Ignoring long line in DNS file starting\n%s", head.c_str());
      continue;
    }
    readLine(dns, line, now, goodLimit, badLimit);
  }
  free(buffer);
  closePlainFile(in, settings.file, "DNS input file");
}

void backOff(DnsResolver* dns) { dns->level = DNS_LOOKUP; }

// The lock file first, then the DNS file for appending; either failing backs off to LOOKUP.
void openDnsOutput(DnsResolver* dns, const DnsSettings& settings) {
  const char* lockName = settings.lockFile;
  int fd;
  {
    // A signal between creating the lock and noting it would leave the lock behind.
    SignalsHeld held;
    fd = createExclusive(lockName);
    if (fd >= 0) noteLockFile(lockName);
  }
  if (fd < 0) {
    if (errno == EEXIST)
      warn('F', WarnLine::COMPLETE, "DNS lock file %s already exists: backing off to DNS LOOKUP",
           lockName);
    else
      warn('F', WarnLine::COMPLETE, "Failed to create DNS lock file %s: backing off to DNS LOOKUP",
           lockName);
    return backOff(dns);
  }
  dns->lock = fdopen(fd, "w");
  if (!dns->lock) {
    close(fd);
    unlink(lockName);
    noteLockFile(nullptr);
    warn('F', WarnLine::COMPLETE, "Failed to create DNS lock file %s: backing off to DNS LOOKUP",
         lockName);
    return backOff(dns);
  }
  dns->lockName = settings.lockFile;
  gLockHolder = dns;
  setExitStep(removeHeldLock);
  debug('F', "Creating %s as DNS lock file", lockName);
  const char* name = settings.file;
  FILE* out = isStdinName(name) ? nullptr : fopen(name, "a");
  if (!out) {
    warn('F', WarnLine::COMPLETE,
         "Failed to open DNS output file %s for writing: backing off to DNS LOOKUP", name);
    backOff(dns);
    closeDnsFiles(dns);  // closes and deletes the lock file
    return;
  }
  dns->output = out;
  dns->outputName = settings.file;
  debug('F', "Opening %s as DNS output file", name);
}

// Appends one answer and flushes it, so that an interrupted run keeps what it learnt. A
// failed write stops the appending (the answers stay in use for this run).
void append(DnsResolver* dns, const char* address, const char* name) {
  FILE* out = dns->output;
  if (!out) return;
  size_t length = strlen(address);
  if (hasSpaceOrControl(address)) return;
  if (name) {
    if (hasSpaceOrControl(name) || length + strlen(name) >= DNS_WRITE_LIMIT) return;
  } else if (length >= DNS_WRITE_LIMIT) {
    return;
  }
  const unsigned long when = dns->nowMinutes;
  int written = name ? fprintf(out, "%lu %s %s\n", when, address, name)
                     : fprintf(out, "%lu %s *\n", when, address);
  if (written < 0 || fflush(out) != 0) {
    warn('F', WarnLine::COMPLETE,
         "Failed to write to DNS output file %s: no more answers are kept in it",
         dns->outputName);
    fclose(out);
    dns->output = nullptr;
  }
}

}  // namespace

void dnsLoad(DnsResolver* dns, const DnsSettings& settings) {
  dns->level = settings.level;
  if (settings.level == DNS_NONE) return;
  dnsReset(dns);
  makeBuckets(dns, 8);
  const uint32_t now = utcMinutes(settings.now);
  dns->nowMinutes = now;
  readDnsFile(dns, settings, now);
  if (settings.level == DNS_WRITE) openDnsOutput(dns, settings);
}

const char* dnsResolve(DnsResolver* dns, const char* address) {
  if (!dns->buckets) makeBuckets(dns, 8);
  if (DnsEntry* e = find(*dns, address)) return e->name;
  DnsEntry* e = add(dns, address);
  if (dns->level != DNS_LOOKUP && dns->level != DNS_WRITE) return nullptr;
  debug('D', "Looking up %s:", address);
  char name[HOST_NAME_LIMIT + 1];  // a blocking look-up: the stack buffer costs nothing
  if (reverseLookup(address, name, sizeof name)) {
    e->name = poolCopy(&dns->pool, name);
    debug('D', "  resolved to %s", e->name);
  } else {
    debug('D', "  can't resolve");
  }
  append(dns, e->address, e->name);
  return e->name;
}

unsigned dnsCacheCount(const DnsResolver& dns) { return dns.count; }

void dnsReset(DnsResolver* dns) {
  free(dns->buckets);
  dns->buckets = nullptr;
  dns->size = dns->count = 0;
}

void closeDnsFiles(DnsResolver* dns) {
  if (dns->output) {
    fclose(dns->output);
    dns->output = nullptr;
    debug('F', "Closing DNS output file %s", dns->outputName);
  }
  removeLockFile(dns);
}
