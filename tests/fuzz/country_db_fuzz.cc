// Country databases of any bytes through the country look-ups: the bytes become a file in
// memory, which libmaxminddb opens by its /proc path, and a fixed set of IPv4, IPv6 and
// IPv4-mapped addresses, then addresses made of the input's first bytes, are looked up.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "store/country_db.h"

namespace {

const char* const kKnown[] = {"fr", "gb", "de", "jp", "br", "us", "cn", "eu"};
const char* const kAddresses[] = {
    "192.0.2.1",        "198.51.100.7", "203.0.113.200",
    "10.1.2.3",         "8.8.8.8",      "0.0.0.0",
    "255.255.255.255",  "2001:db8::1",  "2001:db8:1::9",
    "::ffff:192.0.2.9", "::",           "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
    "2002:c000:0201::"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  static const int fd = memfd_create("ovelin-fuzz-mmdb", 0);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  FUZZ_GUARDED({
    CountryDb* db = openCountryDb(path.c_str(), kKnown, sizeof kKnown / sizeof kKnown[0]);
    if (!db) return;
    for (const char* address : kAddresses) {
      std::string text = address;
      const char* code = countryOf(db, text.data(), text.data() + text.size());
      if (code && !isCountryPiece(db, code)) __builtin_trap();
    }
    // Addresses from the input's bytes reach other branches of the tree.
    for (size_t at = 0; at + 16 <= size && at < 256; at += 16) {
      char text[64];
      const uint8_t* b = data + at;
      snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
      countryOf(db, text, text + std::char_traits<char>::length(text));
      snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x:%x:%x", b[0] << 8 | b[1], b[2] << 8 | b[3],
               b[4] << 8 | b[5], b[6] << 8 | b[7], b[8] << 8 | b[9], b[10] << 8 | b[11],
               b[12] << 8 | b[13], b[14] << 8 | b[15]);
      countryOf(db, text, text + std::char_traits<char>::length(text));
    }
    closeCountryDb(db);
  });
  return 0;
}
