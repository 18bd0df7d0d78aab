// Whole pages compared with pictures kept beside this file. Set QVR_UPDATE_GOLDEN=1 to write
// them anew after a deliberate change of the drawing.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QGuiApplication>
#include <QImage>

#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"
#include "designer/render/test_sheet.h"

namespace qvr {
namespace {

// Objects here are placed by grid cells.
struct Sheet : RenderTestSheet {
  // Forwards to AddCells and returns the new object so that the caller can set its fields.
  PlacedObject& Add(int type, int left, int top, int cols, int rows) {
    return AddCells(type, left, top, cols, rows);
  }
};

// A sheet with one object of most kinds.
void BuildSampleSheet(Sheet& s) {
  // The "\/" pair is the stored line break that DecodeLineBreakLines splits on, so the title holds
  // two lines.
  PlacedObject& title = s.Add(otTitle, 64, 32, 40, 3);
  title.ObjectText = "Final examination\\/Mathematics";
  title.TextAlign = "center";
  title.Font.Size = title.BaseFontSize = 12;
  title.Font.Bold = true;
  title.Border = true;

  // Vertical ID grid: with Number 0 it keeps one number row, which leaves ten rows for the ten
  // digits. The eight FillText characters each fill one digit, one per column.
  PlacedObject& id = s.Add(otId, 64, 96, 8, 11);
  id.ObjectText = "0123456789";
  id.Number = 0;
  id.Horizontal = false;
  id.Border = true;
  id.FillText = "20261212";

  // PaintDateGrid sets this grid to 6 columns (fewer than 8 are given) by 11 rows and supplies its
  // own digits. Only position, direction and border matter here.
  PlacedObject& date = s.Add(otDate, 240, 96, 6, 11);
  date.Horizontal = false;
  date.Border = true;

  // 5 is binary 0101, so when drawn as the four-square code it fills the first and third squares.
  PlacedObject& page = s.Add(otPageNumber, 400, 96, 3, 1);
  page.Number = 5;

  // Six columns hold one number column plus the five choices. The ten FillText letters mark one
  // choice in each of the ten rows.
  PlacedObject& answers = s.Add(otAnswer, 64, 320, 6, 10);
  answers.ObjectText = "ABCDE";
  answers.Number = 1;
  answers.Horizontal = true;
  answers.Border = true;
  answers.FillText = "ABCDEEDCBA";

  // Twelve choices plus the number column fill all 13 columns. "^", "&" and "*" print as X, XI and
  // XII, the wider codes that start left of their cell centre.
  PlacedObject& months = s.Add(otAnswer, 224, 320, 13, 1);
  months.ObjectText = "123456789^&*";
  months.Number = 1;

  // The third option "-" is a hole and gets no bubble. PaintChecklist reads the low four bits of
  // FillText's first byte as the option number to fill, here option 2.
  PlacedObject& check = s.Add(otChecklist, 480, 400, 8, 3);
  check.ObjectText = "1.Yes\\/2.No\\/-\\/4.Maybe";
  check.Horizontal = false;
  check.FillText = "\x02";

  // PaintObject clears a box's text and forces one row, so no field needs setting.
  PlacedObject& box = s.Add(otBox, 64, 520, 10, 1);
  (void)box;

  // The name contains "box", so whole-page output draws a plain frame here rather than a picture.
  PlacedObject& frame = s.Add(otPicture, 400, 520, 10, 4);
  frame.ObjectText = "box.bmp";
  frame.Subtype = 0;
  // Subtype 3 is an ellipse that fills the object's box.
  PlacedObject& ellipse = s.Add(otPicture, 580, 520, 6, 4);
  ellipse.Subtype = 3;

  // The first line is long enough to wrap within twenty columns, and there are two stored line
  // breaks.
  PlacedObject& text = s.Add(otText, 64, 600, 20, 5);
  text.ObjectText = "1. first item that is long enough to wrap\\/continued\\/2. second item";
  text.TextAlign = "left";

  PlacedObject& bar = s.Add(otBarcode, 400, 620, 16, 4);
  bar.ObjectText = "QVR-12";
  bar.BarcodeKind = "Code39Extended";
}

// Counts the pixels whose red, green and blue differences add up to more than 96, and returns them
// as a share of all pixels. Images of different sizes count as wholly different.
double DifferentFraction(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  long diff = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 96)
        ++diff;
    }
  return double(diff) / (double(a.width()) * a.height());
}

void CompareWithGolden(const QImage& page, const char* name) {
  // QVR_TEST_DIR is a macro that names the directory holding testdata.
  const QString path = QString(QVR_TEST_DIR) + "/testdata/" + name;
  const char* update = std::getenv("QVR_UPDATE_GOLDEN");
  // Only a value that starts with '1' rewrites the picture. The test then passes without
  // comparing.
  if (update && *update == '1') {
    ASSERT_TRUE(page.save(path, "PNG"));
    return;
  }
  QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << "missing " << path.toStdString();
  // Both sides are compared as RGB32, whatever format the PNG was stored in.
  golden = golden.convertToFormat(QImage::Format_RGB32);
  // Letters may move a pixel between font versions; the drawing itself may not.
  EXPECT_LT(DifferentFraction(page.convertToFormat(QImage::Format_RGB32), golden), 0.002) << name;
}

TEST(GoldenRender, SampleSheetPreview) {
  // Drawing needs the application object; without one the test is skipped rather than failed.
  if (!QGuiApplication::instance()) GTEST_SKIP() << "needs the application object";
  Sheet s;
  BuildSampleSheet(s);
  CompareWithGolden(RenderSheetImage(s.r), "sample_preview.png");
}

TEST(GoldenRender, SampleSheetWithCornersAndZebra) {
  if (!QGuiApplication::instance()) GTEST_SKIP() << "needs the application object";
  Sheet s;
  // Corner marks, zebra stripes and rectangular marks all change the drawing, so this page has its
  // own golden picture.
  s.r.Settings.HasCorner = true;
  s.r.Settings.Zebra = true;
  s.r.Settings.RectangleMarks = true;
  BuildSampleSheet(s);
  CompareWithGolden(RenderSheetImage(s.r), "sample_corners_zebra.png");
}

}  // namespace
}  // namespace qvr
