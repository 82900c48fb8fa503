// The command table: every configuration command with its argument kind and the setting it
// writes, looked up by exact upper-case name. Synonyms are rows with the same kind and
// target.
#pragma once

#include <cstddef>
#include <cstdint>

struct Settings;

enum class ArgKind : uint8_t {
  CHOICE,              // one byte from a keyword table chosen by the name
  LANGUAGE,
  COLUMNS,
  TIMECOLS,            // COLUMNS for all thirteen time reports
  GRAPH,
  ALLGRAPH,
  ALL,
  ALLBACK,
  ALLCHART,
  INTEGER,             // uint32_t target
  LONG_INTEGER,        // unsigned long target
  STRING,
  STRING_LIST,
  SINGLE_CHAR,
  BAR_STYLE,
  LOWMEM,
  FLOOR,
  SUBITEMS,            // sub-item patterns, kept in command order
  LETTERS,             // std::string target in the diagnostics, char[27] in Settings
  REPORTORDER,
  TIMEOFFSET,
  LOGFILE,
  CACHEFILE,
  OUTFILE,
  ERRFILE,
  CONFIGFILE,
  UNCOMPRESS,
  SEARCHENGINE,
  DOMLEVEL,
  ALIAS,               // (left, right) kept in command order
  FILTER,              // (command, pattern) kept in command order
  FILTER_STRIP_DOT,
  FILTER_STRIP_SLASH,
  ADDRESS_FILTER,
  STATUS_FILTER,
  LOGFORMAT,
  APACHE_LOGFORMAT,
};

// Where a command writes: a run-wide variable (global), or a byte offset into Settings, or
// (inDiagnostics) one into the run's Diagnostics in use.
struct Target {
  void* global;
  uint32_t offset;
  bool inDiagnostics = false;
  bool operator==(const Target&) const = default;
};
constexpr uint32_t NO_OFFSET = 0xFFFFFFFFu;

struct ConfigCommand {
  const char* name;
  ArgKind kind;
  Target target;
};

// The address a command writes in this settings record, or nullptr for commands that
// write several settings (ALL, TIMECOLS ...) or none of their own (ERRFILE).
void* targetAddress(Settings* settings, const Target& target);

// The whole table, in its written order.
const ConfigCommand* commandTable();
size_t commandTableSize();

// The entry of exactly this upper-case name, or nullptr.
const ConfigCommand* findCommand(const char* upperName);

// The stem of item report 14..43 in its own command names ("REQ" for REQFLOOR ...).
const char* itemReportStem(unsigned report);
