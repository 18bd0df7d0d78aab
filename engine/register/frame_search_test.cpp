#include "engine/register/frame_search.h"

#include "engine/template/template_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <stdexcept>
#include <string>

namespace qvr {
namespace {

// Records what the registration hands to the windows.
struct RecordingUi : EngineUi {
  std::map<int, std::string> panels;
  std::string status;
  int tracePoints = 0, traceLines = 0, traceEllipses = 0, snapWindows = 0;
  void StatusText(const std::string& t) override { status = t; }
  void StatusPanel(int panel, const std::string& t) override { panels[panel] = t; }
  void TracePoint(int, int, TraceColor) override { ++tracePoints; }
  void TraceLine(int, int, int, int, TraceColor) override { ++traceLines; }
  void TraceEllipse(int, int, int, int, TraceColor, int) override { ++traceEllipses; }
  void CornerSnapWindow(const std::vector<uint8_t>&, int, int, const std::string&, bool) override {
    ++snapWindows;
  }
};

void FillRect(DarkPixelArray& bits, int left, int top, int right, int bottom) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) bits.Set(x, y, true);
}

// A page with a frame whose outer edge runs from (l, t) to (r, b), lines w pixels wide.
DarkPixelArray FramedPage(int W, int H, int l, int t, int r, int b, int w) {
  DarkPixelArray bits(W, H);
  FillRect(bits, l, t, r, t + w - 1);
  FillRect(bits, l, b - w + 1, r, b);
  FillRect(bits, l, t, l + w - 1, b);
  FillRect(bits, r - w + 1, t, r, b);
  return bits;
}

std::array<Point, 5> Points(FrameSide side, std::array<int, 5> depths) {
  std::array<Point, 5> pts{};
  for (int i = 0; i < 5; ++i) {
    int along = 100 * (i + 1);
    bool across = side == FrameSide::Top || side == FrameSide::Bottom;
    pts[i] = across ? Point{along, depths[i]} : Point{depths[i], along};
  }
  return pts;
}

TEST(ChooseLinePointsTest, SecondPointTable) {
  struct Case {
    const char* what;
    FrameSide side;
    std::array<int, 5> coords;  // y for top and bottom, x for left and right
    Point a, b;
  };
  const Case cases[] = {
      {"equal depths, top: probes 1 and 2", FrameSide::Top, {50, 50, 50, 50, 50}, {100, 50}, {200, 50}},
      {"equal depths, bottom: probes 1 and 2", FrameSide::Bottom, {900, 900, 900, 900, 900}, {100, 900}, {200, 900}},
      {"equal depths, left: probes 1 and 3", FrameSide::Left, {40, 40, 40, 40, 40}, {40, 100}, {40, 300}},
      {"equal depths, right: probes 1 and 2", FrameSide::Right, {700, 700, 700, 700, 700}, {700, 100}, {700, 200}},
      // One probe ran through a gap: average 140, the walk runs to the last probe.
      {"top through a gap", FrameSide::Top, {300, 100, 100, 100, 100}, {100, 300}, {500, 100}},
      // Right: depth is -x, so the smallest x is deepest; the walk stops at probe 4.
      {"right side stops at probe 4", FrameSide::Right, {900, 950, 950, 950, 950}, {900, 100}, {950, 400}},
      {"left side runs to probe 5", FrameSide::Left, {100, 50, 50, 50, 50}, {100, 100}, {50, 500}},
      // Bottom: depth is -y, so the highest point is deepest; the others lie below the
      // average 896 and the walk runs to the last one.
      {"bottom deepest first", FrameSide::Bottom, {900, 880, 900, 900, 900}, {200, 880}, {500, 900}},
  };
  for (const Case& c : cases) {
    EdgeLine line = ChooseLinePoints(c.side, Points(c.side, c.coords));
    EXPECT_EQ(line.a, c.a) << c.what;
    EXPECT_EQ(line.b, c.b) << c.what;
  }
}

