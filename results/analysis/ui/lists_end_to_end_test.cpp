// End to end as a new user: sheets of the sample layout drawn with some empty and some
// doubly marked items, read by the built program ("qvrX <template> xc"), then opened in the
// Data window: "Empty Answer", "Multiple Answer Count" and "Statistics" list exactly the
// drawn sheets, and the review queues name their images.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include "results/data/ui/gridview.h"

#include "engine/core/files.h"
#include "results/analysis/ui/list_windows.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() {
  static int argc = 1;
  static char name[] = "results_analysis_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

const std::string kKey = "ABCDEABCDEABCDEABCDE";

TEST(AnalysisEndToEnd, ListsAndQueuesNameExactlyTheDrawnSheets) {
  App();
  TempDir dir;
  std::string tpl = *ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr");
  tpl.insert(tpl.find('\n') + 1, "pagetype=1\r\nIDKEY=00000\r\n");
  const fs::path tplPath = dir.path() / "exam.qvr";
  ASSERT_TRUE(WriteFileAtomic(tplPath, tpl));
  const fs::path batch = dir.path() / "exam";
  fs::create_directories(batch);

  // image1: the key; image2: items 3 and 7 left empty; image3: item 5 marked twice;
  // image4: every item right.
  std::string empty = kKey;
  empty[2] = empty[6] = ' ';
  const std::vector<SheetMarks> sheets = {
      SheetMarks().Answers("ID", "00000").Answers("J1", kKey),
      SheetMarks().Answers("ID", "11111").Answers("IDNAME", "ANN").Answers("J1", empty),
      SheetMarks().Answers("ID", "22222").Answers("IDNAME", "BOB").Answers("J1", kKey).Mark("J1", 5, 'A'),
      SheetMarks().Answers("ID", "33333").Answers("IDNAME", "CYD").Answers("J1", kKey)};
  for (size_t i = 0; i < sheets.size(); ++i) {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 7 + static_cast<unsigned>(i);
    DrawTestSheetFile(tplPath, sheets[i], scan, batch / ("image" + std::to_string(i + 1) + ".gif"));
  }
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tplPath.string()), "xc"});
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;

  testing::RecordingHost host;
  ResultsSide side(&host);
  side.OpenProcessedData(tplPath.string(), true, false);
  side.State().CurrentTemplatePath = tplPath.string();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  DataWindow* w = side.EnsureDataWindow();
  AnalysisCommands& a = w->Analysis();

  w->findChild<QAction*>("FullEmpty1")->trigger();
  ASSERT_EQ(a.EmptyAnswers.List.RowCount(), 2);
  EXPECT_EQ(a.EmptyAnswers.List.Cell(1, 1), "11111");
  EXPECT_EQ(a.EmptyAnswers.List.Cell(3, 1), "3,7");
  EXPECT_TRUE(w->ListViews().EmptyAnswers->isVisible());
  EXPECT_EQ(w->ListViews().EmptyAnswers->findChild<GridView*>("sg")->item(1, 3)->text(), "3,7");

  w->findChild<QAction*>("MultipleAnswerCount1")->trigger();
  ASSERT_EQ(a.MultipleAnswers.List.RowCount(), 2);
  EXPECT_EQ(a.MultipleAnswers.List.Cell(1, 1), "22222");
  EXPECT_EQ(a.MultipleAnswers.List.Cell(3, 1), "5");

  w->findChild<QAction*>("Remedial1")->trigger();
  EXPECT_EQ(a.Remedial.List.Cell(3, 2), " 3, 7");  // sheet 1: the two empty items
  EXPECT_EQ(a.Remedial.List.Cell(3, 3), " 5");     // sheet 2: the doubly marked item is wrong

  w->findChild<QAction*>("Statistik1")->trigger();
  const StringGrid& stats = a.Statistics.Table;
  ASSERT_EQ(stats.RowCount(), 5 + 9);
  EXPECT_EQ(stats.Cell(2, 7), "STATISTICS");
  EXPECT_EQ(stats.Cell(2, 8) + stats.Cell(5, 8), "Minimum=90.000");
  EXPECT_EQ(stats.Cell(2, 9) + stats.Cell(5, 9), "Maximum=100.000");
  // "Send2 MSexcel": the template's name followed by "statistics", as a workbook that
  // openpyxl reads (the grid from its second row).
  ASSERT_TRUE(a.SendToWorkbook(AnalysisGrid::Statistics));
  const fs::path book = tplPath.string() + "statistics.xlsx";
  ASSERT_TRUE(fs::exists(book));
  QProcess py;
  py.start(fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
           {"-c", "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                  "print(ws.cell(row=2+8,column=3).value, ws.cell(row=2+8,column=6).value)",
            QString::fromStdString(book.string())});
  ASSERT_TRUE(py.waitForFinished(60000));
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "Minimum= 90.000\n") << py.readAllStandardError().toStdString();

  // The review queues of the main window: the images of exactly those sheets.
  EXPECT_EQ(side.QueueEmptyAnswerImages(), (std::vector<std::string>{"image2"}));
  EXPECT_EQ(side.QueueMultipleAnswerImages(), (std::vector<std::string>{"image3"}));
}

}  // namespace
}  // namespace qvr
