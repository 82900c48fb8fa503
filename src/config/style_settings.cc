// The settings an output style fixes at finalisation (CSSPREFIX for XHTML, the XML
// document's columns, report order and summary lines).
#include "config/style_settings.h"

#include <cstring>

#include "base/diagnostics.h"
#include "base/pool.h"

namespace {

bool isClassNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The XML document's columns: time reports R P B with their percentages; item reports every
// count, percentage, date and the index.
constexpr uint8_t kTimeColumns[] = {1, 7, 3, 9, 5, 11, COLUMN_END};
constexpr uint8_t kItemColumns[] = {1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12, 14, 16, 17, COLUMN_END};
char kAllGensumLines[] = "BCDEFGHIJKLMN";

}  // namespace

void checkClassPrefix(Settings* s) {
  if (!s->cssPrefix) return;
  size_t kept = 0;
  for (const char* p = s->cssPrefix; *p; ++p) kept += isClassNameChar(*p);
  if (kept == strlen(s->cssPrefix)) return;
  char* clean = copyString(s->cssPrefix);
  char* to = clean;
  for (const char* p = s->cssPrefix; *p; ++p)
    if (isClassNameChar(*p)) *to++ = *p;
  *to = '\0';
  warn('C', WarnLine::COMPLETE,
       "CSSPREFIX may hold only letters, digits, '-' and '_': using \"%s\"", clean);
  s->cssPrefix = clean;
}

void applyXmlSettings(Settings* s) {
  s->rawBytes = 1;
  s->genSumLines = kAllGensumLines;
  for (unsigned r = 0; r < REPORT_COUNT; ++r) {
    if (r == REP_GENSUM) continue;
    const uint8_t* columns = r < TIME_REPORT_COUNT ? kTimeColumns : kItemColumns;
    ColumnList& list = s->reports[r].columns;
    size_t i = 0;
    for (; columns[i] != COLUMN_END; ++i) list.col[i] = columns[i];
    list.col[i] = COLUMN_END;
  }
  diagnostics().cgi = false;
  for (unsigned r = 0; r < REPORT_COUNT; ++r) s->reportOrder[r] = static_cast<uint8_t>(r);
  s->reportOrder[REPORT_COUNT] = REPORT_ORDER_END;
  s->lastSeven = 1;
}

void finishStyleSettings(Settings* s) {
  if (s->output == XHTML) checkClassPrefix(s);
  if (s->output == XML) applyXmlSettings(s);
}

void settleOutputStyle(Settings* s) {
  if (s->output == PLAIN) s->output = ASCII;
}
