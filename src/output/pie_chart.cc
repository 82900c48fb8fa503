// Pie charts: wedge selection, drawing with libgd (the only code that calls it), the chart
// fonts, and the page's image tag with the HTML caption and legend.
#include "output/pie_chart.h"

#include <gd.h>
#include <gdfonts.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/diagnostics.h"
#include "base/text_util.h"
#include "config/lang_strings.h"
#include "config/report_table.h"
#include "output/chart_colours.h"
#include "output/embedded_images.h"
#include "output/escaping.h"
#include "output/html_family.h"
#include "report/output_settings.h"
#include "report/report_context.h"
#include "store/columns.h"

namespace {

// Draws a report's pie chart with libgd and writes the image tag, plus an HTML caption and legend
// when the picture carries no text. drawPieChart runs the whole sequence: it rejects unusable
// data, starts the image, draws the named wedges, then the grey remainder, and finishes the PNG as
// a file or in memory. The PieChart record carries the state between the steps: the angle reached
// (in turns), the wedge count and the next legend row. Wedges must therefore be drawn in order,
// with the grey one last.
constexpr double kTurn = 6.283185;
constexpr int kCentre = 125;
// Slots in chart->colours, not libgd colour numbers; the wedge colours follow from slot 4, so
// wedge 2 uses slot 6.
constexpr int kBackground = 0, kBlack = 1, kGrey = 2, kLightGrey = 3, kFirstWedge = 4;

// The glyph each ISO-8859-1 character 0xA0..0xFF borrows from libgd's small font, which is
// ISO-8859-2: the same character where Latin-2 has it, else the closest-looking one (an
// accented letter of another accent, or the plain letter or sign). E.g. 0xE0 (a grave) is
// drawn with 0xE1 (a acute).
// clang-format off
const unsigned char kLatin1Glyphs[96] = {
    0xA0, '!',  'c',  0xA3, 0xA4, 'Y',  '|',  0xA7, 0xA8, 'C',  'a',  '<',  '-',  0xAD, 'R',  '-',
    0xB0, '+',  '2',  '3',  0xB4, 'u',  'P',  '.',  0xB8, '1',  'o',  '>',  '/',  '/',  '/',  '?',
    0xC1, 0xC1, 0xC2, 0xC3, 0xC4, 'A',  'A',  0xC7, 0xC9, 0xC9, 0xC9, 0xCB, 0xCD, 0xCD, 0xCE, 'I',
    0xD0, 0xD1, 0xD3, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 'O',  0xDA, 0xDA, 0xDA, 0xDC, 0xDD, 'P',  0xDF,
    0xE1, 0xE1, 0xE2, 0xE3, 0xE4, 'a',  'a',  0xE7, 0xE9, 0xE9, 0xE9, 0xEB, 0xED, 0xED, 0xEE, 'i',
    'd',  0xF1, 0xF3, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 'o',  0xFA, 0xFA, 0xFA, 0xFC, 0xFD, 'p',  'y',
};
// clang-format on

// The glyph bits of the Latin-1 version of the small font.
std::string latin1Glyphs() {
  const gdFontPtr small = gdFontGetSmall();
  // Font data holds one byte per pixel, so a glyph takes width times height bytes and glyph i
  // starts at i times that size.
  const size_t glyph = static_cast<size_t>(small->w) * static_cast<size_t>(small->h);
  std::string data(small->data, glyph * static_cast<size_t>(small->nchars));
  for (unsigned c = 0xA0; c <= 0xFF; ++c) {
    const unsigned from = kLatin1Glyphs[c - 0xA0];
    const int fromIndex = static_cast<int>(from) - small->offset;
    const int toIndex = static_cast<int>(c) - small->offset;
    // A character outside the font's range is skipped and keeps what the copy already holds.
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= small->nchars || toIndex >= small->nchars)
      continue;
    memcpy(&data[glyph * static_cast<size_t>(toIndex)],
           small->data + glyph * static_cast<size_t>(fromIndex), glyph);
  }
  return data;
}

// The Latin-1 small font: made once and never changed, the same for every chart of every run.
gdFontPtr latin1Font() {
  // The font record points into this string, so it must be made first and never modified: a
  // reallocation would leave the record's data pointer dangling.
  static const std::string kData = latin1Glyphs();
  static gdFont font = [] {
    gdFont record = *gdFontGetSmall();
    record.data = const_cast<char*>(kData.data());
    return record;
  }();
  return &font;
}

gdImagePtr imageOf(const PieChart* chart) { return static_cast<gdImagePtr>(chart->image); }

