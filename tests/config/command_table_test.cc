// The command table against the command names by argument kind: exactly these 545 names,
// each with its kind, synonyms sharing one target, and lookups finding every row.
#include "config/command_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "config/choice_tables.h"
#include "base/diagnostics.h"
#include "config/settings.h"

namespace {

// One group of the expected table. The names are string literals, so the pointers stay valid for
// the whole run, and a name may stand in one group only.
struct KindNames {
  ArgKind kind;
  std::vector<const char*> names;
};

// clang-format off
const KindNames kExpected[] = {
    {ArgKind::CHOICE, {
        "YEARLY", "QUARTERLY", "MONTHLY", "WEEKLY", "DAILYREP", "FULLDAILY", "DAILYSUM", "DAILY",
        "HOURLYREP", "FULLHOURLY", "HOURLYSUM", "HOURLY", "WEEKHOUR", "QUARTERREP", "QUARTER",
        "QUARTERSUM", "FIVEREP", "FIVE", "FIVESUM", "GENERAL", "REQUEST", "REDIR", "REDIRECTION",
        "FAILURE", "FILETYPE", "SIZE", "PROCTIME", "DIRECTORY", "HOST", "REDIRHOST", "FAILHOST",
        "DOMAIN", "ORGANISATION", "ORGANIZATION", "REFERRER", "REFERER", "REFSITE", "REDIRREF",
        "FAILREF", "BROWSERREP", "BROWREP", "FULLBROWSER", "BROWSERSUM", "BROWSUM", "BROWSER",
        "OSREP", "VHOST", "REDIRVHOST", "FAILVHOST", "USER", "REDIRUSER", "FAILUSER",
        "SEARCHQUERY", "SEARCHWORD", "INTSEARCHQUERY", "INTSEARCHWORD", "STATUS", "YEARBACK",
        "QUARTERLYBACK", "MONTHBACK", "WEEKBACK", "DAYBACK", "DAYREPBACK", "FULLDAYBACK",
        "HOURBACK", "HOURREPBACK", "FULLHOURBACK", "QUARTERBACK", "QUARTERREPBACK", "FIVEBACK",
        "FIVEREPBACK", "LASTSEVEN", "RUNTIME", "REPORTSPAN", "DESCRIPTIONS", "PNGIMAGES",
        "SELFCONTAINED", "304ISSUCCESS", "RAWBYTES", "NOROBOTS", "PDFLATEX", "SEARCHCHARCONVERT", "SETTINGS",
        "CGI", "REQSORTBY", "REDIRSORTBY", "FAILSORTBY", "TYPESORTBY", "DIRSORTBY", "HOSTSORTBY",
        "REDIRHOSTSORTBY", "FAILHOSTSORTBY", "DOMSORTBY", "ORGSORTBY", "REFSORTBY",
        "REFSITESORTBY", "REDIRREFSORTBY", "FAILREFSORTBY", "BROWREPSORTBY", "FULLBROWSORTBY",
        "BROWSUMSORTBY", "BROWSORTBY", "OSSORTBY", "STATUSSORTBY", "VHOSTSORTBY",
        "REDIRVHOSTSORTBY", "FAILVHOSTSORTBY", "USERSORTBY", "REDIRUSERSORTBY", "FAILUSERSORTBY",
        "SEARCHQUERYSORTBY", "SEARCHWORDSORTBY", "INTSEARCHQUERYSORTBY", "INTSEARCHWORDSORTBY",
        "REQARGSSORTBY", "REDIRARGSSORTBY", "FAILARGSSORTBY", "SUBTYPESORTBY", "SUBDIRSORTBY",
        "SUBDOMSORTBY", "SUBORGSORTBY", "REFARGSSORTBY", "REFDIRSORTBY", "SUBREFSITESORTBY",
        "REDIRREFARGSSORTBY", "FAILREFARGSSORTBY", "SUBBROWSORTBY", "SUBOSSORTBY", "REQCHART",
        "REDIRCHART", "FAILCHART", "TYPECHART", "SIZECHART", "PROCTIMECHART", "DIRCHART",
        "HOSTCHART", "REDIRHOSTCHART", "FAILHOSTCHART", "DOMCHART", "ORGCHART", "REFCHART",
        "REFSITECHART", "REDIRREFCHART", "FAILREFCHART", "BROWREPCHART", "BROWSUMCHART",
        "OSCHART", "VHOSTCHART", "REDIRVHOSTCHART", "FAILVHOSTCHART", "USERCHART",
        "REDIRUSERCHART", "FAILUSERCHART", "SEARCHQUERYCHART", "SEARCHWORDCHART",
        "INTSEARCHQUERYCHART", "INTSEARCHWORDCHART", "STATUSCHART", "OUTPUT", "DNS", "GOTOS",
        "CASE", "USERCASE", "WEEKBEGINSON"}},
    {ArgKind::LANGUAGE, {
        "LANGUAGE"}},
    {ArgKind::COLUMNS, {
        "YEARCOLS", "QUARTERLYCOLS", "MONTHCOLS", "WEEKCOLS", "DAYREPCOLS", "FULLDAYCOLS",
        "DAYSUMCOLS", "DAYCOLS", "HOURREPCOLS", "FULLHOURCOLS", "HOURSUMCOLS", "HOURCOLS",
        "WEEKHOURCOLS", "QUARTERREPCOLS", "QUARTERCOLS", "QUARTERSUMCOLS", "FIVEREPCOLS",
        "FIVECOLS", "FIVESUMCOLS", "REQCOLS", "REDIRCOLS", "FAILCOLS", "TYPECOLS", "SIZECOLS",
        "PROCTIMECOLS", "DIRCOLS", "HOSTCOLS", "REDIRHOSTCOLS", "FAILHOSTCOLS", "DOMCOLS",
        "ORGCOLS", "REFCOLS", "REFSITECOLS", "REDIRREFCOLS", "FAILREFCOLS", "BROWREPCOLS",
        "FULLBROWCOLS", "BROWSUMCOLS", "BROWCOLS", "OSCOLS", "VHOSTCOLS", "REDIRVHOSTCOLS",
        "FAILVHOSTCOLS", "USERCOLS", "REDIRUSERCOLS", "FAILUSERCOLS", "SEARCHQUERYCOLS",
        "SEARCHWORDCOLS", "INTSEARCHQUERYCOLS", "INTSEARCHWORDCOLS", "STATUSCOLS"}},
    {ArgKind::TIMECOLS, {
        "TIMECOLS"}},
    {ArgKind::GRAPH, {
        "YEARGRAPH", "QUARTERLYGRAPH", "MONTHGRAPH", "WEEKGRAPH", "DAYREPGRAPH", "FULLDAYGRAPH",
        "DAYSUMGRAPH", "DAYGRAPH", "HOURREPGRAPH", "FULLHOURGRAPH", "HOURSUMGRAPH", "HOURGRAPH",
        "WEEKHOURGRAPH", "QUARTERREPGRAPH", "QUARTERGRAPH", "QUARTERSUMGRAPH", "FIVEREPGRAPH",
        "FIVEGRAPH", "FIVESUMGRAPH"}},
    {ArgKind::ALLGRAPH, {
        "ALLGRAPH", "ALLGRAPHS"}},
    {ArgKind::ALL, {
        "ALL"}},
    {ArgKind::ALLBACK, {
        "ALLBACK"}},
    {ArgKind::ALLCHART, {
        "ALLCHART", "ALLCHARTS"}},
    {ArgKind::INTEGER, {
        "REPORTSPANTHRESHOLD", "RSTHRESH", "BYTESDP", "YEARROWS", "QUARTERLYROWS", "MONTHROWS",
        "WEEKROWS", "DAYROWS", "DAYREPROWS", "FULLDAYROWS", "HOURROWS", "HOURREPROWS",
        "FULLHOURROWS", "QUARTERROWS", "QUARTERREPROWS", "FIVEROWS", "FIVEREPROWS",
        "ASCIIPAGEWIDTH", "PLAINPAGEWIDTH", "HTMLPAGEWIDTH", "LATEXPAGEWIDTH", "MINGRAPHWIDTH",
        "ERRLINELENGTH"}},
    {ArgKind::LONG_INTEGER, {
        "PROGRESSFREQ", "DNSGOODHOURS", "DNSBADHOURS",
        "THREADS"}},  // ovelin's own addition
    {ArgKind::STRING, {
        "CHARTDIR", "LOCALCHARTDIR", "COMPSEP", "PRESEP", "HOSTNAME", "XMLDTD", "HOSTURL", "LOGO",
        "LOGOURL", "STYLESHEET", "CSSPREFIX", "BASEURL", "IMAGEDIR", "HEADERFILE", "FOOTERFILE",
        "LANGFILE", "CACHEOUTFILE", "DOMAINSFILE", "DESCFILE", "DIRSUFFIX", "FROM", "TO",
        "DNSFILE", "DNSLOCKFILE", "GEOIPFILE"}},
    {ArgKind::STRING_LIST, {
        "REQCHARTEXPAND", "REDIRCHARTEXPAND", "FAILCHARTEXPAND", "TYPECHARTEXPAND",
        "DIRCHARTEXPAND", "DOMCHARTEXPAND", "ORGCHARTEXPAND", "REFCHARTEXPAND",
        "REFSITECHARTEXPAND", "REDIRREFCHARTEXPAND", "FAILREFCHARTEXPAND", "BROWSUMCHARTEXPAND",
        "BROWCHARTEXPAND", "OSCHARTEXPAND", "SUBORG"}},
    {ArgKind::SINGLE_CHAR, {
        "SEPCHAR", "REPSEPCHAR", "DECPOINT", "DECPT", "MARKCHAR"}},
    {ArgKind::BAR_STYLE, {
        "BARSTYLE"}},
    {ArgKind::LOWMEM, {
        "VHOSTLOWMEM", "FILELOWMEM", "USERLOWMEM", "REFLOWMEM", "BROWLOWMEM", "HOSTLOWMEM"}},
    {ArgKind::FLOOR, {
        "REQFLOOR", "REDIRFLOOR", "FAILFLOOR", "TYPEFLOOR", "DIRFLOOR", "HOSTFLOOR",
        "REDIRHOSTFLOOR", "FAILHOSTFLOOR", "DOMFLOOR", "ORGFLOOR", "REFFLOOR", "REFSITEFLOOR",
        "REDIRREFFLOOR", "FAILREFFLOOR", "BROWREPFLOOR", "FULLBROWFLOOR", "BROWSUMFLOOR",
        "BROWFLOOR", "OSFLOOR", "VHOSTFLOOR", "REDIRVHOSTFLOOR", "FAILVHOSTFLOOR", "USERFLOOR",
        "REDIRUSERFLOOR", "FAILUSERFLOOR", "SEARCHQUERYFLOOR", "SEARCHWORDFLOOR",
        "INTSEARCHQUERYFLOOR", "INTSEARCHWORDFLOOR", "STATUSFLOOR", "REQARGSFLOOR",
        "REDIRARGSFLOOR", "FAILARGSFLOOR", "SUBTYPEFLOOR", "SUBDIRFLOOR", "SUBDOMFLOOR",
        "SUBORGFLOOR", "REFARGSFLOOR", "REFDIRFLOOR", "SUBREFSITEFLOOR", "REDIRREFARGSFLOOR",
        "FAILREFARGSFLOOR", "SUBBROWFLOOR", "SUBOSFLOOR"}},
    {ArgKind::SUBITEMS, {
        "REQARGS", "REDIRARGS", "FAILARGS", "SUBTYPE", "SUBDIR", "SUBDOMAIN", "SUBDOM", "REFARGS",
        "REFDIR", "SUBREFSITE", "REDIRREFARGS", "FAILREFARGS", "SUBORG2", "SUBBROW", "SUBOS"}},
    {ArgKind::LETTERS, {
        "DEBUG", "WARNINGS", "GENSUMLINES"}},
    {ArgKind::REPORTORDER, {
        "REPORTORDER"}},
    {ArgKind::TIMEOFFSET, {
        "TIMEOFFSET", "LOGTIMEOFFSET"}},
    {ArgKind::LOGFILE, {
        "LOGFILE"}},
    {ArgKind::CACHEFILE, {
        "CACHEFILE"}},
    {ArgKind::OUTFILE, {
        "OUTFILE"}},
    {ArgKind::ERRFILE, {
        "ERRFILE"}},
    {ArgKind::CONFIGFILE, {
        "CONFIGFILE"}},
    {ArgKind::UNCOMPRESS, {
        "UNCOMPRESS"}},
    {ArgKind::SEARCHENGINE, {
        "SEARCHENGINE", "INTSEARCHENGINE"}},
    {ArgKind::DOMLEVEL, {
        "DOMLEVEL"}},
    {ArgKind::ALIAS, {
        "FILEALIAS", "HOSTALIAS", "REFALIAS", "BROWALIAS", "USERALIAS", "VHOSTALIAS", "REQALIAS",
        "REQOUTPUTALIAS", "REDIRALIAS", "REDIROUTPUTALIAS", "FAILALIAS", "FAILOUTPUTALIAS",
        "TYPEALIAS", "TYPEOUTPUTALIAS", "DIRALIAS", "DIROUTPUTALIAS", "HOSTREPALIAS",
        "HOSTOUTPUTALIAS", "REDIRHOSTALIAS", "REDIRHOSTOUTPUTALIAS", "FAILHOSTALIAS",
        "FAILHOSTOUTPUTALIAS", "DOMALIAS", "DOMOUTPUTALIAS", "ORGALIAS", "ORGOUTPUTALIAS",
        "REFREPALIAS", "REFOUTPUTALIAS", "REFSITEALIAS", "REFSITEOUTPUTALIAS", "REDIRREFALIAS",
        "REDIRREFOUTPUTALIAS", "FAILREFALIAS", "FAILREFOUTPUTALIAS", "BROWREPALIAS",
        "BROWREPOUTPUTALIAS", "FULLBROWOUTPUTALIAS", "BROWSUMALIAS", "BROWSUMOUTPUTALIAS",
        "BROWOUTPUTALIAS", "OSALIAS", "OSOUTPUTALIAS", "VHOSTREPALIAS", "VHOSTOUTPUTALIAS",
        "REDIRVHOSTALIAS", "REDIRVHOSTOUTPUTALIAS", "FAILVHOSTALIAS", "FAILVHOSTOUTPUTALIAS",
        "USERREPALIAS", "USEROUTPUTALIAS", "REDIRUSERALIAS", "REDIRUSEROUTPUTALIAS",
        "FAILUSERALIAS", "FAILUSEROUTPUTALIAS"}},
    {ArgKind::FILTER, {
        "FILEINCLUDE", "REFINCLUDE", "BROWINCLUDE", "USERINCLUDE", "VHOSTINCLUDE", "REQINCLUDE",
        "REDIRINCLUDE", "FAILINCLUDE", "ORGINCLUDE", "REFREPINCLUDE", "REDIRREFINCLUDE",
        "FAILREFINCLUDE", "BROWSUMINCLUDE", "BROWREPINCLUDE", "FULLBROWINCLUDE", "OSINCLUDE",
        "VHOSTREPINCLUDE", "REDIRVHOSTINCLUDE", "FAILVHOSTINCLUDE", "USERREPINCLUDE",
        "REDIRUSERINCLUDE", "FAILUSERINCLUDE", "SEARCHQUERYINCLUDE", "SEARCHWORDINCLUDE",
        "INTSEARCHQUERYINCLUDE", "INTSEARCHWORDINCLUDE", "LINKINCLUDE", "REQLINKINCLUDE",
        "REDIRLINKINCLUDE", "FAILLINKINCLUDE", "REFLINKINCLUDE", "REDIRREFLINKINCLUDE",
        "FAILREFLINKINCLUDE", "ARGSINCLUDE", "REFARGSINCLUDE", "PAGEINCLUDE", "ROBOTINCLUDE",
        "FILEEXCLUDE", "REFEXCLUDE", "BROWEXCLUDE", "USEREXCLUDE", "VHOSTEXCLUDE", "REQEXCLUDE",
        "REDIREXCLUDE", "FAILEXCLUDE", "ORGEXCLUDE", "REFREPEXCLUDE", "REDIRREFEXCLUDE",
        "FAILREFEXCLUDE", "BROWSUMEXCLUDE", "BROWREPEXCLUDE", "FULLBROWEXCLUDE", "OSEXCLUDE",
        "VHOSTREPEXCLUDE", "REDIRVHOSTEXCLUDE", "FAILVHOSTEXCLUDE", "USERREPEXCLUDE",
        "REDIRUSEREXCLUDE", "FAILUSEREXCLUDE", "SEARCHQUERYEXCLUDE", "SEARCHWORDEXCLUDE",
        "INTSEARCHQUERYEXCLUDE", "INTSEARCHWORDEXCLUDE", "LINKEXCLUDE", "REQLINKEXCLUDE",
        "REDIRLINKEXCLUDE", "FAILLINKEXCLUDE", "REFLINKEXCLUDE", "REDIRREFLINKEXCLUDE",
        "FAILREFLINKEXCLUDE", "ARGSEXCLUDE", "REFARGSEXCLUDE", "PAGEEXCLUDE", "ROBOTEXCLUDE"}},
    {ArgKind::FILTER_STRIP_DOT, {
        "TYPEINCLUDE", "TYPEEXCLUDE", "DOMINCLUDE", "DOMEXCLUDE"}},
    {ArgKind::FILTER_STRIP_SLASH, {
        "DIRINCLUDE", "DIREXCLUDE", "REFSITEINCLUDE", "REFSITEEXCLUDE"}},
    {ArgKind::ADDRESS_FILTER, {
        "HOSTINCLUDE", "HOSTEXCLUDE", "HOSTREPINCLUDE", "HOSTREPEXCLUDE", "REDIRHOSTINCLUDE",
        "REDIRHOSTEXCLUDE", "FAILHOSTINCLUDE", "FAILHOSTEXCLUDE"}},
    {ArgKind::STATUS_FILTER, {
        "STATUSINCLUDE", "STATUSEXCLUDE"}},
    {ArgKind::LOGFORMAT, {
        "LOGFORMAT", "DEFAULTLOGFORMAT"}},
    {ArgKind::APACHE_LOGFORMAT, {
        "APACHELOGFORMAT", "APACHEDEFAULTLOGFORMAT"}},
};

// Two tests read these groups from opposite sides. One demands that the names in a group share a
// target, the other that names outside a common group do not. A synonym missing here fails the
// second test, and a wrong one fails the first. The first name of a group stands for all of it.
const std::vector<std::vector<const char*>> kSynonyms = {
    {"ALLCHART", "ALLCHARTS"},
    {"ALLGRAPH", "ALLGRAPHS"},
    {"ASCIIPAGEWIDTH", "PLAINPAGEWIDTH"},
    {"BROWREPALIAS", "BROWREPOUTPUTALIAS", "FULLBROWOUTPUTALIAS"},
    {"BROWREPCOLS", "FULLBROWCOLS"},
    {"BROWREPEXCLUDE", "FULLBROWEXCLUDE"},
    {"BROWREPFLOOR", "FULLBROWFLOOR"},
    {"BROWREPINCLUDE", "FULLBROWINCLUDE"},
    {"BROWREPSORTBY", "FULLBROWSORTBY"},
    {"BROWSERREP", "BROWREP", "FULLBROWSER"},
    {"BROWSERSUM", "BROWSUM", "BROWSER"},
    {"BROWSUMALIAS", "BROWSUMOUTPUTALIAS", "BROWOUTPUTALIAS"},
    {"BROWSUMCHARTEXPAND", "BROWCHARTEXPAND"},
    {"BROWSUMCOLS", "BROWCOLS"},
    {"BROWSUMFLOOR", "BROWFLOOR"},
    {"BROWSUMSORTBY", "BROWSORTBY"},
    {"COMPSEP", "PRESEP"},
    {"DAILYREP", "FULLDAILY"},
    {"DAILYSUM", "DAILY"},
    {"DAYBACK", "DAYREPBACK", "FULLDAYBACK"},
    {"DAYREPCOLS", "FULLDAYCOLS"},
    {"DAYREPGRAPH", "FULLDAYGRAPH"},
    {"DAYROWS", "DAYREPROWS", "FULLDAYROWS"},
    {"DAYSUMCOLS", "DAYCOLS"},
    {"DAYSUMGRAPH", "DAYGRAPH"},
    {"DECPOINT", "DECPT"},
    {"DIRALIAS", "DIROUTPUTALIAS"},
    {"DOMALIAS", "DOMOUTPUTALIAS"},
    {"FAILALIAS", "FAILOUTPUTALIAS"},
    {"FAILHOSTALIAS", "FAILHOSTOUTPUTALIAS"},
    {"FAILREFALIAS", "FAILREFOUTPUTALIAS"},
    {"FAILUSERALIAS", "FAILUSEROUTPUTALIAS"},
    {"FAILVHOSTALIAS", "FAILVHOSTOUTPUTALIAS"},
    {"FIVEBACK", "FIVEREPBACK"},
    {"FIVEREP", "FIVE"},
    {"FIVEREPCOLS", "FIVECOLS"},
    {"FIVEREPGRAPH", "FIVEGRAPH"},
    {"FIVEROWS", "FIVEREPROWS"},
    {"HOSTREPALIAS", "HOSTOUTPUTALIAS"},
    {"HOURBACK", "HOURREPBACK", "FULLHOURBACK"},
    {"HOURLYREP", "FULLHOURLY"},
    {"HOURLYSUM", "HOURLY"},
    {"HOURREPCOLS", "FULLHOURCOLS"},
    {"HOURREPGRAPH", "FULLHOURGRAPH"},
    {"HOURROWS", "HOURREPROWS", "FULLHOURROWS"},
    {"HOURSUMCOLS", "HOURCOLS"},
    {"HOURSUMGRAPH", "HOURGRAPH"},
    {"LINKEXCLUDE", "REQLINKEXCLUDE"},
    {"LINKINCLUDE", "REQLINKINCLUDE"},
    {"ORGALIAS", "ORGOUTPUTALIAS"},
    {"ORGANISATION", "ORGANIZATION"},
    {"OSALIAS", "OSOUTPUTALIAS"},
    {"QUARTERBACK", "QUARTERREPBACK"},
    {"QUARTERREP", "QUARTER"},
    {"QUARTERREPCOLS", "QUARTERCOLS"},
    {"QUARTERREPGRAPH", "QUARTERGRAPH"},
    {"QUARTERROWS", "QUARTERREPROWS"},
    {"REDIR", "REDIRECTION"},
    {"REDIRALIAS", "REDIROUTPUTALIAS"},
    {"REDIRHOSTALIAS", "REDIRHOSTOUTPUTALIAS"},
    {"REDIRREFALIAS", "REDIRREFOUTPUTALIAS"},
    {"REDIRUSERALIAS", "REDIRUSEROUTPUTALIAS"},
    {"REDIRVHOSTALIAS", "REDIRVHOSTOUTPUTALIAS"},
    {"REFDIR", "SUBREFSITE"},
    {"REFDIRFLOOR", "SUBREFSITEFLOOR"},
    {"REFDIRSORTBY", "SUBREFSITESORTBY"},
    {"REFERRER", "REFERER"},
    {"REFREPALIAS", "REFOUTPUTALIAS"},
    {"REFSITEALIAS", "REFSITEOUTPUTALIAS"},
    {"REPORTSPANTHRESHOLD", "RSTHRESH"},
    {"REQALIAS", "REQOUTPUTALIAS"},
    {"SUBDOMAIN", "SUBDOM"},
    {"TYPEALIAS", "TYPEOUTPUTALIAS"},
    {"USERREPALIAS", "USEROUTPUTALIAS"},
    {"VHOSTREPALIAS", "VHOSTOUTPUTALIAS"},
};
// clang-format on

}  // namespace

