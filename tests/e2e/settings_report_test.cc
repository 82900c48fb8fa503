// End-to-end runs of the settings report: the whole listing with the compiled-in defaults and
// with settings changed in a configuration file and on the command line, the floor texts, and
// the output sections of the styles without a report layout. Every run ends with status 0
// and reads no logfile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

// Namespace-scope strings in one file are initialised in the order they are defined, so this must
// stay above kBinDir, and kBinDir above kHead, kLanguageLines and kDescriptionsLine, which are
// built from it. Moving one up would read a string that is not constructed yet.
const std::string kProgram = OVELIN_BINARY;
// Keeps the final slash, so names are appended directly: "/b/ovelin" gives "/b/", and "ovelin.cfg"
// becomes "/b/ovelin.cfg". Without any slash, rfind gives npos, npos + 1 wraps to 0 and the prefix
// is empty, which leaves plain relative names.
const std::string kBinDir = kProgram.substr(0, kProgram.rfind('/') + 1);
// Follows any listed input file that cannot be opened, here a logfile or a header file, at the
// same four-space indent for both. It carries its own line end, so it is added between lines()
// blocks and not passed to lines(), which would append a second one.
const std::string kCannotOpen = "    Warning: cannot open that file\n";

// Opens both full listings and is compared byte for byte, so a build with other optional code or
// another default path needs this text changed too. The leading std::string makes the + signs
// string concatenation, since two plain literals cannot be added. The default configuration file
// is named here even when the listing goes on to say that none was read.
const std::string kHead =
    std::string("This is ovelin version ") + OVELIN_VERSION +
    "\n"
    "For more information on ovelin see docs/Readme.html or https://ovelin.example.org/\n"
    "\n"
    "Compile-time optional code:\n"
    "  Pie chart code included\n"
    "  Pipes included\n"
    "  DNS lookup code included\n"
    "  No DNS timeouts\n"
    "  Using open() function\n"
    "Compile-time variables:\n"
    "  Default configuration file: " +
    kBinDir + "ovelin.cfg\n" + "  Madatory configuration file: none\n";  // the build puts one there

// The language files of the default language, beside the program.
const std::string kLanguageLines = "Language file is " + kBinDir + "lang/uk.lng\n" +
                                   "Domains file is " + kBinDir + "lang/ukdom.tab\n";
// Kept apart from kLanguageLines because the Go To line stands between them in the page styles,
// while in the COMPUTER listing the two follow each other directly.
const std::string kDescriptionsLine =
    "Report descriptions file is " + kBinDir + "lang/ukdesc.txt\n";

// The default page-inclusion chain: two includes, so everything else is excluded.
const std::string kPageChain =
    "Including (+) and excluding (-) the following as pages:\n"
    "  All excluded, then\n"
    "  + */\n"
    "  + REGEXPI:\\.html?$\n";

// Ends every part with a newline, the last included, so blocks can be joined with + and no
// separator: {"a", "b"} gives "a\nb\n", and an empty list gives an empty string. Parts must not
// end in a newline themselves, or a blank line appears in the expected text.
std::string lines(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& p : parts) text += p + "\n";
  return text;
}