int allocate(gdImagePtr image, const ChartColour& c) {
  return gdImageColorAllocate(image, c.red, c.green, c.blue);
}

void drawString(PieChart* chart, int x, int y, const std::string& text, int colour) {
  // gdImageString takes a non-const pointer, hence the private copy of the text.
  std::string copy = text;
  gdImageString(imageOf(chart), static_cast<gdFontPtr>(const_cast<void*>(chart->font)), x, y,
                reinterpret_cast<unsigned char*>(copy.data()), colour);
}

// The end of a radius at angle a (radians) and length r, truncated as the lines are drawn.
int radiusX(double a, double r, double bias) { return static_cast<int>(cos(a) * r + bias); }
int radiusY(double a, double r, double bias) { return static_cast<int>(sin(a) * r + bias); }

bool isCountChart(ChartBy q) {
  return q == REQUESTS || q == REQUESTS7 || q == PAGES || q == PAGES7;
}

// The remaining-items word by the report noun's gender.
const char* otherWord(const ReportContext& ctx, unsigned report) {
  return langText(ctx, LS_OTHER_M + reportNounGender(ctx, static_cast<int>(report)));
}

}  // namespace

// True for the character sets the two chart fonts can draw; for others, or a null charset, the
// caption and legend go into the page as HTML.
bool chartTextInImage(const char* charset) {
  return charset &&
         (equalsIgnoreCase(charset, "ISO-8859-2") || equalsIgnoreCase(charset, "ISO-8859-1") ||
          equalsIgnoreCase(charset, "US-ASCII"));
}

std::string shortChartLabel(const std::string& label) {
  // 53 is 25 + 3 + 25, so a shortened label is as long as the longest unshortened one. At 6 pixels
  // a character it ends at 270 + 318 = 588, inside the frame line at 595.
  if (label.size() <= 53) return label;
  return label.substr(0, 25) + "..." + label.substr(label.size() - 25);
}

bool openPieChart(PieChart* chart, const char* fileName, bool textInImage, bool latin2) {
  // The file is opened before any image exists, so a failure leaves nothing to release.
  FILE* file = fopen(fileName, "wb");
  if (!file) {
    warn('F', WarnLine::COMPLETE, "Failed to open pie chart file %s for writing: ignoring it",
         fileName);
    return false;
  }
  debug('F', "Opening %s as pie chart file", fileName);
  // startPieChart resets the whole record, so the file and its name can only be stored afterwards.
  startPieChart(chart, textInImage, latin2);
  chart->file = file;
  chart->fileName = fileName;
  return true;
}

void startPieChart(PieChart* chart, bool textInImage, bool latin2) {
  *chart = PieChart();
  chart->textInImage = textInImage;
  chart->font = latin2 ? gdFontGetSmall() : latin1Font();
  // The larger size makes room for the legend to the right of the pie and the caption below it.
  const int w = textInImage ? 600 : 250;
  const int h = textInImage ? 270 : 250;
  gdImagePtr image = gdImageCreate(w, h);
  chart->image = image;
  // In a palette image libgd takes the first colour allocated as the background, so white has to
  // come first.
  chart->colours[kBackground] = allocate(image, kChartWhite);
  chart->colours[kBlack] = allocate(image, kChartBlack);
  chart->colours[kGrey] = allocate(image, kChartGrey);
  chart->colours[kLightGrey] = allocate(image, kChartLightGrey);
  for (unsigned i = 0; i < CHART_WEDGE_COLOURS; ++i)
    chart->colours[kFirstWedge + i] = allocate(image, kWedgeColours[i]);

  const int black = chart->colours[kBlack];
  // The diameter of 202 puts the outline at radius 101, just outside the radii of length 100, so
  // that outline and radii enclose each wedge for the flood fill.
  gdImageArc(image, kCentre, kCentre, 202, 202, 0, 360, black);
  gdImageRectangle(image, 4, 4, w - 5, h - 5, black);
  gdImageLine(image, w - 1, 0, w - 5, 4, black);
  gdImageLine(image, 0, h - 1, 4, h - 5, black);
  // The two diagonals split the margin into an upper-left and a lower-right bevel.
  gdImageFill(image, 0, 0, chart->colours[kLightGrey]);
  gdImageFill(image, w - 1, h - 1, chart->colours[kGrey]);
  // These corner lines start on the seed points of the two fills. Drawn earlier, they would make
  // the seeds black and the fills would recolour the lines instead of the bevels.
  gdImageLine(image, 0, 0, 4, 4, black);
  gdImageLine(image, w - 1, h - 1, w - 5, h - 5, black);
}

