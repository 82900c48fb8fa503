// ovelin's entry point: the process's start-up around the one run it makes.
#include <new>

#include "app/run.h"
#include "base/diagnostics.h"
#include "base/platform.h"

namespace {

// Heap allocations outside the pools (strings, vectors) end the run as pool allocations do,
// through the orderly exit, so that no lock file or half-written file outlives it.
[[noreturn]] void outOfMemory() { fatal("Ran out of memory: cannot continue"); }

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(outOfMemory);
  lowerPriority();
  runProgram(argc, argv);
}
