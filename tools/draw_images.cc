// Draws the images the HTML and XHTML reports refer to through IMAGEDIR, in PNG and GIF:
// the logo "ovelino", the validator badge "html2", the bar pieces "bar" + style letter
// (a..j) + marks (1, 2, 4, 8, 16, 32), and the chart legend squares sq0..sq9 and sqg.
// Run by the build: draw_images DIRECTORY [FONTFILE].
#include <gd.h>
#include <gdfontl.h>
#include <gdfonts.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "output/chart_colours.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb rgbOf(const ChartColour& c) { return {c.red, c.green, c.blue}; }

// The chart's wedge colours in wedge order, from the table the charts are drawn with; the bar
// styles a..j use the same ten.
const Rgb kWedgeRgb[10] = {
    rgbOf(::kWedgeColours[0]), rgbOf(::kWedgeColours[1]), rgbOf(::kWedgeColours[2]),
    rgbOf(::kWedgeColours[3]), rgbOf(::kWedgeColours[4]), rgbOf(::kWedgeColours[5]),
    rgbOf(::kWedgeColours[6]), rgbOf(::kWedgeColours[7]), rgbOf(::kWedgeColours[8]),
    rgbOf(::kWedgeColours[9]),
};
static_assert(sizeof(::kWedgeColours) / sizeof(::kWedgeColours[0]) == 10);
const Rgb kGrey = rgbOf(kChartGrey);

// One pixel of a bar mark is this many pixels wide; a bar is this high.
constexpr int kMarkWidth = 5;
constexpr int kBarHeight = 12;

std::string gDirectory;
std::string gFont;
int gFailures = 0;

int clampByte(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v + 0.5); }

Rgb shade(Rgb c, double factor) {
  // factor > 1 lightens towards white, < 1 darkens towards black.
  if (factor >= 1) {
    const double t = factor - 1;
    return {clampByte(c.r + (255 - c.r) * t), clampByte(c.g + (255 - c.g) * t),
            clampByte(c.b + (255 - c.b) * t)};
  }
  return {clampByte(c.r * factor), clampByte(c.g * factor), clampByte(c.b * factor)};
}

void save(gdImagePtr image, const std::string& name) {
  for (const char* ext : {"png", "gif"}) {
    const std::string path = gDirectory + "/" + name + "." + ext;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
      fprintf(stderr, "draw_images: cannot write %s\n", path.c_str());
      ++gFailures;
      continue;
    }
    if (ext[0] == 'p') {
      gdImagePng(image, f);
    } else if (gdImageTrueColor(image)) {
      // GIF holds a palette: quantise a copy, keeping the transparent background.
      gdImagePtr palette = gdImageCreatePaletteFromTrueColor(image, 1, 255);
      gdImageGif(palette, f);
      gdImageDestroy(palette);
    } else {
      gdImageGif(image, f);
    }
    if (fclose(f) != 0) ++gFailures;
  }
}

// Text in the TrueType font when there is one, else in gd's own bitmap font.
void drawText(gdImagePtr image, int colour, double points, int x, int baseline, const char* text) {
  if (!gFont.empty()) {
    int box[8];
    char* fontName = const_cast<char*>(gFont.c_str());
    if (!gdImageStringFT(image, box, colour, fontName, points, 0, x, baseline,
                         const_cast<char*>(text))) {
      return;
    }
  }
  gdFontPtr font = points > 10 ? gdFontGetLarge() : gdFontGetSmall();
  gdImageString(image, font, x, baseline - font->h + 2,
                reinterpret_cast<unsigned char*>(const_cast<char*>(text)), colour);
}

// Text centred between x0 and x1.
void drawCentredText(gdImagePtr image, int colour, double points, int x0, int x1, int baseline,
                     const char* text) {
  int width = 0;
  if (!gFont.empty()) {
    int box[8];
    if (!gdImageStringFT(nullptr, box, colour, const_cast<char*>(gFont.c_str()), points, 0, 0, 0,
                         const_cast<char*>(text))) {
      width = box[2] - box[0];
    }
  }
  if (width == 0) width = static_cast<int>(strlen(text)) * gdFontGetSmall()->w;
  drawText(image, colour, points, x0 + (x1 - x0 + 1 - width) / 2, baseline, text);
}

