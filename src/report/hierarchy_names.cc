// Joining rules of the hierarchy trees and the Domain Report's unknown-domain step.
#include "report/hierarchy_names.h"

#include <cstring>

#include "config/settings.h"
#include "input/aliases.h"
#include "report/hierarchies.h"
#include "base/diagnostics.h"
#include "base/pool.h"
#include "store/item_hash.h"
#include "store/item_record.h"

namespace {

// Compares text, not addresses, so a piece that merely reads the same as a placeholder counts as
// one.
bool is(const char* piece, const char* placeholder) { return std::strcmp(piece, placeholder) == 0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void joinChildFirst(const char* const* pieces, size_t count, std::string* out) {
  for (size_t i = count; i-- > 0;) {
    out->append(pieces[i]);
    if (i > 0) out->push_back('.');
  }
}

void joinInOrder(const char* const* pieces, size_t count, std::string* out) {
  for (size_t i = 0; i < count; ++i) out->append(pieces[i]);
}

}  // namespace

void joinDirectories(const char* const* pieces, size_t count, bool display, std::string* out) {
  // Text already in out is not part of this name; remembering where the name begins keeps a "/"
  // ending that earlier text from being taken for the name's own.
  const size_t start = out->size();
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out->push_back('/');
    out->append(pieces[i]);
  }
  const char* node = pieces[count - 1];
  // The size test also comes before back(), which must not be called on an empty string; an empty
  // name is shown as "/".
  if (display && !is(node, kRootDirectory) && !is(node, kNoDirectory) &&
      (out->size() == start || out->back() != '/'))
    out->push_back('/');
}

void joinExtensions(const char* const* pieces, size_t count, bool display, std::string* out) {
  const char* node = pieces[count - 1];
  // For "gz" then "tar" the shown name is ".tar.gz".
  if (display && !is(node, kNoExtension) && !is(node, kDirectories)) out->push_back('.');
  joinChildFirst(pieces, count, out);
}

void joinDomains(const char* const* pieces, size_t count, bool, std::string* out) {
  // Numbers after the first carry their own ".", so "192" and ".168" simply append to "192.168".
  // The placeholder on its own falls through and is written as it is.
  if (count > 1 && is(pieces[0], kUnresolvedNumerical))
    return joinInOrder(pieces + 1, count - 1, out);
  joinChildFirst(pieces, count, out);
}

void joinOrganisations(const char* const* pieces, size_t count, bool, std::string* out) {
  const char* top = pieces[0];
  const size_t length = std::strlen(top);
  // A numerical block: of an IPv4 address (ends in a digit) or an IPv6 one (has a ":").
  const bool block =
      length > 0 && (isDigit(top[length - 1]) || (isDigit(top[0]) && top[length - 1] == '*') ||
                     std::strchr(top, ':'));
  // Later pieces bring their own "." or ":", as in "2001:db8" and ":85a3".
  if (block) return joinInOrder(pieces, count, out);
  joinChildFirst(pieces, count, out);
}

void joinBrowserVersions(const char* const* pieces, size_t count, bool, std::string* out) {
  // "Mozilla", "4", "0" become "Mozilla/4.0".
  out->append(pieces[0]);
  for (size_t i = 1; i < count; ++i) {
    out->push_back(i == 1 ? '/' : '.');
    out->append(pieces[i]);
  }
}

void gatherUnknownDomains(const Settings* s, unsigned report, ItemEntry** list, ItemEntry** second,
                          const CountScript* script, StringPool* pool, unsigned) {
  ItemEntry* unknown = static_cast<ItemEntry*>(poolAlloc(pool, sizeof(ItemEntry)));
  *unknown = ItemEntry{};
  // The name is the shared constant itself, so nothing may write through this pointer.
  unknown->name = const_cast<char*>(kUnknownDomain);
  unknown->own = recordCopy(BLANK, pool, COUNTER_COLUMNS);
  const AliasEntry* aliases = s->reports[report].outputAliases;
  ItemEntry** link = list;
  // link addresses the pointer that leads to the current node; after an unlinking it stays put,
  // since it already leads to the next one.
  while (ItemEntry* node = *link) {
    bool known = false;
    for (const AliasEntry* a = aliases; a && !known; a = a->next)
      known = a->from && std::strcmp(a->from, node->name) == 0;
    if (known) {
      link = &node->next;
      continue;
    }
    recordMerge(unknown->own, node->own, script);
    if (!std::strpbrk(node->name, "*?")) debug('U', "%s", node->name);
    *link = node->next;
  }
  // Added even when nothing was merged, with its counters still blank.
  unknown->next = *second;
  *second = unknown;
}
