#include "engine/register/corner_snap.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr {
namespace {

void DarkRect(SnapBitmap& b, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) b.SetPixel(x, y, 0, 0, 0);
}

void DarkRect(DarkPixelArray& bits, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) bits.Set(x, y, true);
}

struct SnapSink : EngineUi {
  std::string caption;
  bool shown = false;
  int calls = 0;
  void CornerSnapWindow(const std::vector<uint8_t>& bgr, int w, int h, const std::string& c,
                        bool show) override {
    EXPECT_EQ(bgr.size(), static_cast<size_t>(w) * h * 3);
    caption = c;
    shown = show;
    ++calls;
  }
};

TEST(CornerSnapTest, FrameCornerMovesThePointToTheOuterCornerOfTheL) {
  // Frame lines 3 pixels wide running right and down from (500, 400); the fitted corner
  // came out 4 pixels right of and 3 below it.
  DarkPixelArray page(1000, 1000);
  DarkRect(page, 500, 400, 999, 402);
  DarkRect(page, 500, 400, 502, 999);
  SnapSink sink;
  CornerSnap snap(sink);
  EXPECT_EQ(snap.SnapCorner(page, {504, 403}, true), (Point{500, 400}));
  EXPECT_EQ(sink.caption, "504 403 36 37");
  EXPECT_TRUE(sink.shown);
  // Cross-hair through the result, in red.
  EXPECT_EQ(snap.Picture().Red(10, 37), 255);
  EXPECT_EQ(snap.Picture().bgr[(37 * 80 + 10) * 3], 0);

  // The top-right corner: the L runs left and down; the box's right edge is the corner.
  DarkPixelArray right(1000, 1000);
  DarkRect(right, 0, 400, 600, 402);
  DarkRect(right, 598, 400, 600, 999);
  EXPECT_EQ(snap.SnapCorner(right, {597, 401}, false), (Point{600, 400}));
  EXPECT_FALSE(sink.shown);
}

TEST(CornerSnapTest, StraightLinesAndSolidShapesAreNoCorner) {
  SnapSink sink;
  CornerSnap snap(sink);
  DarkPixelArray line(1000, 1000);
  DarkRect(line, 0, 400, 999, 402);  // crosses the whole window
  EXPECT_EQ(snap.SnapCorner(line, {500, 405}, false), (Point{500, 405}));
  EXPECT_EQ(sink.caption, "500 405 -1 -1");

  DarkPixelArray square(1000, 1000);
  DarkRect(square, 440, 440, 480, 480);  // touches the window's top and left border
  EXPECT_EQ(snap.SnapCorner(square, {500, 500}, false), (Point{500, 500}));
}

TEST(CornerSnapTest, OutsideThePageIsWhite) {
  // A frame corner near the page's top-left: most of the window lies outside the page.
  DarkPixelArray page(300, 300);
  DarkRect(page, 5, 5, 299, 7);
  DarkRect(page, 5, 5, 7, 299);
  CornerSnap snap;
  EXPECT_EQ(snap.SnapCorner(page, {8, 9}, false), (Point{5, 5}));
}

TEST(FindWindowCornerTest, SpanningTheHeightStopsOneRowEarlierThanTheWidth) {
  // An L from row 1 down to row 76 does not span the height; to row 77 (H - 3) it does.
  SnapBitmap reaching;
  DarkRect(reaching, 10, 1, 10, 76);
  DarkRect(reaching, 10, 76, 40, 76);
  EXPECT_EQ(FindWindowCorner(reaching), (Point{40, 76}));

  SnapBitmap spanning;
  DarkRect(spanning, 10, 1, 10, 77);
  DarkRect(spanning, 10, 77, 40, 77);
  EXPECT_EQ(FindWindowCorner(spanning), (Point{-1, -1}));

  // Across, a shape must reach column 78 (W - 2) to span.
  SnapBitmap wide;
  DarkRect(wide, 1, 10, 77, 10);
  DarkRect(wide, 1, 10, 1, 30);
  EXPECT_EQ(FindWindowCorner(wide), (Point{77, 30}));
}

TEST(FindWindowCornerTest, LargestShapeWinsAndTheFirstOfEqualOnes) {
  SnapBitmap two;
  // Two Ls with boxes of equal area, touching the left border; the upper one is met first.
  DarkRect(two, 0, 5, 20, 5);
  DarkRect(two, 20, 5, 20, 25);
  DarkRect(two, 0, 50, 20, 50);
  DarkRect(two, 20, 50, 20, 70);
  EXPECT_EQ(FindWindowCorner(two), (Point{20, 25}));

  SnapBitmap bigger;
  DarkRect(bigger, 0, 5, 20, 5);
  DarkRect(bigger, 20, 5, 20, 25);
  DarkRect(bigger, 0, 50, 30, 50);
  DarkRect(bigger, 30, 50, 30, 70);
  EXPECT_EQ(FindWindowCorner(bigger), (Point{30, 50}));
}

TEST(FindWindowCornerTest, DarknessIsTheRedByteBelow100) {
  SnapBitmap b;
  // Blue (red byte 0) counts as dark, as trace marks on a page view would; a light grey
  // with red 100 does not.
  for (int x = 40; x < 80; ++x) b.SetPixel(x, 40, 255, 0, 0);
  for (int y = 40; y < 80; ++y) b.SetPixel(40, y, 255, 0, 0);
  SnapBitmap grey = b;
  EXPECT_EQ(FindWindowCorner(b), (Point{40, 40}));
  for (int x = 40; x < 80; ++x) grey.SetPixel(x, 40, 100, 100, 100);
  for (int y = 40; y < 80; ++y) grey.SetPixel(40, y, 100, 100, 100);
  EXPECT_EQ(FindWindowCorner(grey), (Point{-1, -1}));
}

}  // namespace
}  // namespace qvr
