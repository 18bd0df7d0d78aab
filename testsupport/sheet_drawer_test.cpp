/*
 * Checks the drawer on pages whose truth is known: a small layout of one element with five items
 * of four options, and a template file the test writes itself. Each test draws a page with
 * DrawTestSheet and then finds the marks again through TemplateToImage, DesignToImage, the
 * reported frame corners or the saved file. It compares what it finds with what SheetMarks asked
 * for. The ink test measures drawn characters with InkOf, which maps every dark pixel back to
 * template pixels.
 */
#include "testsupport/sheet_drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "engine/image/picture_file.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// A 400 x 300 frame holding element J1. Option c of item i (1 to 5) is centred at (40 + 16c + 8,
// 40 + 16i + 8), so item 1 option A sits at (48, 64).
SheetLayout SmallLayout() {
  SheetLayout layout;
  layout.FormWidth = 400;
  layout.FormHeight = 300;
  SheetLayout::Element e;
  e.Name = "J1";
  for (int item = 1; item <= 5; ++item)
    for (int c = 0; c < 4; ++c) e.Bubbles.push_back({40 + 16 * c + 8, 40 + 16 * item + 8, "ABCD"[c], item});
  layout.Elements.push_back(e);
  return layout;
}

// Whether the image pixel nearest to p, found by rounding both coordinates, is darker than grey
// 128.
bool DarkAt(const DrawnSheet& s, QPointF p) {
  return qGray(s.Image.pixel(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())))) < 128;
}

TEST(SheetDrawerTest, FilledBubblesLieAtTheTemplatePointsOnTheTurnedPage) {
  SheetMarks marks;
  // The lower-case name checks that element names match without regard to case. The blank leaves
  // item 3 empty, so A, B, D and C fill items 1, 2, 4 and 5.
  marks.Answers("j1", "AB D").Mark("J1", 5, 'C');
  for (double angle : {0.0, 2.5, -3.0}) {
    for (int dpi : {100, 300}) {
      ScanEffects fx;
      fx.Dpi = dpi;
      fx.AngleDegrees = angle;
      fx.ShiftX = 7;
      fx.ShiftY = -4;
      DrawnSheet s = DrawTestSheet(SmallLayout(), marks, fx);
      // At 100 dpi the scale is 100 / 96 x 0.9, about 0.94; at 300 dpi it is about 2.81.
      EXPECT_NEAR(s.Scale, dpi / 96.0 * 0.9, 1e-9);
      for (int item = 1; item <= 5; ++item) {
        for (int c = 0; c < 4; ++c) {
          // On the turned and shifted page each bubble centre must be dark exactly when it was
          // marked, so unmarked bubbles must read light there.
          const QPointF p = s.TemplateToImage(40 + 16 * c + 8, 40 + 16 * item + 8);
          const bool marked = marks.IsMarked("J1", item, "ABCD"[c]);
          EXPECT_EQ(DarkAt(s, p), marked) << angle << " " << dpi << " item " << item << " " << c;
        }
      }
      // Only the unturned page is probed at the frame, 20 pixels along each edge from the corner:
      // on the outermost dark line, and one pixel outside it.
      if (angle == 0) {
        // The frame's outermost pixels are dark, their outside neighbours light.
        auto grey = [&](int x, int y) { return qGray(s.Image.pixel(x, y)); };
        EXPECT_LT(grey(s.FrameTL.x, s.FrameTL.y + 20), 128) << dpi;
        EXPECT_GE(grey(s.FrameTL.x - 1, s.FrameTL.y + 20), 128) << dpi;
        EXPECT_LT(grey(s.FrameTL.x + 20, s.FrameTL.y), 128) << dpi;
        EXPECT_GE(grey(s.FrameTL.x + 20, s.FrameTL.y - 1), 128) << dpi;
        EXPECT_LT(grey(s.FrameBR.x, s.FrameBR.y - 20), 128) << dpi;
        EXPECT_GE(grey(s.FrameBR.x + 1, s.FrameBR.y - 20), 128) << dpi;
        EXPECT_LT(grey(s.FrameBR.x - 20, s.FrameBR.y), 128) << dpi;
        EXPECT_GE(grey(s.FrameBR.x - 20, s.FrameBR.y + 1), 128) << dpi;
      }
    }
  }
}

