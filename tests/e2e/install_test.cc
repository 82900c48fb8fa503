// The installed program: "make install" into a scratch prefix and the Debian package on the
// machine itself. Each installed ovelin is run from another directory on the bundled sample
// and must find its configuration file and language files through its links, write the
// same report as the built binary, write a one-file XHTML page to standard output, and
// leave nothing behind when it is removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/browser_images.h"
#include "e2e/markup_validation.h"
#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kSource = OVELIN_SOURCE_DIR;
const std::string kBuild = kProgram.substr(0, kProgram.rfind('/'));
const std::string kSample = kSource + "/examples/sample.log";

std::string realPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : "<no " + path + ">";
}

bool exists(const std::string& path) {
  struct stat s;
  return lstat(path.c_str(), &s) == 0;
}

std::string linkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

bool haveTool(const char* tool) {
  return runShell(std::string("command -v ") + tool + " >/dev/null").exitCode == 0;
}

// Diagnostics without debug lines, with the program's name made neutral, so that two runs
// of differently placed binaries compare.
std::string neutralDiagnostics(const std::string& err, const std::string& program) {
  std::istringstream lines(err);
  std::string line, out;
  while (std::getline(lines, line)) {
    if (line.rfind("F: ", 0) == 0) continue;
    if (line.rfind(program + ":", 0) == 0) line = "ovelin" + line.substr(program.size());
    out += line + "\n";
  }
  return out;
}

// The switches of every run here: a plain report without the clock-dependent lines,
// unwrapped diagnostics.
std::vector<std::string> reportArgs(const std::string& outFile) {
  return {"+COUTPUT PLAIN", "+CRUNTIME OFF", "+CERRLINELENGTH 0", "+O" + outFile, kSample};
}

