// The joining rules of the report trees. The argument reports join their item and its query
// by "?"; the directory, file type, site, domain, organisation and browser trees take their
// rules (and the Domain Report its top-level step) from report/hierarchy_names; the
// operating-system tree shows each node by its own piece.
#include "report/tree_names.h"

#include "config/settings.h"
#include "report/hierarchy_names.h"

void joinArguments(const char* const* pieces, size_t count, bool, std::string* out) {
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out->push_back('?');
    out->append(pieces[i]);
  }
}

// clang-format off
const TreeNameRule kTreeNameRules[REPORT_TREES] = {
    {REP_REQ,             joinArguments,        nullptr},
    {REP_REDIR,           joinArguments,        nullptr},
    {REP_FAIL,            joinArguments,        nullptr},
    {REP_TYPE,            joinExtensions,       nullptr},
    {REP_DIR,             joinDirectories,      nullptr},
    {REP_HOST,            nullptr,              nullptr},
    {REP_REDIRHOST,       nullptr,              nullptr},
    {REP_FAILHOST,        nullptr,              nullptr},
    {REP_DOM,             joinDomains,          gatherUnknownDomains},
    {REP_REF,             joinArguments,        nullptr},
    {REP_REFSITE,         joinDirectories,      nullptr},
    {REP_REDIRREF,        joinArguments,        nullptr},
    {REP_FAILREF,         joinArguments,        nullptr},
    {REP_BROWREP,         nullptr,              nullptr},
    {REP_VHOST,           nullptr,              nullptr},
    {REP_REDIRVHOST,      nullptr,              nullptr},
    {REP_FAILVHOST,       nullptr,              nullptr},
    {REP_USER,            nullptr,              nullptr},
    {REP_REDIRUSER,       nullptr,              nullptr},
    {REP_FAILUSER,        nullptr,              nullptr},
    {REP_ORG,             joinOrganisations,    nullptr},
    {REP_SEARCHQUERY,     nullptr,              nullptr},
    {REP_SEARCHWORD,      nullptr,              nullptr},
    {REP_INTSEARCHQUERY,  nullptr,              nullptr},
    {REP_INTSEARCHWORD,   nullptr,              nullptr},
    {REP_BROWSUM,         joinBrowserVersions,  nullptr},
    {REP_OS,              nullptr,              nullptr},  // the node's own piece
    {REP_SIZE,            nullptr,              nullptr},
    {REP_STATUS,          nullptr,              nullptr},
    {REP_PROCTIME,        nullptr,              nullptr},
};
// clang-format on

void treeName(unsigned report, const char* const* pieces, size_t count, bool display,
              std::string* out) {
  if (count == 0) return;
  const unsigned row = report - FIRST_TREE_REPORT;
  TreeNameJoin join = row < REPORT_TREES ? kTreeNameRules[row].join : nullptr;
  if (join) {
    join(pieces, count, display, out);
  } else {
    out->append(pieces[count - 1]);
  }
}
