// Correcting a sheet on its image without a display: corner orders, dragging, stamps and
// their saving, row labels.
#include "extractor/marker_tools.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/tags/image_tags.h"
#include "engine/template/template_model.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// The roles go in through their names, and each lands in its SheetCorners field. The correction
// tag lists blue bottom-right last although it is marker 3, and the round trip gives back the same
// markers.
TEST(MarkerTools, CornerOrdersStayApart) {
  CornerMarkers m;
  m[kRedTopLeft] = {10, 20};
  m[kGreenTopRight] = {500, 22};
  m[kBlueBottomRight] = {505, 700};
  m[kYellowBottomLeft] = {12, 698};
  const SheetCorners c = CornersFromMarkers(m);
  EXPECT_EQ(c.TL, (Point{10, 20}));
  EXPECT_EQ(c.TR, (Point{500, 22}));
  EXPECT_EQ(c.BL, (Point{12, 698}));
  EXPECT_EQ(c.BR, (Point{505, 700}));
  // The correction tag keeps top-left, top-right, bottom-left, bottom-right.
  EXPECT_EQ(CorrectionTagValues(c, 7, 9), "10,20,500,22,12,698,505,700,s,7,9,");
  EXPECT_EQ(MarkersFromCorners(c), m);
}

TEST(MarkerTools, SizesOfShapesAndStamps) {
  struct Case {
    int w, h, stamp, shape;
  } cases[] = {
      {1700, 2340, 10, 34},  // 10.2 -> 10 (14.04 -> 14 is larger); 34.0
      {1750, 2500, 10, 35},  // 10.5 -> 10, halves to even
      {2500, 1750, 10, 35},
      {1250, 1250, 8, 25},   // 7.5 -> 8; 25.0
      {625, 900, 4, 12},     // 3.75 -> 4; 12.5 -> 12
      {0, 0, 0, 0},
  };
  // Each page size checks both the stamp half size and the shape size; a 0 by 0 page gives 0 for
  // both.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(StampHalfSize(c.w, c.h), c.stamp);
    EXPECT_EQ(MarkerShapeSize(c.w, c.h), c.shape);
  }
}

