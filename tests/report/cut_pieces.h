// Runs a cut function over a whole name and collects its pieces, stopping after a generous
// number of pieces so that a cut that never ends fails the test instead of hanging it.
#pragma once

#include <string>
#include <vector>

#include "store/report_tree.h"

inline std::vector<std::string> cutPieces(CutFunction cut, const char* name,
                                          const void* arg = CUT_DATA, size_t limit = 100000) {
  std::vector<std::string> pieces;
  const char* start = nullptr;
  const char* end = nullptr;
  for (cut(&start, &end, name, arg); start && pieces.size() < limit; cut(&start, &end, name, arg))
    pieces.emplace_back(start, end);
  return pieces;
}

// The pieces as one text, "|" between them, for compact tables of expected results.
inline std::string joinedPieces(CutFunction cut, const char* name, const void* arg = CUT_DATA) {
  std::string text;
  bool first = true;
  for (const std::string& piece : cutPieces(cut, name, arg)) {
    if (!first) text += '|';
    text += piece;
    first = false;
  }
  return text;
}
