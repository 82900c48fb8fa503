// Test helper for the output style tests: the small English language, a Settings record
// and the run's report record prepared for one style, that style's operations table, a
// memory stream to write into and the context of the document written (one per test, so
// style state starts afresh).
#pragma once

#include <gtest/gtest.h>

#include "language_fixture.h"
#include "memory_stream.h"
#include "report/report_driver.h"

class StyleFixture : public ::testing::Test {
 protected:
  // Binds language_ (a test changes its strings before) and prepares s_, run_ (with the
  // reports s_ turns on) and ops_ for style.
  void prepareStyle(OutputStyle style) {
    language_.bind(&run_);
    prepareSettings(&s_, style, &run_);
    takeReportsOn(&s_, &run_);
    ops_ = run_.ops;
  }
  // The document's context writing into stream (the style's state stays with the context).
  ReportContext& ctx(MemoryStream& stream) {
    ctx_.out = stream.file();
    ctx_.settings = &s_;
    ctx_.run = &run_;
    ctx_.ops = ops_;
    return ctx_;
  }
  TestLanguage language_;
  Settings s_;
  ReportRun run_;
  const OutputOps* ops_ = nullptr;
  MemoryStream out_;
  ReportContext ctx_;
};
