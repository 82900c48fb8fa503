// Item selection: the include test, totals and maxima, floors, the top-N cut, the sort with
// its tie rule and the not-listed record. Items are sorted as arrays of pointers (with their
// key beside them where the key is a number), never by copying names.
#include "report/item_selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "report/hierarchies.h"
#include "store/item_hash.h"
#include "store/item_record.h"

namespace {

constexpr TimeCode NO_EARLIEST = std::numeric_limits<TimeCode>::max();

uint64_t addCapped(uint64_t a, uint64_t b) {
  return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

// Appends entries to a list through a tail pointer, keeping their order.
struct ListBuilder {
  ItemEntry* head = nullptr;
  ItemEntry** tail = &head;
  void append(ItemEntry* e) {
    *tail = e;
    tail = &e->next;
  }
  ItemEntry* finish() {
    *tail = nullptr;
    return head;
  }
};

// The sort keys in order of their kind.
enum class KeyKind { COUNTER, BYTES, BYTES7, ALPHABETICAL, NONE };

KeyKind keyKindOf(SortBy sortBy) {
  switch (sortBy) {
    case BYTES:
      return KeyKind::BYTES;
    case BYTES7:
      return KeyKind::BYTES7;
    case ALPHABETICAL:
      return KeyKind::ALPHABETICAL;
    case RANDOM:
      return KeyKind::NONE;
    default:
      return KeyKind::COUNTER;
  }
}

// The slot a counting sort key reads; any code that is not one of the five named counts
// means the first date.
uint8_t sortSlot(SortBy sortBy, const ReportSlots& slots) {
  switch (sortBy) {
    case REQUESTS:
      return slots.count;
    case REQUESTS7:
      return slots.count7;
    case PAGES:
      return slots.pages;
    case PAGES7:
      return slots.pages7;
    case LASTDATE:
      return slots.lastDate;
    default:
      return slots.firstDate;
  }
}

// Sorts by a numeric key, largest first, stable: the caller has reversed the items, so equal
// items end up in the reverse of their order before the sort.
template <typename Key, typename KeyOf>
void sortByNumber(std::vector<ItemEntry*>* items, KeyOf keyOf) {
  std::vector<std::pair<Key, ItemEntry*>> keyed;
  keyed.reserve(items->size());
  for (ItemEntry* e : *items) keyed.emplace_back(keyOf(e), e);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) (*items)[i] = keyed[i].second;
}

// The first eight bytes of text[0, length) as a number that orders like the bytes (missing
// bytes count as 0, which sorts before every other byte, as the end of a name does).
uint64_t prefixOf(const char* text, size_t length) {
  uint64_t prefix = 0;
  for (size_t i = 0; i < 8; ++i)
    prefix = prefix << 8 | (i < length ? static_cast<unsigned char>(text[i]) : 0u);
  return prefix;
}

// Sorts by byte-wise order of a text per item (the name, or its host key), smallest first,
// stable. The first eight bytes are compared as a number beside the pointer, so most
// comparisons never leave the sorted array.
void sortByText(std::vector<ItemEntry*>* items, bool hostKeys) {
  struct Keyed {
    uint64_t prefix, prefix2;
    size_t offset, length;  // of the text in keys (host keys) or the name
    ItemEntry* entry;
  };
  std::string keys;
  std::vector<Keyed> keyed;
  keyed.reserve(items->size());
  for (ItemEntry* e : *items) {
    if (hostKeys) {
      size_t offset = keys.size();
      hostSortKey(e->name, &keys);
      keyed.push_back({0, 0, offset, keys.size() - offset, e});
    } else {
      keyed.push_back({0, 0, 0, std::strlen(e->name), e});
    }
  }
  const char* base = keys.data();
  auto textOf = [base, hostKeys](const Keyed& k) {
    return hostKeys ? base + k.offset : k.entry->name;
  };
  // The bytes every text begins with decide nothing: the sixteen compared as two numbers are
  // the first ones after them (names of one site tend to share "/section" or "www.").
  size_t shared = keyed.empty() ? 0 : keyed[0].length;
  for (const Keyed& k : keyed) {
    const char* a = textOf(keyed[0]);
    const char* b = textOf(k);
    size_t n = std::min(shared, k.length);
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    shared = i;
  }
  for (Keyed& k : keyed) {
    const size_t rest = k.length - shared;
    k.prefix = prefixOf(textOf(k) + shared, rest);
    k.prefix2 = rest > 8 ? prefixOf(textOf(k) + shared + 8, rest - 8) : 0;
  }
  const size_t skip = shared + 16;
  std::stable_sort(keyed.begin(), keyed.end(), [&textOf, skip](const Keyed& a, const Keyed& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.prefix2 != b.prefix2) return a.prefix2 < b.prefix2;
    if (a.length <= skip || b.length <= skip) return a.length < b.length;
    const size_t common = std::min(a.length, b.length) - skip;
    int c = std::memcmp(textOf(a) + skip, textOf(b) + skip, common);
    return c != 0 ? c < 0 : a.length < b.length;
  });
  for (size_t i = 0; i < keyed.size(); ++i) (*items)[i] = keyed[i].entry;
}

