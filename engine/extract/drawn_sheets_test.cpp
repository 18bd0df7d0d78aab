// End to end: sheets drawn for a template, filled at random, turned, scaled and spotted as
// a scanner would, saved as page files and read back by the extraction.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/extract/extract_image.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/extract/testdata/exam_sheets.h"
#include "engine/image/bitmap_ops.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/tags/image_tags.h"
#include "engine/template/template_model.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

class DrawnSheets : public exam100::DrawnSheetsTest {
 protected:
  // Draws, saves and reads one sheet; returns the full line written to its result file.
  std::string ReadBack(const exam100::Filling& filling, const ScanEffects& scan,
                       const std::string& imageName) {
    const fs::path image = dir_.path() / "exam100" / imageName;
    DrawTestSheetFile(template_, filling.marks, scan, image);
    const SheetResult r = engine_.ExtractImage(image, template_);
    EXPECT_FALSE(r.Error) << imageName << ": " << (r.Error ? r.Error->Message : "");
    const auto kat = ReadLines(dir_.path() / "exam100" / "unik" / (BaseNameNoExt(image) + ".kat"));
    return kat && !kat->empty() ? kat->front() : std::string();
  }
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
  options_.MenuChecks.AutoReverse = true;
  const fs::path image = dir_.path() / "exam100" / "turned.gif";
  DrawTestSheetFile(template_, filling.marks, scan, image);
  SheetResult r = engine_.ExtractImage(image, template_);
  EXPECT_EQ(r.FullLine, filling.FullLine("turned.gif"));
  EXPECT_TRUE(r.Reversed);
  // The page was saved upright, so reading it again finds it so.
  r = engine_.ExtractImage(image, template_);
  EXPECT_FALSE(r.Reversed);
  EXPECT_EQ(r.FullLine, filling.FullLine("turned.gif"));
}

TEST_F(DrawnSheets, WithoutAutoReverseAnUpsideDownSheetIsReadAsItLies) {
  const exam100::Filling filling = exam100::RandomFilling(78);
  ScanEffects scan;
  scan.Dpi = 150;
  scan.AngleDegrees = 180;
  const fs::path image = dir_.path() / "exam100" / "asitlies.gif";
  DrawTestSheetFile(template_, filling.marks, scan, image);
  const SheetResult r = engine_.ExtractImage(image, template_);
  EXPECT_TRUE(r.Reversed);
  EXPECT_NE(r.FullLine, filling.FullLine("asitlies.gif"));
}

TEST_F(DrawnSheets, ALandscapeScanIsTurnedToPortraitFirst) {
  const exam100::Filling filling = exam100::RandomFilling(79);
  const fs::path image = dir_.path() / "exam100" / "landscape.gif";
  DrawTestSheetFile(template_, filling.marks, ScanEffects{}, image);
  // Scanned lying on its side: the sheet's top at the image's right edge.
  Bitmap page = LoadPictureFile(image);
  for (int quarter = 0; quarter < 3; ++quarter) page = RotateBitmap90(page);
  SavePictureFile(page, image);
  const SheetResult r = engine_.ExtractImage(image, template_);
  EXPECT_EQ(r.FullLine, filling.FullLine("landscape.gif")) << (r.Error ? r.Error->Message : "");
  const Bitmap saved = LoadPictureFile(image);
  EXPECT_LT(saved.Width(), saved.Height());
}

TEST_F(DrawnSheets, TheIdTagOverridesTheIdAndNameGrids) {
  exam100::Filling filling = exam100::RandomFilling(80);
  const fs::path image = dir_.path() / "exam100" / "tagged.gif";
  DrawTestSheetFile(template_, filling.marks, ScanEffects{}, image);
  WriteIdTag(image, "11112222", "TAGGED");
  const SheetResult r = engine_.ExtractImage(image, template_);
  filling.id = "11112222";
  filling.name = "TAGGED";
  EXPECT_EQ(r.FullLine, filling.FullLine("tagged.gif"));
}

