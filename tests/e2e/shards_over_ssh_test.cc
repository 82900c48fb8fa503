// The README's command that spreads the shards of a log over machines with GNU parallel,
// run as printed against two "machines" that are an sshd of the test's own on 127.0.0.1
// (its own port, host key and user key; reached through PARALLEL_SSH with an ssh
// configuration of the test's own) beside ":" for this machine. The merged report equals the
// one-run report of the shards. Skipped, saying why, when no sshd can be started here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

const std::string kProgram = OVELIN_BINARY;
const std::string kSource = OVELIN_SOURCE_DIR;

bool onPath(const std::string& tool) {
  return runShell("command -v " + tool + " >/dev/null").exitCode == 0;
}

// The indented command of the README that starts with start, its continuation lines joined
// as the shell reads them.
std::string readmeCommand(const std::string& start) {
  std::istringstream lines(readFile(kSource + "/README.md"));
  std::string line, command;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (!inside && line.rfind("    " + start, 0) != 0) continue;
    inside = true;
    command += line.substr(4) + "\n";
    if (line.empty() || line.back() != '\\') break;
  }
  return command;
}

// A port nobody listens on now (the kernel's choice), or 0.
int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

// An sshd of the test's own; stopped (by the process id it wrote) when the value goes.
class TestSshd {
 public:
  // Starts it in dir; "" when it accepts logins, else why not.
  std::string start(const std::string& dir, const std::string& remotePath) {
    dir_ = dir;
    if (access("/usr/sbin/sshd", X_OK) != 0) return "/usr/sbin/sshd is missing (openssh-server)";
    for (const char* tool : {"ssh", "ssh-keygen", "rsync", "parallel"})
      if (!onPath(tool)) return std::string(tool) + " is missing";
    BinaryRun keys = runShell("cd '" + dir + "' && ssh-keygen -q -t ed25519 -N '' -f hostkey && " +
                              "ssh-keygen -q -t ed25519 -N '' -f userkey && " +
                              "cp userkey.pub authorized_keys");
    if (keys.exitCode != 0) return "ssh-keygen failed: " + keys.out;
    const int port = freePort();
    if (port == 0) return "no free port on 127.0.0.1";
    const std::string user = runShell("id -un").out.substr(0, runShell("id -un").out.find('\n'));
    writeFile(dir + "/sshd_config",
              "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + dir +
                  "/hostkey\nAuthorizedKeysFile " + dir + "/authorized_keys\nPidFile " + dir +
                  "/sshd.pid\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                  "UsePAM no\nStrictModes no\nPermitRootLogin prohibit-password\n"
                  "MaxStartups 100\nMaxSessions 100\nSetEnv PATH=" +
                  remotePath + "\n");
    writeFile(dir + "/ssh_config",
              "Host host1 host2\n  HostName 127.0.0.1\n  Port " + std::to_string(port) +
                  "\n  User " + user + "\n  IdentityFile " + dir +
                  "/userkey\n  IdentitiesOnly yes\n  UserKnownHostsFile " + dir +
                  "/known_hosts\n  StrictHostKeyChecking accept-new\n  BatchMode yes\n");
    // As root, sshd wants its privilege separation directory, which the service would make.
    if (geteuid() == 0) runShell("mkdir -p /run/sshd");
    BinaryRun started =
        runShell("/usr/sbin/sshd -f '" + dir + "/sshd_config' -E '" + dir + "/sshd.log'");
    if (started.exitCode != 0) return "sshd did not start: " + started.out;
    for (int tries = 0; tries < 50; ++tries) {
      std::ifstream pid(dir + "/sshd.pid");
      if (pid >> pid_) break;
      usleep(100000);
    }
    if (pid_ <= 0) return "sshd wrote no process id: " + readFile(dir + "/sshd.log");
    BinaryRun login = runShell("ssh -F '" + dir + "/ssh_config' host1 true");
    if (login.exitCode != 0)
      return "no login through the test's sshd: " + login.out + readFile(dir + "/sshd.log");
    return "";
  }
  ~TestSshd() {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  std::string dir_;
  pid_t pid_ = 0;
};

// The computer-readable report of the inputs, with no clock-dependent lines.
BinaryRun computerReport(const std::vector<std::string>& inputs) {
  std::vector<std::string> args = {"-G", "+COUTPUT COMPUTER", "+CRUNTIME OFF"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  return runOvelin(args);
}

TEST(ShardsOverSsh, ReadmeCommandOnTwoHostsAndThisMachine) {
  const std::string dir = makeTempDir();
  // "ovelin" on each machine's PATH: the built binary behind a line saying where it ran.
  for (const std::string where : {"remote", "local"}) {
    runShell("mkdir -p '" + dir + "/" + where + "'");
    writeFile(dir + "/" + where + "/ovelin", "#!/bin/sh\necho \"" + where + " $*\" >>'" + dir +
                                                 "/jobs.txt'\nexec '" + kProgram + "' \"$@\"\n");
    runShell("chmod 755 '" + dir + "/" + where + "/ovelin'");
  }
  TestSshd sshd;
  const std::string why = sshd.start(dir, dir + "/remote:/usr/local/bin:/usr/bin:/bin");
  if (!why.empty()) GTEST_SKIP() << "no sshd for the multi-machine test: " << why;

  // Six shards of the sample, by line, named with one extension as the README asks. The
  // names are the test's own: the remote side works in the home directory, which other runs
  // on this machine share.
  const std::string tag = dir.substr(dir.rfind('-') + 1);
  std::istringstream sample(readFile(kSource + "/examples/sample.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(sample, line);) lines.push_back(line);
  const std::string work = dir + "/work";
  runShell("mkdir -p '" + work + "'");
  std::vector<std::string> shards;
  for (size_t shard = 0; shard < 6; ++shard) {
    std::string text;
    for (size_t i = shard * lines.size() / 6; i < (shard + 1) * lines.size() / 6; ++i)
      text += lines[i] + "\n";
    shards.push_back("shard" + std::to_string(shard + 1) + tag + ".log");
    writeFile(work + "/" + shards.back(), text);
  }

  const std::string map = readmeCommand("parallel --sshlogin ");
  ASSERT_NE(map.find("--transferfile {} --return {/.}.cache --cleanup"), std::string::npos) << map;
  BinaryRun mapped = runShell("cd '" + work + "' && PATH='" + dir + "/local':\"$PATH\" " +
                              "PARALLEL_SSH=\"ssh -F '" + dir + "/ssh_config'\" " + map);
  ASSERT_EQ(mapped.exitCode, 0) << map << mapped.out;

  // Both kinds of machine took shards, every shard has its cache, and nothing is left on
  // the remote side; this machine's shards stay where they are.
  const std::string jobs = readFile(dir + "/jobs.txt");
  EXPECT_NE(jobs.find("remote "), std::string::npos) << jobs;
  std::vector<std::string> caches;
  for (const std::string& shard : shards) {
    SCOPED_TRACE(shard);
    const std::string base = shard.substr(0, shard.size() - 4);
    EXPECT_EQ(access((work + "/" + shard).c_str(), R_OK), 0);
    EXPECT_EQ(readFile(work + "/" + base + ".cache").rfind("CACHE type 5", 0), 0u);
    EXPECT_EQ(runShell("cd ~$(id -un) && for f in " + base +
                       ".*; do [ -e \"$f\" ] && echo \"$f\"; done; true")
                  .out,
              "");
    caches.push_back("+U" + work + "/" + base + ".cache");
  }
  BinaryRun merged = computerReport({"+U" + work + "/shard*" + tag + ".cache"});
  std::vector<std::string> logs;
  for (const std::string& shard : shards) logs.push_back(work + "/" + shard);
  BinaryRun whole = computerReport(logs);
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_NE(whole.out.find("x\tSR\t"), std::string::npos);
  EXPECT_EQ(merged.out, whole.out);
}

}  // namespace