TEST(ChooseLinePointsTest, TiesKeepTheExchangeSortOrder) {
  // The exchange sort swaps the deeper 200 to the front and with it moves the first 100
  // behind the second one; the second line point is then the second 100.
  std::array<Point, 5> pts{Point{10, 100}, Point{20, 100}, Point{30, 200}, Point{40, 50},
                            Point{50, 50}};
  EdgeLine line = ChooseLinePoints(FrameSide::Top, pts);
  EXPECT_EQ(line.a, (Point{30, 200}));
  EXPECT_EQ(line.b, (Point{20, 100}));
}

TEST(IntersectEdgeLinesTest, Table) {
  struct Case {
    const char* what;
    Point p1, p2, p3, p4;
    bool meets;
    Point corner;
  };
  const Case cases[] = {
      {"upright side, level top", {10, 0}, {10, 100}, {0, 20}, {100, 20}, true, {10, 20}},
      {"both slanted", {10, 0}, {20, 100}, {0, 0}, {100, 10}, true, {10, 1}},
      {"side with both points on one row takes that row", {5, 40}, {50, 40}, {10, 0}, {12, 100}, true, {11, 40}},
      {"half goes to the even neighbour (10.5)", {0, 0}, {1, 2}, {0, 21}, {50, 21}, true, {10, 21}},
      {"half goes to the even neighbour (11.5)", {0, 0}, {1, 2}, {0, 23}, {50, 23}, true, {12, 23}},
      {"parallel lines do not meet", {0, 0}, {10, 100}, {5, 0}, {15, 100}, false, {7, 7}},
      {"both lines level do not meet", {0, 10}, {100, 10}, {0, 50}, {100, 50}, false, {7, 7}},
  };
  for (const Case& c : cases) {
    Point corner{7, 7};
    EXPECT_EQ(IntersectEdgeLines(c.p1, c.p2, c.p3, c.p4, corner), c.meets) << c.what;
    EXPECT_EQ(corner, c.corner) << c.what;
  }
}

TEST(ParsePercentListTest, ReadsFiveIntegersAndRefusesBadLists) {
  std::array<int, 5> list{};
  FrameSearch::ParsePercentList(list, "17,33,50,67,83");
  EXPECT_EQ(list, (std::array<int, 5>{17, 33, 50, 67, 83}));
  FrameSearch::ParsePercentList(list, "10 20 30 40 50,60");
  EXPECT_EQ(list, (std::array<int, 5>{10, 20, 30, 40, 50}));
  list = {1, 2, 3, 4, 5};
  EXPECT_THROW(FrameSearch::ParsePercentList(list, "17,33"), std::invalid_argument);
  EXPECT_THROW(FrameSearch::ParsePercentList(list, "17,33,x,67,83"), std::invalid_argument);
  EXPECT_EQ(list, (std::array<int, 5>{1, 2, 3, 4, 5}));
}

class FrameSearchTest : public ::testing::Test {
 protected:
  static constexpr int W = 1700, H = 2338;
  RecordingUi ui;
  FrameSearch bingkai{ui};
  FrameSearchSettings settings;
  RegistrationOptions options;
  bool trace = false;
};

TEST_F(FrameSearchTest, FindsTheFrameAndShiftsTheLeftCorners) {
  DarkPixelArray page = FramedPage(W, H, 100, 120, 1600, 2200, 6);
  for (bool snap : {false, true}) {
    options.CornerAdjustment = snap;
    SheetCorners c;
    bingkai.FindSheetCorners(page, settings, options, 0.0, trace, c);
    ASSERT_FALSE(c.CornerNotFound) << snap;
    EXPECT_EQ(c.TL, (Point{102, 123})) << snap;  // EdgeUnit 1 before the first sheet
    EXPECT_EQ(c.BL, (Point{102, 2200})) << snap;
    EXPECT_EQ(c.TR, (Point{1600, 120})) << snap;
    EXPECT_EQ(c.BR, (Point{1600, 2200})) << snap;
    EXPECT_EQ(ui.panels[3], "1498 1498,   2077 2080");
  }
  EXPECT_EQ(ui.snapWindows, 4);
}

