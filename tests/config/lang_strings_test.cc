// The generated names of the language strings against the shipped English file: the last name
// is the last string, and names of each kind of range point at the texts they say.
#include "config/lang_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "config/language_files.h"

namespace {

TEST(LangStrings, NamesMatchTheShippedEnglishTexts) {
  static_assert(LS_STATUS_UNKNOWN_STATUS_CODE + 1 == LANGUAGE_STRING_COUNT);
  LanguageTexts t;
  readLanguageFile((std::string(OVELIN_SOURCE_DIR) + "/lang/uk.lng").c_str(), LANG_STYLE_PLAIN,
                   &t);
  EXPECT_STREQ(languageString(&t, LS_CHARSET), "ISO-8859-1");
  EXPECT_STREQ(languageString(&t, LS_WEEK_BEGINNING), "Week beginning");
  EXPECT_STREQ(languageString(&t, LS_PREFIXED_BYTES), "?bytes");
  EXPECT_STREQ(languageString(&t, LS_KILO), "kilo");
  EXPECT_STREQ(languageString(&t, LS_PREFIX_K), "k");
  EXPECT_STREQ(languageString(&t, LS_SIZE_OVER_1GB), "over 1GB");
  EXPECT_STREQ(languageString(&t, LS_GENERAL_SUMMARY), "General Summary");
  EXPECT_STREQ(languageString(&t, LS_HOST_REPORT), "Host Report");
  EXPECT_STREQ(languageString(&t, LS_STATUS_CODE_NOUNS), "status codes");
  EXPECT_STREQ(languageString(&t, LS_NOT_LISTED_N), "not listed");
  EXPECT_STREQ(languageString(&t, LS_SUMMARY_AVERAGE_DATA_TRANSFERRED_PER_DAY),
               "Average data transferred per day");
  EXPECT_STREQ(languageString(&t, LS_COLUMN_PERCENT_7_DAY_BYTES), "%7-day bytes");
  EXPECT_STREQ(languageString(&t, LS_LISTING_TOP_N_M), "Listing the top %d %s");
  EXPECT_STREQ(languageString(&t, LS_UNSORTED_N), "unsorted");
  EXPECT_STREQ(languageString(&t, LS_LABEL_SEPARATOR), ":");
  EXPECT_STREQ(languageString(&t, LS_DATE_FORMAT_LISTING), "%D-%m-%Y %H:%n");
  EXPECT_STREQ(languageString(&t, LS_STATUS_404_NOT_FOUND), "404 Not Found");
}

}  // namespace
