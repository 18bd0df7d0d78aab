#include "engine/read/markjudge.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

// Darkens the first `count` pixels of the (2r + 1)-square window centred on (cx, cy), row
// by row.
void FillWindow(DarkPixelArray& page, int cx, int cy, int r, int count) {
  for (int y = cy - r; y <= cy + r && count > 0; ++y)
    for (int x = cx - r; x <= cx + r && count > 0; ++x, --count) page.Set(x, y, true);
}

MarkJudge JudgeOn(const DarkPixelArray& page, int r, double fraction) {
  MarkJudge j;
  j.PageBits = &page;
  j.MarkRadius = r;
  j.MinBlackFraction = fraction;
  return j;
}

TEST(TemplateToImage, RotatesAndScalesWithHalvesToEven) {
  struct Case {
    PageTransform t;
    int x, y;
    Point want;
  } cases[] = {
      {{{100, 200}, 2, 2, 0, 1}, 10, 20, {120, 240}},
      {{{100, 200}, 2, 2, 0.6, 0.8}, 10, 0, {116, 188}},
      {{{0, 0}, 1.25, 1, 0, 1}, 2, 0, {2, 0}},    // 2.5 rounds to the even 2
      {{{0, 0}, 1.75, 1, 0, 1}, 2, 0, {4, 0}},    // 3.5 rounds to the even 4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TemplateToImage(c.t, c.x, c.y), c.want) << c.x << "," << c.y;
  }
}

TEST(IsMarked, StrictlyAboveTheBar) {
  // r = 10, fraction 0.08: the bar is round(21 * 0.08 * 21) = 35 pixels.
  for (int dark : {35, 36}) {
    DarkPixelArray page(100, 100);
    FillWindow(page, 50, 50, 10, dark);
    MarkJudge j = JudgeOn(page, 10, 0.08);
    const MarkJudgement m = j.IsMarked(50, 50, 'A', false);
    EXPECT_EQ(m.count, dark);
    EXPECT_EQ(m.marked, dark == 36) << dark;
  }
}

TEST(IsMarked, TheBarNeverFallsBelowOnePixel) {
  EXPECT_EQ(MarkBar(10, 0.0), 1);
  EXPECT_EQ(MarkBar(10, -0.04), 1);
  DarkPixelArray page(40, 40);
  MarkJudge j = JudgeOn(page, 5, -0.04);
  EXPECT_FALSE(j.IsMarked(20, 20, 'A', false).marked);  // empty window
  page.Set(20, 20, true);
  EXPECT_FALSE(j.IsMarked(20, 20, 'A', false).marked);  // one speck is no mark
}

TEST(IsMarked, DiscreteSenseCountsAllBlobsIslandsOnlyTheLargest) {
  DarkPixelArray page(100, 100);
  // Two separate blobs in the window of (50, 50), r = 10: 30 and 20 pixels.
  for (int i = 0; i < 30; ++i) page.Set(40 + i % 10, 40 + i / 10, true);
  for (int i = 0; i < 20; ++i) page.Set(50 + i % 10, 55 + i / 10, true);
  MarkJudge j = JudgeOn(page, 10, 0.08);
  j.DiscreteSense = true;
  MarkJudgement m = j.IsMarked(50, 50, 'A', false);
  EXPECT_EQ(m.count, 50);
  EXPECT_TRUE(m.marked);
  j.DiscreteSense = false;
  m = j.IsMarked(50, 50, 'A', false);
  EXPECT_EQ(m.count, 30);
  EXPECT_FALSE(m.marked);
  // On an empty sheet the plain count is used whatever the option says.
  j.EmptySheet = true;
  EXPECT_EQ(j.IsMarked(50, 50, 'A', false).count, 50);
}

TEST(IsMarked, WindowPastTheRightEdgeIsMovedToEndAtTheEdge) {
  DarkPixelArray page(60, 60);
  // A column of dark pixels along the page's last column.
  for (int y = 20; y < 41; ++y) page.Set(59, y, true);
  MarkJudge j = JudgeOn(page, 10, 0.01);
  const MarkJudgement m = j.IsMarked(57, 30, 'A', false);
  EXPECT_EQ(m.point, (Point{49, 30}));
  EXPECT_EQ(m.count, 21);
  EXPECT_EQ(j.LastMarkPoint, (Point{57, 30}));
  // Windows past the other edges read the outside as white.
  page.Set(0, 0, true);
  EXPECT_EQ(j.IsMarked(2, 2, 'A', false).count, 1);
}

