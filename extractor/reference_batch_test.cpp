// qvrX as a program on sheets registered without a frame: a batch of three-marker sheets,
// a shuffled three-page set chosen by page codes, and a template whose page size is 0.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <QSpinBox>
#include <QToolButton>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/ui/anchor_settings_window.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"
#include "engine/extract/testdata/exam_marks.h"
#include "engine/template/template_loader.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

fs::path FreshDir(const std::string& name) {
  std::random_device rd;
  fs::path d = fs::temp_directory_path() / ("qvr_refbatch_" + name + std::to_string(rd()));
  fs::create_directories(d);
  return d;
}

std::string ExamWith(const std::string& rows) {
  std::string text =
      ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "engine/extract/testdata/exam100.qvr").value_or("");
  return text.insert(text.find('\n', text.find("[Global]")) + 1, rows);
}

// Draws a sheet of a template by the drawer's own drawing (the markers, anchors and page
// codes it places on the frame), at the given scan; a page of a multi-page set prints its
// page code.
// whiteOut: the index of a reference marker whose search box was painted over with
// correction fluid (the marker and whatever else the box held), or -1.
void DrawSheet(const fs::path& tpl, const SheetMarks& marks, const ScanEffects& scan,
               const fs::path& image, int whiteOut = -1) {
  TemplateModel model;
  ASSERT_TRUE(LoadTemplate(tpl, model).ok);
  // Marker and anchor templates get the thin frame with the corner blocks.
  SheetLayout layout =
      LayoutOfTemplate(model, model.Ui.VmrBasedReference || !model.Reference.ManualCornerMode);
  const std::string name = tpl.filename().string();
  const size_t open = name.find('[');
  if (model.MultiPageMode && open != std::string::npos)
    layout.PageCode = std::atoi(name.c_str() + open + 1);
  DrawnSheet drawn = DrawTestSheet(layout, marks, scan);
  if (whiteOut >= 0) {
    ASSERT_LT(static_cast<size_t>(whiteOut), layout.Blocks.size());
    // The box is 50 template pixels square around the marker; a little more is painted.
    const QPointF centre = layout.Blocks[static_cast<size_t>(whiteOut)].center();
    const QRectF box = drawn.DesignToImage.mapRect(QRectF(centre - QPointF(28, 28), QSizeF(56, 56)));
    DrawPencilStroke(drawn, QPointF(box.left(), box.center().y()),
                     QPointF(box.right(), box.center().y()), 255, box.height());
  }
  fs::create_directories(image.parent_path());
  SaveTestSheet(drawn, image);
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ReferenceBatch, ThreeMarkerSheetsAreCatalogued) {
  testsupport::StartTestApp("reference_batch_test");
  const fs::path dir = FreshDir("triple");
  const fs::path tpl = dir / "markers.qvr";
  ASSERT_TRUE(WriteFileAtomic(
      tpl, ExamWith("corner=manual\nvmr1=23,23,50,50\nvmr2=771,23,50,50\nvmr3=23,1071,50,50\n"
                    "vmrsize=844,1144\n")));
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) {
    const exam100::Filling f = exam100::RandomFilling(900 + i);
    ScanEffects scan;
    scan.Dpi = i % 2 ? 200 : 150;
    scan.AngleDegrees = (i - 1.5) * 0.8;
    scan.Seed = 5 + i;
    const std::string image = "image00" + std::to_string(i) + ".gif";
    DrawSheet(tpl, f.marks, scan, dir / "markers" / image);
    expected.push_back(f.FullLine(image));
  }
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  const auto full = ReadLines(dir / "markers" / "Full_katalog.txt");
  ASSERT_TRUE(full);
  EXPECT_EQ(Sorted(*full), Sorted(expected));
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A marker box that holds no marker is no reference: the sheet is named as a frame error,
// keeps its row without values and counts as not read; the first sheet of a run, with no
// last good corners to be read at, is read at none, and is a frame error all the same.
TEST(ReferenceBatch, AMissingMarkerIsAFrameErrorNotASilentSuccess) {
  testsupport::StartTestApp("reference_batch_test");
  struct Case {
    const char* what;
    int missingSheet;  // the sheet (0..2) drawn without a marker
    int marker;        // which marker it lacks
  };
  const Case cases[] = {{"second sheet, top-right marker", 1, 1},
                        {"last sheet, bottom-left marker", 2, 2},
                        {"first sheet, top-left marker", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = FreshDir("missing");
    const fs::path tpl = dir / "markers.qvr";
    ASSERT_TRUE(WriteFileAtomic(
        tpl, ExamWith("corner=manual\nvmr1=23,23,50,50\nvmr2=771,23,50,50\nvmr3=23,1071,50,50\n"
                      "vmrsize=844,1144\n")));
    std::vector<std::string> expected;
    std::string missingName;
    for (int i = 0; i < 3; ++i) {
      const exam100::Filling f = exam100::RandomFilling(700 + i);
      ScanEffects scan;
      scan.Dpi = 150;
      scan.Seed = 3 + i;
      const std::string image = "image00" + std::to_string(i) + ".gif";
      DrawSheet(tpl, f.marks, scan, dir / "markers" / image, i == c.missingSheet ? c.marker : -1);
      if (i == c.missingSheet) missingName = image;
      else expected.push_back(f.FullLine(image));
    }
    const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
    const auto full = ReadLines(dir / "markers" / "Full_katalog.txt");
    ASSERT_TRUE(full) << r.StdErr;
    ASSERT_EQ(full->size(), 3u);
    std::vector<std::string> others;
    std::string missingLine;
    for (const std::string& line : *full) {
      if (line.find(missingName) != std::string::npos) missingLine = line;
      else others.push_back(line);
    }
    EXPECT_EQ(Sorted(others), Sorted(expected));
    const std::vector<std::string> missing = SplitCommaText(missingLine);
    ASSERT_GE(missing.size(), 3u) << missingLine;
    EXPECT_EQ(missing.front(), "FrameError");
    for (size_t v = 1; v + 2 < missing.size(); ++v) EXPECT_EQ(Trim(missing[v]), "") << missingLine;
    EXPECT_EQ(missing[missing.size() - 2], missingName);
    EXPECT_EQ(r.ExitCode, 1) << r.StdErr;
    // Its picture was read, at the last good corners when a sheet before it had them: it is
    // said to be a sheet whose frame was not found, never an image that could not be read.
    EXPECT_NE(r.StdErr.find("Frame Error: " + missingName + ": its frame was not found; " +
                            (c.missingSheet == 0 ? "it keeps" : "read at the last good corners")),
              std::string::npos)
        << r.StdErr;
    EXPECT_NE(r.StdErr.find("\n1 sheet whose frame was not found keeps no values until its corners are corrected\n"),
              std::string::npos)
        << r.StdErr;
    EXPECT_EQ(r.StdErr.find("image could not be read"), std::string::npos) << r.StdErr;
    EXPECT_EQ(r.StdErr.find("cannot read"), std::string::npos) << r.StdErr;
    // Only the sheet without its marker is named.
    for (int i = 0; i < 3; ++i) {
      const std::string image = "image00" + std::to_string(i) + ".gif";
      if (image != missingName) {
        EXPECT_EQ(r.StdErr.find("Frame Error: " + image), std::string::npos) << r.StdErr;
      }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

TEST(ReferenceBatch, AShuffledThreePageSetGoesToItsPageTemplates) {
  testsupport::StartTestApp("reference_batch_test");
  const fs::path dir = FreshDir("set");
  const fs::path set = dir / "multiple";
  fs::create_directories(set);
  for (int p = 1; p <= 3; ++p) {
    // Answer blocks are named "J...": other names are read as name grids, by columns.
    const std::string element = "J" + std::to_string(p);
    const std::string text = "[Global]\ncell_width=16\nForm_Width=748\nForm_Height=1048\nElement=" +
                             element + ",\n\n[" + element + "]\ntype=0\nleft=" +
                             std::to_string(48 + 128 * p) + "\ntop=" + std::to_string(128 * p) +
                             "\ncol=5\nrow=10\nhorizontal=1\ntext=ABCDE\n";
    ASSERT_TRUE(WriteFileAtomic(set / ("quiz[" + std::to_string(p) + "].qvr"), text));
  }
  // Pages 3, 1, 2, 3, 2, scanned into the set's image folder.
  const int order[] = {3, 1, 2, 3, 2};
  std::vector<std::vector<std::string>> expected(4);
  for (int i = 0; i < 5; ++i) {
    const int p = order[i];
    SheetMarks marks;
    const std::string answers = i % 2 ? "ABCDEABCDE" : "EDCBAEDCBA";
    marks.Answers("J" + std::to_string(p), answers);
    ScanEffects scan;
    scan.Dpi = 150 + 50 * (i % 3);
    scan.AngleDegrees = 0.4 * (i - 2);
    const std::string image = "image00" + std::to_string(i) + ".gif";
    DrawSheet(set / ("quiz[" + std::to_string(p) + "].qvr"), marks, scan, set / "multiple" / image);
    expected[static_cast<size_t>(p)].push_back("\"\",\"" + answers + "\",\"" + image + "\",\"Default\"");
  }
  const fs::path first = set / "quiz[1].qvr";
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(first.string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  for (int p = 1; p <= 3; ++p) {
    const fs::path unik = set / ("quiz[" + std::to_string(p) + "]") / "unik";
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(unik, ec)) {
      const auto kat = ReadLines(e.path());
      if (kat && !kat->empty()) lines.push_back(kat->front());
    }
    EXPECT_EQ(Sorted(lines), Sorted(expected[static_cast<size_t>(p)])) << "page " << p;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(ReferenceBatch, ATemplatePageSizeOfZeroGivesErrorLinesNotACrash) {
  testsupport::StartTestApp("reference_batch_test");
  const fs::path dir = FreshDir("zero");
  const fs::path tpl = dir / "zero.qvr";
  ASSERT_TRUE(WriteFileAtomic(
      tpl, ExamWith("corner=manual\nvmr1=23,23,50,50\nvmr2=771,23,50,50\nvmr3=23,1071,50,50\n"
                    "vmrsize=0,0\n")));
  for (int i = 0; i < 2; ++i) {
    ScanEffects scan;
    scan.Dpi = 150;
    DrawSheet(tpl, exam100::RandomFilling(i).marks, scan,
              dir / "zero" / ("image00" + std::to_string(i) + ".gif"));
  }
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_GE(r.ExitCode, 0) << r.StdErr;
  const auto full = ReadLines(dir / "zero" / "Full_katalog.txt");
  ASSERT_TRUE(full);
  ASSERT_EQ(full->size(), 2u);
  for (const std::string& line : *full) EXPECT_EQ(line, "Error");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(ReferenceBatch, TheAtButtonOpensTheAnchorSettingsOfTheEngine) {
  testsupport::StartTestApp("reference_batch_test");
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  auto* at = w.findChild<QToolButton*>("SpeedVMR");
  ASSERT_TRUE(at);
  EXPECT_EQ(at->text(), "@");
  EXPECT_FALSE(at->isVisibleTo(&w));  // hidden until a developer marker or Box Tracer
  emit at->clicked();
  auto* voltan = w.findChild<AnchorSettingsWindow*>();
  ASSERT_TRUE(voltan);
  EXPECT_EQ(voltan->windowTitle(), "Voltan");
  voltan->MinimumAreaSpin()->setValue(120);
  EXPECT_EQ(engine.Anchors.MinimumArea, 120);
}

// After a sheet is registered by its corner anchors, the anchor settings window's caption
// names that sheet's file and the milliseconds its search took.
TEST(ReferenceBatch, TheAnchorSettingsWindowNamesTheSheetLastRegistered) {
  testsupport::StartTestApp("reference_batch_test");
  const fs::path dir = FreshDir("anchorcaption");
  const fs::path tpl = dir / "anchors.qvr";
  ASSERT_TRUE(WriteFileAtomic(tpl, ExamWith("corner=auto\nvmrsize=844,1144\nvmrcode=0\n")));
  ScanEffects scan;
  scan.Dpi = 150;
  const fs::path image = dir / "anchors" / "image001.gif";
  DrawSheet(tpl, exam100::RandomFilling(7).marks, scan, image);
  ExtractorEngine engine;
  std::string message;
  ASSERT_TRUE(engine.LoadTemplate(tpl, message)) << message;
  const SheetResult read = engine.ExtractImage(image, tpl);
  ASSERT_FALSE(read.Error) << read.Error->Message;

  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  emit w.findChild<QToolButton*>("SpeedVMR")->clicked();
  auto* voltan = w.findChild<AnchorSettingsWindow*>();
  ASSERT_TRUE(voltan);
  const std::string caption = voltan->windowTitle().toStdString();
  EXPECT_EQ(caption.rfind(image.string() + "[", 0), 0u) << caption;
  EXPECT_EQ(caption.back(), ']') << caption;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace qvr
