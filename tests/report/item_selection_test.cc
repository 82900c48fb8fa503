// Item selection: floors of every kind, the top-N cut and its ties, every sort key with the
// reverse-order tie rule, alphabetical host keys, the include list, and the not-listed record.
#include "report/item_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/item_hash.h"
#include "store/item_record.h"

namespace {

// One item with all fourteen counters (slots in DataColumn order).
struct Row {
  // A row written with fewer values, such as {"/shown", 2}, leaves the remaining fields at zero
  // and page false.
  const char* name;
  uint32_t requests = 0, requests7 = 0, pages = 0, pages7 = 0;
  double bytes = 0;
  // The later date comes first in the braces: "/a" with 2000, 1000 was last seen at 2000 and first
  // at 1000.
  TimeCode last = 0, first = 0;
  bool page = false;
};

// Appends through a pointer to the last next field, so the list keeps the order of the braces.
// That order is what the tie rules are measured against.
ItemEntry* makeRows(const std::vector<Row>& rows) {
  ItemEntry* head = nullptr;
  ItemEntry** tail = &head;
  for (const Row& row : rows) {
    auto* e = new ItemEntry{};
    e->name = strdup(row.name);
    auto* r = new ItemRecord{};
    // The array is zeroed because Row has no redirect or failure figures, and those slots must
    // still read as zero.
    r->counters = new uint32_t[COUNTER_COLUMNS]{};
    r->counters[REQUESTS] = row.requests;
    r->counters[REQUESTS7] = row.requests7;
    r->counters[PAGES] = row.pages;
    r->counters[PAGES7] = row.pages7;
    r->counters[LASTDATE] = row.last;
    r->counters[FIRSTDATE] = row.first;
    r->bytes = row.bytes;
    // Halving gives the 7-day figure a value of its own without another Row field. "/e" with 2000
    // bytes gets 1000 and so misses the 1k floor of 1024, while "/b" with 5000 gets 2500 and
    // passes.
    r->bytes7 = row.bytes / 2;
    r->itemOwned = 1;
    r->page = row.page;
    e->own = r;
    *tail = e;
    tail = &e->next;
  }
  return head;
}

// Joins the names with single spaces in list order, so one string comparison checks both
// membership and order. An empty list gives an empty string.
std::string names(const ItemEntry* list) {
  std::string out;
  for (const ItemEntry* e = list; e; e = e->next)
    out += std::string(out.empty() ? "" : " ") + e->name;
  return out;
}

// Options for a successful-requests report over the full column map. Whatever is not set here
// keeps its default, and tests of other modes change single fields afterwards.
SelectOptions optionsFor(Floor floor, SortBy sortBy, bool hostLike = false) {
  SelectOptions o;
  o.floor = floor;
  o.sortBy = sortBy;
  o.hostLike = hostLike;
  o.slots = reportSlots(&fullColumnMap(), ReportClass::SUCCESS);
  return o;
}

// Keeps names that do not start with "/hidden"; records whether page flags came through.
bool keepNotHidden(const char* name, size_t length, bool isPage, const FilterEntry*) {
  // The name arrives as pointer and length, so the string is built from exactly that many
  // characters.
  std::string n(name, length);
  // Two items of this name, one a page and one not, get different answers, which shows that the
  // flag belongs to the item and not to the name.
  if (n == "/page-only") return isPage;
  return n.rfind("/hidden", 0) != 0;
}

// Checks how a floor becomes a measure, a slot and a limit, given fixed totals and maxima instead
// of a real list.
TEST(ItemSelection, FloorThresholdByMeasureAndUnit) {
  ReportSlots slots = reportSlots(&fullColumnMap(), ReportClass::SUCCESS);
  TableTotals totals;
  // The percentages are taken from these: 0.5% of 1000 requests is 5, 10% of 200 pages is 20, and
  // 25% of 4096 bytes is 1024.
  totals.requests = 1000, totals.pages = 200, totals.bytes = 4096;
  ColumnMaxima maxima;
  // The ':' unit is relative to the largest item instead of the total, so 50 of 300 requests gives
  // 150.
  maxima.requests = 300, maxima.bytes = 2048;
  using M = FloorTest::Measure;
  struct Case {
    const char* id;
    Floor floor;
    M measure;
    uint8_t slot;
    // The whole number that counters are held against. 4.5 becomes 5, but 5.000000001 also stays
    // at 5, so a tiny excess does not push the floor up by one.
    uint32_t minimum;
    double threshold;
  } cases[] = {
      {"plain count", {20, 0, REQUESTS}, M::COUNTER, REQUESTS, 20, 20},
      {"fraction rounds up", {4.5, 0, REQUESTS}, M::COUNTER, REQUESTS, 5, 4.5},
      {"just above a whole number",
       {5.000000001, 0, REQUESTS},
       M::COUNTER,
       REQUESTS,
       5,
       5.000000001},
      {"percent of total", {0.5, '%', REQUESTS}, M::COUNTER, REQUESTS, 5, 5},
      {"percent of pages", {10, '%', PAGES}, M::COUNTER, PAGES, 20, 20},
      {"of the largest item", {50, ':', REQUESTS}, M::COUNTER, REQUESTS, 150, 150},
      {"7-day count", {3, 0, REQUESTS7}, M::COUNTER, REQUESTS7, 3, 3},
      {"bytes with mega prefix", {1, 'M', BYTES}, M::BYTES, NO_SLOT, 1048576, 1048576},
      {"bytes with kilo prefix", {2, 'k', BYTES7}, M::BYTES7, NO_SLOT, 2048, 2048},
      {"bytes percent", {25, '%', BYTES}, M::BYTES, NO_SLOT, 1024, 1024},
      {"date floor is a time code", {2000000, 0, LASTDATE}, M::COUNTER, LASTDATE, 2000000, 2000000},
      {"first date", {-3, 0, FIRSTDATE}, M::COUNTER, FIRSTDATE, 0, -3},
      {"top N", {-10, 0, REQUESTS}, M::COUNTER, REQUESTS, 0, -10},
      {"zero", {0, 0, REQUESTS}, M::COUNTER, REQUESTS, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FloorTest t = floorThreshold(c.floor, slots, totals, maxima);
    EXPECT_EQ(t.measure, c.measure);
    // Byte figures are kept outside the counter array, so their rows carry NO_SLOT and the slot is
    // not compared.
    if (c.measure == M::COUNTER) {
      EXPECT_EQ(t.slot, c.slot);
    }
    // A negative floor asks for a top-N cut or, for dates, is passed on as it is. Its minimum is
    // not part of what is checked.
    if (c.threshold >= 0) {
      EXPECT_EQ(t.minimum, c.minimum);
    }
    // The exact threshold survives beside the rounded minimum, including negative values such as
    // -10.
    EXPECT_DOUBLE_EQ(t.threshold, c.threshold);
  }
}

// The report class decides which counter stands for the count and its dates. The page slot is the
// same for a redirect report as for a successful one.
TEST(ItemSelection, SlotsFollowTheReportClass) {
  ReportSlots redirect = reportSlots(&fullColumnMap(), ReportClass::REDIRECT);
  EXPECT_EQ(redirect.count, REDIRECTS);
  EXPECT_EQ(redirect.count7, REDIRECTS7);
  EXPECT_EQ(redirect.lastDate, REDIRLASTDATE);
  EXPECT_EQ(redirect.firstDate, REDIRFIRSTDATE);
  EXPECT_EQ(redirect.pages, PAGES);
  ReportSlots failure = reportSlots(&fullColumnMap(), ReportClass::FAILURE);
  EXPECT_EQ(failure.count, FAILURES);
  EXPECT_EQ(failure.firstDate, FAILFIRSTDATE);
  ColumnMap few;
  // A map with two columns packs them into slots 0 and 1, so the failure count is found at slot 1
  // and not at its DataColumn number. Columns left out of the map answer NO_SLOT.
  buildColumnMap(1u << REQUESTS | 1u << FAILURES, &few);
  ReportSlots some = reportSlots(&few, ReportClass::FAILURE);
  EXPECT_EQ(some.count, 1);
  EXPECT_EQ(some.pages, NO_SLOT);
  EXPECT_EQ(some.lastDate, NO_SLOT);
}

// Domain names are turned round piece by piece so that names under one domain sort together.
// Numeric addresses keep their order but have each piece padded to three digits, so that 9 sorts
// before 10. A piece longer than three digits stays whole, and an empty piece moves like any
// other: "a." gives ".a".
TEST(ItemSelection, HostSortKeys) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"a.b.c", "c.b.a"},
      {"x.a.com", "com.a.x"},
      {"localhost", "localhost"},
      {"10.2.3.4", "010.002.003.004"},
      {"010.1.2.3", "010.001.002.003"},
      {"192.168.0.10", "192.168.000.010"},
      {"2001:db8::1", "2001:db8::1"},  // not a dotted number: kept
      {"1.2.3.1234", "001.002.003.1234"},
      {"[unknown domain]", "[unknown domain]"},
      {"[domain not given]", "[domain not given]"},
      {"a.", ".a"},
      {".a", "a."},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string key;
    hostSortKey(c.name, &key);
    EXPECT_EQ(key, c.key);
  }
}

