// End to end: sheets drawn for a template, filled at random, turned, scaled and spotted as
// a scanner would, saved as page files and read back by the extraction.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <random>

#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "engine/options/sensor.h"
#include "engine/tags/image_tags.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

class DrawnSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Letters inside the bubbles need fonts, which need an application object.
    static int argc = 1;
    static char name[] = "drawn_sheets";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    std::random_device rd;
    folder_ = fs::temp_directory_path() / ("qvr_drawn_" + std::to_string(rd()));
    fs::create_directories(folder_);
    template_ = folder_ / "exam100.qvr";
    fs::copy_file(fs::path(QVR_TEST_DIR) / "testdata" / "exam100.qvr", template_);
    const LoadTemplateResult loaded = LoadTemplate(template_, model_);
    ASSERT_TRUE(loaded.ok) << loaded.message;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Draws, saves and reads one sheet; returns the full line written to its result file.
  std::string ReadBack(const exam100::Filling& filling, const ScanEffects& scan,
                       const std::string& imageName) {
    const fs::path image = folder_ / "exam100" / imageName;
    DrawTestSheetFile(template_, filling.marks, scan, image);
    engine_.ExtractImage(image, template_);
    EXPECT_EQ(engine_.ErrorStage, 0) << imageName << ": " << engine_.ErrorMessage;
    const auto kat = ReadLines(folder_ / "exam100" / "unik" / (BaseNameNoExt(image) + ".kat"));
    return kat && !kat->empty() ? kat->front() : std::string();
  }

  fs::path folder_;
  fs::path template_;
  TemplateModel model_;
  TSensor sensor_;
  TPERAS_MULTIPLE engine_{model_, sensor_};
};

TEST_F(DrawnSheets, EveryFieldReadsBackAsDrawn) {
  // Fifty sheets at 150 and 300 dpi, turned up to 1.5 degrees, with blur, noise and specks.
  std::mt19937 rng(20261212);
  std::uniform_real_distribution<double> angle(-1.5, 1.5);
  for (int sheet = 0; sheet < 50; ++sheet) {
    const exam100::Filling filling = exam100::RandomFilling(1000 + sheet);
    ScanEffects scan;
    scan.Dpi = sheet % 2 ? 300 : 150;
    scan.AngleDegrees = angle(rng);
    scan.ShiftX = static_cast<double>(rng() % 21) - 10;
    scan.ShiftY = static_cast<double>(rng() % 21) - 10;
    scan.BlurRadius = sheet % 3 == 0 ? 1 : 0;
    scan.Noise = 0.001;
    scan.Spots = 100;
    scan.Seed = 7 + sheet;
    const std::string imageName = "sheet" + std::to_string(sheet) + (sheet % 4 ? ".gif" : ".png");
    EXPECT_EQ(ReadBack(filling, scan, imageName), filling.FullLine(imageName))
        << "sheet " << sheet << " at " << scan.Dpi << " dpi, " << scan.AngleDegrees << " deg";
  }
}

TEST_F(DrawnSheets, AnUpsideDownSheetIsTurnedAndRead) {
  const exam100::Filling filling = exam100::RandomFilling(77);
  ScanEffects scan;
  scan.Dpi = 150;
  scan.AngleDegrees = 180.4;
  sensor_.Menu.AutoReverse1 = true;
  EXPECT_EQ(ReadBack(filling, scan, "turned.gif"), filling.FullLine("turned.gif"));
  EXPECT_TRUE(engine_.Reversed);
  // The page was saved upright, so reading it again finds it so.
  engine_.ExtractImage(folder_ / "exam100" / "turned.gif", template_);
  EXPECT_FALSE(engine_.Reversed);
  EXPECT_EQ(engine_.FullLine, filling.FullLine("turned.gif"));
}

TEST_F(DrawnSheets, WithoutAutoReverseAnUpsideDownSheetIsReadAsItLies) {
  const exam100::Filling filling = exam100::RandomFilling(78);
  ScanEffects scan;
  scan.Dpi = 150;
  scan.AngleDegrees = 180;
  const std::string line = ReadBack(filling, scan, "asitlies.gif");
  EXPECT_TRUE(engine_.Reversed);
  EXPECT_NE(line, filling.FullLine("asitlies.gif"));
}

