// The program's own directory: through symbolic links to the real executable (an installed
// program is called through bin/ovelin pointing into lib/ovelin/), other names as typed.
#include "run/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "e2e/run_binary.h"

namespace {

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
