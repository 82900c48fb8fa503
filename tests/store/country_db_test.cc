// The country database on files our test writer makes: the codes given for each kind of
// address and record, only known lower-case codes placed, the last answer remembered and the
// pieces recognised.
#include "store/country_db.h"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_diagnostics.h"
#include "support/mmdb_writer.h"

namespace {

const char* const kKnown[] = {"fr", "gb", "de", "jp", "br", "com", "QQ", "qq_"};

mmdb::Database countries(unsigned ipVersion) {
  mmdb::Database db;
  db.ipVersion = ipVersion;
  db.networks = mmdb::countryNetworks(mmdb::isoCodeRecord);
  return db;
}

std::string answer(CountryDb* db, const std::string& address) {
  const char* code = countryOf(db, address.data(), address.data() + address.size());
  return code ? code : "-";
}

TEST(CountryDb, GivesTheKnownCodeOfEachAddress) {
  struct Case {
    const char* address;
    const char* v6;  // in the IPv6 database
    const char* v4;  // in the IPv4-only one
  } cases[] = {
      {"192.0.2.1", "fr", "fr"},
      {"192.0.2.255", "fr", "fr"},
      {"192.0.3.0", "-", "-"},
      {"198.51.100.7", "gb", "gb"},
      {"203.0.113.127", "de", "de"},
      {"203.0.113.128", "-", "-"},  // QQ: the known list has "QQ" only
      {"2001:db8::1", "jp", "-"},
      {"2001:db8:1::9", "br", "-"},
      {"2001:db8:2::9", "jp", "-"},
      {"::ffff:192.0.2.9", "fr", "fr"},
      {"::ffff:c000:0201", "fr", "fr"},
      {"10.1.2.3", "-", "-"},  // no country in the record
      {"8.8.8.8", "-", "-"},
      {"192.0.2", "-", "-"},  // no address
      {"192.0.2.1.5", "-", "-"},
      {"2001:db8::1::2", "-", "-"},
      {"", "-", "-"},
      {"www.example.fr", "-", "-"},
  };
  test_support::CapturedDiagnostics diagnostics;
  for (unsigned version : {6u, 4u}) {
    mmdb::TempFile file(countries(version));
    ASSERT_TRUE(file.written());
    CountryDb* db = openCountryDb(file.path(), kKnown, sizeof kKnown / sizeof kKnown[0]);
    ASSERT_NE(db, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.address) + " in IPv" + std::to_string(version));
      EXPECT_EQ(answer(db, c.address), version == 6 ? c.v6 : c.v4);
    }
    closeCountryDb(db);
  }
  EXPECT_EQ(diagnostics.text(), "");
}

TEST(CountryDb, RemembersTheLastAnswerAndKnowsItsPieces) {
  test_support::CapturedDiagnostics diagnostics;
  mmdb::TempFile file(countries(6));
  CountryDb* db = openCountryDb(file.path(), kKnown, 5);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(answer(db, "192.0.2.1"), "fr");
  EXPECT_EQ(answer(db, "192.0.2.1"), "fr");
  EXPECT_EQ(countryLookups(db), 1u);
  EXPECT_EQ(answer(db, "8.8.8.8"), "-");
  EXPECT_EQ(answer(db, "8.8.8.8"), "-");  // an unknown answer is remembered too
  EXPECT_EQ(answer(db, "192.0.2.1"), "fr");
  EXPECT_EQ(countryLookups(db), 3u);
  const std::string address = "198.51.100.7";
  const char* gb = countryOf(db, address.data(), address.data() + address.size());
  ASSERT_NE(gb, nullptr);
  EXPECT_TRUE(isCountryPiece(db, gb));
  EXPECT_FALSE(isCountryPiece(db, "gb"));
  EXPECT_FALSE(isCountryPiece(nullptr, gb));
  EXPECT_EQ(countryOf(nullptr, address.data(), address.data() + address.size()), nullptr);
  closeCountryDb(db);
  closeCountryDb(nullptr);
  EXPECT_EQ(diagnostics.text(), "");
}

}  // namespace