// Pins the complete standard output, so a setting line that is added, dropped, reworded or moved
// fails here. The order string has 44 characters and the listing has 44 reports. A report that is
// off takes a single line. One that is on adds only the details that apply to it: time reports
// have graph lines, item reports have sorting and floors, and the File Size Report has just
// columns and the chart line.
TEST(SettingsReportEndToEnd, DefaultSettingsListing) {
  // Only the default commands: the thirteen reports that are on by default in the default
  // REPORTORDER "x1QmWDdHwh4657oZSlLujJkKfsNnBbpvRMcPztiEIYyr"; OUTFILE stdout with no
  // CHARTDIR turns every chart off, so each item report says "No pie chart". (ERRLINELENGTH
  // only keeps the warning on one line; the listing does not show it.)
  BinaryRun run = runOvelin({"-G", "-settings", "+CERRLINELENGTH 0"});
  // A non-fatal check, so a wrong exit status still lets the listing be compared, and the
  // difference in the text often explains the status.
  EXPECT_EQ(run.exitCode, 0);
  const std::string expected =
      kHead +
      lines({"Configuration files read:", "  none", "Warning types on: all",
             "Debugging types on: none", "Reading cache files:", "  none",
             "Reading logfiles:", "  " + kBinDir + "logfile.log"}) +
      kCannotOpen +
      lines({"    Logfile format:", "      <Automatic detection>", "Analysing all dates"}) +
      kPageChain +
      lines({"No LOWMEM commands in operation",
             "DNS level is NONE",
             "No country database",
             "Filenames are case insensitive",
             "DIRSUFFIX index.html",
             "Report order is as follows:",
             "  General Summary [ON]",
             "    General Summary lines on: all",
             "  Yearly Report [OFF]",
             "  Quarterly Report [OFF]",
             "  Monthly Report [ON]",
             "    Columns: #requests #pages",
             "    Maximum number of rows: unlimited",
             "    Graphing by requests for pages",
             "    Displaying earliest dates at top",
             "  Weekly Report [OFF]",
             "  Daily Report [OFF]",
             "  Daily Summary [ON]",
             "    Columns: #requests #pages",
             "    Graphing by requests for pages",
             "  Hourly Report [OFF]",
             "  Hour of the Week Summary [OFF]",
             "  Hourly Summary [ON]",
             "    Columns: #requests #pages",
             "    Graphing by requests for pages",
             "  Quarter-Hour Report [OFF]",
             "  Quarter-Hour Summary [OFF]",
             "  Five-Minute Report [OFF]",
             "  Five-Minute Summary [OFF]",
             "  Domain Report [ON]",
             "    Columns: #requests %bytes",
             "    Sorting by number of bytes",
             "    Floor is: [all items]",
             "    Sorting sub-items by number of bytes",
             "    Floor for sub-items is: 0.5% of the bytes",
             "    No pie chart",
             "  Organisation Report [ON]",
             "    Columns: #requests %bytes",
             "    Sorting by number of requests",
             "    Floor is: Top 20 items by number of requests",
             "    Sorting sub-items by number of requests",
             "    Floor for sub-items is: 0.5% of the requests",
             "    No pie chart",
             "  Host Report [OFF]",
             "  Host Redirection Report [OFF]",
             "  Host Failure Report [OFF]",
             "  User Report [OFF]",
             "  User Redirection Report [OFF]",
             "  User Failure Report [OFF]",
             "  Redirected Referrer Report [OFF]",
             "  Failed Referrer Report [OFF]",
             "  Referrer Report [OFF]",
             "  Referring Site Report [OFF]",
             "  Search Query Report [OFF]",
             "  Search Word Report [ON]",
             "    Columns: #requests",
             "    Sorting by number of requests",
             "    Floor is: Top 30 items by number of requests",
             "    No pie chart",
             "  Browser Report [OFF]",
             "  Browser Summary [OFF]",
             "  Operating System Report [ON]",
             "    Columns: number #requests #pages",
             "    Sorting by number of requests for pages",
             "    Floor is: [all items]",
             "    Sorting sub-items by number of requests for pages",
             "    Floor for sub-items is: [all items]",
             "    No pie chart",
             "  Virtual Host Report [OFF]",
             "  Virtual Host Redirection Report [OFF]",
             "  Virtual Host Failure Report [OFF]",
             "  Status Code Report [ON]",
             "    Columns: #requests",
             "    Sorting alphabetically",
             "    Floor is: [all items]",
             "    No pie chart",
             "  Processing Time Report [OFF]",
             "  File Size Report [ON]",
             "    Columns: #requests %bytes",
             "    No pie chart",
             "  File Type Report [ON]",
             "    Columns: #requests %bytes",
             "    Sorting by number of bytes",
             "    Floor is: 0.1% of the bytes",
             "    Sorting sub-items by number of bytes",
             "    Floor for sub-items is: 0.1% of the bytes",
             "    No pie chart",
             "  Directory Report [ON]",
             "    Columns: #requests %bytes",
             "    Sorting by number of bytes",
             "    Floor is: 0.01% of the bytes",
             "    Sorting sub-items by number of bytes",
             "    Floor for sub-items is: 0.01% of the bytes",
             "    No pie chart",
             "  Redirection Report [OFF]",
             "  Failure Report [OFF]",
             "  Internal Search Query Report [OFF]",
             "  Internal Search Word Report [OFF]",
             "  Request Report [ON]",
             "    Columns: #requests %bytes last-time",
             "    Sorting by number of requests",
             "    Floor is: 20 requests",
             "    Sorting sub-items by number of requests",
             "    Floor for sub-items is: 10 requests",
             "    No pie chart",
             "Output file is stdout",
             "No cache output file"}) +
      kLanguageLines + "Go To lines are on\n" + kDescriptionsLine +
      lines({"Report spans are OFF",
             "Output style is XHTML",
             "Default (inline) style sheet",
             "No CSS prefix",
             "No header file",
             "No footer file",
             "Host name for title is [my organisation]",
             "Host name unlinked",
             "Logo for title line is ovelino.png",
             "Logo linked to https://ovelin.example.org/",
             "URL of image directory is images/",
             "Using PNG images",
             "Displaying bytes rounded to 2 decimal places",
             "The character for graph plotting is: +",
             "The thousands separator is: [from language file]",
             "The thousands separator in tables is: [none]",
             "The decimal point is: [from language file]",
             "The page width is 65",
             "The minimum graph width is 15",
             "Weeks begin on Sunday"});
  // Compares standard output alone. The chart warning goes to standard error and is looked for
  // separately below, so it must not appear in the expected listing.
  EXPECT_EQ(run.out, expected);
  // Searches for the message inside the diagnostics, because other text may stand before or after
  // it. The match needs the message on one line, which ERRLINELENGTH 0 ensures; a wrapped message
  // would have a line break inside the searched text.
  EXPECT_NE(run.err.find("Turning all pie charts off because OUTFILE is stdout and CHARTDIR "
                         "is unset"),
            std::string::npos)
      << run.err;
}

