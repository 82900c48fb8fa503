// The command-line switches: each argument after the program name is a logfile name or a
// switch whose second character selects it. Values from switches reach the handlers with
// count -2, so names are used as typed.
#include "config/command_line.h"

#include <cctype>
#include <cstring>
#include <string>

#include "config/arg_kinds.h"
#include "config/build_settings.h"
#include "config/command_table.h"
#include "config/config_messages.h"
#include "config/config_reader.h"
#include "config/settings.h"
#include "base/diagnostics.h"

namespace {

// Walks the program's arguments from left to right and turns them into settings. parseCommandLine
// deals with over-long, empty and logfile arguments and hands the rest to applySwitch, which
// chooses by the second character. Some switches write Settings directly, while others are
// rewritten as configuration commands and sent through dispatchCommand. Item reports go on to
// sortAndFloor for the text after their code. Since arguments apply in order, a later switch can
// override an earlier one.
void tooLong(const char* argument) {
  warn('C', WarnLine::COMPLETE, "Command line argument %s too long: ignoring end of it", argument);
}

// A value must be joined to its switch. In "-g file" the switch arrives as a bare "-g", and "file"
// is then taken as a logfile name, hence the hint about the space.
void noValue(const char* argument) {
  warn('C', WarnLine::COMPLETE,
       "No argument specified after %s command line option (or space wrongly left before "
       "argument)",
       argument);
}

// A code's position in kReportCodes is its index in the reports array. The code must occur there,
// as strchr would otherwise return nullptr, so any letter added to the two switch lists has to be
// in kReportCodes too.
unsigned reportOfCode(char code) {
  return static_cast<unsigned>(strchr(kReportCodes, code) - kReportCodes);
}

// The SortBy code of a sort letter of an item-report switch, or -1.
int sortOfLetter(char letter) {
  switch (letter) {
    case 'a': return ALPHABETICAL;
    case 'b': return BYTES;
    case 'c': return BYTES7;
    case 'd': return LASTDATE;
    case 'e': return FIRSTDATE;
    case 'p': return PAGES;
    case 'q': return PAGES7;
    case 'r': return REQUESTS;
    case 's': return REQUESTS7;
    case 'x': return RANDOM;
    default: return -1;
  }
}

// The optional sort letter and floor after +c of an item report.
void sortAndFloor(Settings* s, ConfigState* reading, unsigned report, const char* argument, const char* rest) {
  char sortLetter = 0;
  if (isalpha(static_cast<unsigned char>(rest[0]))) {
    sortLetter = static_cast<char>(tolower(static_cast<unsigned char>(rest[0])));
    int sort = sortOfLetter(sortLetter);
    // An unknown letter drops the floor behind it as well, but the report stays on because
    // applySwitch has already set it.
    if (sort < 0) {
      warn('C', WarnLine::COMPLETE, "Unknown sort method in command line option %s", argument);
      return;
    }
    s->reports[report].sortBy = static_cast<SortBy>(sort);
    ++rest;
  }
  if (!*rest) return;
  std::string floor(rest);
  char last = static_cast<char>(tolower(static_cast<unsigned char>(floor.back())));
  // The floor is not empty here, so last is never the NUL that strchr would also match.
  if (!strchr("bcdepqrs", last)) {
    if (!sortLetter) {
      warn('C', WarnLine::COMPLETE, "No sort method or floor given in command line option %s",
           argument);
      return;
    }
    // A floor without a closing letter borrows the sort letter: "+rb100" gives "100b". The sorts a
    // and x are not floor letters, so "+ra100" gives "100r".
    floor += (sortLetter == 'a' || sortLetter == 'x') ? 'r' : sortLetter;
  }
  std::string command = std::string(itemReportStem(report)) + "FLOOR";
  dispatchCommand(s, reading, command.c_str(), floor.c_str(), nullptr, COUNT_COMMAND_LINE);
}

// Expects + or - and at least one more character, which parseCommandLine ensures, so rest is
// always a valid string, perhaps empty.
void applySwitch(Settings* s, ConfigState* reading, const char* argument) {
  bool plus = argument[0] == '+';
  char letter = argument[1];
  const char* rest = argument + 2;
  // Tested before the letter because s is also an item report code, and "-settings" would
  // otherwise turn that report off.
  if (strcmp(argument + 1, "settings") == 0 || strcmp(argument, "--settings") == 0 ||
      strcmp(argument, "+-settings") == 0) {
    s->run.settingsReport = true;
    return;
  }
  switch (letter) {
    case 'G':
      return;  // acted on before the command line was read
    case 'g':
      if (!*rest) return noValue(argument);
      readConfigFile(rest, s, reading, true);
      return;
    case 'C': {
      if (!*rest) return noValue(argument);
      // splitConfigLine writes terminators into its input, so it works on a copy. The split
      // pointers lie in this buffer and are valid only within this block.
      char line[MAX_ARGUMENT + 1];
      snprintf(line, sizeof line, "%s", rest);
      SplitLine split;
      if (splitConfigLine(line, &split)) {
        // The real argument count is passed, not COUNT_COMMAND_LINE, so the command is treated
        // like a configuration line.
        dispatchCommand(s, reading, split.command, split.arg1, split.arg2, split.count);
      }
      return;
    }
    case 'O':
    case 'U':
      if (!*rest) return noValue(argument);
      dispatchCommand(s, reading, letter == 'O' ? "OUTFILE" : "CACHEFILE", rest, nullptr,
                      COUNT_COMMAND_LINE);
      return;
    case 'F':
    case 'T':
      if (plus) {
        if (!*rest) return noValue(argument);
        dispatchCommand(s, reading, letter == 'F' ? "FROM" : "TO", rest, nullptr, COUNT_COMMAND_LINE);
        return;
      }
      if (*rest) tooLong(argument);
      (letter == 'F' ? s->from : s->to) = nullptr;
      return;
    case 'a':
      if (*rest) tooLong(argument);
      s->output = plus ? PLAIN : XHTML;
      return;
    case 'X':
      if (*rest) tooLong(argument);
      s->gotos = plus ? 1 : 0;
      return;
    case 'A':
      if (*rest) tooLong(argument);
      dispatchCommand(s, reading, "ALL", plus ? "ON" : "OFF", nullptr, COUNT_COMMAND_LINE);
      return;
    case 'q':
    case 'V': {
      const char* command = letter == 'q' ? "WARNINGS" : "DEBUG";
      // A bare "+q" means TRUE, "+qX" passes "X" on, and the minus form is FALSE whatever follows.
      const char* value = plus ? (*rest ? rest : "TRUE") : "FALSE";
      if (!plus && *rest) tooLong(argument);
      dispatchCommand(s, reading, command, value, nullptr, COUNT_COMMAND_LINE);
      return;
    }
    default:
      break;
  }
  if (letter && strchr(kPlainReportSwitches, letter)) {
    if (*rest) tooLong(argument);
    s->reports[reportOfCode(letter)].on = plus ? 1 : 0;
    return;
  }
  if (letter && strchr(kItemReportSwitches, letter)) {
    unsigned report = reportOfCode(letter);
    // Set before the rest is examined, so faulty text after the code does not undo the switch.
    s->reports[report].on = plus ? 1 : 0;
    if (!*rest) return;
    if (!plus) return tooLong(argument);
    sortAndFloor(s, reading, report, argument, rest);
    return;
  }
  warn('C', WarnLine::COMPLETE, "Ignoring unknown command line argument %s", argument);
}

}  // namespace

void parseCommandLine(Settings* settings, ConfigState* reading, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    size_t length = strlen(argument);
    if (length >= MAX_ARGUMENT) {
      // Copies exactly SHOWN_PREFIX characters, which therefore must not exceed MAX_ARGUMENT.
      std::string start(argument, SHOWN_PREFIX);
      warn('C', WarnLine::COMPLETE, "Ignoring long command line argument starting\n%s",
           start.c_str());
      continue;
    }
    if (length == 0) continue;
    if (argument[0] != '+' && argument[0] != '-') {
      dispatchCommand(settings, reading, "LOGFILE", argument, nullptr, COUNT_COMMAND_LINE);
      continue;
    }
    // A lone + or - names standard input as the logfile.
    if (length == 1) {
      dispatchCommand(settings, reading, "LOGFILE", "stdin", nullptr, COUNT_COMMAND_LINE);
      continue;
    }
    applySwitch(settings, reading, argument);
  }
}
