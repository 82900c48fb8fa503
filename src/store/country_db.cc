// The country database of a run: libmaxminddb's handle, the layout found when it opens, the
// table of known two-letter codes and the last answer. Addresses are parsed here with
// inet_pton and looked up by socket address, so no look-up goes through the resolver.
#include "store/country_db.h"

#include <arpa/inet.h>
#include <maxminddb.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/diagnostics.h"
#include "base/pool.h"

namespace {

constexpr unsigned CODES = 26 * 26;
constexpr size_t ADDRESS_LIMIT = 64;  // longer texts are no address
// How far the opening looks for a record that shows the layout: data records and nodes read.
constexpr unsigned LAYOUT_SAMPLE_RECORDS = 256;
constexpr unsigned LAYOUT_SAMPLE_NODES = 20000;

enum class Layout { NONE, ISO_CODE, COUNTRY_CODE };

}  // namespace

struct CountryDb {
  MMDB_s mmdb;
  std::string file;
  Layout layout = Layout::NONE;
  bool known[CODES] = {};
  char codes[CODES][3] = {};  // "aa".."zz", the pieces given out
  bool warnedLookup = false;
  char last[ADDRESS_LIMIT] = {};  // the last address asked for and its answer
  size_t lastLength = 0;
  bool haveLast = false;
  const char* lastAnswer = nullptr;
  unsigned long lookups = 0;
};

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The table row of a two-letter code in either case, or CODES.
unsigned codeIndex(const char* text, size_t length) {
  if (length != 2 || !isLetter(text[0]) || !isLetter(text[1])) return CODES;
  return unsigned(lower(text[0]) - 'a') * 26 + unsigned(lower(text[1]) - 'a');
}

// The code at the layout's place in a record: MMDB_SUCCESS with *code and *length set, a
// record without one (MMDB_SUCCESS, *code null), or libmaxminddb's error.
int codeOfEntry(MMDB_entry_s* entry, Layout layout, const char** code, size_t* length) {
  MMDB_entry_data_s data;
  int status = layout == Layout::ISO_CODE
                   ? MMDB_get_value(entry, &data, "country", "iso_code", nullptr)
                   : MMDB_get_value(entry, &data, "country_code", nullptr);
  *code = nullptr;
  if (status == MMDB_LOOKUP_PATH_DOES_NOT_MATCH_DATA_ERROR) return MMDB_SUCCESS;
  if (status != MMDB_SUCCESS) return status;
  if (data.has_data && data.type == MMDB_DATA_TYPE_UTF8_STRING) {
    *code = data.utf8_string;
    *length = data.data_size;
  }
  return MMDB_SUCCESS;
}

Layout layoutOfEntry(MMDB_entry_s entry) {
  for (Layout layout : {Layout::ISO_CODE, Layout::COUNTRY_CODE}) {
    const char* code = nullptr;
    size_t length = 0;
    if (codeOfEntry(&entry, layout, &code, &length) == MMDB_SUCCESS && code) return layout;
  }
  return Layout::NONE;
}

// The layout of the first records of the search tree that carry either, found depth first
// within a bounded number of nodes (a damaged tree or one that loops stops the search).
Layout sampleLayout(const MMDB_s* mmdb) {
  struct Step {
    uint32_t node;
    unsigned depth;
  };
  const unsigned maxDepth = mmdb->metadata.ip_version == 6 ? 128 : 32;
  Step stack[130];
  unsigned top = 0, records = 0, nodes = 0;
  stack[top++] = {0, 0};
  while (top > 0 && records < LAYOUT_SAMPLE_RECORDS && nodes < LAYOUT_SAMPLE_NODES) {
    const Step step = stack[--top];
    MMDB_search_node_s node;
    ++nodes;
    if (MMDB_read_node(mmdb, step.node, &node) != MMDB_SUCCESS) continue;
    // The right record is pushed first, so the left one is read first.
    const uint64_t record[2] = {node.right_record, node.left_record};
    const uint8_t type[2] = {node.right_record_type, node.left_record_type};
    const MMDB_entry_s entry[2] = {node.right_record_entry, node.left_record_entry};
    for (unsigned side = 0; side < 2; ++side) {
      if (type[side] == MMDB_RECORD_TYPE_DATA) {
        ++records;
        Layout layout = layoutOfEntry(entry[side]);
        if (layout != Layout::NONE) return layout;
      } else if (type[side] == MMDB_RECORD_TYPE_SEARCH_NODE && step.depth + 1 < maxDepth &&
                 top < sizeof stack / sizeof stack[0]) {
        stack[top++] = {uint32_t(record[side]), step.depth + 1};
      }
    }
  }
  return Layout::NONE;
}

