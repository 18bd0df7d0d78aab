// Barcode fields on drawn sheets: a Code 39 label and a Code 128 label printed in empty
// areas of the test template, read by the whole road of one image.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "designer/render/barcodes.h"
#include "engine/core/files.h"
#include "engine/extract/extract_image.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/extract/testdata/exam_sheets.h"
#include "engine/options/extractor_options.h"
#include "engine/recognise/code39_fixture_test.h"
#include "engine/tags/image_tags.h"
#include "engine/template/template_model.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

class BarcodeSheets : public exam100::DrawnSheetsTest {
 protected:
  void SetUp() override {
    DrawnSheetsTest::SetUp();
    if (HasFatalFailure()) return;
    // Two barcode fields in the empty space right of the name grid: 18 x 4 cells each.
    code39_ = AddBarcodeField("IDBARCODE", 420, 100);
    code128_ = AddBarcodeField("XBARCODE", 420, 260);
  }

  int AddBarcodeField(const std::string& name, int x, int y) {
    return AddField('b', name, x, y, Point{18, 4}, 18);
  }

  // Prints a picture over the template rectangle (left, top)-(right, bottom).
  static void Print(DrawnSheet& sheet, const QImage& picture, int left, int top, int right,
                    int bottom) {
    const QPointF a = sheet.TemplateToImage(left, top);
    const QPointF b = sheet.TemplateToImage(right, bottom);
    QPainter p(&sheet.Image);
    p.drawImage(QRectF(a, b), picture);
  }

  static QImage Code39Picture(const std::string& text) {
    DarkPixelArray bits(60 + 16 * 3 * static_cast<int>(text.size()), 40);
    const int width = testing::DrawCode39(bits, text, 0, 0, 40, testing::Code39Drawing{3, 9, 3, 0});
    QImage image(width, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < width; ++x) image.setPixel(x, y, bits.Get(x, y) ? 0xff000000 : 0xffffffff);
    return image;
  }

  // Draws, prints the labels, saves and reads one sheet.
  SheetResult ReadSheet(const std::string& imageName, bool blotCode39, bool code128 = true) {
    const exam100::Filling filling = exam100::RandomFilling(4242);
    ScanEffects scan;
    scan.Dpi = 200;
    scan.AngleDegrees = 0.3;
    DrawnSheet sheet = DrawTestSheet(template_, filling.marks, scan);
    // The labels start just right of the fields' left edges and end well above their
    // bottoms, as a sticker placed in a printed box would.
    const QImage c39 = Code39Picture("*QVR39*");
    Print(sheet, c39, 414, 94, 414 + c39.width() * 2 / 3, 94 + 40);
    if (code128) {
      const QImage c128 = RenderBarcodeImage("C128-7", "Code128B");
      Print(sheet, c128.copy(0, 0, c128.width(), c128.height() * 2 / 3), 414, 254,
            414 + c128.width(), 254 + 40);
    }
    if (blotCode39) {
      QPainter p(&sheet.Image);
      p.fillRect(QRectF(sheet.TemplateToImage(405, 85), sheet.TemplateToImage(705, 160)),
                 Qt::black);
    }
    const fs::path image = dir_.path() / "exam100" / imageName;
    SaveTestSheet(sheet, image);
    return engine_.ExtractImage(image, template_);
  }

  int code39_ = 0;
  int code128_ = 0;
};

TEST_F(BarcodeSheets, Code39AndCode128FieldsAreRead) {
  const SheetResult r = ReadSheet("labels.gif", false);
  ASSERT_TRUE(r.Read()) << r.Error->Message;
  EXPECT_EQ(r.ElementValue[code39_], "QVR39");
  // The Code 128 field goes to zbarimg, which reads every label of the page.
  EXPECT_NE(r.ElementValue[code128_].find("C128-7"), std::string::npos)
      << r.ElementValue[code128_];
  EXPECT_TRUE(r.Notes.empty());
}

TEST_F(BarcodeSheets, ABlottedLabelReadsEmptyAndTheNextSheetIsRead) {
  const SheetResult blotted = ReadSheet("blotted.gif", true, false);
  ASSERT_TRUE(blotted.Read());
  EXPECT_EQ(blotted.ElementValue[code39_], "");
  EXPECT_EQ(blotted.ElementValue[code128_], "");
  EXPECT_TRUE(blotted.Notes.empty());
  const SheetResult next = ReadSheet("next.gif", false, false);
  EXPECT_EQ(next.ElementValue[code39_], "QVR39");
}

TEST_F(BarcodeSheets, WithoutCode39OnlyEveryFieldTakesTheToolsReading) {
  options_.Code39Only = false;
  const SheetResult r = ReadSheet("tool.gif", false);
  EXPECT_EQ(r.ElementValue[code39_], r.ElementValue[code128_]);
  EXPECT_NE(r.ElementValue[code39_].find("QVR39"), std::string::npos) << r.ElementValue[code39_];
  EXPECT_NE(r.ElementValue[code39_].find("C128-7"), std::string::npos);
}

TEST_F(BarcodeSheets, ReextractFromColorSourceReadsTheColourCopyAndKeepsTheTags) {
  const exam100::Filling scanned = exam100::RandomFilling(11);
  const exam100::Filling colour = exam100::RandomFilling(12);
  const fs::path image = dir_.path() / "exam100" / "page.gif";
  fs::create_directories(dir_.path() / "exam100" / "sourceedit");
  DrawTestSheetFile(template_, scanned.marks, ScanEffects{}, image);
  WriteIdTag(image, "99990000", "TAGGED");
  const DrawnSheet copy = DrawTestSheet(template_, colour.marks, ScanEffects{});
  SaveTestSheet(copy, dir_.path() / "exam100" / "sourceedit" / "page.jpg");

  SheetResult r = engine_.ExtractImage(image, template_);
  EXPECT_EQ(r.ElementValue[4], scanned.blocks[0]);
  options_.ReExtractFromColourSource = true;
  r = engine_.ExtractImage(image, template_);
  ASSERT_TRUE(r.Read()) << r.Error->Message;
  EXPECT_EQ(r.ElementValue[1], "99990000");
  EXPECT_EQ(r.ElementValue[2], "TAGGED");
  for (int block = 0; block < 4; ++block)
    EXPECT_EQ(r.ElementValue[4 + block], colour.blocks[block]) << block;
}

}  // namespace
}  // namespace qvr