// Read at another sheet's corners, the sheet is named a frame error and keeps nothing of
// that reading: its lines say "FrameError" and hold no value, and the guessed corners are
// not stored in its page, so the next reading looks for its frame again.
TEST_F(DrawnSheets, ASheetWithoutItsFrameIsReadAtTheLastGoodCorners) {
  struct Recorder : EngineUi {
    std::vector<std::string> frameErrors;
    void FrameErrorListed(const std::string& key) override { frameErrors.push_back(key); }
  } ui;
  SheetExtractor engine(model_, options_, ui);
  const exam100::Filling filling = exam100::RandomFilling(81);
  const fs::path good = dir_.path() / "exam100" / "good.gif";
  const DrawnSheet drawn = DrawTestSheetFile(template_, filling.marks, ScanEffects{}, good);
  const SheetResult read = engine.ExtractImage(good, template_);
  ASSERT_EQ(read.FullLine, filling.FullLine("good.gif"));

  // A page of the same size with nothing printed: no frame to find.
  const fs::path blank = dir_.path() / "exam100" / "noframe.gif";
  SavePictureFile(Bitmap(drawn.Image.width(), drawn.Image.height(), PixelFormat::pf1bit), blank);
  const std::string page = *ReadFileBytes(blank);
  // The word where the ID stands, every other value empty.
  std::string unread = "\"FrameError\",";
  for (size_t c = 1; c < model_.HeaderNames.size(); ++c) unread += "\"\",";
  unread += "\"noframe.gif\",\"Default\"";
  for (int reading = 1; reading <= 2; ++reading) {
    SCOPED_TRACE("reading " + std::to_string(reading));
    const SheetResult r = engine.ExtractImage(blank, template_);
    EXPECT_FALSE(r.Error) << r.Error->Message;
    EXPECT_TRUE(r.FrameNotFound);
    EXPECT_EQ(r.Corners.TL, read.Corners.TL);
    EXPECT_EQ(ui.frameErrors, std::vector<std::string>(static_cast<size_t>(reading), "noframe"));
    EXPECT_EQ(r.FullLine, unread);
    EXPECT_EQ(Trim(r.CatalogueLine.substr(0, r.CatalogueLine.find(','))), "---FrameError");
    EXPECT_EQ(ReadLines(r.KatPath)->at(0), r.FullLine);
    EXPECT_EQ(*ReadFileBytes(blank), page);
  }
}

// A page read before is found again, in a later run, where its own reading found it: two
// pages lying differently on the scanner each get their own corners, a page whose corners
// were placed by hand gets those from its correction tag, and a page with neither a frame
// nor a tag (one read at the last good corners among them) gives nothing rather than
// another page's corners.
TEST_F(DrawnSheets, APageReadBeforeIsRegisteredAgainAsItsReadingRegisteredIt) {
  const exam100::Filling filling = exam100::RandomFilling(45);
  std::vector<SheetResult> read;
  const double shifts[2][2] = {{-30, -25}, {40, 35}};
  for (int i = 0; i < 2; ++i) {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.ShiftX = shifts[i][0];
    scan.ShiftY = shifts[i][1];
    scan.AngleDegrees = i ? 0.8 : -0.5;
    const fs::path image = dir_.path() / "exam100" / ("shifted" + std::to_string(i) + ".gif");
    DrawTestSheetFile(template_, filling.marks, scan, image);
    read.push_back(engine_.ExtractImage(image, template_));
    ASSERT_FALSE(read.back().Error);
  }
  const Bitmap blankPage(read[0].Corners.BR.x + 60, read[0].Corners.BR.y + 60, PixelFormat::pf1bit);
  const fs::path noFrame = dir_.path() / "exam100" / "noframe.gif";
  SavePictureFile(blankPage, noFrame);
  ASSERT_TRUE(engine_.ExtractImage(noFrame, template_).FrameNotFound);
  const fs::path tagged = dir_.path() / "exam100" / "tagged.gif";
  Bitmap page = blankPage;
  WriteCorrectionTag(tagged, page, CorrectionTagValues(read[1].Corners, 12, 1));

  SheetExtractor later(model_, options_);
  for (int i = 0; i < 2; ++i) {
    const auto shown = later.RegisterShownPage(read[i].Image);
    ASSERT_TRUE(shown) << i;
    EXPECT_EQ(shown->Corners.TL, read[i].Corners.TL) << i;
    EXPECT_EQ(shown->Corners.BR, read[i].Corners.BR) << i;
    EXPECT_EQ(shown->Transform.TL, read[i].Corners.TL) << i;
    EXPECT_DOUBLE_EQ(shown->Transform.ScaleX, read[i].Transform.ScaleX) << i;
    EXPECT_DOUBLE_EQ(shown->Transform.SinA, read[i].Transform.SinA) << i;
  }
  const auto fromTag = later.RegisterShownPage(tagged);
  ASSERT_TRUE(fromTag);
  EXPECT_EQ(fromTag->Corners.TL, read[1].Corners.TL);
  EXPECT_EQ(fromTag->Corners.BR, read[1].Corners.BR);

  EXPECT_FALSE(later.RegisterShownPage(noFrame));
  EXPECT_FALSE(later.RegisterShownPage(dir_.path() / "exam100" / "missing.gif"));
  // Nothing of the run moved: the next sheet still has no last good corners to fall on.
  EXPECT_FALSE(later.LastGoodCorners);
}

