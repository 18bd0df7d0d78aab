#include "engine/extract/extract_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_model.h"

namespace qvr {
namespace {

class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("qvr_extract_" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(BinarisePage, OneBitPagesAreDarkWhereTheBitIsZero) {
  Bitmap page(10, 2, PixelFormat::pf1bit);
  page.ScanLine(0)[0] = 0x7F;  // pixel 0 black, 1..7 white
  page.ScanLine(0)[1] = 0x3F;  // pixels 8 and 9 black
  const BinarisedPage bin = BinarisePage(page, "1");
  const DarkPixelArray& a = bin.Bits;
  ASSERT_EQ(a.Width(), 10);
  ASSERT_EQ(a.Height(), 2);
  EXPECT_TRUE(a.Get(0, 0));
  for (int x = 1; x < 8; ++x) EXPECT_FALSE(a.Get(x, 0)) << x;
  EXPECT_TRUE(a.Get(8, 0));
  EXPECT_TRUE(a.Get(9, 0));
  EXPECT_FALSE(a.Get(0, 1));
  // A page already in the reading layout is not copied.
  EXPECT_TRUE(bin.Converted.Empty());
  EXPECT_EQ(&bin.PictureOf(page), &page);
}

TEST(BinarisePage, EveryPixelOfLongRowsAndTheirLastByte) {
  // 21 pixels: two whole bytes and five pixels of a third; every fourth pixel dark.
  Bitmap page(21, 3, PixelFormat::pf1bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 21; ++x) page.SetBit(x, y, (x + y) % 4 != 0);
  DarkPixelArray bits;
  BinariseToArray(page, "1", bits);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(bits.Get(x, y), (x + y) % 4 == 0) << x << "," << y;
}

TEST(BinarisePage, OneBitPagesWithTheOtherPaletteKeepWhatTheyShow) {
  Bitmap page(8, 1, PixelFormat::pf1bit);
  page.SetPaletteEntries(kWhite, kBlack);  // a set bit is black here
  page.ScanLine(0)[0] = 0x80;
  const BinarisedPage bin = BinarisePage(page, "1");
  EXPECT_TRUE(bin.Bits.Get(0, 0));
  EXPECT_FALSE(bin.Bits.Get(1, 0));
  // The tags are read from a black/white copy, the page itself stays as it was.
  EXPECT_EQ(bin.PictureOf(page).Palette()[0], kBlack);
  EXPECT_EQ(page.Palette()[0], kWhite);
}

TEST(BinarisePage, GreyAndColourPagesReadInBlackAndWhiteNeedNoCopy) {
  // Nearer black than white (r + g + b <= 382) is dark, as the 1-bit conversion has it.
  Bitmap grey(4, 1, PixelFormat::pf8bit);
  const uint8_t greys[] = {0, 127, 128, 255};
  for (int x = 0; x < 4; ++x) grey.ScanLine(0)[x] = greys[x];
  BinarisedPage bin = BinarisePage(grey, "1");
  EXPECT_TRUE(bin.Converted.Empty());
  const Bitmap oneBit = ConvertBitmap(grey, PixelFormat::pf1bit);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(bin.Bits.Get(x, 0), !oneBit.Bit(x, 0)) << x;
  EXPECT_EQ(bin.Bits.Get(1, 0), true);
  EXPECT_EQ(bin.Bits.Get(2, 0), false);

  Bitmap colour(3, 1, PixelFormat::pf24bit);
  colour.SetPixel(0, 0, RgbColor{200, 100, 82});   // 382: dark
  colour.SetPixel(1, 0, RgbColor{200, 100, 83});   // 383: light
  colour.SetPixel(2, 0, RgbColor{255, 255, 255});
  bin = BinarisePage(colour, "1");
  EXPECT_TRUE(bin.Converted.Empty());
  EXPECT_TRUE(bin.Bits.Get(0, 0));
  EXPECT_FALSE(bin.Bits.Get(1, 0));
  EXPECT_FALSE(bin.Bits.Get(2, 0));

  // Reading into an earlier result keeps its storage and overwrites every cell.
  BinariseInto(grey, "1", bin);
  ASSERT_EQ(bin.Bits.Width(), 4);
  EXPECT_TRUE(bin.Bits.Get(0, 0));
  EXPECT_FALSE(bin.Bits.Get(3, 0));
}

TEST(BinarisePage, GreyPagesAreDarkBelow120) {
  Bitmap page(3, 1, PixelFormat::pf8bit);
  page.ScanLine(0)[0] = 119;
  page.ScanLine(0)[1] = 120;
  page.ScanLine(0)[2] = 0;
  DarkPixelArray a;
  BinariseToArray(page, "8", a);
  EXPECT_TRUE(a.Get(0, 0));
  EXPECT_FALSE(a.Get(1, 0));
  EXPECT_TRUE(a.Get(2, 0));
  // Colour pages read as 1-bit take the nearer of black and white.
  Bitmap colour(2, 1, PixelFormat::pf24bit);
  colour.SetPixel(0, 0, RgbColor{100, 100, 100});
  colour.SetPixel(1, 0, RgbColor{200, 200, 200});
  BinariseToArray(colour, "1", a);
  EXPECT_TRUE(a.Get(0, 0));
  EXPECT_FALSE(a.Get(1, 0));
}

TEST(TransformFromCorners, ScalesAndAngleFromTheLeftEdge) {
  SheetCorners c;
  c.TL = {100, 100};
  c.TR = {1580, 100};
  c.BL = {100, 2180};
  RegistrationTransform t = TransformFromCorners(c, 740, 1040);
  EXPECT_EQ(t.w, 1480);
  EXPECT_EQ(t.h, 2080);
  EXPECT_DOUBLE_EQ(t.ScaleX, 2.0);
  EXPECT_DOUBLE_EQ(t.ScaleY, 2.0);
  EXPECT_DOUBLE_EQ(t.SinA, 0.0);
  EXPECT_DOUBLE_EQ(t.CosA, 1.0);
  c.BL = {110, 2180};  // |BL - TL| = 2080.02..., rounded to 2080
  t = TransformFromCorners(c, 740, 1040);
  EXPECT_EQ(t.h, 2080);
  EXPECT_DOUBLE_EQ(t.SinA, 10.0 / 2080);
  EXPECT_DOUBLE_EQ(t.CosA, 2080.0 / 2080);
  // Corners on one point: no scale, and h falls back to the form height after ScaleY.
  c.TR = c.BL = c.TL;
  t = TransformFromCorners(c, 740, 1040);
  EXPECT_EQ(t.ScaleY, 0.0);
  EXPECT_EQ(t.h, 1040);
}

TEST(MakePageZeroTemplate, CopiesTheTemplateOnceByItsFileName) {
  TempFolder tmp;
  const fs::path folder = tmp.path() / "multiple[x]";
  fs::create_directories(folder);
  const fs::path page2 = folder / "exam[2].qvr";
  ASSERT_TRUE(WriteFileAtomic(page2, "[Global]\r\n"));
  const fs::path zero = MakePageZeroTemplate(page2);
  EXPECT_EQ(zero, folder / "exam[0].qvr");
  EXPECT_EQ(ReadFileBytes(zero).value_or(""), "[Global]\r\n");
  ASSERT_TRUE(WriteFileAtomic(zero, "kept"));
  EXPECT_EQ(MakePageZeroTemplate(page2), zero);
  EXPECT_EQ(ReadFileBytes(zero).value_or(""), "kept");
  // A template without a page code in its name is no page template.
  EXPECT_TRUE(MakePageZeroTemplate(tmp.path() / "plain.qvr").empty());
}

struct SheetListRecorder : EngineUi {
  std::vector<std::string> lines;
  std::vector<std::string> frameErrors;
  void SheetListLine(const std::string&, const std::string& line, bool, bool) override {
    lines.push_back(line);
  }
  void FrameErrorListed(const std::string& key) override { frameErrors.push_back(key); }
};

TEST(ExtractImage, UnreadableAndUnregisteredSheetsGetTheErrorLines) {
  TempFolder tmp;
  const fs::path templ = tmp.path() / "exam.qvr";
  ASSERT_TRUE(WriteFileAtomic(templ, "[Global]\r\n"));
  TemplateModel model;
  model.IdWidth = 8;
  ExtractorOptions options;
  SheetListRecorder ui;
  SheetExtractor engine(model, options, ui);

  // A corrupt picture file.
  const fs::path broken = tmp.path() / "exam" / "broken.gif";
  fs::create_directories(broken.parent_path());
  ASSERT_TRUE(WriteFileAtomic(broken, "not a picture"));
  SheetResult r = engine.ExtractImage(broken, templ);
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(r.Error->Stage, SheetStage::Load);
  EXPECT_EQ(r.KatPath, tmp.path() / "exam" / "unik" / "broken.kat");
  auto kat = ReadLines(tmp.path() / "exam" / "unik" / "broken.kat");
  ASSERT_TRUE(kat);
  ASSERT_EQ(kat->size(), 4u);
  EXPECT_EQ((*kat)[0], "Error");
  EXPECT_EQ((*kat)[1], std::string(8, ' ') + "---Error" + std::string(66, ' ') + ",broken.gif, 0");
  EXPECT_EQ((*kat)[2], "");
  EXPECT_EQ((*kat)[3], "0");

  // A blank page: no frame, and the first sheet of the run has no last good corners. It
  // is a frame error, named so in its lines.
  const fs::path blank = tmp.path() / "exam" / "blank.png";
  SavePictureFile(Bitmap(400, 560, PixelFormat::pf1bit), blank);
  r = engine.ExtractImage(blank, templ);
  ASSERT_TRUE(r.Error);
  EXPECT_EQ(*r.Error, (SheetError{SheetStage::Register, "Reference corners not found"}));
  EXPECT_TRUE(r.FrameNotFound);
  EXPECT_EQ(r.FullLine, "\"FrameError\",\"blank.png\",\"Default\"");
  kat = ReadLines(tmp.path() / "exam" / "unik" / "blank.kat");
  ASSERT_TRUE(kat);
  EXPECT_EQ((*kat)[0], r.FullLine);
  EXPECT_EQ((*kat)[1], std::string(8, ' ') + "---FrameError" + std::string(66, ' ') + ",blank.png, 0");
  ASSERT_EQ(ui.lines.size(), 2u);
  EXPECT_EQ(ui.lines[1], (*kat)[1]);
  EXPECT_EQ(ui.frameErrors, std::vector<std::string>{"blank"});

  // A worker writes the file but never the sheet list.
  engine.ParallelWorker = true;
  engine.ExtractImage(blank, templ);
  EXPECT_EQ(ui.lines.size(), 2u);
}

TEST(MultiPageSets, PagesAreChosenByTheirPageCode) {
  TempFolder tmp;
  const fs::path folder = tmp.path() / "multiple";
  fs::create_directories(folder);
  ASSERT_TRUE(WriteFileAtomic(folder / "T[2].qvr", "[Global]\r\nvmrpage=B\r\n"));
  ASSERT_TRUE(WriteFileAtomic(folder / "T[1].qvr", "[Global]\r\nvmrpage=A\r\n"));
  ASSERT_TRUE(WriteFileAtomic(folder / "notes.txt", "x"));
  // A page whose name is written in another letter case is a page of the set all the same.
  ASSERT_TRUE(WriteFileAtomic(folder / "t[3].qvr", "[Global]\r\nvmrpage=C\r\n"));
  TemplateModel model;
  ExtractorOptions options;
  SheetExtractor engine(model, options);
  engine.LoadMultipleTemplates(folder);
  std::vector<std::string> order;
  for (const SetPage& page : engine.PageTemplateOrder) order.push_back(page.file);
  EXPECT_EQ(order, (std::vector<std::string>{"T[1].qvr", "T[2].qvr", "t[3].qvr"}));
  EXPECT_EQ(engine.PageCodeList, (std::vector<std::string>{"A", "B", "C"}));

  std::string code = "[2]";
  engine.ReadPageCode = [&](const DarkPixelArray&, const SheetCorners&) { return code; };
  const DarkPixelArray bits;
  const SheetCorners corners;
  EXPECT_EQ(engine.ChooseTemplateForPage(bits, corners, folder / "T[1].qvr"), folder / "T[2].qvr");
  code = "[3]";
  EXPECT_EQ(engine.ChooseTemplateForPage(bits, corners, folder / "T[1].qvr"), folder / "t[3].qvr");
  // An unreadable code selects page 0, made from the current page template.
  code.clear();
  EXPECT_EQ(engine.ChooseTemplateForPage(bits, corners, folder / "T[1].qvr"), folder / "T[0].qvr");
  EXPECT_EQ(ReadFileBytes(folder / "T[0].qvr").value_or(""), "[Global]\r\nvmrpage=A\r\n");

  // Outside a multi-page folder there is no page list.
  engine.LoadMultipleTemplates(tmp.path());
  EXPECT_TRUE(engine.PageTemplateOrder.empty());
}

}  // namespace
}  // namespace qvr
