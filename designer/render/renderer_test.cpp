/*
 * Renders sheets on Qt's offscreen platform and checks the pixels against positions worked out
 * from the renderer's numbers: page frame and fixed marks, margins, layer and deletion filtering,
 * clipping on the design canvas, bubbles, page-number squares, barcodes and titles. Full pages
 * come from RenderSheetImage, where the page origin is (32, 32) and the frame runs from 48 to 796
 * across and 48 to 1096 down. Single objects come from DrawObject and are checked in their own
 * picture, which starts at the object's top-left. A global environment creates the application
 * object once, before any test draws.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include "designer/render/code39.h"
#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"
#include "designer/render/test_sheet.h"

namespace qvr {
namespace {

// Fonts and painters need the application object; the offscreen platform needs no display.
class GuiEnvironment : public ::testing::Environment {
 public:
  // Creates the application only when none exists; argc and argv are static because
  // QGuiApplication keeps references to them for its whole lifetime.
  void SetUp() override {
    if (!QGuiApplication::instance()) {
      static int argc = 1;
      static char name[] = "designer_render_tests";
      static char* argv[] = {name, nullptr};
      app_ = new QGuiApplication(argc, argv);
    }
  }
  // Deletes only an application this environment created, since app_ stays null otherwise.
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QGuiApplication* app_ = nullptr;
};
// Registering during static initialisation makes the environment run before any test.
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Dark counts solid marks, including the red print colour, but leaves out light anti-aliased
// edges; White demands pure white, so NonWhiteCount catches any ink at all.
bool Dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 96; }
bool White(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(255, 255, 255); }

// Dark pixels in a rectangle (both edges included).
int DarkCount(const QImage& img, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Dark(img, x, y);
  return n;
}
int NonWhiteCount(const QImage& img, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += !White(img, x, y);
  return n;
}

// Answer blocks get number 1 and are horizontal, so column 0 holds the item number and the choices
// start in column 1.
struct Sheet : RenderTestSheet {
  PlacedObject& AddAnswer(int left, int top, const std::string& text, int cols, int rows) {
    PlacedObject& g = AddCells(otAnswer, left, top, cols, rows);
    g.ObjectText = text;
    g.Number = 1;
    g.Horizontal = true;
    return g;
  }
};

TEST(PageFrame, ThickFrameAndFiveMarksOutside) {
  Sheet s;
  const QImage page = RenderSheetImage(s.r);
  // The image is the 780 x 1080 page with 32 pixels on each side.
  ASSERT_EQ(page.size(), QSize(64 + 780, 64 + 1080));
  // Marks of side Round(0.6 x 16) = 10.
  const QPoint marks[] = {{32, 32}, {32, 1102}, {802, 32}, {802, 1102}, {780, 1102}};
  for (QPoint m : marks) {
    SCOPED_TRACE(testing::Message() << m.x() << "," << m.y());
    EXPECT_EQ(DarkCount(page, m.x(), m.y(), m.x() + 9, m.y() + 9), 100);
    EXPECT_FALSE(Dark(page, m.x() - 1, m.y() + 5));
    EXPECT_FALSE(Dark(page, m.x() + 10, m.y() + 5));
  }
  // The frame from (48, 48) to (796, 1096), three pixels thick.
  for (int x : {47, 48, 49}) EXPECT_TRUE(Dark(page, x, 500)) << x;
  EXPECT_FALSE(Dark(page, 46, 500));
  EXPECT_FALSE(Dark(page, 50, 500));
  EXPECT_TRUE(Dark(page, 796, 500));
  EXPECT_TRUE(Dark(page, 400, 1096));
  EXPECT_EQ(DarkCount(page, 60, 60, 780, 1080), 0);  // nothing inside an empty page
}

TEST(PageFrame, CornerOptionThinFrameAndCornerSquares) {
  Sheet s;
  s.r.Settings.HasCorner = true;
  const QImage page = RenderSheetImage(s.r);
  // Thin frame.
  EXPECT_TRUE(Dark(page, 48, 500));
  EXPECT_FALSE(Dark(page, 47, 500));
  EXPECT_FALSE(Dark(page, 49, 500));
  // Black squares of side 16 centred on the corners, white rings of side 26 round them.
  EXPECT_EQ(DarkCount(page, 40, 40, 55, 55), 256);
  EXPECT_EQ(DarkCount(page, 788, 1088, 803, 1103), 256);
  EXPECT_FALSE(Dark(page, 48, 57));  // the frame's corner is erased
  EXPECT_TRUE(Dark(page, 48, 70));
  // The extra square at (F.left + 3g, F.top - g).
  EXPECT_EQ(DarkCount(page, 96, 32, 105, 41), 100);
  // No marks outside the corners.
  EXPECT_EQ(DarkCount(page, 30, 1105, 39, 1114), 0);
}

TEST(PageFrame, MarginsMoveThePageOnce) {
  Sheet s;
  s.r.Settings.LeftMargin = 10;
  s.r.Settings.TopMargin = 5;
  const QImage page = RenderSheetImage(s.r);
  // The top-left mark moves from (32, 32) by exactly the margins to (42, 37), and the margins are
  // not added a second time.
  EXPECT_EQ(DarkCount(page, 42, 37, 51, 46), 100);
  EXPECT_FALSE(Dark(page, 41, 40));
  EXPECT_FALSE(Dark(page, 52, 40));
}

TEST(DrawSheet, DeletedAndHiddenLayerObjectsAreNotDrawn) {
  Sheet s;
  // Three equal boxes 200 units apart; only the first may leave pixels, at 132 = 100 + 32.
  PlacedObject& box = s.Add(otBox, 100, 100, 80, 16);
  box.Cols = 5;
  PlacedObject& deleted = s.Add(otBox, 100, 300, 80, 16);
  deleted.Cols = 5;
  deleted.Name = "_Box2";
  PlacedObject& hidden = s.Add(otBox, 100, 500, 80, 16);
  hidden.Cols = 5;
  hidden.Layer = 3;
  s.r.Settings.LayersShown[3] = false;
  const QImage page = RenderSheetImage(s.r);
  EXPECT_GT(NonWhiteCount(page, 132, 132, 212, 148), 0);
  EXPECT_EQ(NonWhiteCount(page, 132, 332, 212, 348), 0);
  EXPECT_EQ(NonWhiteCount(page, 132, 532, 212, 548), 0);
}

TEST(DrawSheet, OutputStateIsRestored) {
  Sheet s;
  s.AddAnswer(100, 100, "ABCD", 5, 3);
  const std::string path = testing::TempDir() + "sheet_state.pdf";
  std::string error;
  // The state checks hold only if saving the PDF put back the screen state.
  ASSERT_TRUE(SaveSheetPdf(s.r, path, &error)) << error;
  EXPECT_TRUE(s.r.ScreenDrawing);
  EXPECT_DOUBLE_EQ(s.r.DrawScaleX, 1.0);
  EXPECT_DOUBLE_EQ(s.r.FontFactor, 1.0);
  EXPECT_EQ(s.r.PdfPixelShift, 0);
  EXPECT_EQ(s.r.DrawCanvas, nullptr);
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5).startsWith("%PDF"));
  EXPECT_GT(f.size(), 1000);
  f.close();
  f.remove();
  // An unwritable target reports and leaves the state as it was.
  EXPECT_FALSE(SaveSheetPdf(s.r, "/nonexistent-folder/x.pdf", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(s.r.ScreenDrawing);
}

TEST(DrawObject, AnswerBlockShrinksToItsChoices) {
  Sheet s;
  PlacedObject& g = s.AddAnswer(0, 0, "ABCDE", 10, 2);
  DrawObject(s.r, 0);
  EXPECT_EQ(g.Cols, 6);  // one number column and five choices
  ASSERT_FALSE(g.Picture.isNull());
}

TEST(DrawObject, ClippedToTheWorldWindow) {
  Sheet s;
  s.r.View.WorldWindow = {0, 0, 199, 199};
  // The window is moved before drawing, so placement uses the scrolled window 20..219.
  PlacedObject& half = s.AddAnswer(150, 20, "AB", 3, 2);  // 48 wide: 50 .. 197 visible? no: 150..197
  PlacedObject& out = s.AddAnswer(300, 20, "AB", 3, 2);
  PlacedObject& left = s.AddAnswer(0, 100, "ABCD", 5, 2);
  s.r.View.WorldWindow = {20, 0, 219, 199};  // scrolled 20 to the right
  DrawObject(s.r, 0);
  DrawObject(s.r, 1);
  DrawObject(s.r, 2);
  EXPECT_TRUE(half.Visible);
  // 150..197 lies fully inside the window: the picture is 48 wide and sits at 150 - 20 = 130.
  EXPECT_EQ(half.Picture.width(), 48);
  EXPECT_EQ(half.Left, 130);
  EXPECT_FALSE(out.Visible);
  EXPECT_TRUE(out.Picture.isNull());
  // The left object lost 20 pixels; what is left shows its right part in place.
  EXPECT_TRUE(left.Visible);
  EXPECT_EQ(left.Left, 0);
  EXPECT_EQ(left.Picture.width(), 80 - 20);
  PlacedObject& whole = s.AddAnswer(0, 140, "ABCD", 5, 2);
  s.r.View.WorldWindow = {0, 0, 219, 199};
  DrawObject(s.r, 3);
  // The object drawn unclipped from 0 must match, from column 20 on, what the clipped object shows
  // from its own column 0.
  EXPECT_EQ(whole.Picture.copy(20, 0, 60, 32), left.Picture.copy(0, 0, 60, 32));
}

TEST(DrawObject, FillTextIsDrawnOnceThenEmpty) {
  Sheet s;
  PlacedObject& g = s.AddAnswer(0, 0, "ABCD", 5, 1);
  g.FillText = "B";
  DrawObject(s.r, 0);
  EXPECT_TRUE(g.FillText.empty());
  // Cell of B is column 2: centre (40, 8).
  const QImage filled = g.Picture;
  EXPECT_GT(DarkCount(filled, 36, 4, 44, 12), 50);
  EXPECT_LT(DarkCount(filled, 52, 4, 60, 12), 40);  // C stays an outline
  DrawObject(s.r, 0);
  EXPECT_LT(DarkCount(g.Picture, 36, 4, 44, 12), 40);
}

TEST(DrawObject, BlankChoiceLeavesItsCellEmpty) {
  Sheet s;
  PlacedObject& g = s.AddAnswer(0, 0, "AB DE", 6, 2);
  DrawObject(s.r, 0);
  // The blank third choice would fill column 3, pixels 48..63; the range checked is kept off its
  // edges.
  EXPECT_EQ(NonWhiteCount(g.Picture, 49, 0, 62, 31), 0);  // column 3
  EXPECT_GT(NonWhiteCount(g.Picture, 33, 0, 46, 31), 0);  // column 2
}

TEST(DrawObject, TextBeyondTheGridChoicesIsBlank) {
  Sheet s;
  // A grid wider than its choices on output (no fitting there): the extra cells stay blank.
  PlacedObject& g = s.AddAnswer(100, 100, "AB", 6, 1);
  const QImage page = RenderSheetImage(s.r);
  EXPECT_EQ(g.Cols, 6);
  EXPECT_EQ(NonWhiteCount(page, 132 + 48, 132, 132 + 95, 147), 0);
  EXPECT_GT(NonWhiteCount(page, 132 + 16, 132, 132 + 47, 147), 0);
}

TEST(Bubbles, PaddingGrowsAndCellSizeOverrides) {
  Sheet s;
  s.r.Settings.RectangleMarks = true;  // rectangles show their extent exactly
  PlacedObject& g = s.Add(otAnswer, 0, 0, 10, 10);
  auto extent = [&](const PlacedObject& obj) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    s.r.DrawBubble(p, 40, 40, 55, 55, obj, false);
    p.end();
    int minX = 100, maxX = -1;
    for (int x = 0; x < 100; ++x)
      if (Dark(img, x, 47)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    return std::pair<int, int>(minX, maxX);
  };
  const auto plain = extent(g);
  s.r.Settings.BubblePadding = 2;
  s.r.View.ZoomFactor = 2.0;
  const auto padded = extent(g);
  // The test expects padding 2 at zoom 2 to widen the bubble by 4 pixels on each side.
  EXPECT_EQ(padded.first, plain.first - 4);
  EXPECT_EQ(padded.second, plain.second + 4);
  g.CellWidth = 10;  // a cell width keeps the bubble at that size, centred
  const auto sized = extent(g);
  // A cell width of 10 at zoom 2 gives a 20 pixel span.
  EXPECT_EQ(sized.second - sized.first, 20 - 1);
}

TEST(PageNumber, CodeOfFourSquaresAtThePageTopRight) {
  struct Case {
    int page;
    std::vector<bool> filled;
  };
  // Each case lists which of the four squares are filled for that page number.
  const Case cases[] = {{5, {true, false, true, false}},
                        {8, {false, false, false, true}},
                        {16, {false, false, false, false}}};
  for (const Case& c : cases) {
    Sheet s;
    PlacedObject& g = s.Add(otPageNumber, 400, 400, 48, 16);
    g.Cols = 3;  // new page-number objects have three columns
    g.Number = c.page;
    const QImage page = RenderSheetImage(s.r);
    // The object grows from three to four columns when the page is drawn.
    EXPECT_EQ(g.Cols, 4);
    // Centre of square i: x = 32 + 764 - 80 + 16 i + 8, y = 32 + 8 + 16 - 16 - 4 = 36.
    for (int i = 0; i < 4; ++i) {
      const int cx = 32 + 764 - 80 + 16 * i + 8;
      EXPECT_EQ(Dark(page, cx, 36), c.filled[static_cast<size_t>(i)]) << c.page << " square " << i;
      EXPECT_TRUE(Dark(page, cx - 5, 36)) << "outline " << i;
    }
  }
}

TEST(Code39Drawing, BarsWhereTheLayoutPutsThem) {
  QImage img(200, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  DrawCode39(p, "12", 60, 136, 0, 10);
  p.end();
  const Code39Layout l = LayoutCode39("12", 136);
  for (const Code39Bar& bar : l.Bars) {
    // Each bar covers exactly x .. x + width - 1 from its layout, shifted 10 to the right, with
    // white just after it.
    EXPECT_TRUE(Dark(img, 10 + bar.x, 5)) << bar.x;
    EXPECT_TRUE(Dark(img, 10 + bar.x + bar.width - 1, 5)) << bar.x;
    EXPECT_FALSE(Dark(img, 10 + bar.x + bar.width, 5)) << bar.x;
  }
}

TEST(TitleDrawing, TurnedTitleCoversItsBoxWhite) {
  Sheet s;
  PlacedObject& g = s.Add(otTitle, 100, 100, 60, 120);
  g.ObjectText = "Turned";
  g.Horizontal = false;
  QImage page(800, 800, QImage::Format_RGB32);
  // The black background makes any part of the box left unpainted count as dark.
  page.fill(Qt::black);
  s.r.ScreenDrawing = false;
  {
    QPainter p(&page);
    s.r.DrawCanvas = &p;
    s.r.Target = DrawTarget::Preview;
    s.r.ObjectOrigin = {100, 100};
    s.r.PaintTitle(g, false);
    s.r.DrawCanvas = nullptr;
  }
  s.r.ScreenDrawing = true;
  // The box inside its one-pixel rim is white except for the letters.
  const int inner = (60 - 2) * (120 - 2);
  const int white = [&] {
    int n = 0;
    for (int y = 100 + 2; y <= 100 + 119; ++y)
      for (int x = 100 + 3 + 1; x <= 100 + 3 + 58; ++x) n += White(page, x, y);
    return n;
  }();
  EXPECT_GT(white, inner / 2);
  EXPECT_LT(white, inner);  // and the text shows
}

// Setting the blank flag must leave the object's drawing pixel for pixel the same.
TEST(DrawObject, BlankFlagChangesNothingDrawn) {
  Sheet s;
  PlacedObject& g = s.AddAnswer(0, 0, "ABCD", 5, 2);
  DrawObject(s.r, 0);
  const QImage before = g.Picture;
  g.SetBlank(true);
  DrawObject(s.r, 0);
  EXPECT_EQ(g.Picture, before);
}

TEST(Checklist, DashLeavesAHoleAndTheNextOptionTakesTheNextPlace) {
  Sheet s;
  PlacedObject& g = s.Add(otChecklist, 0, 0, 16, 48);
  // The C string holds a backslash and a slash between options; the dash option leaves a hole.
  g.ObjectText = "1.Yes\\/-\\/3.No";
  g.Cols = 1;
  g.Rows = 3;
  g.Horizontal = false;
  // Rows are 16 high, so the third place spans 32..47 and the check centres on 40.
  g.FillText = "\x03";  // the third option, counted with the hole
  DrawObject(s.r, 0);
  const QImage& img = g.Picture;
  EXPECT_GT(NonWhiteCount(img, 0, 0, 15, 15), 0);    // option 1
  EXPECT_EQ(NonWhiteCount(img, 0, 17, 15, 31), 0);   // the hole
  EXPECT_GT(DarkCount(img, 5, 37, 11, 43), 30);      // option 3, filled
  EXPECT_TRUE(g.FillText.empty());
}

}  // namespace
}  // namespace qvr
