// Records: counting a line by class, dates, bytes, merging, copying, the sentinels and the
// saturation of counts at the 32-bit boundary.
#include "store/item_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/item_hash.h"

namespace {

// Copies the first n counters into a vector, so that a record can be compared in one expectation.
// Pass n for a record made with fewer columns than COUNTER_COLUMNS.
std::vector<uint32_t> counters(const ItemRecord* r, unsigned n = COUNTER_COLUMNS) {
  return std::vector<uint32_t>(r->counters, r->counters + n);
}

TEST(ItemRecord, NewRecordIsZeroAndOwned) {
  ItemRecord* r = recordNew(5, true);
  EXPECT_EQ(counters(r, 5), std::vector<uint32_t>(5, 0));
  EXPECT_EQ(r->bytes, 0);
  EXPECT_EQ(r->itemOwned, 1);
  EXPECT_EQ(r->page, 1);
}

// One line of 300 bytes counted on a zero record. In expect, indexes 0 to 7 are counts and 8 to 13
// dates: a success writes its time at 8 and 11, a redirect at 9 and 12, a failure at 10 and 13.
struct CountCase {
  const char* id;
  unsigned statusClass;
  bool in7, page;
  TimeCode code;
  std::vector<uint32_t> expect;  // the 14 counters after one line on a zero record
  // Only a success adds its bytes, and bytes7 takes them only if in7 is set too: the failure case
  // has in7 true and still expects 0 for both.
  double bytes, bytes7;
};

// clang-format off
const CountCase kCountCases[] = {
  {"success-7day-page", STATUS_SUCCESS, true, true, 5000,
   {1, 1, 1, 1, 0, 0, 0, 0, 5000, 0, 0, 5000, 0, 0}, 300, 300},
  {"success-old",       STATUS_SUCCESS, false, true, 4000,
   {1, 0, 1, 0, 0, 0, 0, 0, 4000, 0, 0, 4000, 0, 0}, 300, 0},
  {"failure",           STATUS_FAILURE, true, true, 5000,
   {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 5000, 0, 0, 5000}, 0, 0},
  {"redirect",          STATUS_REDIRECT, false, false, 6000,
   {0, 0, 0, 0, 1, 0, 0, 0, 0, 6000, 0, 0, 6000, 0}, 0, 0},
  {"informational",     STATUS_INFORMATIONAL, true, true, 6000,
   std::vector<uint32_t>(14, 0), 0, 0},
  {"not-counted",       STATUS_UNCOUNTED, true, true, 6000,
   std::vector<uint32_t>(14, 0), 0, 0},
};
// clang-format on

TEST(ItemRecord, CountLineUpdatesOnlyItsClass) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.id);
    // Each case needs a record of its own, because expect describes one line on zeros.
    ItemRecord* r = recordNew(COUNTER_COLUMNS, false);
    recordCountLine(r, makeLineCounts(c.in7, c.page, c.code), fullCountScript(), c.statusClass,
                    300);
    EXPECT_EQ(counters(r), c.expect);
    EXPECT_EQ(r->bytes, c.bytes);
    EXPECT_EQ(r->bytes7, c.bytes7);
  }
}

TEST(ItemRecord, DatesKeepLatestAndEarliestNonZero) {
  ItemRecord* r = recordNew(COUNTER_COLUMNS, false);
  const CountScript& s = fullCountScript();
  recordCountLine(r, makeLineCounts(false, false, 0), s, STATUS_SUCCESS, 0);
  EXPECT_EQ(r->counters[FIRSTDATE], 0u);  // a 0 time code leaves the first date unset
  recordCountLine(r, makeLineCounts(false, false, 7000), s, STATUS_SUCCESS, 0);
  EXPECT_EQ(r->counters[FIRSTDATE], 7000u);  // a counter of 0 takes the first non-zero date
  // Numerically 0 is below 7000, but it stands for no date, so it must not become the earliest.
  recordCountLine(r, makeLineCounts(false, false, 0), s, STATUS_SUCCESS, 0);
  recordCountLine(r, makeLineCounts(false, false, 6000), s, STATUS_SUCCESS, 0);
  // Read as a signed number this would be -16, which would lose against 7000 as the latest date
  // and replace 6000 as the earliest.
  recordCountLine(r, makeLineCounts(false, false, 0xFFFFFFF0u), s, STATUS_SUCCESS, 0);
  EXPECT_EQ(r->counters[FIRSTDATE], 6000u);
  EXPECT_EQ(r->counters[LASTDATE], 0xFFFFFFF0u);  // compared unsigned
  // Lines without a time still count: two of these five had time code 0.
  EXPECT_EQ(r->counters[REQUESTS], 5u);
}

