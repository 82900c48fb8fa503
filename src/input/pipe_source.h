// Logfiles read through an external uncompress command (an UNCOMPRESS rule's): quoting the
// file's name for the shell, and the pipe from the command.
#pragma once

#include <cstdio>
#include <string>

// Appends text to line as one literal /bin/sh word: single-quoted, with each embedded single
// quote written as '\''.
void appendShellWord(std::string* line, const char* text);

// Runs "command name" through /bin/sh -c with its standard output on a pipe; nullptr if the
// command cannot be started.
FILE* openUncompressPipe(const char* command, const char* name);
// Waits for the command; true if it ended normally with exit status 0.
bool closeUncompressPipe(FILE* pipe);
