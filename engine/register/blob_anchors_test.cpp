// Blob anchors on hand-made blob images: the blob filter, the blob list, the choice of
// anchors by each strategy, the side predictions, the repair of the top-right anchor, and
// the anchor settings window's state.
#include "engine/register/blob_anchors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace qvr {
namespace {

BlobImage WhiteImage(int w, int h) {
  BlobImage img;
  img.Width = w;
  img.Height = h;
  img.Pixels.assign(static_cast<size_t>(w) * h, BlobImage::kWhite);
  return img;
}

// n pixels laid row by row, `width` to a row, from (x, y).
void DrawBlob(BlobImage& img, int x, int y, int width, int n) {
  for (int k = 0; k < n; ++k) img.At(x + k % width, y + k / width) = BlobImage::kBlack;
}

void Rect(BlobImage& img, int x0, int y0, int x1, int y1, uint8_t v = BlobImage::kBlack) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) img.At(x, y) = v;
}

void Rect(DarkPixelArray& bits, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) bits.Set(x, y, true);
}

TEST(BlobFilterTest, LimitsAreStrict) {
  struct Case {
    const char* what;
    int width, n;     // the blob: n pixels, `width` to a row
    int minArea, maxArea;
    bool solidity;
    bool accepted;
  } cases[] = {
      {"74 pixels, min 74", 9, 74, 74, 401, false, false},
      {"75 pixels, min 74", 9, 75, 74, 401, false, true},
      {"401 pixels, max 401", 20, 401, 74, 401, false, false},
      {"400 pixels, max 401", 20, 400, 74, 401, false, true},
      {"50 pixels, min 50 after an operator change", 10, 50, 50, 401, false, false},
      {"51 pixels, min 50", 10, 51, 50, 401, false, true},
      {"w/h 5", 25, 125, 74, 1000, false, false},
      {"w/h 4.9", 49, 490, 74, 1000, false, true},
      {"solid square, solidity on", 10, 100, 74, 401, true, true},
  };
  for (const Case& c : cases) {
    BlobImage img = WhiteImage(200, 200);
    DrawBlob(img, 50, 50, c.width, c.n);
    BlobAnchors b;
    b.FindBlobs(img, c.minArea, c.maxArea, c.solidity, 70);
    EXPECT_EQ(b.BlobCenters.size(), c.accepted ? 1u : 0u) << c.what;
  }
}

TEST(BlobFilterTest, ARingFillingSixtyPerCentFailsSolidityAtSeventy) {
  BlobImage img = WhiteImage(100, 100);
  Rect(img, 20, 20, 29, 29);
  Rect(img, 21, 21, 28, 25, BlobImage::kWhite);  // a 8 x 5 hole: 60 of 100 pixels left
  BlobImage copy = img;
  BlobAnchors b;
  b.FindBlobs(img, 10, 401, true, 70);
  EXPECT_TRUE(b.BlobCenters.empty());
  b.FindBlobs(copy, 10, 401, false, 70);
  EXPECT_EQ(b.BlobCenters.size(), 1u);
  // Every filled pixel is recoloured, accepted or not.
  EXPECT_EQ(img.At(20, 20), BlobImage::kBlue);
}

TEST(BlobFilterTest, BlobLinesAndCentres) {
  BlobImage img = WhiteImage(100, 400);
  Rect(img, 8, 341, 17, 350);  // centre 12.5, 345.5 -> 12, 345
  BlobAnchors b;
  b.FindBlobs(img, 74, 401, false, 70);
  ASSERT_EQ(b.BlobList.size(), 1u);
  EXPECT_EQ(b.BlobList[0], "\"  12\",\" 345\",\" 100\",\"   1.00\"");
  EXPECT_EQ(b.BlobCenters[0], (Point{13, 346}));
  EXPECT_EQ(PadNumber(12345), "12345");
}

