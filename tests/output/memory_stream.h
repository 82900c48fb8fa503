// Test helper: an open_memstream output file whose whole text can be read back.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

class MemoryStream {
 public:
  MemoryStream() { file_ = open_memstream(&buffer_, &size_); }
  ~MemoryStream() {
    fclose(file_);
    free(buffer_);
  }
  FILE* file() { return file_; }
  std::string text() {
    fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  FILE* file_;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};
