// The item report writer through the recording operations: a report with sub-items fed,
// selected level by level and written with levels, indexes only at the top, indents, the
// link list and BASEURL on every row, the not-listed row and the report span; the array
// report's buckets as items.
#include "report/item_reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "output/language_fixture.h"
#include "report/recording_ops.h"
#include "report/tree_writer.h"
#include "store/item_hash.h"
#include "store/item_record.h"
#include "store/report_tree.h"
#include "store/stores.h"

namespace {

using Calls = std::vector<std::string>;

// A small cut of its own: the name up to the first "?" after its first character, then the
// rest.
void cutAtQuery(const char** start, const char** end, const char* name, const void*) {
  if (!*start) {
    const char* q = name[0] ? std::strchr(name + 1, '?') : nullptr;
    *start = name;
    *end = q ? q : name + std::strlen(name);
  } else if (**end == '?') {
    *start = *end + 1;
    *end = *start + std::strlen(*start);
  } else {
    *start = nullptr;
  }
}

struct Item {
  const char* name;
  uint32_t requests;
  bool page;
  TimeCode last;
};

ItemEntry* makeList(const std::vector<Item>& items) {
  ItemEntry* head = nullptr;
  ItemEntry** tail = &head;
  for (const Item& item : items) {
    auto* e = new ItemEntry{};
    e->name = strdup(item.name);
    ItemRecord* r = recordNew(COUNTER_COLUMNS, item.page);
    r->counters[REQUESTS] = item.requests;
    r->counters[LASTDATE] = item.last;
    r->counters[FIRSTDATE] = item.last;
    r->bytes = 100.0 * item.requests;
    e->own = r;
    *tail = e;
    tail = &e->next;
  }
  return head;
}

ColumnList columnsOf(const char* letters) {
  ColumnList list;
  unsigned n = 0;
  for (const char* p = letters; *p; ++p)
    list.col[n++] = static_cast<uint8_t>(strchr(kColumnLetters, *p) - kColumnLetters);
  list.col[n] = COLUMN_END;
  return list;
}

// The calls that show the rows' shape.
Calls rowCalls() {
  Calls kept;
  for (const std::string& call : recording::log())
    if (call.rfind("rowName after", 0) == 0 || call.rfind("indexCell", 0) == 0 ||
        call.rfind("rowLevel", 0) == 0 || call.rfind("notListedTail", 0) == 0 ||
        call.rfind("listingLine", 0) == 0 || call.rfind("reportSpan", 0) == 0)
      kept.push_back(call);
  recording::log().clear();
  return kept;
}

TEST(ItemReports, TreeRowsCarryLevelsIndexesIndentsAndLinks) {
  TestLanguage language;
  language.strings[382] = "%D-%m-%Y";
  language.strings[383] = "%D-%m-%Y %H:%n";
  auto s = std::make_unique<Settings>();
  ReportRun run;
  DateWindow window;
  language.bind(&run);
  run.ops = &recording::kOps;
  run.window = &window;
  static char baseUrl[] = "http://www.example.org";
  s->baseUrl = baseUrl;
  s->reportSpan = 1;
  s->reportSpanThreshold = 60;
  window.earliest = 1000;
  window.latest = 9000;
  ReportSettings& rs = s->reports[REP_REQ];
  rs.columns = columnsOf("NR");
  rs.floor = Floor{2, 0, REQUESTS};
  rs.sortBy = REQUESTS;
  rs.subFloor = Floor{1, 0, REQUESTS};
  rs.subSortBy = REQUESTS;
  static int linkChain;  // only passed on, never read by the recording table
  rs.linkFilter = reinterpret_cast<FilterEntry*>(&linkChain);
  ReportTree tree;
  tree.cut = cutAtQuery;
  addTreePattern(&tree, "*?*");
  Stores stores;
  stores.trees[REP_REQ - FIRST_TREE_REPORT] = &tree;

  ItemEntry* first = makeList({{"/a?x=1", 3, false, 5000},
                               {"/b", 4, true, 8000},
                               {"/a", 2, false, 2000},
                               {"/c", 1, true, 3000}});
  ItemEntry* second = makeList({{"/a?x=2", 1, false, 2500}});
  // "/b" and "/c" are their own nodes while the report is written; "/a" becomes one until
  // "/a?x=1" arrives. The lists and their entries must come back as they were.
  struct Kept {
    ItemEntry* entry;
    ItemRecord* own;
    uint32_t hash, length;
  };
  auto keep = [](ItemEntry* list) {
    std::vector<Kept> kept;
    for (ItemEntry* e = list; e; e = e->next) {
      e->length = static_cast<uint32_t>(std::strlen(e->name));
      e->hash = itemHashOf(e->name, e->length);
      kept.push_back({e, e->own, e->hash, e->length});
    }
    return kept;
  };
  const std::vector<Kept> firstBefore = keep(first), secondBefore = keep(second);
  recording::log().clear();
  ReportContext ctx;
  prepareContext(&ctx, stdout, s.get(), &run);
  ReportJob in;
  in.context = &ctx;
  in.settings = s.get();
  in.stores = &stores;
  in.report = REP_REQ;
  in.first = &first;
  in.second = &second;
  in.map = &fullColumnMap();
  in.script = &fullCountScript();
  writeItemReport(in);
  // /a gathers 3 + 2 + 1 requests, last 5000; /b 4; /c falls below the floor. The report's
  // dates run from 2000 to 8000: earlier than an hour before the run's last, so its span is
  // written.
  EXPECT_EQ(rowCalls(),
            (Calls{"reportSpan 14 8000 2000", "listingLine 14 2", "rowLevel 1", "indexCell N 1 w17",
                   "rowName after '/a' mode3 w0 last indent0 links prefix http://www.example.org",
                   "rowLevel 2", "indexCell N -1 w17",
                   "rowName after '/a?x=1' mode3 w0 last indent2 links prefix "
                   "http://www.example.org",
                   "rowLevel 2", "indexCell N -1 w17",
                   "rowName after '/a?x=2' mode3 w0 last indent2 links prefix "
                   "http://www.example.org",
                   "rowLevel 1", "indexCell N 2 w17",
                   "rowName after '/b' mode3 w0 last indent0 links page prefix "
                   "http://www.example.org",
                   "rowLevel 1", "indexCell N -1 w17", "notListedTail 14 1"}));
  // The tree's pool is given back after the report.
  EXPECT_EQ(tree.root, nullptr);
  for (const auto& [list, before] : {std::pair{first, firstBefore}, {second, secondBefore}}) {
    size_t i = 0;
    for (ItemEntry* e = list; e; e = e->next, ++i) {
      ASSERT_LT(i, before.size());
      SCOPED_TRACE(e->name);
      EXPECT_EQ(e, before[i].entry);
      EXPECT_EQ(e->own, before[i].own);
      EXPECT_EQ(e->hash, before[i].hash);
      EXPECT_EQ(e->length, before[i].length);
    }
    EXPECT_EQ(i, before.size());
  }
}

TEST(ItemReports, ArrayBucketsBecomeNamedItems) {
  TestLanguage language;
  for (int i = 0; i <= 10; ++i) language.strings[70 + i] = "size";
  language.strings[385] = "100 Continue";
  language.strings[388] = "200 OK";
  Settings s;
  ReportRun run;
  language.bind(&run);
  ReportContext ctx;
  prepareContext(&ctx, stdout, &s, &run);
  // Bounds 0, 10, 100, catch-all: a named empty bucket between counted ones is kept, the
  // empty ones after the last counted bucket are not, the catch-all counts like any other.
  RangeBucket sizes[4];
  sizes[0].bound = 0, sizes[1].bound = 10, sizes[2].bound = 100, sizes[3].bound = -1;
  sizes[0].requests = 2, sizes[2].requests = 1;
  sizes[2].firstDate = 700, sizes[2].lastDate = 900, sizes[2].bytes = 50;
  std::string names;
  for (ItemEntry* e = arrayReportItems(ctx, REP_SIZE, sizes); e; e = e->next)
    names += std::to_string(e->own->counters[REQUESTS]) + " ";
  EXPECT_EQ(names, "2 0 1 ");
  sizes[3].requests = 4;
  unsigned n = 0;
  for (ItemEntry* e = arrayReportItems(ctx, REP_SIZE, sizes); e; e = e->next) ++n;
  EXPECT_EQ(n, 4u);
  // Status codes: only counted codes, named by their language strings.
  RangeBucket codes[5];
  codes[0].bound = 100, codes[1].bound = 101, codes[2].bound = 199, codes[3].bound = 200;
  codes[4].bound = -1;
  codes[0].requests = 1, codes[3].requests = 7;
  ItemEntry* e = arrayReportItems(ctx, REP_STATUS, codes);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "100 Continue");
  ASSERT_NE(e->next, nullptr);
  EXPECT_STREQ(e->next->name, "200 OK");
  EXPECT_EQ(e->next->own->counters[REQUESTS], 7u);
  EXPECT_EQ(e->next->next, nullptr);
}

}  // namespace
