// The shared table writers through the recording operations: heading and rule rows with
// the name first or last and prefixed byte headings, every column letter of a row, the name
// calls of time, item, status and size rows, the not-listed row, and the bar-mark rule.
#include "report/table_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "output/language_fixture.h"
#include "report/formatting.h"
#include "report/recording_ops.h"

namespace {

using Calls = std::vector<std::string>;

// Each letter becomes its position in kColumnLetters, the number by which widths and headings are
// looked up: "RN" gives 1, 17 and then COLUMN_END. Letters must occur in kColumnLetters; those
// beyond MAX_COLUMNS are dropped.
ColumnList columnsOf(const char* letters) {
  ColumnList list;
  unsigned n = 0;
  for (const char* p = letters; *p && n < MAX_COLUMNS; ++p)
    list.col[n++] = static_cast<uint8_t>(strchr(kColumnLetters, *p) - kColumnLetters);
  list.col[n] = COLUMN_END;
  return list;
}

// Collects the table operations as lines of text. A test first sets up s and layout, then writes
// through ctx() and compares the result of calls().
class TableWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Headings named after their letters, so that each call shows which one it got.
    const char* letters = "xRSPQBCrspqbcdDeEN";
    // Column 0 is the name, whose heading the caller passes to writeHeadings, so the lettered
    // headings start at 1.
    for (int c = 1; c < COLUMN_COUNT; ++c) {
      headings_[c] = std::string("h") + letters[c];
      language_.strings[columnHeadingString(c)] = headings_[c].c_str();
    }
    // The ? takes the prefix of the byte unit: unit 1 turns the first text into kbytes, unit 2 the
    // second into 7-day Mbytes. Without a unit the columns keep hB and hC.
    language_.strings[273] = "?bytes";
    language_.strings[275] = "7-day ?bytes";
    language_.strings[62] = "k";
    language_.strings[63] = "M";
    // 382 is the date format of columns d and e, 383 the date and time format of D and E; the
    // tests pass both to writeRow.
    language_.strings[382] = "%D-%m-%Y";
    language_.strings[383] = "%D-%m-%Y %H:%n";
    s = std::make_unique<Settings>();
    language_.bind(&run_);
    run_.ops = &recording::kOps;
    // Widths differ by column, so a cell that got another column's width shows in the log: B,
    // column 5, must have 15.
    for (int c = 0; c < COLUMN_COUNT; ++c) layout.widths[c] = 10 + c;
    recording::log().clear();
  }
  // Hands over the calls logged since the last time and empties the log, so a loop over cases
  // compares each row on its own.
  Calls calls() {
    Calls result = recording::log();
    recording::log().clear();
    return result;
  }
  TestLanguage language_;
  // Indexed by column number, with entry 0 left empty. Being a member, it keeps the c_str()
  // pointers taken in SetUp valid for the whole test.
  std::string headings_[COLUMN_COUNT];
  std::unique_ptr<Settings> s;
  ReportRun run_;
  TableLayout layout;
  // The document's context: the recording table writes nothing into standard output.
  ReportContext& ctx() {
    prepareContext(&ctx_, stdout, s.get(), &run_);
    return ctx_;
  }
  ReportContext ctx_;
};

TEST_F(TableWriter, HeadingsWithTheNameFirstAndPrefixedByteColumns) {
  s->reports[REP_MONTH].columns = columnsOf("RBCxb");
  layout.bytesUnit = 1;
  layout.bytes7Unit = 2;
  writeHeadings(ctx(), REP_MONTH, layout, true, "Month");
  // The rule row repeats the texts and widths of the heading row, the name's 10 included. x gets a
  // cell in neither, so five letters make four cells besides the name.
  EXPECT_EQ(calls(),
            (Calls{"colHeadStart 2", "colHeadCell 0 10 Month", "colHeadCell 1 11 hR",
                   "colHeadCell 5 15 kbytes", "colHeadCell 6 16 7-day Mbytes",
                   "colHeadCell 11 21 hb", "colHeadEnd", "colRuleStart", "colRuleCell 0 10 Month",
                   "colRuleCell 1 11 hR", "colRuleCell 5 15 kbytes",
                   "colRuleCell 6 16 7-day Mbytes", "colRuleCell 11 21 hb", "colRuleEnd"}));
}

