// End-to-end runs of the JSON report: the whole document of a small fixture log against a
// golden file worked out by hand; a hostile log (markup, quotes, backslashes, control bytes,
// invalid octets, very long names) that must still give a valid UTF-8 document with the
// names intact; and a run with every report on, whose document validates against the shipped
// schema (python3-jsonschema), parses in jq, and holds row by row the figures and names of
// the computer-readable report of the same run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kSource = std::string(OVELIN_SOURCE_DIR);
const std::string kData = kSource + "/tests/e2e/data/";
const std::string kSchema = kSource + "/dtd/ovelin-report.schema.json";

bool onPath(const std::string& tool) {
  return runShell("command -v " + tool + " >/dev/null").exitCode == 0;
}

// The document is valid against the schema (and strict JSON: UTF-8, no member twice) and jq
// reads it.
void expectValidJson(const std::string& path) {
  ASSERT_EQ(access("/usr/bin/python3", X_OK), 0) << "install python3 (scripts/bootstrap.sh)";
  BinaryRun check = runShell("/usr/bin/python3 -c 'import jsonschema' 2>&1");
  ASSERT_EQ(check.exitCode, 0) << "install python3-jsonschema (scripts/bootstrap.sh)";
  check = runShell("/usr/bin/python3 '" + kSource + "/tests/e2e/json_validate.py' '" + kSchema +
                   "' '" + path + "'");
  EXPECT_EQ(check.exitCode, 0) << check.out;
  ASSERT_TRUE(onPath("jq")) << "install jq (scripts/bootstrap.sh)";
  check = runShell("jq -e 'type == \"object\"' '" + path + "' >/dev/null");
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

// jq's output for a program on a document file (the program in single quotes must hold none).
std::string jq(const std::string& program, const std::string& path) {
  BinaryRun run = runShell("jq -r '" + program + "' '" + path + "'");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  return run.out;
}

// A pretty-printed document as the program writes it: the white space between tokens goes.
std::string compact(const std::string& pretty) {
  std::string out;
  bool inString = false;
  for (size_t i = 0; i < pretty.size(); ++i) {
    const char c = pretty[i];
    if (inString) {
      out += c;
      if (c == '\\') {
        out += pretty[++i];
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
      out += c;
    } else if (c != ' ' && c != '\n') {
      out += c;
    }
  }
  return out + "\n";
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string join(const std::vector<std::string>& parts, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < parts.size(); ++i) out += (i > from ? "\t" : "") + parts[i];
  return out;
}

// The styles fixture; its figures are worked out in xml_report_test.cc: 4 successes, 3
// pages, 1 failure, 3 files, 2 hosts, 10000 bytes over 04-Mar 09:00 .. 05-Mar 12:00 (1620
// minutes, 1.125 days written 1.13); averages 2 requests, 1 page and 8888.9 bytes (8889) a
// day. Daily Report: 04-Mar 3 (75%) 2 pages (66.667%) 6000 (60%); 05-Mar 1 (25%), 1
// (33.333%), 4000 (40%); busiest by pages 04-Mar. Host Report: .1 2 requests, 2 pages, 3000
// (30%); .2 2, 1, 7000 (70%); both first seen on 04-Mar. Request Report: "/" 2 (50%), pages
// 66.667%, 3000 (30%), last 04-Mar 10:15, first 04-Mar; "/about.html" 1 (25%), 33.333%,
// 4000 (40%), 05-Mar 12:00; "/pic.gif" 1 (25%), 0%, 3000 (30%), 04-Mar 09:30.
TEST(JsonReportEndToEnd, StylesLogGivesTheGoldenValidDocument) {
  BinaryRun run = runOvelin({"-G", "+COUTPUT JSON", "+CALL OFF", "+CGENERAL ON", "+CREQUEST ON",
                             "+CHOST ON", "+CDAILYREP ON", "+CREQFLOOR 1r", "+CHOSTFLOOR 1r",
                             "+CRUNTIME OFF", "+CERRLINELENGTH 0", "+CREQCOLS NRrpBbDe",
                             "+CHOSTCOLS RPBbe", "+CDAYREPCOLS RrPpBb", kData + "styles.log"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string golden = readFile(kData + "styles_json.json");
  golden = std::regex_replace(golden, std::regex("@VERSION@"), OVELIN_VERSION);
  EXPECT_EQ(run.out, compact(golden));
  const std::string dir = makeTempDir();
  writeFile(dir + "/styles.json", run.out);
  expectValidJson(dir + "/styles.json");

  // With RUNTIME on the start and the running time are there too; CGI gives the header.
  run = runOvelin({"-G", "+COUTPUT JSON", "+CCGI ON", kData + "styles.log"});
  EXPECT_EQ(run.out.rfind("Content-Type: application/json\n\n{", 0), 0u) << run.out.substr(0, 80);
  writeFile(dir + "/cgi.json", run.out.substr(run.out.find('{')));
  expectValidJson(dir + "/cgi.json");
  EXPECT_EQ(jq("[has(\"started\"), has(\"run_seconds\")] | @tsv", dir + "/cgi.json"),
            "true\ttrue\n");
}

TEST(JsonReportEndToEnd, HostileLogStaysValidUtf8WithNamesIntact) {
  // Every field holds what would break a document written naively; the host and user fields
  // (the only ones where the format allows it) a double quote too; the file name is long.
  const std::string nasty = "<b>&'\\]]>x\x01\x1f\x7f\xff\xfe\xc3(";
  const std::string longPart(12000, 'n');
  std::string log;
  for (int i = 0; i < 3; ++i) {
    const std::string n = nasty + std::to_string(i);
    log += "h\"" + n + " - u\"" + n + " [04/Mar/2024:09:0" + std::to_string(i) +
           ":00 +0000] \"GET /p" + n + longPart + ".html?q=" + n +
           " HTTP/1.1\" 200 100 \"http://r" + n + "/s?q=" + n + "\" \"B" + n + "\"\n";
  }
  const std::string dir = makeTempDir();
  writeFile(dir + "/hostile.log", log);
  BinaryRun run =
      runOvelin({"-G", "+COUTPUT JSON", "+CALL ON", "+CLOGFORMAT COMBINED", "+CREQFLOOR 1r",
                 "+CREFFLOOR 1r", "+CUSERFLOOR 1r", "+CBROWREPFLOOR 1r", "+CHOSTFLOOR 1r",
                 "+CERRLINELENGTH 0", dir + "/hostile.log"});
  EXPECT_EQ(run.exitCode, 0);
  // No raw control byte anywhere: only the final line end.
  for (size_t i = 0; i + 1 < run.out.size(); ++i)
    ASSERT_GE(static_cast<unsigned char>(run.out[i]), 0x20u) << "at byte " << i;
  writeFile(dir + "/hostile.json", run.out);
  expectValidJson(dir + "/hostile.json");

  // The names as a reader gets them back: every byte kept but the invalid ones, each of
  // which is U+FFFD ("\xc3(" is a cut sequence and the "(" after it). Files, users and
  // referrers have their backslashes turned into slashes when they are read.
  const std::string read = "<b>&'\\]]>x\x01\x1f\x7f\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD(";
  std::string slashed = read;
  slashed[5] = '/';
  // jq -r writes the names raw; each report's first name is the one of line 0.
  struct Case {
    const char* id;
    std::string name;
  } cases[] = {
      {"r", "/p" + slashed + "0" + longPart + ".html"},
      {"S", "h\"" + read + "0"},
      {"u", "u\"" + slashed + "0"},
      {"f", "http://r" + slashed + "0/s"},
      {"B", "B" + read + "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string names = jq(std::string("[.reports[] | select(.id == \"") + c.id +
                                     "\") | .rows[] | recurse(.children[]?) | .name] | "
                                     "sort | .[0] | @json",
                                 dir + "/hostile.json");
    // @json escapes the name again, so that line ends in it cannot confuse the reading.
    const std::string path = dir + "/name.json";
    writeFile(path, names);
    EXPECT_EQ(jq(".", path), c.name + "\n");
  }
}

// A combined-format line for a time some days before now.
std::string lineDaysAgo(int days, const std::string& file, int bytes) {
  const time_t when = time(nullptr) - days * 86400;
  struct tm local;
  localtime_r(&when, &local);
  char date[64];
  strftime(date, sizeof date, "%d/%b/%Y:%H:%M:%S", &local);
  return "192.0.2." + std::to_string(days) + " - - [" + date + " +0000] \"GET " + file +
         " HTTP/1.1\" 200 " + std::to_string(bytes) + " \"-\" \"x\"\n";
}

TEST(JsonReportEndToEnd, EmptyLogAndSevenDayFiguresStayValid) {
  const std::string dir = makeTempDir();
  // Nothing analysed: no period, the time reports off, a summary of nothing.
  writeFile(dir + "/empty.log", "");
  BinaryRun run = runOvelin({"-G", "+COUTPUT JSON", "+CALL ON", dir + "/empty.log"});
  EXPECT_EQ(run.exitCode, 0);
  writeFile(dir + "/empty.json", run.out);
  expectValidJson(dir + "/empty.json");
  EXPECT_EQ(jq("[(.period | tostring), ([.reports[].id] | join(\",\")), "
               "(.reports[0].summary | tostring)] | @tsv",
               dir + "/empty.json"),
            "null\tx\t{\"successful_requests\":0}\n");

  // Ten days ago /a.html with 100 bytes, yesterday /b.html with 300: the last seven days
  // hold one request, one page, one file, one host and 300 bytes of the two, 400.
  writeFile(dir + "/recent.log", lineDaysAgo(10, "/a.html", 100) + lineDaysAgo(1, "/b.html", 300));
  run = runOvelin({"-G", "+COUTPUT JSON", "+CALL ON", "+CREQFLOOR 1r", "+CREQCOLS RSBCrs",
                   dir + "/recent.log"});
  EXPECT_EQ(run.exitCode, 0);
  writeFile(dir + "/recent.json", run.out);
  expectValidJson(dir + "/recent.json");
  EXPECT_EQ(jq(".reports[0].summary | [.successful_requests, .successful_requests7, "
               ".page_requests7, .distinct_files7, .distinct_hosts7, .bytes, .bytes7] | @tsv",
               dir + "/recent.json"),
            "2\t1\t1\t1\t1\t400\t300\n");
  EXPECT_EQ(jq(".reports[] | select(.id == \"r\") | .rows[] | [.name, .requests, .requests7, "
               ".bytes, .bytes7, .requests_percent, .requests7_percent] | @tsv",
               dir + "/recent.json"),
            "/b.html\t1\t1\t300\t300\t50\t100\n/a.html\t1\t0\t100\t0\t50\t0\n");
}

// The JSON figure member of every column letter of the computer-readable style.
// clang-format off
const std::map<char, std::string> kMembers = {
    {'R', "requests"}, {'S', "requests7"}, {'P', "pages"}, {'Q', "pages7"}, {'B', "bytes"},
    {'C', "bytes7"}, {'r', "requests_percent"}, {'s', "requests7_percent"},
    {'p', "pages_percent"}, {'q', "pages7_percent"}, {'b', "bytes_percent"},
    {'c', "bytes7_percent"}, {'d', "last"}, {'D', "last"}, {'e', "first"}, {'E', "first"},
    {'N', "index"},
};
// clang-format on

// One row of the JSON report as the jq program below flattens it.
struct JsonRow {
  std::string report, level, name, start, weekday, time;
  std::map<std::string, std::string> figures;
};

// The date fields of the computer-readable style (year, month, day[, hour, minute]) from
// an ISO date or date-time; none gives the empty fields.
std::string dateFields(const std::string& iso, size_t fields) {
  std::string digits = iso;
  for (char& c : digits)
    if (c == '-' || c == 'T' || c == ':') c = '\t';
  std::vector<std::string> parts = split(digits, '\t');
  if (iso.empty()) parts.assign(fields, "");
  parts.resize(fields);
  return join(parts, 0, fields);
}

const char* const kDays[8] = {"", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The computer-readable label of a time-report row (the style's fixed date codes).
std::string timeLabel(const std::string& report, const std::string& start,
                      const std::string& weekday, const std::string& time) {
  const char id = report[0];
  const std::string day = weekday.empty() ? "" : kDays[std::atoi(weekday.c_str()) % 8];
  const std::string hour = time.substr(0, 2), minute = time.size() >= 5 ? time.substr(3, 2) : "";
  switch (id) {
    case '1':
      return start.substr(0, 4);
    case 'Q':
      return start.substr(0, 4) + "\t" +
             std::to_string((std::atoi(start.substr(5, 2).c_str()) + 2) / 3);
    case 'm':
      return dateFields(start, 2);
    case 'W':
    case 'D':
      return dateFields(start, 3);
    case 'H':
      return dateFields(start, 4);
    case '4':
    case '5':
      return dateFields(start, 5);
    case 'd':
      return day;
    case 'h':
      return hour;
    case 'w':
      return day + "\t" + hour;
    default:
      return hour + "\t" + minute;  // '6' and '7'
  }
}

bool isTimeReport(const std::string& id) {
  return id.size() == 1 && strchr("1QmWDH45dhw67", id[0]);
}

// One cell of the computer-readable row from the JSON row.
std::string expectedCell(const JsonRow& row, char letter) {
  auto at = row.figures.find(kMembers.at(letter));
  const std::string value = at == row.figures.end() ? "" : at->second;
  if (letter == 'd' || letter == 'e')
    return dateFields(value.substr(0, std::min<size_t>(10, value.size())), 3);
  if (letter == 'D' || letter == 'E') return dateFields(value, 5);
  return value;
}

bool sameCell(char letter, const std::string& computer, const std::string& json) {
  if (strchr("rspqbc", letter) && !computer.empty() && !json.empty())
    return std::fabs(std::strtod(computer.c_str(), nullptr) - std::strtod(json.c_str(), nullptr)) <
           1e-9;
  return computer == json;
}

// The floor-and-sort fields of the computer-readable style from the JSON floor and sort.
std::string floorFields(const std::string& value, const std::string& unit, const std::string& by,
                        const std::string& sort) {
  const std::map<std::string, char> floorLetters = {
      {"requests", 'R'}, {"requests7", 'S'}, {"pages", 'P'}, {"pages7", 'Q'},
      {"bytes", 'B'},    {"bytes7", 'C'},    {"last", 'D'}};
  const std::map<std::string, char> sortLetters = {
      {"requests", 'r'}, {"requests7", 's'}, {"pages", 'p'},  {"pages7", 'q'},      {"last", 'd'},
      {"first", 'e'},    {"bytes", 'b'},     {"bytes7", 'c'}, {"alphabetical", 'a'}};
  const double v = std::strtod(value.c_str(), nullptr);
  char text[64];
  if (v < 0)
    snprintf(text, sizeof text, "-%.0f", std::trunc(0.00000001 - v));
  else if (!unit.empty())
    snprintf(text, sizeof text, "%f%s", v, unit.c_str());
  else
    snprintf(text, sizeof text, "%.0f", std::trunc(v + 0.00000001));
  std::string out = text;
  out += floorLetters.count(by) ? floorLetters.at(by) : 'E';
  const std::string key = v < 0 && sort == "random" ? by : sort;
  out += "\t";
  out += sortLetters.count(key) ? sortLetters.at(key) : 'x';
  return out;
}

// The General Summary codes of the computer-readable style by JSON figure.
// clang-format off
const std::map<std::string, std::string> kSummaryCodes = {
    {"successful_requests", "SR"},   {"successful_requests7", "S7"},
    {"page_requests", "PR"},         {"page_requests7", "P7"},
    {"lines_without_status_code", "NC"}, {"lines_without_status_code7", "C7"},
    {"failed_requests", "FL"},       {"failed_requests7", "F7"},
    {"redirected_requests", "RR"},   {"redirected_requests7", "R7"},
    {"informational_requests", "NI"}, {"informational_requests7", "I7"},
    {"distinct_files", "NF"},        {"distinct_files7", "N7"},
    {"distinct_hosts", "NH"},        {"distinct_hosts7", "H7"},
    {"corrupt_lines", "CL"},         {"unwanted_lines", "UL"},
    {"bytes", "BT"},                 {"bytes7", "B7"},
};
// clang-format on

TEST(JsonReportEndToEnd, EveryReportHoldsTheFiguresAndNamesOfTheComputerStyle) {
  // Three fixtures together: trees with sub-items and not-listed rows (hierarchies.log with
  // sub-item patterns and floors), top-N floors that leave items out, the array reports, and
  // time reports over several weeks, some newest first (BACK).
  const std::vector<std::string> settings = {"-G",
                                             "+CALL ON",
                                             "+CRUNTIME OFF",
                                             "+CERRLINELENGTH 0",
                                             "+CWARNINGS NONE",
                                             "+CDOMAIN ON",
                                             "+CORGANISATION ON",
                                             "+CSEARCHQUERY ON",
                                             "+CSEARCHWORD ON",
                                             "+CSEARCHENGINE http://www.google.*/* q",
                                             "+CSUBDIR /a/*",
                                             "+CSUBDIRFLOOR 1000b",
                                             "+CSUBTYPE *.gz",
                                             "+CSUBDOMAIN *.com,10.*",
                                             "+CSUBORG2 *.example.com,130.5.*",
                                             "+CREFDIR http://www.example.org/*",
                                             "+CREFDIRFLOOR 1r",
                                             "+CSUBBROW */*",
                                             "+CSUBOSFLOOR 1p",
                                             "+CREQARGS ON",
                                             "+CREQFLOOR -4r",
                                             "+CHOSTFLOOR -3r",
                                             "+CREFFLOOR -2r",
                                             "+CBROWSUMFLOOR 1p",
                                             "+CREQCOLS NRrSsBbCcdE",
                                             "+CHOSTCOLS RrPpQqBDe",
                                             "+CDAYBACK ON",
                                             "+CMONTHBACK ON",
                                             "+CHOURBACK OFF",
                                             "+CWEEKBACK ON",
                                             "+CREPORTSPAN ON",
                                             "+CREPORTSPANTHRESHOLD 0",
                                             kData + "hierarchies.log",
                                             kData + "multiweek.log",
                                             kData + "styles.log"};
  std::vector<std::string> json = settings, computer = settings;
  json.push_back("+COUTPUT JSON");
  computer.push_back("+COUTPUT COMPUTER");
  const BinaryRun jsonRun = runOvelin(json), computerRun = runOvelin(computer);
  ASSERT_EQ(jsonRun.exitCode, 0) << jsonRun.err;
  ASSERT_EQ(computerRun.exitCode, 0) << computerRun.err;
  const std::string dir = makeTempDir();
  const std::string path = dir + "/all.json";
  writeFile(path, jsonRun.out);
  expectValidJson(path);

  // The computer-readable report: rows, floor lines and busiest periods by report.
  std::map<std::string, std::vector<std::vector<std::string>>> computerRows;
  std::map<std::string, std::string> computerFloors, computerBusiest, computerSummary;
  std::vector<std::string> computerOrder;
  for (const std::string& line : split(computerRun.out, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, '\t');
    ASSERT_GE(f.size(), 3u) << line;
    if (f[0] == "x") {
      if (f[1] != "VE" && f[1] != "HN" && f[1] != "FR" && f[1] != "LR" && f[1] != "E7")
        computerSummary[f[1]] = f[2];
      continue;
    }
    if (computerOrder.empty() || computerOrder.back() != f[0]) computerOrder.push_back(f[0]);
    if (f[1] == "*f") {
      computerFloors[f[0]] = join(f, 2, f.size());
    } else if (f[1] == "*BT") {
      computerBusiest[f[0]] = join(f, 2, f.size());
    } else if (f[1][0] != '*') {
      computerRows[f[0]].push_back(f);
    }
  }

  // The JSON report flattened by jq: rows in document order (a tree's rows before and after
  // their children, as the computer-readable style lists them), floors, busiest periods and
  // the General Summary.
  std::map<std::string, std::vector<JsonRow>> jsonRows;
  const std::string rows = jq(
      ".reports[] | select(.id != \"x\") | . as $r | "
      "( ((.rows // [])[] | recurse(.children[]?)), "
      "(.not_listed // empty | . + {level: 1, name: \"[not listed: \\(.items)]\"}) ) | . as $row | "
      "[$r.id, (.level | tostring), .name, (.start // \"\"), (.weekday // \"\" | tostring), "
      "(.time // \"\")] + ([\"requests\", \"requests7\", \"pages\", \"pages7\", \"bytes\", "
      "\"bytes7\", \"requests_percent\", \"requests7_percent\", \"pages_percent\", "
      "\"pages7_percent\", \"bytes_percent\", \"bytes7_percent\", \"last\", \"first\", "
      "\"index\"] | map(. as $m | \"\\($m)=\\($row[$m] // \"\")\")) | @tsv",
      path);
  for (const std::string& line : split(rows, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, '\t');
    ASSERT_EQ(f.size(), 21u) << line;
    JsonRow row{f[0], f[1], f[2], f[3], f[4], f[5], {}};
    for (size_t i = 6; i < f.size(); ++i) {
      const size_t eq = f[i].find('=');
      row.figures[f[i].substr(0, eq)] = f[i].substr(eq + 1);
    }
    jsonRows[row.report].push_back(row);
  }
  const std::vector<std::string> jsonOrder =
      split(jq("[.reports[] | .id] | join(\" \")", path).substr(0, std::string::npos), ' ');

  // The reports, in the same order (the General Summary has no letter lines of its own).
  std::vector<std::string> withoutSummary;
  for (std::string id : jsonOrder) {
    if (!id.empty() && id.back() == '\n') id.pop_back();
    if (id != "x") withoutSummary.push_back(id);
  }
  EXPECT_EQ(withoutSummary, computerOrder);
  EXPECT_GE(computerOrder.size(), 30u);

  for (const auto& [report, lines] : computerRows) {
    SCOPED_TRACE("report " + report);
    const std::vector<JsonRow>& ours = jsonRows[report];
    ASSERT_EQ(ours.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const std::vector<std::string>& f = lines[i];
      const JsonRow& row = ours[i];
      std::string letters = f[1];
      size_t at = 2;
      std::string level = "1";
      if (!letters.empty() && letters[0] == 'l') {
        letters.erase(0, 1);
        level = f[at++];
      }
      EXPECT_EQ(row.level, level);
      for (char letter : letters) {
        const size_t width = letter == 'd' || letter == 'e'   ? 3
                             : letter == 'D' || letter == 'E' ? 5
                                                              : 1;
        const std::string cell = join(f, at, at + width);
        at += width;
        EXPECT_TRUE(sameCell(letter, cell, expectedCell(row, letter)))
            << "column " << letter << ": " << cell << " against " << expectedCell(row, letter);
      }
      const std::string label = join(f, at, f.size());
      if (isTimeReport(report))
        EXPECT_EQ(label, timeLabel(report, row.start, row.weekday, row.time));
      else
        EXPECT_EQ(label, row.name);
    }
  }
  // The rows of every report were compared: none has rows only in the JSON document.
  for (const auto& [report, ours] : jsonRows) EXPECT_TRUE(computerRows.count(report)) << report;

  // Floors and sort keys of the item reports that list them, and the busiest periods.
  for (const std::string& line :
       split(jq(".reports[] | select(.floor) | [.id, (.floor.value | tostring), "
                "(.floor.unit // \"\"), .floor.by, .sort] | @tsv",
                path),
             '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, '\t');
    if (!computerFloors.count(f[0])) continue;  // the size and processing-time reports
    EXPECT_EQ(computerFloors[f[0]], floorFields(f[1], f[2], f[3], f[4])) << f[0];
  }
  size_t busiest = 0;
  for (const std::string& line :
       split(jq(".reports[] | select(.busiest) | [.id, .busiest.by, (.busiest[.busiest.by] | "
                "tostring), .busiest.start] | @tsv",
                path),
             '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, '\t');
    const char letter = f[1] == "requests" ? 'R' : f[1] == "pages" ? 'P' : 'B';
    EXPECT_EQ(computerBusiest[f[0]],
              std::string(1, letter) + "\t" + f[2] + "\t" + timeLabel(f[0], f[3], "", ""))
        << f[0];
    ++busiest;
  }
  EXPECT_EQ(busiest, computerBusiest.size());

  // The General Summary: every figure of the computer-readable style, and no other.
  std::map<std::string, std::string> summary;
  for (const std::string& line :
       split(jq(".reports[] | select(.id == \"x\") | .summary | to_entries[] | "
                "select(.key | startswith(\"average\") or . == \"last_seven_days_end\" | not) | "
                "[.key, (.value | tostring)] | @tsv",
                path),
             '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, '\t');
    ASSERT_TRUE(kSummaryCodes.count(f[0])) << f[0];
    summary[kSummaryCodes.at(f[0])] = f[1];
  }
  EXPECT_EQ(summary, computerSummary);
}

}  // namespace
