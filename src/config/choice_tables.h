// The keyword tables of the choice commands (on/off, SORTBY, CHART, OUTPUT, DNS, GOTOS,
// CASE, WEEKBEGINSON, LANGUAGE): keyword and stored byte, first match in table order wins.
#pragma once

#include <cstddef>
#include <cstdint>

struct Keyword {
  const char* word;
  uint8_t value;
};

struct KeywordTable {
  const Keyword* rows;
  size_t size;
};

extern const KeywordTable kOnOffTable;
extern const KeywordTable kSortByTable;
extern const KeywordTable kChartTable;
extern const KeywordTable kOutputTable;
extern const KeywordTable kDnsTable;
extern const KeywordTable kGotosTable;
extern const KeywordTable kCaseTable;
extern const KeywordTable kWeekBeginsOnTable;
extern const KeywordTable kLanguageTable;  // 62 keywords; 254 = no language file

// The table a choice command reads, decided from its upper-case name.
const KeywordTable& choiceTableFor(const char* upperName);

// The value of keyword (compared without regard to case), or -1.
int lookupKeyword(const KeywordTable& table, const char* keyword);