// Shows that values from both sources reach a single listing, and that optional sections appear
// once their setting is given: progress, uncompression, time offsets, file and host filters,
// aliases, LOWMEM and DNS details. Neither access.log nor missing-header.html is created, so each
// is followed by the cannot-open warning while the run still ends with status 0.
TEST(SettingsReportEndToEnd, ChangedSettingsListing) {
  // Settings from a configuration file plus PNGIMAGES OFF and WEEKBEGINSON on the command
  // line. HTML with OUTFILE in dir/out/ puts the charts beside the report (no CHARTDIR line,
  // the local chart directory dir/out/). FILEEXCLUDE before FILEINCLUDE: the oldest entry is
  // an exclude, so all is included first. STATUSINCLUDE 200-299,304 leaves two runs.
  // FROM/TO 240101/240131 cover whole days. The host alias's "(.*)" is capture 1.
  const std::string dir = makeTempDir();
  // ALL OFF comes before the four ON commands, which leaves General, Request, File Type and Host
  // as the only reports on. LOGFORMAT and LOGTIMEOFFSET come before LOGFILE, and the listing shows
  // both under that logfile, while TIMEOFFSET is listed as the computer's own offset. A doubled
  // backslash here is a single one in the file, so the host pattern is written as ^10\. and is
  // listed that way.
  writeFile(dir + "/my.cfg",
            "# settings for the listing\n"
            "OUTPUT HTML\n"
            "OUTFILE " +
                dir +
                "/out/report.html\n"
                "ALL OFF\n"
                "GENERAL ON\n"
                "REQUEST ON\n"
                "FILETYPE ON\n"
                "HOST ON\n"
                "REQFLOOR -20r\n"
                "REQSORTBY ALPHABETICAL\n"
                "TYPEFLOOR 1r\n"
                "HOSTFLOOR 0.5%b\n"
                "HOSTCHART BYTES\n"
                "REQEXCLUDE *.gif\n"
                "REQALIAS /old/* /new/$1\n"
                "FILEEXCLUDE *.png\n"
                "FILEINCLUDE /a/*\n"
                "HOSTINCLUDE REGEXP:^10\\.\n"
                "HOSTALIAS REGEXPI:^(.*)\\.local$ $1\n"
                "STATUSINCLUDE 200-299,304\n"
                "FROM 240101\n"
                "TO 240131\n"
                "UNCOMPRESS *.xz \"xz -dc\"\n"
                "HEADERFILE " +
                dir +
                "/missing-header.html\n"
                "WARNINGS DLR\n"
                "DEBUG +FC\n"
                "PROGRESSFREQ 1000\n"
                "HOSTLOWMEM 1\n"
                "DNS READ\n"
                "GEOIPFILE country.mmdb\n"
                "SEPCHAR \" \"\n"
                "DECPOINT ,\n"
                "TIMEOFFSET -30\n"
                "LOGTIMEOFFSET 60\n"
                "LOGFORMAT (%S %j %j [%d/%M/%Y:%h:%n:%j] \"%j %r %j\" %c %b)\n"
                "LOGFILE " +
                dir + "/access.log\n");
  // The -g path is attached without a space, and each +C argument holds one configuration command.
  // PNGIMAGES OFF changes two lines of the listing: the default logo becomes ovelino.gif and the
  // image line says GIF.
  BinaryRun run = runOvelin(
      {"-G", "-g" + dir + "/my.cfg", "-settings", "+CPNGIMAGES OFF", "+CWEEKBEGINSON MONDAY"});
  EXPECT_EQ(run.exitCode, 0);
  // The fifteen reports between the General Summary and the Host Report in the default order. ALL
  // OFF changes no order, so this block and the one after the Host Report must keep the sequence
  // of the default listing.
  std::string off;
  // Names are plain C strings, so each line starts from a std::string to make the concatenation
  // valid.
  for (const char* name :
       {"Yearly Report", "Quarterly Report", "Monthly Report", "Weekly Report", "Daily Report",
        "Daily Summary", "Hourly Report", "Hour of the Week Summary", "Hourly Summary",
        "Quarter-Hour Report", "Quarter-Hour Summary", "Five-Minute Report", "Five-Minute Summary",
        "Domain Report", "Organisation Report"})
    off += std::string("  ") + name + " [OFF]\n";
  // The twenty reports between the Host Report and the File Type Report. With the fifteen above,
  // the four that are on and the five written out after File Type, this accounts for all 44.
  std::string offAfterHost;
  for (const char* name : {"Host Redirection Report",
                           "Host Failure Report",
                           "User Report",
                           "User Redirection Report",
                           "User Failure Report",
                           "Redirected Referrer Report",
                           "Failed Referrer Report",
                           "Referrer Report",
                           "Referring Site Report",
                           "Search Query Report",
                           "Search Word Report",
                           "Browser Report",
                           "Browser Summary",
                           "Operating System Report",
                           "Virtual Host Report",
                           "Virtual Host Redirection Report",
                           "Virtual Host Failure Report",
                           "Status Code Report",
                           "Processing Time Report",
                           "File Size Report"})
    offAfterHost += std::string("  ") + name + " [OFF]\n";
  // Several lines show a command translated into words. REQFLOOR -20r becomes "Top 20 items by
  // number of requests" although REQSORTBY lists them alphabetically, since the floor picks the
  // rows and the sort only orders them. TYPEFLOOR 1r becomes "1 request", in the singular.
  // HOSTLOWMEM 1 replaces the single "No LOWMEM" line with all six categories, five of them 0.
  // FILEEXCLUDE and HOSTALIAS appear in the general part, whereas REQEXCLUDE and REQALIAS appear
  // inside the Request Report.
  const std::string expected =
      kHead +
      lines({"Configuration files read:", "  " + dir + "/my.cfg", "Warning types on: DLR",
             "Debugging types on: FC", "Reporting progress every 1000 lines",
             "Reading cache files:", "  none", "Reading logfiles:", "  " + dir + "/access.log"}) +
      kCannotOpen +
      lines({"    Logfile format:", "      %S %j %j [%d/%M/%Y:%h:%n:%j] \"%j %r %j\" %c %b",
             "    Times in logfile offset by +60 minutes",
             "Uncompressing files as follows:", "  *.xz by xz -dc",
             "Analysing dates from 01/Jan/2024 at 00:00 to 31/Jan/2024 at 23:59",
             "Local computer time offset by -30 minutes",
             "Including (+) and excluding (-) the following files:", "  All included, then",
             "  - *.png", "  + /a/*",
             "Including (+) and excluding (-) the following hosts:", "  All excluded, then",
             "  + REGEXP:^10\\.", "Including only the following status codes:", "  200-299,304"}) +
      kPageChain +
      lines({"Aliasing hosts as follows:", "  REGEXPI:^(.*)\\.local$ -> $1", "LOWMEM settings are:",
             "  virtual hosts: 0", "  files: 0", "  users: 0", "  referrers: 0", "  browsers: 0",
             "  hosts: 1", "DNS level is READ", "DNS file is " + kBinDir + "dnscache",
             "Resolved DNS entries rechecked if older than 100000 hours",
             "Unresolved DNS entries rechecked if older than 336 hours",
             "Country database is " + kBinDir + "country.mmdb",
             "Filenames are case insensitive", "DIRSUFFIX index.html",
             "Report order is as follows:", "  General Summary [ON]",
             "    General Summary lines on: all"}) +
      off +
      lines({"  Host Report [ON]", "    Columns: #requests %bytes", "    Sorting alphabetically",
             "    Floor is: 0.5% of the bytes", "    Plotting pie chart by number of bytes"}) +
      offAfterHost +
      lines({"  File Type Report [ON]",
             "    Columns: #requests %bytes",
             "    Sorting by number of bytes",
             "    Floor is: 1 request",
             "    Sorting sub-items by number of bytes",
             "    Floor for sub-items is: 0.1% of the bytes",
             "    Plotting pie chart by number of bytes",
             "  Directory Report [OFF]",
             "  Redirection Report [OFF]",
             "  Failure Report [OFF]",
             "  Internal Search Query Report [OFF]",
             "  Internal Search Word Report [OFF]",
             "  Request Report [ON]",
             "    Columns: #requests %bytes last-time",
             "    Sorting alphabetically",
             "    Floor is: Top 20 items by number of requests",
             "    Sorting sub-items by number of requests",
             "    Floor for sub-items is: 10 requests",
             "    Plotting pie chart by number of requests",
             "    Including (+) and excluding (-) the following in the report:",
             "      All included, then",
             "      - *.gif",
             "    Aliasing in the report as follows:",
             "      /old/* -> /new/$1",
             "Output file is " + dir + "/out/report.html",
             "No cache output file"}) +
      kLanguageLines + "Go To lines are on\n" + kDescriptionsLine +
      lines({"Report spans are OFF", "Output style is HTML", "No style sheet",
             "Header file is " + dir + "/missing-header.html"}) +
      kCannotOpen +
      lines({"No footer file", "Host name for title is [my organisation]", "Host name unlinked",
             "Logo for title line is ovelino.gif", "URL of image directory is images/",
             "Using GIF images", "Local location of pie chart directory is " + dir + "/out/",
             "Displaying bytes rounded to 2 decimal places",
             "The character for graph plotting is: +", "The thousands separator is: [space]",
             "The thousands separator in tables is: [none]", "The decimal point is: ,",
             "The page width is 65", "The minimum graph width is 15", "Weeks begin on Monday"});
  // Only standard output is compared here; the diagnostics of this run are not checked.
  EXPECT_EQ(run.out, expected);
}

