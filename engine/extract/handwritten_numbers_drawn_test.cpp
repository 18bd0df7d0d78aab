// Handwritten number fields on drawn sheets: numbers written into number fields of the
// test template, in typefaces and in real handwriting, read by the whole road of one image
// with the rule list the program ships.
#include <gtest/gtest.h>

#include <QPainter>

#include "engine/extract/testdata/exam_marks.h"
#include "engine/extract/testdata/exam_sheets.h"
#include "engine/core/files.h"
#include "testsupport/digit_checks.h"
#include "testsupport/handwritten_set.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

class HandwrittenNumbers : public exam100::DrawnSheetsTest {
 protected:
  // A number field of `columns` cells in the empty space right of the name grid, one per
  // test case, one below the other.
  int AddNumberField(int columns) {
    const int y = 100 + 60 * fields_++;
    return AddField('u', "IDNUM" + std::to_string(fields_), 420, y, Point{columns, 1}, 1);
  }

  int fields_ = 0;
};

TEST_F(HandwrittenNumbers, NumbersReadAsWrittenAndAShapeNoRuleKnowsStaysBlank) {
  Handwriting plain;  // Liberation Sans
  Handwriting leaning = plain;
  leaning.Slant = 0.15;
  leaning.Pen = 0.8;
  Handwriting serif;
  serif.Family = "Liberation Serif";
  serif.Height = 1.1;
  struct Case {
    std::string written;
    Handwriting hand;
  };
  // The first three were read as 3322, 2472 and 2384 by a list of sample rules; each digit
  // reads as itself or is left blank, never as another digit.
  const Case cases[] = {
      {"3591", plain}, {"1479", plain}, {"9384", plain}, {"3591", leaning}, {"9384", serif},
  };
  exam100::Filling filling = exam100::RandomFilling(54);
  std::vector<int> fields;
  for (const Case& c : cases) {
    const int n = AddNumberField(static_cast<int>(c.written.size()));
    const BubbleCell& first = model_.ElementCells[n][0];
    filling.marks.Write(QPointF(first.X, first.Y), model_.CellWidth, c.written, c.hand);
    fields.push_back(n);
  }
  // A blot between two digits is a character no rule is made for.
  const int blotted = AddNumberField(3);
  const BubbleCell& first = model_.ElementCells[blotted][0];
  const int G = model_.CellWidth;
  filling.marks.Write(QPointF(first.X, first.Y), G, "3 9", plain);
  ScanEffects scan;
  scan.Dpi = 200;
  scan.AngleDegrees = 0.4;
  DrawnSheet sheet = DrawTestSheet(template_, filling.marks, scan);
  {
    // The middle column is centred two cells right of the first cell's centre and a
    // quarter cell below it.
    QPainter p(&sheet.Image);
    const QPointF centre = sheet.TemplateToImage(first.X + 2 * G, first.Y + G / 4.0);
    const double half = 0.35 * G * sheet.Scale;
    p.fillRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half), Qt::black);
  }
  const fs::path image = dir_.path() / "exam100" / "numbers.gif";
  SaveTestSheet(sheet, image);

  const SheetResult r = engine_.ExtractImage(image, template_);
  ASSERT_TRUE(r.Read()) << r.Error->Message;
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(testsupport::RightOrBlank(cases[i].written, r.ElementValue[static_cast<size_t>(fields[i])]));
  EXPECT_EQ(r.ElementValue[static_cast<size_t>(blotted)], "3 9");
  // The rest of the sheet reads as ever.
  EXPECT_EQ(r.ElementValue[1], filling.id);
}

// Training digits of a real handwriting collection (testdata/handwritten, its licence named
// in README.txt there), written one a cell into a number field as a pupil writes a number,
// read into the sheet's result file and its catalogue line at each resolution the reader is
// used at: each digit as itself, or a blank where the rules are not sure of it, never as
// another digit.
TEST_F(HandwrittenNumbers, RealHandwritingReadsIntoTheCatalogue) {
  const HandwrittenSet hand =
      ReadHandwrittenSet(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/handwritten", "train");
  ASSERT_EQ(hand.Digits, "0123456789");
  // The ten digits in one field, their ink 0.95 cells tall.
  std::vector<InkedCharacter> ink = hand.Pictures;
  const int field = AddNumberField(static_cast<int>(ink.size()));
  const BubbleCell& first = model_.ElementCells[field][0];
  exam100::Filling filling = exam100::RandomFilling(62);
  filling.marks.Write(QPointF(first.X, first.Y), model_.CellWidth, std::move(ink), 0.95);
  for (const int dpi : {150, 200, 300}) {
    ScanEffects scan;
    scan.Dpi = dpi;
    scan.AngleDegrees = -0.3;
    const std::string name = "hand" + std::to_string(dpi);
    const fs::path image = dir_.path() / "exam100" / (name + ".gif");
    DrawTestSheetFile(template_, filling.marks, scan, image);
    const SheetResult r = engine_.ExtractImage(image, template_);
    ASSERT_TRUE(r.Read()) << r.Error->Message;
    const auto kat = ReadLines(dir_.path() / "exam100" / "unik" / (name + ".kat"));
    ASSERT_TRUE(kat && !kat->empty()) << name;
    const std::string& read = r.ElementValue[static_cast<size_t>(field)];
    EXPECT_TRUE(testsupport::RightOrBlank(hand.Digits, read)) << dpi << " dpi";
    EXPECT_NE(read.find_first_not_of(' '), std::string::npos) << dpi << " dpi: nothing read";
    EXPECT_NE(kat->front().find("\"" + read + "\""), std::string::npos) << dpi << " dpi: " << kat->front();
    EXPECT_EQ(r.ElementValue[1], filling.id) << dpi << " dpi";
  }
}

}  // namespace
}  // namespace qvr
