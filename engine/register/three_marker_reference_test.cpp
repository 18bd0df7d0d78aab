// The three-marker reference on small hand-made pages: noise cleaning, centroids, the
// scale, the reverse spot, and the dispatcher's choice of method.
#include "engine/register/three_marker_reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/register/frame_search.h"
#include "engine/register/reference_marks.h"
#include "engine/template/template_loader.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void Fill(DarkPixelArray& bits, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) bits.Set(x, y, true);
}

class RecordingUi : public EngineUi {
 public:
  void DrawLabel(int x, int y, const std::string& text, TraceColor) override {
    labels.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + text);
  }
  void DrawFrame(int x1, int y1, int x2, int y2, TraceColor c) override {
    frames.push_back({x1, y1, x2, y2});
    lastColour = c;
  }
  std::vector<std::string> labels;
  std::vector<std::array<int, 4>> frames;
  TraceColor lastColour;
};

// A triple reference whose template and page share their size (ratio 1).
ThreeMarkerReference UnitReference(int w, int h) {
  ThreeMarkerReference t;
  t.TemplateWidth = w;
  t.TemplateHeight = h;
  t.UpdateScale(w, h);
  return t;
}

TEST(ThreeMarkerReferenceTest, MarkerKeysGiveBoxesWithTheirDefaultHeight) {
  const fs::path dir = fs::temp_directory_path() / "triple_keys";
  fs::create_directories(dir);
  struct Case {
    const char* value;
    MarkerBox box;
  } cases[] = {{"64,26,50", {64, 26, 50, 30}}, {"64,26,50,40", {64, 26, 50, 40}}};
  for (const Case& c : cases) {
    const fs::path file = dir / "t.qvr";
    {
      std::FILE* f = std::fopen(file.string().c_str(), "w");
      std::fprintf(f,
                   "[Global]\ncell_width=16\nForm_Width=700\nForm_Height=1000\nvmr1=%s\n"
                   "Element=J1,J2,\n[J1]\ntype=0\nleft=48\ntop=48\ncol=5\nrow=2\ntext=ABCDE\n"
                   "[J2]\ntype=0\nleft=148\ntop=48\ncol=5\nrow=2\ntext=ABCDE\n",
                   c.value);
      std::fclose(f);
    }
    TemplateModel m;
    const LoadTemplateResult loaded = LoadTemplate(file, m);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    ThreeMarkerReference t;
    t.SetFrom(m.Reference);
    EXPECT_EQ(t.MarkerBoxes[1], c.box) << c.value;
  }
}

TEST(ThreeMarkerReferenceTest, ScaleIsThePagePerTemplateRatio) {
  ThreeMarkerReference t;  // default template size 744 x 1169
  t.UpdateScale(1700, 2338);
  EXPECT_EQ(RatioText(t.WidthRatio, t.HeightRatio), "2.2849  2.0000");
  t.UpdateScale(372, 1169);
  EXPECT_EQ(RatioText(t.WidthRatio, t.HeightRatio), ".5000  1.0000");
  // A template side of 0 ends the search with an error, never with infinite ratios.
  t.TemplateWidth = 0;
  EXPECT_THROW(t.UpdateScale(1700, 2338), std::domain_error);
}

TEST(ThreeMarkerReferenceTest, ColumnCleaningErasesAShortFirstRunAndThePixelAfterIt) {
  // Box 0..20 x 0..40. A bar over columns 5..14 above a 10 x 10 block (rows 20..29) of
  // the same columns: the bar is the first run of each column. Six rows tall it is noise
  // (erased, the block left alone); seven rows tall it is kept and pulls the centroid up.
  struct Case {
    int barRows;
    Point mark;
  } cases[] = {{6, {9, 24}}, {7, {9, (10 * (2 + 3 + 4 + 5 + 6 + 7 + 8) + 2450) / 170}}};
  for (const Case& c : cases) {
    DarkPixelArray page(100, 100);
    Fill(page, 5, 2, 14, 2 + c.barRows - 1);
    Fill(page, 5, 20, 14, 29);
    ThreeMarkerReference t = UnitReference(100, 100);
    EXPECT_EQ(t.LocateMarkerInBox(page, 0, 0, 20, 40, false, NullEngineUi()), c.mark)
        << c.barRows;
    // The page itself is never changed by the search.
    EXPECT_TRUE(page.Get(5, 2));
  }
}

