// The per-line pipeline. Each text a format stores for a line sits in its item's pool until a
// store keeps it or it is given back; a bit mask of the texts still to give back makes every
// way out of processLine return them at once, so the pools grow only by new store names.
#include "input/line_pipeline.h"

#include <emmintrin.h>

#include <atomic>
#include <cstring>
#include <new>

#include "input/field_parsers.h"
#include "input/filters.h"
#include "input/line_context.h"
#include "input/logfile_entry.h"
#include "input/line_reader.h"
#include "input/log_format.h"
#include "base/diagnostics.h"
#include "store/item_record.h"
#include "store/report_tree.h"
#include "input/status_codes.h"

namespace {

// Generations are counted across the process, only ever raised, so that a context never takes
// the entries remembered under one pipeline for another's.
std::atomic<unsigned> gPipelineGenerations{0};

// The masks are eight bits wide, so a text field must be numbered 0 to 7. Item kinds use their own
// number as their field, so kind 3 owns bit 8 of LineState's pending.
constexpr uint8_t textBit(unsigned field) { return uint8_t(1u << field); }
constexpr size_t MAX_CORRUPT_SHOWN = 500;

// Shifts the mask down one field at a time and stops once no bit is left: 0b100101 gives back
// fields 0, 2 and 5. Each set bit must stand for a text that is still the last allocation of its
// pool.
void giveBackTexts(LineContext* cx, uint8_t texts) {
  for (unsigned field = 0; texts; ++field, texts >>= 1)
    if (texts & 1) giveBackText(cx, TextField(field));
}

}  // namespace

// Formats are made once and never freed, so a node and its format identify the elements.
uint8_t formatTexts(LineContext* cx, const FormatListNode* node) {
  // Both pointers are compared, since a node that was given another format would otherwise keep
  // the old mask.
  if (node == cx->cachedNode && node->format == cx->cachedFormat) return cx->cachedTexts;
  uint8_t texts = 0;
  // The element list ends at an element without an entry, and a negative text number marks an
  // element that stores no text.
  for (const FormatElement* e = node->format->first; e->entry; e = e->next)
    if (e->entry->text >= 0) texts |= textBit(unsigned(e->entry->text));
  cx->cachedNode = node;
  cx->cachedFormat = node->format;
  cx->cachedTexts = texts;
  return texts;
}

namespace {

// A kind without a filter chain has no keep function, and then every name is kept, the empty one
// included.
inline bool keepName(const ItemRules& rules, const char* name, bool isPage) {
  return !rules.keep || rules.keep(&rules, name, isPage);
}

inline bool pageName(const ItemRules& rules, const char* name) {
  return rules.isPage && rules.isPage(&rules, name);
}

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// lowerAscii over text[0, length) (which holds no NUL) up to its first "?": the query string
// keeps its case. Sixteen bytes at a time while no "?" is among them; bytes from 0x80 compare
// as negative, so only A..Z change.
void lowerBeforeQuery(char* text, size_t length) {
  // The byte compares are strict, so the range A..Z is tested against the characters just outside
  // it.
  const __m128i question = _mm_set1_epi8('?');
  const __m128i beforeA = _mm_set1_epi8('A' - 1);
  const __m128i afterZ = _mm_set1_epi8('Z' + 1);
  const __m128i caseBit = _mm_set1_epi8('a' - 'A');
  size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    __m128i* at = reinterpret_cast<__m128i*>(text + i);
    __m128i bytes = _mm_loadu_si128(at);
    // A block with a "?" is left whole to the byte loop. With 20 bytes and the "?" at 18, bytes 0
    // to 15 change here, 16 and 17 change below, and the rest keeps its case.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, question))) break;
    __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, beforeA), _mm_cmplt_epi8(bytes, afterZ));
    // The mask is all ones for a capital and zero elsewhere, so 32 is added to capitals only: 65
    // (A) becomes 97 (a).
    _mm_storeu_si128(at, _mm_add_epi8(bytes, _mm_and_si128(upper, caseBit)));
  }
  for (; i < length && text[i] != '?'; ++i) text[i] = lowerAscii(text[i]);
}

// Anything but OK makes storeLineItem call the line corrupt. The pool still holds its one
// allocation then, because the text is replaced only just before OK is returned.
enum class Prepared : uint8_t { OK, NO_VHOST, TOO_LONG };