// The text after "Floor is: " in the listing of one report.
std::string floorLine(const std::string& out, const std::string& report) {
  // The two leading spaces and the "[ON]" matter: "  Host Report [ON]" does not match inside "
  // Virtual Host Report [ON]", where one space precedes "Host", and a report that is off is not
  // found at all.
  size_t at = out.find("  " + report + " [ON]\n");
  // The markers in angle brackets differ from every expected floor text, so a failed comparison
  // says which part of the listing was absent.
  if (at == std::string::npos) return "<report not listed>";
  // Starts at the report's own heading, which skips the floors of earlier reports. The search is
  // not bounded by the next heading, so callers must name a report that lists a floor. "Floor for
  // sub-items is: " does not match this text.
  at = out.find("    Floor is: ", at);
  if (at == std::string::npos) return "<no floor line>";
  // 14 is the length of the searched label: four spaces and the ten characters of "Floor is: ".
  at += 14;
  // The length runs through the newline, so the result keeps its line end and expected texts must
  // have one too: for a floor of 20 requests it is "20 requests\n", 12 characters.
  return out.substr(at, out.find('\n', at) + 1 - at);
}

// Covers the floor notation by its parts. A leading minus means the top N, % a share of the total,
// : a share of the maximum, and k or M a multiple of bytes. The last letter picks the measure: r,
// p and b for requests, pages and bytes, s, q and c for the same over the last 7 days, d and e for
// last and first dates. A floor of 0 becomes "[all items]", and 240105d pads the day to two
// places, hence the double space before 5/Jan/24.
TEST(SettingsReportEndToEnd, FloorTexts) {
  struct Case {
    const char* id;
    // A configuration command without the "+C" prefix, which the loop adds.
    const char* command;
    // Must be a report that is on by default, because the run turns none on and floorLine finds
    // only headings marked [ON].
    const char* report;
    // Includes the final newline, as floorLine returns it, so trailing text after the expected
    // words would also fail.
    const char* text;
  };
  // The Operating System Report can floor by pages; the Request Report is used otherwise.
  const Case cases[] = {
      {"top-n", "REQFLOOR -20r", "Request Report", "Top 20 items by number of requests\n"},
      {"top-one", "OSFLOOR -1p", "Operating System Report",
       "Top 1 item by number of requests for pages\n"},
      {"top-by-date", "REQFLOOR -3d", "Request Report", "Top 3 items by date of last request\n"},
      {"one-request", "REQFLOOR 1r", "Request Report", "1 request\n"},
      {"seven-day-requests", "REQFLOOR 5s", "Request Report", "5 requests in the last 7 days\n"},
      {"one-page7", "OSFLOOR 1q", "Operating System Report",
       "1 request for a page in the last 7 days\n"},
      {"pages7", "OSFLOOR 2q", "Operating System Report",
       "2 requests for pages in the last 7 days\n"},
      {"percent-bytes", "REQFLOOR 0.5%b", "Request Report", "0.5% of the bytes\n"},
      {"of-maximum", "REQFLOOR 2:r", "Request Report", "2% of the maximum number of requests\n"},
      {"of-maximum-bytes7", "REQFLOOR 1.25:c", "Request Report",
       "1.25% of the maximum number of bytes in the last 7 days\n"},
      {"kilobytes", "REQFLOOR 10kb", "Request Report", "10 kbytes\n"},
      {"megabytes7", "REQFLOOR 3Mc", "Request Report", "3 Mbytes in the last 7 days\n"},
      {"since-date", "REQFLOOR 240105d", "Request Report",
       "items with requests since  5/Jan/24 at 00:00\n"},
      {"since-first-date", "REQFLOOR 991231e", "Request Report",
       "items with first request since 31/Dec/99 at 00:00\n"},
      {"all-items", "REQFLOOR 0b", "Request Report", "[all items]\n"},
  };
  // Each case starts the program afresh, so a floor set by one case cannot affect the next, and
  // every other setting keeps its default.
  for (const Case& c : cases) {
    // Adds the case's id to failure messages, since the checks below are the same lines for every
    // row.
    SCOPED_TRACE(c.id);
    BinaryRun run = runOvelin({"-G", "-settings", std::string("+C") + c.command});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(floorLine(run.out, c.report), c.text);
  }
}

