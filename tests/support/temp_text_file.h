// Test helper: a temporary file holding a given text for the life of an object, for the
// settings that name a file the run reads (HEADERFILE, FOOTERFILE); removed at the end.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

namespace test_support {

class TempTextFile {
 public:
  explicit TempTextFile(const std::string& text) {
    const int fd = mkstemp(path_);
    FILE* f = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!f) return;
    written_ = fputs(text.c_str(), f) >= 0;
    written_ = fclose(f) == 0 && written_;
  }
  ~TempTextFile() {
    if (written_) remove(path_);
  }
  TempTextFile(const TempTextFile&) = delete;
  TempTextFile& operator=(const TempTextFile&) = delete;

  // False when the file could not be made; the test should stop there.
  bool written() const { return written_; }
  // The file's name, as the settings hold names.
  char* path() { return path_; }

 private:
  char path_[40] = "/tmp/ovelin_test_text_XXXXXX";
  bool written_ = false;
};

}  // namespace test_support