// Sorts items (in their order before the sort) by sortBy; RANDOM leaves them as they are.
void sortItems(std::vector<ItemEntry*>* items, SortBy sortBy, const ReportSlots& slots,
               bool hostLike) {
  const KeyKind kind = keyKindOf(sortBy);
  if (kind == KeyKind::NONE || items->size() < 2) return;
  std::reverse(items->begin(), items->end());
  switch (kind) {
    case KeyKind::COUNTER: {
      const uint8_t slot = sortSlot(sortBy, slots);
      sortByNumber<uint32_t>(items, [slot](const ItemEntry* e) { return slotValue(e->own, slot); });
      break;
    }
    case KeyKind::BYTES:
      sortByNumber<double>(items, [](const ItemEntry* e) { return e->own->bytes; });
      break;
    case KeyKind::BYTES7:
      sortByNumber<double>(items, [](const ItemEntry* e) { return e->own->bytes7; });
      break;
    case KeyKind::ALPHABETICAL:
      sortByText(items, hostLike);
      break;
    case KeyKind::NONE:
      break;
  }
}

double measureOf(const ItemEntry* e, const FloorTest& test) {
  switch (test.measure) {
    case FloorTest::Measure::BYTES:
      return e->own->bytes;
    case FloorTest::Measure::BYTES7:
      return e->own->bytes7;
    case FloorTest::Measure::COUNTER:
      break;
  }
  return slotValue(e->own, test.slot);
}

bool reachesFloor(const ItemEntry* e, const FloorTest& test, const ReportSlots& slots) {
  if (test.threshold <= 0.5) return slotValue(e->own, slots.count) >= 1;
  if (test.measure != FloorTest::Measure::COUNTER) return measureOf(e, test) >= test.threshold;
  return slotValue(e->own, test.slot) >= test.minimum;
}

void addToNotListed(NotListedRecord* r, const ItemRecord* own, const ReportSlots& slots) {
  r->requests = addCapped(r->requests, slotValue(own, slots.count));
  r->requests7 = addCapped(r->requests7, slotValue(own, slots.count7));
  r->pages = addCapped(r->pages, slotValue(own, slots.pages));
  r->pages7 = addCapped(r->pages7, slotValue(own, slots.pages7));
  r->bytes += own->bytes;
  r->bytes7 += own->bytes7;
  r->lastDate = std::max(r->lastDate, slotValue(own, slots.lastDate));
  TimeCode first = slotValue(own, slots.firstDate);
  if (first != 0 && (r->firstDate == 0 || first < r->firstDate)) r->firstDate = first;
}