// The socket address of [address, end), IPv4-mapped IPv6 addresses as IPv4; false for a text
// that is no address.
bool socketAddressOf(const char* address, size_t length, sockaddr_storage* out) {
  char text[ADDRESS_LIMIT];
  std::memcpy(text, address, length);
  text[length] = '\0';
  std::memset(out, 0, sizeof *out);
  sockaddr_in* v4 = reinterpret_cast<sockaddr_in*>(out);
  if (inet_pton(AF_INET, text, &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    return true;
  }
  in6_addr a6;
  if (inet_pton(AF_INET6, text, &a6) != 1) return false;
  if (IN6_IS_ADDR_V4MAPPED(&a6)) {
    v4->sin_family = AF_INET;
    std::memcpy(&v4->sin_addr, a6.s6_addr + 12, 4);
    return true;
  }
  sockaddr_in6* v6 = reinterpret_cast<sockaddr_in6*>(out);
  v6->sin6_family = AF_INET6;
  v6->sin6_addr = a6;
  return true;
}

void warnLookup(CountryDb* db, const char* address, size_t length, int status) {
  if (db->warnedLookup) return;
  db->warnedLookup = true;
  warn('F', WarnLine::COMPLETE,
       "Failed to look up %.*s in country database %s (%s): leaving it unplaced, and any other "
       "address that fails",
       int(length), address, db->file.c_str(), MMDB_strerror(status));
}

const char* lookUp(CountryDb* db, const char* address, size_t length) {
  sockaddr_storage socketAddress;
  if (!socketAddressOf(address, length, &socketAddress)) return nullptr;
  ++db->lookups;
  int status = MMDB_SUCCESS;
  MMDB_lookup_result_s result =
      MMDB_lookup_sockaddr(&db->mmdb, reinterpret_cast<const sockaddr*>(&socketAddress), &status);
  if (status == MMDB_IPV6_LOOKUP_IN_IPV4_DATABASE_ERROR) return nullptr;  // not known
  if (status != MMDB_SUCCESS) {
    warnLookup(db, address, length, status);
    return nullptr;
  }
  if (!result.found_entry) return nullptr;
  const char* code = nullptr;
  size_t codeLength = 0;
  status = codeOfEntry(&result.entry, db->layout, &code, &codeLength);
  if (status != MMDB_SUCCESS) {
    warnLookup(db, address, length, status);
    return nullptr;
  }
  if (!code) return nullptr;
  const unsigned index = codeIndex(code, codeLength);
  return index < CODES && db->known[index] ? db->codes[index] : nullptr;
}

}  // namespace

CountryDb* openCountryDb(const char* file, const char* const* knownCodes, size_t count) {
  CountryDb* db = new (allocOrFail(sizeof(CountryDb))) CountryDb();
  db->file = file;
  const int status = MMDB_open(file, MMDB_MODE_MMAP, &db->mmdb);
  if (status != MMDB_SUCCESS) {
    const int error = errno;
    std::string reason = MMDB_strerror(status);
    if (status == MMDB_FILE_OPEN_ERROR || status == MMDB_IO_ERROR)
      reason += std::string(": ") + std::strerror(error);
    warn('F', WarnLine::COMPLETE,
         "Failed to open country database %s (%s): running without countries", file,
         reason.c_str());
    db->~CountryDb();
    std::free(db);
    return nullptr;
  }
  db->layout = sampleLayout(&db->mmdb);
  if (db->layout == Layout::NONE) {
    warn('F', WarnLine::COMPLETE,
         "Country database %s has neither country/iso_code nor country_code data: running "
         "without countries",
         file);
    closeCountryDb(db);
    return nullptr;
  }
  for (unsigned i = 0; i < CODES; ++i) {
    db->codes[i][0] = char('a' + i / 26);
    db->codes[i][1] = char('a' + i % 26);
  }
  for (size_t i = 0; i < count; ++i) {
    const char* code = knownCodes[i];
    const unsigned index = code ? codeIndex(code, std::strlen(code)) : CODES;
    // Only lower-case names are the domains' own: "FR" is no top-level domain of the report.
    if (index < CODES && code[0] == db->codes[index][0] && code[1] == db->codes[index][1])
      db->known[index] = true;
  }
  return db;
}

void closeCountryDb(CountryDb* db) {
  if (!db) return;
  MMDB_close(&db->mmdb);
  db->~CountryDb();
  std::free(db);
}

const char* countryOf(CountryDb* db, const char* address, const char* end) {
  const size_t length = size_t(end - address);
  if (!db || length == 0 || length >= ADDRESS_LIMIT) return nullptr;
  if (db->haveLast && db->lastLength == length && std::memcmp(db->last, address, length) == 0)
    return db->lastAnswer;
  const char* answer = lookUp(db, address, length);
  std::memcpy(db->last, address, length);
  db->lastLength = length;
  db->haveLast = true;
  db->lastAnswer = answer;
  return answer;
}

bool isCountryPiece(const CountryDb* db, const char* piece) {
  if (!db) return false;
  const uintptr_t first = reinterpret_cast<uintptr_t>(&db->codes[0][0]);
  const uintptr_t at = reinterpret_cast<uintptr_t>(piece);
  return at >= first && at < first + sizeof db->codes;
}

unsigned long countryLookups(const CountryDb* db) { return db ? db->lookups : 0; }
