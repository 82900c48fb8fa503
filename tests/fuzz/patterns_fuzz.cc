// Patterns and names of any bytes through the matching code the filters, aliases and trees
// share: wildcards with captures, "REGEXP:" expressions under their match limit, include and
// exclude chains (address ranges too), alias rules with their replacements, and each kind's
// name conversion before the aliases. Input: selector byte, pattern, newline, replacement,
// newline, name.
#include <string>

#include "config/config_messages.h"
#include "fuzz_support.h"
#include "input/aliases.h"
#include "input/conversions.h"
#include "input/filters.h"
#include "base/patterns.h"

namespace {

std::string part(const std::string& text, size_t* start) {
  size_t end = text.find('\n', *start);
  if (end == std::string::npos) end = text.size();
  std::string out = text.substr(*start, end - *start);
  *start = end < text.size() ? end + 1 : text.size();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  if (size < 1) return 0;
  const unsigned selector = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t at = 0;
  std::string pattern = part(text, &at);
  std::string replacement = part(text, &at);
  std::string name = text.substr(at);
  const char* n = name.c_str();  // stops at an embedded NUL, as names from logs do

  int captures[CAPTURE_INTS];
  matchWildcard(n, pattern.c_str(), captures);
  matchWildcard(name.data(), name.size(), pattern.c_str(), captures);

  FUZZ_GUARDED({
    bool caseless = false;
    size_t prefix = regexPrefixLength(pattern.c_str(), &caseless);
    if (prefix > 0) {
      std::string err;
      if (CompiledRegex* regex = compileRegex(pattern.substr(prefix), caseless, &err))
        matchRegex(regex, name.data(), name.size(), captures);
    }

    FilterEntry* chain = nullptr;
    CommandCall call{"FILEINCLUDE", pattern.c_str(), nullptr, 1, &kConfigCommandMessages};
    if (selector & 1)
      addAddressFilter(&chain, call, (selector & 2) != 0);
    else
      addFilter(&chain, call, (selector & 2) != 0, (selector & 4) != 0, (selector & 8) != 0);
    if (selector & 16) foldCase(chain);
    evaluateFilter(n, (selector & 32) != 0, chain);

    AliasEntry* aliases = nullptr;
    CommandCall aliasCall{"FILEALIAS", pattern.c_str(), replacement.c_str(), 2,
                          &kConfigCommandMessages};
    addAlias(&aliases, aliasCall);
    if (selector & 64) foldCase(aliases, true);
    static char result[NAME_BUFFER_SIZE];
    ConversionOptions options;
    options.decodeThreshold = (selector & 128) ? 160 : 0;
    static const unsigned kKinds[] = {CONVERT_VHOST,       CONVERT_FILE,          CONVERT_USER,
                                      CONVERT_REF,         CONVERT_BROW,          CONVERT_HOST,
                                      CONVERT_SEARCHQUERY, CONVERT_SEARCHWORD,    CONVERT_BROWSUM};
    unsigned kind = kKinds[(selector >> 1) % (sizeof kKinds / sizeof kKinds[0])];
    if (name.size() < NAME_BUFFER_SIZE) prepareItem(n, result, aliases, options, kind);
  });
  return 0;
}
