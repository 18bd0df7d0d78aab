// End to end: sheets drawn for an examination template, one of them the key sheet, read by
// the extraction, merged into the catalogue and scored; the score list must hold the
// scores that follow from what was drawn.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/extract/extract_image.h"
#include "engine/katalog/katalog.h"
#include "engine/options/extractor_options.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"
#include "testsupport/sheet_drawer.h"

namespace qvr {
namespace {

const char* kTemplate =
    "[Global]\r\ncell_width=16\r\nForm_Width=740\r\nForm_Height=1040\r\npagetype=1\r\n"
    "IDKEY=0000\r\nElement=ID,IDNAME,J1,J2,\r\n"
    "[ID]\r\ntype=6\r\nleft=32\r\ntop=48\r\ncol=4\r\nrow=10\r\nhorizontal=0\r\ntext=0123456789\r\n"
    "[IDNAME]\r\ntype=7\r\nleft=208\r\ntop=48\r\ncol=6\r\nrow=26\r\nhorizontal=0\r\n"
    "text=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
    "[J1]\r\ntype=0\r\nleft=48\r\ntop=512\r\ncol=5\r\nrow=10\r\nhorizontal=1\r\ntext=ABCDE\r\n"
    "[J2]\r\ntype=0\r\nleft=176\r\ntop=512\r\ncol=5\r\nrow=10\r\nhorizontal=1\r\ntext=ABCDE\r\n";

struct Drawn {
  std::string id;
  std::string j1, j2;
  int multipleItem = 0;  // an item of J1 (1-based) with two marks, 0 for none
};

TEST(EndToEnd, ScoreListOfDrawnSheetsWithOneKeySheet) {
  static int argc = 1;
  static char name[] = "results_end_to_end";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);

  testing::ProjectFixture p("exam");
  testing::WriteText(p.templatePath, kTemplate);
  TemplateModel model;
  const LoadTemplateResult loaded = LoadTemplate(p.templatePath, model);
  ASSERT_TRUE(loaded.ok) << loaded.message;

  const Drawn key{"0000", "ABCDABCDAB", "DCBADCBADC"};
  const std::vector<Drawn> sheets = {
      {"1001", "ABCDABCDAB", "DCBADCBADC"},      // all right
      {"1002", "ABCDAAAAAA", "DCBAD     "},      // 7 wrong, 5 blank
      {"1003", "BBBBBBBBBB", "CCCCCCCCCC", 3},   // a few right, item 3 marked twice
  };
  ExtractorOptions options;
  SheetExtractor engine(model, options);
  std::vector<Drawn> all{sheets[0], key, sheets[1], sheets[2]};  // the key among them
  int n = 0;
  for (const Drawn& d : all) {
    SheetMarks marks;
    marks.Answers("ID", d.id).Answers("J1", d.j1).Answers("J2", d.j2);
    if (d.multipleItem) marks.Mark("J1", d.multipleItem, 'A');
    ScanEffects scan;
    scan.Dpi = 150;
    scan.AngleDegrees = n % 2 ? 0.7 : -0.4;
    scan.Noise = 0.001;
    scan.Seed = 11 + n;
    const fs::path image = p.batch / ("image" + std::to_string(++n) + ".gif");
    DrawTestSheetFile(p.templatePath, marks, scan, image);
    const SheetResult r = engine.ExtractImage(image, p.templatePath);
    ASSERT_FALSE(r.Error) << image << ": " << r.Error->Message;
  }
  CatalogueCompileSettings settings;
  settings.Header = model.HeaderNames;
  settings.IdWidth = 4;
  CatalogueModel katalog;
  ASSERT_TRUE(BuildCatalogue(p.templatePath, settings, katalog));

  testing::RecordingHost host;
  DataWindowState data(&host);
  data.OpenProcessedData(p.templatePath, false, false);
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];

  // Benar 1, Salah 0, divisor 1 x 20 items: the score is right x 5.
  std::string expected;
  int line = 0;
  const std::string keyAnswers = key.j1 + key.j2;
  for (const Drawn& d : sheets) {
    const std::string answers = d.j1 + d.j2;
    int right = 0;
    for (size_t i = 0; i < answers.size(); ++i)
      if (answers[i] == keyAnswers[i] && !(d.multipleItem && static_cast<int>(i) + 1 == d.multipleItem))
        ++right;
    ++line;
    // The secondary ID is the unmarked name as the engine wrote it.
    expected += std::to_string(line) + ";" + d.id + ";" + data.IdGrid.Cell(2, line + 1) + ";" +
                FormatFloat("#0.00", right * 100.0 / 20) + ";\r\n";
  }
  EXPECT_EQ(testing::ReadAll(p.dir / "exam.has"), expected);
  EXPECT_EQ(testing::ReadAll(p.batch / "keys.txt"), "image2.gif\r\n");
}

}  // namespace
}  // namespace qvr