TEST_F(FrameSearchTest, EdgeUnitComesFromTheLastScale) {
  DarkPixelArray page = FramedPage(W, H, 100, 120, 1600, 2200, 6);
  struct Case {
    double scaleX;
    int unit;
  };
  // A broken template's infinite or undefined scale counts as none.
  for (Case k : {Case{0.4, 1}, Case{2.5, 2}, Case{3.5, 4}, Case{2.6, 3},
                 Case{std::numeric_limits<double>::infinity(), 1},
                 Case{std::numeric_limits<double>::quiet_NaN(), 1}}) {
    SheetCorners c;
    bingkai.FindSheetCorners(page, settings, options, k.scaleX, trace, c);
    EXPECT_EQ(c.TL, (Point{100 + 2 * k.unit, 120 + 3 * k.unit})) << k.scaleX;
    EXPECT_EQ(c.BL, (Point{100 + 2 * k.unit, 2200})) << k.scaleX;
  }
}

TEST_F(FrameSearchTest, ShiftedLeftCornerLeftOfThePageIsNotFound) {
  DarkPixelArray page(W, H);
  options.CornerAdjustment = false;
  const EdgeLine top{{500, 10}, {900, 10}};
  const EdgeLine bottom{{500, 2000}, {900, 2000}};
  const EdgeLine right{{1500, 500}, {1500, 900}};
  const Point before{1, 1};
  for (int x : {-3, -2}) {
    SheetCorners c{before, before, before, before, false};
    const EdgeLine left{{x, 500}, {x, 900}};
    bingkai.ComputeCorners(page, top, bottom, left, right, options, 0.0, false, c);
    if (x == -3) {
      EXPECT_TRUE(c.CornerNotFound);
      EXPECT_EQ(c.TL, (Point{-1, 13}));
      EXPECT_EQ(c.TR, before);
      EXPECT_EQ(c.BL, before);
      EXPECT_EQ(c.BR, before);
    } else {
      EXPECT_FALSE(c.CornerNotFound);
      EXPECT_EQ(c.TL, (Point{0, 13}));
      EXPECT_EQ(c.BL, (Point{0, 2000}));
      EXPECT_EQ(c.TR, (Point{1500, 10}));
    }
  }
}

TEST_F(FrameSearchTest, LinesThatDoNotMeetLeaveTheCornersAlone) {
  DarkPixelArray page(W, H);
  const Point before{5, 5};
  SheetCorners c{before, before, before, before, false};
  const EdgeLine level{{500, 10}, {900, 10}};
  bingkai.ComputeCorners(page, level, level, level, level, options, 0.0, false, c);
  EXPECT_TRUE(c.CornerNotFound);
  EXPECT_EQ(c.TL, before);
}

TEST_F(FrameSearchTest, PageWithoutFrameOrWithoutOneSideIsNotFound) {
  const Point before{7, 9};
  DarkPixelArray blank(W, H);
  SheetCorners c{before, before, before, before, false};
  bingkai.FindSheetCorners(blank, settings, options, 0.0, trace, c);
  EXPECT_TRUE(c.CornerNotFound);
  EXPECT_EQ(c.TL, before);
  EXPECT_EQ(c.BR, before);

  // A page of no size at all (an image that did not load).
  c = SheetCorners{before, before, before, before, false};
  bingkai.FindSheetCorners(DarkPixelArray{}, settings, options, 0.0, trace, c);
  EXPECT_TRUE(c.CornerNotFound);
  EXPECT_FALSE(bingkai.IsSheetReversed(DarkPixelArray{}, before, 1.0, false));

  // The right side missing: its probes all run to their bound.
  DarkPixelArray open(W, H);
  FillRect(open, 100, 120, 1600, 125);
  FillRect(open, 100, 2195, 1600, 2200);
  FillRect(open, 100, 120, 105, 2200);
  c = SheetCorners{before, before, before, before, false};
  bingkai.FindSheetCorners(open, settings, options, 0.0, trace, c);
  EXPECT_TRUE(c.CornerNotFound);
  EXPECT_EQ(c.TR, before);

  // Two probes through gaps in a side still find the frame.
  DarkPixelArray gaps = FramedPage(W, H, 100, 120, 1600, 2200, 6);
  for (int p : {17, 50}) {
    int x = (W * p + 50) / 100;
    FillRect(gaps, x - 10, 0, x + 10, 400);
    for (int y = 0; y <= 400; ++y)
      for (int xx = x - 10; xx <= x + 10; ++xx) gaps.Set(xx, y, false);
  }
  c = SheetCorners{};
  bingkai.FindSheetCorners(gaps, settings, options, 0.0, trace, c);
  EXPECT_FALSE(c.CornerNotFound);
}

