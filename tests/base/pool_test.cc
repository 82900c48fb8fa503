// Block pools and the string, path and number helpers.
#include "base/pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/platform.h"
#include "base/text_util.h"

namespace {

// Checks block allocation and the small text helpers against literal inputs. The pool tests start
// from a StringPool whose pointers are null, so the first poolAlloc has to obtain a block; the
// last field is the alignment. They compare the returned addresses with the pool's block fields
// and fill large results to their full size. The helper tests call free functions, and
// setProgramPath has to run before resolvePath, which places bare names beside the program.
TEST(Pool, SecondLargeRequestTakesNewBlock) {
  StringPool pool{nullptr, nullptr, nullptr, nullptr, nullptr, 1};
  char* a = static_cast<char*>(poolAlloc(&pool, 20000));
  char* b = static_cast<char*>(poolAlloc(&pool, 20000));
  EXPECT_NE(pool.firstBlock, pool.lastBlock);
  EXPECT_EQ(pool.firstBlock->address, a);
  EXPECT_EQ(pool.lastBlock->address, b);
  memset(a, 1, 20000);
  memset(b, 2, 20000);
}

TEST(Pool, AlignmentRoundsRequests) {
  StringPool eight{nullptr, nullptr, nullptr, nullptr, nullptr, 8};
  StringPool one{nullptr, nullptr, nullptr, nullptr, nullptr, 1};
  char* a = static_cast<char*>(poolAlloc(&eight, 5));
  EXPECT_EQ(static_cast<char*>(poolAlloc(&eight, 1)) - a, 8);
  char* b = static_cast<char*>(poolAlloc(&one, 5));
  EXPECT_EQ(static_cast<char*>(poolAlloc(&one, 1)) - b, 5);
}

TEST(Pool, UndoLastReusesSpace) {
  StringPool pool{nullptr, nullptr, nullptr, nullptr, nullptr, 1};
  void* a = poolAlloc(&pool, 10);
  EXPECT_EQ(poolLast(&pool), a);
  // Undo gives back the 10 bytes just handed out, so an equal request must land on the same
  // address.
  poolUndoLast(&pool);
  EXPECT_EQ(poolAlloc(&pool, 10), a);
}

TEST(Pool, OversizedRequestGetsDedicatedBlock) {
  StringPool pool{nullptr, nullptr, nullptr, nullptr, nullptr, 1};
  poolAlloc(&pool, 10);
  char* big = static_cast<char*>(poolAlloc(&pool, 100000));
  memset(big, 7, 100000);  // the sanitizer build catches any overrun
  // The block ends exactly where the request does. Nothing is left over, so the next 10 bytes have
  // to come from another block.
  EXPECT_EQ(pool.blockEnd - big, 100000);
  char* next = static_cast<char*>(poolAlloc(&pool, 10));
  EXPECT_NE(next, nullptr);
  poolReleaseBlocks(&pool);
}

TEST(TextUtil, ResolvePathRules) {
  setProgramPath("/opt/tools/ovelin");
  // A null base means beside the program. With a base file, its directory is used and sub is
  // dropped, as the /etc case shows. A slash, backslash or colon in name returns it unchanged.
  struct Case {
    const char* id;
    const char* base;
    const char* sub;
    const char* name;
    const char* out;
  } cases[] = {
      {"beside program", nullptr, "", "access.log", "/opt/tools/access.log"},
      {"subdirectory", nullptr, "lang", "uk.lng", "/opt/tools/lang/uk.lng"},
      {"absolute kept", nullptr, "", "/var/log/a.log", "/var/log/a.log"},
      {"relative with slash kept", nullptr, "", "logs/a.log", "logs/a.log"},
      {"colon kept", nullptr, "", "d:a.log", "d:a.log"},
      {"backslash kept", nullptr, "", "a\\b.log", "a\\b.log"},
      {"beside base file", "/etc/ovelin/site.cfg", "lang", "a.log", "/etc/ovelin/a.log"},
      {"base without directory", "site.cfg", "", "a.log", "a.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(resolvePath(c.base, c.sub, c.name), c.out);
  }
}

TEST(TextUtil, ParseOctet) {
  EXPECT_EQ(parseOctet("256"), -1);
  EXPECT_EQ(parseOctet(""), -1);
  EXPECT_EQ(parseOctet("007"), 7);
  EXPECT_EQ(parseOctet("255"), 255);
  EXPECT_EQ(parseOctet("0000000001"), 1);
  EXPECT_EQ(parseOctet("1a"), -1);
  // Twenty digits must be refused rather than wrap round into 0 to 255.
  EXPECT_EQ(parseOctet("99999999999999999999"), -1);
}

TEST(TextUtil, ByteUnitIndexThresholds) {
  EXPECT_EQ(byteUnitIndex(1023.9, 0), 0u);
  EXPECT_EQ(byteUnitIndex(1024, 0), 1u);
  // 1023487 / 1024 is 999.499, which rounds to 999. 1023488 / 1024 is 999.5, which would round to
  // 1000, so it moves up a unit; with one decimal it still fits.
  EXPECT_EQ(byteUnitIndex(1023487, 0), 1u);
  EXPECT_EQ(byteUnitIndex(1023488, 0), 2u);
  EXPECT_EQ(byteUnitIndex(1023488, 1), 1u);
}

TEST(TextUtil, SmallHelpers) {
  EXPECT_TRUE(startsWithLower("HTTP://x", "http://"));
  EXPECT_FALSE(startsWith("HTTP://x", "http://"));
  EXPECT_TRUE(startsWithIgnoreCase("RegExp:a", "REGEXP:"));
  EXPECT_TRUE(equalsIgnoreCase("StdIn", "stdin"));
  EXPECT_FALSE(equalsIgnoreCase("stdin2", "stdin"));
  char line[] = "abc\ndef";
  EXPECT_STREQ(upperCaseLine(line), "ABC\ndef");
  char url[] = "/A/B?Q=X";
  lowerCaseUntilQuery(url);
  EXPECT_STREQ(url, "/a/b?Q=X");
  EXPECT_EQ(countChar("a.b.c", '.'), 2u);
  // The runs are "..", "." and "..", so five dots count as three.
  EXPECT_EQ(countCharRuns("a..b.c..", '.'), 3u);
  EXPECT_EQ(digitsMinusOne(0), 0u);
  EXPECT_EQ(digitsMinusOne(4294967295ul), 9u);
  // The fraction is dropped, not rounded: 999.9 counts as 999, three digits.
  EXPECT_EQ(digitsMinusOneReal(999.9), 2u);
  const char* text = "a/b\\c";
  EXPECT_EQ(findLastOf(text, "/\\"), text + 3);
  EXPECT_EQ(findLastOf("abc", "/"), nullptr);
  unsigned values[] = {3, 9, 2};
  EXPECT_EQ(maxUnsigned(values, 3), 9u);
  EXPECT_EQ(maxUnsigned(values, 0), 0u);
}

}  // namespace
