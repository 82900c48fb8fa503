// The state of writing one report document: where it goes, the settings and the run's
// report record (language, window, reports on) it is written from, the selected style's
// operations and what the style and the writers keep while it is written. The report driver makes one for each document and passes it to every report
// writer and every output operation.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "base/patterns.h"
#include "report/output_ops.h"

struct ReportContext;
struct ReportRun;
struct Settings;

// JSON: what is open in the document being written, so that every member and element gets
// its comma and every object and array its end.
struct JsonOpen {
  bool comma = false;      // the innermost open object or array holds a member already
  bool report = false;     // a report object is open
  bool rows = false;       // its "rows" array is open
  bool notListed = false;  // its "not_listed" object is open
  bool summary = false;    // its "summary" object is open
  bool latin1 = false;     // the language texts are ISO-8859-1 (or US-ASCII)
  unsigned rowLevels = 0;  // rows left open for their children: the nesting of the last row
  uint32_t rowMembers = 0;  // the columns the open row has written (by column bit)
};

// What a style remembers between its operations while it writes one document (each style
// uses its own fields and leaves the others alone).
struct StyleState {
  int openReport = 0;        // XML: the report whose element is open
  bool spanOpen = false;     // LaTeX: a verbatim span is open,
  char spanDelimiter = '|';  //   ended by this delimiter,
  uint8_t highBytes = 0;     //   and which bytes from 128 up the character set has
  JsonOpen json;             // JSON
};

struct ReportContext {
  FILE* out = nullptr;
  const Settings* settings = nullptr;
  const ReportRun* run = nullptr;  // what the run writes its report with
  const OutputOps* ops = nullptr;  // the selected style's table (run->ops)
  StyleState style;
  // The name after the report's output aliases (aliasedName).
  char aliasBuffer[NAME_BUFFER_SIZE];
  // SELFCONTAINED: the data: address of each image file read so far, by file name ("" for
  // one that cannot be embedded), so that each file is read and encoded once.
  std::unordered_map<std::string, std::string> embeddedImages;
};
