// Pie charts: the PNG read back (size, wedge and legend colours, the bevels, the fonts), and
// the page text of whole charts: image tags in HTML and XHTML, the HTML caption and legend
// with escaped names, and every reason a chart is left out.
#include "output/pie_chart.h"

#include <gd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "output/chart_colours.h"
#include "output/language_fixture.h"
#include "output/memory_stream.h"
#include "base/diagnostics.h"
#include "support/diagnostics_in_use.h"

namespace {

// Tests pie charts at three levels: the table that picks the wedges, the drawing calls, whose PNG
// is read back pixel by pixel, and drawPieChart(), which also writes the page text. Pixels are
// compared as red, green and blue values, so the order of a file's palette does not matter. The
// drawing tests share a fixture with a temporary directory and a captured diagnostics channel, and
// ChartPage adds the language and settings for whole charts. A chart must be closed before its
// file is read.
struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};
// Lets a failed comparison print the colour as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.red << "," << c.green << "," << c.blue << ")";
}
Rgb rgb(const ChartColour& c) { return {c.red, c.green, c.blue}; }

// A PNG file read back with libgd.
class Png {
 public:
  // A file that cannot be opened or decoded leaves image_ null. Tests check ok() first, because
  // the size and pixel calls read through that pointer.
  explicit Png(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (f) {
      image_ = gdImageCreateFromPng(f);
      fclose(f);
    }
  }
  ~Png() {
    if (image_) gdImageDestroy(image_);
  }
  bool ok() const { return image_ != nullptr; }
  int width() const { return gdImageSX(image_); }
  int height() const { return gdImageSY(image_); }
  Rgb at(int x, int y) const {
    // The result may be a palette index or a packed colour, depending on the image; the gd macros
    // below handle both.
    int c = gdImageGetPixel(image_, x, y);
    return {gdImageRed(image_, c), gdImageGreen(image_, c), gdImageBlue(image_, c)};
  }

 private:
  gdImagePtr image_ = nullptr;
};

TEST(PieChart, ShortLabelsAndCharacterSets) {
  // The limit is 53 characters, which is also the length of a shortened label: the first 25, three
  // dots and the last 25. The ten letters m in the middle of the 60 are lost.
  EXPECT_EQ(shortChartLabel(std::string(53, 'a')), std::string(53, 'a'));
  const std::string sixty = std::string(25, 'a') + std::string(10, 'm') + std::string(25, 'z');
  EXPECT_EQ(shortChartLabel(sixty), std::string(25, 'a') + "..." + std::string(25, 'z'));
  EXPECT_TRUE(chartTextInImage("iso-8859-1"));
  EXPECT_TRUE(chartTextInImage("ISO-8859-2"));
  EXPECT_TRUE(chartTextInImage("US-ASCII"));
  EXPECT_FALSE(chartTextInImage("UTF-8"));
  EXPECT_FALSE(chartTextInImage(nullptr));
}

TEST(PieChart, LegendSquareImagesHaveTheWedgeColours) {
  // The build draws sq0..sq9 and sqg beside the program; an HTML legend relies on them
  // matching the wedges.
  const std::string program = OVELIN_BINARY;
  // Keeps the slash at the end of the directory. If the path has no slash, rfind() gives npos,
  // adding 1 wraps to 0, and the images are looked up relative to the current directory.
  const std::string images = program.substr(0, program.rfind('/') + 1) + "images/";
  for (int i = 0; i <= 10; ++i) {
    const std::string name = i == CHART_GREY_WEDGE ? "sqg" : "sq" + std::to_string(i);
    SCOPED_TRACE(name);
    Png png(images + name + ".png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.at(6, 6), i == CHART_GREY_WEDGE ? rgb(kChartGrey) : rgb(kWedgeColours[i]));
  }
}

class PieChartDrawing : public ::testing::Test {
 protected:
  test_support::DiagnosticsInUse diagnosticsInUse_;  // the test's own, as a run's
  void SetUp() override {
    dir_ = makeTempDir() + "/";
    capture_ = tmpfile();
    diagnosticsInUse_.restart();
    ::diagnostics().channel = capture_;
    ::diagnostics().bannerWritten = true;
    ::diagnostics().trailerWritten = true;
    ::diagnostics().wrapWidth = UINT_MAX;
  }
  void TearDown() override {
    ::diagnostics().channel = nullptr;
    diagnosticsInUse_.restart();
    fclose(capture_);
  }
  std::string diagnostics() {
    fflush(capture_);
    rewind(capture_);
    std::string text;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, capture_)) > 0) text.append(buffer, n);
    return text;
  }
  std::string dir_;
  FILE* capture_ = nullptr;
};

