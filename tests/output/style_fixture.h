// Test helper for the output style tests: the small English language, a Settings record
// prepared for one style, that style's operations table and a memory stream to write into.
#pragma once

#include <gtest/gtest.h>

#include "language_fixture.h"
#include "memory_stream.h"

class StyleFixture : public ::testing::Test {
 protected:
  // Binds language_ (a test changes its strings before) and prepares s_ and ops_ for style.
  void prepareStyle(OutputStyle style) {
    language_.bind();
    prepareSettings(&s_, style);
    ops_ = s_.outputOps;
  }
  TestLanguage language_;
  Settings s_;
  const OutputOps* ops_ = nullptr;
  MemoryStream out_;
};