// A pencil line drawn across the frame's right side just below its top-right corner, out
// past the frame. The corner snap judges the page as loaded, dark below grey 104: a light
// line stays apart from the corner and every field reads as drawn; a dark one joins the
// corner's shape, which then reaches to the line's end (the test's proof that the line
// lies where it would matter).
TEST_F(DrawnSheets, ALightPencilLineAtAFrameCornerDoesNotMoveTheCorner) {
  struct Case {
    int grey;
    bool cornerStays;
  };
  for (const Case c : {Case{110, true}, Case{120, true}, Case{103, false}, Case{60, false}}) {
    SCOPED_TRACE("pencil grey " + std::to_string(c.grey));
    const exam100::Filling filling = exam100::RandomFilling(300 + c.grey);
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 11;
    DrawnSheet sheet = DrawTestSheet(template_, filling.marks, scan);
    const double x = sheet.FrameTR.x, y = sheet.FrameTR.y + 5;
    DrawPencilStroke(sheet, QPointF(x - 12, y), QPointF(x + 16, y), c.grey, 2);
    const std::string name = "pencil" + std::to_string(c.grey) + ".png";
    const fs::path image = dir_.path() / "exam100" / name;
    fs::create_directories(image.parent_path());
    SaveTestSheet(sheet, image, PageColours::Grey);
    const SheetResult r = engine_.ExtractImage(image, template_);
    ASSERT_FALSE(r.Error) << r.Error->Message;
    const int moved = std::max(std::abs(r.Corners.TR.x - sheet.FrameTR.x),
                               std::abs(r.Corners.TR.y - sheet.FrameTR.y));
    if (c.cornerStays) {
      EXPECT_LE(moved, 2) << r.Corners.TR.x << "," << r.Corners.TR.y;
      EXPECT_EQ(r.FullLine, filling.FullLine(name));
    } else {
      EXPECT_GE(moved, 10) << r.Corners.TR.x << "," << r.Corners.TR.y;
    }
  }
}

TEST_F(DrawnSheets, ImageLockedReplaysTheStoredValuesAndWritesNoFile) {
  exam100::Filling filling = exam100::RandomFilling(82);
  const std::string first = ReadBack(filling, ScanEffects{}, "locked.gif");
  ASSERT_EQ(first, filling.FullLine("locked.gif"));
  // The operator's stored values differ from the marks: the replay keeps them.
  const fs::path kat = dir_.path() / "exam100" / "unik" / "locked.kat";
  std::vector<std::string> lines = *ReadLines(kat);
  exam100::Filling stored = filling;
  stored.id = "99999999";
  lines[0] = stored.FullLine("locked.gif");
  ASSERT_TRUE(WriteLinesAtomic(kat, lines));
  options_.ImageLocked = true;
  SheetResult r = engine_.ExtractImage(dir_.path() / "exam100" / "locked.gif", template_);
  EXPECT_EQ(r.FullLine, stored.FullLine("locked.gif"));
  EXPECT_EQ(*ReadLines(kat), lines);
  // Without its result file a locked image is not read at all.
  fs::remove(kat);
  r = engine_.ExtractImage(dir_.path() / "exam100" / "locked.gif", template_);
  EXPECT_FALSE(fs::exists(kat));
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.Error->Stage, SheetStage::Read);
}

TEST_F(DrawnSheets, ReadingChangesNeitherTheOptionsNorTheirFile) {
  // AutoSense moves the threshold while a sheet is read, and a correction tag brings its
  // own sliders: both belong to that sheet only.
  options_.AutoSense = true;
  options_.MinimumBlackStep = 20;
  options_.BlackAreaStep = 1;
  options_.ApplyOptions();
  ASSERT_TRUE(options_.SaveOptions("test", template_));
  const fs::path optionsFile = ExtractorOptions::OptionsFileFor(template_);
  const std::string fileBefore = ReadFileBytes(optionsFile).value_or("");
  const std::string optionsBefore = options_.OptionsText();
  const double thresholdBefore = options_.MinBlackFraction;
  const double diameterBefore = options_.BlackAreaDiameter;

  for (int sheet = 0; sheet < 3; ++sheet) {
    const exam100::Filling filling = exam100::RandomFilling(90 + sheet);
    const fs::path image = dir_.path() / "exam100" / ("sense" + std::to_string(sheet) + ".gif");
    const DrawnSheet drawn = DrawTestSheetFile(template_, filling.marks, ScanEffects{}, image);
    if (sheet == 1) {
      Bitmap page = LoadPictureFile(image);
      WriteCorrectionTag(image, page,
                         CorrectionTagValues(SheetCorners{drawn.FrameTL, drawn.FrameTR,
                                                          drawn.FrameBL, drawn.FrameBR},
                                             30, 4));
    }
    const SheetResult r = engine_.ExtractImage(image, template_);
    EXPECT_FALSE(r.Error) << r.Error->Message;
  }
  EXPECT_EQ(options_.OptionsText(), optionsBefore);
  EXPECT_EQ(options_.MinimumBlackStep, 20);
  EXPECT_EQ(options_.BlackAreaStep, 1);
  EXPECT_EQ(options_.MinBlackFraction, thresholdBefore);
  EXPECT_EQ(options_.BlackAreaDiameter, diameterBefore);
  EXPECT_FALSE(options_.SensitivityFromTag);
  EXPECT_EQ(ReadFileBytes(optionsFile).value_or(""), fileBefore);
}

