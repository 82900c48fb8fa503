// Plain auxiliary files: opened and closed with their messages, standard input taken once.
#include "base/plain_file.h"

#include <gtest/gtest.h>

#include <string>

#include "../input/source_test_support.h"

namespace {

using namespace source_test;

// Opens and closes a real file, a missing one and standard input, then compares the messages of
// all five calls in one go, so their order counts too.
TEST(PlainFile, ConfigurationFilesAndStandardInput) {
  TempDir dir;
  Captured diagnostics;
  std::string path = dir / "my.cfg";
  writePlain(path, "OUTPUT PLAIN\n");
  FILE* f = openPlainFile(path.c_str(), "configuration file");
  ASSERT_NE(f, nullptr);
  closePlainFile(f, path.c_str(), "configuration file");
  EXPECT_EQ(openPlainFile((dir / "none.cfg").c_str(), "configuration file"), nullptr);
  FILE* in = openPlainFile("-", "DNS file");
  // The name "-" stands for standard input, which the messages call stdin.
  EXPECT_EQ(in, stdin);
  closePlainFile(in, "-", "DNS file");
  // In the expected text @ is the file written above and # the missing one.
  EXPECT_EQ(diagnostics.take(),
            sub("F: Opening @ as configuration file\n"
                "F: Closing configuration file @\n"
                "ovelin: Warning F: Failed to open configuration file #: ignoring it\n"
                "F: Opening stdin as DNS file\n"
                "F: Closing DNS file stdin\n",
                path, dir / "none.cfg"));
}

}  // namespace
