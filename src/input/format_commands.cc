// The log format commands: built-in names expand to their alternatives, other text is
// compiled into a new node of the current list; Apache notation is translated first.
#include "input/format_commands.h"

#include <cctype>
#include <string>

#include "input/apache_format.h"
#include "input/builtin_formats.h"
#include "input/log_format.h"
#include "base/diagnostics.h"
#include "base/pool.h"
#include "base/text_util.h"

namespace {

std::string upperCased(const char* text) {
  std::string s(text ? text : "");
  // The cast matters because toupper is undefined for negative values other than EOF, which a
  // signed char above 127 would give.
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// The argument-count messages shared by all configuration commands.
bool checkArgumentCount(const std::string& command, const char* argument, int count) {
  if (count == -1 && (!argument || !*argument))
    fatal("Default given for %s in ovlnhead too short", command.c_str());
  // Negative counts mark the source of the command and pass this test, but a null argument is
  // refused whatever the count.
  if (count == 0 || !argument) {
    if (argument)
      warn('C', WarnLine::COMPLETE,
           "Not enough arguments for configuration command: ignoring it:\n%s %s", command.c_str(),
           quoteForMessage(argument).c_str());
    else
      warn('C', WarnLine::COMPLETE,
           "Not enough arguments for configuration command: ignoring it:\n%s", command.c_str());
    return false;
  }
  // Surplus arguments only cause a warning; the command still goes ahead with the first one.
  if (count > 1)
    warn('C', WarnLine::COMPLETE,
         "Too many arguments for configuration command: ignoring end of line starting:\n%s %s",
         command.c_str(), quoteForMessage(argument).c_str());
  return true;
}

void addNode(FormatListNode** list, LogFormat* format, const ItemFlags& flags) {
  FormatListNode* node =
      static_cast<FormatListNode*>(poolAlloc(&gGeneralPool, sizeof(FormatListNode)));
  node->format = format;
  node->flags = flags;
  node->replaceable = false;
  node->countsNothing = formatCountsNothing(flags);
  node->next = nullptr;
  // Only the head's mark is looked at. The new head starts unmarked, so the formats that follow it
  // are appended, which keeps alternatives in the order given.
  if (!*list || (*list)->replaceable) {
    *list = node;  // the old nodes stay with the entries that point to them
    return;
  }
  FormatListNode* last = *list;
  while (last->next) last = last->next;
  last->next = node;
}

}  // namespace

void markHeadReplaceable(FormatListNode** list) {
  if (*list) (*list)->replaceable = true;
}

bool isDefaultPlaceholder(const FormatListNode* list) {
  if (!list) return false;
  const FormatElement* first = list->format->first;
  // The test compares the address of the table row, so it holds only for elements that point into
  // kItemCodes itself.
  return first->entry == &kItemCodes[CODE_AUTODETECT] && first->argument == 0;
}

void setLogFormat(FormatListNode** list, const char* commandName, const char* argument,
                  int count) {
  std::string command = upperCased(commandName);
  // Auto-detection skips the argument check and its configuration wording, so for count -3 a null
  // argument is caught by the next line and ignored without a message.
  if (count > -3 && !checkArgumentCount(command, argument, count)) return;
  if (!argument) return;

  if (const BuiltinFormat* builtin = findBuiltinFormat(argument)) {
    // DEFAULT and AUTO stand alone. The first mark makes them replace the formats set so far, the
    // second makes the next format replace them: after formats A and B, AUTO leaves only its own,
    // and a following C leaves only C.
    bool single = equalsIgnoreCase(argument, "DEFAULT") || equalsIgnoreCase(argument, "AUTO");
    if (single) markHeadReplaceable(list);
    // Each alternative goes through this function again with count -1, so one that does not
    // compile is treated as a wrong default and not as a user's mistake. Null slots are skipped.
    for (const char* format : builtin->formats)
      if (format) setLogFormat(list, commandName, format, -1);
    if (single) markHeadReplaceable(list);
    return;
  }

  LogFormat* format = nullptr;
  ItemFlags flags;
  FormatError error = compileFormat(argument, &format, &flags);
  if (error == FORMAT_OK) {
    addNode(list, format, flags);
    return;
  }
  // The continuation line must carry the same letter as the warning it completes, so the letter
  // changes together with the message.
  char letter = 'C';
  if (count == -3) {
    letter = 'F';
    warn('F', WarnLine::FIRST_OF_SEVERAL, "Ignoring corrupt format line in logfile");
  } else if (count == -1) {
    fatal("Incorrect default given for %s in ovlnhead", command.c_str());
  } else if (count == -2) {
    warn('C', WarnLine::FIRST_OF_SEVERAL, "Bad argument in command line argument %s: ignoring it",
         command.c_str());
  } else {
    warn('C', WarnLine::FIRST_OF_SEVERAL,
         "Bad argument in configuration command: ignoring it:\n%s %s", command.c_str(),
         quoteForMessage(argument).c_str());
  }
  warn(letter, WarnLine::CONTINUATION, "%s", kFormatErrorLines[error]);
}

void setApacheLogFormat(FormatListNode** list, const char* commandName, const char* argument,
                        int count) {
  std::string command = upperCased(commandName);
  if (!checkArgumentCount(command, argument, count)) return;
  // The compiled format keeps no pointer into the translation.
  std::string translation;
  if (!translateApacheFormat(argument, &translation)) {
    warn('C', WarnLine::COMPLETE,
         "Sorry, can't parse \"%%...{format}t\" in %s: ignoring whole line", command.c_str());
    return;
  }
  const char* shown = command == "APACHEDEFAULTLOGFORMAT"
                          ? "APACHEDAFAULTLOGFORMAT -> DEFAULTLOGFORMAT"
                          : "APACHELOGFORMAT -> LOGFORMAT";
  // Surplus arguments were already reported above, so passing 1 avoids a second warning. Messages
  // from here on quote the translated text, and the arrow in the name tells the user where it came
  // from.
  setLogFormat(list, shown, translation.c_str(), 1);
}
