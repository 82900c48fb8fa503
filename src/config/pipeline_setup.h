// The line pipeline's rules made from the finished settings: each kind's input chain, alias
// list and the page list, the conversion options, the settings the pipeline's steps read and
// the reports that are built while reading (LOWMEM 3).
#pragma once

struct Settings;
struct Stores;
struct LinePipeline;
struct ConversionOptions;

// Makes p (startLinePipeline) from the finished settings, with the conversion options given,
// or when options is null those the settings give (DIRSUFFIX, USERCASE, the search decode
// threshold; no host look-up). The reports built while reading (LOWMEM 3) are fed into the
// trees and derived items of stores (setUpStores). Call after finishSettings and before the
// first line (with the host look-up in options once DNS is prepared); p points into settings
// and the stores' trees, which must outlive it.
void makeLinePipeline(const Settings* settings, const Stores& stores,
                      const ConversionOptions* options, LinePipeline* p);
