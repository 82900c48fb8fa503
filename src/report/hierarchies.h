// The cut functions of the report trees: how an item name is cut into the pieces that make
// the levels of its report's hierarchy (an item and its query arguments, directories, file
// types, sites, domains, organisations, browser versions, operating systems), and the
// placeholder names some levels use.
#pragma once

#include "config/store_setup.h"
#include "store/report_tree.h"

// Placeholder pieces. Each is one object, so a cut recognises its own placeholder by address
// when it is called again with it.
inline constexpr char kRootDirectory[] = "[root directory]";
inline constexpr char kNoDirectory[] = "[no directory]";
inline constexpr char kNoExtension[] = "[no extension]";
inline constexpr char kDirectories[] = "[directories]";
inline constexpr char kUnresolvedNumerical[] = "[unresolved numerical addresses]";
inline constexpr char kUnknownDomain[] = "[unknown domain]";
inline constexpr char kDomainNotGiven[] = "[domain not given]";

// Every cut below follows the CutFunction contract: called first with *start null, then with
// the piece it gave last; arg is a TreeCutArg (CUT_PATTERN, CUT_DATA or a tree's own, which
// carries the DOMLEVEL table the organisation cut reads). A cut never
// reads past the name's terminating zero, looks at each byte of the name a bounded number of
// times over all its calls, and gives no empty piece after the first.

// Argument cut: the name up to (not including) the first "?" after its first character (the
// whole name when there is none); then everything after that "?" (possibly empty).
void argumentCut(const char** start, const char** end, const char* name, const void* arg);

// Extension cut (File Type): the last extension of the last path part (before any "?"),
// kDirectories for a path ending in "/", else kNoExtension; then each earlier "."-part of the
// last path part, right to left (the part before the first "." only for patterns). The "."
// search stops at a "/"; a "." that is the last character gives no extension; a piece equal to
// a placeholder ends the cut. In patterns "?" is a wildcard, not the start of a query.
void extensionCut(const char** start, const char** end, const char* name, const void* arg);

// Directory cut: the name up to the first "/" after its first character, kRootDirectory for a
// name starting with "/" that has no further "/", else kNoDirectory; then each following path
// part. A run of slashes ends a piece before its first slash and the rest of the run begins the
// next piece, so no piece ends in "/" and "/a/x" and "/a//b/x" share "/a". A "?" or the end
// ends the cut: the file part is never a piece, except in patterns (so "/a/*" gives "/a" and
// "*"), where a name with no "/" after its first character is one piece.
void directoryCut(const char** start, const char** end, const char* name, const void* arg);

// Site cut (Referring Site): the scheme, "://" and the host up to (not including) the next
// "/", however many follow; then the directories of the rest as in the directory cut. A name
// without ":" before its first "/" gives an empty first piece and its directories are cut from
// its start (a pattern without ":" gives the text up to its first "/", so "*" stays one piece).
void siteCut(const char** start, const char** end, const char* name, const void* arg);

// Domain cut: kDomainNotGiven for a name without "." (with a V debug line naming it),
// kUnresolvedNumerical for a name ending in a digit or an IPv6 address, else the last label;
// then each earlier label. A numerical address that the data argument's country database
// places gives its country's lower-cased code instead, and nothing after it. Under
// kUnresolvedNumerical come the numbers of an IPv4 address from the first: the first piece is
// the first number, each later one is ".N" (so joining them in order gives the address). Trailing dots are ignored. Patterns starting with a digit and
// ending in a digit or "*" are numerical; patterns never give kDomainNotGiven.
void domainCut(const char** start, const char** end, const char* name, const void* arg);

// Organisation cut: for a name, the organisation its last label's DOMLEVEL entry makes of it
// (kUnknownDomain when the label has none, kDomainNotGiven without "."), then each earlier
// label; for a numerical address the block of the first one or two numbers, then ".N" per
// later number; for an IPv6 address the block of its first two groups ("2001:db8", or up to a
// "::" among them: "2001::", "::"), then each later group with its colons (":85a3", "::7").
// Other numerical forms give kUnknownDomain (kDomainNotGiven without ".").
void organisationCut(const char** start, const char** end, const char* name, const void* arg);

// Browser cut: the name up to the first "/"; then up to "." or space; then up to a space.
void browserCut(const char** start, const char** end, const char* name, const void* arg);

// OS cut: the name up to the first ":"; then the rest.
void osCut(const char** start, const char** end, const char* name, const void* arg);

// The cut function of the tree of item report 14..43, or null for a report without one.
CutFunction reportTreeCut(unsigned report);

// The cuts the defaults give the report trees and derived items: reportTreeCut and
// derivedItemsCut (report/classifiers).
ReportCuts reportCuts();