TEST(ThreeMarkerReferenceTest, RunsReachingTheBoxEndEraseTheEndPixel) {
  // A bar 3 rows tall ending at the box's last row: rows 38..40 of a box ending at 40. Each
  // column's run stops at y1 = 40 (the scan runs while y < y1) and rows 38..40 are erased,
  // so the last row, ten pixels wide, does not survive to the row pass.
  DarkPixelArray page(50, 50);
  Fill(page, 3, 38, 12, 40);
  Fill(page, 10, 10, 19, 19);
  ThreeMarkerReference t = UnitReference(50, 50);
  EXPECT_EQ(t.LocateMarkerInBox(page, 0, 0, 40, 40, false, NullEngineUi()), (Point{14, 14}));
}

TEST(ThreeMarkerReferenceTest, CentroidsUseIntegerDivision) {
  DarkPixelArray page(60, 60);
  Fill(page, 10, 10, 19, 20);  // x 10..19 (mean 14.5), y 10..20 (mean 15)
  ThreeMarkerReference t = UnitReference(60, 60);
  EXPECT_EQ(t.LocateMarkerInBox(page, 0, 0, 40, 40, false, NullEngineUi()), (Point{14, 15}));
}

TEST(ThreeMarkerReferenceTest, AnEmptyBoxGivesItsScaledCentre) {
  DarkPixelArray page(1488, 2338);
  ThreeMarkerReference t;  // 744 x 1169: ratio 2
  t.UpdateScale(1488, 2338);
  EXPECT_EQ(t.LocateMarkerInBox(page, 64, 26, 114, 56, false, NullEngineUi()),
            (Point{(128 + 228) / 2, (52 + 112) / 2}));
  // A box reaching past the page reads outside as light.
  EXPECT_EQ(t.LocateMarkerInBox(page, -40, -40, 10, 10, false, NullEngineUi()),
            (Point{(-80 + 20) / 2, (-80 + 20) / 2}));
}

TEST(ThreeMarkerReferenceTest, LocateMarkersFindsTheThreeMarks) {
  DarkPixelArray page(744, 1169);
  Fill(page, 80, 30, 99, 49);    // mark 1 centre (89, 39) in the box 64,26,50,30
  Fill(page, 720, 36, 739, 55);  // mark 2
  Fill(page, 50, 1130, 69, 1149);
  ThreeMarkerReference t;
  RecordingUi ui;
  t.LocateMarkers(page, true, ui);
  EXPECT_EQ(t.Marks[0], (Point{89, 39}));
  EXPECT_EQ(t.Marks[1], (Point{729, 45}));
  EXPECT_EQ(t.Marks[2], (Point{59, 1139}));
  ASSERT_FALSE(ui.labels.empty());
  EXPECT_EQ(ui.labels.front(), "200,10:1.0000  1.0000");
}

TEST(ThreeMarkerReferenceTest, ReverseSpotThresholdIs43DarkPixelsOf17By17) {
  // HalfCell 8: a 17 x 17 window; threshold round(17 x 0.15 x 17) = 43.
  ThreeMarkerReference t;
  PageTransform tr;
  tr.TL = {200, 300};
  const Point spot{200 + 53, 300 - 11};
  for (int dark : {43, 42}) {
    DarkPixelArray page(1000, 1000);
    int n = 0;
    for (int y = spot.y - 8; y <= spot.y + 8 && n < dark; ++y)
      for (int x = spot.x - 8; x <= spot.x + 8 && n < dark; ++x, ++n) page.Set(x, y, true);
    RecordingUi ui;
    EXPECT_EQ(t.CheckReverseSpot(page, tr, 8, true, ui), dark < 43) << dark;
    ASSERT_EQ(ui.frames.size(), 1u);
    EXPECT_EQ(ui.frames[0], (std::array<int, 4>{spot.x - 8, spot.y - 8, spot.x + 8, spot.y + 8}));
  }
  // Near the right edge the window is moved left to end inside the page.
  DarkPixelArray narrow(250, 1000);
  RecordingUi ui;
  t.CheckReverseSpot(narrow, tr, 8, true, ui);
  EXPECT_EQ(ui.frames[0][0], 250 - 16 - 8);
}