TEST(IsMarked, AreaCheckerFramesOnlyShownCells) {
  struct Recorder : EngineUi {
    int frames = 0;
    void DrawFrame(int, int, int, int, TraceColor) override { ++frames; }
  } ui;
  DarkPixelArray page(50, 50);
  MarkJudge j = JudgeOn(page, 3, 0.4);
  j.Ui = &ui;
  j.AreaChecker = true;
  j.IsMarked(10, 10, ' ', false);
  EXPECT_EQ(ui.frames, 0);
  j.IsMarked(10, 10, 'A', false);  // a non-blank option character is always shown
  j.IsMarked(10, 10, ' ', true);
  EXPECT_EQ(ui.frames, 2);
  j.AreaChecker = false;
  j.IsMarked(10, 10, 'A', true);
  EXPECT_EQ(ui.frames, 2);
}

TEST(SecondTests, SolidAndDominant) {
  // r = 10: the solid bar is round(21 * 0.3 * 21) = 132.
  struct Case {
    int first, second;
    bool solid, dominant;
  } cases[] = {{300, 60, true, true}, {300, 80, true, false}, {100, 10, false, true},
               {132, 10, false, true}, {133, 33, true, true}, {40, 300, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsSolidMark(10, c.first), c.solid) << c.first;
    EXPECT_EQ(IsDominantMark(c.first, c.second), c.dominant) << c.first << "/" << c.second;
  }
}

TEST(LargestIsland, CountsFourConnectedRegionsOfAnyShape) {
  // A comb: one spine with long teeth, 4-connected, filling most of a 99 x 99 window; a
  // fixed small work stack would overflow on it.
  const int d = 99;
  std::vector<uint8_t> grid(d * d, 0);
  int expected = 0;
  for (int x = 0; x < d; ++x) {
    grid[x] = 1;
    ++expected;
    if (x % 2 == 0)
      for (int y = 1; y < d; ++y, ++expected) grid[y * d + x] = 1;
  }
  EXPECT_EQ(LargestIsland(grid, d, d), expected);
  EXPECT_TRUE(std::all_of(grid.begin(), grid.end(), [](uint8_t g) { return g == 0; }));

  // Diagonal neighbours are not connected: a checkerboard is islands of one.
  std::vector<uint8_t> board(16, 0);
  for (int i = 0; i < 16; ++i) board[i] = ((i / 4 + i % 4) % 2) ? 1 : 0;
  EXPECT_EQ(LargestIsland(board, 4, 4), 1);
}

TEST(IsMarked, WindowsWiderThanTheOldScratchGridWork) {
  // r = 60: a 121-pixel window.
  DarkPixelArray page(300, 300);
  FillWindow(page, 150, 150, 60, 121 * 121);
  MarkJudge j = JudgeOn(page, 60, 0.5);
  j.DiscreteSense = false;
  const MarkJudgement m = j.IsMarked(150, 150, 'A', false);
  EXPECT_EQ(m.count, 121 * 121);
  EXPECT_TRUE(m.marked);
}

TEST(DetectEmptySheet, SumsTheFirstColumnAgainstTheCellWidth) {
  // A 3 x 4 grid (cells in row order) with pitch 20 and cell width 10: the limit is
  // 0.2 * 4 * 10 * 10 = 80 dark pixels over the first column's windows.
  std::vector<Point> cells;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) cells.push_back(Point{20 + 20 * c, 20 + 20 * r});
  DarkPixelArray page(100, 120);
  MarkJudge j = JudgeOn(page, 5, 0.4);
  EXPECT_TRUE(j.DetectEmptySheet(cells, 3, 4, 10));
  FillWindow(page, 20, 20, 5, 79);  // first column: 79 dark
  FillWindow(page, 40, 40, 5, 121);  // not in the first column
  EXPECT_TRUE(j.DetectEmptySheet(cells, 3, 4, 10));
  page.Set(20, 80, true);
  EXPECT_FALSE(j.DetectEmptySheet(cells, 3, 4, 10));
  // An element without a full grid cannot tell.
  EXPECT_FALSE(j.DetectEmptySheet({}, 3, 4, 10));
  EXPECT_FALSE(j.DetectEmptySheet(cells, 0, 0, 10));
}

}  // namespace
}  // namespace qvr
