// The thin layer over the operating system: lowering the priority, the cores available, the
// program's own directory, the clock, files written whole, lock files, name look-ups and
// memory pages given back early.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

// One step below normal priority (nice +1); failure is harmless.
void lowerPriority();
// The cores this process may run on (its CPU affinity, which a container or taskset may
// narrow), at least 1.
unsigned availableCores();

// Records argv[0]; programDirectory() is then the directory of the running executable,
// ending in "/": from argv[0] when it holds a "/" (through any symbolic links, to the real
// file, which makes the name absolute; other names stay as typed), else from /proc/self/exe.
void setProgramPath(const char* argv0);
const std::string& programDirectory();

// The local time of when as ctime writes it, 24 characters without the newline.
void clockText(time_t when, char (&text)[25]);

// Files written whole or not at all. Creates a new file from pathTemplate (ending in
// "XXXXXX", replaced in place by a unique suffix), owner read and write only; returns its
// descriptor, or -1 with errno set.
int createTemporaryFile(char* pathTemplate);
// Gives the file at from the name to, unless something named to exists; the new name then
// holds the whole file at once. false with errno set (EEXIST when to exists).
bool moveIntoPlace(const char* from, const char* to);
// True when something (a file, a directory, a dangling link) is named path.
bool pathExists(const char* path);
// Writes the file's buffered data to its storage device; false with errno set.
bool syncFile(int fd);
// Creates path exclusively (it must not exist yet), owner read and write only; the
// descriptor, or -1 with errno set (EEXIST when it exists).
int createExclusive(const char* path);

// The host name of a numeric IPv4 or IPv6 address from the system resolver (a blocking
// reverse look-up that insists on a name). False when the text is no numeric address or
// the address has no name.
bool reverseLookup(const char* address, char* name, size_t capacity);

// Gives the whole pages inside [start, start + bytes) of this process's own memory back to
// the system before the memory is freed, so that a large array read once from its start
// does not hold its pages while something else grows; the pages read as zeros afterwards.
void releasePagesWithin(void* start, size_t bytes);