TEST_F(PieChartDrawing, WedgesLegendAndBevelsInTheImage) {
  // Half the turn red from the top clockwise (the right half), a quarter blue (bottom left),
  // a wedge of 0.5 % that is not drawn, then grey for the rest (top left).
  PieChart chart;
  // The first flag asks for the wide image with the legend beside the pie; the second selects the
  // Latin-2 font.
  ASSERT_TRUE(openPieChart(&chart, (dir_ + "a.png").c_str(), true, false));
  EXPECT_EQ(drawWedge(&chart, 0.5, "first"), 0);
  EXPECT_EQ(drawWedge(&chart, 0.25, "second"), 1);
  // Returns -1 and uses up neither a colour nor a legend line. Its share is not lost: it falls to
  // the grey wedge.
  EXPECT_EQ(drawWedge(&chart, 0.005, "too small"), -1);
  drawChartCaption(&chart, "The wedges are plotted by requests.");
  // A negative share means the rest of the circle, here from three quarters round to the top.
  EXPECT_EQ(drawWedge(&chart, -1, "Other"), CHART_GREY_WEDGE);
  ASSERT_TRUE(closePieChart(&chart));

  Png png(dir_ + "a.png");
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 600);
  EXPECT_EQ(png.height(), 270);
  // The centre is at (125, 125), so this point lies 75 pixels to its right, at a quarter of the
  // turn and in the middle of the red half.
  EXPECT_EQ(png.at(200, 125), rgb(kWedgeColours[0]));
  EXPECT_EQ(png.at(130, 200), rgb(kWedgeColours[0]));  // the red half reaches the bottom
  EXPECT_EQ(png.at(70, 180), rgb(kWedgeColours[1]));
  EXPECT_EQ(png.at(70, 70), rgb(kChartGrey));
  EXPECT_EQ(png.at(125, 125), rgb(kChartBlack));    // the centre, where the radii meet
  EXPECT_EQ(png.at(10, 10), rgb(kChartWhite));      // inside the frame, outside the circle
  EXPECT_EQ(png.at(2, 100), rgb(kChartLightGrey));  // upper-left bevel
  EXPECT_EQ(png.at(597, 100), rgb(kChartGrey));     // lower-right bevel
  // Legend squares at y 41, 57, 73: red, blue, and grey (the small wedge took no line).
  EXPECT_EQ(png.at(255, 46), rgb(kWedgeColours[0]));
  EXPECT_EQ(png.at(255, 62), rgb(kWedgeColours[1]));
  EXPECT_EQ(png.at(255, 78), rgb(kChartGrey));
  // Legend lines are 16 pixels apart, so a fourth one would show here. White proves that the
  // skipped wedge left no entry.
  EXPECT_EQ(png.at(255, 94), rgb(kChartWhite));
}

TEST_F(PieChartDrawing, SmallImageAndTheNextColourAfterASkippedWedge) {
  PieChart chart;
  ASSERT_TRUE(openPieChart(&chart, (dir_ + "b.png").c_str(), false, false));
  EXPECT_EQ(drawWedge(&chart, 0.009, "below one per cent"), -1);
  EXPECT_EQ(drawWedge(&chart, 0.5, "half"), 0);  // the small one took no colour: red
  EXPECT_EQ(drawWedge(&chart, -1, "Other"), CHART_GREY_WEDGE);
  ASSERT_TRUE(closePieChart(&chart));
  Png png(dir_ + "b.png");
  ASSERT_TRUE(png.ok());
  // Without the legend the image is the bare 250 x 250 square, and the pie keeps the same centre.
  EXPECT_EQ(png.width(), 250);
  EXPECT_EQ(png.height(), 250);
  EXPECT_EQ(png.at(200, 125), rgb(kWedgeColours[0]));
  EXPECT_EQ(png.at(50, 125), rgb(kChartGrey));
}