TEST(ItemRecord, CountsFollowTheKindsSlots) {
  ColumnMap map;
  buildColumnMap((1u << PAGES) | (1u << FAILURES), &map);  // slots: PAGES 0, FAILURES 1
  CountScript script;
  buildCountScript(map, &script);
  // Only two counters exist here, so the script has to write by the map's slots; FAILURES goes to
  // slot 1, not to its place in a full record.
  ItemRecord* r = recordNew(map.ncols, false);
  recordCountLine(r, makeLineCounts(true, true, 9), script, STATUS_SUCCESS, 10);
  recordCountLine(r, makeLineCounts(true, true, 9), script, STATUS_FAILURE, 10);
  recordCountLine(r, makeLineCounts(true, true, 9), script, STATUS_FAILURE, 10);
  // The page flag is set on all three lines, but the two failures leave PAGES at 1 and add no
  // bytes.
  EXPECT_EQ(counters(r, 2), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(r->bytes, 10);
}

TEST(ItemRecord, CountsStopAtTheLargest32BitValue) {
  ItemRecord* r = recordNew(COUNTER_COLUMNS, false);
  // One below the limit: the first line reaches 0xFFFFFFFF exactly and the second is the one that
  // loses a count.
  r->counters[REQUESTS] = 0xFFFFFFFEu;
  const CountScript& s = fullCountScript();
  // Reaching the limit loses nothing; only an addition past it says so.
  EXPECT_FALSE(recordCountLine(r, makeLineCounts(true, false, 1), s, STATUS_SUCCESS, 0));
  EXPECT_EQ(r->counters[REQUESTS], 0xFFFFFFFFu);
  EXPECT_TRUE(recordCountLine(r, makeLineCounts(true, false, 1), s, STATUS_SUCCESS, 0));
  EXPECT_EQ(r->counters[REQUESTS], 0xFFFFFFFFu);
  // Each counter stops on its own: the line that reported a loss was still counted here.
  EXPECT_EQ(r->counters[REQUESTS7], 2u);

  // Twice 0x80000000 is 2^32, one more than a counter holds, so the first addition fits and the
  // second is cut to the limit.
  LineCounts cached = {{0x80000000u, 0, 0x80000000u, 0, 0, 0}};  // cache-file totals
  ItemRecord* t = recordNew(COUNTER_COLUMNS, false);
  EXPECT_FALSE(recordCountLine(t, cached, s, STATUS_SUCCESS, 0));
  EXPECT_TRUE(recordCountLine(t, cached, s, STATUS_SUCCESS, 0));
  EXPECT_EQ(t->counters[REQUESTS], 0xFFFFFFFFu);
  EXPECT_EQ(t->counters[PAGES], 0xFFFFFFFFu);

  ItemRecord* m = recordNew(COUNTER_COLUMNS, false);
  m->counters[FAILURES] = 0xFFFFFFF0u;
  // REQUESTS goes from 0 to exactly 0xFFFFFFFF here, so nothing is lost; merging r next goes past
  // the limit.
  EXPECT_FALSE(recordMerge(m, t, &s));  // t's FAILURES is 0
  EXPECT_TRUE(recordMerge(m, r, &s));
  EXPECT_EQ(m->counters[REQUESTS], 0xFFFFFFFFu);
  EXPECT_EQ(m->counters[FAILURES], 0xFFFFFFF0u);
}

TEST(ItemRecord, MergeAddsCountsAndCombinesDates) {
  const CountScript& s = fullCountScript();
  ItemRecord* a = recordNew(COUNTER_COLUMNS, false);
  ItemRecord* b = recordNew(COUNTER_COLUMNS, false);
  recordCountLine(a, makeLineCounts(true, true, 5000), s, STATUS_SUCCESS, 100);
  recordCountLine(b, makeLineCounts(true, false, 7000), s, STATUS_SUCCESS, 50);
  recordCountLine(b, makeLineCounts(false, false, 3000), s, STATUS_FAILURE, 50);
  recordMerge(a, b, &s);
  // REQUESTS is 1 + 1, the latest success date is the larger of 5000 and 7000, and the first one
  // the smaller. The failure dates were 0 in a, so both become 3000.
  EXPECT_EQ(counters(a),
            (std::vector<uint32_t>{2, 2, 1, 1, 0, 0, 1, 0, 7000, 0, 3000, 5000, 0, 3000}));
  // 100 + 50; the 50 bytes of b's failure were never counted.
  EXPECT_EQ(a->bytes, 150);
  EXPECT_EQ(a->bytes7, 150);

  ItemRecord* empty = recordNew(COUNTER_COLUMNS, false);
  recordMerge(empty, a, &s);  // a zero first date takes the other's
  EXPECT_EQ(empty->counters[FIRSTDATE], 5000u);
  recordMerge(empty, b, nullptr);  // no script: nothing
  // Merging without a script left both counters and bytes as the merge of a had set them.
  EXPECT_EQ(counters(empty), counters(a));
  EXPECT_EQ(empty->bytes, 150);
}

TEST(ItemRecord, CopyIsPrivate) {
  ItemRecord* a = recordNew(3, true);
  a->counters[2] = 9;
  a->bytes = 4;
  // A pool that holds no block yet; the copy makes it take one, which the release at the end
  // returns.
  StringPool pool{nullptr, nullptr, nullptr, nullptr, nullptr, 8};
  ItemRecord* c = recordCopy(a, &pool, 3);
  // The copy is not owned by an item, unlike its source, while page, counters and bytes carry
  // over.
  EXPECT_EQ(c->itemOwned, 0);
  EXPECT_EQ(c->page, 1);
  EXPECT_EQ(counters(c, 3), (std::vector<uint32_t>{0, 0, 9}));
  EXPECT_EQ(c->bytes, 4);
  c->counters[2] = 1;
  EXPECT_EQ(a->counters[2], 9u);
  poolReleaseBlocks(&pool);
}

TEST(ItemRecord, SentinelsAreZeroAndDistinct) {
  // Their contents equal those of a new record, so two separate addresses are what keeps excluded
  // and blank apart.
  EXPECT_NE(EXCLUDED, BLANK);
  for (const ItemRecord* s : {EXCLUDED, BLANK}) {
    EXPECT_EQ(counters(s), std::vector<uint32_t>(14, 0));
    EXPECT_EQ(s->itemOwned, 1);
    EXPECT_FALSE(isRealRecord(s));
  }
  EXPECT_FALSE(isRealRecord(nullptr));
}

TEST(ItemRecord, LineItemCarriesOneLineByTheKindsMap) {
  ColumnMap map;
  buildColumnMap((1u << REQUESTS) | (1u << PAGES7) | (1u << FIRSTDATE), &map);
  char name[] = "/a/b.html";
  fillLineItem(name, map, true, true, 4321, 77);
  // A comparison of pointers: the line item refers to the caller's text, which must stay in place
  // while the item is used.
  EXPECT_EQ(LINEITEM->name, name);
  EXPECT_EQ(counters(LINEITEM->own, 4), (std::vector<uint32_t>{1, 1, 4321, 0}));
  EXPECT_EQ(LINEITEM->own->bytes, 77);
  EXPECT_EQ(LINEITEM->own->bytes7, 77);
  // The same item is filled again, so PAGES7 and bytes7 left by the previous line must go back to
  // 0.
  fillLineItem(name, map, false, false, 4321, 77);
  EXPECT_EQ(counters(LINEITEM->own, 3), (std::vector<uint32_t>{1, 0, 4321}));
  EXPECT_EQ(LINEITEM->own->bytes7, 0);
}

}  // namespace
