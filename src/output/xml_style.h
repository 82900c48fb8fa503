// The XML table of output operations: one "ovelin-data" document for other programs, every
// report a "report" element of "row" elements whose "col" children hold raw values,
// 12-digit timestamps and message keys. Text from the logs is written so that the document
// stays well-formed, valid and pure ASCII whatever its bytes.
#pragma once

#include <cstdio>

#include "output/shared_ops.h"

extern const OutputOps kXmlOps;

// The settings the document relies on, applied once the language file is read and before
// the counters are chosen: raw bytes, every General Summary line, the full column sets,
// the report order 0..43, the last seven days, CGI off, numeric day names, size-bucket
// names and date formats that write timestamps.
void applyXmlOverrides(Settings* s);

// Writers of log text (exposed for the tests). Every byte that is not printable ASCII
// becomes "[0xNN]"; writeXmlText also writes "&", "<", ">" and "\"" as entities (for
// character data and attribute values); writeXmlCdata writes a CDATA section and splits it
// around every "]]>" so that no text can end it early.
void writeXmlText(FILE* out, const char* text);
void writeXmlCdata(FILE* out, const char* text);