void addToFigures(SelectFigures* f, const ItemRecord* own, const ReportSlots& slots) {
  const uint64_t values[4] = {slotValue(own, slots.count), slotValue(own, slots.count7),
                              slotValue(own, slots.pages), slotValue(own, slots.pages7)};
  f->totals.requests += values[0];
  f->totals.requests7 += values[1];
  f->totals.pages += values[2];
  f->totals.pages7 += values[3];
  f->totals.bytes += own->bytes;
  f->totals.bytes7 += own->bytes7;
  ColumnMaxima& m = f->maxima;
  m.requests = std::max(m.requests, values[0]);
  m.requests7 = std::max(m.requests7, values[1]);
  m.pages = std::max(m.pages, values[2]);
  m.pages7 = std::max(m.pages7, values[3]);
  m.bytes = std::max(m.bytes, own->bytes);
  m.bytes7 = std::max(m.bytes7, own->bytes7);
  f->latest = std::max(f->latest, slotValue(own, slots.lastDate));
  TimeCode first = slotValue(own, slots.firstDate);
  if (first != 0 && first < f->earliest) f->earliest = first;
}

void raiseMaxima(ColumnMaxima* m, const NotListedRecord& r) {
  m->requests = std::max(m->requests, r.requests);
  m->requests7 = std::max(m->requests7, r.requests7);
  m->pages = std::max(m->pages, r.pages);
  m->pages7 = std::max(m->pages7, r.pages7);
  m->bytes = std::max(m->bytes, r.bytes);
  m->bytes7 = std::max(m->bytes7, r.bytes7);
}

bool passesInclude(const ItemEntry* e, const SelectOptions& o) {
  if (!o.keep || !o.include) return true;
  const char* name = o.testName ? o.testName(e, o.nameContext) : e->name;
  return o.keep(name, std::strlen(name), e->own->page != 0, o.include);
}

// The top-N cut: keeps the n items with the largest measure, the first met winning among
// equal values; the others go to notListed in the order they leave. A binary heap ordered
// like the sorted list of kept items, so the same items leave at the same moments as they
// would from that list. Returns the kept items smallest first, equal values latest met first.
std::vector<ItemEntry*> topItems(const std::vector<ItemEntry*>& accepted, const FloorTest& test,
                                 double n, std::vector<ItemEntry*>* notListed) {
  struct Candidate {
    double value;
    size_t met;
    ItemEntry* entry;
  };
  // a before b in the ascending list of kept items.
  auto before = [](const Candidate& a, const Candidate& b) {
    return a.value < b.value || (a.value == b.value && a.met > b.met);
  };
  auto heapOrder = [&before](const Candidate& a, const Candidate& b) { return before(b, a); };
  const size_t limit =
      n >= static_cast<double>(accepted.size()) ? accepted.size() : static_cast<size_t>(n);
  std::vector<Candidate> heap;
  heap.reserve(limit);
  for (size_t i = 0; i < accepted.size(); ++i) {
    Candidate c{measureOf(accepted[i], test), i, accepted[i]};
    if (c.value <= 0) {
      notListed->push_back(c.entry);
    } else if (heap.size() < limit) {
      heap.push_back(c);
      std::push_heap(heap.begin(), heap.end(), heapOrder);
    } else if (heap.empty() || before(c, heap.front())) {
      notListed->push_back(c.entry);
    } else {
      std::pop_heap(heap.begin(), heap.end(), heapOrder);
      notListed->push_back(heap.back().entry);
      heap.back() = c;
      std::push_heap(heap.begin(), heap.end(), heapOrder);
    }
  }
  std::sort(heap.begin(), heap.end(), before);
  std::vector<ItemEntry*> kept;
  kept.reserve(heap.size());
  for (const Candidate& c : heap) kept.push_back(c.entry);
  return kept;
}

}  // namespace

ReportSlots reportSlots(const ColumnMap* map, ReportClass statusClass) {
  ReportSlots s;
  s.pages = slotOf(map, PAGES);
  s.pages7 = slotOf(map, PAGES7);
  switch (statusClass) {
    case ReportClass::REDIRECT:
      s.count = slotOf(map, REDIRECTS), s.count7 = slotOf(map, REDIRECTS7);
      s.lastDate = slotOf(map, REDIRLASTDATE), s.firstDate = slotOf(map, REDIRFIRSTDATE);
      break;
    case ReportClass::FAILURE:
      s.count = slotOf(map, FAILURES), s.count7 = slotOf(map, FAILURES7);
      s.lastDate = slotOf(map, FAILLASTDATE), s.firstDate = slotOf(map, FAILFIRSTDATE);
      break;
    default:
      s.count = slotOf(map, REQUESTS), s.count7 = slotOf(map, REQUESTS7);
      s.lastDate = slotOf(map, LASTDATE), s.firstDate = slotOf(map, FIRSTDATE);
      break;
  }
  return s;
}

