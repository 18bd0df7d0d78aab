// The drawer's texts (letters inside bubbles, the footer) need fonts, which Qt offers only
// with an application object; this program has one from the start.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/image/picture_file.h"
#include "engine/register/frame_search.h"
#include "engine/template/template_loader.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/frame_corners.h"

namespace qvr {
namespace {

class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "testsupport_fonts_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

int DarkPixelsAround(const DrawnSheet& s, QPointF c, double r) {
  int n = 0;
  for (int y = static_cast<int>(c.y() - r); y <= static_cast<int>(c.y() + r); ++y)
    for (int x = static_cast<int>(c.x() - r); x <= static_cast<int>(c.x() + r); ++x)
      if (std::hypot(x - c.x(), y - c.y()) <= r && qGray(s.Image.pixel(x, y)) < 128) ++n;
  return n;
}

TEST(SheetTextsTest, EmptyBubblesShowTheirLettersAndTheFooterIsPrinted) {
  SheetLayout layout;
  layout.FormWidth = 400;
  layout.FormHeight = 300;
  SheetLayout::Element e;
  e.Name = "J1";
  e.Bubbles = {{48, 48, 'A', 1}, {64, 48, 'B', 1}};
  layout.Elements.push_back(e);
  ScanEffects fx;
  fx.Dpi = 300;

  layout.Footer = false;
  DrawnSheet plain = DrawTestSheet(layout, SheetMarks().Mark("J1", 1, 'B'), fx);
  layout.Footer = true;
  DrawnSheet footed = DrawTestSheet(layout, SheetMarks().Mark("J1", 1, 'B'), fx);

  const double r = 4 * plain.Scale;  // inside the outline
  const int letter = DarkPixelsAround(plain, plain.TemplateToImage(48, 48), r);
  const int filled = DarkPixelsAround(plain, plain.TemplateToImage(64, 48), r);
  EXPECT_GT(letter, 5);
  EXPECT_GT(filled, 4 * letter);

  // The footer lies below the frame and changes nothing above it.
  int below = 0;
  for (int y = plain.FrameBL.y + 2; y < plain.Image.height(); ++y)
    for (int x = 0; x < plain.Image.width(); ++x)
      below += (plain.Image.pixel(x, y) != footed.Image.pixel(x, y));
  EXPECT_GT(below, 50);
  EXPECT_EQ(plain.Image.copy(0, 0, plain.Image.width(), plain.FrameBL.y),
            footed.Image.copy(0, 0, footed.Image.width(), footed.FrameBL.y));
}

TEST(SheetTextsTest, FooterAndLettersLeaveTheFrameToBeFound) {
  // A full A4 form: the footer's file name lies below the frame where the bottom probes
  // run (15 to 55 per cent of the width).
  SheetLayout layout;
  layout.FormWidth = 748;
  layout.FormHeight = 1048;
  layout.FooterText = "a_rather_long_template_name_for_the_footer.qvr";
  SheetLayout::Element e;
  e.Name = "J1";
  for (int item = 1; item <= 40; ++item)
    for (int c = 0; c < 5; ++c) e.Bubbles.push_back({32 + 16 * c + 8, 64 + 16 * item + 8, "ABCDE"[c], item});
  layout.Elements.push_back(e);
  for (int dpi : {100, 200, 300}) {
    ScanEffects fx;
    fx.Dpi = dpi;
    DrawnSheet sheet = DrawTestSheet(layout, SheetMarks().Answers("J1", "ABCDEEDCBA"), fx);
    RegistrationOptions options;
    options.SkipOmrLineMark = true;
    SheetCorners c = FindFrameCorners(PageBitsOf(sheet), FrameSearchSettings{}, options);
    ASSERT_FALSE(c.CornerNotFound) << dpi;
    EXPECT_LE(std::abs(c.BL.y - sheet.FrameBL.y), 2) << dpi;
    EXPECT_LE(std::abs(c.BR.y - sheet.FrameBR.y), 2) << dpi;
  }
}

// An exam sheet as the designer saves it: an ID grid (its write-in row and ten digit rows)
// and an answer block with its number column.
const char* kExamTemplate =
    "[Global]\r\n"
    "Version=2_15_12\r\n"
    "form_width=748\r\n"
    "form_height=1048\r\n"
    "region=0\r\n"
    "cell_width=16\r\n"
    "PageType=1\r\n"
    "zebra=0\r\n"
    "Element=ID,J1,\r\n"
    "[ID]\r\n"
    "type=6\r\n"
    "left=64\r\n"
    "top=64\r\n"
    "width=81\r\n"
    "height=177\r\n"
    "col=5\r\n"
    "row=11\r\n"
    "number=0\r\n"
    "text=0123456789\r\n"
    "horizontal=0\r\n"
    "border=1\r\n"
    "[J1]\r\n"
    "type=0\r\n"
    "left=64\r\n"
    "top=320\r\n"
    "width=97\r\n"
    "height=161\r\n"
    "col=6\r\n"
    "row=10\r\n"
    "number=1\r\n"
    "text=ABCDE\r\n"
    "horizontal=1\r\n";

TEST(SheetTextsTest, TemplatePageComesFromTheDesignersRenderer) {
  const char* home = std::getenv("QVR_HOME");
  const std::filesystem::path dir =
      (home ? std::filesystem::path(home) : std::filesystem::temp_directory_path()) / "renderer_page";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path qvr = dir / "exam.qvr";
  std::ofstream(qvr, std::ios::binary) << kExamTemplate;

  SheetMarks marks;
  marks.Answers("ID", "40213").Answers("J1", "ABCDE EDCB");
  ScanEffects fx;
  fx.Dpi = 200;
  DrawnSheet sheet = DrawTestSheetFile(qvr, marks, fx, dir / "page.png");
  EXPECT_TRUE(std::filesystem::exists(dir / "page.png"));

  TemplateModel model;
  ASSERT_TRUE(LoadTemplate(qvr, model).ok);
  DarkPixelArray bits = PageBitsOf(sheet);
  RegistrationOptions options;
  options.SkipOmrLineMark = true;
  SheetCorners c = FindFrameCorners(bits, FrameSettingsOf(model), options);
  ASSERT_FALSE(c.CornerNotFound);
  EXPECT_LE(std::abs(c.TR.x - sheet.FrameTR.x), 2);
  EXPECT_LE(std::abs(c.BL.y - sheet.FrameBL.y), 2);

  // Every cell of the model lies inside a printed bubble: filled where marked, an outline
  // around its letter otherwise.
  const double R = 6 * sheet.Scale;
  for (int n = 1; n <= model.ElementCount; ++n) {
    for (const BubbleCell& cell : model.ElementCells[n]) {
      const QPointF p = sheet.TemplateToImage(cell.X, cell.Y);
      const int inner = DarkPixelsAround(sheet, p, R * 0.5);
      const int disc = DarkPixelsAround(sheet, p, R + 1);
      if (marks.IsMarked(model.ElementName[n], cell.OutputIndex, cell.Option)) {
        EXPECT_GT(inner, 0.9 * M_PI * R * R * 0.25) << cell.OutputIndex << char(cell.Option);
      } else {
        EXPECT_GT(disc - inner, 2 * M_PI * R * 0.5) << cell.OutputIndex << char(cell.Option);
        EXPECT_LT(inner, 0.6 * M_PI * R * R * 0.25) << cell.OutputIndex << char(cell.Option);
      }
    }
  }
}

// A number is written one character to a column of the box the number reader searches:
// it starts half a cell right of the first cell's centre, reaches from half a cell above
// that centre to one cell below it, and is one cell wide per column.
TEST(SheetTextsTest, WrittenNumbersFillTheColumnsOfTheNumberBox) {
  SheetLayout layout;
  layout.FormWidth = 300;
  layout.FormHeight = 200;
  layout.Frame = false;
  layout.Footer = false;
  const QPointF first(40, 60);
  const double G = 16;
  Handwriting hand;
  hand.Slant = 0.2;
  ScanEffects fx;
  fx.Dpi = 200;
  fx.AngleDegrees = 2;
  const DrawnSheet s = DrawTestSheet(layout, SheetMarks().Write(first, G, "7 4", hand), fx);
  // Dark pixels of the turned page, counted in template cells of the box.
  const QTransform back = s.DesignToImage.inverted();
  std::vector<int> columns(5, 0);  // the first cell's column, the box's three, the next
  int above = 0, below = 0;
  for (int y = 0; y < s.Image.height(); ++y)
    for (int x = 0; x < s.Image.width(); ++x) {
      if (qGray(s.Image.pixel(x, y)) >= 128) continue;
      const QPointF t = back.map(QPointF(x + 0.5, y + 0.5)) - s.TemplateOrigin;
      const int column = static_cast<int>(std::floor((t.x() - first.x() - G / 2) / G)) + 1;
      if (column < 0 || column > 4) continue;
      ++columns[static_cast<size_t>(column)];
      if (t.y() < first.y() - G / 2) ++above;
      if (t.y() > first.y() + G) ++below;
    }
  EXPECT_EQ(columns[0], 0);
  EXPECT_GT(columns[1], 20);
  EXPECT_EQ(columns[2], 0);
  EXPECT_GT(columns[3], 20);
  EXPECT_EQ(columns[4], 0);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);
}

}  // namespace
}  // namespace qvr