// Draws the next wedge from the current angle and returns its colour number, CHART_GREY_WEDGE for
// the remainder (asked for by a negative fraction), or -1 when nothing was filled.
int drawWedge(PieChart* chart, double fraction, const char* label) {
  gdImagePtr image = imageOf(chart);
  int colour;
  int result;
  double x = fraction;
  if (x < 0) {
    colour = chart->colours[kGrey];
    result = CHART_GREY_WEDGE;
    // The remainder ends at 1.75 turns, which points straight up since y grows downwards. From
    // angle 1.5 it spans 0.25; with practically nothing left there is no grey wedge.
    x = 1.75 - chart->angle;
    if (!(x > 0.00000001)) return -1;
  } else {
    // A wedge refused here moves neither the angle nor the count, so its share falls to the grey
    // remainder and its colour goes to the next wedge.
    if (chart->wedgeCount >= WEDGE_COUNT || x < 0.01) return -1;
    colour = chart->colours[kFirstWedge + chart->wedgeCount];
    result = static_cast<int>(chart->wedgeCount);
  }
  const int black = chart->colours[kBlack];
  const double a = chart->angle * kTurn;
  gdImageLine(image, kCentre, kCentre, radiusX(a, 100, 125.0001), radiusY(a, 100, 125.0001), black);
  const double b = (chart->angle + x) * kTurn;
  gdImageLine(image, kCentre, kCentre, radiusX(b, 100, 125.0001), radiusY(b, 100, 125.0001), black);
  // The fill starts on the wedge's middle line at radius 80. A wedge from 0.75 to 1.0 turns has
  // its middle at 0.875, which gives the point (181, 68).
  const double m = (chart->angle + x / 2) * kTurn;
  const int px = radiusX(m, 80, 125), py = radiusY(m, 80, 125);
  // In a very thin wedge this point can lie on a black radius, and a fill from there would spread
  // along the lines.
  if (gdImageGetPixel(image, px, py) == chart->colours[kBackground]) {
    gdImageFill(image, px, py, colour);
    if (chart->textInImage) {
      const int y = chart->legendY;
      gdImageFilledRectangle(image, 250, y, 260, y + 10, colour);
      drawString(chart, 270, y - 1, shortChartLabel(label ? label : ""), black);
      chart->legendY += 16;
    }
  } else {
    result = -1;  // too thin to hold the point: nothing filled, no legend line
  }
  // A wedge too thin to fill still uses up its angle and colour, so the following wedges keep
  // their true positions.
  ++chart->wedgeCount;
  chart->angle += x;
  return result;
}

void drawChartCaption(PieChart* chart, const char* caption) {
  // The text starts below the circle, whose lowest point is y 226. It needs the 270-pixel height:
  // in the 250-pixel picture it would run across the frame.
  drawString(chart, 25, 237, caption ? caption : "", chart->colours[kBlack]);
}

bool closePieChart(PieChart* chart) {
  gdImagePtr image = imageOf(chart);
  gdImagePng(image, chart->file);
  bool written = !ferror(chart->file);
  debug('F', "Closing %s", chart->fileName.c_str());
  // fclose flushes buffered data, so a full disk may show only here; ferror has to be read before
  // the stream is gone.
  if (fclose(chart->file) != 0) written = false;
  gdImageDestroy(image);
  chart->file = nullptr;
  chart->image = nullptr;
  if (!written)
    warn('F', WarnLine::COMPLETE, "Failed to write pie chart file %s: leaving it out",
         chart->fileName.c_str());
  return written;
}

std::string pieChartPng(PieChart* chart) {
  gdImagePtr image = imageOf(chart);
  int size = 0;
  void* png = gdImagePngPtr(image, &size);
  std::string bytes;
  // The bytes are copied because the buffer belongs to libgd and must go back through gdFree. An
  // empty result tells the caller that encoding failed.
  if (png && size > 0) bytes.assign(static_cast<const char*>(png), static_cast<size_t>(size));
  if (png) gdFree(png);
  gdImageDestroy(image);
  chart->image = nullptr;
  return bytes;
}

