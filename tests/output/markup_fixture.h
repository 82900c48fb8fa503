// Test helper for the HTML and XHTML styles: the small English language with the go-to,
// bar and busiest-period words, and Settings with the page settings at their defaults, the
// General Summary, the Monthly Report and the Request Report on in that order.
#pragma once

#include <string>

#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"
#include "style_fixture.h"

class MarkupStyle : public StyleFixture {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void prepare(OutputStyle style) {
    diagnosticsInUse_.restart();
    language_.strings[86] = "Monthly Report";
    language_.strings[220] = "Each unit";
    language_.strings[221] = "represents";
    language_.strings[222] = "or part thereof";
    language_.strings[223] = "page";
    language_.strings[224] = "pages";
    language_.strings[251] = "Go To";
    language_.strings[252] = "Top";
    language_.strings[321] = "Report covers";
    static char logo[] = "ovelino";
    static char logoUrl[] = "https://ovelin.example.org/";
    static char imageDir[] = "images/";
    static char none[] = "none";
    static char empty[] = "";
    s_.logo = logo;
    s_.logoUrl = logoUrl;
    s_.imageDir = imageDir;
    s_.styleSheet = none;
    s_.cssPrefix = empty;
    const uint8_t order[] = {REP_GENSUM, REP_MONTH, REP_REQ, REP_HOST};
    for (unsigned i = 0; i < sizeof order; ++i) s_.reportOrder[i] = order[i];
    s_.reportOrder[sizeof order] = REPORT_ORDER_END;
    s_.reports[REP_GENSUM].on = 1;
    s_.reports[REP_MONTH].on = 1;
    s_.reports[REP_REQ].on = 1;
    s_.reports[REP_HOST].on = 0;
    prepareStyle(style);
  }
};
