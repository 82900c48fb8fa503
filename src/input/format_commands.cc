// Placeholder until the format language lands: the commands are accepted and no format is
// compiled, so every list stays empty (and logfiles are skipped as having no items).
#include "input/format_commands.h"

FormatListNode* gLogFormatList = nullptr;
FormatListNode* gDefaultLogFormatList = nullptr;

void setLogFormat(FormatListNode**, const char*, const char*, int) {}
void setApacheLogFormat(FormatListNode**, const char*, const char*, int) {}