TEST(SheetDrawerTest, SavesGifPngAndJpegThatReadBack) {
  const char* home = std::getenv("QVR_HOME");
  // QVR_HOME, when set, chooses where the pages are kept; otherwise they go to the temporary
  // directory.
  const fs::path dir = (home ? fs::path(home) : fs::temp_directory_path()) / "sheet_drawer";
  fs::create_directories(dir);
  ScanEffects fx;
  fx.Dpi = 150;
  fx.Noise = 0.001;
  fx.Spots = 50;
  DrawnSheet s = DrawTestSheet(SmallLayout(), SheetMarks().Answers("J1", "ABCDA"), fx);
  for (const char* name : {"page.gif", "page.png", "page.jpg"}) {
    const fs::path path = dir / name;
    SaveTestSheet(s, path);
    Bitmap back = LoadPictureFile(path);
    EXPECT_EQ(back.Width(), s.Image.width()) << name;
    EXPECT_EQ(back.Height(), s.Image.height()) << name;
    // With the default Auto colours only the GIF comes back 1-bit; PNG and JPEG keep grey.
    EXPECT_EQ(back.Format() == PixelFormat::pf1bit, std::string(name) == "page.gif") << name;
    // Template point (48, 64) is item 1 option A, which "ABCDA" fills, so it must read dark in
    // every format despite the noise, the spots and JPEG's loss.
    const QPointF p = s.TemplateToImage(48, 64);
    RgbColor c = back.Pixel(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    EXPECT_LT(c.r, 128) << name;
  }
  EXPECT_THROW(SaveTestSheet(s, dir / "page.xyz"), ImageError);
}

TEST(SheetDrawerTest, TheSameSeedGivesTheSamePage) {
  ScanEffects fx;
  fx.Dpi = 100;
  fx.Noise = 0.01;
  fx.Spots = 30;
  fx.BlurRadius = 1;
  const DrawnSheet a = DrawTestSheet(SmallLayout(), SheetMarks{}, fx);
  const DrawnSheet b = DrawTestSheet(SmallLayout(), SheetMarks{}, fx);
  fx.Seed = 2;
  const DrawnSheet c = DrawTestSheet(SmallLayout(), SheetMarks{}, fx);
  // Two draws with seed 1 must match pixel for pixel, and seed 2 must change the random noise or
  // spots.
  EXPECT_EQ(a.Image, b.Image);
  EXPECT_NE(a.Image, c.Image);
}

TEST(SheetDrawerTest, PageBitsFollowTheGreyImage) {
  DrawnSheet s = DrawTestSheet(SmallLayout(), SheetMarks().Answers("J1", "A"), ScanEffects{});
  DarkPixelArray bits = PageBitsOf(s);
  ASSERT_EQ(bits.Width(), s.Image.width());
  const QPointF p = s.TemplateToImage(48, 64);
  EXPECT_TRUE(bits.Get(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))));
  // The default effects draw at 200 dpi, a scale of 1.875. Pixel (2, 2) then lies in the paper's
  // 2G margin, about 60 image pixels wide, so its bit is clear.
  EXPECT_FALSE(bits.Get(2, 2));
}

// The ink of a picture of handwriting as drawn, in template pixels: its middle, how far the
// middle of its top rows lies right of that of its bottom rows for each pixel between them,
// its height, and how many dark pixels.
struct InkSeen {
  QPointF middle;
  double lean = 0;
  double height = 0;
  int dark = 0;
};

