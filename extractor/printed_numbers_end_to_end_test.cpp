// Numbers printed onto the sheets before they are handed out (pupils' numbers in four-cell
// number fields, in the faces and sizes a school office prints them), read by
// "qvrX <template> xc" into the catalogue with the rule list the program ships.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "testsupport/digit_checks.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

struct PrintedFace {
  const char* family;
  bool bold;
};
// The faces numbers are most often printed in; each comes with scripts/deps.sh.
constexpr PrintedFace kFaces[] = {{"Liberation Sans", false},
                                  {"Liberation Sans", true},
                                  {"Liberation Serif", false},
                                  {"DejaVu Sans", false},
                                  {"DejaVu Sans", true}};
constexpr double kPoints[] = {12, 16};
constexpr int kFields = static_cast<int>(std::size(kFaces) * std::size(kPoints));

// The test template with a four-cell number field for each face and size, right of the name
// grid, two abreast.
std::string TemplateWithNumberFields() {
  std::string text =
      ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr").value_or("");
  std::string names, sections;
  for (int i = 0; i < kFields; ++i) {
    const std::string name = std::string("IDNUM") + (i < 9 ? "0" : "") + std::to_string(i + 1);
    names += name + ",";
    sections += "\r\n[" + name + "]\r\ntype=140\r\nleft=" + std::to_string(416 + 144 * (i % 2)) +
                "\r\ntop=" + std::to_string(96 + 64 * (i / 2)) +
                "\r\ncol=4\r\nrow=1\r\nhorizontal=1\r\ntext=0123456789\r\n";
  }
  // The element list ends with a comma; the fields go after it.
  text.insert(text.find("\r\n", text.find("Element=")), names);
  return text + sections;
}

// Printed numbers read as printed: a sheet at each resolution holds a four-digit number in
// each face and size; each digit reads as itself or is left blank, never as another digit,
// and most of them read, so that a rule list that leaves clearly printed digits blank fails
// (the shipped list reads 79 of these 120).
TEST(PrintedNumbers, NumbersPrintedOnTheSheetsReadIntoTheCatalogue) {
  testsupport::StartTestApp("printed_numbers_test");
  for (const PrintedFace& f : kFaces) {
    QFont face(f.family);
    face.setBold(f.bold);
    ASSERT_EQ(QFontInfo(face).family().toStdString(), f.family)
        << f.family << " is not installed (scripts/deps.sh)";
  }
  TempDir dir;
  const fs::path tpl = dir.path() / "printed.qvr";
  ASSERT_TRUE(WriteFileAtomic(tpl, TemplateWithNumberFields()));
  TemplateModel model;
  const LoadTemplateResult loaded = LoadTemplate(tpl, model);
  ASSERT_TRUE(loaded.ok) << loaded.message;

  // The numbers of each sheet, field by field, and the element of each field.
  std::vector<int> elements;
  for (int n = 1; n <= model.ElementCount; ++n)
    if (model.ElementKind[n] == 'u') elements.push_back(n);
  ASSERT_EQ(elements.size(), static_cast<size_t>(kFields));
  std::mt19937 rng(73);
  const int dpis[] = {150, 200, 300};
  std::vector<std::vector<std::string>> written(std::size(dpis));
  for (size_t s = 0; s < std::size(dpis); ++s) {
    exam100::Filling filling = exam100::RandomFilling(730 + static_cast<unsigned>(s));
    size_t field = 0;
    for (const PrintedFace& f : kFaces)
      for (const double points : kPoints) {
        Handwriting hand;
        hand.Family = f.family;
        hand.Bold = f.bold;
        hand.Height = HeightOfPoints(hand, points, model.CellWidth);
        std::string number;
        for (int d = 0; d < 4; ++d) number += static_cast<char>('0' + rng() % 10);
        const BubbleCell& first = model.ElementCells[elements[field++]][0];
        filling.marks.Write(QPointF(first.X, first.Y), model.CellWidth, number, hand);
        written[s].push_back(number);
      }
    ScanEffects scan;
    scan.Dpi = dpis[s];
    scan.AngleDegrees = 0.3 * static_cast<double>(s) - 0.3;
    scan.Seed = 11 + static_cast<unsigned>(s);
    DrawTestSheetFile(tpl, filling.marks, scan, dir.path() / "printed" / ("sheet" + std::to_string(s) + ".gif"));
  }

  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;
  const auto catalogue = ReadLines(dir.path() / "printed" / "Full_katalog.txt");
  ASSERT_TRUE(catalogue);
  long digits = 0, right = 0;
  for (size_t s = 0; s < std::size(dpis); ++s) {
    const std::string image = "sheet" + std::to_string(s) + ".gif";
    const auto line = std::find_if(catalogue->begin(), catalogue->end(), [&](const std::string& l) {
      return l.find("\"" + image + "\"") != std::string::npos;
    });
    ASSERT_NE(line, catalogue->end()) << image << " is not in the catalogue";
    // The catalogue line holds the fields in element order.
    const std::vector<std::string> values = SplitCommaText(*line);
    for (size_t i = 0; i < written[s].size(); ++i) {
      const std::string& w = written[s][i];
      const size_t column = static_cast<size_t>(elements[i] - 1);
      const std::string read = column < values.size() ? values[column] : std::string();
      EXPECT_TRUE(testsupport::RightOrBlank(w, read))
          << dpis[s] << " dpi, " << kFaces[i / 2].family << (kFaces[i / 2].bold ? " bold " : " ")
          << kPoints[i % 2] << " pt: " << *line;
      digits += static_cast<long>(w.size());
      for (size_t d = 0; d < w.size() && d < read.size(); ++d) right += read[d] == w[d];
    }
  }
  EXPECT_GT(static_cast<double>(right), 0.5 * static_cast<double>(digits))
      << right << " of " << digits << " printed digits read";
}

}  // namespace
}  // namespace qvr