void drawPieChart(ReportContext& ctx, const PieChartData& data) {
  FILE* out = ctx.out;
  const Settings* s = ctx.settings;
  const unsigned r = data.report;
  if (data.quantity == CHART_NONE) return;
  const char* name = reportInfo(r).name;
  // Counts are whole numbers, so only 0 is empty; other quantities count as empty below a half.
  if (isCountChart(data.quantity) ? data.total == 0 : data.total < 0.5) {
    warn('R', WarnLine::COMPLETE, "In %s, turning off empty pie chart", name);
    return;
  }
  const double largest = largestWedge(data.wedges);
  if (largest >= 0.99999999) {
    warn('R', WarnLine::COMPLETE, "In %s, turning off pie chart of only one wedge", name);
    return;
  }
  // Zero would also pass the next test, so it comes first to get its own message.
  if (largest == 0) {
    warn('R', WarnLine::COMPLETE, "In %s, turning off pie chart with no wedges", name);
    return;
  }
  // This is drawWedge's own lower limit: below it every named wedge would be refused and only a
  // grey disc would remain.
  if (largest < 0.01) {
    warn('R', WarnLine::COMPLETE, "In %s, turning off pie chart because no wedge large enough",
         name);
    return;
  }

  const char* charset = langText(ctx, LS_CHARSET);
  const bool textInImage = chartTextInImage(charset);
  const bool latin2 = equalsIgnoreCase(charset, "ISO-8859-2");
  // Directory and anchor are joined without a separator, so the setting must end in its own slash:
  // "charts/" and "x" give "charts/x.png".
  const char* localDir = s->localChartDir ? s->localChartDir : "";
  const char* anchor = reportInfo(r).anchor;
  const std::string fileName = formatString("%s%s%c%s", localDir, anchor, '.', "png");
  const bool inPage = s->selfContained != 0;
  PieChart chart;
  if (inPage) {
    startPieChart(&chart, textInImage, latin2);
  } else if (!openPieChart(&chart, fileName.c_str(), textInImage, latin2)) {
    return;
  }

  // Kept until the image is finished, because the HTML legend follows the image tag; a colour of
  // -1 means no legend line.
  std::string names[WEDGE_COUNT];
  int colours[WEDGE_COUNT];
  for (unsigned i = 0; i < WEDGE_COUNT; ++i) {
    const WedgeTable::Entry& e = data.wedges.entries[i];
    colours[i] = -1;
    if (!e.named) continue;
    names[i] = aliasedName(ctx, static_cast<int>(r), e.name.c_str());
    colours[i] = drawWedge(&chart, e.value, names[i].c_str());
  }
  const std::string caption = std::string(langText(ctx, LS_WEDGES_ARE_PLOTTED_BY)) + " " +
                              (data.quantityWord ? data.quantityWord : "") + ".";
  if (textInImage) drawChartCaption(&chart, caption.c_str());
  const char* other = otherWord(ctx, r);
  // Must follow all named wedges, since it takes whatever angle they left.
  const int otherColour = drawWedge(&chart, -1, other);
  std::string png;
  if (inPage) {
    png = pieChartPng(&chart);
    if (png.empty()) {
      warn('F', WarnLine::COMPLETE, "Failed to draw the pie chart of %s: leaving it out", name);
      return;
    }
  } else if (!closePieChart(&chart)) {
    return;
  }

  const bool xhtml = s->output == XHTML;
  const char* chartDir = s->chartDir ? s->chartDir : "";
  // Page output begins only here, once the image is complete, so a failed chart leaves no broken
  // tag behind.
  fputs("<p><img src=\"", out);
  if (inPage) {
    fputs(imageDataAddress(png).c_str(), out);
  } else {
    // CHARTDIR goes into an attribute, so it is escaped as the other URLs there are.
    writeEscaped(ctx, chartDir, ESCAPE_URL);
    fprintf(out, "%s.%s", anchor, "png");
  }
  fprintf(out, "\" alt=\"\"%s\n", xhtml ? " /></p>" : ">");
  if (textInImage) return;

  fputs("<p><em>", out);
  writeEscaped(ctx, caption.c_str(), ESCAPE_LANGUAGE);
  fputs("</em></p>\n", out);
  const char* extension = imageExtension(s);
  // Each legend line shows a small square image chosen by the wedge's colour number: 3 gives a
  // name starting "sq3.", the grey remainder "sqg.".
  auto legendLine = [&](int colour, const char* label) {
    fputs(xhtml ? "<br /><img src=\"" : "<br><img src=\"", out);
    writeImageDirSource(ctx, colour == CHART_GREY_WEDGE
                                 ? formatString("sqg.%s", extension)
                                 : formatString("sq%d.%s", colour, extension));
    fputs(xhtml ? "\" alt=\"\" /> " : "\" alt=\"\"> ", out);
    writeEscaped(ctx, label, ESCAPE_ITEM);
    fputc('\n', out);
  };
  for (unsigned i = 0; i < WEDGE_COUNT; ++i)
    if (colours[i] != -1) legendLine(colours[i], names[i].c_str());
  if (otherColour != -1) legendLine(otherColour, other);
}
