// The command line: logfile names and the + and - switches after the program name.
#pragma once

struct Settings;

// Applies argv[1..argc-1] in order (the -G/+G switches are skipped: they were acted on
// before). Faulty switches are warned about and skipped.
void parseCommandLine(Settings* settings, int argc, char** argv);