ReportSlots arraySlots() {
  ReportSlots s;
  s.count = REQUESTS, s.count7 = REQUESTS7, s.pages = PAGES, s.pages7 = PAGES7;
  s.lastDate = LASTDATE, s.firstDate = FIRSTDATE;
  return s;
}

uint32_t slotValue(const ItemRecord* record, uint8_t slot) {
  return slot == NO_SLOT || !record || !record->counters ? 0 : record->counters[slot];
}

FloorTest floorThreshold(const Floor& floor, const ReportSlots& slots, const TableTotals& totals,
                         const ColumnMaxima& maxima) {
  FloorTest test;
  double t = floor.value;
  auto scale = [&t, &floor](double total, double largest) {
    if (floor.unit == '%') t *= total * 0.01;
    if (floor.unit == ':') t *= largest * 0.01;
  };
  switch (floor.quantity) {
    case REQUESTS:
      test.slot = slots.count;
      scale(totals.requests, maxima.requests);
      break;
    case REQUESTS7:
      test.slot = slots.count7;
      scale(totals.requests7, maxima.requests7);
      break;
    case PAGES:
      test.slot = slots.pages;
      scale(totals.pages, maxima.pages);
      break;
    case PAGES7:
      test.slot = slots.pages7;
      scale(totals.pages7, maxima.pages7);
      break;
    case LASTDATE:
      test.slot = slots.lastDate;
      break;
    case BYTES:
    case BYTES7: {
      const bool seven = floor.quantity == BYTES7;
      test.measure = seven ? FloorTest::Measure::BYTES7 : FloorTest::Measure::BYTES;
      scale(seven ? totals.bytes7 : totals.bytes, seven ? maxima.bytes7 : maxima.bytes);
      static constexpr char kPrefixes[] = "kMGTPEZY";  // k is 1024 to the power 1
      if (const char* p = floor.unit ? std::strchr(kPrefixes, floor.unit) : nullptr)
        for (long power = p - kPrefixes + 1; power > 0; --power) t *= 1024;
      break;
    }
    default:  // FIRSTDATE and any other code
      test.slot = slots.firstDate;
      break;
  }
  test.threshold = t;
  if (t >= 0) {
    double n = std::floor(t + 1 - 0.00000001);
    test.minimum =
        n >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(n);
  }
  return test;
}

bool isDomainPlaceholder(const char* name) {
  return std::strcmp(name, kUnknownDomain) == 0 || std::strcmp(name, kDomainNotGiven) == 0;
}

void hostSortKey(const char* name, std::string* key) {
  const size_t length = std::strlen(name);
  if (isDomainPlaceholder(name)) {
    key->append(name, length);
    return;
  }
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (length > 0 && isDigit(name[0]) && isDigit(name[length - 1])) {
    // Numbers from the first to the last, each three digits wide.
    for (size_t start = 0;;) {
      size_t end = start;
      bool number = true;
      for (; end < length && name[end] != '.'; ++end) number = number && isDigit(name[end]);
      if (number && end > start) {
        while (start + 1 < end && name[start] == '0') ++start;
        for (size_t digits = end - start; digits < 3; ++digits) key->push_back('0');
      }
      key->append(name + start, end - start);
      if (end == length) break;
      key->push_back('.');
      start = end + 1;
    }
    return;
  }
  // Labels from the last to the first.
  for (size_t end = length;;) {
    size_t start = end;
    while (start > 0 && name[start - 1] != '.') --start;
    key->append(name + start, end - start);
    if (start == 0) break;
    key->push_back('.');
    end = start - 1;
  }
}

