// Translation of a web server's own (Apache-style) LogFormat text into a LOGFORMAT string.
#pragma once

#include <string>

// Translates text into *out. Returns false (and leaves *out unspecified) when the text holds
// a time directive with its own format in braces (%{...}t), which cannot be translated.
bool translateApacheFormat(const char* text, std::string* out);
