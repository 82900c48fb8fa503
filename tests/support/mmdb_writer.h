// Writes small MaxMind DB files for the tests, from the format's public description: a binary
// search tree over the address bits (records of 24, 28 or 32 bits), the 16 zero bytes that
// separate it from the data section, the data section (values in the format's typed encoding)
// and the metadata map after the marker "\xAB\xCD\xEFMaxMind.com".
#pragma once

#include <arpa/inet.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mmdb {

// The control bytes of a value of type (1..15) and size, extended types and sizes included.
inline std::string control(unsigned type, size_t size) {
  std::string out;
  const unsigned typeBits = type <= 7 ? type : 0;
  unsigned sizeBits;
  std::string sizeBytes;
  if (size < 29) {
    sizeBits = unsigned(size);
  } else if (size < 285) {
    sizeBits = 29;
    sizeBytes.push_back(char(size - 29));
  } else if (size < 65821) {
    sizeBits = 30;
    size -= 285;
    sizeBytes += {char(size >> 8), char(size)};
  } else {
    sizeBits = 31;
    size -= 65821;
    sizeBytes += {char(size >> 16), char(size >> 8), char(size)};
  }
  out.push_back(char(typeBits << 5 | sizeBits));
  if (type > 7) out.push_back(char(type - 7));
  return out + sizeBytes;
}

inline std::string text(const std::string& s) { return control(2, s.size()) + s; }

// An unsigned integer of type 5 (16 bits), 6 (32 bits) or 9 (64 bits), in as few bytes as it
// needs, most significant first.
inline std::string unsignedOf(unsigned type, uint64_t value) {
  std::string bytes;
  for (; value; value >>= 8) bytes.insert(bytes.begin(), char(value & 0xff));
  return control(type, bytes.size()) + bytes;
}
inline std::string uint16(uint64_t v) { return unsignedOf(5, v); }
inline std::string uint32(uint64_t v) { return unsignedOf(6, v); }
inline std::string uint64(uint64_t v) { return unsignedOf(9, v); }

// A map of (key, encoded value) pairs.
inline std::string map(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out = control(7, pairs.size());
  for (const auto& [key, value] : pairs) out += text(key) + value;
  return out;
}
inline std::string array(const std::vector<std::string>& values) {
  std::string out = control(11, values.size());
  for (const std::string& v : values) out += v;
  return out;
}

// The two country layouts.
inline std::string isoCodeRecord(const std::string& code) {
  return map({{"country", map({{"iso_code", text(code)}, {"geoname_id", uint32(3017382)}})}});
}
inline std::string countryCodeRecord(const std::string& code) {
  return map({{"country_code", text(code)}});
}

// One network ("192.0.2.0/24", "2001:db8::/32") and its encoded record (raw bytes: any).
struct Network {
  std::string prefix;
  std::string record;
};

struct Database {
  unsigned ipVersion = 6;
  unsigned recordSize = 24;
  std::string databaseType = "Test-Country";
  std::vector<Network> networks;
  // A damaged tree: every record that would lead to this network's data points past the data
  // section instead.
  std::string damagedPrefix;
};

namespace detail {

constexpr int64_t EMPTY = -1;

struct Record {
  int64_t node = EMPTY;  // the node it leads to, or EMPTY
  int64_t data = EMPTY;  // or the index of the network whose data it holds
  bool damaged = false;
};
struct Node {
  Record side[2];
};

// The bits of a prefix as the tree of a database of ipVersion walks them; false when the
// prefix is not an address.
inline bool bitsOf(const std::string& prefix, unsigned ipVersion, std::vector<int>* bits) {
  const size_t slash = prefix.find('/');
  const std::string address = prefix.substr(0, slash);
  const unsigned length =
      slash == std::string::npos ? 0 : unsigned(std::stoul(prefix.substr(slash + 1)));
  unsigned char bytes[16] = {};
  unsigned total;
  unsigned skip = 0;
  if (inet_pton(AF_INET, address.c_str(), bytes) == 1) {
    total = 32;
    if (ipVersion == 6) skip = 96;  // IPv4 lives under ::/96 in an IPv6 tree
  } else if (ipVersion == 6 && inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
    total = 128;
  } else {
    return false;
  }
  bits->assign(skip, 0);
  for (unsigned i = 0; i < length && i < total; ++i)
    bits->push_back(bytes[i / 8] >> (7 - i % 8) & 1);
  return true;
}

inline void putRecord(std::string* out, uint64_t value, unsigned bits) {
  for (int shift = int(bits) - 8; shift >= 0; shift -= 8) out->push_back(char(value >> shift));
}

}  // namespace detail

