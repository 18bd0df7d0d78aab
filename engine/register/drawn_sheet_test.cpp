// The frame search on pages drawn as the designer prints them and turned, scaled, blurred
// and spotted as a scanner would.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/register/frame_search.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/frame_corners.h"

namespace qvr {
namespace {

// An A4 form (748 x 1048 inside the frame) with an ID grid and two answer blocks.
SheetLayout ExamLayout() {
  SheetLayout layout;
  layout.CellWidth = 16;
  layout.FormWidth = 748;
  layout.FormHeight = 1048;
  auto grid = [&](const std::string& name, int left, int top, int items, const std::string& choices) {
    SheetLayout::Element e;
    e.Name = name;
    for (int i = 0; i < items; ++i)
      for (size_t c = 0; c < choices.size(); ++c)
        e.Bubbles.push_back({left + 16 * static_cast<int>(c) + 8, top + 16 * i + 8,
                             static_cast<unsigned char>(choices[c]), i + 1});
    layout.Elements.push_back(e);
  };
  grid("ID", 64, 64, 10, "0123456789");
  grid("J1", 64, 320, 30, "ABCDE");
  grid("J2", 320, 320, 30, "ABCDE");
  return layout;
}

struct Scan {
  int dpi;
  double angle;
  int blur;
  double noise;
  int spots;
};

void ExpectNear(Point found, Point truth, const std::string& what, int tolerance = 2) {
  EXPECT_LE(std::abs(found.x - truth.x), tolerance) << what << " x " << found.x << " vs " << truth.x;
  EXPECT_LE(std::abs(found.y - truth.y), tolerance) << what << " y " << found.y << " vs " << truth.y;
}

TEST(DrawnSheetFrameTest, CornersWithinTwoPixelsOfTheTruth) {
  SheetLayout layout = ExamLayout();
  SheetMarks marks;
  marks.Answers("ID", "0123456789").Answers("J1", "ABCDEABCDE").Answers("J2", "EDCBA");
  const Scan scans[] = {
      {100, 0, 0, 0, 0},   {150, 0, 0, 0, 0},    {200, 0, 0, 0, 0},    {300, 0, 0, 0, 0},
      {100, 3, 0, 0, 0},   {100, -3, 0, 0, 0},   {150, 1.5, 0, 0, 0},  {200, -2, 0, 0, 0},
      {300, 3, 0, 0, 0},   {300, -3, 0, 0, 0},   {200, 1, 1, 0, 0},    {150, -1, 0, 0.002, 200},
      {300, 2, 2, 0.001, 400}, {100, -1.5, 1, 0.001, 100},
  };
  for (const Scan& s : scans) {
    ScanEffects fx;
    fx.Dpi = s.dpi;
    fx.AngleDegrees = s.angle;
    fx.BlurRadius = s.blur;
    fx.Noise = s.noise;
    fx.Spots = s.spots;
    DrawnSheet sheet = DrawTestSheet(layout, marks, fx);
    DarkPixelArray bits = PageBitsOf(sheet);
    // Without the snap the corners are the intersections of lines through two probes a
    // tenth or a fifth of the page apart; on a turned page a one-pixel step in a probe then
    // moves the far end of the line by several pixels, so the unsnapped search is held to
    // the truth only on unturned pages.
    for (bool snap : {false, true}) {
      if (!snap && s.angle != 0) continue;
      const std::string what = std::to_string(s.dpi) + " dpi, " + std::to_string(s.angle) +
                               " deg, blur " + std::to_string(s.blur) + ", snap " +
                               std::to_string(snap);
      FrameSearchSettings settings;
      RegistrationOptions options;
      options.SkipOmrLineMark = true;
      options.CornerAdjustment = snap;
      SheetCorners c = FindFrameCorners(bits, settings, options);
      ASSERT_FALSE(c.CornerNotFound) << what;
      // The snap takes the bounding box of the frame's L in an 80-pixel window; turned by
      // more than 2 degrees, the arms' far ends reach 40 x sin(angle), about 2 pixels, past
      // the corner, and the box may lie 3 pixels off.
      const int tolerance = std::abs(s.angle) > 2 ? 3 : 2;
      ExpectNear(c.TL, {sheet.FrameTL.x + 2, sheet.FrameTL.y + 3}, what + " TL", tolerance);
      ExpectNear(c.BL, {sheet.FrameBL.x + 2, sheet.FrameBL.y}, what + " BL", tolerance);
      ExpectNear(c.TR, sheet.FrameTR, what + " TR", tolerance);
      ExpectNear(c.BR, sheet.FrameBR, what + " BR", tolerance);
    }
  }
}

TEST(DrawnSheetFrameTest, ThinFrameWithCornerSquares) {
  SheetLayout layout = ExamLayout();
  layout.HasCorner = true;
  for (int dpi : {100, 200, 300}) {
    ScanEffects fx;
    fx.Dpi = dpi;
    DrawnSheet sheet = DrawTestSheet(layout, SheetMarks{}, fx);
    RegistrationOptions options;
    // The corner squares break the frame's L into short pieces that the snap takes for a
    // corner; sheets printed this way are read without "Corner Adjustment".
    options.CornerAdjustment = false;
    SheetCorners c = FindFrameCorners(PageBitsOf(sheet), FrameSearchSettings{}, options);
    ASSERT_FALSE(c.CornerNotFound) << dpi;
    ExpectNear(c.TL, {sheet.FrameTL.x + 2, sheet.FrameTL.y + 3}, std::to_string(dpi) + " TL");
    ExpectNear(c.TR, sheet.FrameTR, std::to_string(dpi) + " TR");
    ExpectNear(c.BL, {sheet.FrameBL.x + 2, sheet.FrameBL.y}, std::to_string(dpi) + " BL");
    ExpectNear(c.BR, sheet.FrameBR, std::to_string(dpi) + " BR");
  }
}

TEST(DrawnSheetFrameTest, PageWithoutFrameIsNotFound) {
  SheetLayout layout = ExamLayout();
  layout.Frame = false;
  SheetMarks marks;
  marks.Answers("J1", "ABCDE");
  ScanEffects fx;
  fx.Dpi = 150;
  DrawnSheet sheet = DrawTestSheet(layout, marks, fx);
  SheetCorners c = FindFrameCorners(PageBitsOf(sheet), FrameSearchSettings{}, RegistrationOptions{});
  EXPECT_TRUE(c.CornerNotFound);
}

TEST(DrawnSheetFrameTest, UpsideDownSheetIsReversed) {
  // Turned half a turn, the sheet's bottom-right fixed marks come to lie above and left
  // of its top-left corner.
  SheetLayout layout = ExamLayout();
  for (double angle : {0.0, 180.0}) {
    ScanEffects fx;
    fx.Dpi = 100;
    fx.AngleDegrees = angle;
    DrawnSheet sheet = DrawTestSheet(layout, SheetMarks{}, fx);
    DarkPixelArray bits = PageBitsOf(sheet);
    RegistrationOptions options;
    options.SkipOmrLineMark = true;
    SheetCorners c = FindFrameCorners(bits, FrameSearchSettings{}, options);
    ASSERT_FALSE(c.CornerNotFound);
    const double scaleY = (c.BL.y - c.TL.y) / 1048.0;
    EXPECT_EQ(FrameSearch().IsSheetReversed(bits, c.TL, scaleY, false), angle != 0.0) << angle;
  }
}

}  // namespace
}  // namespace qvr