TEST(BlobFilterTest, SeedsWalkRowMajorAndSkipColumnZeroOnNewRows) {
  BlobImage img = WhiteImage(10, 4);
  img.At(0, 2) = BlobImage::kBlack;  // column 0 is never a seed on a new row
  img.At(4, 1) = BlobImage::kBlack;
  img.At(5, 1) = BlobImage::kBlack;
  EXPECT_EQ(NextBlobSeed(img, {1, 1}), (Point{5, 1}));  // the last pixel of the run
  img.At(4, 1) = img.At(5, 1) = BlobImage::kWhite;
  EXPECT_EQ(NextBlobSeed(img, {1, 1}), (Point{-1, -1}));
  // A run reaching the image's end gives no seed.
  img.At(8, 3) = img.At(9, 3) = BlobImage::kBlack;
  EXPECT_EQ(NextBlobSeed(img, {1, 1}), (Point{-1, -1}));
  // A run at the right border returns its border pixel when the next row starts light.
  BlobImage edge = WhiteImage(10, 4);
  edge.At(8, 1) = edge.At(9, 1) = BlobImage::kBlack;
  EXPECT_EQ(NextBlobSeed(edge, {1, 1}), (Point{9, 1}));
}

TEST(BlobReductionTest, DrawnBlocksKeepTheirAreaAndTheLastRowAndColumnStayWhite) {
  // A 16 x 16 template-pixel block on pages of 100 to 600 dpi (page pixels per template
  // pixel from about 1 to 6): its area in the blob image stays within the default limits.
  for (double k : {100 / 96.0 * 0.9, 150 / 96.0 * 0.9, 200 / 96.0 * 0.9, 300 / 96.0 * 0.9,
                   600 / 96.0 * 0.9}) {
    const int W = 844, H = 1144;
    const int pw = static_cast<int>(W * k), ph = static_cast<int>(H * k);
    DarkPixelArray page(pw, ph);
    Rect(page, static_cast<int>(40 * k), static_cast<int>(40 * k), static_cast<int>(56 * k) - 1,
         static_cast<int>(56 * k) - 1);
    Rect(page, pw - 3, 0, pw - 1, ph - 1);  // a dark right border
    BlobImage img = ReduceToBlobImage(page, W, H);
    BlobAnchors b;
    b.FindBlobs(img, 74, 401, false, 70);
    ASSERT_EQ(b.Blobs.size(), 1u) << k;
    EXPECT_NEAR(b.Blobs[0].n, 256, 40) << k;
    BlobImage fresh = ReduceToBlobImage(page, W, H);
    EXPECT_EQ(fresh.At(W - 1, 10), BlobImage::kWhite);
    EXPECT_EQ(fresh.At(W - 2, 10), BlobImage::kBlack);
    EXPECT_EQ(fresh.At(10, H - 1), BlobImage::kWhite);
  }
}

// An anchor finder over given blob centres on a blob image of w x h.
BlobAnchors WithCentres(int w, int h, std::vector<Point> centres) {
  BlobAnchors b;
  b.Image = WhiteImage(w, h);
  b.BlobCenters = std::move(centres);
  return b;
}

TEST(AnchorChoiceTest, NearestBlobOutsideTheMargins) {
  BlobAnchors b = WithCentres(744, 1169, {{300, 300}, {100, 300}});
  // (300, 300) lies inside the rectangle 250..494 x 250..919: no candidate.
  EXPECT_EQ(b.NearestBlobOutside(0, 0), 1);
  EXPECT_EQ(b.NearestBlobOutside(0, 1169), 1);
  EXPECT_FALSE(b.CornerNotFound);
  BlobAnchors inside = WithCentres(744, 1169, {{300, 300}});
  EXPECT_EQ(inside.NearestBlobOutside(0, 0), -1);
  EXPECT_TRUE(inside.CornerNotFound);
  // Equal distances: the first found (row-major) wins.
  BlobAnchors tie = WithCentres(744, 1169, {{20, 10}, {10, 20}});
  EXPECT_EQ(tie.NearestBlob(0, 0), 0);
}

TEST(AnchorChoiceTest, CandidatesAreOrderedByNumberNotText) {
  // Bottom pair along y = 1100; the left side is searched up from the bottom-left blob.
  BlobAnchors b = WithCentres(744, 1169, {{50, 1100}, {700, 1100}, {55, 1050}, {45, 200}, {52, 999}});
  EXPECT_EQ(b.PredictFromBottomPair(1, 0, 1), 3);  // y 200, the topmost
  EXPECT_EQ(b.PredictFromBottomPair(3, 0, 1), 2);  // y 1050, the lowest
  // No candidate: the fallback is the first blob of the pair.
  BlobAnchors lone = WithCentres(744, 1169, {{50, 1100}, {700, 1100}, {400, 500}});
  EXPECT_EQ(lone.PredictFromBottomPair(1, 0, 1), 0);
}

