// selectOutput: the output choices that follow from the finished settings, made in the order
// the styles rely on (the table before the character set, the XML texts before the widths).
#include "output/output_selection.h"

#include <cstring>

#include "base/patterns.h"
#include "config/language_files.h"
#include "input/aliases.h"
#include "output/output_ops.h"
#include "output/output_settings.h"

namespace {

// The output-alias step of the styles, through the input code's alias matcher.
bool matchOutputAliases(char* buffer, size_t capacity, const AliasEntry* aliases) {
  char rewritten[NAME_BUFFER_SIZE];
  size_t length = 0;
  if (!applyAliases(buffer, strlen(buffer), rewritten, &length, aliases)) return false;
  if (length >= capacity) return false;
  memcpy(buffer, rewritten, length);
  buffer[length] = '\0';
  return true;
}

}  // namespace

void selectOutput(Settings* s) {
  selectOutputOps(s);
  LanguageTexts* texts = s->languageTexts;
  if (!texts) return;
  finishOutputStyle(s, texts->strings[0]);
  measureLanguageWidths(texts, s->outputOps->displayLength);

  OutputLanguage view;
  view.strings = texts->strings;
  view.dayNames = texts->dayNames;
  view.monthNames = texts->monthNames;
  view.dayNameWidth = texts->dayNameWidth;
  view.monthNameWidth = texts->monthNameWidth;
  view.noonWidth = texts->noonWidth;
  view.descriptions = s->descriptionTexts;
  setOutputLanguage(view);
  setOutputAliasMatcher(matchOutputAliases);
}
