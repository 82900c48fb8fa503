// The classifiers of the derived-item reports: the browser name and version a user agent
// shows (Browser Summary), the operating system it runs on (Operating System Report), and the
// cut function each derived-item report uses.
#pragma once

#include <string_view>

#include "store/report_tree.h"

struct FilterEntry;

// The browser of a user agent: the first of a fixed list of tokens found (Mosaic ... MSIE)
// with the version after it, "MSIE 8.0" to "MSIE 11.0" for Trident 4 to 7, "Netscape
// (compatible)" for other "compatible" Mozilla strings, else the string or its start. Empty
// for an empty user agent. The result lies in agent or in static storage.
std::string_view browserOf(const char* agent);

// The operating system of a user agent as "family:version" or a single name ("OS unknown",
// "Robots" when robots is set and the agent passes it). Always static storage.
const char* operatingSystemOf(const char* agent, const FilterEntry* robots);

// The derived-name cuts (CutFunction contract; one piece per item): classifyBrowser gives
// browserOf(name), classifyOs operatingSystemOf(name, arg as the ROBOTINCLUDE chain).
void classifyBrowser(const char** start, const char** end, const char* name, const void* arg);
void classifyOs(const char** start, const char** end, const char* name, const void* arg);

// The cut function of derived-item report 35..40 (searchQuery, searchWords, classifyBrowser,
// classifyOs), or null for any other report.
CutFunction derivedItemsCut(unsigned report);
