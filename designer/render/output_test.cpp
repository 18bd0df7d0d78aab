// Footer, pictures and shapes of the whole-page output.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>

#include "designer/render/renderer.h"
#include "designer/render/sheetoutput.h"
#include "designer/render/test_sheet.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

int NonWhite(const QImage& img, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}
bool Reddish(QRgb p) { return qRed(p) > 150 && qGreen(p) < 120 && qBlue(p) < 120; }

// These pages keep the footer setting as it comes.
struct Sheet : RenderTestSheet {
  Sheet() : RenderTestSheet(/*keepFooter=*/true) {}
};

TEST(Footer, ShownBelowTheFrameOnlyWhenTicked) {
  Sheet s;
  s.r.Settings.DesignPath = "/somewhere/exam.qvr";
  s.r.Settings.FooterText = true;
  const QImage with = RenderSheetImage(s.r);
  s.r.Settings.FooterText = false;
  const QImage without = RenderSheetImage(s.r);
  // Below the frame (bottom line at 1096), between the corner marks.
  EXPECT_GT(NonWhite(with, 100, 1100, 700, 1120), 0);
  EXPECT_EQ(NonWhite(without, 100, 1100, 700, 1120), 0);
  // The marks do not change.
  EXPECT_EQ(with.copy(0, 0, 844, 60), without.copy(0, 0, 844, 60));
  EXPECT_EQ(with.copy(770, 1100, 60, 12), without.copy(770, 1100, 60, 12));
}

TEST(Pictures, BoxPictureShowsOnCanvasAndPrintsAsAFrame) {
  Sheet s;
  s.r.Settings.FooterText = false;
  PlacedObject& g = s.Add(otPicture, 100, 100, 64, 64);
  g.ObjectText = "C:\\pics\\box.bmp";
  g.Stretch = true;
  DrawObject(s.r, 0);
  ASSERT_FALSE(g.Picture.isNull());
  EXPECT_GT(NonWhite(g.Picture, 0, 0, 63, 63), 0);
  const QImage page = RenderSheetImage(s.r);
  // A plain frame from (0, 0) to (63, 63) of the object, at the origin (32, 32).
  EXPECT_NE(page.pixel(132, 160), qRgb(255, 255, 255));
  EXPECT_NE(page.pixel(195, 160), qRgb(255, 255, 255));
  EXPECT_EQ(NonWhite(page, 134, 134, 193, 193), 0);
}

TEST(Pictures, StretchedPictureFitsByAspectAndTitleStaysOnTop) {
  Sheet s;
  s.r.Settings.FooterText = false;
  QImage grey(200, 100, QImage::Format_RGB32);
  grey.fill(QColor(128, 128, 128));
  s.pictures.AddPicture("/photos/Grey.png", grey, "/photos/Grey.png");
  PlacedObject& pic = s.Add(otPicture, 100, 100, 100, 100);
  pic.ObjectText = "grey.PNG";
  pic.Stretch = true;
  PlacedObject& title = s.Add(otTitle, 100, 100, 100, 50);
  title.ObjectText = "TITLE";
  title.Horizontal = true;
  title.TextAlign = "center";
  title.Font.Size = title.BaseFontSize = 14;
  // The title comes first in the list, the picture would cover it.
  std::swap(s.objects[0], s.objects[1]);
  const QImage page = RenderSheetImage(s.r);
  // Fitted: 100 x 50 at the object's top-left; the lower half stays white.
  EXPECT_EQ(page.pixel(132 + 5, 132 + 45), qRgb(128, 128, 128));
  EXPECT_EQ(NonWhite(page, 134, 132 + 52, 230, 230), 0);
  int red = 0;
  for (int y = 132; y < 182; ++y)
    for (int x = 132; x < 232; ++x) red += Reddish(page.pixel(x, y));
  EXPECT_GT(red, 20);  // the title's letters in the print colour over the picture
}

TEST(Shapes, SubtypesOnTheCanvas) {
  Sheet s;
  for (int subtype : {1, 2, 3, 4, 5}) {
    PlacedObject& g = s.Add(otPicture, 0, 0, 60, 40);
    g.Subtype = subtype;
  }
  int snapped = 0;
  s.r.SnapObjectToGrid = [&](PlacedObject&) { ++snapped; };
  for (int i = 0; i < 5; ++i) DrawObject(s.r, i);
  EXPECT_EQ(snapped, 5);
  const QImage& rect = s.objects[0]->Picture;
  const QImage& ellipse = s.objects[2]->Picture;
  const QImage& line = s.objects[4]->Picture;
  EXPECT_NE(rect.pixel(0, 0), qRgb(255, 255, 255));      // a rectangle reaches its corner
  EXPECT_EQ(ellipse.pixel(1, 1), qRgb(255, 255, 255));   // an ellipse does not
  EXPECT_NE(ellipse.pixel(0, 19), qRgb(255, 255, 255));
  EXPECT_NE(line.pixel(30, 0), qRgb(255, 255, 255));     // wider than high: along the top
  EXPECT_EQ(NonWhite(line, 0, 2, 57, 38), 0);
}

// Printing on a PDF-format printer: the page is drawn at printer dpi / screen dpi x 0.9, and
// the renderer is as before afterwards, also when the printer cannot start.
TEST(Printing, DrawsAtThePrinterScaleAndPutsTheStateBack) {
  Sheet s;
  s.r.Settings.FooterText = false;
  s.AddCells(otAnswer, 64, 200, 6, 10).ObjectText = "ABCDE";
  const std::filesystem::path dir = FreshTestDir("print_to");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(600);
  printer.setFullPage(true);
  printer.setOutputFileName(QString::fromStdString((dir / "page.pdf").string()));
  const SheetView view = s.r.View;
  ASSERT_TRUE(PrintSheetTo(s.r, printer, 96.0));
  auto expectStateBack = [&] {
    EXPECT_TRUE(s.r.ScreenDrawing);
    EXPECT_EQ(s.r.DeviceScaleX, 1.0);
    EXPECT_EQ(s.r.DeviceScaleY, 1.0);
    EXPECT_EQ(s.r.DrawScaleX, 1.0);
    EXPECT_EQ(s.r.FontFactor, 1.0);
    EXPECT_EQ(s.r.View.WorldWindow, view.WorldWindow);
    EXPECT_EQ(s.r.View.PageFrame, view.PageFrame);
  };
  expectStateBack();
  // The frame's outer left edge: (4G + G - 1.5) design pixels x 5.625 from the paper's edge.
  QProcess p;
  p.start("pdftoppm", {"-r", "150", "-gray", "-png", "-singlefile",
                       QString::fromStdString((dir / "page.pdf").string()),
                       QString::fromStdString((dir / "page").string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QImage page(QString::fromStdString((dir / "page.png").string()));
  ASSERT_FALSE(page.isNull());
  const int y = static_cast<int>(400 * 5.625 / 4);
  int x = 0;
  while (x < page.width() && qGray(page.pixel(x, y)) > 128) ++x;
  EXPECT_NEAR(x, (80 - 1.5) * 5.625 / 4, 1.5);

  QPrinter nowhere(QPrinter::HighResolution);
  nowhere.setOutputFormat(QPrinter::PdfFormat);
  nowhere.setOutputFileName(QString::fromStdString((dir / "missing" / "page.pdf").string()));
  EXPECT_FALSE(PrintSheetTo(s.r, nowhere, 96.0));
  expectStateBack();
}

}  // namespace
}  // namespace qvr
