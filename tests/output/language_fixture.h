// Test helper: a small English language that a run's report record points at, as the
// language file would leave it, and a Settings record with the selected style's table in
// the report record.
#pragma once

#include <string>

#include "config/language_files.h"
#include "config/settings.h"
#include "config/style_settings.h"
#include "output/computer_style.h"
#include "output/shared_ops.h"
#include "report/output_settings.h"
#include "report/report_context.h"
#include "report/report_run.h"

struct TestLanguage : LanguageTexts {
  const char* descriptions[REPORT_COUNT] = {};

  TestLanguage() {
    const char* days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                           "Thursday", "Friday", "Saturday"};
    const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int d = 0; d < 7; ++d) dayNames[d] = days[d];
    for (int m = 0; m < 12; ++m) monthNames[m] = months[m];
    dayNameWidth = 9;
    monthNameWidth = 3;
    noonWidth = 2;
    strings[0] = "us-ascii";
    strings[6] = "days";
    strings[8] = "minute";
    strings[9] = "minutes";
    strings[10] = "second";
    strings[11] = "seconds";
    strings[13] = "bytes";
    strings[14] = "?bytes";
    strings[15] = "request";
    strings[16] = "requests";
    strings[53] = "Web Server Statistics for";
    strings[54] = "kilo";
    strings[55] = "mega";
    strings[81] = "General Summary";
    strings[123] = "Request Report";
    strings[124] = "file";
    strings[125] = "files";
    strings[126] = "m";
    strings[217] = "This analysis was produced by";
    strings[218] = "Running time";
    strings[219] = "Less than 1";
    strings[225] = "not listed";
    strings[226] = "not listed (f)";
    strings[227] = "not listed (n)";
    strings[231] = "Program started at";
    strings[232] = "Analysed requests from";
    strings[233] = "to";
    strings[234] = "Successful requests";
    strings[235] = "Average successful requests per day";
    strings[236] = "Successful requests for pages";
    strings[246] = "Data transferred";
    strings[248] = "Figures in parentheses refer to the";
    strings[249] = "7 days to";
    strings[366] = ":";
    strings[367] = "am";
    strings[368] = "pm";
    strings[369] = "%D-%m-%Y %H:%n";
    strings[370] = "%D-%m-%Y %H:%n";
    for (const char*& s : strings) {
      if (!s) s = "";
    }
  }
  // The style's replacements of labels and date formats.
  void useComputerCodes() {
    for (const ComputerCode& c : kComputerCodes) strings[c.string] = c.code;
  }
  // The run's language from now on (as finalisation and the output selection leave it).
  void bind(ReportRun* run) {
    run->language = this;
    run->descriptions = descriptions;
  }
};

// Settings as the finalisation leaves them for a report in the given style, and the style's
// table in run.
inline void prepareSettings(Settings* s, OutputStyle style, ReportRun* run) {
  static char host[] = "Example Ltd";
  static char none[] = "none";
  static char tab[] = "\t";
  s->output = style;
  s->hostName = host;
  s->hostUrl = none;
  s->headerFile = none;
  s->footerFile = none;
  s->compSep = tab;
  if (style == COMPUTER) {
    s->sepChar = 0;
    s->repSepChar = 0;
    s->decPoint = '.';
    s->rawBytes = 1;
  } else {
    s->sepChar = ',';
    s->repSepChar = 0;
    s->decPoint = '.';
  }
  settleOutputStyle(s);
  run->ops = styleTable(s->output);
}

// A context for writing to out from s and run with run's selected table.
inline void prepareContext(ReportContext* ctx, FILE* out, const Settings* s,
                           const ReportRun* run) {
  ctx->out = out;
  ctx->settings = s;
  ctx->run = run;
  ctx->ops = run->ops;
}
