// The operations several styles share, the copy of HEADERFILE and FOOTERFILE, and the
// choice of the table for the run's style.
#pragma once

#include <cstddef>
#include <cstdio>

#include "config/settings.h"
#include "report/output_ops.h"

struct LanguageTexts;

// The operations several styles share.
const char* plainRangeDash(const ReportContext& ctx);  // "-"
void putCharUnchanged(ReportContext& ctx, char c);      // the character as it is
bool numericMonthsYes();
bool numericMonthsNo();
void writeNewline(ReportContext& ctx);
void writeReportNewline(ReportContext& ctx, int report);
void writePeriodNewline(ReportContext& ctx, const ColumnList* columns);
void writeTextPlainHeader(ReportContext& ctx);  // "Content-Type: text/plain\n\n"
unsigned zeroPageWidth(const Settings* s);

// The version text the reports name, and the three addresses of the computer-readable
// credit line (build settings).
inline constexpr const char kReportVersion[] = "6.0.11";
inline constexpr const char kProductUrl[] = "https://ovelin.example.org/";
inline constexpr const char kEditionUrl[] = "https://ovelin.example.org/velmor/";
inline constexpr const char kUpdateCheckUrl[] = "https://ovelin.example.org/velmor/update/";

// True unless the HEADERFILE/FOOTERFILE value is unset or "none" (any case).
bool includeFileWanted(const char* path);
// Opens a header ('h') or footer ('f') file as "header file" / "footer file"; nullptr when
// it cannot be opened (the opener has said why). copyIncludedFile copies it byte for byte in
// 32768-byte blocks and closes it.
FILE* openIncludedFile(const char* path, char kind);
void copyIncludedFile(FILE* out, FILE* in, const char* path, char kind);
// The plain copy of the COMPUTER and XHTML styles.
void includeFileUnchanged(ReportContext& ctx, const char* path, char kind);

// The table of a style (PLAIN serves ASCII, COMPUTER and NONE share one). Finalisation has
// written OUTPUT PLAIN as ASCII (config/style_settings.h).
const OutputOps* styleTable(OutputStyle style);
// After the language file is read: the table of the settings' style, with XML's or JSON's
// language texts applied to texts (when there are any), and for HTML and XHTML with a
// "UTF-8" or "ISO-2022-JP" character set (any case) the table with that display-length
// counter.
const OutputOps* finishOutputStyle(const Settings* s, LanguageTexts* texts, const char* charset);