// The table is proved equal to the expected names in three steps: both have 545 entries, no name
// occurs twice, and each row's name is expected. Together these leave no room for a missing
// command. A new command therefore needs an entry in kExpected and a higher number in both size
// checks.
TEST(CommandTable, HoldsExactlyTheCommandsWithTheirKinds) {
  // The keys are strings, so names are compared by their text. With const char* keys the map would
  // compare addresses, and a row's name would not be found reliably.
  std::map<std::string, ArgKind> expected;
  for (const KindNames& group : kExpected) {
    for (const char* name : group.names) {
      // emplace does not overwrite an existing key but returns false in second, so a name listed
      // under two kinds is reported here instead of the later kind silently winning.
      EXPECT_TRUE(expected.emplace(name, group.kind).second) << "listed twice: " << name;
    }
  }
  // 542 inherited commands, and THREADS, SELFCONTAINED and GEOIPFILE, ovelin's own additions.
  ASSERT_EQ(expected.size(), 545u);
  // Both size checks are asserts, so a wrong count ends the test before the rows are compared. The
  // membership check below could not notice an expected name that has no row; the equal counts do
  // that.
  ASSERT_EQ(commandTableSize(), 545u);
  std::set<std::string> seen;
  for (size_t i = 0; i < commandTableSize(); ++i) {
    const ConfigCommand& row = commandTable()[i];
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(seen.insert(row.name).second) << "duplicate row";
    auto it = expected.find(row.name);
    // This has to be an assert, because the next line reads through the iterator, and an iterator
    // at the end must not be dereferenced.
    ASSERT_NE(it, expected.end()) << "not a command";
    // ArgKind is a scoped enumeration without a conversion to int. The casts make a failure show
    // two plain numbers.
    EXPECT_EQ(static_cast<int>(row.kind), static_cast<int>(it->second));
    // The address is compared and not just the name, so the lookup must reach this very row. This
    // also finds rows that the lookup cannot reach, however it searches the table.
    EXPECT_EQ(findCommand(row.name), &row);
  }
}

