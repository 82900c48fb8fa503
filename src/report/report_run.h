// What a run writes its report with besides its configuration and its counted data: the
// selected style's operations, the loaded language and report descriptions, the date window
// as reading left it, and which reports it writes. The run owns it; the report context of
// each document points at it.
#pragma once

#include "config/settings.h"

struct OutputOps;
struct LanguageTexts;
struct DateWindow;

struct ReportRun {
  // Set where the run is assembled, once the output is selected.
  const OutputOps* ops = nullptr;             // the selected style's table
  const LanguageTexts* language = nullptr;    // nullptr when no language file was read
  const char* const* descriptions = nullptr;  // 44 report descriptions, or nullptr
  const DateWindow* window = nullptr;         // the run's date window
  // The reports the run writes: the report driver starts from the settings' on and turns
  // off those that would come out empty (pruneEmptyReports).
  bool on[REPORT_COUNT] = {};
};
