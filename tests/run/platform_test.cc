// The platform layer's file and name-service calls: a file moved into place never replaces
// one that exists, exclusive creation, and reverse look-ups of loopback and non-addresses.
#include "run/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "e2e/run_binary.h"

namespace {

TEST(Platform, MoveIntoPlaceNeverReplacesAFile) {
  std::string dir = makeTempDir();
  std::string path = dir + "/.out.XXXXXX";
  // Fills in the Xs within path itself, so path names the real file from here on; both moves below
  // depend on that.
  int fd = createTemporaryFile(path.data());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "new\n", 4), 4);
  ASSERT_TRUE(syncFile(fd));
  close(fd);
  writeFile(dir + "/taken", "old\n");
  errno = 0;
  EXPECT_FALSE(moveIntoPlace(path.c_str(), (dir + "/taken").c_str()));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(readFile(dir + "/taken"), "old\n");
  // The refused move left the temporary file in place, so the same path can be moved again;
  // success then removes the old name.
  EXPECT_TRUE(moveIntoPlace(path.c_str(), (dir + "/free").c_str()));
  EXPECT_EQ(readFile(dir + "/free"), "new\n");
  EXPECT_FALSE(pathExists(path.c_str()));
}

TEST(Platform, CreateExclusiveFailsWhenTheFileExists) {
  std::string dir = makeTempDir();
  int fd = createExclusive((dir + "/lock").c_str());
  ASSERT_GE(fd, 0);
  close(fd);
  // Cleared so that the EEXIST checked below comes from the second attempt.
  errno = 0;
  EXPECT_LT(createExclusive((dir + "/lock").c_str()), 0);
  EXPECT_EQ(errno, EEXIST);
}

TEST(Platform, ReverseLookup) {
  char name[1100];
  EXPECT_TRUE(reverseLookup("127.0.0.1", name, sizeof name));
  EXPECT_EQ(std::string(name), "localhost");
  // None is a full IPv4 address: 300 is above 255, and 1.2.3 has only three parts.
  for (const char* text : {"host-9", "300.1.2.3", "1.2.3", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(reverseLookup(text, name, sizeof name));
  }
}

}  // namespace
