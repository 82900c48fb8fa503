// GEOIPFILE through the real binary, on country databases that tests/support/mmdb_writer.h
// writes: the Domain Report by country in both layouts, in IPv6 and IPv4-only databases, with
// DNS, from a merged cache and under HOSTLOWMEM 3, the XHTML report's Domain chart, and the
// warnings of a missing, invalid, countryless or damaged database. Last, the database of
// make geoip against Debian's mmdblookup, an independent reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/fixture_logs.h"
#include "e2e/run_binary.h"
#include "support/mmdb_writer.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kBanner = kProgram + ": ovelin Velmor Edition version " + OVELIN_VERSION + "\n";
const std::string kTrailer = "  (For help on all errors and warnings, see docs/errors.html)\n";

std::string line(const std::string& host, long bytes) {
  return host + " - - [01/Mar/2024:10:00:00 +0000] \"GET /a.html HTTP/1.1\" 200 " +
         std::to_string(bytes) + " \"-\" \"M\"\n";
}

// The fixture log, 7800 bytes, against mmdb::countryNetworks:
//   L1 192.0.2.1 100 fr; L2 192.0.2.200 200 fr; L3 198.51.100.7 300 gb; L4 203.0.113.5 400 de;
//   L5 203.0.113.200 500 QQ (not in the domains file: unresolved); L6 2001:db8::1 600 jp;
//   L7 2001:db8:1::9 700 br (the /48 inside jp's /32); L8 ::ffff:192.0.2.9 800 fr (IPv4-mapped);
//   L9 10.1.2.3 900 (a record without a country: unresolved); L10 8.8.8.8 1000 (not in the
//   database: unresolved); L11 www.example.com 1100 .com; L12 192.0.2.1 1200 fr again.
// By bytes: unresolved L5 L9 L10 3 / 2400 (30.77%); fr L1 L2 L8 L12 4 / 2300 (29.49%); .com
// 1100 (14.10%); br 700 (8.97%); jp 600 (7.69%); de 400 (5.13%); gb 300 (3.85%).
// In an IPv4-only database jp and br are unknown: unresolved 5 / 3700 (47.44%).
const std::vector<std::pair<std::string, long>> kHosts = {
    {"192.0.2.1", 100},     {"192.0.2.200", 200},      {"198.51.100.7", 300},
    {"203.0.113.5", 400},   {"203.0.113.200", 500},    {"2001:db8::1", 600},
    {"2001:db8:1::9", 700}, {"::ffff:192.0.2.9", 800}, {"10.1.2.3", 900},
    {"8.8.8.8", 1000},      {"www.example.com", 1100}, {"192.0.2.1", 1200}};

std::string fixtureLog() {
  std::string log;
  for (const auto& [host, bytes] : kHosts) log += line(host, bytes);
  return log;
}

const std::string kHead =
    "Domain Report\n"
    "-------------\n"
    "Listing domains, sorted by the amount of traffic.\n"
    "\n"
    "reqs: %bytes: domain\n"
    "----: ------: ------\n";

const std::string kByCountry = kHead +
                               "   3: 30.77%: [unresolved numerical addresses]\n"
                               "   4: 29.49%: .fr (France)\n"
                               "   1: 14.10%: .com (Commercial)\n"
                               "   1:  8.97%: .br (Brazil)\n"
                               "   1:  7.69%: .jp (Japan)\n"
                               "   1:  5.13%: .de (Germany)\n"
                               "   1:  3.85%: .gb (United Kingdom)\n";

const std::string kIpv4Only = kHead +
                              "   5: 47.44%: [unresolved numerical addresses]\n"
                              "   4: 29.49%: .fr (France)\n"
                              "   1: 14.10%: .com (Commercial)\n"
                              "   1:  5.13%: .de (Germany)\n"
                              "   1:  3.85%: .gb (United Kingdom)\n";

// Without countries: every address unresolved, 10 / 6700 (85.90%).
const std::string kNoCountries = kHead +
                                 "  11: 85.90%: [unresolved numerical addresses]\n"
                                 "   1: 14.10%: .com (Commercial)\n";

std::string writeDatabase(const std::string& dir, const std::string& name,
                          const mmdb::Database& db) {
  const std::string path = dir + "/" + name;
  writeFile(path, mmdb::build(db));
  return path;
}

