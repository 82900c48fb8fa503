// Builders of small item lists for the report tests. They are defined where the store's
// own types are visible (item_fixture_test.cc), so that tests holding Settings can use them.
#pragma once

#include <cstdint>
#include <initializer_list>

struct ItemEntry;
struct ColumnMap;

namespace fixture {

enum class Own : uint8_t { RECORD, NONE, EXCLUDED, BLANK };

// One item: its name, what its own record is, and (for a record) counters by DataColumn.
struct Item {
  const char* name;
  uint32_t requests = 0, requests7 = 0, redirects = 0, failures = 0;
  bool page = false;
  Own own = Own::RECORD;
};

// A column map that keeps REQUESTS, REQUESTS7, REDIRECTS and FAILURES (slots 0..3).
const ColumnMap* fourColumnMap();
// A list (through next, in the given order) of entries with records laid out by
// fourColumnMap(). Lives until the end of the test program.
ItemEntry* makeList(std::initializer_list<Item> items);

}  // namespace fixture
