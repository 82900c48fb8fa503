// selectOutput: the output choices that follow from the finished settings, made in the order
// the styles rely on (the table before the character set, the XML texts before the widths).
#include "output/output_selection.h"

#include "config/lang_strings.h"
#include "config/language_files.h"
#include "output/shared_ops.h"

void selectOutput(Settings* s) {
  selectOutputOps(s);
  LanguageTexts* texts = s->languageTexts;
  if (!texts) return;
  finishOutputStyle(s, texts->strings[LS_CHARSET]);
  measureLanguageWidths(texts, s->outputOps->displayLength);
}
