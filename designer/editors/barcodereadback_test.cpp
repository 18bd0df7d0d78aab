// Barcodes drawn as the designer draws them, read back by a real barcode reader (zbarimg).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

#include "designer/editors/barcodedesign.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "barcodes";
  fs::create_directories(dir);
  return dir / name;
}

// What zbarimg reads in the picture: "TYPE:text" lines.
QStringList ReadBarcodes(const QImage& picture, const std::string& fileName) {
  const fs::path file = Scratch(fileName);
  EXPECT_TRUE(picture.save(QString::fromStdString(file.string())));
  QProcess zbar;
  zbar.start("zbarimg", {"-q", QString::fromStdString(file.string())});
  zbar.waitForFinished(20000);
  return QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The prepared component on a white page with quiet zones round it.
QImage OnPage(const BarcodeComponent& barcode) {
  const QImage bars = barcode.Picture();
  if (bars.isNull()) return bars;
  QImage page(bars.width() + 80, bars.height() + 80, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter p(&page);
  p.drawImage(40, 40, bars);
  return page;
}

TEST(BarcodeReadBack, EverySymbologyTheReaderKnows) {
  if (QStandardPaths::findExecutable("zbarimg").isEmpty()) GTEST_SKIP() << "zbarimg missing";
  struct Case {
    const char* kind;
    const char* text;
    const char* read;  // what the reader reports
  } cases[] = {
      {"Code39", "CODE-39", "CODE-39:CODE-39"},
      {"Code39Extended", "EXAM-01", "CODE-39:EXAM-01"},
      {"Code128B", "EXAM-01", "CODE-128:EXAM-01"},
      {"Code128A", "ABC123", "CODE-128:ABC123"},
      {"Code93", "CODE93", "CODE-93:CODE93"},
      {"CodeEAN13", "5901234123457", "EAN-13:5901234123457"},
      {"CodeEAN8", "96385074", "EAN-8:96385074"},
      {"CodeEAN8", "9638507", "EAN-8:96385074"},     // the check digit added
      {"CodeEAN13", "12345", "EAN-13:0000000123457"},  // padded, not made EAN-5
      {"CodeUPC_A", "036000291452", "UPC-A:036000291452"},
      {"Code_2_5_interleaved", "12345670", "I2/5:12345670"},
  };
  for (const Case& c : cases) {
    BarcodeDesign dlg;
    dlg.PrepareBarcode(c.text, c.kind);
    const QImage page = OnPage(dlg.Barcode);
    ASSERT_FALSE(page.isNull()) << c.kind;
    const QStringList read = ReadBarcodes(page, std::string(c.kind) + ".png");
    // The reader reports UPC-A as EAN-13 with a leading 0 unless told otherwise.
    QString expected = c.read;
    if (expected.startsWith("UPC-A:"))
      expected = "EAN-13:0" + expected.mid(6);
    EXPECT_EQ(read, QStringList{expected}) << c.kind;
  }
}

TEST(BarcodeReadBack, UnknownKindDrawsNothing) {
  BarcodeDesign dlg;
  dlg.PrepareBarcode("12345", "NoSuchCode");
  EXPECT_EQ(dlg.Barcode.Kind, -1);
  QImage page(200, 100, QImage::Format_RGB32);
  page.fill(Qt::white);
  const QImage before = page;
  QPainter p(&page);
  dlg.Barcode.DrawBarcode(p);
  p.end();
  EXPECT_EQ(page, before);
}

}  // namespace
}  // namespace qvr