// Cells follow the order of the column list, not the column numbers, so N, column 17, leads. The
// name moves to the end, where its heading cell is marked last and keeps width 10, while its rule
// cell gets width 0.
TEST_F(TableWriter, HeadingsWithTheNameLastAndUnprefixedBytes) {
  s->reports[REP_HOST].columns = columnsOf("NRSPQBCrspqbcdDeE");
  writeHeadings(ctx(), REP_HOST, layout, false, "host");
  EXPECT_EQ(calls(), (Calls{"colHeadStart 19",
                            "colHeadCell 17 27 hN",
                            "colHeadCell 1 11 hR",
                            "colHeadCell 2 12 hS",
                            "colHeadCell 3 13 hP",
                            "colHeadCell 4 14 hQ",
                            "colHeadCell 5 15 hB",
                            "colHeadCell 6 16 hC",
                            "colHeadCell 7 17 hr",
                            "colHeadCell 8 18 hs",
                            "colHeadCell 9 19 hp",
                            "colHeadCell 10 20 hq",
                            "colHeadCell 11 21 hb",
                            "colHeadCell 12 22 hc",
                            "colHeadCell 13 23 hd",
                            "colHeadCell 14 24 hD",
                            "colHeadCell 15 25 he",
                            "colHeadCell 16 26 hE",
                            "colHeadCell 0 10 host last",
                            "colHeadEnd",
                            "colRuleStart",
                            "colRuleCell 17 27 hN",
                            "colRuleCell 1 11 hR",
                            "colRuleCell 2 12 hS",
                            "colRuleCell 3 13 hP",
                            "colRuleCell 4 14 hQ",
                            "colRuleCell 5 15 hB",
                            "colRuleCell 6 16 hC",
                            "colRuleCell 7 17 hr",
                            "colRuleCell 8 18 hs",
                            "colRuleCell 9 19 hp",
                            "colRuleCell 10 20 hq",
                            "colRuleCell 11 21 hb",
                            "colRuleCell 12 22 hc",
                            "colRuleCell 13 23 hd",
                            "colRuleCell 14 24 hD",
                            "colRuleCell 15 25 he",
                            "colRuleCell 16 26 hE",
                            "colRuleCell 0 0 host",
                            "colRuleEnd"}));
}

TEST_F(TableWriter, TimeRowWithEveryCountAndDateColumnAndItsBar) {
  s->reports[REP_HOURREP].columns = columnsOf("RSPQBCrspqbcdDeEN");
  s->reports[REP_HOURREP].graph = 'B';
  layout.bytesUnit = 1;
  layout.bytes7Unit = 0;
  layout.barUnit = 0.5;
  RowCounts counts{.requests = 7,
                   .requests7 = 6,
                   .pages = 5,
                   .pages7 = 4,
                   .bytes = 3072,
                   .bytes7 = 100,
                   .index = 0,
                   .level = -1};
  // Each total is ten times the count it belongs to, so a share taken against the wrong total
  // shows up as something other than 7/70 or 6/60.
  TableTotals totals{70, 60, 50, 40, 30720, 1000};
  RowNameInfo name;
  // The name is itself a format filled in from the period: the part before %x takes the start, the
  // part after it the end, and %x gives the dash. rowStart still gets the raw format, rowName the
  // finished text.
  name.name = "%D-%m-%Y %H:%n%x%I:%o";
  // Day 20000 is 3 October 2024 (day 1 is 1 January 1970); the row runs from 10:00 to 11:00.
  RowPeriod period{20000, 10, 0, 20000, 11, 0};
  // rowName is called on both sides of the cells. As this name comes first, the earlier call
  // carries mode 0 and the later one mode 3, with the bar between the last cell and the later
  // call. Columns d and D date the start of the period, e and E its end.
  writeRow(ctx(), REP_HOURREP, counts, totals, layout, name, langText(ctx(), 382),
           langText(ctx(), 383), period);
  // 3072 bytes are 3 kilobytes: 3 / 0.5 + 1 = 7 marks.
  EXPECT_EQ(calls(), (Calls{"rowStart 5 RSPQBCrspqbcdDeEN -1 %D-%m-%Y %H:%n%x%I:%o | %D-%m-%Y | "
                            "%D-%m-%Y %H:%n",
                            "rowName before '03-Oct-2024 10:00-11:00' mode0 w10 first indent0",
                            "rowLevel -1",
                            "countCell R 7 w11",
                            "countCell S 6 w12",
                            "countCell P 5 w13",
                            "countCell Q 4 w14",
                            "bytesCell B 3072 unit1 w15",
                            "bytesCell C 100 unit0 w16",
                            "percentCell r 7/70 w17",
                            "percentCell s 6/60 w18",
                            "percentCell p 5/50 w19",
                            "percentCell q 4/40 w20",
                            "percentCell b 3072/30720 w21",
                            "percentCell c 100/1000 w22",
                            "dateCell d 03-Oct-2024 w23",
                            "dateCell D 03-Oct-2024 10:00 w24",
                            "dateCell e 03-Oct-2024 w25",
                            "dateCell E 03-Oct-2024 11:00 w26",
                            "indexCell N 0 w27",
                            "barCell 7 B",
                            "rowName after '03-Oct-2024 10:00-11:00' mode3 w10 first indent0",
                            "rowEnd"}));
}

