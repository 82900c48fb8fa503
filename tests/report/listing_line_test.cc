// The placeholder filling of the listing sentence's language strings: "%s" and "%d" are
// filled in order, "%%" is a percent sign, and anything else is copied, never interpreted.
#include "report/listing_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ListingLine, FillsPlaceholdersWithoutFormatting) {
  struct Case {
    const char* id;
    const char* text;
    const char* first;
    const char* second;
    const char* filled;
  } cases[] = {
      {"one noun", "Listing the top %s", "host", "", "Listing the top host"},
      {"number and noun", "Listing the top %d %s", "20", "files", "Listing the top 20 files"},
      {"percent sign", "100%% of %s", "hosts", "", "100% of hosts"},
      {"more placeholders than texts", "%s %s %s", "a", "b", "a b "},
      {"other conversions are copied", "%n%x%.9s %s", "x", "", "%n%x%.9s x"},
      {"a percent sign at the end", "Listing %s %", "files", "", "Listing files %"},
      {"no placeholder", "Listing", "files", "", "Listing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(fillPlaceholders(c.text, c.first, c.second), c.filled);
  }
  EXPECT_EQ(fillPlaceholders(nullptr, "a"), "");
}

}  // namespace
