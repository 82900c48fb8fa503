// The LOGFORMAT, DEFAULTLOGFORMAT, APACHELOGFORMAT and APACHEDEFAULTLOGFORMAT commands and
// the two format lists they build while the configuration is read.
#pragma once

struct FormatListNode;

// The LOGFORMAT list in force (every new LogFileEntry takes it) and the DEFAULTLOGFORMAT list.
extern FormatListNode* gLogFormatList;
extern FormatListNode* gDefaultLogFormatList;

// count: argument count as the configuration reader gives it (0..3), -1 for compiled-in
// defaults and built-in expansions, -2 from the command line, -3 from auto-detection.
void setLogFormat(FormatListNode** list, const char* commandName, const char* argument,
                  int count);
void setApacheLogFormat(FormatListNode** list, const char* commandName, const char* argument,
                        int count);