// Case, prefix and query string of a request (isRequest) or a referrer, whose text is the
// last allocation of pool; the result (which must fit in one pool block) is built in scratch
// and stays the last allocation of pool.
Prepared prepareRequestText(char* scratch, const LinePipeline& p, const LogFileEntry* entry,
                            bool isRequest, StringPool* pool, const char* query, const char* vhost,
                            size_t vhostLength) {
  char* text = static_cast<char*>(poolLast(pool));
  size_t length = strlen(text);
  bool inScratch = false;
  if (isRequest && p.caseInsensitive) lowerBeforeQuery(text, length);

  if (isRequest && entry->prefix && entry->prefixLength > 0) {
    size_t before = size_t(entry->prefixLength), after = 0;
    const char* rest = nullptr;
    if (entry->vhostPosition >= 0 && entry->vhostPosition + 2 <= entry->prefixLength) {
      // The virtual host is there only if storeLineItem has already handled the VHOST kind of this
      // line, so that kind has to come before the request.
      if (!vhost) return Prepared::NO_VHOST;
      before = size_t(entry->vhostPosition);
      rest = entry->prefix + before + 2;
      after = size_t(entry->prefixLength) - before - 2;
    } else {
      // Nothing is inserted in this case, so the length passed in must not count towards total.
      vhostLength = 0;
    }
    size_t total = before + vhostLength + after + length;
    // The extra byte is the closing NUL. The test comes before the first write, as scratch holds
    // no more than one pool block.
    if (total + 1 > POOL_BLOCK_SIZE) return Prepared::TOO_LONG;
    char* out = scratch;
    memcpy(out, entry->prefix, before);
    out += before;
    if (rest) {
      memcpy(out, vhost, vhostLength);
      out += vhostLength;
      memcpy(out, rest, after);
      out += after;
    }
    memcpy(out, text, length + 1);
    text = scratch;
    length = total;
    inScratch = true;
  }

  // From here there are two cases: the query string is part of the text and may be cut off, or it
  // came as a field of its own and may be added.
  const FilterEntry* args = isRequest ? p.argsInclude : p.refArgsInclude;
  if (!query) {
    // Only a "?" after the first character starts a query string.
    char* mark = length > 1 ? static_cast<char*>(memchr(text + 1, '?', length - 1)) : nullptr;
    // The filter is asked about the part before the "?". If it says no, "/a?x=1" is cut to "/a"
    // where it stands, which needs no new allocation.
    if (mark && !evaluateFilter(text, size_t(mark - text), false, args)) {
      *mark = '\0';
      length = size_t(mark - text);
    }
  } else if (!memchr(text, '?', length) && evaluateFilter(text, length, false, args)) {
    // The field may come with or without its own "?": both "?x=1" and "x=1" turn "/a" into
    // "/a?x=1", and a lone "?" adds nothing.
    if (*query == '?') ++query;
    size_t queryLength = strlen(query);
    if (queryLength > 0) {
      // Room is needed for the text, the "?", the query and the NUL. A prefix added above is
      // already part of length.
      if (length + 1 + queryLength + 1 > POOL_BLOCK_SIZE) return Prepared::TOO_LONG;
      // After the prefix step the text is already in scratch, and copying it onto itself is
      // avoided.
      if (!inScratch) memcpy(scratch, text, length);
      scratch[length] = '?';
      memcpy(scratch + length + 1, query, queryLength + 1);
      length += 1 + queryLength;
      inScratch = true;
    }
  }
  // The old text is undone first so that the pool again ends in a single allocation for this
  // field. The copy reads from scratch, not from the pool room just given up.
  if (inScratch) {
    poolUndoLast(pool);
    poolCopy(pool, std::string_view(scratch, length));
  }
  return Prepared::OK;
}

