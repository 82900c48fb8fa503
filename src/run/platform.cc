// Linux side of the platform layer: nothing to start for sockets, nice(1) for priority, and
// the executable's own directory for finding lang/ and the default configuration file.
#include "run/platform.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

RunClock gClock;

namespace {
std::string gProgramDirectory;
}

bool initNetwork() { return true; }
void closeNetwork() {}

void lowerPriority() {
  errno = 0;
  int current = getpriority(PRIO_PROCESS, 0);
  if (errno == 0 && current < 19) setpriority(PRIO_PROCESS, 0, current + 1);
}

void setProgramPath(const char* argv0) {
  std::string path;
  if (argv0 && strchr(argv0, '/')) {
    path = argv0;
    // An installed program is usually called through a link (bin/ovelin pointing into
    // lib/ovelin/): its files lie beside the executable the link leads to, not the link.
    // Any other name keeps the form it was typed in.
    struct stat status;
    if (lstat(argv0, &status) == 0 && S_ISLNK(status.st_mode)) {
      char* real = realpath(argv0, nullptr);
      if (real) {
        path = real;
        free(real);
      }
    }
  } else {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) path.assign(buffer, static_cast<size_t>(n));
  }
  size_t slash = path.rfind('/');
  gProgramDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const std::string& programDirectory() {
  if (gProgramDirectory.empty()) setProgramPath(nullptr);
  return gProgramDirectory;
}

void startClock(time_t now) {
  gClock.now = now;
  char text[32];
  ctime_r(&now, text);  // "Www Mmm dd hh:mm:ss yyyy\n"
  memcpy(gClock.nowText, text, 24);
  gClock.nowText[24] = '\0';
}