// The file's bytes.
inline std::string build(const Database& db) {
  using namespace detail;
  std::vector<Node> nodes(1);
  for (size_t n = 0; n < db.networks.size(); ++n) {
    std::vector<int> bits;
    if (!bitsOf(db.networks[n].prefix, db.ipVersion, &bits) || bits.empty()) continue;
    size_t at = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
      Record& r = nodes[at].side[bits[i]];
      if (i + 1 == bits.size()) {
        r.data = int64_t(n);
        r.node = EMPTY;
        r.damaged = db.networks[n].prefix == db.damagedPrefix;
        break;
      }
      if (r.node == EMPTY) {
        Node split;
        // A wider network already there covers both halves of the new node.
        if (r.data != EMPTY) split.side[0] = split.side[1] = r;
        r.data = EMPTY;
        r.node = int64_t(nodes.size());
        nodes.push_back(split);
      }
      at = size_t(nodes[at].side[bits[i]].node);
    }
  }
  std::string data;
  std::vector<uint64_t> offsets;
  for (const Network& n : db.networks) {
    offsets.push_back(data.size());
    data += n.record;
  }
  const uint64_t nodeCount = nodes.size();
  std::string tree;
  for (const Node& node : nodes) {
    uint64_t value[2];
    for (int s = 0; s < 2; ++s) {
      const Record& r = node.side[s];
      if (r.node != EMPTY) {
        value[s] = uint64_t(r.node);
      } else if (r.data != EMPTY) {
        value[s] = r.damaged ? nodeCount + 16 + data.size() + 1000
                             : nodeCount + 16 + offsets[size_t(r.data)];
      } else {
        value[s] = nodeCount;
      }
    }
    if (db.recordSize == 28) {
      putRecord(&tree, value[0] & 0xffffff, 24);
      tree.push_back(char((value[0] >> 24 & 0xf) << 4 | (value[1] >> 24 & 0xf)));
      putRecord(&tree, value[1] & 0xffffff, 24);
    } else {
      putRecord(&tree, value[0], db.recordSize);
      putRecord(&tree, value[1], db.recordSize);
    }
  }
  const std::string metadata = map({{"node_count", uint32(nodeCount)},
                                    {"record_size", uint16(db.recordSize)},
                                    {"ip_version", uint16(db.ipVersion)},
                                    {"database_type", text(db.databaseType)},
                                    {"languages", array({text("en")})},
                                    {"binary_format_major_version", uint16(2)},
                                    {"binary_format_minor_version", uint16(0)},
                                    {"build_epoch", uint64(1700000000)},
                                    {"description", map({{"en", text("ovelin test database")}})}});
  return tree + std::string(16, '\0') + data + "\xAB\xCD\xEFMaxMind.com" + metadata;
}

// The networks the tests share, in either layout: IPv4 and IPv6 ones, a /48 inside a /32, a
// code the domains file does not list (QQ) and a record without a country (10.0.0.0/8).
inline std::vector<Network> countryNetworks(std::string (*record)(const std::string&)) {
  return {{"192.0.2.0/24", record("FR")},
          {"198.51.100.0/24", record("GB")},
          {"203.0.113.0/25", record("DE")},
          {"203.0.113.128/25", record("QQ")},
          {"2001:db8::/32", record("JP")},
          {"2001:db8:1::/48", record("BR")},
          {"10.0.0.0/8", map({{"continent", text("EU")}})}};
}

// A database file for the life of the object, removed at its end.
class TempFile {
 public:
  explicit TempFile(const Database& db) {
    const int fd = mkstemp(path_);
    const std::string bytes = build(db);
    written_ = fd >= 0 && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    if (fd >= 0) close(fd);
  }
  ~TempFile() { unlink(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_; }
  bool written() const { return written_; }

 private:
  char path_[40] = "/tmp/ovelin_test_mmdb_XXXXXX";
  bool written_ = false;
};

}  // namespace mmdb