// One item of the line whose text (not blank) is the last allocation of its pool.
void storeItem(const LineRun& run, LineContext* cx, ItemKind kind, LineState* line) {
  // The level decides who tests the name. At 0 the store gets the raw text and the rules; at 1 the
  // name is prepared here and the store does the rest; at 2 and 3 the page and keep tests run here
  // too, before anything is stored.
  const LinePipeline& p = *run.pipeline;
  unsigned k = unsigned(kind);
  StringPool* pool = &cx->textPools[k];
  const ItemRules& rules = p.kinds[k].rules;
  ItemHash* hash = run.stores->hashes[k];
  unsigned ncols = run.stores->columnMaps[k] ? run.stores->columnMaps[k]->ncols : 0;
  uint8_t level = p.lowMem[k];
  if (!hash && level < 3) level = 3;  // tested, never stored

  if (level == 0) {
    ItemEntry* entry = itemAddRepeated(&cx->previous[k], pool, hash, ncols, &rules);
    // The store has taken charge of the text, so its bit goes. Giving it back a second time would
    // undo some other allocation of the pool.
    line->pending &= uint8_t(~textBit(k));
    line->record[k] = entry->result;
    if (entry->result == EXCLUDED) line->wanted = false;
    return;
  }

  char* text = static_cast<char*>(poolLast(pool));
  std::string_view changed;
  uint8_t verdict =
      rules.prepare ? rules.prepare(&rules, text, &changed) : uint8_t(PREPARE_UNCHANGED);
  // A rejected name is treated like a blank one: the text goes back at once, and the filter's
  // answer for the empty name decides whether the line stays wanted.
  if (verdict == PREPARE_REJECTED) {
    poolUndoLast(pool);
    line->pending &= uint8_t(~textBit(k));
    bool keep = keepName(rules, "", false);
    if (level == 1) {
      line->record[k] = keep ? BLANK : EXCLUDED;
    } else if (keep && kind == ItemKind::FILE) {
      // From level 2 up the page answer is not read from a stored record, so it is settled here.
      line->page = 0;
    }
    if (!keep) line->wanted = false;
    return;
  }
  // The changed name lies outside the pool, so undoing the old text does not harm it. One
  // allocation replaces another, and the pending bit stays right.
  if (verdict == PREPARE_CHANGED) {
    poolUndoLast(pool);
    text = poolCopy(pool, changed);
  }

  if (level == 1) {
    ItemEntry* entry = itemAdd(pool, hash, ncols, &rules, PAGE_DECIDE, true);
    line->pending &= uint8_t(~textBit(k));
    line->record[k] = entry->own;
    if (entry->own == EXCLUDED) line->wanted = false;
    return;
  }

  bool isPage = pageName(rules, text);
  if (kind == ItemKind::FILE) line->page = isPage;
  // The text stays pending on this way out, and processLine gives it back.
  if (!keepName(rules, text, isPage)) {
    line->wanted = false;
    return;
  }
  if (level == 2) {
    ItemEntry* entry = itemAdd(pool, hash, ncols, &rules, isPage ? 1 : 0, true);
    line->pending &= uint8_t(~textBit(k));
    line->record[k] = entry->own;
    if (entry->own == EXCLUDED) line->wanted = false;
    return;
  }
  line->lowMemName[k] = text;  // stays pending: trees and derived items read it
}

// LINEITEM, filled for the feed's kind, into the feed's tree or derived items.
void feedLineItem(const LineRun& run, const LowMemFeed& feed) {
  unsigned k = unsigned(feed.kind);
  // Neither pointer is null here, because feedLowMem passes over kinds that lack one of them.
  // LINEITEM must have been filled for this kind just before the call.
  const ColumnMap* map = run.stores->columnMaps[k];
  const CountScript* script = run.stores->countScripts[k];
  if (ReportTree* tree = feed.tree) {
    if (!tree->cut) return;
    const char* start = nullptr;
    const char* end = nullptr;
    // If cut leaves start null, the name has no part for this tree and nothing is added.
    tree->cut(&start, &end, LINEITEM->name, &tree->dataArg);
    if (start)
      treeAdd(start, end, &tree->root, LINEITEM, tree->cut, &tree->dataArg, true, false,
              &tree->pool, script, map->ncols);
  } else if (DerivedItems* derived = feed.derived) {
    if (!derived->hash || !derived->cut) return;
    deriveEntry(derived, LINEITEM, feed.derivedRules, script, map->ncols);
  }
}

// Every tree and derived-items report built while reading (LOWMEM 3): fill(k, map) puts the
// values of kind k into LINEITEM and says whether there is an item of that kind to feed.
template <typename Fill>
void feedLowMem(const LineRun& run, Fill fill) {
  const LinePipeline& p = *run.pipeline;
  for (unsigned i = 0; i < p.feedCount; ++i) {
    const LowMemFeed& feed = p.feeds[i];
    unsigned k = unsigned(feed.kind);
    const ColumnMap* map = run.stores->columnMaps[k];
    // The tests must run in this order, since fill is handed the map by reference. LINEITEM is a
    // single shared entry, so fill runs again for each feed, even when two feeds have the same
    // kind.
    if (!map || !run.stores->countScripts[k] || !fill(k, *map)) continue;
    feedLineItem(run, feed);
  }
}

