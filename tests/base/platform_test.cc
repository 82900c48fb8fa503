// The platform layer's file and name-service calls: a file moved into place never replaces
// one that exists, exclusive creation, reverse look-ups of loopback and non-addresses, and
// the program's own directory through symbolic links to the real executable (an installed
// program is called through bin/ovelin pointing into lib/ovelin/), other names as typed.
#include "base/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "e2e/run_binary.h"

namespace {

TEST(Platform, MoveIntoPlaceNeverReplacesAFile) {
  std::string dir = makeTempDir();
  std::string path = dir + "/.out.XXXXXX";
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
  EXPECT_TRUE(moveIntoPlace(path.c_str(), (dir + "/free").c_str()));
  EXPECT_EQ(readFile(dir + "/free"), "new\n");
  EXPECT_FALSE(pathExists(path.c_str()));
}

TEST(Platform, CreateExclusiveFailsWhenTheFileExists) {
  std::string dir = makeTempDir();
  int fd = createExclusive((dir + "/lock").c_str());
  ASSERT_GE(fd, 0);
  close(fd);
  errno = 0;
  EXPECT_LT(createExclusive((dir + "/lock").c_str()), 0);
  EXPECT_EQ(errno, EEXIST);
}

TEST(Platform, ReverseLookup) {
  char name[1100];
  EXPECT_TRUE(reverseLookup("127.0.0.1", name, sizeof name));
  EXPECT_EQ(std::string(name), "localhost");
  for (const char* text : {"host-9", "300.1.2.3", "1.2.3", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(reverseLookup(text, name, sizeof name));
  }
}


std::string realDirectory(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) + "/" : "<no " + path + ">";
}

TEST(Platform, ProgramDirectoryFollowsLinksToTheRealExecutable) {
  const std::string root = makeTempDir();
  ASSERT_EQ(mkdir((root + "/bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/lib").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/lib/ovelin").c_str(), 0755), 0);
  writeFile(root + "/lib/ovelin/ovelin", "");
  ASSERT_EQ(symlink("../lib/ovelin/ovelin", (root + "/bin/ovelin").c_str()), 0);
  ASSERT_EQ(symlink("ovelin", (root + "/bin/chained").c_str()), 0);
  ASSERT_EQ(symlink((root + "/lib/ovelin/ovelin").c_str(), (root + "/absolute").c_str()), 0);
  ASSERT_EQ(symlink("nowhere/ovelin", (root + "/bin/dangling").c_str()), 0);
  const std::string real = realDirectory(root + "/lib/ovelin");

  struct Case {
    const char* id;
    std::string argv0;
    std::string directory;
  } cases[] = {
      {"real file keeps its name", root + "/lib/ovelin/ovelin", root + "/lib/ovelin/"},
      {"relative link", root + "/bin/ovelin", real},
      {"link to a link", root + "/bin/chained", real},
      {"absolute link", root + "/absolute", real},
      {"dangling link stays as typed", root + "/bin/dangling", root + "/bin/"},
      {"relative name that is no link", "build/ovelin", "build/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    setProgramPath(c.argv0.c_str());
    EXPECT_EQ(programDirectory(), c.directory);
  }

  // A link typed as a relative name resolves as well.
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(root.c_str()), 0);
  setProgramPath("bin/ovelin");
  EXPECT_EQ(programDirectory(), real);
  ASSERT_EQ(chdir(cwd), 0);

  // Without a "/", the running executable itself (this test binary) is found.
  setProgramPath("ovelin");
  const std::string built = OVELIN_BINARY;
  EXPECT_EQ(programDirectory(), realDirectory(built.substr(0, built.rfind('/'))));
  setProgramPath(nullptr);
}

}  // namespace
