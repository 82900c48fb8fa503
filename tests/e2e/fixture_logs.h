// Line builders and output readers for the end-to-end counting tests: combined-format and
// six-field log lines, the per-file summary block written under DEBUG S, the figures of the
// computer-readable General Summary and one report of a plain run.
#pragma once

#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace fixture {

// One combined-format line dated 1 March 2024 at 10:mm (or the given day and time).
inline std::string combined(const std::string& host, const std::string& request, int status,
                            long bytes = 100, const std::string& referrer = "-",
                            const std::string& browser = "b",
                            const std::string& when = "01/Mar/2024:10:00:00") {
  return host + " - - [" + when + " +0100] \"GET " + request + " HTTP/1.1\" " +
         std::to_string(status) + " " + std::to_string(bytes) + " \"" + referrer + "\" \"" +
         browser + "\"\n";
}

// The layout of sixLine: virtual host, host, user, date, request, status, bytes, referrer,
// browser.
inline const std::string kSixFormat =
    "+CLOGFORMAT (%v %S %u [%d/%M/%Y:%h:%n:%j] \"%j%w%r%wHTTP%j\" %c %b \"%f\" \"%B\")";

inline std::string sixLine(const std::string& vhost, const std::string& host,
                           const std::string& user, const std::string& request, int status,
                           long bytes, const std::string& referrer, const std::string& browser,
                           const std::string& when = "01/Mar/2024:10:00:00") {
  return vhost + " " + host + " " + user + " [" + when + " +0100] \"GET " + request +
         " HTTP/1.1\" " + std::to_string(status) + " " + std::to_string(bytes) + " \"" +
         referrer + "\" \"" + browser + "\"\n";
}

// The seven counted figures of one closed logfile, as the S debug lines show them.
struct Counts {
  unsigned successful = 0, redirected = 0, failed = 0, informational = 0, notGiven = 0,
           unwanted = 0, corrupt = 0;
};

inline std::string summaryBlock(const Counts& c) {
  return "S: Successful requests: " + std::to_string(c.successful) +
         "\nS: Redirected requests: " + std::to_string(c.redirected) +
         "\nS: Failed requests: " + std::to_string(c.failed) +
         "\nS: Requests returning informational status code: " +
         std::to_string(c.informational) +
         "\nS: Status code not given: " + std::to_string(c.notGiven) +
         "\nS: Unwanted lines: " + std::to_string(c.unwanted) +
         "\nS: Corrupt lines: " + std::to_string(c.corrupt) + "\n";
}

// Each line of `text` that begins with `prefix`, with its line end.
inline std::string linesStarting(const std::string& text, const std::string& prefix) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.compare(start, prefix.size(), prefix) == 0)
      out += text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

// The S debug lines of a run (the summaries of every closed logfile).
inline std::string summaryLines(const std::string& err) { return linesStarting(err, "S: "); }

// The seven counted lines only (no earliest/latest/offset lines).
inline std::string countLines(const std::string& err) {
  std::string all = summaryLines(err), out;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    std::string line = all.substr(start, end - start + 1);
    if (line.find("entry in") == std::string::npos && line.find("offset by") == std::string::npos &&
        line.find("No times") == std::string::npos)
      out += line;
    start = end + 1;
  }
  return out;
}

// The figure lines of the computer-readable General Summary, without the banner, host name
// and present time, tab-separated as written ("SR\t3").
inline std::string gensumFigures(const std::string& out) {
  std::string all = linesStarting(out, "x\t"), result;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    std::string line = all.substr(start + 2, end - start - 1);
    if (line.rfind("VE\t", 0) != 0 && line.rfind("HN\t", 0) != 0 && line.rfind("PS\t", 0) != 0)
      result += line;
    start = end + 1;
  }
  return result;
}

// The count and byte lines of the computer-readable General Summary, in the order written
// (no dates, averages or banner).
inline std::string gensumCounts(const std::string& out) {
  static const char* const kCodes[] = {"SR", "S7", "PR", "P7", "NC", "C7", "FL", "F7", "RR",
                                       "R7", "NI", "I7", "NF", "N7", "NH", "H7", "CL", "UL",
                                       "BT", "B7"};
  std::string all = gensumFigures(out), result;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    std::string line = all.substr(start, end - start + 1);
    for (const char* code : kCodes)
      if (line.rfind(std::string(code) + "\t", 0) == 0) result += line;
    start = end + 1;
  }
  return result;
}

// One figure of the computer-readable General Summary ("NF"), or "" when the line is absent.
inline std::string gensumFigure(const std::string& out, const std::string& code) {
  std::string lines = linesStarting(out, "x\t" + code + "\t");
  if (lines.empty()) return "";
  return lines.substr(3 + code.size(), lines.size() - 4 - code.size());
}

// One report of a plain run: from its title line up to (not including) the rule line that
// ends it; the whole run after a marker when the title or the rule line is missing.
inline std::string plainSection(const std::string& report, const std::string& title) {
  size_t start = report.find(title + "\n");
  if (start == std::string::npos) return "<no " + title + ">\n" + report;
  size_t end = report.find(std::string(76, '-') + "\n", start + 2 * title.size() + 2);
  if (end == std::string::npos) return "<no rule line>\n" + report;
  return report.substr(start, end - start);
}

// The arguments of a counting run: computer-readable report on standard output, per-file
// summaries, only the L warnings, no wrapping; `extra` goes before the logfiles.
inline std::vector<std::string> countArgs(const std::vector<std::string>& logs,
                                          const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"-G", "+COUTPUT COMPUTER", "+CDEBUG S", "+CWARNINGS L",
                                   "+CERRLINELENGTH 0"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), logs.begin(), logs.end());
  return args;
}

// Writes `text` as a logfile in a fresh directory and returns its name.
inline std::string writeLog(const std::string& text, const std::string& name = "access.log") {
  std::string path = makeTempDir() + "/" + name;
  writeFile(path, text);
  return path;
}

}  // namespace fixture