TEST_F(FrameSearchTest, WideBarBeforeTheFrameOnTheLeft) {
  // A wide bar left of a 3-pixel frame: the look-ahead six pixels in is dark on the bar and
  // light on the frame.
  DarkPixelArray page = FramedPage(W, H, 100, 120, 1600, 2200, 3);
  FillRect(page, 20, 0, 60, H - 1);
  options.SkipOmrLineMark = false;
  auto passes = bingkai.ScanEdge(page, FrameSide::Left, settings, false, false);
  for (const EdgeProbe& p : passes) {
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.p.x, 100);
  }
  auto stops = bingkai.ScanEdge(page, FrameSide::Left, settings, true, false);
  for (const EdgeProbe& p : stops) {
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.p.x, 20);
  }
  // Without the bar both find the frame.
  DarkPixelArray plain = FramedPage(W, H, 100, 120, 1600, 2200, 3);
  for (bool skip : {false, true})
    for (const EdgeProbe& p : bingkai.ScanEdge(plain, FrameSide::Left, settings, skip, false))
      EXPECT_EQ(p.p.x, 100);
}

TEST_F(FrameSearchTest, ProbesNearThePageEdgeReadOutsideAsWhite) {
  // Margins 0 on the bottom and right start the probes just outside the page, and a frame
  // line on the page's last row and column is still found.
  DarkPixelArray page = FramedPage(W, H, 0, 0, W - 1, H - 1, 4);
  settings.MarginBottom = settings.MarginRight = settings.MarginTop = settings.MarginLeft = 0;
  options.CornerAdjustment = true;
  SheetCorners c;
  bingkai.FindSheetCorners(page, settings, options, 0.0, trace, c);
  // The top and left probes start on the dark frame and skip it; what they then meet is the
  // far side of the page, past the one-fifth bound.
  EXPECT_TRUE(c.CornerNotFound);

  settings.MarginTop = settings.MarginLeft = 0;
  DarkPixelArray inset = FramedPage(W, H, 10, 10, W - 1, H - 1, 4);
  c = SheetCorners{};
  bingkai.FindSheetCorners(inset, settings, options, 0.0, trace, c);
  ASSERT_FALSE(c.CornerNotFound);
  EXPECT_EQ(c.TR, (Point{W - 1, 10}));
  EXPECT_EQ(c.BR, (Point{W - 1, H - 1}));
}

TEST_F(FrameSearchTest, AbsurdListsAndMarginsStayOffThePage) {
  // Percentages and margins are used as the template gives them; values far off the page
  // read white there, neither overflowing nor walking a billion pixels.
  DarkPixelArray page = FramedPage(W, H, 100, 120, 1600, 2200, 6);
  settings.PercentTop = {17, 33, 50, 2000000000, -2000000000};
  settings.MarginBottom = -2000000000;
  settings.MarginLeft = -2000000000;
  SheetCorners c;
  bingkai.FindSheetCorners(page, settings, options, 0.0, trace, c);
  // Two top probes off the page still leave three on the frame; the left margin far off
  // the page only starts the left probes outside it.
  EXPECT_FALSE(c.CornerNotFound);
  EXPECT_EQ(c.TL.x, 102);
  settings.MarginTop = 2000000000;
  bingkai.FindSheetCorners(page, settings, options, 0.0, trace, c);
  EXPECT_TRUE(c.CornerNotFound);
}

