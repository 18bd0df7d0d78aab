/*
 * Tests the colour drop-out step by step on small synthetic 24-bit pages. It covers the table and
 * distance values for fixed colours, the channel test, the mode choice, the frame search and its
 * band, and border cleaning. It also runs both saving entry points against real files in a
 * temporary folder. Each case builds its page with Colour and FillRect and checks single pixels
 * against kBlack, kWhite or a kept colour.
 */
#include "engine/extract/colour_dropout.h"

#include <gtest/gtest.h>

#include "engine/core/page.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Builds a 24-bit page filled with one colour, white by default.
Bitmap Colour(int w, int h, RgbColor fill = kWhite) {
  Bitmap b(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, fill);
  return b;
}

// Bounds are inclusive on all four sides, so (50, 60, 52, 340) paints a bar 3 pixels wide.
void FillRect(Bitmap& b, int l, int t, int r, int bottom, RgbColor c) {
  for (int y = t; y <= bottom; ++y)
    for (int x = l; x <= r; ++x) b.SetPixel(x, y, c);
}

// Holds the expected table entry (Y, D1, D2), the expected distance d, and whether modes 1 and 2
// paint the colour black.
struct ColourCase {
  RgbColor colour;
  int Y, D1, D2, d;
  bool mode1Black, mode2Black;
};

TEST(DropOutTable, ColoursUnderTheDistanceAndLuminanceModes) {
  // Grey 128 shows the two modes disagree: its distance of 285 makes it black under mode 1, but
  // its Y of 128 is above 94, so mode 2 leaves it white.
  const ColourCase cases[] = {
      {{255, 255, 255}, 252, 47, 0, 138, false, false},
      {{0, 0, 0}, 0, 0, 0, 437, true, true},
      {{128, 128, 128}, 128, 24, 0, 285, true, false},
      {{200, 200, 200}, 200, 37, 0, 200, false, false},
      {{255, 200, 200}, 216, 73, 0, 148, false, false},
      {{255, 0, 0}, 75, 177, 0, 351, true, true},
  };
  // Zero margins keep RepairFrameEdges inside the 30-pixel page. A page shorter than 121 rows
  // gives FindFrame nothing to find, so mode 1 tests every pixel.
  DropOutSettings s;
  s.ManualCornerMode = false;
  s.MarginLeft = s.MarginRight = s.MarginTop = s.MarginBottom = 0;
  const ColourDropOut drop(s);
  for (const ColourCase& c : cases) {
    const DropOutEntry& e = DropOutTable(c.colour.r, c.colour.g, c.colour.b);
    EXPECT_EQ(e.Y, c.Y) << int(c.colour.r) << "," << int(c.colour.g);
    EXPECT_EQ(e.D1, c.D1);
    EXPECT_EQ(e.D2, c.D2);
    EXPECT_EQ(DropOutDistance(c.colour.r, c.colour.g, c.colour.b), c.d);
    // Mode 1 on a page without a frame covers the whole page.
    Bitmap one = Colour(30, 30, c.colour);
    drop.DropOutByDistance(one);
    EXPECT_EQ(one.Pixel(15, 15), c.mode1Black ? kBlack : kWhite);
    Bitmap two = Colour(30, 30, c.colour);
    drop.DropOutByLuminance(two);
    EXPECT_EQ(two.Pixel(15, 15), c.mode2Black ? kBlack : kWhite);
  }
}

TEST(DropOutByChannel, TheChosenChannelAgainstTheLevel) {
  struct Case {
    int dropColor;
    RgbColor colour;
    bool black;
  } cases[] = {
      {1, {250, 40, 40}, false}, {1, {150, 150, 150}, true}, {0, {250, 40, 40}, false},
      {0, {150, 150, 150}, true}, {2, {250, 40, 40}, true},  {3, {40, 40, 250}, false},
      {3, {250, 250, 40}, true},
  };
  // Level 195 throughout: (250, 250, 40) is black under blue because 40 < 195, and grey 150 is
  // black under every colour choice.
  for (const Case& c : cases) {
    DropOutSettings s;
    s.DropOutLevel = 195;
    s.DropOutColour = c.dropColor;
    Bitmap b = Colour(4, 4, c.colour);
    ColourDropOut(s).DropOutByChannel(b);
    EXPECT_EQ(b.Pixel(1, 1), c.black ? kBlack : kWhite) << c.dropColor;
  }
}