// The report and diagnostics of the built binary itself, without any configuration file.
struct Reference {
  std::string report;
  std::string diagnostics;
};
Reference builtReference() {
  const std::string dir = makeTempDir();
  std::vector<std::string> args = reportArgs(dir + "/expected.txt");
  args.insert(args.begin(), "-G");
  BinaryRun run = runOvelin(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return {readFile(dir + "/expected.txt"), neutralDiagnostics(run.err, kProgram)};
}

// Runs an installed ovelin (a path, or a name looked up in PATH) from a directory of its
// own and checks it against the built binary: the language files read from libDir, the
// same report, the same diagnostics (so the default configuration file was found: a
// missing one is warned about).
void checkInstalledRun(const std::string& program, const std::string& libDir,
                       const Reference& expected) {
  SCOPED_TRACE(program);
  const std::string work = makeTempDir();
  std::vector<std::string> args = reportArgs("report.txt");
  args.insert(args.begin(), "+VF");
  BinaryOptions options;
  options.program = program;
  options.workingDirectory = work;
  BinaryRun run = runOvelin(args, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("F: Opening " + libDir + "/lang/uk.lng as language file\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(readFile(work + "/report.txt"), expected.report);
  EXPECT_EQ(neutralDiagnostics(run.err, program), expected.diagnostics);
}

// "ovelin log > report.html" with the installed configuration (SELFCONTAINED ON), run from
// a directory of its own: one file whose every image is a data: address, with its pie
// charts, nothing else written there, and every image shown by a browser.
void checkOneFilePage(const std::string& program) {
  SCOPED_TRACE(program + " XHTML");
  const std::string work = makeTempDir();
  BinaryOptions options;
  options.program = program;
  options.workingDirectory = work;
  options.stdoutFile = work + "/report.html";
  BinaryRun run = runOvelin({"+CERRLINELENGTH 0", kSample}, options);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("pie charts off"), std::string::npos) << run.err;
  EXPECT_EQ(runShell("cd '" + work + "' && ls -A").out, "report.html\n");
  const std::string report = readFile(work + "/report.html");
  int images = 0, charts = 0;
  for (size_t at = 0; (at = report.find("<img src=\"", at)) != std::string::npos; ++images) {
    at += 10;
    EXPECT_EQ(report.compare(at, 11, "data:image/"), 0) << report.substr(at, 40);
    if (report.compare(at - 13, 24, "<p><img src=\"data:image/") == 0) ++charts;
  }
  EXPECT_GT(images, 20) << report;
  EXPECT_GT(charts, 0) << report;
  if (!haveTool("chromium")) {
    std::cerr << "chromium is not installed: the page is not loaded in a browser\n";
    return;
  }
  const BrowserImages shown = imagesInBrowser(work + "/report.html");
  EXPECT_TRUE(shown.loaded);
  EXPECT_EQ(shown.images, images);
  EXPECT_EQ(shown.broken, 0);
}

// Every file below the build's data directory is installed below libDir, byte for byte.
void checkDataInstalled(const std::string& dir, const std::string& libDir) {
  BinaryRun files = runShell("cd '" + kBuild + "' && find '" + dir + "' -type f | sort");
  ASSERT_EQ(files.exitCode, 0) << files.out;
  std::istringstream lines(files.out);
  std::string file;
  while (std::getline(lines, file)) {
    SCOPED_TRACE(file);
    EXPECT_EQ(readFile(libDir + "/" + file), readFile(kBuild + "/" + file));
  }
}

// The help pages the program's messages point to are installed beside it, valid, and the
// errors page holds every message text of the sources.
void checkHelpPages(const std::string& libDir) {
  SCOPED_TRACE(libDir + "/docs");
  expectValidXhtml(libDir + "/docs/Readme.html");
  expectValidXhtml(libDir + "/docs/errors.html");
  BinaryRun check = runShell("python3 '" + kSource + "/tools/make_help_pages.py' check '" +
                             kSource + "/src' '" + kSource + "/docs/errors/explanations.txt' '" +
                             libDir + "/docs/errors.html'");
  EXPECT_EQ(check.exitCode, 0) << check.out;
}

// The shipped configuration file with every example command taken out of its comment
// ("#COMMAND argument" lines; prose comments start "# ").
std::string uncommentedExamples() {
  std::istringstream lines(readFile(kSource + "/examples/ovelin.cfg"));
  std::string line, out;
  while (std::getline(lines, line)) {
    if (line.size() > 1 && line[0] == '#' && line[1] >= 'A' && line[1] <= 'Z') line.erase(0, 1);
    out += line + "\n";
  }
  return out;
}

// Warnings other than empty reports being turned off: none is expected from a sound
// configuration.
std::string unexpectedWarnings(const std::string& err) {
  std::istringstream lines(err);
  std::string line, out;
  while (std::getline(lines, line)) {
    if (line.find(": Warning ") == std::string::npos) continue;
    if (line.find(": Warning R: ") != std::string::npos) continue;
    out += line + "\n";
  }
  return out;
}

TEST(Install, PrefixTreeWorksThroughItsLinksAndUninstallsCleanly) {
  const std::string prefix = realPath(makeTempDir()) + "/usr";
  const std::string env = "PREFIX='" + prefix + "' ";
  const std::string script = "bash '" + kSource + "/scripts/install.sh' ";
  BinaryRun install = runShell(env + script + "install '" + kBuild + "'");
  ASSERT_EQ(install.exitCode, 0) << install.out;

  const std::string lib = prefix + "/lib/ovelin";
  EXPECT_EQ(linkTarget(prefix + "/bin/ovelin"), "../lib/ovelin/ovelin");
  EXPECT_EQ(linkTarget(lib + "/ovelin.cfg"), prefix + "/etc/ovelin/ovelin.cfg");
  EXPECT_EQ(readFile(prefix + "/etc/ovelin/ovelin.cfg"),
            readFile(kSource + "/examples/ovelin.cfg"));
  EXPECT_TRUE(exists(prefix + "/share/man/man1/ovelin.1.gz"));
  EXPECT_TRUE(exists(prefix + "/share/doc/ovelin/examples/sample.log.gz"));
  for (const char* example : {"daily-report.sh", "ovelin-daily.service", "ovelin-daily.timer"})
    EXPECT_EQ(readFile(prefix + "/share/doc/ovelin/examples/" + example),
              readFile(kSource + "/examples/" + example));
  EXPECT_EQ(access((prefix + "/share/doc/ovelin/examples/daily-report.sh").c_str(), X_OK), 0);
  for (const char* dir : {"lang", "images", "dtd", "docs"})
    if (exists(kBuild + "/" + dir)) checkDataInstalled(dir, lib);
  // The JSON report's schema lies beside the XML document type.
  EXPECT_TRUE(exists(lib + "/dtd/ovelin-data.dtd"));
  EXPECT_TRUE(exists(lib + "/dtd/ovelin-report.schema.json"));
  checkHelpPages(lib);

  const Reference expected = builtReference();
  checkInstalledRun(prefix + "/bin/ovelin", lib, expected);
  checkOneFilePage(prefix + "/bin/ovelin");

  // Every example of the shipped file, taken out of its comment, is accepted without a
  // warning. The command line then overrides what would reach outside the test.
  writeFile(prefix + "/etc/ovelin/ovelin.cfg", uncommentedExamples());
  const std::string work = makeTempDir();
  BinaryOptions options;
  options.program = prefix + "/bin/ovelin";
  options.workingDirectory = work;
  BinaryRun examples = runOvelin({"+CERRLINELENGTH 0", "-F", "-T", "+CCACHEOUTFILE none",
                                  "+COUTPUT PLAIN", "+Oreport.txt", kSample},
                                 options);
  EXPECT_EQ(examples.exitCode, 0) << examples.err;
  EXPECT_EQ(unexpectedWarnings(examples.err), "") << examples.err;
  EXPECT_NE(readFile(work + "/report.txt").find("Web Server Statistics for Example Ltd"),
            std::string::npos);

  // An edited configuration file survives a new install and the uninstall.
  install = runShell(env + script + "install '" + kBuild + "'");
  ASSERT_EQ(install.exitCode, 0) << install.out;
  EXPECT_EQ(readFile(prefix + "/etc/ovelin/ovelin.cfg"), uncommentedExamples());
  BinaryRun uninstall = runShell(env + script + "uninstall '" + kBuild + "'");
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.out;
  EXPECT_EQ(runShell("cd '" + prefix + "' && find . -type f -o -type l").out,
            "./etc/ovelin/ovelin.cfg\n");

  // The unedited file goes with the rest.
  install = runShell(env + script + "install '" + kBuild + "'");
  writeFile(prefix + "/etc/ovelin/ovelin.cfg", readFile(kSource + "/examples/ovelin.cfg"));
  uninstall = runShell(env + script + "uninstall '" + kBuild + "'");
  ASSERT_EQ(uninstall.exitCode, 0) << uninstall.out;
  EXPECT_EQ(runShell("cd '" + prefix + "' && find . -type f -o -type l").out, "");
}

// Holds a lock across processes, so that test runs of several build trees on one machine
// install and purge the package one after the other. Gives up after waitSeconds, so that a
// queue of such runs cannot push a test past its time limit.
class MachineLock {
 public:
  MachineLock(const char* path, int waitSeconds) : fd_(open(path, O_RDWR | O_CREAT, 0644)) {
    for (int tries = 0; fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0; ++tries) {
      if (tries == waitSeconds * 10) {
        close(fd_);
        fd_ = -1;
      }
      usleep(100000);
    }
  }
  ~MachineLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

bool packageInstalled() {
  return runShell(
             "dpkg-query -W -f='${Status}' ovelin 2>/dev/null | grep -q 'install ok installed'")
             .exitCode == 0;
}

// apt-get waiting for the package manager's lock at most the given seconds.
std::string apt(int lockSeconds) {
  return "DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=" +
         std::to_string(lockSeconds) + " ";
}

// Purges the package when the test ends, however it ends.
struct PurgeAtEnd {
  ~PurgeAtEnd() { runShell(apt(60) + "purge ovelin"); }
};

// The package passes lintian: no error and no warning (a tag the package's overrides file
// accepts is not reported). Building the package needs no root.
TEST(Install, DebianPackagePassesLintian) {
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "lintian"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is missing";
  const std::string out = makeTempDir();
  BinaryRun made =
      runShell("bash '" + kSource + "/scripts/make_deb.sh' '" + kBuild + "' '" + out + "'");
  ASSERT_EQ(made.exitCode, 0) << made.out;
  const std::string deb = made.out.substr(0, made.out.find('\n'));
  // (Run as root, lintian says that it would rather not be.)
  BinaryRun lint = runShell("lintian --fail-on error,warning '" + deb + "' >'" + out +
                            "/lint' 2>&1; status=$?; grep -v '^running with root' '" + out +
                            "/lint'; exit $status");
  EXPECT_EQ(lint.exitCode, 0) << lint.out;
  EXPECT_EQ(lint.out, "");
  const std::string copyright =
      runShell("dpkg-deb --fsys-tarfile '" + deb +
               "' | tar -xOf - ./usr/share/doc/ovelin/copyright").out;
  EXPECT_NE(copyright.find("\nLicense: Apache-2.0\n"), std::string::npos) << copyright;
}

TEST(Install, DebianPackageInstallsRunsAndPurges) {
  if (geteuid() != 0) GTEST_SKIP() << "installing a package needs root";
  for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "apt-get", "objdump"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is missing";
  MachineLock lock("/run/lock/ovelin-package-test.lock", 40);
  if (!lock.held()) GTEST_SKIP() << "another run on this machine is testing the package";
  if (packageInstalled()) GTEST_SKIP() << "a package ovelin is installed here already";

  const std::string out = makeTempDir();
  BinaryRun made =
      runShell("bash '" + kSource + "/scripts/make_deb.sh' '" + kBuild + "' '" + out + "'");
  ASSERT_EQ(made.exitCode, 0) << made.out;
  const std::string deb = made.out.substr(0, made.out.find('\n'));
  ASSERT_EQ(deb.rfind(out + "/ovelin_", 0), 0u) << made.out;

  // Depends names the package of every library the executable links.
  const std::string depends = runShell("dpkg-deb -f '" + deb + "' Depends").out;
  BinaryRun owners =
      runShell("for lib in $(objdump -p '" + kProgram +
               "' | awk '/NEEDED/ {print $2}'); do "
               "path=$(ldconfig -p | awk -v l=\"$lib\" '$1 == l {print $NF; exit}'); "
               "dpkg -S \"$path\" 2>/dev/null || dpkg -S \"$(realpath \"$path\")\"; done | "
               "cut -d: -f1 | sort -u");
  ASSERT_EQ(owners.exitCode, 0) << owners.out;
  std::istringstream packages(owners.out);
  std::string package;
  int libraries = 0;
  while (std::getline(packages, package)) {
    ++libraries;
    EXPECT_NE((", " + depends).find(", " + package), std::string::npos)
        << package << " missing from Depends: " << depends;
  }
  EXPECT_GT(libraries, 0) << owners.out;
  EXPECT_EQ(runShell("dpkg-deb --ctrl-tarfile '" + deb + "' | tar -xOf - ./conffiles").out,
            "/etc/ovelin/ovelin.cfg\n");

  PurgeAtEnd purge;
  BinaryRun installed = runShell(apt(20) + "install '" + deb + "'");
  if (installed.exitCode != 0 && installed.out.find("Could not get lock") != std::string::npos)
    GTEST_SKIP() << "the package manager is busy with another run:\n" << installed.out;
  ASSERT_EQ(installed.exitCode, 0) << installed.out;
  ASSERT_TRUE(packageInstalled());
  EXPECT_EQ(linkTarget("/usr/bin/ovelin"), "../lib/ovelin/ovelin");
  EXPECT_EQ(linkTarget("/usr/lib/ovelin/ovelin.cfg"), "/etc/ovelin/ovelin.cfg");
  // The manual page is in the package; where dpkg is told to leave manual pages out (as
  // slim container images do), it is not on disk to be found.
  EXPECT_NE(runShell("dpkg-deb -c '" + deb + "'").out.find(" ./usr/share/man/man1/ovelin.1.gz\n"),
            std::string::npos);
  if (exists("/usr/share/man/man1/ovelin.1.gz")) {
    EXPECT_EQ(runShell("man -w ovelin").out, "/usr/share/man/man1/ovelin.1.gz\n");
  }
  for (const char* dir : {"lang", "images", "dtd", "docs"})
    if (exists(kBuild + "/" + dir)) checkDataInstalled(dir, "/usr/lib/ovelin");
  EXPECT_TRUE(exists("/usr/lib/ovelin/dtd/ovelin-report.schema.json"));
  checkHelpPages("/usr/lib/ovelin");
  // The daily recipe comes as examples; no unit is installed where systemd would find it.
  const std::string contents = runShell("dpkg-deb -c '" + deb + "'").out;
  for (const char* example : {"daily-report.sh", "ovelin-daily.service", "ovelin-daily.timer"})
    EXPECT_NE(contents.find(std::string(" ./usr/share/doc/ovelin/examples/") + example + "\n"),
              std::string::npos)
        << example;
  EXPECT_EQ(contents.find("systemd/"), std::string::npos) << contents;

  // Called through the link by its full name, and by name through PATH (unless another
  // ovelin comes first there).
  const Reference expected = builtReference();
  checkInstalledRun("/usr/bin/ovelin", "/usr/lib/ovelin", expected);
  checkOneFilePage("/usr/bin/ovelin");
  if (runShell("command -v ovelin").out == "/usr/bin/ovelin\n")
    checkInstalledRun("ovelin", "/usr/lib/ovelin", expected);
  else
    std::cerr << "another ovelin comes first in PATH: not run by name\n";

  // The conffile is the default configuration file, and purging removes it even edited.
  writeFile("/etc/ovelin/ovelin.cfg", "HOSTNAME \"Through The Link\"\n");
  const std::string work = makeTempDir();
  BinaryOptions options;
  options.workingDirectory = work;
  options.program = "/usr/bin/ovelin";
  BinaryRun configured = runOvelin(reportArgs("report.txt"), options);
  EXPECT_EQ(configured.exitCode, 0) << configured.err;
  EXPECT_NE(readFile(work + "/report.txt").find("Web Server Statistics for Through The Link\n"),
            std::string::npos);

  BinaryRun purged = runShell(apt(60) + "purge ovelin");
  ASSERT_EQ(purged.exitCode, 0) << purged.out;
  EXPECT_FALSE(packageInstalled());
  for (const char* path : {"/usr/bin/ovelin", "/usr/lib/ovelin", "/etc/ovelin",
                           "/usr/share/man/man1/ovelin.1.gz", "/usr/share/doc/ovelin"})
    EXPECT_FALSE(exists(path)) << path;
}

}  // namespace
