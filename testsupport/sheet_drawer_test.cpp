#include "testsupport/sheet_drawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/image/picture_file.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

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

bool DarkAt(const DrawnSheet& s, QPointF p) {
  return qGray(s.Image.pixel(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())))) < 128;
}

TEST(SheetDrawerTest, FilledBubblesLieAtTheTemplatePointsOnTheTurnedPage) {
  SheetMarks marks;
  marks.Answers("j1", "AB D").Mark("J1", 5, 'C');
  for (double angle : {0.0, 2.5, -3.0}) {
    for (int dpi : {100, 300}) {
      ScanEffects fx;
      fx.Dpi = dpi;
      fx.AngleDegrees = angle;
      fx.ShiftX = 7;
      fx.ShiftY = -4;
      DrawnSheet s = DrawTestSheet(SmallLayout(), marks, fx);
      EXPECT_NEAR(s.Scale, dpi / 96.0 * 0.9, 1e-9);
      for (int item = 1; item <= 5; ++item) {
        for (int c = 0; c < 4; ++c) {
          const QPointF p = s.TemplateToImage(40 + 16 * c + 8, 40 + 16 * item + 8);
          const bool marked = marks.IsMarked("J1", item, "ABCD"[c]);
          EXPECT_EQ(DarkAt(s, p), marked) << angle << " " << dpi << " item " << item << " " << c;
        }
      }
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
    EXPECT_EQ(back.Format() == PixelFormat::pf1bit, std::string(name) == "page.gif") << name;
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
  EXPECT_EQ(a.Image, b.Image);
  EXPECT_NE(a.Image, c.Image);
}

TEST(SheetDrawerTest, PageBitsFollowTheGreyImage) {
  DrawnSheet s = DrawTestSheet(SmallLayout(), SheetMarks().Answers("J1", "A"), ScanEffects{});
  DarkPixelArray bits = PageBitsOf(s);
  ASSERT_EQ(bits.Width(), s.Image.width());
  const QPointF p = s.TemplateToImage(48, 64);
  EXPECT_TRUE(bits.Get(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))));
  EXPECT_FALSE(bits.Get(2, 2));
}

}  // namespace
}  // namespace qvr

#include <fstream>

#include "engine/register/frame_search.h"
#include "engine/template/template_loader.h"
#include "testsupport/frame_corners.h"

namespace qvr {
namespace {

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
  marks.Answers("ID", "40213").Answers("J1", "ABCDE EDCB");
  ScanEffects fx;
  fx.Dpi = 150;
  fx.AngleDegrees = -1;
  const fs::path page = dir / "exam" / "page1.gif";
  fs::create_directories(page.parent_path());
  DrawnSheet sheet = DrawTestSheetFile(qvr, marks, fx, page);

  // The page file reads back and its frame registers where the drawer says it lies.
  Bitmap back = LoadPictureFile(page);
  ASSERT_EQ(back.Format(), PixelFormat::pf1bit);
  DarkPixelArray bits(back.Width(), back.Height());
  for (int y = 0; y < back.Height(); ++y)
    for (int x = 0; x < back.Width(); ++x) bits.Set(x, y, !back.Bit(x, y));
  TemplateModel model;
  ASSERT_TRUE(LoadTemplate(qvr, model).ok);
  RegistrationOptions options;
  options.SkipOmrLineMark = true;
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
  EXPECT_EQ(marked, 14);
}

TEST(SheetDrawerTemplateTest, UnusableTemplateIsAClearError) {
  const fs::path dir = TestFolder("drawer_bad_template");
  const fs::path qvr = dir / "broken.qvr";
  std::ofstream(qvr, std::ios::binary) << "[Global]\r\ncell_width=16\r\nElement=\r\n";
  EXPECT_THROW(DrawTestSheet(qvr, SheetMarks{}, ScanEffects{}), std::runtime_error);
  EXPECT_THROW(DrawTestSheetFile(dir / "missing.qvr", SheetMarks{}, ScanEffects{}, dir / "missing.gif"),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "missing.gif"));
}

}  // namespace
}  // namespace qvr