// Trees and derived items of the kinds at LOWMEM 3, fed with this one line.
void feedLowMemReports(const LineRun& run, const LineState& line, bool in7, bool page,
                       TimeCode code, double bytes) {
  // A kind has a name here only if storeItem left one at level 3, so blank and stored items feed
  // nothing.
  feedLowMem(run, [&](unsigned k, const ColumnMap& map) {
    if (!line.lowMemName[k]) return false;
    fillLineItem(line.lowMemName[k], map, in7, page, code, bytes);
    return true;
  });
}

// The class of a wanted line: the status classes, or NOT_GIVEN for a line without a status
// that is still counted as a request.
constexpr unsigned STATUS_NOT_GIVEN = 5;

}  // namespace

// Rebuilds the object in place, so p must point to a constructed pipeline, and whatever was set in
// it before is lost. The first generation given out is 1, while a new context starts at 0, so the
// two differ at first use.
void startLinePipeline(LinePipeline* p) {
  p->~LinePipeline();
  new (p) LinePipeline();
  p->generation = ++gPipelineGenerations;
}

// Forgets the remembered entries when the context last served another pipeline. Without this,
// itemAddRepeated could be handed an entry found under other rules or in other tables.
void prepareLineContext(const LinePipeline& p, LineContext* cx) {
  if (cx->previousGeneration != p.generation) {
    for (PreviousItem& previous : cx->previous) previous = PreviousItem();
    cx->previousGeneration = p.generation;
  }
}

// Judges the line by status and date before any name is stored, so an unwanted line adds nothing
// to the item tables. All texts start as pending, and the early returns leave them so for the
// caller to give back.
void beginLine(const LinePipeline& pipeline, DateWindow* window, const LogFileEntry* entry,
               const ParsedFields& parsed, FormatListNode* node, uint8_t texts, LineState* line) {
  line->node = node;
  line->pending = texts;
  line->outcome = LineOutcome::GOES_ON;
  line->wanted = true;
  // Minus one means not known yet: storeItem or finishLine settles it.
  line->page = -1;
  line->status = parsed.status;
  line->code = 0;
  line->corruptReason = nullptr;
  line->query = line->secondHost = line->vhost = nullptr;
  line->vhostLength = 0;
  // With BLANK in place, finishLine can read the request's record even when the line has none.
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    line->record[k] = BLANK;
    line->lowMemName[k] = nullptr;
  }
  if (node->countsNothing) {
    line->outcome = LineOutcome::COUNTS_NOTHING;
    line->wanted = false;
    return;
  }
  const uint8_t* flags = node->flags.slot;

  // Status pre-check.
  unsigned status = parsed.status;
  if (flags[FLAG_STATUS]) {
    if (status == STATUS_UNKNOWN_WORD) {
      line->outcome = LineOutcome::NO_STATUS;
      line->wanted = false;
      return;
    }
    // The range test comes first because status then indexes the table. The line goes on as
    // unwanted, not as corrupt.
    if (status >= STATUS_CODES || pipeline.statusClasses[status] == STATUS_UNCOUNTED)
      line->wanted = false;
  }

  // Date and FROM/TO window.
  if (line->wanted && flags[FLAG_DATE]) {
    // A line whose status already made it unwanted does not get here, so a bad date in it is not
    // reported as corrupt.
    LineTimeVerdict verdict;
    if (flags[FLAG_UNIXTIME]) {
      verdict = unixLineTime(window, parsed.unixTime, entry->timeOffset, &line->code);
    } else {
      unsigned hour = parsed.hour;
      if (flags[FLAG_AMPM]) {
        if (hour > 12) {
          line->outcome = LineOutcome::CORRUPT;
          line->corruptReason = "Hour greater than 12";
          line->wanted = false;
          return;
        }
        // Twelve counts as zero before the afternoon's 12 is added: 12 am gives 0, 12 pm gives 12
        // and 3 pm gives 15.
        if (hour == 12) hour = 0;
        if (parsed.ampm == 'p') hour += 12;
      }
      verdict = lineTime(window, hour, parsed.minute, parsed.day, parsed.month, parsed.year,
                         entry->timeOffset, &line->code);
    }
    if (verdict == TIME_INVALID) {
      line->outcome = LineOutcome::CORRUPT;
      line->corruptReason = "Corrupt date or time";
      line->wanted = false;
      return;
    }
    if (verdict == TIME_OUTSIDE) line->wanted = false;
  }
}