void selectItems(ItemEntry** first, ItemEntry** second, const SelectOptions& o,
                 SelectFigures* figures, SelectResult* result) {
  *result = SelectResult{};
  if (o.topLevel) {
    *figures = SelectFigures{};
    figures->earliest = NO_EARLIEST;
  }
  // The accepted items wait as a list through next, not in an array: a report of millions
  // of items would need an array as large as the list, and most items leave by the floor.
  // A floor that is a plain number (neither "%" nor ":") is known before the totals, so the
  // items below it leave during the first walk.
  ListBuilder rest;  // the items below the floor in the order they leave, then the rejected
  size_t notListed = 0;
  auto leave = [&](ItemEntry* e) {
    if (o.wantNotListed) addToNotListed(&result->record, e->own, o.slots);
    rest.append(e);
    ++notListed;
  };
  const bool floorKnown = !o.keepOrder && o.floor.unit != '%' && o.floor.unit != ':';
  const FloorTest knownTest =
      floorKnown ? floorThreshold(o.floor, o.slots, TableTotals{}, ColumnMaxima{}) : FloorTest{};
  const bool floorFirst = floorKnown && knownTest.threshold >= 0;
  std::vector<ItemEntry*> shown;
  ListBuilder accepted;
  size_t acceptedCount = 0;
  ListBuilder rejected;
  for (ItemEntry* list : {*first, *second}) {
    for (ItemEntry* e = list; e;) {
      // The walk waits on memory: the entry after next and the next record are fetched
      // while this one is looked at (the one after next was asked for one entry ago).
      ItemEntry* next = e->next;
      if (next) {
        __builtin_prefetch(next->next);
        __builtin_prefetch(next->own);
      }
      const bool real = hasOwnRecord(e);
      if (real && (o.keepOrder || (slotValue(e->own, o.slots.count) != 0 && passesInclude(e, o)))) {
        if (o.topLevel) addToFigures(figures, e->own, o.slots);
        if (!floorFirst) {
          accepted.append(e);
          ++acceptedCount;
        } else if (reachesFloor(e, knownTest, o.slots)) {
          shown.push_back(e);
        } else {
          leave(e);
        }
      } else {
        rejected.append(e);
      }
      e = next;
    }
  }
  if (o.topLevel && figures->earliest == NO_EARLIEST) figures->earliest = 0;

  ItemEntry* const acceptedList = accepted.finish();
  if (o.keepOrder) {
    shown.reserve(acceptedCount);
    for (ItemEntry* e = acceptedList; e; e = e->next) shown.push_back(e);
  } else if (floorFirst) {
    sortItems(&shown, o.sortBy, o.slots, o.hostLike);
  } else {
    const FloorTest test = floorThreshold(o.floor, o.slots, figures->totals, figures->maxima);
    if (test.threshold >= 0) {
      // The kept items stay in walk order.
      for (ItemEntry* e = acceptedList; e;) {
        ItemEntry* next = e->next;
        if (reachesFloor(e, test, o.slots))
          shown.push_back(e);
        else
          leave(e);
        e = next;
      }
      sortItems(&shown, o.sortBy, o.slots, o.hostLike);
    } else {
      std::vector<ItemEntry*> candidates;
      candidates.reserve(acceptedCount);
      for (ItemEntry* e = acceptedList; e; e = e->next) candidates.push_back(e);
      std::vector<ItemEntry*> left;
      const double n = std::trunc(0.00000001 - test.threshold);
      shown = topItems(candidates, test, n, &left);
      for (ItemEntry* e : left) leave(e);
      if (o.sortBy == o.floor.quantity || o.sortBy == RANDOM)
        std::reverse(shown.begin(), shown.end());
      else
        sortItems(&shown, o.sortBy, o.slots, o.hostLike);
    }
  }

  ListBuilder shownList;
  for (ItemEntry* e : shown) shownList.append(e);
  *first = shownList.finish();
  result->shown = shown.size();

  result->notListed = o.wantNotListed ? notListed : 0;
  if (o.topLevel && o.wantNotListed && notListed > 0) raiseMaxima(&figures->maxima, result->record);
  *rest.tail = rejected.finish();
  *second = rest.head;
}
