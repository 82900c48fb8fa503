// Cut functions of the report trees whose names are paths or paths of a kind: requests and
// referrers with their arguments, file types, directories, referring sites, browser versions
// and operating systems. The host cuts live in host_hierarchies.cc.
#include "report/hierarchies.h"

#include <cstring>

#include "config/settings.h"
#include "report/classifiers.h"

namespace {

bool isPattern(const void* arg) { return cutsPattern(arg); }

void setPiece(const char** start, const char** end, const char* s, const char* e) {
  *start = s;
  *end = e;
}

void setPlaceholder(const char** start, const char** end, const char* text) {
  setPiece(start, end, text, text + std::strlen(text));
}

void noPiece(const char** start) { *start = nullptr; }

// A piece ends before the first slash of a run: the rest of the run begins the next piece
// (a part's leading slashes belong to it), or ends the cut when nothing follows. So a piece
// never ends in "/", and "/a/x" and "/a//x" share the node "/a" instead of showing two rows
// that read "/a/".

// The path part starting at p: up to the next "/" (leading slashes belong to the piece). A
// "?" (data only) or the end makes it the file part, which is a piece only in patterns and
// only when not empty.
bool nextPathPart(const char* p, bool pattern, const char** start, const char** end) {
  const char* q = p;
  while (*q == '/') ++q;
  while (*q && *q != '/' && (pattern || *q != '?')) ++q;
  if (*q == '/') {
    setPiece(start, end, p, q);
    return true;
  }
  if (pattern && q > p) {
    setPiece(start, end, p, q);
    return true;
  }
  return false;
}

bool isTypePlaceholder(const char* s, const char* e) {
  const size_t length = size_t(e - s);
  return (length == sizeof kNoExtension - 1 && std::memcmp(s, kNoExtension, length) == 0) ||
         (length == sizeof kDirectories - 1 && std::memcmp(s, kDirectories, length) == 0);
}

}  // namespace

void argumentCut(const char** start, const char** end, const char* name, const void*) {
  if (!*start) {
    // The first character never ends the name, so "?a" is one piece.
    const char* question = name[0] ? std::strchr(name + 1, '?') : nullptr;
    setPiece(start, end, name, question ? question : name + std::strlen(name));
  } else if (*start == name && **end == '?') {
    setPiece(start, end, *end + 1, *end + 1 + std::strlen(*end + 1));
  } else {
    noPiece(start);
  }
}

void extensionCut(const char** start, const char** end, const char* name, const void* arg) {
  const bool pattern = isPattern(arg);
  if (!*start) {
    const char* pathEnd = pattern ? name + std::strlen(name) : name + std::strcspn(name, "?");
    if (pathEnd > name && pathEnd[-1] == '/') return setPlaceholder(start, end, kDirectories);
    const char* d = pathEnd;
    while (d > name && d[-1] != '.' && d[-1] != '/') --d;
    if (d > name && d[-1] == '.') {
      if (d == pathEnd) return setPlaceholder(start, end, kNoExtension);
      return setPiece(start, end, d, pathEnd);
    }
    // No extension: a pattern such as "*" is one piece of its own.
    if (pattern && pathEnd > d) return setPiece(start, end, d, pathEnd);
    return setPlaceholder(start, end, kNoExtension);
  }
  const char* s = *start;
  if (s == kNoExtension || s == kDirectories || isTypePlaceholder(s, *end) || s == name ||
      s[-1] != '.')
    return noPiece(start);
  const char* dot = s - 1;
  const char* d = dot;
  while (d > name && d[-1] != '.' && d[-1] != '/') --d;
  if (d == dot) return noPiece(start);  // an empty part ends the cut
  if (d > name && d[-1] == '.') return setPiece(start, end, d, dot);
  if (pattern) return setPiece(start, end, d, dot);
  noPiece(start);
}

void directoryCut(const char** start, const char** end, const char* name, const void* arg) {
  const bool pattern = isPattern(arg);
  if (!*start) {
    const char* q = name[0] ? name + 1 : name;
    while (*q && *q != '/' && (pattern || *q != '?')) ++q;
    if (*q == '/') return setPiece(start, end, name, q);
    if (pattern) {
      if (q > name) return setPiece(start, end, name, q);
      return noPiece(start);
    }
    return setPlaceholder(start, end, name[0] == '/' ? kRootDirectory : kNoDirectory);
  }
  if (*start == kRootDirectory || *start == kNoDirectory || **end != '/') return noPiece(start);
  if (!nextPathPart(*end + 1, pattern, start, end)) noPiece(start);
}

void siteCut(const char** start, const char** end, const char* name, const void* arg) {
  const bool pattern = isPattern(arg);
  if (!*start) {
    const char* q = name + std::strcspn(name, ":/");
    if (*q == ':') {
      q += (q[1] == '/' && q[2] == '/') ? 3 : 1;
      q += std::strcspn(q, "/");
      return setPiece(start, end, name, q);
    }
    if (!pattern) return setPiece(start, end, name, name);
    return setPiece(start, end, name, q);
  }
  const char* p;
  if (*start == name && *end == name) {
    // An empty first piece: the directories are cut from the name's start.
    p = name[0] == '/' ? name + 1 : name;
  } else if (**end == '/') {
    p = *end + 1;
  } else {
    return noPiece(start);
  }
  if (!nextPathPart(p, pattern, start, end)) noPiece(start);
}

void browserCut(const char** start, const char** end, const char* name, const void*) {
  const char* s = *start;
  const char* p;
  const char* stops;
  if (!s) {
    p = name;
    stops = "/";
  } else if (s == name && **end == '/') {
    p = *end + 1;
    stops = ". ";
  } else if (s > name && s[-1] == '/' && **end == '.') {
    p = *end + 1;
    stops = " ";
  } else {
    return noPiece(start);
  }
  const char* q = p + std::strcspn(p, stops);
  if (s && q == p) return noPiece(start);
  setPiece(start, end, p, q);
}

void osCut(const char** start, const char** end, const char* name, const void*) {
  if (!*start) {
    setPiece(start, end, name, name + std::strcspn(name, ":"));
  } else if (*start == name && **end == ':' && (*end)[1]) {
    setPiece(start, end, *end + 1, *end + 1 + std::strlen(*end + 1));
  } else {
    noPiece(start);
  }
}

CutFunction reportTreeCut(unsigned report) {
  switch (report) {
    case REP_REQ:
    case REP_REDIR:
    case REP_FAIL:
    case REP_REF:
    case REP_REDIRREF:
    case REP_FAILREF:
      return argumentCut;
    case REP_TYPE:
      return extensionCut;
    case REP_DIR:
      return directoryCut;
    case REP_REFSITE:
      return siteCut;
    case REP_DOM:
      return domainCut;
    case REP_ORG:
      return organisationCut;
    case REP_BROWSUM:
      return browserCut;
    case REP_OS:
      return osCut;
    default:
      return nullptr;
  }
}

ReportCuts reportCuts() {
  ReportCuts cuts;
  cuts.treeCut = reportTreeCut;
  cuts.derivedCut = derivedItemsCut;
  return cuts;
}