// A bar piece of n marks: shaded from a light top edge to a dark bottom edge, with no
// vertical edge, so that pieces side by side read as one bar.
void drawBar(char style, int marks) {
  const Rgb base = kWedgeRgb[style - 'a'];
  gdImagePtr image = gdImageCreate(marks * kMarkWidth, kBarHeight);
  gdImageColorAllocate(image, 255, 255, 255);
  for (int y = 0; y < kBarHeight; ++y) {
    const double t = static_cast<double>(y) / (kBarHeight - 1);  // 0 top .. 1 bottom
    Rgb c = t < 0.3 ? shade(base, 1.55 - t) : shade(base, 1.0 - (t - 0.3) * 0.6);
    if (y == 0 || y == kBarHeight - 1) c = shade(base, 0.45);
    const int colour = gdImageColorResolve(image, c.r, c.g, c.b);
    gdImageLine(image, 0, y, marks * kMarkWidth - 1, y, colour);
  }
  save(image, std::string("bar") + style + std::to_string(marks));
  gdImageDestroy(image);
}

void drawSquare(const Rgb& c, const std::string& name) {
  gdImagePtr image = gdImageCreate(12, 12);
  gdImageColorAllocate(image, 255, 255, 255);
  const int black = gdImageColorAllocate(image, 0, 0, 0);
  const int fill = gdImageColorAllocate(image, c.r, c.g, c.b);
  gdImageFilledRectangle(image, 0, 0, 11, 11, fill);
  gdImageRectangle(image, 0, 0, 11, 11, black);
  save(image, name);
  gdImageDestroy(image);
}

// The logo: a small pie in the chart colours beside the name.
void drawLogo() {
  const int width = 168, height = 48;
  gdImagePtr image = gdImageCreateTrueColor(width, height);
  gdImageSaveAlpha(image, 1);
  gdImageAlphaBlending(image, 0);
  const int clear = gdTrueColorAlpha(255, 255, 255, gdAlphaTransparent);
  gdImageFilledRectangle(image, 0, 0, width - 1, height - 1, clear);
  gdImageColorTransparent(image, clear);
  gdImageAlphaBlending(image, 1);
  const int cx = 24, cy = 24, d = 40;
  const int shares[] = {0, 150, 250, 320, 360};  // degrees, clockwise from the right
  const Rgb colours[] = {kWedgeRgb[1], kWedgeRgb[0], kWedgeRgb[2], kWedgeRgb[3]};
  for (int i = 0; i < 4; ++i) {
    const Rgb c = colours[i];
    gdImageFilledArc(image, cx, cy, d, d, shares[i] - 90, shares[i + 1] - 90,
                     gdTrueColor(c.r, c.g, c.b), gdPie);
  }
  const int rim = gdTrueColor(32, 32, 64);
  gdImageSetThickness(image, 2);
  gdImageArc(image, cx, cy, d, d, 0, 360, rim);
  gdImageSetThickness(image, 1);
  drawText(image, gdTrueColor(16, 32, 96), 22, 52, 34, "ovelin");
  save(image, "ovelino");
  gdImageDestroy(image);
}

// The badge that links to the markup validator from the foot of the HTML page.
void drawBadge() {
  const int width = 88, height = 31;
  gdImagePtr image = gdImageCreateTrueColor(width, height);
  const int navy = gdTrueColor(16, 32, 96);
  gdImageFilledRectangle(image, 0, 0, width - 1, height - 1, gdTrueColor(255, 255, 255));
  gdImageFilledRectangle(image, 2, 2, width - 3, height - 3, gdTrueColor(208, 224, 240));
  gdImageRectangle(image, 0, 0, width - 1, height - 1, navy);
  gdImageFilledRectangle(image, 2, 2, 29, height - 3, navy);
  drawCentredText(image, gdTrueColor(255, 255, 255), 6.5, 2, 29, 19, "valid");
  drawCentredText(image, navy, 7.5, 30, width - 3, 19, "HTML 2.0");
  save(image, "html2");
  gdImageDestroy(image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: draw_images DIRECTORY [FONTFILE]\n");
    return 2;
  }
  gDirectory = argv[1];
  if (argc > 2) {
    FILE* font = fopen(argv[2], "rb");
    if (font) {
      fclose(font);
      gFont = argv[2];
    }
  }
  for (char style = 'a'; style <= 'j'; ++style) {
    for (int marks = 1; marks <= 32; marks *= 2) drawBar(style, marks);
  }
  for (int i = 0; i < 10; ++i) drawSquare(kWedgeRgb[i], "sq" + std::to_string(i));
  drawSquare(kGrey, "sqg");
  drawBadge();
  drawLogo();  // last: the build takes the logo as the mark that the set is complete
  return gFailures == 0 ? 0 : 1;
}
