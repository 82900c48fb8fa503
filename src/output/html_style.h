// The HTML table of output operations: one HTML 2.0 page with a heading and anchor per
// report, go-to links, and the tables as preformatted text in the plain style's columns.
#pragma once

#include "output/shared_ops.h"

extern const OutputOps kHtmlOps;
