// Every slot of every style's table is filled, unused slots hold the shared empty operation,
// and the table chosen for each OUTPUT value.
#include "output/shared_ops.h"

#include <gtest/gtest.h>

#include "output/computer_style.h"
#include "output/html_style.h"
#include "output/json_style.h"
#include "output/plain_style.h"
#include "output/xhtml_style.h"
#include "output/xml_style.h"
#include "config/style_settings.h"
#include "report/report_context.h"

namespace {

// Views the table as an array of function pointers, which works because it has no other members.
// The slots are compared and not called, so the cast to one common signature does no harm. EXPECT
// lets the loop go on after a failure, and the trace gives the index of the null slot.
void expectNoNullSlot(const OutputOps& ops) {
  // The struct is exactly 54 function pointers (static_assert in the header).
  const auto* slots = reinterpret_cast<void (*const*)()>(&ops);
  for (size_t i = 0; i < OUTPUT_OPS_SLOTS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(slots[i], nullptr);
  }
}

TEST(OutputOps, NoSlotIsNull) {
  {
    SCOPED_TRACE("plain");
    expectNoNullSlot(kPlainOps);
  }
  {
    SCOPED_TRACE("computer");
    expectNoNullSlot(kComputerOps);
  }
  {
    SCOPED_TRACE("html");
    expectNoNullSlot(kHtmlOps);
  }
  {
    SCOPED_TRACE("xhtml");
    expectNoNullSlot(kXhtmlOps);
  }
  {
    SCOPED_TRACE("xml");
    expectNoNullSlot(kXmlOps);
  }
  {
    SCOPED_TRACE("json");
    expectNoNullSlot(kJsonOps);
  }
}

TEST(OutputOps, EmptyOperationWritesNothing) {
  EXPECT_TRUE(isEmptyOperation(kPlainOps.docHead));
  EXPECT_TRUE(isEmptyOperation(kComputerOps.creditLine));
  EXPECT_FALSE(isEmptyOperation(kPlainOps.creditLine));
  // The shared empty operation returns zero values.
  unsigned (*width)(const Settings*) = kEmptyOperation;
  // The result is zero even for null Settings, so a caller can use a slot without asking whether
  // the style fills it.
  EXPECT_EQ(width(nullptr), 0u);
}

TEST(OutputOps, ShapeOfSharedSlots) {
  ReportContext ctx;
  EXPECT_STREQ(kPlainOps.rangeDash(ctx), "-");
  EXPECT_STREQ(kComputerOps.rangeDash(ctx), "-");
  EXPECT_FALSE(kPlainOps.numericMonths());
  EXPECT_TRUE(kComputerOps.numericMonths());
  // Plain text counts the characters as they stand, so the entity adds five to the "a" and isn't
  // taken as one character.
  EXPECT_EQ(kPlainOps.displayLength("a&amp;"), 6u);
  EXPECT_TRUE(isEmptyOperation(kComputerOps.barCell));
  EXPECT_TRUE(isEmptyOperation(kComputerOps.proseText));
}

TEST(StyleTable, PlainBecomesAscii) {
  struct Case {
    OutputStyle style;
    OutputStyle after;
    const OutputOps* table;
  };
  // PLAIN is the one value that settling changes. NONE keeps its value but shares the computer
  // style's table.
  const Case cases[] = {
      {PLAIN, ASCII, &kPlainOps},
      {ASCII, ASCII, &kPlainOps},
      {COMPUTER, COMPUTER, &kComputerOps},
      {NONE, NONE, &kComputerOps},
      {XHTML, XHTML, &kXhtmlOps},
      {HTML, HTML, &kHtmlOps},
      {XML, XML, &kXmlOps},
      {JSON, JSON, &kJsonOps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    Settings s;
    s.output = c.style;
    settleOutputStyle(&s);
    EXPECT_EQ(s.output, c.after);
    const OutputOps* ops = styleTable(s.output);
    // ASSERT stops here on null, as the next lines read through the pointer. Two slots are
    // compared as a sample of the table.
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ops->pageTitle, c.table->pageTitle);
    EXPECT_EQ(ops->gensumCount, c.table->gensumCount);
  }
}

}  // namespace