TEST_F(PieChartDrawing, LatinOneFontBorrowsTheNearestGlyph) {
  // "a grave" (0xE0) in the Latin-1 font looks like "a acute" (0xE1) of the Latin-2 font,
  // which draws 0xE0 as "r acute".
  auto glyphPixels = [&](const char* file, const char* text, bool latin2) {
    PieChart chart;
    EXPECT_TRUE(openPieChart(&chart, (dir_ + file).c_str(), true, latin2));
    drawChartCaption(&chart, text);
    EXPECT_TRUE(closePieChart(&chart));
    Png png(dir_ + file);
    std::string bits;
    // The cell is 13 rows of 6 pixels, which gives the 78 dots of a blank one in the last check.
    // That check is needed because two empty cells would also compare equal.
    for (int y = 237; y < 250; ++y)
      for (int x = 25; x < 31; ++x) bits += png.at(x, y) == rgb(kChartBlack) ? '#' : '.';
    return bits;
  };
  const std::string latin1Grave = glyphPixels("g1.png", "\xE0", false);
  const std::string latin2Acute = glyphPixels("g2.png", "\xE1", true);
  const std::string latin2RAcute = glyphPixels("g3.png", "\xE0", true);
  EXPECT_EQ(latin1Grave, latin2Acute);
  EXPECT_NE(latin1Grave, latin2RAcute);
  EXPECT_NE(latin1Grave, std::string(78, '.'));
}

// A Request Report chart of the given wedges in a style, with the fixture's language.
struct ChartPage {
  TestLanguage language;
  Settings settings;
  ReportRun run;  // the language; no table is selected
  std::string page;

  ChartPage(OutputStyle style, const std::string& charset, const std::string& localDir) {
    charset_ = charset;
    localDir_ = localDir;
    language.strings[0] = charset_.c_str();
    language.strings[228] = "Other";
    language.strings[229] = "Other (f)";
    language.strings[230] = "Other (n)";
    language.strings[322] = "The wedges are plotted by";
    language.bind(&run);
    settings.output = style;
    settings.localChartDir = localDir_.data();
    settings.chartDir = chartDir_;
    settings.imageDir = imageDir_;
    settings.pngImages = 1;
  }
  void draw(const std::vector<std::pair<std::string, double>>& wedges, ChartBy quantity = REQUESTS,
            double total = 100) {
    PieChartData data;
    data.report = REP_REQ;
    data.quantity = quantity;
    data.total = total;
    data.quantityWord = "requests";
    for (const auto& [name, value] : wedges) offerWedge(&data.wedges, name.c_str(), value);
    MemoryStream out;
    ReportContext ctx;
    prepareContext(&ctx, out.file(), &settings, &run);
    drawPieChart(ctx, data);
    page = out.text();
  }

 private:
  std::string charset_, localDir_;
  char chartDir_[8] = "charts/";
  char imageDir_[8] = "images/";
};

TEST_F(PieChartDrawing, ImageTagsForHtmlAndXhtml) {
  ChartPage xhtml(XHTML, "ISO-8859-1", dir_);
  xhtml.draw({{"/a", 0.5}, {"/b", 0.25}});
  EXPECT_EQ(xhtml.page, "<p><img src=\"charts/req.png\" alt=\"\" /></p>\n");
  Png png(dir_ + "req.png");
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 600);

  ChartPage html(HTML, "us-ascii", dir_);
  html.draw({{"/a", 0.5}});
  EXPECT_EQ(html.page, "<p><img src=\"charts/req.png\" alt=\"\">\n");
  EXPECT_EQ(diagnostics(), "");

  ::diagnostics().debugLetters = "F";
  html.draw({{"/a", 0.5}});
  EXPECT_EQ(diagnostics(),
            "F: Opening " + dir_ + "req.png as pie chart file\nF: Closing " + dir_ + "req.png\n");
}

