// One alias, include/exclude or status command as the compile functions of this directory
// receive it, and the shared command messages they report refusals through. The command
// reader supplies the messages, so that these commands word their warnings like all others.
#pragma once

#include "base/warn_line.h"

struct CommandCall;

// The shared "not enough", "too many" and "bad argument" messages of the command reader,
// worded by the call's count. badArgument's level is COMPLETE for an ordinary warning and
// FIRST_OF_SEVERAL when a continuation line (warn('C', WarnLine::CONTINUATION, ...)) follows.
struct CommandMessages {
  void (*notEnough)(const CommandCall& call);
  void (*tooMany)(const CommandCall& call);
  void (*badArgument)(const CommandCall& call, WarnLine level);
};

struct CommandCall {
  const char* command;              // upper-cased command name
  const char* first;                // first argument, nullptr when absent
  const char* second;               // second argument, nullptr when absent
  int count;                        // 0..3 from a line, -1 compiled-in default, -2 switch
  const CommandMessages* messages;  // never null
};

// The argument check of the one-argument commands: without an argument, "not enough" and
// false; with more than one, "too many" and true (the first argument is used).
inline bool oneArgumentGiven(const CommandCall& call) {
  if (call.count == 0 || !call.first) {
    call.messages->notEnough(call);
    return false;
  }
  if (call.count > 1) call.messages->tooMany(call);
  return true;
}
