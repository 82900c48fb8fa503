// The full names of the hierarchy trees' nodes, formed from the pieces the cuts give (see
// report/hierarchies.h), and the Domain Report's gathering of the top-level domains the
// domains file does not know under "[unknown domain]".
#pragma once

#include <cstddef>
#include <string>

struct ItemEntry;
struct Settings;
struct CountScript;
struct StringPool;

// Each appends to out the full name of pieces[count - 1] (pieces[0..count) run from the top
// of the branch to the node); display adds the extras of a shown name. None is called with
// count 0.

// Directory and Referring Site: pieces joined by "/"; shown with a trailing "/" unless the
// node is "[root directory]" or "[no directory]" or the name already ends in "/".
void joinDirectories(const char* const* pieces, size_t count, bool display, std::string* out);
// File Type: pieces joined by "." node first; shown with a leading "." unless the node is
// "[no extension]" or "[directories]".
void joinExtensions(const char* const* pieces, size_t count, bool display, std::string* out);
// Domain: labels joined by "." node first; under "[unresolved numerical addresses]" the
// numbers in order without the placeholder.
void joinDomains(const char* const* pieces, size_t count, bool display, std::string* out);
// Organisation: joined by "." node first, or the numbers in order when the top node is a
// numerical block (its name ends in a digit or, for patterns, a "*" after a leading digit).
void joinOrganisations(const char* const* pieces, size_t count, bool display, std::string* out);
// Browser Summary: the first piece, "/", the other pieces joined by ".".
void joinBrowserVersions(const char* const* pieces, size_t count, bool display, std::string* out);

// The Domain Report's top level before selection: every node whose name is not exactly the
// left side of some DOMOUTPUTALIAS entry (as compiled) is merged (with script) into a new node
// "[unknown domain]" of 14 counters from pool and taken off *list, with a U debug line naming
// it unless the name has a "*" or "?"; the new node goes to the front of *second.
void gatherUnknownDomains(const Settings* s, unsigned report, ItemEntry** list, ItemEntry** second,
                          const CountScript* script, StringPool* pool, unsigned ncols);