TEST_F(PieChartDrawing, HtmlLegendWithEscapedNames) {
  // UTF-8 cannot be drawn with the bitmap font: a 250 x 250 image, then the caption and one
  // legend line per filled wedge (the 0.5 % one has none) and the grey wedge.
  ChartPage xhtml(XHTML, "UTF-8", dir_);
  // The 0.5 % wedge takes no legend number, so /d gets sq1 and not sq2, in step with the colours
  // in the drawing.
  xhtml.draw({{"/a<b>&\"c\"", 0.5}, {"/tiny", 0.005}, {"/d", 0.25}});
  EXPECT_EQ(xhtml.page,
            "<p><img src=\"charts/req.png\" alt=\"\" /></p>\n"
            "<p><em>The wedges are plotted by requests.</em></p>\n"
            "<br /><img src=\"images/sq0.png\" alt=\"\" /> /a&lt;b&gt;&amp;&quot;c&quot;\n"
            "<br /><img src=\"images/sq1.png\" alt=\"\" /> /d\n"
            "<br /><img src=\"images/sqg.png\" alt=\"\" /> Other\n");
  Png png(dir_ + "req.png");
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 250);

  ChartPage html(HTML, "UTF-8", dir_);
  // Switches the legend squares to GIF names; the chart itself is still a PNG.
  html.settings.pngImages = 0;
  html.draw({{"/x", 0.6}});
  EXPECT_EQ(html.page,
            "<p><img src=\"charts/req.png\" alt=\"\">\n"
            "<p><em>The wedges are plotted by requests.</em></p>\n"
            "<br><img src=\"images/sq0.gif\" alt=\"\"> /x\n"
            "<br><img src=\"images/sqg.gif\" alt=\"\"> Other\n");
}

TEST_F(PieChartDrawing, ChartsLeftOutWithTheirWarnings) {
  struct Case {
    const char* id;
    std::vector<std::pair<std::string, double>> wedges;
    ChartBy quantity;
    double total;
    const char* warning;
  };
  // The reasons are tested in order: a total of 0, or of bytes below one half, is reported as
  // empty before the wedges are looked at. The last case has two wedges, but the larger, 0.009, is
  // below the one per cent needed for drawing.
  const Case cases[] = {
      {"no chart asked", {{"/a", 0.5}}, CHART_NONE, 100, ""},
      {"empty count total", {}, PAGES, 0, "In Request Report, turning off empty pie chart"},
      {"bytes below one half", {}, BYTES, 0.4, "In Request Report, turning off empty pie chart"},
      {"one wedge",
       {{"/a", 1.0}},
       REQUESTS,
       3,
       "In Request Report, turning off pie chart of only one wedge"},
      {"no wedges", {}, REQUESTS7, 3, "In Request Report, turning off pie chart with no wedges"},
      {"largest 0.9 %",
       {{"/a", 0.009}, {"/b", 0.004}},
       BYTES7,
       1000,
       "In Request Report, turning off pie chart because no wedge large enough"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    fflush(capture_);
    // Empties the capture between cases. The flush before it and the rewind after it are both
    // needed: unflushed text would land in the next case, and an old file position would leave a
    // gap of zero bytes.
    if (ftruncate(fileno(capture_), 0) != 0) FAIL();
    rewind(capture_);
    // This subdirectory is not created, so a chart that got as far as opening its file would add a
    // different warning and fail the case.
    ChartPage page(XHTML, "ISO-8859-1", dir_ + c.id + "/");
    page.draw(c.wedges, c.quantity, c.total);
    EXPECT_EQ(page.page, "");
    const std::string expected =
        *c.warning ? "ovelin: Warning R: " + std::string(c.warning) + "\n" : "";
    EXPECT_EQ(diagnostics(), expected);
  }
}

TEST_F(PieChartDrawing, UnwritableChartDirectoryGivesTheFileWarningAndNoTag) {
  // The directory does not exist, so opening the file fails. The tag must then be missing too, or
  // the page would show a broken image.
  ChartPage page(XHTML, "ISO-8859-1", dir_ + "missing/");
  page.draw({{"/a", 0.5}});
  EXPECT_EQ(page.page, "");
  EXPECT_EQ(diagnostics(), "ovelin: Warning F: Failed to open pie chart file " + dir_ +
                               "missing/req.png for writing: ignoring it\n");
}

}  // namespace