void storeLineItem(const LineRun& run, LineContext* cx, char* scratch, unsigned k,
                   LineState* line) {
  if (!line->wanted) return;
  const LogFileEntry* entry = cx->entry;
  const uint8_t* flags = line->node->flags.slot;
  ItemKind kind = ItemKind(k);
  // The bit is tested as well as the flag, because parsedText gives this line's text only if the
  // format stores one.
  bool present = flags[k] != 0 && (line->pending & textBit(k));
  // A blank host gives way to the second host. The text is swapped within the host's pool, so the
  // host's bit still stands for one allocation, and the second host's own text stays pending.
  if (kind == ItemKind::HOST && line->secondHost && present && !isBlankText(line->secondHost) &&
      isBlankText(parsedText(cx, TEXT_HOST))) {
    giveBackText(cx, TEXT_HOST);
    poolCopy(&cx->textPools[TEXT_HOST], line->secondHost);
  }
  const char* text = present ? parsedText(cx, TextField(k)) : nullptr;
  if (!text || isBlankText(text)) {
    // A missing or blank item is tested as the empty name, so a filter can turn the line away for
    // it. Otherwise its record stays BLANK.
    if (!keepName(run.pipeline->kinds[k].rules, "", false)) line->wanted = false;
    return;
  }
  // Saved before storeItem runs, since an alias may replace the pool's text and the prefix needs
  // the name as the line gave it. This is done only when the prefix has a place for it.
  if (kind == ItemKind::VHOST && entry->vhostPosition >= 0) {
    size_t length = strlen(text);
    if (length >= sizeof cx->vhostText) length = sizeof cx->vhostText - 1;
    if (!line->vhost) {
      memcpy(cx->vhostText, text, length);
      cx->vhostText[length] = '\0';
      line->vhost = cx->vhostText;
    }
    line->vhostLength = length;
  }
  if (kind == ItemKind::FILE || kind == ItemKind::REF) {
    bool isRequest = kind == ItemKind::FILE;
    Prepared prepared =
        prepareRequestText(scratch, *run.pipeline, entry, isRequest, &cx->textPools[k],
                           isRequest ? line->query : nullptr, line->vhost, line->vhostLength);
    if (prepared != Prepared::OK) {
      line->outcome = LineOutcome::CORRUPT;
      line->corruptReason = prepared == Prepared::NO_VHOST
                                ? "%v in file prefix but no VHOST in line"
                                : "Filename too long";
      line->wanted = false;
      return;
    }
  }
  storeItem(run, cx, kind, line);
}

