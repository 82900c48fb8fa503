// The LaTeX table of output operations: an article with unnumbered sections and rules,
// tables set line by line as verbatim spans inside "obeylines" with the plain-text column
// layout, and bars as mark characters or a coloured rule. Text outside the spans is escaped.
#pragma once

#include <cstdio>

#include "output/shared_ops.h"

extern const OutputOps kLatexOps;

// The delimiter candidates of a row's verbatim span, in order of preference, and the byte
// used when none is free.
inline constexpr const char kVerbatimDelimiters[] = "|+/!^#-=?_\\~'$\"()<>[]{}.,&;";
inline constexpr char kLastResortDelimiter = static_cast<char>(0xF7);

// The first candidate that is neither MARKCHAR nor DECPOINT nor in any of the texts (a null
// text is skipped); kLastResortDelimiter when every candidate is taken.
char chooseVerbatimDelimiter(char markChar, char decPoint, const char* name, const char* text2,
                             const char* text3);

// Writes text escaped for LaTeX outside a verbatim span: "#$%&_" after a backslash, the
// backslash as "$\backslash$", "^" and "~" as "\^{}" and "\~{}", braces as "$\{$" and "$\}$",
// "|" as "$|$". Bytes LaTeX cannot take (controls, and bytes from 128 up unless the
// character set that docHead gave the context is ISO-8859-1 or -2, whose controls 128..159
// are left out too) become "?".
void writeLatexText(ReportContext& ctx, const char* text);
