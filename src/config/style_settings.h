// What an output style fixes in the settings when they are finished: XHTML keeps CSSPREFIX to
// the characters of a class name, XML writes every column, report and General Summary line.
// Run once the language file is read and before the counters are chosen.
#pragma once

#include "config/settings.h"

// Keeps only letters, digits, "-" and "_" of CSSPREFIX, with a C warning when anything had
// to go, so the prefix can break neither an attribute nor the built-in style sheet.
void checkClassPrefix(Settings* s);

// The settings the XML document relies on: raw bytes, every General Summary line, the full
// column sets, the report order 0..43, the last seven days, CGI off.
void applyXmlSettings(Settings* s);

// OUTPUT PLAIN is written as ASCII: the style becomes ASCII once the language files are named.
void settleOutputStyle(Settings* s);

// Both, as OUTPUT asks (XHTML the class prefix, XML its settings; other styles nothing).
void finishStyleSettings(Settings* s);
