// The JSON text writers: strings of any bytes become valid escaped UTF-8 strings, numbers are
// exact and never take an exponent, date-times are ISO 8601 to the minute.
#include "output/json_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Runs a writer on a memory stream and returns what it wrote. The stream is closed before the
// buffer is read, because buffer and size are settled only by a flush or close. The text is built
// from the size, so zero bytes survive, and the buffer is the caller's to free.
template <typename Write>
std::string captured(Write write) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  write(out);
  fclose(out);
  std::string text(buffer, size);
  free(buffer);
  return text;
}

// Passes the length along with the bytes, so a zero byte inside the text does not end it.
std::string jsonString(const std::string& text, JsonSource source) {
  return captured([&](FILE* out) { writeJsonBytes(out, text.data(), text.size(), source); });
}

TEST(JsonWriter, StringsAreEscapedAndValidUtf8) {
  struct Case {
    const char* id;
    std::string text;
    JsonSource source;
    std::string json;
  };
  // Each byte that cannot be part of a valid sequence gives its own U+FFFD: FF gives one, C3
  // before "(" gives one and the bracket is kept, the overlong C0 AF gives two. Latin-1 input is
  // converted instead, so FC becomes C3 BC.
  const Case cases[] = {
      {"plain", "/index.html", JsonSource::UTF8, "\"/index.html\""},
      {"quote and backslash", "a\"b\\c", JsonSource::UTF8, "\"a\\\"b\\\\c\""},
      {"markup stays", "<script>&amp;", JsonSource::UTF8, "\"<script>&amp;\""},
      {"every control as \\u00XX", std::string("\t\n\r\x01\x1f\x7f", 6), JsonSource::UTF8,
       "\"\\u0009\\u000A\\u000D\\u0001\\u001F\\u007F\""},
      {"zero byte", std::string("a\0b", 3), JsonSource::UTF8, "\"a\\u0000b\""},
      {"valid UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", JsonSource::UTF8,
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"invalid octets become U+FFFD", "a\xFF\xC3(b\xC0\xAF", JsonSource::UTF8,
       "\"a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate is invalid", "\xED\xA0\x80", JsonSource::UTF8,
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"sequence cut at the end", "ab\xE2\x82", JsonSource::UTF8, "\"ab\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"latin-1 language text", "Gr\xFC\xDFn", JsonSource::LATIN1, "\"Gr\xC3\xBC\xC3\x9Fn\""},
      {"latin-1 controls still escaped", "a\x05", JsonSource::LATIN1, "\"a\\u0005\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(jsonString(c.text, c.source), c.json);
  }
  // A long name is written whole, across the writer's blocks.
  const std::string longName(100000, 'a');
  EXPECT_EQ(jsonString(longName + "\"", JsonSource::UTF8), "\"" + longName + "\\\"\"");
  // A null pointer gives the bare word null, not an empty string in quotes.
  EXPECT_EQ(captured([](FILE* out) { writeJsonString(out, nullptr, JsonSource::UTF8); }), "null");
}

TEST(JsonWriter, NumbersAreExactWithoutExponents) {
  EXPECT_EQ(captured([](FILE* out) { writeJsonCount(out, 0); }), "0");
  EXPECT_EQ(captured([](FILE* out) { writeJsonCount(out, 4294967295u); }), "4294967295");
  // This is 2^53 + 1, which a double cannot hold, so a count that passed through floating point
  // would fail here.
  EXPECT_EQ(captured([](FILE* out) { writeJsonCount(out, 9007199254740993ull); }),
            "9007199254740993");
  EXPECT_EQ(captured([](FILE* out) { writeJsonCount(out, UINT64_MAX); }), "18446744073709551615");
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // Zero or more decimals round to that many places; -1 writes just the digits the value needs. A
  // negative value that rounds to zero loses its sign, and infinity, which JSON cannot express,
  // becomes 0.
  const Case cases[] = {
      {10000, 0, "10000"},
      {8888.888889, 0, "8889"},
      {1e20, 0, "100000000000000000000"},
      {9007199254740992.0 * 4, 0, "36028797018963968"},
      {66.6666666, 3, "66.667"},
      {0, 3, "0.000"},
      {-0.0001, 3, "0.000"},
      {1.0 / 0.0, 0, "0"},
      {0.1, -1, "0.1"},
      {-20, -1, "-20"},
      {1e-7, -1, "0.0000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(captured([&](FILE* out) { writeJsonFixed(out, c.value, c.decimals); }), c.text);
  }
}

TEST(JsonWriter, TimesAreIsoDateTimes) {
  // Code 0 stands for no time. Real codes count minutes with 1970-01-01 00:00 at 1440, one day up,
  // so the last case adds 1 to its day number and 570 for 9 * 60 + 30.
  EXPECT_EQ(captured([](FILE* out) { writeJsonTime(out, 0); }), "null");
  EXPECT_EQ(captured([](FILE* out) { writeJsonTime(out, 1440); }), "\"1970-01-01T00:00\"");
  // 4 March 2024 09:30: 19786 days after 1970-01-01, whose code is 1440.
  EXPECT_EQ(captured([](FILE* out) { writeJsonTime(out, (19786 + 1) * 1440 + 570); }),
            "\"2024-03-04T09:30\"");
}

}  // namespace