// Runs one set of seven items through many floors and sort keys, checking both resulting lists and
// the figures each time.
TEST(ItemSelection, FloorsSortsAndTies) {
  // Dates: 3000 is later than 2000; bytes7 is half of bytes.
  const std::vector<Row> first = {
      {"/a", 10, 1, 5, 0, 500, 2000, 1000},    {"/b", 3, 3, 3, 1, 5000, 3000, 2500},
      {"/c", 10, 2, 0, 0, 100, 2500, 900},     {"/zero", 0, 0, 0, 0, 0, 0, 0},
      {"/d", 1, 0, 1, 1, 1048576, 1500, 1500},
  };
  const std::vector<Row> second = {
      {"/e", 10, 0, 2, 0, 2000, 2200, 2200},
      {"/f", 2, 2, 2, 2, 0, 1000, 0},
  };
  struct Case {
    const char* id;
    // A value equal to the floor passes: "/b" with 3 requests meets floor 3, and "/d" with exactly
    // 1048576 bytes meets 1 M.
    Floor floor;
    SortBy sortBy;
    const char* shown;
    // The left-out items stand in the order they fell out. In the top 3 by bytes "/d" displaces
    // "/c", then "/e" displaces "/a", and "/f" never gets in, which gives "/c /a /f".
    const char* rest;  // the second list afterwards: not listed, then rejected
    unsigned long notListed;
  } cases[] = {
      // Equal counts: the reverse of their walk order /a /c /e.
      {"floor 0 by requests", {0, 0, REQUESTS}, REQUESTS, "/e /c /a /b /f /d", "/zero", 0},
      {"floor 3 by requests", {3, 0, REQUESTS}, REQUESTS, "/e /c /a /b", "/d /f /zero", 2},
      {"fraction rounds up", {2.5, 0, REQUESTS}, REQUESTS, "/e /c /a /b", "/d /f /zero", 2},
      {"percent of total", {20, '%', REQUESTS}, REQUESTS, "/e /c /a", "/b /d /f /zero", 3},
      {"of the largest", {50, ':', REQUESTS}, REQUESTS, "/e /c /a", "/b /d /f /zero", 3},
      {"7-day count", {2, 0, REQUESTS7}, REQUESTS7, "/b /f /c", "/a /d /e /zero", 3},
      {"pages", {2, 0, PAGES}, PAGES, "/a /b /f /e", "/c /d /zero", 2},
      {"7-day pages", {1, 0, PAGES7}, PAGES7, "/f /d /b", "/a /c /e /zero", 3},
      {"one megabyte", {1, 'M', BYTES}, BYTES, "/d", "/a /b /c /e /f /zero", 5},
      {"bytes sorted", {100, 0, BYTES}, BYTES, "/d /b /e /a /c", "/f /zero", 1},
      {"7-day bytes", {1, 'k', BYTES7}, BYTES7, "/d /b", "/a /c /e /f /zero", 4},
      {"last date floor", {2200, 0, LASTDATE}, LASTDATE, "/b /c /e", "/a /d /f /zero", 3},
      {"first date sort", {0, 0, REQUESTS}, FIRSTDATE, "/b /e /d /a /c /f", "/zero", 0},
      {"alphabetical", {0, 0, REQUESTS}, ALPHABETICAL, "/a /b /c /d /e /f", "/zero", 0},
      {"random keeps walk order", {0, 0, REQUESTS}, RANDOM, "/a /b /c /d /e /f", "/zero", 0},
      // Top N: at the cut-off among equal values the first met stays; sorted by its own
      // measure the list is largest first with equal values as met.
      {"top 2 by requests", {-2, 0, REQUESTS}, REQUESTS, "/a /c", "/b /d /e /f /zero", 4},
      {"top 4 random", {-4, 0, REQUESTS}, RANDOM, "/a /c /e /b", "/d /f /zero", 2},
      {"top 4 sorted alphabetically",
       {-4, 0, REQUESTS},
       ALPHABETICAL,
       "/a /b /c /e",
       "/d /f /zero",
       2},
      // Sorted by another count the kept list (smallest first, equal values latest met first:
      // /b /e /c /a) is reversed before the stable sort: /a /c /e /b, then by 7-day count.
      {"top 4 by 7-day count", {-4, 0, REQUESTS}, REQUESTS7, "/b /c /a /e", "/d /f /zero", 2},
      {"more wanted than there are", {-10, 0, REQUESTS}, REQUESTS, "/a /c /e /b /f /d", "/zero", 0},
      {"two most recent", {-2, 0, LASTDATE}, LASTDATE, "/b /c", "/a /d /e /f /zero", 4},
      {"top 3 by bytes skips zero", {-3, 0, BYTES}, BYTES, "/d /b /e", "/c /a /f /zero", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Both lists are built anew for each case because the selection relinks the entries.
    ItemEntry* a = makeRows(first);
    ItemEntry* b = makeRows(second);
    SelectFigures figures;
    SelectResult result;
    // The two lists are walked as one, the first before the second. On return the first holds what
    // is shown and the second everything else, whichever list an entry came from.
    selectItems(&a, &b, optionsFor(c.floor, c.sortBy), &figures, &result);
    EXPECT_EQ(names(a), c.shown);
    EXPECT_EQ(names(b), c.rest);
    EXPECT_EQ(result.notListed, c.notListed);
    // Each name in the table holds exactly one slash, so counting slashes counts the expected
    // items.
    EXPECT_EQ(result.shown,
              static_cast<unsigned long>(std::count(c.shown, c.shown + strlen(c.shown), '/')));
    // Totals and maxima cover every accepted item, shown or not.
    EXPECT_EQ(figures.totals.requests, 36);
    // The maxima are those of the items, raised by the not-listed row.
    EXPECT_EQ(figures.maxima.requests, std::max<uint64_t>(10, result.record.requests));
    EXPECT_EQ(figures.latest, 3000u);
    // "/f" is accepted with a first date of 0, yet the earliest is 900 from "/c", so a zero date
    // does not take part in the minimum.
    EXPECT_EQ(figures.earliest, 900u);
  }
}

TEST(ItemSelection, NotListedRecordSumsTheLeftOut) {
  // With room for one item, "/b" and "/c" tie at 4000000000 and "/b" stays because it was met
  // first. "/a", "/c" and "/d" make up the record.
  ItemEntry* a = makeRows({{"/a", 1000000000u, 5, 10, 1, 100, 5000, 4000},
                           {"/b", 4000000000u, 0, 0, 0, 10, 3000, 0},
                           {"/c", 4000000000u, 7, 3, 2, 20, 6000, 2000},
                           {"/d", 1, 1, 1, 1, 30, 100, 50}});
  ItemEntry* b = nullptr;
  SelectFigures figures;
  SelectResult result;
  selectItems(&a, &b, optionsFor({-1, 0, REQUESTS}, REQUESTS), &figures, &result);
  EXPECT_EQ(names(a), "/b");
  EXPECT_EQ(result.notListed, 3u);
  const NotListedRecord& r = result.record;
  // 1000000000 + 4000000000 + 1.
  EXPECT_EQ(r.requests, 5000000001u);  // past 2^32: the not-listed row sums in 64 bits
  EXPECT_EQ(r.requests7, 13u);
  EXPECT_EQ(r.pages, 14u);
  EXPECT_EQ(r.pages7, 4u);
  EXPECT_DOUBLE_EQ(r.bytes, 150);
  EXPECT_DOUBLE_EQ(r.bytes7, 75);
  // Dates are not summed: the record takes the latest last date, from "/c", and the earliest first
  // date, from "/d".
  EXPECT_EQ(r.lastDate, 6000u);
  EXPECT_EQ(r.firstDate, 50u);
  // The maxima are raised so that the not-listed row fits its columns.
  EXPECT_EQ(figures.maxima.requests, 5000000001u);
  EXPECT_EQ(figures.maxima.pages, 14u);
  EXPECT_DOUBLE_EQ(figures.maxima.bytes, 150);
  // The totals also include the shown "/b", hence 4000000000 more than the record.
  EXPECT_DOUBLE_EQ(figures.totals.requests, 9000000001.0);
}

TEST(ItemSelection, IncludeListAndRecordsDecideWhatIsAccepted) {
  ItemEntry* a =
      makeRows({{"/shown", 2}, {"/hidden/x", 9}, {"/page-only", 4, 0, 4, 0, 0, 0, 0, true}});
  ItemEntry* b = makeRows({{"/page-only", 3}});  // same name, not a page: rejected
  // This entry has a name but no record of its own, and it is put in front of the second list. It
  // must end up among the rejected.
  auto* none = new ItemEntry{};
  none->name = strdup("/no-record");
  none->next = b;
  b = none;
  SelectOptions o = optionsFor({0, 0, REQUESTS}, REQUESTS);
  static int dummyChain;
  // The pointer merely has to be non-null to stand for an include list. keepNotHidden leaves that
  // parameter unnamed and does not look at it.
  o.include = reinterpret_cast<const FilterEntry*>(&dummyChain);
  o.keep = keepNotHidden;
  SelectFigures figures;
  SelectResult result;
  selectItems(&a, &b, o, &figures, &result);
  EXPECT_EQ(names(a), "/page-only /shown");
  EXPECT_EQ(names(b), "/hidden/x /no-record /page-only");
  // Rejected items are not the same as not-listed ones: three entries are in the second list, but
  // none counts for the not-listed row.
  EXPECT_EQ(result.notListed, 0u);
  EXPECT_EQ(figures.totals.requests, 6);  // rejected items count nowhere
}

TEST(ItemSelection, HostLikeAlphabeticalKeepsNamesAsCounted) {
  ItemEntry* a = makeRows({{"a.b.org", 1},
                           {"010.1.2.3", 1},
                           {"x.a.com", 1},
                           {"9.1.1.1", 1},
                           {"2001:db8::1", 1},
                           {"c.a.com", 1},
                           {"10.1.2.4", 1}});
  ItemEntry* b = nullptr;
  SelectFigures figures;
  SelectResult result;
  selectItems(&a, &b, optionsFor({0, 0, REQUESTS}, ALPHABETICAL, true), &figures, &result);
  // 009.. < 010.001.002.003 < 010.001.002.004 < 2001:db8::1 < com.a.c < com.a.x < org.b.a
  EXPECT_EQ(names(a), "9.1.1.1 010.1.2.3 10.1.2.4 2001:db8::1 c.a.com x.a.com a.b.org");
  // Not host-like: the names byte by byte.
  ItemEntry* c = makeRows({{"x.a.com", 1}, {"a.b.org", 1}, {"10.1.1.1", 1}, {"9.1.1.1", 1}});
  selectItems(&c, &b, optionsFor({0, 0, REQUESTS}, ALPHABETICAL), &figures, &result);
  EXPECT_EQ(names(c), "10.1.1.1 9.1.1.1 a.b.org x.a.com");
}

TEST(ItemSelection, KeepOrderTakesEveryBucketAsItComes) {
  ItemEntry* a = makeRows({{"0", 0}, {"10", 5, 0, 0, 0, 50}, {"100", 0}, {"1k", 2, 0, 0, 0, 900}});
  ItemEntry* b = nullptr;
  // A top-1 floor and an alphabetical sort would both change this list if they were applied, so
  // the unchanged result shows that keepOrder overrides them. Buckets with no requests stay as
  // well.
  SelectOptions o = optionsFor({-1, 0, REQUESTS}, ALPHABETICAL);
  o.keepOrder = true;
  SelectFigures figures;
  SelectResult result;
  selectItems(&a, &b, o, &figures, &result);
  EXPECT_EQ(names(a), "0 10 100 1k");
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(result.notListed, 0u);
  EXPECT_EQ(figures.totals.requests, 7);
  EXPECT_DOUBLE_EQ(figures.maxima.bytes, 900);
}

// Below the top level the floor is measured against figures handed in from above. 10% of 200 is
// 20, so 30 passes and 5 does not. This level's own total of 35 would have given 3.5 and let both
// through.
TEST(ItemSelection, DeeperLevelKeepsTheTopLevelFigures) {
  ItemEntry* a = makeRows({{"x=1", 30}, {"x=2", 5}});
  ItemEntry* b = nullptr;
  SelectOptions o = optionsFor({10, '%', REQUESTS}, REQUESTS);
  o.topLevel = false;
  o.wantNotListed = false;
  SelectFigures figures;
  figures.totals.requests = 200;  // 10% of the report total: 20
  SelectResult result;
  selectItems(&a, &b, o, &figures, &result);
  EXPECT_EQ(names(a), "x=1");
  // "x=2" was left out, but with wantNotListed off it is not counted.
  EXPECT_EQ(result.notListed, 0u);
  EXPECT_EQ(figures.totals.requests, 200);
}

}  // namespace
