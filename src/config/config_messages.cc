// The shared configuration messages; arguments are shown so that they read back as one
// configuration argument each.
#include "config/config_messages.h"

#include <string>

#include "input/filter_command.h"
#include "base/diagnostics.h"

namespace {

// "%s:\n%s[ %s[ %s]]": the message, the command and whichever arguments exist.
void commandMessage(WarnLine level, const char* message, const char* name, const char* arg1,
                    const char* arg2) {
  // arg1 is tested first, so arg2 is shown only when arg1 exists too.
  if (!arg1) {
    warn('C', level, "%s:\n%s", message, name);
  } else if (!arg2) {
    warn('C', level, "%s:\n%s %s", message, name, quoteForMessage(arg1).c_str());
  } else {
    warn('C', level, "%s:\n%s %s %s", message, name, quoteForMessage(arg1).c_str(),
         quoteForMessage(arg2).c_str());
  }
}

// This and the next two functions unpack a CommandCall into the plain argument lists used below,
// so both routes produce the same wording.
void callNotEnough(const CommandCall& call) {
  notEnoughArguments(call.command, call.first, call.count);
}
void callTooMany(const CommandCall& call) {
  tooManyArguments(call.command, call.first, call.second, call.count);
}
void callBadArgument(const CommandCall& call, WarnLine level) {
  badArgument(call.command, call.first, call.second, call.count, level);
}

}  // namespace

// Filled by position, so the order must follow the fields of CommandMessages. The first two
// functions have the same signature, and swapping them would still compile.
const CommandMessages kConfigCommandMessages = {callNotEnough, callTooMany, callBadArgument};

void notEnoughArguments(const char* name, const char* arg1, int count) {
  if (count == COUNT_DEFAULT) fatal("Default given for %s in ovlnhead too short", name);
  commandMessage(WarnLine::COMPLETE, "Not enough arguments for configuration command: ignoring it",
                 name, arg1, nullptr);
}

void tooManyArguments(const char* name, const char* arg1, const char* arg2, int count) {
  if (count == COUNT_DEFAULT) {
    // Only a warning, unlike the other two messages for a default, since the surplus can be
    // dropped and the command still carried out.
    warn('C', WarnLine::COMPLETE, "Default given for %s in ovlnhead too long: ignoring end of it",
         name);
    return;
  }
  commandMessage(WarnLine::COMPLETE,
                 "Too many arguments for configuration command: ignoring end of line starting",
                 name, arg1, arg2);
}

void badArgument(const char* name, const char* arg1, const char* arg2, int count, WarnLine level) {
  if (count == COUNT_DEFAULT) fatal("Incorrect default given for %s in ovlnhead", name);
  // Shows the command name alone, without its arguments. The caller's level is kept, so a
  // continuation line can still follow.
  if (count == COUNT_COMMAND_LINE) {
    warn('C', level, "Bad argument in command line argument %s: ignoring it", name);
    return;
  }
  commandMessage(level, "Bad argument in configuration command: ignoring it", name, arg1, arg2);
}

// The count is unnamed because the wording is the same for every source of the command.
void unknownCommand(const char* name, const char* arg1, const char* arg2, int) {
  commandMessage(WarnLine::COMPLETE, "Unknown configuration command: ignoring it", name, arg1,
                 arg2);
}
