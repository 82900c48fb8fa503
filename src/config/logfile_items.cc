// checkLogfileItems: per logfile, which fields of its formats are counted, which are only
// parsed and which are skipped, and the warnings about fields that some formats lack.
#include <cstring>

#include "config/check_settings.h"
#include "input/log_format.h"
#include "input/logfile_entry.h"
#include "base/diagnostics.h"

namespace {

const char* const kKindPlurals[ITEM_KIND_COUNT] = {
    "virtual hosts", "files", "users", "referrers", "browsers", "hosts",
};

bool hasAutoDetection(const LogFormat* format) {
  for (const FormatElement* e = format ? format->first : nullptr; e && e->entry; e = e->next)
    if (e->entry == &kItemCodes[CODE_AUTODETECT]) return true;
  return false;
}

bool countsSomething(const ItemFlags& f) {
  for (unsigned s = FLAG_VHOST; s <= FLAG_HOST; ++s)
    if (f.slot[s] == FIELD_COUNTED) return true;
  return f.slot[FLAG_STATUS] == FIELD_COUNTED || f.slot[FLAG_BYTES] == FIELD_COUNTED ||
         f.slot[FLAG_PROCTIME] == FIELD_COUNTED || f.slot[FLAG_DATE] == FIELD_COUNTED;
}

// Lowers the node's flags to what is needed and puts the skipping parser in place of item
// fields nobody looks at.
void reduceFields(const Settings* s, bool vhostFromPrefix, FormatListNode* node) {
  const DataNeeds& need = s->needs;
  ItemFlags& f = node->flags;
  if (!need.status && f.slot[FLAG_STATUS] == FIELD_COUNTED) f.slot[FLAG_STATUS] = FIELD_PARSED;
  if (!need.date && f.slot[FLAG_DATE] == FIELD_COUNTED) f.slot[FLAG_DATE] = FIELD_PARSED;
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    if (need.kind[k] || f.slot[k] != FIELD_COUNTED) continue;
    // A request is still counted as a request when the line offers nothing else to count.
    if (k == FLAG_REQUEST && (f.slot[FLAG_DATE] == FIELD_COUNTED || f.slot[FLAG_STATUS] ||
                              f.slot[FLAG_BYTES] || f.slot[FLAG_PROCTIME])) {
      continue;
    }
    f.slot[k] = FIELD_PARSED;
  }
  for (FormatElement* e = node->format->first; e && e->entry; e = e->next) {
    int slot = e->entry->slot;
    if (slot < FLAG_VHOST || slot > FLAG_HOST || e->entry->argument != ARG_DELIMITER) continue;
    if (slot == FLAG_REQUEST || (slot == FLAG_VHOST && vhostFromPrefix)) continue;
    if (f.slot[slot] != FIELD_PARSED || s->inputFilters[slot]) continue;
    e->entry = &kSkippedFieldEntry;
  }
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    if (k == FLAG_REQUEST || (k == FLAG_VHOST && vhostFromPrefix)) continue;
    if (f.slot[k] == FIELD_PARSED && !s->inputFilters[k]) f.slot[k] = FIELD_ABSENT;
  }
}

bool hasVhostPrefix(const LogFileEntry* e) { return e->prefix && strstr(e->prefix, "%v"); }

}  // namespace

FormatListNode* checkLogfileItems(const Settings* s, LogFileEntry* entry) {
  // Logfiles named after the same LOGFORMAT share its compiled formats, and skipping a field
  // changes the format itself: the virtual-host field stays whenever any logfile takes its
  // virtual host into its prefix, or the lines of that logfile would all lack one.
  bool vhostFromPrefix = hasVhostPrefix(entry);
  for (const LogFileEntry* e = s->logfiles; e && !vhostFromPrefix; e = e->next)
    vhostFromPrefix = hasVhostPrefix(e);
  bool anyCounts = false;
  bool lacksKind[ITEM_KIND_COUNT] = {};
  bool lacksStatus = false, lacksDate = false, lacksRequest = false, lacksBytes = false;
  for (FormatListNode* node = entry->formats; node; node = node->next) {
    if (hasAutoDetection(node->format)) {
      anyCounts = true;  // every field may be there: nothing is lacking
      continue;
    }
    // What the format lacks is judged on its fields as compiled, before any is skipped.
    ItemFlags given = node->flags;
    reduceFields(s, vhostFromPrefix, node);
    if (!countsSomething(node->flags)) continue;
    anyCounts = true;
    for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k)
      if (!given.slot[k]) lacksKind[k] = true;
    if (!given.slot[FLAG_STATUS]) lacksStatus = true;
    if (!given.slot[FLAG_DATE]) lacksDate = true;
    if (!given.slot[FLAG_REQUEST]) lacksRequest = true;
    if (!given.slot[FLAG_BYTES]) lacksBytes = true;
  }
  if (!anyCounts) {
    entry->formats = nullptr;
    return nullptr;
  }
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    if (s->inputFilters[k] && lacksKind[k]) {
      warn('M', WarnLine::COMPLETE,
           "Logfile %s contains lines with no %s, which are being filtered", entry->name,
           kKindPlurals[k]);
    }
  }
  if (s->needs.statusCommand && lacksStatus) {
    warn('M', WarnLine::COMPLETE,
         "Logfile %s contains lines with no status codes, which are being filtered", entry->name);
  }
  if (s->needs.dateLimits && lacksDate) {
    warn('M', WarnLine::COMPLETE,
         "Logfile %s contains lines with no dates, which are being filtered", entry->name);
  }
  if (lacksRequest) {
    warn('M', WarnLine::COMPLETE,
         "Logfile %s contains lines with no file names: page counts may be low", entry->name);
  }
  if (lacksBytes) {
    warn('M', WarnLine::COMPLETE, "Logfile %s contains lines with no bytes: byte counts may be low",
         entry->name);
  }
  return entry->formats;
}