TEST(CommandTable, SynonymsShareKindAndTarget) {
  for (const auto& group : kSynonyms) {
    // The first name of the group is the yardstick. The loop below compares it with itself as
    // well, which costs nothing and needs no special case.
    const ConfigCommand* first = findCommand(group[0]);
    ASSERT_NE(first, nullptr) << group[0];
    for (const char* name : group) {
      SCOPED_TRACE(name);
      const ConfigCommand* row = findCommand(name);
      // An assert, since the row is read just below. It ends the whole test at the first unknown
      // name, so later groups are not looked at until that one is put right.
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(static_cast<int>(row->kind), static_cast<int>(first->kind));
      // Only kind and target have to agree. The names differ by nature, and each synonym has a row
      // of its own in the table.
      EXPECT_TRUE(row->target == first->target);
    }
  }
}

// Rows that are no synonyms keep targets of their own, except the INCLUDE and EXCLUDE
// commands of one pair, which write the same chain.
TEST(CommandTable, OnlySynonymsAndIncludeExcludeTwinsShareATarget) {
  // Maps each synonym to the first name of its group, for example FULLBROWSER to BROWSERREP.
  // Commands without a synonym are not entered, so a missing key means that the name stands for
  // itself.
  std::map<std::string, std::string> groupOf;
  for (const auto& group : kSynonyms) {
    for (const char* name : group) groupOf[name] = group[0];
  }
  // Gives the name under which a row may share its target. FULLBROWEXCLUDE first becomes
  // FULLBROWINCLUDE and then, through its group, BROWREPINCLUDE. The ending has to be changed
  // before the group is looked up, so that both halves of a pair arrive at the same name.
  auto key = [&](const char* name) {
    std::string n = name;
    size_t at = n.rfind("EXCLUDE");
    // "EXCLUDE" has 7 letters, so at + 7 equals the length only when the word ends the name. The
    // test for npos has to come first, because adding 7 to npos would wrap round to a small
    // number.
    if (at != std::string::npos && at + 7 == n.size()) n.replace(at, 7, "INCLUDE");
    // count is asked first because operator[] would add an empty entry for a name that has no
    // group, and its key would then be an empty string.
    if (groupOf.count(n)) return groupOf[n];
    return n;
  };
  // An offset alone does not identify a place: the same number may be counted from the start of
  // Settings or of Diagnostics. The flag keeps the two apart, and the pointer covers targets that
  // are global objects.
  std::map<std::tuple<void*, uint32_t, bool>, std::string> owner;
  for (size_t i = 0; i < commandTableSize(); ++i) {
    const ConfigCommand& row = commandTable()[i];
    // Rows with neither a global object nor an offset have no target. They would all fall on the
    // same key and look like unrelated commands sharing one.
    if (row.target.global == nullptr && row.target.offset == NO_OFFSET) continue;
    // The four logformat commands are not listed as synonyms, so any target they share would be
    // reported below. These two kinds are exempt from the rule.
    if (row.kind == ArgKind::LOGFORMAT || row.kind == ArgKind::APACHE_LOGFORMAT) continue;
    // emplace keeps the first row's name as the owner of a target and leaves it in place when a
    // later row meets the same target. HOSTINCLUDE and HOSTEXCLUDE both arrive with the key
    // HOSTINCLUDE, so they agree in either order.
    auto [it, added] = owner.emplace(
        std::make_tuple(row.target.global, row.target.offset, row.target.inDiagnostics),
        key(row.name));
    if (!added) {
      EXPECT_EQ(it->second, key(row.name)) << row.name;
    }
  }
}

