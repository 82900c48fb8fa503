// Plain auxiliary files (configuration, language, DNS, header and footer files) opened and
// closed with the program's messages, and the one claim on standard input that every reader
// of the process shares.
#pragma once

#include <cstdio>

// True for "-" and "stdin" in any case.
bool isStdinName(const char* name);

// Standard input is one stream per process: once a source or file has read it, no other may.
// Process-wide because the stream itself is; a run starting afresh (and a test) clears it.
extern bool gStdinTaken;

// Takes standard input for kindWord; false, after the F warning "stdin already used; cannot
// use it as <kindWord>", when it was taken before.
bool takeStdin(const char* kindWord);

// The simple open for configuration and other auxiliary files ("-"/"stdin" once per run);
// nullptr, after an F warning, when it cannot be opened.
FILE* openPlainFile(const char* name, const char* kindWord);
// Closes what openPlainFile opened (standard input stays open); nothing for nullptr.
void closePlainFile(FILE* stream, const char* name, const char* kindWord);
