// DNS files of any bytes through the DNS-file reader (ages, resolved and unresolvable
// entries, damaged lines), then look-ups from the cache it built. The level is READ, so no
// address is looked up in the name service and nothing is written.
#include <unistd.h>

#include <ctime>
#include <string>

#include "fuzz_support.h"
#include "run_harness.h"
#include "store/dns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  static std::string path = "/tmp/ovelin-fuzz-dns-" + std::to_string(getpid());
  if (!fuzz::writeInput(path, data, size)) return 0;
  DnsSettings settings;
  settings.level = DNS_READ;
  settings.file = path.data();
  settings.goodHours = size > 0 && (data[0] & 1) ? 1 : 100000;
  settings.now = time(nullptr);
  static DnsResolver dns;
  FUZZ_GUARDED({
    dnsReset(&dns);
    dnsLoad(&dns, settings);
    dnsResolve(&dns, "192.0.2.1");
    dnsResolve(&dns, "2001:db8::1");
    // Every address the file named is looked up once more, from the cache.
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; lines < 64 && start < text.size(); ++lines) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      // A line is "minutes address name": look the address up.
      size_t first = line.find(' ');
      if (first != std::string::npos) {
        std::string address = line.substr(first + 1, line.find(' ', first + 1) - first - 1);
        if (!address.empty() && address.find('\0') == std::string::npos)
          dnsResolve(&dns, address.c_str());
      }
      start = end + 1;
    }
  });
  fuzz::closeDescriptorsOf(path);
  return 0;
}
