// Format auto-detection, the %x element: recognises a logfile's layout from its first line
// (modes 0 and 1) or builds a format from a header line that names the fields (modes 2 to 6),
// and installs the result in the LOGFORMAT list.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "input/log_format.h"

// The %x parser. Returns LINE_NEW_FORMAT (2) after installing the detected formats in
// cx->detectedFormats: modes 0 and 1 leave the line unread (the new formats read it again);
// modes 2 to 6 consume the header line (read position and line start at the next line).
// Returns LINE_UNDETECTABLE (3) when the layout is not recognised, and 0 when the line does
// not end within the buffer (too long, or the last line without a line end).
int parseAutoDetect(LineContext* cx, StringPool* pool, unsigned mode);

// In line[0, length): among the delimited occurrences of names (looked for name by name in
// the order given, each from the start), keeps the first found and overwrites the first two
// characters of every later one with "XX". An occurrence is delimited when it starts the
// line or follows a character of `delimiters`, and ends the line or is followed by one.
void keepFirstSynonym(char* line, size_t length, const char* delimiters,
                      std::initializer_list<const char*> names);

// The LOGFORMAT string built from a header line's text (after "!!LOG_FORMAT", "#Fields:"
// or "format="), which is changed in place (upper-cased, synonyms disabled). Returns false
// when a Netscape "%" has no closing "%". Mode as for parseAutoDetect (2 to 6).
bool buildHeaderFormat(unsigned mode, char* text, size_t length, std::string* out);