// The shape is 13 wide and the pointer moves 5 right and 7 down in every case, yet only one axis
// moves: x 100 to 105 sideways, y 50 to 57 up and down.
TEST(MarkerTools, ADragMovesOneAxisByTheHalfGrabbed) {
  struct Case {
    int grabX;
    bool horizontal;
    Point after;
  } cases[] = {
      {3, false, {100, 57}},  // left half: up and down only
      {6, false, {100, 57}},  // the middle, round(13 / 2) = 6, halves to even
      {7, true, {105, 50}},   // right half: sideways only
      {10, true, {105, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grabX);
    EXPECT_EQ(DragIsHorizontal(c.grabX, 13), c.horizontal);
    EXPECT_EQ(DragMove({100, 50}, c.horizontal, {c.grabX, 4}, {c.grabX + 5, 11}), c.after);
  }
}

// On a 1700 by 2340 page c is 10, so a stamp at (x, y) covers x - 10..x + 9 and y - 10..y + 9.
// Stamps at y 3 and 16 reach row 6 or above inside x 192..727. (737, 3) starts exactly at 727.
TEST(MarkerTools, StampsKeepOffTheTagsAndStopAtTheSeriesLimit) {
  struct Case {
    int x, y;
    bool painted;
  } cases[] = {
      {200, 3, false}, {400, 3, false}, {727 + 10, 3, false}, {200, 16, false},
      {200, 20, true}, {200, 17, true}, {181, 3, true},       {738, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // A fresh series for each case keeps the stamp limit out of play.
    StampSeries s;
    EXPECT_EQ(s.Stamp(c.x, c.y, 1, 1700, 2340, false) == StampSeries::Press::Painted, c.painted);
  }
  StampSeries s;
  EXPECT_EQ(s.Stamp(200, 20, 1, 1700, 2340, false), StampSeries::Press::Painted);
  // The press at (200, 20) gives the square 190..209 by 10..29, with the right and bottom edges
  // excluded.
  EXPECT_EQ(s.Squares(), (std::vector<StampSquare>{{190, 10, 210, 30, false}}));
  // Right button white; another button keeps the colour.
  s.Stamp(300, 300, 2, 1700, 2340, true);
  // Button 3 keeps the white chosen by the previous right-button press.
  s.Stamp(310, 300, 3, 1700, 2340, true);
  EXPECT_TRUE(s.Squares()[1].White);
  EXPECT_TRUE(s.Squares()[2].White);
  // Three stamps are already painted, so presses 4 to 191 fill the series to kMaxStamps, and the
  // next press is refused with the count unchanged.
  for (int i = 4; i <= 191; ++i)
    ASSERT_EQ(s.Stamp(300, 300, 1, 1700, 2340, true), StampSeries::Press::Painted) << i;
  EXPECT_EQ(s.Stamp(300, 300, 1, 1700, 2340, true), StampSeries::Press::TooMany);
  EXPECT_EQ(s.Count, 191);
  // Saved keeps 191. The next press, made with open false, restarts the series at 1, and Reuse
  // brings 191 back.
  s.Saved();
  // A new series after the save starts at 1; "Reuse" brings the saved one back.
  EXPECT_EQ(s.Stamp(400, 400, 1, 1700, 2340, false), StampSeries::Press::Painted);
  EXPECT_EQ(s.Count, 1);
  s.Reuse();
  EXPECT_EQ(s.Count, 191);
}

// The setup has a 1-bit page, its 24-bit colour copy in sourceedit, a copy in exam_checked that
// must stay untouched, an 8-bit page and a .tid file that saving should remove.
TEST(MarkerTools, SaveChangesPaintsEachPageInItsOwnLayout) {
  TempDir dir;
  const fs::path batch = dir.path() / "exam";
  fs::create_directories(batch / "sourceedit");
  fs::create_directories(batch / "unik");
  fs::create_directories(dir.path() / "exam_checked");
  SavePictureFile(NewBitmap(64, 64, PixelFormat::pf1bit), batch / "Img1.gif");
  SavePictureFile(NewBitmap(64, 64, PixelFormat::pf24bit), batch / "sourceedit" / "Img1.jpg");
  SavePictureFile(NewBitmap(64, 64, PixelFormat::pf1bit), dir.path() / "exam_checked" / "Img1.gif");
  SavePictureFile(NewBitmap(64, 64, PixelFormat::pf8bit), batch / "grey.png");
  ASSERT_TRUE(WriteLinesAtomic(batch / "unik" / "Img1.tid", {"id=1", "idname=A"}));
  const auto checkedBefore = ReadFileBytes(dir.path() / "exam_checked" / "Img1.gif");

  // The squares are a black one at 10..19, a white one inside it painted later so it wins at 13,
  // 13, and one clipped at the 64-pixel edge.
  const std::vector<StampSquare> squares{{10, 10, 20, 20, false}, {12, 12, 14, 14, true},
                                         {60, 60, 70, 70, false}};
  std::string message;
  // The sheet list may give the name in another case.
  ASSERT_TRUE(SaveStampsToPage(batch, "img1.gif", squares, message)) << message;
  const Bitmap page = LoadPictureFile(batch / "Img1.gif");
  // The page keeps its 1-bit layout after painting.
  EXPECT_EQ(page.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(page.Pixel(10, 10), kBlack);
  EXPECT_EQ(page.Pixel(19, 19), kBlack);
  EXPECT_EQ(page.Pixel(20, 20), kWhite);  // right and bottom edges excluded
  EXPECT_EQ(page.Pixel(13, 13), kWhite);  // the white stamp over the black one
  EXPECT_EQ(page.Pixel(63, 63), kBlack);  // clipped at the page's edge
  const Bitmap colour = LoadPictureFile(batch / "sourceedit" / "Img1.jpg");
  // The colour copy is JPEG, so it is checked against bounds, not exact colours: green is low
  // inside the black square and high outside it.
  EXPECT_LT(colour.Pixel(15, 15).g, 60);
  EXPECT_GT(colour.Pixel(30, 30).g, 200);
  EXPECT_FALSE(fs::exists(batch / "unik" / "Img1.tid"));
  // Only the batch page and its sourceedit copy are written; the exam_checked copy keeps its
  // bytes.
  EXPECT_EQ(ReadFileBytes(dir.path() / "exam_checked" / "Img1.gif"), checkedBefore);

  // There is no sourceedit copy of grey.png, so only the 8-bit page is painted.
  ASSERT_TRUE(SaveStampsToPage(batch, "grey.png", squares, message)) << message;
  const Bitmap grey = LoadPictureFile(batch / "grey.png");
  EXPECT_EQ(grey.Format(), PixelFormat::pf8bit);
  EXPECT_EQ(grey.Pixel(15, 15), kBlack);

  // A missing page gives its full path followed by two blanks and "Not Found".
  EXPECT_FALSE(SaveStampsToPage(batch, "gone.gif", squares, message));
  EXPECT_EQ(message, (batch / "gone.gif").string() + "  Not Found");
  // ".." is refused by the name check before any lookup.
  EXPECT_FALSE(SaveStampsToPage(batch, "..", squares, message));
}

// ID and KCode qualify and "name" does not. toPage doubles coordinates, so rows lie 40 page pixels
// apart, more than half of CellWidth 16. Ten ID rows and two KCode rows give 12 labels, each at x
// - 16, y - 8.
TEST(MarkerTools, RowLabelsOncePerRowOfIdLikeElements) {
  TemplateModel m;
  m.CellWidth = 16;
  m.ElementCount = 3;
  const char* names[] = {"", "ID", "name", "KCode"};
  for (int n = 1; n <= 3; ++n) {
    m.ElementName[n] = names[n];
    // Ten rows of three bubbles for ID and name, two rows for the answer code.
    const int rows = n == 3 ? 2 : 10;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 3; ++c)
        m.ElementCells[n].push_back(BubbleCell{100 * n + 20 * c, 50 + 20 * r, '0' + r, c + 1});
  }
  auto toPage = [](int x, int y) { return Point{2 * x, 2 * y}; };
  auto origin = [&](int a) {
    return toPage(m.ElementCells[a].front().X, m.ElementCells[a].front().Y);
  };
  const std::vector<PageText> labels = RowLabels(m, toPage, origin);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0], (PageText{200 - 16, 100 - 8, "0"}));
  EXPECT_EQ(labels[9], (PageText{200 - 16, 100 + 9 * 40 - 8, "9"}));
  // The first KCode bubble is at template x 300, which is page x 600.
  EXPECT_EQ(labels[10], (PageText{600 - 16, 100 - 8, "0"}));
  const std::vector<PageText> letters = BubbleLetters(m, toPage);
  ASSERT_EQ(letters.size(), 36u);
  // Both elements' 36 bubbles get letters. The second bubble of the first ID row maps (120, 50) to
  // (240, 100), and with third = 16 / 3 = 5 its letter goes at (237, 94).
  EXPECT_EQ(letters[1], (PageText{240 - 5 + 2, 100 - 5 - 1, "0"}));
  EXPECT_TRUE(IsRowLabelElement("StudentId"));
  EXPECT_FALSE(IsRowLabelElement("kcode2"));
}

}  // namespace
}  // namespace qvr