// Each stage alone on a drawn page.
TEST_F(DrawnSheets, StagesBinariseRegisterAndRead) {
  const exam100::Filling filling = exam100::RandomFilling(95);
  ScanEffects scan;
  scan.Dpi = 150;
  scan.AngleDegrees = 1.2;  // a turned sheet
  const fs::path image = dir_.path() / "exam100" / "stages.png";
  const DrawnSheet drawn = DrawTestSheetFile(template_, filling.marks, scan, image);

  StageOutcome<Bitmap> loaded = LoadPage(image, model_.SheetRegion, false, PageTagOperations{});
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message;
  const Bitmap& page = loaded.value();
  const BinarisedPage bin = BinarisePage(page, model_.OutBit);
  ASSERT_EQ(bin.Bits.Width(), page.Width());

  ExtractorOptions settings = options_;
  bool trace = false;
  RegisterInput in;
  in.Frame = FrameSettingsOf(model_);
  in.Options = RegistrationOptionsOf(settings);
  StageOutcome<Registration> reg =
      RegisterPage(bin.PictureOf(page), bin.Bits, in, PageTagOperations{}, settings, trace);
  ASSERT_TRUE(reg.ok()) << reg.error().Message;
  EXPECT_FALSE(reg.value().LastGoodUsed);
  EXPECT_LE(std::abs(reg.value().Corners.TR.x - drawn.FrameTR.x), 3);
  EXPECT_LE(std::abs(reg.value().Corners.TR.y - drawn.FrameTR.y), 3);

  // Reading with the registration gives the sheet's values; the template is only read.
  const RegistrationTransform t =
      TransformFromCorners(reg.value().Corners, model_.FormWidth, model_.FormHeight);
  MarkJudge judge;
  judge.PageBits = &bin.Bits;
  judge.Transform = PageTransform{reg.value().Corners.TL, t.ScaleX, t.ScaleY,
                                  t.SinA + static_cast<double>(model_.AngleTerm) / t.h, t.CosA};
  judge.MarkRadius = RoundHalfEven(model_.CellWidth * settings.BlackAreaDiameter * t.ScaleX);
  const TemplateModel& model = model_;
  PageReader reader(model, settings, judge);
  reader.ImageName = "stages.png";
  EXPECT_EQ(reader.ReadFields().FullLine, filling.FullLine("stages.png"));

  // A page without a frame: not found, as a value with its stage; with last good corners
  // those stand in.
  const Bitmap blank(page.Width(), page.Height(), PixelFormat::pf1bit);
  const BinarisedPage blankBin = BinarisePage(blank, model_.OutBit);
  reg = RegisterPage(blank, blankBin.Bits, in, PageTagOperations{}, settings, trace);
  ASSERT_FALSE(reg.ok());
  EXPECT_EQ(reg.error(), (SheetError{SheetStage::Register, kCornersNotFound}));
  in.LastGood = SheetCorners{{10, 10}, {500, 10}, {10, 700}, {500, 700}};
  reg = RegisterPage(blank, blankBin.Bits, in, PageTagOperations{}, settings, trace);
  ASSERT_TRUE(reg.ok());
  EXPECT_TRUE(reg.value().LastGoodUsed);
  EXPECT_TRUE(reg.value().Corners.CornerNotFound);
  EXPECT_EQ(reg.value().Corners.TR, (Point{500, 10}));

  // A file that is no picture: a Load error.
  const fs::path broken = dir_.path() / "exam100" / "broken.png";
  ASSERT_TRUE(WriteFileAtomic(broken, "no picture"));
  loaded = LoadPage(broken, model_.SheetRegion, false, PageTagOperations{});
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().Stage, SheetStage::Load);
}

}  // namespace
}  // namespace qvr
