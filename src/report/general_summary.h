// The General Summary: the run's totals of successful, page, failed, redirected,
// informational and unstatused requests, distinct files and hosts, corrupt and unwanted
// lines and bytes, with per-day averages and, when the data reach back far enough, the
// figures of the last seven days.
#pragma once

#include <cstdio>

struct ReportContext;
struct Settings;
struct ItemEntry;
struct Stores;

// Writes the General Summary body through the context's output operations: gensumStart,
// gensumLastSeven (only when seven-day figures are shown), one gensumCount or gensumBytes
// per line selected by GENSUMLINES (the successful-requests line always), gensumEnd.
// Reads the run totals, the run's date window (ctx.run->window), LASTSEVEN, GENSUMLINES, and the FILE and HOST
// item lists (the stores' itemLists plus secondLists, which may be null) with their column
// maps. Changes nothing.
void writeGeneralSummary(ReportContext& ctx, const Stores& stores,
                         ItemEntry* const* secondLists = nullptr);