// Outside manual mode BlackFrame has no effect, and ScanColorMode 7 comes back unchanged.
TEST(ColourDropOut, ModeChoice) {
  struct Case {
    bool manual, blackFrame, vmr;
    int scanColorMode, mode;
  } cases[] = {
      {true, false, false, 2, 1},  {true, true, false, 2, 11},  {false, false, true, 2, 11},
      {false, false, false, 2, 2}, {false, false, false, 1, 1}, {false, true, false, 11, 11},
      {false, false, false, 7, 7},
  };
  for (const Case& c : cases) {
    DropOutSettings s;
    s.ManualCornerMode = c.manual;
    s.BlackFrame = c.blackFrame;
    s.MarkerBasedReference = c.vmr;
    s.ScanColorMode = c.scanColorMode;
    EXPECT_EQ(ColourDropOut(s).ChooseMode(), c.mode);
  }
}

// Grey 150 is dark by luminance, so the 3-pixel rectangle is the frame. The seed in row 120 is
// column 50, because the speck at (20, 30) lies in another row.
TEST(FindFrame, BlackensTheFrameAndDropsOutInsideIt) {
  Bitmap page = Colour(400, 400);
  const RgbColor grey{150, 150, 150};
  FillRect(page, 50, 60, 350, 62, grey);    // top
  FillRect(page, 50, 338, 350, 340, grey);  // bottom
  FillRect(page, 50, 60, 52, 340, grey);    // left
  FillRect(page, 348, 60, 350, 340, grey);  // right
  page.SetPixel(20, 30, grey);                      // a dark speck outside
  page.SetPixel(25, 30, RgbColor{230, 230, 230});   // a light one
  page.SetPixel(200, 200, RgbColor{255, 200, 200}); // printed drop-out colour inside
  page.SetPixel(210, 200, RgbColor{60, 60, 70});    // pencil inside
  page.SetPixel(53, 200, RgbColor{255, 230, 230});  // inside the 4-pixel band: kept
  DropOutSettings s;
  const ColourDropOut drop(s);
  // FindFrame paints in place, so it runs on a copy and page keeps its colours for the
  // DropOutByDistance checks below.
  Bitmap framed = page;
  const DropOutFrame f = drop.FindFrame(framed);
  ASSERT_TRUE(f.Found);
  EXPECT_EQ(f.Left, 50);
  EXPECT_EQ(f.Top, 60);
  EXPECT_EQ(f.Right, 350);
  // Bottom is one past the last frame row, 340.
  EXPECT_EQ(f.Bottom, 341);
  EXPECT_EQ(framed.Pixel(51, 200), kBlack);
  EXPECT_EQ(framed.Pixel(20, 30), kBlack);
  EXPECT_EQ(framed.Pixel(25, 30), kWhite);

  // The distance pass finds the frame itself and tests only columns 54 to 346 and rows 64 to 337.
  drop.DropOutByDistance(page);
  EXPECT_EQ(page.Pixel(200, 200), kWhite);
  EXPECT_EQ(page.Pixel(210, 200), kBlack);
  // Column 53 lies in the 4-pixel band, so its colour survives unchanged; column 54 is the first
  // one tested.
  EXPECT_EQ(page.Pixel(53, 200), (RgbColor{255, 230, 230}));
  EXPECT_EQ(page.Pixel(54, 200), kWhite);
  // Column 349 is outside the tested range, so this pixel was blackened by FindFrame, not by the
  // distance test.
  EXPECT_EQ(page.Pixel(349, 100), kBlack);
}

TEST(FindFrame, APageWithoutASeedIsDroppedOutWhole) {
  // Nothing dark in row 120, and a page of only 100 rows.
  for (int height : {400, 100}) {
    Bitmap page = Colour(200, height);
    page.SetPixel(5, 50, RgbColor{255, 200, 200});
    page.SetPixel(6, 50, RgbColor{40, 40, 40});
    const ColourDropOut drop{DropOutSettings{}};
    Bitmap copy = page;
    EXPECT_FALSE(drop.FindFrame(copy).Found);
    drop.DropOutByDistance(page);
    EXPECT_EQ(page.Pixel(5, 50), kWhite);
    EXPECT_EQ(page.Pixel(6, 50), kBlack);
  }
}

// Negative margins and margins larger than the page push the edge walks outside the bitmap. The
// test has no expectations and checks only that the steps run on squares of 1, 8 and 25 pixels.
TEST(ColourDropOut, SmallPicturesAndWideMarginsStayInside) {
  DropOutSettings s;
  s.MarginLeft = 50;
  s.MarginRight = -20;
  s.MarginTop = 40;
  s.MarginBottom = -30;
  const ColourDropOut drop(s);
  for (int w : {1, 8, 25}) {
    Bitmap b = Colour(w, w, RgbColor{100, 100, 100});
    drop.DropOutByLuminance(b);
    drop.CleanBorder(b);
    Bitmap c = Colour(w, w, RgbColor{100, 100, 100});
    drop.DropOutByDistance(c);
  }
}