mmdb::Database database(unsigned ipVersion, unsigned recordSize,
                        std::string (*record)(const std::string&)) {
  mmdb::Database db;
  db.ipVersion = ipVersion;
  db.recordSize = recordSize;
  db.networks = mmdb::countryNetworks(record);
  return db;
}

std::vector<std::string> plainArgs(const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"-G",
                                   "+COUTPUT PLAIN",
                                   "+CALL OFF",
                                   "+CRUNTIME OFF",
                                   "+CDESCRIPTIONS OFF",
                                   "+CERRLINELENGTH 0",
                                   "+CDOMAIN ON"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

BinaryRun runDomainReport(const std::string& dir, const std::vector<std::string>& extra,
                          const std::string& log) {
  writeFile(dir + "/a.log", log);
  std::vector<std::string> args = plainArgs(extra);
  args.push_back(dir + "/a.log");
  return runOvelin(args);
}

TEST(CountriesEndToEnd, PlacesAddressesByCountryInEveryLayout) {
  // The first piece of each numerical host is its country: the placed and unplaced hosts
  // above, in the two layouts, IPv4 under ::/96 of an IPv6 database and an IPv4-only one.
  struct Case {
    const char* id;
    unsigned ipVersion, recordSize;
    std::string (*record)(const std::string&);
    const std::string& expected;
  } cases[] = {
      {"country/iso_code, IPv6, 24-bit records", 6, 24, mmdb::isoCodeRecord, kByCountry},
      {"country_code, IPv6, 28-bit records", 6, 28, mmdb::countryCodeRecord, kByCountry},
      {"country/iso_code, IPv4 only, 32-bit records", 4, 32, mmdb::isoCodeRecord, kIpv4Only},
      {"country_code, IPv4 only, 24-bit records", 4, 24, mmdb::countryCodeRecord, kIpv4Only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string dir = makeTempDir();
    const std::string file =
        writeDatabase(dir, "c.mmdb", database(c.ipVersion, c.recordSize, c.record));
    BinaryRun run = runDomainReport(dir, {"+CGEOIPFILE " + file}, fixtureLog());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fixture::plainSection(run.out, "Domain Report"), c.expected);
  }
}

TEST(CountriesEndToEnd, SubdomainPatternsAddNoLevelBelowACountry) {
  // "*.*" asks for the next level of every domain: a name gets its own (example.com), a
  // country has none, and the numerical placeholder keeps the first numbers of what it holds
  // (10 900 bytes, 11.54%; 203 500, 6.41%; 8 1000, 12.82%).
  const std::string dir = makeTempDir();
  const std::string file = writeDatabase(dir, "c.mmdb", database(6, 24, mmdb::isoCodeRecord));
  BinaryRun run = runDomainReport(dir,
                                  {"+CGEOIPFILE " + file, "+CSUBDOMAIN *.*",
                                   "+CDOMSORTBY ALPHABETICAL", "+CSUBDOMSORTBY ALPHABETICAL"},
                                  fixtureLog());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fixture::plainSection(run.out, "Domain Report"),
            "Domain Report\n"
            "-------------\n"
            "Listing domains, sorted alphabetically.\n"
            "\n"
            "reqs: %bytes: domain\n"
            "----: ------: ------\n"
            "   3: 30.77%: [unresolved numerical addresses]\n"
            "   1: 11.54%:   10\n"
            "   1:  6.41%:   203\n"
            "   1: 12.82%:   8\n"
            "   1:  8.97%: .br (Brazil)\n"
            "   1: 14.10%: .com (Commercial)\n"
            "   1: 14.10%:   example.com\n"
            "   1:  5.13%: .de (Germany)\n"
            "   4: 29.49%: .fr (France)\n"
            "   1:  3.85%: .gb (United Kingdom)\n"
            "   1:  7.69%: .jp (Japan)\n");
}

