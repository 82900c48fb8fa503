// selectOutput: the output choices that follow from the finished settings, made in the order
// the styles rely on (the table before the character set, the XML texts before the widths).
#include "output/output_selection.h"

#include "config/lang_strings.h"
#include "output/shared_ops.h"
#include "report/report_run.h"

void selectOutput(const Settings* s, const LoadedLanguage& language, ReportRun* report) {
  report->ops = styleTable(s->output);
  report->language = language.texts;
  report->descriptions = language.descriptions;
  LanguageTexts* texts = language.texts;
  if (!texts) return;
  report->ops = finishOutputStyle(s, texts, texts->strings[LS_CHARSET]);
  measureLanguageWidths(texts, report->ops->displayLength);
}
