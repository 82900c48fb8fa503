// The XML table of output operations: one "ovelin-data" document for other programs, every
// report a "report" element of "row" elements whose "col" children hold raw values,
// 12-digit timestamps and message keys. Text from the logs is written so that the document
// stays well-formed, valid and pure ASCII whatever its bytes.
#pragma once

#include <cstdio>

#include "output/shared_ops.h"

extern const OutputOps kXmlOps;

// The language texts the document relies on, applied to the run's texts when the output is
// selected: numeric day names, size-bucket names and date formats that write timestamps.
// (The settings it relies on are fixed by the settings' finalisation, config/style_settings.h.)
void applyXmlLanguage(LanguageTexts* texts);

// Writers of log text (exposed for the tests). Every byte that is not printable ASCII
// becomes "[0xNN]"; writeXmlText also writes "&", "<", ">" and "\"" as entities (for
// character data and attribute values); writeXmlCdata writes a CDATA section and splits it
// around every "]]>" so that no text can end it early.
void writeXmlText(FILE* out, const char* text);
void writeXmlCdata(FILE* out, const char* text);
