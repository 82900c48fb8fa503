// Linux side of the platform layer: nice(1) for priority, the executable's own directory for
// finding lang/ and the default configuration file, files that appear whole under their
// name, exclusive lock files, and reverse name look-ups.
#include "base/platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// The directory of the running executable, the same for every run of the process.
std::string gProgramDirectory;
}

void lowerPriority() {
  errno = 0;
  int current = getpriority(PRIO_PROCESS, 0);
  if (errno == 0 && current < 19) setpriority(PRIO_PROCESS, 0, current + 1);
}

unsigned availableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return unsigned(count);
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? unsigned(online) : 1;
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

void clockText(time_t when, char (&text)[25]) {
  char line[32];
  ctime_r(&when, line);  // "Www Mmm dd hh:mm:ss yyyy\n"
  memcpy(text, line, 24);
  text[24] = '\0';
}

int createTemporaryFile(char* pathTemplate) { return mkstemp(pathTemplate); }

bool moveIntoPlace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a hard link fails as well when the name
  // exists, and the temporary name is dropped afterwards.
  if (link(from, to) != 0) return false;
  unlink(from);
  return true;
}

bool pathExists(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}

bool syncFile(int fd) { return fsync(fd) == 0 || errno == EINVAL || errno == EROFS; }

int createExclusive(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
}

bool reverseLookup(const char* address, char* name, size_t capacity) {
  struct sockaddr_storage storage;
  memset(&storage, 0, sizeof storage);
  socklen_t length;
  auto* v4 = reinterpret_cast<struct sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<struct sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address, &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address, &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    length = sizeof *v6;
  } else {
    return false;
  }
  if (capacity > NI_MAXHOST) capacity = NI_MAXHOST;
  int status = getnameinfo(reinterpret_cast<struct sockaddr*>(&storage), length, name,
                           static_cast<socklen_t>(capacity), nullptr, 0, NI_NAMEREQD);
  return status == 0 && name[0] != '\0';
}

void releasePagesWithin(void* start, size_t bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