TEST(AnchorChoiceTest, SidePredictionsLookAlongTheirSides) {
  // Anchors at the four corners of a 600 x 800 rectangle, and a timing block on the top.
  const std::vector<Point> c{{50, 50}, {650, 50}, {50, 850}, {650, 850}, {300, 52}};
  BlobAnchors b = WithCentres(744, 1169, c);
  // From the left pair (TL, BL) along the top: P = TL + (800, 0); 650 and 300 qualify.
  EXPECT_EQ(b.PredictFromLeftPair(1, 0, 2), 4);
  EXPECT_EQ(b.PredictFromLeftPair(2, 0, 2), 1);
  // From the right pair (TR, BR) along the top leftwards: P = TR - (800, 0).
  EXPECT_EQ(b.PredictFromRightPair(1, 1, 3), 0);
  EXPECT_EQ(b.PredictFromRightPair(2, 1, 3), 4);
  // Up the right side from BR.
  EXPECT_EQ(b.PredictFromBottomPairStrict(1, 2, 3), 1);
  EXPECT_EQ(DistanceToLine({0, 0}, {10, 0}, {5, 7}), 7);
  EXPECT_EQ(DistanceToLine({0, 0}, {0, 0}, {3, 4}), 5);
}

TEST(AnchorChoiceTest, RepairTopRightByCornerSetting) {
  // TL (0, 0), BL (0, 100), BR (100, 100); TR varies. Repaired TR is (100, 0).
  struct Case {
    int corner;
    Point tr;
    bool repaired;
  } cases[] = {
      {0, {50, 0}, false},   {2, {100, 0}, true},   {2, {98, 1}, true},
      {1, {100, 0}, false},  {1, {95, 5}, false},   {1, {85, 0}, true},   {1, {100, -15}, true},
      {5, {85, 0}, false},   {5, {115, 0}, true},   {5, {100, 15}, true},
  };
  for (const Case& c : cases) {
    std::array<Point, 4> an{Point{0, 0}, c.tr, Point{0, 100}, Point{100, 100}};
    RepairTopRight(an, c.corner);
    EXPECT_EQ(an[BlobAnchors::TR], (c.repaired ? Point{100, 0} : c.tr))
        << c.corner << " " << c.tr.x << "," << c.tr.y;
  }
  std::array<Point, 4> flat{Point{0, 0}, Point{100, 0}, Point{0, 0}, Point{100, 0}};
  EXPECT_THROW(RepairTopRight(flat, 0), std::domain_error);
  std::array<Point, 4> narrow{Point{0, 0}, Point{100, 0}, Point{50, 100}, Point{50, 100}};
  EXPECT_THROW(RepairTopRight(narrow, 2), std::domain_error);
}

TEST(AnchorChoiceTest, SideTestPicksTheSideOfTheTimingBlocks) {
  // Portrait: timing blocks down the left side, one block on the right at each end.
  std::vector<Point> c;
  for (int y = 50; y <= 1050; y += 100) c.push_back({40, y});
  c.push_back({700, 50});
  c.push_back({700, 1050});
  BlobAnchors left = WithCentres(744, 1169, c);
  EXPECT_EQ(left.ChooseAnchorSide(), 0);
  left.AnchorStrategy = 4;
  ThreeMarkerReference unit;
  unit.TemplateWidth = 744;
  unit.TemplateHeight = 1169;
  unit.UpdateScale(744, 1169);
  left.PickAnchors(unit, 0);
  EXPECT_EQ(left.AnchorStrategy, 3);
  // Mirrored: the right side.
  for (Point& p : c) p.x = 744 - p.x;
  BlobAnchors right = WithCentres(744, 1169, c);
  EXPECT_EQ(right.ChooseAnchorSide(), 2);
  // Fewer than two blobs 25 apart: no answer, the strategy stays.
  BlobAnchors few = WithCentres(744, 1169, {{40, 50}, {50, 900}});
  EXPECT_EQ(few.ChooseAnchorSide(), -1);
  few.AnchorStrategy = 4;
  few.PickAnchors(unit, 0);
  EXPECT_EQ(few.AnchorStrategy, 4);
}

