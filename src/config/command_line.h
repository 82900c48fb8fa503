// The command line: logfile names and the + and - switches after the program name.
#pragma once

struct ConfigState;
struct Settings;

// The report codes of the switches +c and -c: those that only turn a report on or off, and
// the item reports whose +c switch may also give a sort method and a floor.
constexpr const char kPlainReportSwitches[] = "14567DHPQWdhmwxz";
constexpr const char kItemReportSwitches[] = "BEIJKLMNRSYZbcfijklnoprstuvy";

// Applies argv[1..argc-1] in order (the -G/+G switches are skipped: they were acted on
// before). Faulty switches are warned about and skipped.
void parseCommandLine(Settings* settings, ConfigState* reading, int argc, char** argv);
