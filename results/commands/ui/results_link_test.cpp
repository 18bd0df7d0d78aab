// The post-processing script with the real commands: drawn sheets read by the built program
// ("qvrX <template> xc"), opened in the Data window, then a script in the template's folder
// run as the main window runs it after a batch. The files it leaves are the ones the Data
// window's own menu commands write.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "engine/core/files.h"
#include "results/commands/postprocess.h"
#include "results/commands/ui/postprocess_window.h"
#include "results/commands/ui/results_link.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() {
  static int argc = 1;
  static char name[] = "results_commands_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

const std::string kKey = "ABCDEABCDEABCDEABCDE";

// The sample layout with a key sheet and three answered sheets, read by qvrX.
class DrawnProject {
 public:
  DrawnProject() {
    std::string tpl = *ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr");
    tpl.insert(tpl.find('\n') + 1, "pagetype=1\r\nIDKEY=00000\r\n");
    path = dir.path() / "exam.qvr";
    EXPECT_TRUE(WriteFileAtomic(path, tpl));
    batch = dir.path() / "exam";
    fs::create_directories(batch);
    std::string twoWrong = kKey;
    twoWrong[0] = 'B';
    twoWrong[19] = 'A';
    const std::vector<SheetMarks> sheets = {
        SheetMarks().Answers("ID", "00000").Answers("J1", kKey),
        SheetMarks().Answers("ID", "11111").Answers("IDNAME", "ANN").Answers("J1", twoWrong),
        SheetMarks().Answers("ID", "22222").Answers("IDNAME", "BOB").Answers("J1", kKey)};
    for (size_t i = 0; i < sheets.size(); ++i) {
      ScanEffects scan;
      scan.Dpi = 150;
      scan.Seed = 11 + static_cast<unsigned>(i);
      DrawTestSheetFile(path, sheets[i], scan, batch / ("image" + std::to_string(i + 1) + ".gif"));
    }
    const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(path.string()), "xc"});
    EXPECT_EQ(run.ExitCode, 0) << run.StdErr;
  }
  TempDir dir;
  fs::path path, batch;
};

TEST(PostProcessingWithTheRealCommands, ScriptLeavesTheFilesOfTheDataWindowsCommands) {
  App();
  DrawnProject project;
  const std::string tpl = project.path.string();
  testing::RecordingHost host;
  ResultsSide side(&host);
  DataWindow* w = side.EnsureDataWindow();
  side.OpenProcessedData(tpl, true, false);
  ASSERT_TRUE(host.messages.empty()) << host.messages[0];
  MainWindowCommands main;
  main.CurrentTemplatePath = [&] { return tpl; };
  side.SetMainWindowCommands(main);
  ASSERT_TRUE(WriteFileAtomic(project.dir.path() / "exam.rag", "01\r\n11\r\n"));
  ASSERT_TRUE(WriteFileAtomic(project.dir.path() / "postpro.txt",
                              "-Save Result Evaluation\r\nExport to Text\r\n-save id+final score\r\n"
                              "-Show Range Group\r\n-Export to Excel\r\n"));

  side.RunPostProcessing();
  EXPECT_TRUE(host.messages.empty()) << host.messages[0];

  const fs::path trueFalse = project.batch / "TrueFalse.txt";
  const auto tf = ReadLines(trueFalse);
  ASSERT_TRUE(tf);
  // One line per sheet: its ID, then the answers, wrong ones in lower case.
  EXPECT_NE(std::find(tf->begin(), tf->end(), "22222" + kKey), tf->end());
  std::string annLine = "11111b" + kKey.substr(1, 18) + "a";
  EXPECT_NE(std::find(tf->begin(), tf->end(), annLine), tf->end());
  const auto scores = ReadLines(ResolvePathNoCase(project.batch / "id_score.txt"));
  ASSERT_TRUE(scores) << "id_score.txt";
  // ID, name, right, wrong and the score out of 100 of every sheet.
  EXPECT_NE(std::find(scores->begin(), scores->end(), "\"11111\",\"ANN   \",\"18\",\"2\",\"90.00\""), scores->end());
  EXPECT_NE(std::find(scores->begin(), scores->end(), "\"22222\",\"BOB   \",\"20\",\"0\",\"100.00\""), scores->end());
  const auto ranges = ReadLines(project.batch / "Range_katalog.txt");
  ASSERT_TRUE(ranges);
  EXPECT_EQ(ranges->size(), static_cast<size_t>(side.State().IdGrid.RowCount() - side.State().IdGrid.FixedRows()));
  // The range groups went onto the raw page, as the menu command shows them.
  EXPECT_EQ(w->PageTabs->currentIndex(), 1);

  // The same files as the menu commands write.
  const std::string tfBytes = *ReadFileBytes(trueFalse);
  const std::string scoreBytes = *ReadFileBytes(ResolvePathNoCase(project.batch / "id_score.txt"));
  fs::remove(trueFalse);
  fs::remove(ResolvePathNoCase(project.batch / "id_score.txt"));
  w->findChild<QAction*>("SaveResultEvaluation1")->trigger();
  side.Link().SaveIdFinalScore();
  EXPECT_EQ(ReadFileBytes(trueFalse).value_or(""), tfBytes);
  EXPECT_EQ(ReadFileBytes(ResolvePathNoCase(project.batch / "id_score.txt")).value_or(""), scoreBytes);
}

TEST(PostProcessingWithTheRealCommands, EditorShowsTheScriptAndOkSavesTheTicks) {
  App();
  TempDir dir;
  const std::string tpl = (dir.path() / "exam.qvr").string();
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "postpro.txt", "-Show Statistics\r\n\r\nMy Step\r\n"));
  PostProcessScript script;
  script.CurrentTemplatePath = [&] { return tpl; };
  struct Case {
    bool ok;
    const char* file;
  };
  for (const Case c : {Case{false, "-Show Statistics\r\n\r\nMy Step\r\n"}, Case{true, "Show Statistics\r\n-My Step\r\n"}}) {
    script.ShowEditor = [&](PostProcessScript& s) {
      PostProcessScriptDialog window(s);
      EXPECT_EQ(window.windowTitle(), "Post Processing Script");
      EXPECT_TRUE(window.windowFlags() & Qt::Tool);
      EXPECT_EQ(window.ActionList->count(), 2);
      EXPECT_EQ(window.ActionList->item(0)->checkState(), Qt::Checked);
      window.ActionList->item(0)->setCheckState(Qt::Unchecked);
      window.ActionList->item(1)->setCheckState(Qt::Checked);
      testsupport::WhenModal([&](QWidget*) { (c.ok ? window.OKButton : window.CancelButton)->click(); });
      return window.exec() == QDialog::Accepted;
    };
    EXPECT_EQ(script.EditScript(), c.ok);
    EXPECT_EQ(ReadFileBytes(dir.path() / "postpro.txt").value_or(""), c.file);
  }
}

}  // namespace
}  // namespace qvr
