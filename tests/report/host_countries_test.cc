// The Domain Report's cut with a country database: an address's country as its first piece
// and nothing below it, the placeholder for what the database does not place, no look-up for
// patterns.
#include <gtest/gtest.h>

#include <string>

#include "report/hierarchies.h"
#include "store/country_db.h"
#include "store/report_tree.h"
#include "support/captured_diagnostics.h"
#include "support/mmdb_writer.h"

namespace {

const char* const kKnown[] = {"fr", "jp"};

TEST(DomainCutWithCountries, GivesTheCountryAndNothingBelowIt) {
  test_support::CapturedDiagnostics diagnostics;
  mmdb::Database countries;
  countries.networks = mmdb::countryNetworks(mmdb::isoCodeRecord);
  mmdb::TempFile file(countries);
  CountryDb* db = openCountryDb(file.path(), kKnown, 2);
  ASSERT_NE(db, nullptr);
  TreeCutArg data;
  data.countries = db;
  struct Case {
    const char* name;
    const char* pieces;  // joined by "|"
  } cases[] = {
      {"192.0.2.1", "fr"},
      {"192.0.2.1.", "fr"},  // trailing dots go
      {"2001:db8::1", "jp"},
      {"8.8.8.8", "[unresolved numerical addresses]|8|.8|.8|.8"},
      {"2001:db9::1", "[unresolved numerical addresses]"},
      {"198.51.100.7", "[unresolved numerical addresses]|198|.51|.100|.7"},  // gb is not known
      {"www.example.fr", "fr|example|www"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string pieces;
    const char* start = nullptr;
    const char* end = nullptr;
    int guard = 0;
    for (domainCut(&start, &end, c.name, &data); start && ++guard < 10;
         domainCut(&start, &end, c.name, &data)) {
      if (!pieces.empty()) pieces += "|";
      pieces.append(start, size_t(end - start));
    }
    EXPECT_EQ(pieces, c.pieces);
  }
  // A pattern is never looked up.
  const char* start = nullptr;
  const char* end = nullptr;
  TreeCutArg pattern = data;
  pattern.pattern = true;
  domainCut(&start, &end, "192.0.2.*", &pattern);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::string(start, end), "[unresolved numerical addresses]");
  closeCountryDb(db);
  EXPECT_EQ(diagnostics.text(), "");
}

}  // namespace
