// The LOGFORMAT, DEFAULTLOGFORMAT, APACHELOGFORMAT and APACHEDEFAULTLOGFORMAT commands: how
// a format list that the caller owns (the configuration's, or the one auto-detection rebuilds
// while a logfile is read) takes a format.
#pragma once

struct FormatListNode;

// count: argument count as the configuration reader gives it (0..3), -1 for compiled-in
// defaults and built-in expansions, -2 from the command line, -3 from auto-detection.
// A built-in name (case ignored) adds its formats as successive alternatives; other text is
// compiled. A format that does not compile leaves the list unchanged, with a warning (C, or F
// for count -3; fatal for count -1) and its reason as a continuation line. A new format
// replaces the whole list when the list is empty or its head is replaceable (nodes already
// taken by logfile entries stay theirs), else it is appended.
void setLogFormat(FormatListNode** list, const char* commandName, const char* argument,
                  int count);
// Translates argument from Apache LogFormat notation and gives it to setLogFormat with count
// 1, shown as "APACHELOGFORMAT -> LOGFORMAT" (or "APACHEDAFAULTLOGFORMAT ->
// DEFAULTLOGFORMAT" for APACHEDEFAULTLOGFORMAT). An untranslatable %{...}t directive gives a
// C warning and changes nothing.
void setApacheLogFormat(FormatListNode** list, const char* commandName, const char* argument,
                        int count);

// Marks the head of *list replaceable, so the next format set starts a new list
// (auto-detection does this before installing what it found).
void markHeadReplaceable(FormatListNode** list);
// True when the list begins with the DEFAULT placeholder element (%x0): finalisation gives
// such logfiles the DEFAULTLOGFORMAT list.
bool isDefaultPlaceholder(const FormatListNode* list);
