// The messages every configuration command shares: not enough arguments, too many, a bad
// argument and an unknown command, each worded by where the command came from (count 0..3
// a configuration line, -1 a compiled-in default, -2 a command-line switch).
#pragma once

#include "base/warn_line.h"

struct CommandMessages;

constexpr int COUNT_DEFAULT = -1;
constexpr int COUNT_COMMAND_LINE = -2;

// Missing argument(s); fatal for a compiled-in default. arg1 may be nullptr.
void notEnoughArguments(const char* name, const char* arg1, int count);
// Extra argument(s); a warning that names the default for count -1. The command is still
// carried out with the arguments it takes.
void tooManyArguments(const char* name, const char* arg1, const char* arg2, int count);
// A refused argument; level FIRST_OF_SEVERAL when a continuation line follows. Fatal for a
// compiled-in default.
void badArgument(const char* name, const char* arg1, const char* arg2, int count, WarnLine level);
// A name that is in no table row (the dispatcher's message).
void unknownCommand(const char* name, const char* arg1, const char* arg2, int count);

// The same three messages in the form the alias, include/exclude and status compilers of the
// input code take (input/filter_command.h).
extern const CommandMessages kConfigCommandMessages;