// A template-sized page with four 16 x 16 corner blocks whose centres lie at the corners
// of the rectangle (50, 50)-(650, 850), and the detection with a strategy and corner.
struct Detected {
  std::array<Point, 4> anchors;
  bool notFound;
};
Detected Detect(int strategy, int corner, bool withTopRight = true) {
  DarkPixelArray page(744, 1169);
  auto block = [&](int cx, int cy) { Rect(page, cx - 8, cy - 8, cx + 7, cy + 7); };
  block(50, 50);
  if (withTopRight) block(650, 50);
  block(50, 850);
  block(650, 850);
  ThreeMarkerReference triple;
  triple.UpdateScale(744, 1169);
  AnchorSettings settings;
  settings.LoadTemplate(TemplateReference{});
  settings.AnchorCorner = corner;
  BlobAnchors b;
  b.AnchorStrategy = strategy;
  b.DetectAnchorMarks(page, triple, settings, "page.gif");
  EXPECT_EQ(settings.Caption.rfind("page.gif[", 0), 0u);
  return {b.Anchors, b.CornerNotFound};
}

TEST(AnchorStrategyTest, EveryStrategyFindsTheFourCorners) {
  // Blob centres: the mean pixel (cx - 0.5 -> cx - 1) plus one: the drawn centre, within
  // the pixel the reduction may shift it by.
  const std::array<Point, 4> truth{Point{50, 50}, Point{650, 50}, Point{50, 850},
                                    Point{650, 850}};
  struct Case {
    int strategy, corner;
  } cases[] = {{1, 0}, {0, 1}, {0, 2}, {2, 0}, {3, 0}, {4, 0}};
  auto near = [](const std::array<Point, 4>& a, const std::array<Point, 4>& b) {
    for (size_t k = 0; k < 4; ++k)
      if (std::abs(a[k].x - b[k].x) > 1 || std::abs(a[k].y - b[k].y) > 1) return false;
    return true;
  };
  for (const Case& c : cases) {
    const Detected d = Detect(c.strategy, c.corner);
    EXPECT_FALSE(d.notFound);
    EXPECT_TRUE(near(d.anchors, truth)) << "strategy " << c.strategy << " corner " << c.corner
                                        << ": TR " << d.anchors[1].x << "," << d.anchors[1].y;
  }
  // The bottom pair with corner 0 leaves the top-right anchor on the top-left one.
  const Detected same = Detect(0, 0);
  EXPECT_EQ(same.anchors[BlobAnchors::TR], same.anchors[BlobAnchors::TL]);
  // Without a top-right block, the bottom pair completes it as a parallelogram.
  EXPECT_TRUE(near(Detect(0, 1, false).anchors, truth));
}

TEST(AnchorStrategyTest, AnchorsAreScaledToThePage) {
  // Template 744 x 1169 on a page twice as large: a template anchor (10, 10) is (20, 20).
  BlobAnchors b = WithCentres(744, 1169, {{10, 10}, {700, 10}, {10, 1100}, {700, 1100}});
  ThreeMarkerReference triple;
  triple.UpdateScale(1488, 2338);
  b.PickAnchors(triple, 0);
  EXPECT_EQ(b.Anchors[BlobAnchors::TL], (Point{20, 20}));
  EXPECT_EQ(b.Anchors[BlobAnchors::BR], (Point{1400, 2200}));
}

TEST(AnchorSettingsTest, TemplateLoadsFillTheWindowState) {
  AnchorSettings s;
  EXPECT_EQ(s.MinimumArea, 75);
  EXPECT_EQ(s.MaxArea, 300);
  int changes = 0;
  s.Changed = [&] { ++changes; };
  TemplateReference ref;  // a template without the keys: the template defaults
  ref.AutoBottomRight = 5;
  s.LoadTemplate(ref);
  EXPECT_EQ(s.MinimumArea, 74);
  EXPECT_EQ(s.MaxArea, 401);
  EXPECT_EQ(s.Corner, 2);         // the control shows 2
  EXPECT_EQ(s.AnchorCorner, 5);   // the repair works with 5
  EXPECT_EQ(s.VmrWidthText, "744");
  EXPECT_EQ(changes, 1);
  s.CornerChanged(1);
  EXPECT_EQ(s.AnchorCorner, 1);
  EXPECT_TRUE(s.GetCurrentImageSize("1700x2338"));
  EXPECT_EQ(s.VmrWidthText, "1700");
  EXPECT_EQ(s.VmrHeightText, "2338");
  EXPECT_TRUE(s.GetCurrentImageSize("12x123456789012"));
  EXPECT_EQ(s.VmrHeightText, "1234567890");
  EXPECT_FALSE(s.GetCurrentImageSize("1700"));
}

}  // namespace
}  // namespace qvr
