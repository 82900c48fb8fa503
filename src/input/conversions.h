// Conversions that bring each kind of name to its canonical form (requests, referrers, hosts,
// browsers, users, virtual hosts, search terms, browser summary names), and prepareItem,
// which converts a name and applies its alias list in the one shared work buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/aliases.h"

struct DnsResolver;  // store/dns.h

// The conversion kinds: the six item kinds, then the report numbers of the derived-item
// reports. Any other value converts nothing.
enum ConversionKind : uint8_t {
  CONVERT_VHOST = 0,
  CONVERT_FILE = 1,
  CONVERT_USER = 2,
  CONVERT_REF = 3,
  CONVERT_BROW = 4,
  CONVERT_HOST = 5,
  CONVERT_SEARCHQUERY = 35,
  CONVERT_SEARCHWORD = 36,
  CONVERT_INTSEARCHQUERY = 37,
  CONVERT_INTSEARCHWORD = 38,
  CONVERT_BROWSUM = 39,
};

// What a conversion needs from the settings; the integrator fills it from Settings.
struct ConversionOptions {
  const char* dirSuffix = "";  // DIRSUFFIX, removed from the end of request paths
  size_t dirSuffixLength = 0;
  bool userCaseInsensitive = false;  // USERCASE INSENSITIVE: user names lower-cased
  unsigned decodeThreshold = 0;      // search terms: %xx at or above this is decoded (0: none)
  bool keepCase = false;             // search terms: keep their case
  // Host-name lookup, set only when the DNS level is not NONE: called with resolver and a host
  // name that ends in a digit; returns the name to use instead, or nullptr to keep it.
  const char* (*resolveHost)(DnsResolver* resolver, const char* address) = nullptr;
  DnsResolver* resolver = nullptr;
};

enum PrepareResult : uint8_t { PREPARE_UNCHANGED = 0, PREPARE_CHANGED = 1, PREPARE_REJECTED = 255 };

// Converts text[0, *length) in place by kind. The buffer has NAME_BUFFER_SIZE bytes and
// *length is at most NAME_BUFFER_SIZE - 1; the result is NUL-terminated, never longer than
// the input or MAX_NAME_LENGTH (whichever is more). False if the conversion rejects the name.
bool convertName(char* text, size_t* length, unsigned kind, const ConversionOptions& options);

// Copies name into the work buffer, converts it by kind, then applies aliases (may be
// null). Returns PREPARE_UNCHANGED when the outcome equals name, PREPARE_CHANGED with the
// new name in result (NAME_BUFFER_SIZE bytes, not name itself), or PREPARE_REJECTED when the
// conversion rejects the name. A name longer than NAME_BUFFER_SIZE - 1 characters cannot be
// held and is rejected. Uses one shared buffer: not reentrant.
PrepareResult prepareItem(const char* name, char* result, const AliasEntry* aliases,
                          const ConversionOptions& options, unsigned kind);