TEST(ThreeMarkerReferenceTest, DispatcherSendsManualTemplatesToTheMarkers) {
  DarkPixelArray page(744, 1169);
  Fill(page, 80, 30, 99, 49);
  Fill(page, 720, 36, 739, 55);
  Fill(page, 50, 1130, 69, 1149);
  FrameSearchSettings settings;
  settings.CornerMode = "manual";
  settings.Reference.Markers = ThreeMarkerReference{}.MarkerBoxes;
  RegistrationOptions options;
  options.MarkerBasedReference = true;
  FrameSearch search;
  SheetCorners c;
  c.BR = {7, 7};
  bool trace = false;
  search.FindSheetCorners(page, settings, options, 0.0, trace, c);
  EXPECT_FALSE(c.CornerNotFound);
  EXPECT_EQ(c.TL, (Point{89, 39}));
  EXPECT_EQ(c.TR, (Point{729, 45}));
  EXPECT_EQ(c.BL, (Point{59, 1139}));
  EXPECT_EQ(c.BR, (Point{7, 7}));  // unchanged

  // A template page size of 0 is an error of the search (the pipeline's Register error).
  settings.Reference.TemplateSize = {0, 0};
  EXPECT_THROW(search.FindSheetCorners(page, settings, options, 0.0, trace, c), std::domain_error);
  settings.CornerMode = "auto";
  EXPECT_THROW(search.FindSheetCorners(page, settings, options, 0.0, trace, c), std::domain_error);
}

TEST(ThreeMarkerReferenceTest, DispatcherSendsOtherCornerModesToTheAnchors) {
  // Four 14 x 14 blocks (196 pixels) near the corners of a template-sized page.
  DarkPixelArray page(744, 1169);
  Fill(page, 20, 20, 33, 33);
  Fill(page, 700, 20, 713, 33);
  Fill(page, 20, 1120, 33, 1133);
  Fill(page, 700, 1120, 713, 1133);
  FrameSearchSettings settings;
  settings.CornerMode = "auto";
  settings.MarginLeft = settings.MarginRight = settings.MarginTop = settings.MarginBottom = 250;
  RegistrationOptions options;
  options.MarkerBasedReference = true;
  FrameSearch search;
  ReferenceMarks marks;
  marks.LoadTemplate(settings.Reference);
  search.UseReferenceMarks(&marks);
  SheetCorners c;
  bool trace = false;
  search.FindSheetCorners(page, settings, options, 0.0, trace, c);
  EXPECT_FALSE(c.CornerNotFound);
  // Centres 26.5 -> 26, plus one. The page is drawn onto the blob image less its last
  // column and row, so blocks far from the origin land one template pixel nearer to it.
  EXPECT_EQ(c.TL, (Point{27, 27}));
  EXPECT_EQ(c.TR, (Point{706, 27}));
  EXPECT_EQ(c.BL, (Point{27, 1126}));
  EXPECT_EQ(c.BR, (Point{706, 1126}));
  EXPECT_EQ(marks.OwnSettings.BlobCount, 4);

  // A blank page: not found, the last anchors stand.
  DarkPixelArray blank(744, 1169);
  SheetCorners d;
  search.FindSheetCorners(blank, settings, options, 0.0, trace, d);
  EXPECT_TRUE(d.CornerNotFound);
  EXPECT_EQ(d.TL, (Point{27, 27}));
}

}  // namespace
}  // namespace qvr
