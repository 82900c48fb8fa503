// STATUSINCLUDE/STATUSEXCLUDE: parsing code ranges and writing them into the status table.
#include "input/status_codes.h"

#include <cstring>

#include "base/warn_line.h"

namespace {

// Each comma-separated piece of a command's argument becomes an inclusive range of codes, written
// at once into the caller's table, so the latest write to a code wins. Entry 0 is no code: it
// takes the value of the first valid piece, and the lookup falls back on it for codes left unset.
// The table must be initialised before filters are added.
constexpr unsigned LOWEST_CODE = 100;
constexpr unsigned HIGHEST_CODE = 599;

// Reads a code at *p; false if there are no digits or the value leaves 100..599.
bool readCode(const char** p, const char* end, unsigned* code) {
  const char* s = *p;
  if (s == end || *s < '0' || *s > '9') return false;
  unsigned v = 0;
  while (s < end && *s >= '0' && *s <= '9') {
    v = v * 10 + static_cast<unsigned>(*s - '0');
    // Testing after each digit stops a long number before v can wrap: 600 is refused at its third
    // digit, while 0404 passes as 404.
    if (v > HIGHEST_CODE) return false;
    s++;
  }
  if (v < LOWEST_CODE) return false;
  *code = v;
  *p = s;
  return true;
}

bool parseStatusPiece(const char* p, const char* end, unsigned* from, unsigned* to) {
  if (end - p == 1 && *p == '*') {
    *from = LOWEST_CODE;
    *to = HIGHEST_CODE;
    return true;
  }
  // These defaults serve the open ends: 400- keeps hi at 599 and -299 keeps lo at 100.
  unsigned lo = LOWEST_CODE, hi = HIGHEST_CODE;
  if (p < end && *p == '-') {
    p++;
    if (!readCode(&p, end, &hi)) return false;
  } else {
    if (!readCode(&p, end, &lo)) return false;
    if (p < end && *p == '-') {
      p++;
      if (p < end && !readCode(&p, end, &hi)) return false;
    } else {
      hi = lo;
    }
  }
  // Leftover characters, such as the x of 404x, refuse the piece; from and to are then untouched.
  if (p != end || lo > hi) return false;
  *from = lo;
  *to = hi;
  return true;
}

}  // namespace

void initStatusTable(uint8_t* table) {
  table[0] = STATUS_UNSET;
  for (unsigned code = 1; code < LOWEST_CODE; code++) table[code] = STATUS_DROP;
  for (unsigned code = LOWEST_CODE; code < STATUS_CODES; code++) table[code] = STATUS_UNSET;
}

bool addStatusFilter(uint8_t* table, const CommandCall& call, bool include) {
  if (!oneArgumentGiven(call)) return false;
  uint8_t value = include ? STATUS_KEEP : STATUS_DROP;
  bool applied = false;
  bool refused = false;
  const char* p = call.first;
  for (;;) {
    const char* end = std::strchr(p, ',');
    if (!end) end = p + std::strlen(p);
    unsigned from = 0, to = 0;
    if (parseStatusPiece(p, end, &from, &to)) {
      if (table[0] == STATUS_UNSET) table[0] = value;
      for (unsigned code = from; code <= to; code++) table[code] = value;
      applied = true;
    } else if (!refused) {
      call.messages->badArgument(call,
                                 WarnLine::COMPLETE);  // once per command, however many bad pieces
      refused = true;
    }
    if (!*end) break;
    p = end + 1;
  }
  return applied;
}

bool statusCodeWanted(const uint8_t* table, unsigned code) {
  if (code == 0 || code >= STATUS_CODES) return false;  // 0 is the policy byte
  if (table[code] == STATUS_UNSET) return table[0] != STATUS_KEEP;
  return table[code] == STATUS_KEEP;
}