// On the black page the first pixel of each walk is already black, so nothing is whitened, and the
// white hole stays white.
TEST(CleanBorder, WhitensTheMarginUpToTheFirstBlack) {
  Bitmap b = Colour(100, 100, kBlack);
  FillRect(b, 30, 40, 70, 60, kWhite);  // a hole: not reached from the border
  FillRect(b, 10, 50, 20, 50, kBlack);
  ColourDropOut(DropOutSettings{}).CleanBorder(b);
  EXPECT_EQ(b.Pixel(50, 50), kWhite);  // already white
  EXPECT_EQ(b.Pixel(5, 5), kBlack);    // the outer ten columns are left alone
  EXPECT_EQ(b.Pixel(15, 5), kBlack);   // the first pixel is black: nothing whitened
  // An unthresholded grey page has no red byte of 0, so the walks whiten up to the single black
  // pixel. Column 5 of row 50 is reached by neither walk and stays grey.
  Bitmap w = Colour(100, 100, RgbColor{120, 120, 120});
  w.SetPixel(50, 50, kBlack);
  ColourDropOut(DropOutSettings{}).CleanBorder(w);
  EXPECT_EQ(w.Pixel(30, 50), kWhite);
  EXPECT_EQ(w.Pixel(50, 50), kBlack);
  EXPECT_EQ(w.Pixel(5, 50), (RgbColor{120, 120, 120}));
}

// A marker-based reference outside manual mode sends DropOutAndSave to the channel test with level
// 195 and colour 0. The dark square is below the level in all channels and the pink one is not, so
// only the dark square turns black after the JPEG round trip.
TEST(DropOutAndSave, AColourJpegBecomesA1BitGif) {
  TempDir dir;
  Bitmap scan = Colour(300, 300);
  FillRect(scan, 100, 100, 140, 140, RgbColor{30, 30, 30});
  FillRect(scan, 200, 100, 240, 140, RgbColor{255, 190, 190});
  const fs::path jpg = dir.path() / "image.jpg";
  SavePictureFile(scan, jpg);
  Bitmap picture = LoadPictureFile(jpg);
  ASSERT_EQ(picture.Format(), PixelFormat::pf24bit);
  DropOutSettings s;
  s.ManualCornerMode = false;
  s.MarkerBasedReference = true;
  const fs::path written = ColourDropOut(s).DropOutAndSave(picture, jpg);
  EXPECT_EQ(written, dir.path() / "image.gif");
  const Bitmap gif = LoadPictureFile(written);
  EXPECT_EQ(gif.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(gif.Pixel(120, 120), kBlack);
  EXPECT_EQ(gif.Pixel(220, 120), kWhite);
  EXPECT_EQ(gif.Pixel(50, 50), kWhite);
}

// Writes correction, ID and type tags into a blank 1-bit page, then re-reads the page from a
// colour copy. The saved page must show the new dark square and still yield every tag.
TEST(DropOutFromSource, OverwritesThePageAndKeepsItsTags) {
  TempDir dir;
  const fs::path gif = dir.path() / "image.gif";
  Bitmap old(600, 400, PixelFormat::pf1bit);
  SavePictureFile(old, gif);
  SheetCorners corners{{10, 20}, {500, 22}, {12, 380}, {502, 382}, false};
  Bitmap page = LoadPictureFile(gif);
  WriteCorrectionTag(gif, page, CorrectionTagValues(corners, 18, 2));
  WriteIdTag(gif, "12345", "ANNA");
  WriteTypeTag(gif, "B");

  fs::create_directories(dir.path() / "sourceedit");
  Bitmap colour = Colour(600, 400);
  FillRect(colour, 300, 200, 320, 220, RgbColor{20, 20, 20});
  SavePictureFile(colour, dir.path() / "sourceedit" / "image.jpg");

  ColourDropOut drop{DropOutSettings{}};
  // No sourceedit/other.jpg exists, so loading fails.
  EXPECT_FALSE(drop.LoadColorSource(dir.path() / "other.gif"));
  ASSERT_TRUE(drop.LoadColorSource(gif));
  // view starts empty; DropOutFromSource replaces it with the colour copy.
  Bitmap view;
  drop.DropOutFromSource(view, gif);
  const Bitmap saved = LoadPictureFile(gif);
  EXPECT_EQ(saved.Pixel(310, 210), kBlack);
  SheetCorners read;
  ExtractorOptions options;
  EXPECT_TRUE(ReadCorrectionTag(saved, read, options));
  EXPECT_EQ(read.BR, (Point{502, 382}));
  std::string id, name, type;
  EXPECT_TRUE(ReadIdTag(saved, id, name));
  EXPECT_EQ(id, "12345");
  EXPECT_EQ(name, "ANNA");
  EXPECT_TRUE(ReadTypeTag(saved, type));
  EXPECT_EQ(type, "B");
}

}  // namespace
}  // namespace qvr