// Settles the line in a fixed order: its outcome, whether it is wanted, the file's counters, the
// range and time reports, and last the item records. It must run while the texts are still
// pending.
void finishLine(const LineRun& run, LineContext* cx, const ParsedFields& parsed, LineState* line) {
  const LinePipeline& p = *run.pipeline;
  Stores& stores = *run.stores;
  LogFileEntry* entry = cx->entry;
  FileCounters& counters = entry->counters;
  switch (line->outcome) {
    case LineOutcome::COUNTS_NOTHING:
      return;
    case LineOutcome::NO_STATUS:
      ++counters.count[NOSTATUS_REQUESTS];
      return;
    case LineOutcome::CORRUPT:
      reportCorruptLine(cx, line->corruptReason, -1);
      return;
    case LineOutcome::GOES_ON:
      break;
  }
  if (!line->wanted) {
    ++counters.count[UNWANTED_LINES];
    return;
  }

  // Counting the wanted line.
  const uint8_t* flags = line->node->flags.slot;
  unsigned status = line->status;
  TimeCode code = line->code;
  if (code) {
    if (code < entry->earliest) entry->earliest = code;
    if (code > entry->latest) entry->latest = code;
  }
  const DateWindow& window = *run.window;
  // The window leaves out its start and takes in its end: with bounds 100 and 200, a code of 101
  // or 200 is inside and 100 is not.
  bool in7 = code > window.bounds.sevenDayStart && code <= window.bounds.sevenDayEnd;
  // Still unknown when the request went to the store at level 0 or 1, or was blank, so the
  // record's own page mark is used.
  if (line->page < 0) line->page = line->record[unsigned(ItemKind::FILE)]->page ? 1 : 0;
  bool page = line->page == 1;
  double bytes = flags[FLAG_BYTES] ? parsed.bytes : 0;

  // The table index is in range, as beginLine made lines with larger statuses unwanted. A line
  // without a status is a success only if its format counts requests.
  unsigned statusClass;
  if (flags[FLAG_STATUS])
    statusClass = status < 200 ? unsigned(STATUS_INFORMATIONAL) : p.statusClasses[status];
  else
    statusClass =
        flags[FLAG_REQUEST] == FIELD_COUNTED ? unsigned(STATUS_SUCCESS) : STATUS_NOT_GIVEN;
  switch (statusClass) {
    case STATUS_SUCCESS:
      ++counters.count[SUCCESS_REQUESTS];
      counters.count[SUCCESS_REQUESTS7] += in7;
      counters.count[SUCCESS_PAGES] += page;
      counters.count[SUCCESS_PAGES7] += page && in7;
      break;
    case STATUS_FAILURE:
      ++counters.count[FAILED_REQUESTS];
      counters.count[FAILED_REQUESTS7] += in7;
      break;
    case STATUS_REDIRECT:
      ++counters.count[REDIRECT_REQUESTS];
      counters.count[REDIRECT_REQUESTS7] += in7;
      break;
    case STATUS_INFORMATIONAL:
      ++counters.count[INFO_REQUESTS];
      counters.count[INFO_REQUESTS7] += in7;
      break;
    default:
      ++counters.count[NOSTATUS_REQUESTS];
      counters.count[NOSTATUS_REQUESTS7] += in7;
      break;
  }
  // Comes before the return below, so informational lines do appear in the status report, though
  // in none of the later ones.
  if (flags[FLAG_STATUS] == FIELD_COUNTED && stores.statusRanges)
    addToRange(stores.statusRanges, status, 1, in7, 0, 0, 0, 0, code);
  if (statusClass == STATUS_INFORMATIONAL) return;

  // Failures and redirects skip the time, size and tree reports and go straight to the item
  // records.
  if (statusClass == STATUS_SUCCESS || statusClass == STATUS_NOT_GIVEN) {
    if (flags[FLAG_DATE] == FIELD_COUNTED && code)
      addToDaySeries(run.window, code, 1, page, bytes, p.bucketsPerDay);
    double bytes7 = in7 ? bytes : 0;
    if (flags[FLAG_BYTES] == FIELD_COUNTED) {
      if (stores.sizeRanges)
        addToRange(stores.sizeRanges, bytes, 1, in7, page, page && in7, bytes, bytes7, code);
      counters.successBytes += bytes;
      counters.successBytes7 += bytes7;
    }
    if (flags[FLAG_PROCTIME] == FIELD_COUNTED && stores.procTimeRanges)
      addToRange(stores.procTimeRanges, parsed.procTime, 1, in7, page, page && in7, bytes, bytes7,
                 code);
    feedLowMemReports(run, *line, in7, page, code, bytes);
  }

  // Item records have no class for a missing status, so such a line counts as a success there:
  // class 5 is passed on as STATUS_SUCCESS.
  unsigned recordClass = statusClass == STATUS_NOT_GIVEN ? unsigned(STATUS_SUCCESS) : statusClass;
  LineCounts counts = makeLineCounts(in7, page, code);
  for (unsigned k = 0; k < ITEM_KIND_COUNT; ++k) {
    // A kind can be present in the format without being counted. It was still filtered in
    // storeLineItem, but gets no counts here.
    if (flags[k] != FIELD_COUNTED || !isRealRecord(line->record[k]) || !stores.countScripts[k])
      continue;
    if (recordCountLine(line->record[k], counts, *stores.countScripts[k], recordClass, bytes))
      noteCountLimit(&stores);
  }
}

