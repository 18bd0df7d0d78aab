// Digits printed in typefaces, read with the rules shipped as rantai.txt: each reads as itself
// or is left blank, never as another digit. The trace codes of the plain sans font's digits
// and the characters they give are kept in testdata/rendered_digits.txt; a change to the
// tracer or to the rules shows as a changed line. Set QVR_UPDATE_GOLDEN=1 to write the file
// anew.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "engine/core/files.h"
#include "engine/recognise/handwriting.h"
#include "testsupport/digit_checks.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void StartApp() {
  static int argc = 1;
  static char name[] = "rendered_digits";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

const TracerRules& ShippedRules() {
  static const TracerRules rules = LoadTracerRules(fs::path(QVR_TEST_DIR));
  return rules;
}

// The digits 0 to 9 printed black on white without smoothing, one every 60 pixels, and
// read as one number field.
struct PrintedDigits {
  std::string value;
  std::vector<std::string> codes;
  size_t characters = 0;
};

// Reads the digits as drawn by `draw`, given a painter on the white image.
PrintedDigits ReadDigitsDrawn(const std::function<void(QPainter&)>& draw) {
  QImage image(700, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.setPen(Qt::black);
    draw(p);
  }
  DarkPixelArray page(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) page.Set(x, y, qGray(image.pixel(x, y)) < 128);
  DarkPixelArray num = page;
  HandwritingReader reader(num, page, ShippedRules());
  PrintedDigits read;
  read.value = std::string(10, ' ');
  reader.ReadHandwrittenNumber(10, 10, 690, 90, read.value);
  read.codes = reader.Codes;
  read.characters = reader.CharBoxes.size();
  return read;
}

PrintedDigits ReadPrintedDigits(const QFont& face, int pixelSize) {
  return ReadDigitsDrawn([&](QPainter& p) {
    QFont font = face;
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    for (int d = 0; d < 10; ++d) p.drawText(20 + 60 * d, 70, QString::number(d));
  });
}

// The same from a font file: its glyphs whatever other versions of the face the desktop
// has (a desktop with fonts-liberation2 answers "Liberation Sans" with its 2.x glyphs).
PrintedDigits ReadPrintedDigits(const QRawFont& font) {
  return ReadDigitsDrawn([&](QPainter& p) {
    p.setRenderHint(QPainter::TextAntialiasing, false);
    for (int d = 0; d < 10; ++d) {
      QGlyphRun run;
      run.setRawFont(font);
      run.setGlyphIndexes(font.glyphIndexesForString(QString::number(d)));
      run.setPositions({QPointF(20 + 60 * d, 70)});
      p.drawGlyphRun(QPointF(0, 0), run);
    }
  });
}

TEST(RenderedDigits, ReadWithTheShippedRules) {
  StartApp();
  ASSERT_FALSE(ShippedRules().Mrule.empty());
  // The kept traces are those of this file's glyphs (fonts-liberation, scripts/deps.sh).
  const char* file = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  const QRawFont face(QString::fromLatin1(file), 44, QFont::PreferNoHinting);
  ASSERT_TRUE(face.isValid()) << file << " is not installed (fonts-liberation, scripts/deps.sh)";
  const PrintedDigits read = ReadPrintedDigits(face);
  ASSERT_EQ(read.characters, 10u) << read.value;
  EXPECT_TRUE(testsupport::RightOrBlank("0123456789", read.value));

  std::vector<std::string> lines;
  for (int d = 0; d < 10; ++d)
    lines.push_back(std::to_string(d) + " " + read.codes[d] + " '" + read.value[d] + "'");
  const fs::path golden = fs::path(QVR_TEST_DIR) / "testdata" / "rendered_digits.txt";
  if (std::getenv("QVR_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    for (const std::string& l : lines) out << l << "\n";
  }
  const auto kept = ReadLines(golden);
  ASSERT_TRUE(kept) << golden;
  EXPECT_EQ(*kept, lines);
}

// Bold printed digits read right or are left blank, never read as another digit: a wrong
// digit is trusted, where a blank shows that the number was not read. These faces and sizes
// once read a 4 as 0 and a 1 as 2 or 7.
TEST(RenderedDigits, BoldDigitsReadRightOrBlank) {
  StartApp();
  for (const char* family : {"DejaVu Sans", "Nimbus Sans", "Liberation Mono"}) {
    QFont face(family);
    face.setBold(true);
    // A face installed from two foundries is named with its foundry, as "Nimbus Sans [urw]".
    const QString installed = QFontInfo(face).family();
    ASSERT_TRUE(installed == family || installed.startsWith(QString(family) + " ["))
        << family << " is not installed (scripts/deps.sh); found " << installed.toStdString();
    for (const int size : {36, 40, 44}) {
      const PrintedDigits read = ReadPrintedDigits(face, size);
      ASSERT_EQ(read.characters, 10u) << family << " " << size << " px: " << read.value;
      std::string codes;
      for (const std::string& c : read.codes) codes += " " + c;
      EXPECT_TRUE(testsupport::RightOrBlank("0123456789", read.value))
          << family << " bold " << size << " px, trace codes" << codes;
    }
  }
}

}  // namespace
}  // namespace qvr