// Both rowName calls say whether the name is first or last, but mode 1, for status and size names,
// appears only in the call on the name's own side; the other call gets mode 3.
TEST_F(TableWriter, ItemRowsNameTheirEscapingLinksAndLevels) {
  struct Case {
    const char* id;
    int report;
    RowNameInfo name;
    int level;
    Calls expected;
  };
  static char prefix[] = "http://base";
  const FilterEntry* links = reinterpret_cast<const FilterEntry*>(&prefix);  // only its presence
  // Links, page flag and prefix appear only in the call after the cells, on the side of a last
  // name, whereas right alignment and indent reach both calls. With a null name the row stops
  // after its cells, so the closing rowName and rowEnd are left to the caller.
  const Case cases[] = {
      {"item report, name last with link list, page flag and prefix",
       REP_REQ,
       {.name = "/a.html", .isPage = true, .indent = 2, .links = links, .linkPrefix = prefix},
       2,
       {"rowStart 14 RxN 2 /a.html | %D-%m-%Y | %D-%m-%Y %H:%n",
        "rowName before '/a.html' mode3 w10 last indent2", "rowLevel 2", "countCell R 7 w11",
        "indexCell N 3 w27",
        "rowName after '/a.html' mode3 w10 last indent2 links page prefix http://base", "rowEnd"}},
      {"host report, right-aligned",
       REP_HOST,
       {.name = "example.com", .alignRight = true},
       0,
       {"rowStart 19 RxN 0 example.com | %D-%m-%Y | %D-%m-%Y %H:%n",
        "rowName before 'example.com' mode3 w10 last right indent0", "rowLevel 0",
        "countCell R 7 w11", "indexCell N 3 w27",
        "rowName after 'example.com' mode3 w10 last right indent0", "rowEnd"}},
      {"status code names are language texts when written last",
       REP_STATUS,
       {.name = "404 Not found"},
       0,
       {"rowStart 42 RxN 0 404 Not found | %D-%m-%Y | %D-%m-%Y %H:%n",
        "rowName before '404 Not found' mode3 w10 last indent0", "rowLevel 0", "countCell R 7 w11",
        "indexCell N 3 w27", "rowName after '404 Not found' mode1 w10 last indent0", "rowEnd"}},
      {"file size names are language texts written first",
       REP_SIZE,
       {.name = "1kB- 10kB"},
       0,
       {"rowStart 41 RxN 0 1kB- 10kB | %D-%m-%Y | %D-%m-%Y %H:%n",
        "rowName before '1kB- 10kB' mode1 w10 first indent0", "rowLevel 0", "countCell R 7 w11",
        "indexCell N 3 w27", "rowName after '1kB- 10kB' mode3 w10 first indent0", "rowEnd"}},
      {"the not-listed row is left open for its caller",
       REP_REQ,
       {},
       0,
       {"rowStart 14 RxN 0 (null) | %D-%m-%Y | %D-%m-%Y %H:%n",
        "rowName before '(null)' mode3 w10 last indent0", "rowLevel 0", "countCell R 7 w11",
        "indexCell N 3 w27"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s->reports[c.report].columns = columnsOf("RxN");  // x: no cell
    RowCounts counts{.requests = 7, .index = 3, .level = c.level};
    // Zero totals and an empty period are enough here, as neither R nor N takes a share or a date.
    writeRow(ctx(), c.report, counts, TableTotals{}, layout, c.name, langText(ctx(), 382),
             langText(ctx(), 383), RowPeriod{});
    EXPECT_EQ(calls(), c.expected);
  }
}

// The letter picks the value in either case: R or r requests, P or p pages, B or b bytes. Several
// cases give the other values too, so that picking the wrong one changes the marks.
TEST_F(TableWriter, BarMarksForCountsAndBytes) {
  struct Case {
    char graph;
    uint32_t requests, pages;
    double bytes, unit;
    unsigned long marks;
  };
  // Counts round up: 11 / 5 gives 3, but 10 / 5 exactly 2. Bytes round down and add one: 1.99 / 1
  // gives 1 + 1 = 2, 2.5 / 0.5 gives 5 + 1 = 6, and zero bytes still get one mark. A unit of 0 has
  // to give 0 marks for both kinds.
  const Case cases[] = {
      // Counts: the smallest m with m * unit >= n.
      {'R', 0, 9, 9, 1, 0},
      {'R', 1, 0, 0, 1, 1},
      {'R', 3, 0, 0, 1, 3},
      {'r', 10, 0, 0, 5, 2},
      {'R', 11, 0, 0, 5, 3},
      {'R', 1, 0, 0, 5, 1},
      {'P', 9, 4, 0, 2, 2},
      {'p', 9, 5, 0, 2, 3},
      {'P', 9, 0, 0, 2, 0},
      // Bytes: one mark more than the whole units.
      {'B', 9, 9, 0, 1, 1},
      {'B', 0, 0, 1.99, 1, 2},
      {'b', 0, 0, 2, 1, 3},
      {'B', 0, 0, 2.5, 0.5, 6},
      // No unit: no bar.
      {'R', 5, 0, 0, 0, 0},
      {'B', 0, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.graph) + " " + std::to_string(c.requests) + " " +
                 std::to_string(c.pages) + " " + std::to_string(c.bytes) + " / " +
                 std::to_string(c.unit));
    EXPECT_EQ(barMarks(c.graph, c.requests, c.pages, c.bytes, c.unit), c.marks);
  }
}

}  // namespace