// Needs a line just parsed into cx, with its texts still last in their pools. Every path runs
// through finishLine and then giveBackTexts, whatever beginLine decided.
void processLine(const LineRun& run, LineContext* cx, FormatListNode* node) {
  prepareLineContext(*run.pipeline, cx);
  LineState line;
  beginLine(*run.pipeline, run.window, cx->entry, cx->parsed, node, formatTexts(cx, node), &line);
  if (line.pending & textBit(TEXT_QUERY)) {
    // A blank query field is ignored, so a query string inside the request itself is still looked
    // at.
    const char* q = parsedText(cx, TEXT_QUERY);
    if (!isBlankText(q)) line.query = q;
  }
  if (line.pending & textBit(TEXT_SECOND_HOST)) line.secondHost = parsedText(cx, TEXT_SECOND_HOST);
  // Stops at the first item that makes the line unwanted. Texts not reached keep their bits.
  for (unsigned k = 0; k < ITEM_KIND_COUNT && line.wanted; ++k)
    storeLineItem(run, cx, cx->nameScratch, k, &line);
  finishLine(run, cx, cx->parsed, &line);
  // Must come last: line.query, line.secondHost and the LOWMEM 3 names point into the pools until
  // here.
  giveBackTexts(cx, line.pending);
}

// Feeds an item whose counts are already summed up. LINEITEM is first filled as for one line, then
// its counters are overwritten with the given values; a column without a slot in this kind's map
// is dropped.
void feedLowMemItem(const LineRun& run, ItemKind kind, char* name,
                    const uint32_t values[COUNTER_COLUMNS], double bytes) {
  feedLowMem(run, [&](unsigned k, const ColumnMap& map) {
    if (k != unsigned(kind)) return false;
    fillLineItem(name, map, false, values[PAGES] != 0, values[LASTDATE], bytes);
    for (unsigned column = 0; column < COUNTER_COLUMNS; ++column)
      if (map.slot[column] != NO_SLOT) LINEITEM->own->counters[map.slot[column]] = values[column];
    return true;
  });
}

void reportCorruptLine(LineContext* cx, const char* reason, long column) {
  LineBuffer& b = cx->buffer;
  if (b.lineStart) {
    // Parsing may have stopped anywhere in the line, so reading goes back to its start to show and
    // skip the whole of it.
    b.readPos = b.lineStart;
    skipToLineEnd(cx);
    if (debugOn('C')) {
      size_t length = size_t(b.readPos - b.lineStart);
      char* end = b.lineStart + (length < MAX_CORRUPT_SHOWN ? length : MAX_CORRUPT_SHOWN);
      // The line is cut for printing by a NUL that is taken out again. In a line under 500 bytes
      // it sits on the line's end character, which skipLineEnd still has to find.
      char saved = *end;
      *end = '\0';
      debug('C', "%s", b.lineStart);
      *end = saved;
      // A column of 0 or more prints a star under that place, so 3 gives three spaces and the
      // star; a negative one prints the reason instead.
      if (column < 0)
        debug('C', "  (%s)", reason ? reason : "");
      else
        debug('C', "%*s*", int(column), "");
    }
  }
  // Counted even when the buffer has no line start, in which case nothing is shown or skipped.
  ++cx->entry->counters.count[CORRUPT_LINES];
  if (b.lineStart) skipLineEnd(cx);
}

void corruptLine(LineContext* cx, size_t furthest) {
  reportCorruptLine(cx, nullptr, long(furthest));
}

void addToRange(RangeBucket* buckets, double value, uint32_t requests, uint32_t requests7,
                uint32_t pages, uint32_t pages7, double bytes, double bytes7, TimeCode code) {
  // A negative bound ends the array, and that last bucket takes whatever exceeds the others. With
  // bounds 10, 100 and -1, the value 10 goes to the first, 11 to the second and 500 to the last.
  RangeBucket* bucket = buckets;
  while (bucket->bound > -0.5 && bucket->bound < value) ++bucket;
  // A bucket's counts stop at 4294967295, like an item's, rather than wrap when caches add up.
  auto add = [](uint32_t* count, uint32_t amount) {
    uint32_t sum;
    *count = __builtin_add_overflow(*count, amount, &sum) ? UINT32_MAX : sum;
  };
  add(&bucket->requests, requests);
  add(&bucket->requests7, requests7);
  add(&bucket->pages, pages);
  add(&bucket->pages7, pages7);
  bucket->bytes += bytes;
  bucket->bytes7 += bytes7;
  // Zero stands for no date, both in code and in a firstDate not set yet, so it must not win as
  // the earliest.
  if (code) {
    if (code > bucket->lastDate) bucket->lastDate = code;
    if (bucket->firstDate == 0 || code < bucket->firstDate) bucket->firstDate = code;
  }
}
