// The bundled sample design (samples/exam.qvr) is what the designer writes for a sheet with an
// ID grid, a name grid and an answer block, and its printed page shows every bubble the
// extractor reads. Set QVR_REGENERATE_SAMPLES=1 to write it again (on purpose only: the
// file is committed, and the sample's pages are drawn from it).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>

#include "designer/file/designfile.h"
#include "designer/file/typetable.h"
#include "engine/core/files.h"
#include "engine/template/template_loader.h"
#include "designer/editors/exam_sheets_test.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// The sample: a five-digit ID, a six-letter name and twenty items of A to E on A4.
void BuildSampleExam(DesignDocument& doc) {
  doc.Pictures.ResetPictures();
  doc.ResetZoom();
  doc.ApplyPageLayout(0, "sample");
  const int g = doc.GridSize;
  PlacedObject& title = testing::PlaceGridObject(doc, otTitle, "Title001", 4 * g, 2 * g, 30, 2);
  title.ObjectText = "SAMPLE EXAM";
  title.Font.Bold = true;
  title.BaseFontSize = title.Font.Size = 14;
  // A number row to write the digits in, then the ten digits.
  PlacedObject& id = testing::PlaceGridObject(doc, otId, "ID", 4 * g, 6 * g, 5, 11);
  id.ObjectText = "0123456789";
  id.Custom = "99999";
  PlacedObject& name = testing::PlaceGridObject(doc, otName, "IDNAME", 12 * g, 6 * g, 6, 27);
  name.ObjectText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  name.Custom = "";
  PlacedObject& answers = testing::PlaceGridObject(doc, otAnswer, "J1", 22 * g, 6 * g, 6, 20);
  answers.ObjectText = "ABCDE";
  answers.Horizontal = true;
  answers.Number = 1;
}

fs::path SamplePath() { return fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr"; }

TEST(SampleDesign, IsTheDesignersOwnFile) {
  DesignDocument doc;
  BuildSampleExam(doc);
  if (std::getenv("QVR_REGENERATE_SAMPLES")) {
    std::string error;
    ASSERT_TRUE(WriteDesignFile(doc, SamplePath(), &error)) << error;
  }
  const fs::path dir = FreshTestDir("sample_design");
  std::string error;
  ASSERT_TRUE(WriteDesignFile(doc, dir / "exam.qvr", &error)) << error;
  EXPECT_EQ(ReadFileBytes(dir / "exam.qvr"), ReadFileBytes(SamplePath()))
      << "samples/exam.qvr differs from what the designer writes";

  // The extractor reads ten digits in five columns, 26 letters in six and twenty items.
  // (Reading a template leaves files in its batch folder: read the copy.)
  TemplateModel m;
  const LoadTemplateResult r = LoadTemplate(dir / "exam.qvr", m);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(m.ElementCount, 3);
  EXPECT_EQ(m.ElementName[1], "ID");
  EXPECT_EQ(m.ElementItemCount[1], 5);
  EXPECT_EQ(m.ElementCells[1].size(), 50u);
  EXPECT_EQ(m.ElementName[2], "IDNAME");
  EXPECT_EQ(m.ElementCells[2].size(), 6u * 26u);
  EXPECT_EQ(m.ElementName[3], "J1");
  EXPECT_EQ(m.ElementItemCount[3], 20);
  EXPECT_EQ(m.ElementCells[3].size(), 100u);
}

// qvrE --render draws a bubble at every cell the extractor reads: nothing is cut off.
TEST(SampleDesign, PrintedPageShowsEveryBubbleTheReaderReads) {
  const fs::path dir = FreshTestDir("sample_render");
  const fs::path png = dir / "exam.png";
  const fs::path qvrE = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "qvrE";
  QProcess p;
  p.start(QString::fromStdString(qvrE.string()),
          {"--render", QString::fromStdString(SamplePath().string()),
           QString::fromStdString(png.string())});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage page(QString::fromStdString(png.string()));
  ASSERT_FALSE(page.isNull());

  TemplateModel m;
  fs::copy_file(SamplePath(), dir / "exam.qvr");
  ASSERT_TRUE(LoadTemplate(dir / "exam.qvr", m).ok);
  // Template pixels start at the frame, one grid cell inside the page drawn from (2G, 2G).
  const int shift = 3 * m.CellWidth;
  for (int n = 1; n <= m.ElementCount; ++n) {
    for (const BubbleCell& c : m.ElementCells[n]) {
      int dark = 0;
      for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
          dark += qGray(page.pixel(c.X + shift + dx, c.Y + shift + dy)) < 160;
      EXPECT_GT(dark, 3) << m.ElementName[n] << " option " << c.Option << " at " << c.X << ","
                         << c.Y;
    }
  }
}

}  // namespace
}  // namespace qvr
