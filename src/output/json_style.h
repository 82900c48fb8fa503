// The JSON table of output operations (OUTPUT JSON): one UTF-8 JSON document per run,
// written as the reports are produced: the generator, the host, the period, then every
// report with its settings, rows (trees nested in "children") and not-listed row. Its shape
// is described by the schema dtd/ovelin-report.schema.json, which the document names.
#pragma once

#include "output/shared_ops.h"

extern const OutputOps kJsonOps;

// The address the document gives as its "$schema" (the "$id" of the shipped schema).
inline constexpr const char kJsonSchemaUrl[] =
    "https://ovelin.example.org/dtd/ovelin-report-1.schema.json";

// The language texts the document relies on, applied to the run's texts when the output is
// selected: the date columns become ISO 8601 dates and date-times.
void applyJsonLanguage(LanguageTexts* texts);