// Scans the whole image, so the page must hold no ink but the character's. With no dark pixel,
// middle, lean and height stay zero.
InkSeen InkOf(const DrawnSheet& s) {
  const QTransform back = s.DesignToImage.inverted();
  InkSeen seen;
  std::map<int, std::pair<double, int>> rows;  // image row: sum of x, count
  int top = s.Image.height(), bottom = -1;
  double sx = 0, sy = 0;
  for (int y = 0; y < s.Image.height(); ++y)
    for (int x = 0; x < s.Image.width(); ++x) {
      if (qGray(s.Image.pixel(x, y)) >= 128) continue;
      // Pixel centres are mapped back to design pixels and the template origin is taken off,
      // giving the same template pixels as FirstCell.
      const QPointF t = back.map(QPointF(x + 0.5, y + 0.5)) - s.TemplateOrigin;
      sx += t.x();
      sy += t.y();
      ++seen.dark;
      rows[y].first += t.x();
      ++rows[y].second;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (seen.dark == 0) return seen;
  seen.middle = QPointF(sx / seen.dark, sy / seen.dark);
  // The mean of the three rows at each end, against a ragged last row.
  auto meanX = [&](int from, int step) {
    double sum = 0;
    int n = 0;
    for (int y = from, k = 0; k < 3; y += step, ++k) {
      sum += rows[y].first;
      n += rows[y].second;
    }
    return sum / n;
  };
  // The top and bottom groups have their middles at rows top + 1 and bottom - 1, which are bottom
  // - top - 2 image rows apart; dividing by Scale turns that into design pixels. The lean is
  // positive when the top lies right of the bottom.
  seen.lean = (meanX(top, 1) - meanX(bottom, -1)) / ((bottom - top - 2) / s.Scale);
  // The rows spanned, counting both ends, in design pixels: at 200 dpi an ink one cell tall spans
  // 30 rows, which is 16 design pixels.
  seen.height = (bottom - top + 1) / s.Scale;
  return seen;
}

// A pupil's hand puts a picture of handwriting off the middle of its cell, leaning, and with
// broader or finer strokes, and keeps its height; here a bar 3 of 10 pixels wide and 20
// tall, written one cell tall into the first column of a field at 200 dpi.
TEST(SheetDrawerTest, InkedHandsMoveLeanAndBroadenTheInk) {
  // A 10 x 24 picture whose ink fills columns 4 to 6 and rows 2 to 21. Written one cell tall, its
  // 20 ink rows become 16 design pixels, 0.8 for each picture pixel, and the bar is 2.4 wide,
  // below the 0.9-cell limit.
  InkedCharacter bar;
  bar.Width = 10;
  bar.Height = 24;
  bar.Ink.assign(static_cast<size_t>(bar.Width * bar.Height), 0);
  for (int y = 2; y < 22; ++y)
    for (int x = 4; x < 7; ++x) bar.Ink[static_cast<size_t>(y * bar.Width + x)] = 255;
  SheetLayout layout;
  layout.FormWidth = 200;
  layout.FormHeight = 100;
  // With no frame and no footer the written bar is the only ink that InkOf finds.
  layout.Frame = false;
  layout.Footer = false;
  const double G = 16;
  const QPointF first(40, 40);
  // The column's middle: one cell right of the first cell's centre, a quarter cell below it.
  const QPointF column = first + QPointF(G, G / 4);
  auto draw = [&](const InkedHand& hand) {
    ScanEffects fx;
    fx.Dpi = 200;
    return InkOf(DrawTestSheet(layout, SheetMarks().Write(first, G, {bar}, hand), fx));
  };
  InkedHand plain;
  const InkSeen centred = draw(plain);
  ASSERT_GT(centred.dark, 0);
  EXPECT_NEAR(centred.middle.x(), column.x(), 1.0);
  EXPECT_NEAR(centred.middle.y(), column.y(), 1.0);
  EXPECT_NEAR(centred.lean, 0, 0.5);
  EXPECT_NEAR(centred.height, G, 1.0);

  struct Case {
    const char* name;
    QPointF shift;  // cells
    double slant;
    double stroke;
  };
  const Case cases[] = {
      {"moved right and up", {0.15, -0.2}, 0, 0},
      {"moved left and down", {-0.1, 0.25}, 0, 0},
      {"leaning right", {}, 0.25, 0},
      {"leaning left", {}, -0.2, 0},
      {"broader", {}, 0, 1.0},
      {"finer", {}, 0, -0.75},
  };
  for (const Case& c : cases) {
    InkedHand hand;
    hand.Shifts = {c.shift};
    hand.Slant = c.slant;
    hand.Stroke = c.stroke;
    const InkSeen seen = draw(hand);
    SCOPED_TRACE(c.name);
    // Shifts are in cells: {0.15, -0.2} moves the ink 2.4 design pixels right and 3.2 up.
    EXPECT_NEAR(seen.middle.x() - centred.middle.x(), c.shift.x() * G, 0.3);
    EXPECT_NEAR(seen.middle.y() - centred.middle.y(), c.shift.y() * G, 0.3);
    EXPECT_NEAR(seen.lean, c.slant, 0.05);
    // A broader stroke reaches as much further at the bar's ends as at its sides: the
    // picture's 20 rows stand one cell tall.
    EXPECT_NEAR(seen.height, G + 2 * c.stroke * G / 20, 1.0);
    // The bar is 3 pixels of the picture wide: 5 broader, 1.5 finer.
    if (c.stroke > 0) {
      // With stroke 1 the 3-pixel bar grows to 5, which is 5/3 of the plain count. At -0.75 it
      // narrows to 1.5, half the count, below 2/3.
      EXPECT_GT(seen.dark, centred.dark * 3 / 2);
    } else if (c.stroke < 0) {
      EXPECT_LT(seen.dark, centred.dark * 2 / 3);
    }
  }
}

}  // namespace
}  // namespace qvr

#include <fstream>

#include "engine/register/frame_search.h"
#include "engine/template/template_loader.h"
#include "testsupport/frame_corners.h"