TEST(CountriesEndToEnd, DnsNamesGoFirstAndWhatStaysNumericalIsPlaced) {
  // DNS READ: 192.0.2.1 is www.example.de in the DNS file, 198.51.100.7 is unresolvable there
  // and stays numerical, so it goes under gb: .gb 300 (75.00%), .de 100 (25.00%).
  const std::string dir = makeTempDir();
  const std::string file = writeDatabase(dir, "c.mmdb", database(6, 24, mmdb::countryCodeRecord));
  const long now = long(time(nullptr) / 60);
  writeFile(dir + "/dnscache", std::to_string(now - 60) + " 192.0.2.1 www.example.de\n" +
                                   std::to_string(now - 60) + " 198.51.100.7 *\n");
  BinaryRun run =
      runDomainReport(dir, {"+CGEOIPFILE " + file, "+CDNS READ", "+CDNSFILE " + dir + "/dnscache"},
                      line("192.0.2.1", 100) + line("198.51.100.7", 300));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fixture::plainSection(run.out, "Domain Report"),
            kHead +
                "   1: 75.00%: .gb (United Kingdom)\n"
                "   1: 25.00%: .de (Germany)\n");
}

TEST(CountriesEndToEnd, MergedCachesAndHostLowMemThreeGiveTheSameCountries) {
  // A cache written without a database, then read back with one: the look-ups are made where
  // the hosts are stored, so the merged cache gets its countries. HOSTLOWMEM 3 builds the
  // tree line by line and gives the same report.
  const std::string dir = makeTempDir();
  const std::string file = writeDatabase(dir, "c.mmdb", database(6, 24, mmdb::isoCodeRecord));
  writeFile(dir + "/a.log", fixtureLog());
  BinaryRun write =
      runOvelin({"-G", "+COUTPUT NONE", "+CCACHEOUTFILE " + dir + "/a.cache", dir + "/a.log"});
  ASSERT_EQ(write.exitCode, 0);
  ASSERT_EQ(write.err, "");
  std::vector<std::string> merged =
      plainArgs({"+CGEOIPFILE " + file, "+CCACHEFILE " + dir + "/a.cache", "+CLOGFILE none"});
  BinaryRun fromCache = runOvelin(merged);
  EXPECT_EQ(fromCache.exitCode, 0);
  EXPECT_EQ(fromCache.err, "");
  EXPECT_EQ(fixture::plainSection(fromCache.out, "Domain Report"), kByCountry);

  BinaryRun lowMem = runDomainReport(dir, {"+CGEOIPFILE " + file, "+CHOSTLOWMEM 3"}, fixtureLog());
  EXPECT_EQ(lowMem.exitCode, 0);
  EXPECT_EQ(lowMem.err, "");
  EXPECT_EQ(fixture::plainSection(lowMem.out, "Domain Report"), kByCountry);
}

TEST(CountriesEndToEnd, XhtmlReportDrawsTheDomainChart) {
  // A log of addresses only: without countries the Domain Report is one row, and its chart of
  // one wedge is turned off with a warning R; with them it has six rows and its chart.
  const std::string dir = makeTempDir();
  const std::string file = writeDatabase(dir, "c.mmdb", database(6, 24, mmdb::isoCodeRecord));
  std::string addresses;
  for (const auto& [host, bytes] : kHosts)
    if (host != "www.example.com") addresses += line(host, bytes);
  writeFile(dir + "/a.log", addresses);
  for (bool countries : {false, true}) {
    SCOPED_TRACE(countries ? "with countries" : "without");
    const std::string out = dir + (countries ? "/with" : "/without");
    mkdir(out.c_str(), 0755);
    std::vector<std::string> args = {
        "-G",          "+COUTPUT XHTML",    "+CALL OFF",
        "+CDOMAIN ON", "+CERRLINELENGTH 0", "+COUTFILE " + out + "/report.html"};
    if (countries) args.push_back("+CGEOIPFILE " + file);
    args.push_back(dir + "/a.log");
    BinaryRun run = runOvelin(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, countries ? ""
                                 : kBanner + kProgram +
                                       ": Warning R: In Domain Report, turning off pie chart of "
                                       "only one wedge\n" +
                                       kTrailer);
    const std::string report = readFile(out + "/report.html");
    struct stat st;
    const bool drawn = stat((out + "/dom.png").c_str(), &st) == 0 && st.st_size > 0;
    EXPECT_EQ(drawn, countries);
    EXPECT_EQ(report.find("<img src=\"dom.png\"") != std::string::npos, countries);
    EXPECT_EQ(report.find("France") != std::string::npos, countries);
  }
}