// Everything from "Output style is" (or from the output file line) to the end.
std::string tailFrom(const std::string& out, const std::string& start) {
  // Finds the first occurrence, and the result begins with the start text itself. Case counts:
  // "Output file is" does not match "Cache output file is".
  size_t at = out.find(start);
  // When the start text is absent, the whole output is returned after the marker, so the failed
  // comparison prints what the program really wrote.
  return at == std::string::npos ? "<no " + start + ">\n" + out : out.substr(at);
}

// Compares only the end of each listing, from the first line where the style makes a difference,
// because the earlier lines are covered by the full listings above. Moving a start text further
// down would leave the lines it skips unchecked.
TEST(SettingsReportEndToEnd, StylesWithoutPageLayout) {
  // OUTPUT NONE lists no reports and ends with the cache output file.
  BinaryRun none = runOvelin({"-G", "-settings", "+COUTPUT NONE"});
  // The listing calls this combination an error, yet asking for the settings still succeeds with
  // status 0.
  EXPECT_EQ(none.exitCode, 0);
  // Starts at DIRSUFFIX because the report order follows that line in the full listings; here the
  // output style follows it at once, which shows that the reports are left out.
  EXPECT_EQ(tailFrom(none.out, "DIRSUFFIX"),
            "DIRSUFFIX index.html\nOutput style is NONE\nNo cache output file\n"
            "NB OUTPUT NONE and no cache output file is an error!\n");
  // A cache output file of "-" is listed as stdout. With one given, the closing NB line
  // disappears, so the comparison also shows that the note depends on the missing file.
  BinaryRun cache = runOvelin({"-G", "-settings", "+COUTPUT NONE", "+CCACHEOUTFILE -"});
  EXPECT_EQ(tailFrom(cache.out, "Output style"),
            "Output style is NONE\nCache output file is stdout\n");

  // COMPUTER: no Go To line, the separator, the host URL, exact bytes, no character lines.
  BinaryRun computer = runOvelin(
      {"-G", "-settings", "+COUTPUT COMPUTER", "+CHOSTURL http://x.example/", "+CCGI ON"});
  EXPECT_EQ(computer.exitCode, 0);
  // Calling rfind with position 0 can match only at the very start, so this is a starts-with test.
  // CGI ON puts a content type and a blank line before the listing, and the type is text/plain
  // because the settings are plain text.
  EXPECT_EQ(computer.out.rfind("Content-Type: text/plain\n\nThis is ovelin version ", 0), 0u);
  // With no Go To line, the language and description lines are neighbours. The separator is a real
  // tab between quotes. The host URL has a line of its own here, where the XHTML listing says what
  // the host name is linked to.
  EXPECT_EQ(tailFrom(computer.out, "Output file is"),
            "Output file is stdout\nNo cache output file\n" + kLanguageLines + kDescriptionsLine +
                "Report spans are OFF\nOutput style is COMPUTER\n"
                "The field separator is \"\t\"\n"
                "Including CGI header lines\nNo header file\nNo footer file\n"
                "Host name for title is [my organisation]\nHost URL is http://x.example/\n"
                "Displaying exact bytes\nWeeks begin on Sunday\n");

  // XML is listed as XML, with the character lines and its page width of 0.
  BinaryRun xml = runOvelin({"-G", "-settings", "+COUTPUT XML"});
  // The page width is 0 although no command sets it and the page styles list 65, while the minimum
  // graph width stays at 15. No line about a host URL is listed for this style.
  EXPECT_EQ(tailFrom(xml.out, "Output style"),
            "Output style is XML\nNo header file\nNo footer file\n"
            "Host name for title is [my organisation]\n"
            "Displaying bytes rounded to 2 decimal places\n"
            "The character for graph plotting is: +\n"
            "The thousands separator is: [from language file]\n"
            "The thousands separator in tables is: [none]\n"
            "The decimal point is: [from language file]\nThe page width is 0\n"
            "The minimum graph width is 15\nWeeks begin on Sunday\n");

  // JSON: the host URL it writes, exact bytes, no character lines and no page width.
  BinaryRun json = runOvelin({"-G", "-settings", "+COUTPUT JSON"});
  // HOSTURL is not given, so the line reads "No host URL", where XHTML would say "Host name
  // unlinked". Unlike COMPUTER, this style lists no field separator.
  EXPECT_EQ(tailFrom(json.out, "Output style"),
            "Output style is JSON\nNo header file\nNo footer file\n"
            "Host name for title is [my organisation]\nNo host URL\n"
            "Displaying exact bytes\nWeeks begin on Sunday\n");

  // LATEX with descriptions off and a report span.
  BinaryRun latex = runOvelin({"-G", "-settings", "+COUTPUT LATEX", "+CDESCRIPTIONS OFF",
                               "+CREPORTSPAN ON", "+CPDFLATEX OFF"});
  // Starts one setting earlier than the XML and JSON checks, to include what DESCRIPTIONS OFF and
  // REPORTSPAN ON change: the descriptions file is replaced by "off", and a threshold line appears
  // with its default of 60 minutes. PDFLATEX has no line of its own but is shown in brackets after
  // the style.
  EXPECT_EQ(tailFrom(latex.out, "Report descriptions"),
            "Report descriptions are off\nReport spans are ON\n"
            "Report span threshold is 60 minutes\nOutput style is LATEX (and PDFLATEX is OFF)\n"
            "No header file\nNo footer file\nHost name for title is [my organisation]\n"
            "Displaying bytes rounded to 2 decimal places\n"
            "The character for graph plotting is: +\n"
            "The thousands separator is: [from language file]\n"
            "The thousands separator in tables is: [none]\n"
            "The decimal point is: [from language file]\nThe page width is 65\n"
            "The minimum graph width is 15\nWeeks begin on Sunday\n");
}