namespace qvr {
namespace {

// A two-element template with CRLF line ends. Its text rows give ID the options 0 to 9 and J1 the
// options A to E.
const char* kExamTemplate =
    "[Global]\r\n"
    "Version=2_15_12\r\n"
    "form_width=748\r\n"
    "form_height=1048\r\n"
    "region=0\r\n"
    "cell_width=16\r\n"
    "PageType=1\r\n"
    "Element=ID,J1,\r\n"
    "[ID]\r\n"
    "type=6\r\n"
    "left=64\r\n"
    "top=64\r\n"
    "col=5\r\n"
    "row=10\r\n"
    "text=0123456789\r\n"
    "horizontal=0\r\n"
    "[J1]\r\n"
    "type=0\r\n"
    "left=64\r\n"
    "top=320\r\n"
    "col=6\r\n"
    "row=10\r\n"
    "number=1\r\n"
    "text=ABCDE\r\n"
    "horizontal=1\r\n";

// Removes the folder and makes it again, so files left by an earlier run cannot make a test pass.
fs::path TestFolder(const std::string& name) {
  const char* home = std::getenv("QVR_HOME");
  fs::path dir = (home ? fs::path(home) : fs::temp_directory_path()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(SheetDrawerTemplateTest, DrawsATemplateFileThatRegistersAndShowsItsMarks) {
  const fs::path dir = TestFolder("drawer_template");
  const fs::path qvr = dir / "exam.qvr";
  std::ofstream(qvr, std::ios::binary) << kExamTemplate;

  SheetMarks marks;
  // Five ID digits and nine J1 answers make the 14 marks counted below; the blank at index 5
  // leaves item 6 empty.
  marks.Answers("ID", "40213").Answers("J1", "ABCDE EDCB");
  ScanEffects fx;
  fx.Dpi = 150;
  fx.AngleDegrees = -1;
  const fs::path page = dir / "exam" / "page1.gif";
  fs::create_directories(page.parent_path());
  DrawnSheet sheet = DrawTestSheetFile(qvr, marks, fx, page);

  // The page file reads back and its frame registers where the drawer says it lies.
  Bitmap back = LoadPictureFile(page);
  // Auto colours save the GIF as 1-bit.
  ASSERT_EQ(back.Format(), PixelFormat::pf1bit);
  DarkPixelArray bits(back.Width(), back.Height());
  // A dark pixel is one whose bit is clear, as the check of the cells below also takes it, so each
  // bit is inverted for the frame search.
  for (int y = 0; y < back.Height(); ++y)
    for (int x = 0; x < back.Width(); ++x) bits.Set(x, y, !back.Bit(x, y));
  TemplateModel model;
  ASSERT_TRUE(LoadTemplate(qvr, model).ok);
  RegistrationOptions options;
  options.SkipOmrLineMark = true;
  // On the read-back page, turned by -1 degree, the frame search must find the corners within 2
  // pixels of where the drawer reports them.
  SheetCorners c = FindFrameCorners(bits, FrameSettingsOf(model), options);
  ASSERT_FALSE(c.CornerNotFound);
  EXPECT_LE(std::abs(c.TR.x - sheet.FrameTR.x), 2);
  EXPECT_LE(std::abs(c.BL.y - sheet.FrameBL.y), 2);

  // Every cell of the model is dark exactly when it was marked.
  int marked = 0;
  for (int n = 1; n <= model.ElementCount; ++n) {
    for (const BubbleCell& cell : model.ElementCells[n]) {
      const QPointF p = sheet.TemplateToImage(cell.X, cell.Y);
      const bool want = marks.IsMarked(model.ElementName[n], cell.OutputIndex, cell.Option);
      marked += want;
      EXPECT_EQ(!back.Bit(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))), want)
          << model.ElementName[n] << " item " << cell.OutputIndex << " " << char(cell.Option);
    }
  }
  // 5 + 9 marks: every mark asked for must fall on a cell of the model, or the count comes out
  // short.
  EXPECT_EQ(marked, 14);
}

TEST(SheetDrawerTemplateTest, UnusableTemplateIsAClearError) {
  const fs::path dir = TestFolder("drawer_bad_template");
  const fs::path qvr = dir / "broken.qvr";
  // An Element row with no names makes loading fail, and DrawTestSheet throws std::runtime_error
  // rather than drawing.
  std::ofstream(qvr, std::ios::binary) << "[Global]\r\ncell_width=16\r\nElement=\r\n";
  EXPECT_THROW(DrawTestSheet(qvr, SheetMarks{}, ScanEffects{}), std::runtime_error);
  // A missing template throws before SaveTestSheet is reached, so no page file is written.
  EXPECT_THROW(DrawTestSheetFile(dir / "missing.qvr", SheetMarks{}, ScanEffects{}, dir / "missing.gif"),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "missing.gif"));
}

}  // namespace
}  // namespace qvr
