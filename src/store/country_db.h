// Countries of numerical addresses from a MaxMind DB file (GEOIPFILE), read with libmaxminddb:
// the database memory-mapped once per run, its layout (a "country" map with "iso_code", or a
// top-level "country_code"), the two-letter codes the Domain Report names, and the last answer
// remembered for the look-ups made line by line.
#pragma once

#include <cstddef>

struct CountryDb;

// Opens file, a MaxMind DB. Only the lower-cased two-letter codes among knownCodes (count
// texts, the top-level domains the Domain Report names) are ever given as countries. Returns
// null after a warning F when the file cannot be opened or is not a valid MaxMind DB (naming
// the file and libmaxminddb's reason), or when its records have neither layout.
CountryDb* openCountryDb(const char* file, const char* const* knownCodes, size_t count);
// Unmaps the database; db may be null.
void closeCountryDb(CountryDb* db);

// The lower-cased code of the country of the IPv4 or IPv6 address [address, end) (an
// IPv4-mapped IPv6 address is looked up as IPv4), a zero-ended text that lives as long as db;
// null when [address, end) is no address, the database does not know it, its code is not a
// known one, or the look-up fails (a damaged search tree or data section: one warning F per
// db, never more). The same address asked twice running is looked up once.
const char* countryOf(CountryDb* db, const char* address, const char* end);

// Whether piece is one of the texts countryOf gives.
bool isCountryPiece(const CountryDb* db, const char* piece);

// How many look-ups db has made in the database (the answers remembered not counted).
unsigned long countryLookups(const CountryDb* db);