// The counterpart of the default listing, where standard output without a chart directory turns
// charts off. CHARTDIR is the address used in the page and LOCALCHARTDIR the place on disk, so the
// two may differ, as "charts/" and "/tmp/c/" do here.
TEST(SettingsReportEndToEnd, ChartDirectoriesAndLogoLines) {
  // Both chart directories given: charts stay on with OUTFILE stdout, and both are listed.
  // No logo: no logo link line. XHTML with a style sheet and a CSS prefix.
  BinaryRun run = runOvelin({"-G", "-settings", "+CCHARTDIR charts/", "+CLOCALCHARTDIR /tmp/c/",
                             "+CLOGO none", "+CSTYLESHEET s.css", "+CCSSPREFIX ov",
                             "+CHOSTURL http://h.example/", "+CGOTOS FEW"});
  EXPECT_EQ(run.exitCode, 0);
  // The floor is untouched by the chart and logo settings and stays at the default of 20 requests.
  EXPECT_EQ(floorLine(run.out, "Request Report"), "20 requests\n");
  // Both lines are searched as one text, which ties the chart line to the right report: among the
  // reports on by default, only the Request Report has a sub-item floor of 10 requests. With
  // charts off, the second line would be "No pie chart".
  EXPECT_NE(run.out.find("    Floor for sub-items is: 10 requests\n"
                         "    Plotting pie chart by number of requests\n"),
            std::string::npos);
  // Taking the tail from the Go To line covers GOTOS FEW as well as the style sheet, prefix, host
  // link, logo and chart directory lines. The two chart directory lines come straight after the
  // image format, a place that is empty in the default listing.
  EXPECT_EQ(tailFrom(run.out, "Go To lines"),
            "Go To lines are on at top and bottom only\n" + kDescriptionsLine +
                "Report spans are OFF\nOutput style is XHTML\nStyle sheet is s.css\n"
                "CSS prefix is ov\nNo header file\nNo footer file\n"
                "Host name for title is [my organisation]\n"
                "Host name linked to http://h.example/\nNo logo for title line\n"
                "URL of image directory is images/\nUsing PNG images\n"
                "URL of pie chart directory is charts/\n"
                "Local location of pie chart directory is /tmp/c/\n"
                "Displaying bytes rounded to 2 decimal places\n"
                "The character for graph plotting is: +\n"
                "The thousands separator is: [from language file]\n"
                "The thousands separator in tables is: [none]\n"
                "The decimal point is: [from language file]\nThe page width is 65\n"
                "The minimum graph width is 15\nWeeks begin on Sunday\n");
}

}  // namespace