TEST(CommandTable, TargetsLieInsideSettings) {
  for (size_t i = 0; i < commandTableSize(); ++i) {
    const ConfigCommand& row = commandTable()[i];
    // A target that is a global object is reached by its own address, and a row without an offset
    // has no target at all, so there is no offset to check in either case.
    if (row.target.global || row.target.offset == NO_OFFSET) continue;
    // The limit depends on the structure the offset is counted from. An offset equal to the size
    // would already point just past the end, so it must be strictly smaller.
    EXPECT_LT(row.target.offset, row.target.inDiagnostics ? sizeof(Diagnostics) : sizeof(Settings))
        << row.name;
  }
  // A few rows are followed to the real field, since an offset can lie inside the structure and
  // still belong to the wrong member. The sample takes in a plain field, a sub-item floor, a
  // synonym, an indexed filter slot and an entry of the status table.
  Settings s;
  EXPECT_EQ(targetAddress(&s, findCommand("REQFLOOR")->target), &s.reports[REP_REQ].floor);
  EXPECT_EQ(targetAddress(&s, findCommand("SUBREFSITEFLOOR")->target),
            &s.reports[REP_REFSITE].subFloor);
  // The command writes the list of arguments as they were read, outputAliasArgs, and not the
  // compiled outputAliases. The host filter below likewise goes to inputFilterArgs.
  EXPECT_EQ(targetAddress(&s, findCommand("FULLBROWOUTPUTALIAS")->target),
            &s.reports[REP_BROWREP].outputAliasArgs);
  EXPECT_EQ(targetAddress(&s, findCommand("HOSTEXCLUDE")->target), &s.inputFilterArgs[5]);
  // This switch has no field of its own. It is kept in an entry of statusTable at the index
  // STATUS_304ISSUCCESS, so code that rewrites the table must take care of that entry.
  EXPECT_EQ(targetAddress(&s, findCommand("304ISSUCCESS")->target),
            &s.statusTable[STATUS_304ISSUCCESS]);
}