TEST(CountriesEndToEnd, BadDatabasesWarnAndTheRunGoesOn) {
  // Each bad database is one warning F naming it, and the Domain Report is the one without
  // countries.
  const std::string dir = makeTempDir();
  writeFile(dir + "/text.mmdb", "not a database\n");
  mmdb::Database countryless;
  countryless.networks = {{"192.0.2.0/24", mmdb::map({{"continent", mmdb::text("EU")}})},
                          {"2001:db8::/32", mmdb::map({{"city", mmdb::text("Paris")}})}};
  writeDatabase(dir, "countryless.mmdb", countryless);
  const std::string prefix = kProgram + ": Warning F: ";
  struct Case {
    const char* id;
    std::string file;
    std::string warning;
  } cases[] = {
      {"missing", dir + "/missing.mmdb",
       "Failed to open country database " + dir +
           "/missing.mmdb (Error opening the specified MaxMind DB file: No such file or "
           "directory): running without countries"},
      {"not a database", dir + "/text.mmdb",
       "Failed to open country database " + dir +
           "/text.mmdb (The MaxMind DB file contains invalid metadata): running without "
           "countries"},
      {"neither layout", dir + "/countryless.mmdb",
       "Country database " + dir +
           "/countryless.mmdb has neither country/iso_code nor country_code data: running "
           "without countries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    BinaryRun run = runDomainReport(dir, {"+CGEOIPFILE " + c.file}, fixtureLog());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, kBanner + prefix + c.warning + "\n" + kTrailer);
    EXPECT_EQ(fixture::plainSection(run.out, "Domain Report"), kNoCountries);
  }
}

TEST(CountriesEndToEnd, DamagedDatabasesLeaveTheAddressUnplacedAndWarnOnce) {
  // gb's records point past the data section (a damaged tree) or at bytes that are no value
  // (a damaged data section): 198.51.100.7 and 198.51.100.8 stay unresolved with one warning
  // for the first looked up; 192.0.2.1 is still fr. Bytes: unresolved 300 + 400 (70.00%), fr
  // 300. The tree is fed in the host list's order: h = h * 9 + byte puts 192.0.2.1, .7 and .8
  // in buckets 1, 2 and 3 of 8, so the list is .8, .7, 192.0.2.1 and .8 is looked up first.
  struct Case {
    const char* id;
    bool damagedTree;
    const char* reason;
  } cases[] = {
      {"damaged tree", true, "The MaxMind DB file's search tree is corrupt"},
      {"damaged data", false,
       "The MaxMind DB file's data section contains bad data (unknown "
       "data type or corrupt data)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string dir = makeTempDir();
    mmdb::Database db = database(6, 24, mmdb::isoCodeRecord);
    if (c.damagedTree) {
      db.damagedPrefix = "198.51.100.0/24";
    } else {
      db.networks[1].record = "\xe1\x5f\xff";  // a map of one pair whose key runs off the end
    }
    const std::string file = writeDatabase(dir, "c.mmdb", db);
    BinaryRun run = runDomainReport(
        dir, {"+CGEOIPFILE " + file},
        line("198.51.100.7", 300) + line("192.0.2.1", 300) + line("198.51.100.8", 400));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, kBanner + kProgram +
                           ": Warning F: Failed to look up 198.51.100.8 in country database " +
                           file + " (" + c.reason +
                           "): leaving it unplaced, and any other address that fails\n" + kTrailer);
    EXPECT_EQ(fixture::plainSection(run.out, "Domain Report"),
              kHead +
                  "   2: 70.00%: [unresolved numerical addresses]\n"
                  "   1: 30.00%: .fr (France)\n");
  }
}

// The top-level rows of the computer-readable Domain Report: name -> requests.
std::map<std::string, long> domainRows(const std::string& out) {
  std::map<std::string, long> rows;
  std::istringstream in(out);
  for (std::string row; std::getline(in, row);) {
    if (row.rfind("o\tl", 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream f(row);
    for (std::string field; std::getline(f, field, '\t');) fields.push_back(field);
    if (fields.size() >= 6) rows[fields.back()] += std::stol(fields[3]);
  }
  return rows;
}

TEST(CountriesEndToEnd, RealDatabaseAgreesWithMmdblookup) {
  // Every distinct address of the sample log, a few public IPv6 ones and IPv4-mapped forms,
  // one request each (make geoip fetches the database when it is missing): each country's row holds
  // as many requests as mmdblookup places addresses in it (when the domains file names the code),
  // the rest are unresolved.
  // The database of make geoip (build/geoip), else one beside this build's binary, fetched
  // there when neither is present.
  const std::string buildDir = kProgram.substr(0, kProgram.rfind('/'));
  const std::string name = "/geoip/geo-whois-asn-country.mmdb";
  std::string database = std::string(OVELIN_SOURCE_DIR) + "/build" + name;
  if (access(database.c_str(), R_OK) != 0) database = buildDir + name;
  if (access(database.c_str(), R_OK) != 0) {
    BinaryRun fetch = runShell("timeout 90 bash " + std::string(OVELIN_SOURCE_DIR) +
                               "/scripts/fetch_geoip.sh " + buildDir + "/geoip");
    if (fetch.exitCode != 0 || access(database.c_str(), R_OK) != 0)
      GTEST_SKIP() << "no database of make geoip at " << database
                   << " and fetching it failed: " << fetch.out;
  }
  if (runShell("command -v mmdblookup").exitCode != 0)
    GTEST_SKIP() << "mmdblookup not found (Debian package mmdb-bin)";

  std::set<std::string> addresses = {"2a00:1450:4001:81c::200e",    "2001:4860:4860::8888",
                                     "2400:cb00:2048:1::c629:d7a2", "2c0f:fb50:4003::1",
                                     "2a02:2e0:3fe:1001:302::",     "::ffff:8.8.8.8",
                                     "::ffff:185.115.192.158"};
  std::ifstream sample(std::string(OVELIN_SOURCE_DIR) + "/examples/sample.log");
  for (std::string row; std::getline(sample, row);) {
    const std::string host = row.substr(0, row.find(' '));
    if (!host.empty() && (host.find(':') != std::string::npos ||
                          host.find_first_not_of("0123456789.") == std::string::npos))
      addresses.insert(host);
  }
  ASSERT_GT(addresses.size(), 100u);

  // The names the domains file gives the codes.
  std::map<std::string, std::string> names;
  std::ifstream domains(std::string(OVELIN_SOURCE_DIR) + "/lang/ukdom.tab");
  for (std::string row; std::getline(domains, row);) {
    std::istringstream f(row);
    std::string code, level, name;
    if (row.empty() || row[0] == '#' || !(f >> code >> level) || !std::getline(f >> std::ws, name))
      continue;
    names[code] = name;
  }

  // An IPv4-mapped address is its IPv4 address; mmdblookup is asked for that, since this
  // database, unlike MaxMind's own, has no ::ffff:0:0/96 alias of its IPv4 tree.
  std::string script, log;
  for (const std::string& a : addresses) {
    const std::string asked = a.rfind("::ffff:", 0) == 0 ? a.substr(7) : a;
    script += "printf '%s\\n' \"$(mmdblookup --file " + database + " --ip " + asked +
              " country_code 2>/dev/null | grep -o '\"[A-Za-z]*\"' | tr -d '\"')\"\n";
    log += line(a, 1000);
  }
  const std::string dir = makeTempDir();
  writeFile(dir + "/lookups.sh", script);
  BinaryRun lookups = runShell("sh " + dir + "/lookups.sh");
  ASSERT_EQ(lookups.exitCode, 0) << lookups.out;
  std::map<std::string, long> expected;
  std::istringstream answers(lookups.out);
  size_t count = 0;
  for (std::string code; std::getline(answers, code); ++count) {
    for (char& c : code) c = char(tolower(static_cast<unsigned char>(c)));
    auto named = names.find(code);
    if (code.size() == 2 && named != names.end())
      ++expected["." + code + " (" + named->second + ")"];
    else
      ++expected["[unresolved numerical addresses]"];
  }
  ASSERT_EQ(count, addresses.size());
  EXPECT_GT(expected.size(), 20u);

  writeFile(dir + "/a.log", log);
  BinaryRun run = runOvelin({"-G", "+COUTPUT COMPUTER", "+CALL OFF", "+CDOMAIN ON",
                             "+CGEOIPFILE " + database, dir + "/a.log"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(domainRows(run.out), expected);
}

}  // namespace