TEST_F(DrawnSheets, ALandscapeScanIsTurnedToPortraitFirst) {
  const exam100::Filling filling = exam100::RandomFilling(79);
  const fs::path image = folder_ / "exam100" / "landscape.gif";
  DrawTestSheetFile(template_, filling.marks, ScanEffects{}, image);
  // Scanned lying on its side: the sheet's top at the image's right edge.
  Bitmap page = LoadPictureFile(image);
  for (int quarter = 0; quarter < 3; ++quarter) page = RotateBitmap90(page);
  SavePictureFile(page, image);
  engine_.ExtractImage(image, template_);
  EXPECT_EQ(engine_.FullLine, filling.FullLine("landscape.gif")) << engine_.ErrorMessage;
  const Bitmap saved = LoadPictureFile(image);
  EXPECT_LT(saved.Width(), saved.Height());
}

TEST_F(DrawnSheets, TheIdTagOverridesTheIdAndNameGrids) {
  exam100::Filling filling = exam100::RandomFilling(80);
  const fs::path image = folder_ / "exam100" / "tagged.gif";
  DrawTestSheetFile(template_, filling.marks, ScanEffects{}, image);
  WriteIdTag(image, "11112222", "TAGGED");
  engine_.ExtractImage(image, template_);
  filling.id = "11112222";
  filling.name = "TAGGED";
  EXPECT_EQ(engine_.FullLine, filling.FullLine("tagged.gif"));
}

TEST_F(DrawnSheets, ASheetWithoutItsFrameIsReadAtTheLastGoodCorners) {
  struct Recorder : EngineUi {
    std::vector<std::string> frameErrors;
    void FrameErrorListed(const std::string& key) override { frameErrors.push_back(key); }
  } ui;
  TPERAS_MULTIPLE engine(model_, sensor_, ui);
  const exam100::Filling filling = exam100::RandomFilling(81);
  const fs::path good = folder_ / "exam100" / "good.gif";
  const DrawnSheet drawn = DrawTestSheetFile(template_, filling.marks, ScanEffects{}, good);
  engine.ExtractImage(good, template_);
  ASSERT_EQ(engine.FullLine, filling.FullLine("good.gif"));

  // A page of the same size with nothing printed: no frame to find.
  const fs::path blank = folder_ / "exam100" / "noframe.gif";
  SavePictureFile(Bitmap(drawn.Image.width(), drawn.Image.height(), PixelFormat::pf1bit), blank);
  engine.ExtractImage(blank, template_);
  EXPECT_EQ(engine.ErrorStage, 0) << engine.ErrorMessage;
  EXPECT_TRUE(engine.Corners.CornerNotFound);
  EXPECT_EQ(ui.frameErrors, std::vector<std::string>{"noframe"});
  EXPECT_EQ(engine.FullLine.rfind("\"        \",\"          \",\"\",", 0), 0u) << engine.FullLine;

  // The corners went into the page as a correction tag: the next reading takes them
  // from there without searching.
  SheetCorners tagged;
  TSensor scratch;
  ASSERT_TRUE(ReadKoreksiTag(LoadPictureFile(blank), tagged, scratch));
  EXPECT_EQ(tagged.TL, engine.Corners.TL);
  engine.ExtractImage(blank, template_);
  EXPECT_FALSE(engine.Corners.CornerNotFound);
  EXPECT_EQ(ui.frameErrors.size(), 1u);
}

TEST_F(DrawnSheets, ImageLockedReplaysTheStoredValuesAndWritesNoFile) {
  exam100::Filling filling = exam100::RandomFilling(82);
  const std::string first = ReadBack(filling, ScanEffects{}, "locked.gif");
  ASSERT_EQ(first, filling.FullLine("locked.gif"));
  // The operator's stored values differ from the marks: the replay keeps them.
  const fs::path kat = folder_ / "exam100" / "unik" / "locked.kat";
  std::vector<std::string> lines = *ReadLines(kat);
  exam100::Filling stored = filling;
  stored.id = "99999999";
  lines[0] = stored.FullLine("locked.gif");
  ASSERT_TRUE(WriteLinesAtomic(kat, lines));
  sensor_.Locked = true;
  engine_.ExtractImage(folder_ / "exam100" / "locked.gif", template_);
  EXPECT_EQ(engine_.FullLine, stored.FullLine("locked.gif"));
  EXPECT_EQ(*ReadLines(kat), lines);
  // Without its result file a locked image is not read at all.
  fs::remove(kat);
  engine_.ExtractImage(folder_ / "exam100" / "locked.gif", template_);
  EXPECT_FALSE(fs::exists(kat));
  EXPECT_FALSE(engine_.ErrorMessage.empty());
}

}  // namespace
}  // namespace qvr