TEST(CommandTable, LookupIsByExactUpperCaseName) {
  EXPECT_NE(findCommand("LOGFILE"), nullptr);
  // The lookup does not fold case, so a caller has to turn the user's word into upper case first.
  // LOGFIL shows that a beginning of a name is refused as well, so commands cannot be shortened.
  EXPECT_EQ(findCommand("logfile"), nullptr);
  EXPECT_EQ(findCommand("LOGFIL"), nullptr);
  EXPECT_EQ(findCommand(""), nullptr);
}

TEST(ChoiceTables, ChosenByName) {
  struct Case {
    const char* name;
    const KeywordTable* table;
  } cases[] = {
      {"REQSORTBY", &kSortByTable}, {"SUBOSSORTBY", &kSortByTable}, {"REQCHART", &kChartTable},
      {"OUTPUT", &kOutputTable},    {"DNS", &kDnsTable},            {"LANGUAGE", &kLanguageTable},
      {"GOTOS", &kGotosTable},      {"USERCASE", &kCaseTable},      {"CASE", &kCaseTable},
      {"WEEKBEGINSON", &kWeekBeginsOnTable}, {"RAWBYTES", &kOnOffTable}, {"YEARLY", &kOnOffTable},
  };
  // choiceTableFor returns a reference, and comparing addresses shows that it hands out the shared
  // table itself. RAWBYTES and YEARLY, two otherwise unrelated switches, both lead to the on/off
  // table.
  for (const Case& c : cases) EXPECT_EQ(&choiceTableFor(c.name), c.table) << c.name;
  EXPECT_EQ(kLanguageTable.size, 62u);
  // lookupKeyword returns the value that belongs to a keyword, and the word may differ from the
  // name of the constant: preformatted gives COMPUTER. A result of -1 means no match, so callers
  // must test for it before storing the value.
  EXPECT_EQ(lookupKeyword(kOutputTable, "preformatted"), COMPUTER);
  EXPECT_EQ(lookupKeyword(kLanguageTable, "Slovenian-1250"), 36);
  EXPECT_EQ(lookupKeyword(kOnOffTable, "maybe"), -1);
}

// Ties two tables together: the stem of each item report followed by COLS must be a command, and
// that command must write the columns of the same report. A stem put beside the wrong report fails
// on the address even though its command exists.
TEST(ReportCodes, ItemReportStemsAreTheCommandStems) {
  for (unsigned r = FIRST_ITEM_REPORT; r < REPORT_COUNT; ++r) {
    // std::string must not be built from a null pointer, so this line relies on a stem for each
    // code from FIRST_ITEM_REPORT up to REPORT_COUNT.
    std::string cols = std::string(itemReportStem(r)) + "COLS";
    const ConfigCommand* row = findCommand(cols.c_str());
    ASSERT_NE(row, nullptr) << cols;
    Settings s;
    EXPECT_EQ(targetAddress(&s, row->target), &s.reports[r].columns) << cols;
  }
  // Code 13 is not an item report and has no stem. Other callers therefore have to check for null
  // before they use the result as text.
  EXPECT_EQ(itemReportStem(13), nullptr);
}
