// Pie charts of the HTML and XHTML item reports (their pieChart operation): the drawing of
// the PNG image with libgd (wedges, legend, caption), and the image tag, caption and legend
// written into the page.
#pragma once

#include <cstdio>
#include <string>

#include "config/settings.h"
#include "report/chart_wedges.h"

struct ReportContext;

// The chart of one report: nothing for CHART_NONE; an R warning and nothing else for an
// empty total, a single wedge holding everything, no wedges, or no wedge of 1 %; otherwise
// the PNG file LOCALCHARTDIR + anchor + ".png" and, on the page, the image tag referring to
// CHARTDIR + anchor + ".png" (with SELFCONTAINED: no file, the PNG in the tag) and, when the character set cannot be drawn in the image, the
// caption and legend as HTML. A file that cannot be written gives an F warning and no tag.
void drawPieChart(ReportContext& ctx, const PieChartData& data);

// The drawing steps on their own, for one image.
struct PieChart {
  FILE* file = nullptr;
  std::string fileName;
  void* image = nullptr;  // the libgd image
  const void* font = nullptr;
  int colours[4 + WEDGE_COUNT] = {};  // white, black, grey, light grey, then the wedges
  unsigned wedgeCount = 0;
  double angle = 0.75;  // in turns; 0.75 is the top
  int legendY = 41;
  bool textInImage = false;
};

// Whether a character set's text is drawn into the image ("ISO-8859-1", "ISO-8859-2",
// "US-ASCII", any case).
bool chartTextInImage(const char* charset);
// Prepares the image of a chart kept in memory (SELFCONTAINED), as openPieChart does.
void startPieChart(PieChart* chart, bool textInImage, bool latin2);
// Opens fileName for writing and prepares the image (600 x 270 with text in it, 250 x 250
// otherwise): colours, circle, frame and bevels. False, with the F warning, when the file
// cannot be opened. latin2 chooses the ISO-8859-2 font.
bool openPieChart(PieChart* chart, const char* fileName, bool textInImage, bool latin2);
// Draws one wedge of the given share (negative: the remaining items, grey, the rest of the
// turn) and, with text in the image, its legend line. Returns the legend colour number (0..9,
// CHART_GREY_WEDGE for the grey wedge), or -1 when nothing was filled.
int drawWedge(PieChart* chart, double fraction, const char* label);
// Draws the caption line into the image.
void drawChartCaption(PieChart* chart, const char* caption);
// Writes the PNG, closes the file and frees the image. False, with an F warning, when the
// file could not be written whole.
bool closePieChart(PieChart* chart);
// The PNG of a chart kept in memory; frees the image. "" when libgd could not make it.
std::string pieChartPng(PieChart* chart);

// A label for the image legend: unchanged up to 53 bytes, otherwise its first 25 bytes,
// "..." and its last 25 bytes.
std::string shortChartLabel(const std::string& label);
