// The XHTML table of output operations (the default style): an XHTML 1.0 Strict document
// with CSS classes (prefixed with CSSPREFIX) on every block and cell, and a built-in style
// sheet unless STYLESHEET names one.
#pragma once

#include "output/shared_ops.h"

extern const OutputOps kXhtmlOps;