TEST_F(FrameSearchTest, TraceGoesToTheSinkAndDoesNotMoveTheCorners) {
  DarkPixelArray page = FramedPage(W, H, 100, 120, 1600, 2200, 6);
  SheetCorners quiet;
  bingkai.FindSheetCorners(page, settings, options, 0.0, trace, quiet);
  EXPECT_FALSE(trace);
  EXPECT_EQ(ui.tracePoints + ui.traceLines + ui.traceEllipses, 0);

  options.FrameTracer = true;
  SheetCorners traced;
  bingkai.FindSheetCorners(page, settings, options, 0.0, trace, traced);
  EXPECT_TRUE(trace);
  EXPECT_GT(ui.tracePoints, 0);
  EXPECT_EQ(ui.traceEllipses, 20);
  EXPECT_EQ(ui.traceLines, 6);  // one per side, then TL-BL and TL-TR
  EXPECT_EQ(traced.TL, quiet.TL);
  EXPECT_EQ(traced.TR, quiet.TR);
  EXPECT_EQ(traced.BL, quiet.BL);
  EXPECT_EQ(traced.BR, quiet.BR);
}

TEST_F(FrameSearchTest, ReversedSheetShowsAStrokeAboveTheCorner) {
  const Point TL{200, 300};
  DarkPixelArray clean(W, H);
  EXPECT_FALSE(bingkai.IsSheetReversed(clean, TL, 1.0, false));
  EXPECT_EQ(ui.panels[5], "");

  // A 3-pixel stroke 12 template pixels above the corner, left of the bound (W div 8 = 212).
  DarkPixelArray stroke(W, H);
  FillRect(stroke, 205, 282, 207, 294);
  EXPECT_TRUE(bingkai.IsSheetReversed(stroke, TL, 1.0, false));
  EXPECT_EQ(ui.panels[5], "PLEASE REVERSE");

  // Past the bound it does not count.
  DarkPixelArray far(W, H);
  FillRect(far, 215, 282, 217, 294);
  EXPECT_FALSE(bingkai.IsSheetReversed(far, TL, 1.0, false));

  // A corner right of W div 8 moves the bound to W div 16 + TL.x.
  DarkPixelArray right(W, H);
  FillRect(right, 400, 282, 402, 294);
  EXPECT_TRUE(bingkai.IsSheetReversed(right, Point{300, 300}, 1.0, false));

  // A corner near the top edge: the strip reaches above the page and reads it as white.
  EXPECT_FALSE(bingkai.IsSheetReversed(clean, Point{200, 3}, 1.0, true));
  // A scale from a broken template neither crashes nor invents a stroke.
  EXPECT_FALSE(bingkai.IsSheetReversed(clean, TL, std::numeric_limits<double>::infinity(), false));
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(FrameSettingsOfTest, TakesTheTemplatesListsAndMargins) {
  TemplateModel model;
  model.PercentBottom = "10,20,30,40,50";
  model.MarginRight = 250;
  model.Reference.CornerMode = "auto";
  FrameSearchSettings st = FrameSettingsOf(model);
  EXPECT_EQ(st.PercentTop, (std::array<int, 5>{17, 33, 50, 67, 83}));
  EXPECT_EQ(st.PercentBottom, (std::array<int, 5>{10, 20, 30, 40, 50}));
  EXPECT_EQ(st.MarginRight, 250);
  EXPECT_EQ(st.CornerMode, "auto");
  model.PercentTop = "17,33";
  EXPECT_THROW(FrameSettingsOf(model), std::invalid_argument);
}

}  // namespace
}  // namespace qvr
