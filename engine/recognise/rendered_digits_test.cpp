// Digits drawn in a plain sans font, read with the rules shipped as rantai.txt. The trace
// codes and the characters they give are kept in testdata/rendered_digits.txt; a change
// to the tracer or to the rules shows as a changed line. Set QVR_UPDATE_GOLDEN=1 to write
// the file anew. Each digit reads as itself.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>

#include "engine/core/files.h"
#include "engine/recognise/handwriting.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

TEST(RenderedDigits, ReadWithTheShippedRules) {
  static int argc = 1;
  static char name[] = "rendered_digits";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);

  const TracerRules rules = LoadTracerRules(fs::path(QVR_TEST_DIR));
  ASSERT_FALSE(rules.Mrule.empty());
  QImage image(700, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QFont font("Liberation Sans");
    font.setPixelSize(44);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int d = 0; d < 10; ++d) p.drawText(20 + 60 * d, 70, QString::number(d));
  }
  DarkPixelArray page(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) page.Set(x, y, qGray(image.pixel(x, y)) < 128);
  DarkPixelArray num = page;
  HandwritingReader reader(num, page, rules);
  std::string value(10, ' ');
  reader.ReadHandwrittenNumber(10, 10, 690, 90, value);
  ASSERT_EQ(reader.CharBoxes.size(), 10u) << value;
  EXPECT_EQ(value, "0123456789");

  std::vector<std::string> lines;
  for (int d = 0; d < 10; ++d)
    lines.push_back(std::to_string(d) + " " + reader.Codes[d] + " '" + value[d] + "'");
  const fs::path golden = fs::path(QVR_TEST_DIR) / "testdata" / "rendered_digits.txt";
  if (std::getenv("QVR_UPDATE_GOLDEN")) {
    std::ofstream out(golden);
    for (const std::string& l : lines) out << l << "\n";
  }
  const auto kept = ReadLines(golden);
  ASSERT_TRUE(kept) << golden;
  EXPECT_EQ(*kept, lines);
}

}  // namespace
}  // namespace qvr
