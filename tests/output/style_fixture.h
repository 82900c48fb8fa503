// Test helper for the output style tests: the small English language, a Settings record
// prepared for one style, that style's operations table, a memory stream to write into and
// the context of the document written (one per test, so style state starts afresh).
#pragma once

#include <gtest/gtest.h>

#include "language_fixture.h"
#include "memory_stream.h"

class StyleFixture : public ::testing::Test {
 protected:
  // Binds language_ (a test changes its strings before) and prepares s_ and ops_ for style.
  void prepareStyle(OutputStyle style) {
    language_.bind(&s_);
    prepareSettings(&s_, style);
    ops_ = s_.outputOps;
  }
  // The document's context writing into stream (the style's state stays with the context).
  ReportContext& ctx(MemoryStream& stream) {
    ctx_.out = stream.file();
    ctx_.settings = &s_;
    ctx_.ops = ops_;
    return ctx_;
  }
  TestLanguage language_;
  Settings s_;
  const OutputOps* ops_ = nullptr;
  MemoryStream out_;
  ReportContext ctx_;
};
