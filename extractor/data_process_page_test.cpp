// The main window's "Data Process" page as a new user meets it with the sample batch: a
// speed dial pressed on the scan page brings the page forward with its results, and a
// click on the page's tab afterwards keeps what the speed dial added to the raw grid; the
// Verify lists of the results side appear in the review panel; dialogs open over the window
// they were opened from.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <map>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/database/dbf_table.h"
#include "engine/ui/options_window.h"
#include "extractor/database/database_windows.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/final_result_window.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/speed_dials.h"
#include "results/commands/ui/verification_windows.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// The sample batch read by "qvrX exam.qvr xc", in the program's main window with its
// results side, the template picked from the recent box.
class SampleInMainWindow : public ::testing::Test {
 protected:
  // The application exists before the fixture's windows are made.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "data_process_page";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    fs::copy(fs::path(QVR_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
    tpl = dir.path() / "exam.qvr";
    fs::create_directories(dir.path() / "home");
    const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home");
    ASSERT_EQ(run.ExitCode, 0) << run.StdErr;
    results.SetHost(w.DataHost());
    w.DataWindowFactory = [this](QWidget* parent) -> QWidget* { return results.EnsureDataWindow(parent); };
    w.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w.show();
    QCoreApplication::processEvents();
    pages = w.findChild<QTabWidget*>("pc1");
    ASSERT_NE(pages, nullptr);
    w.AddToRecents(tpl.string());
    w.OpenForReview(tpl.string());
  }
  void ClickTab(int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // Presses on the cell and shift-presses on another, as a user selects a block.
  static void SelectBlock(QTableView* grid, int column, int top, int bottom) {
    grid->scrollTo(grid->model()->index(top, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(top, column)).center());
    grid->scrollTo(grid->model()->index(bottom, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualRect(grid->model()->index(bottom, column)).center());
  }

  TempDir dir;
  fs::path tpl;
  ExtractorEngine engine;
  ResultsSide results;
  MainWindow w{ParseCommandLine({}), engine, results};
  std::vector<std::string> messages;
  QTabWidget* pages = nullptr;
};

TEST_F(SampleInMainWindow, SpeedDialsBringTheDataPageForwardAndItKeepsTheirColumns) {
  // The data opened once on "Data Process".
  ClickTab(1);
  ASSERT_EQ(pages->currentIndex(), 1);
  DataWindow* data = results.EnsureDataWindow();
  const int own = data->RawGrid->columnCount();
  ASSERT_GT(data->RawGrid->rowCount(), 1);
  ClickTab(0);
  ASSERT_EQ(pages->currentIndex(), 0);

  // Speed dial 1 on the scan page: the results come forward with the added columns.
  w.findChild<QAction*>("ReportQuicker1")->trigger();
  SpeedDialWindow* dials = results.Link().ReportDial();
  ASSERT_NE(dials, nullptr);
  QTest::mouseClick(dials->Button(1), Qt::LeftButton);
  EXPECT_EQ(pages->currentIndex(), 1);
  const int added = data->RawGrid->columnCount();
  EXPECT_GT(added, own);
  // A click on "Data Process" (already in front) leaves them there.
  ClickTab(1);
  EXPECT_EQ(data->RawGrid->columnCount(), added);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// "Verify" of the raw page and "Verify Catalog" of the catalogue window list the sheets of
// the selected rows in the review panel's Verify tab.
// Results > Join and Results > Final, with the template open on the scan page and the data
// page never opened: each chooser proposes a new configuration named after that template.
TEST_F(SampleInMainWindow, JoinAndFinalProposeTheOpenTemplatesName) {
  for (const char* item : {"Join1", "Final1"}) {
    std::string proposed;
    testsupport::WhenDialog<QFileDialog>([&](QFileDialog* dialog) {
      ASSERT_FALSE(dialog->selectedFiles().isEmpty());
      proposed = fs::path(dialog->selectedFiles().first().toStdString()).stem().string();
      dialog->reject();
    });
    QAction* action = w.findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
    EXPECT_EQ(proposed, "exam1") << item;
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SampleInMainWindow, VerifyListsTheSelectedSheetsInTheReviewPanel) {
  ClickTab(1);
  DataWindow* data = results.EnsureDataWindow();
  GridView* raw = data->RawGrid;
  ASSERT_GT(raw->rowCount(), 4);
  SelectBlock(raw, 1, 2, 4);
  data->findChild<QAction*>("ToolButton9")->trigger();
  const std::string idHeader = results.State().RawGrid.Cell(1, 0);
  EXPECT_EQ(pages->currentIndex(), 0);  // back on the scan page, where the panel is
  EXPECT_TRUE(w.ReviewPanel->isVisible());
  QTabWidget* review = w.Review->Tabs;
  EXPECT_TRUE(review->isVisible());
  EXPECT_EQ(review->currentWidget(), w.Review->VerifyView);
  EXPECT_EQ(review->tabText(review->currentIndex()).toStdString(), "Verify " + idHeader + " (3)");
  ASSERT_EQ(w.Review->VerifyView->ValueList->count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(w.Review->VerifyView->ValueList->item(i)->text().toStdString(), results.State().RawGrid.Cell(1, 2 + i));

  // "Full Catalog Verification" from the verification speed dial, two rows of it verified.
  w.ReviewPanel->hide();
  w.findChild<QAction*>("ReportSpeedDial1")->trigger();
  QTest::mouseClick(results.Link().VerificationDial()->Button(7), Qt::LeftButton);
  FullCatalogueVerificationWindow* catalogue = results.Link().FullCatalogueWindow();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_TRUE(catalogue->isVisible());
  ASSERT_GT(catalogue->CatalogueGrid->rowCount(), 3);
  SelectBlock(catalogue->CatalogueGrid, 1, 1, 2);
  QTest::mouseClick(catalogue->VerifyButton, Qt::LeftButton);
  EXPECT_TRUE(w.ReviewPanel->isVisible());
  EXPECT_EQ(review->currentWidget(), w.Review->VerifyView);
  EXPECT_EQ(w.Review->VerifyView->ValueList->count(), 2);
  EXPECT_NE(review->tabText(review->currentIndex()).toStdString().find(" (2)"), std::string::npos);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// With no cell chosen in the raw grid (as it stands after it was filled again), "Verify"
// lists the first sheet by the first column rather than doing nothing.
TEST_F(SampleInMainWindow, VerifyWithNoCellChosenListsTheFirstSheet) {
  ClickTab(1);
  DataWindow* data = results.EnsureDataWindow();
  GridView* raw = data->RawGrid;
  ASSERT_GT(raw->rowCount(), 1);
  raw->clearSelection();
  raw->setCurrentIndex(QModelIndex());
  ASSERT_EQ(raw->currentColumn(), -1);
  data->findChild<QAction*>("ToolButton9")->trigger();
  EXPECT_EQ(pages->currentIndex(), 0);
  EXPECT_TRUE(w.ReviewPanel->isVisible());
  QTabWidget* review = w.Review->Tabs;
  EXPECT_EQ(review->currentWidget(), w.Review->VerifyView);
  const StringGrid& grid = results.State().RawGrid;
  EXPECT_EQ(review->tabText(review->currentIndex()).toStdString(), "Verify " + grid.Cell(0, 0) + " (1)");
  ASSERT_EQ(w.Review->VerifyView->ValueList->count(), 1);
  EXPECT_EQ(w.Review->VerifyView->ValueList->item(0)->text().toStdString(), grid.Cell(0, 1));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Where a dialog opens: over the window the user opened it from, not over the main window
// that keeps the program's windows. The Options window's "Post Processing Script" editor
// opens over the Options window and, as that window does, stays on top; the message after
// the final result's "Send to MSexcel" opens over the final result, which then stays in
// front of the main window.
TEST_F(SampleInMainWindow, DialogsOpenOverTheWindowTheyWereOpenedFrom) {
  w.MessageSink = nullptr;  // the program's own message boxes
  struct Seen {
    QWidget* over = nullptr;
    bool staysOnTop = false;
    QString text;
  };
  // Notes the next modal dialog and closes it.
  auto next = [](Seen& seen) {
    testsupport::WhenModal([&seen](QWidget* modal) {
      seen.over = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
      seen.staysOnTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
  };

  QAction* processor = nullptr;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "Processor") processor = a;
  ASSERT_NE(processor, nullptr);
  processor->trigger();
  auto* options = w.findChild<OptionsWindow*>();
  ASSERT_TRUE(options && options->isVisible());
  ASSERT_TRUE(testsupport::ActivateWindow(options));
  Seen editor;
  next(editor);
  QTest::mouseClick(options->findChild<QPushButton*>("PostProcessing"), Qt::LeftButton);
  EXPECT_EQ(editor.over, options);
  EXPECT_TRUE(editor.staysOnTop);
  options->close();

  const fs::path gab = dir.path() / "final.gab";
  ASSERT_TRUE(WriteLinesAtomic(gab, {"EXAM," + (dir.path() / "exam").string() + ",100"}));
  FinalResultLink& final = results.Final();
  final.OpenConfiguration(gab.string());
  FinalResultWindow* finalWindow = final.Window();
  ASSERT_TRUE(finalWindow->isVisible());
  ASSERT_TRUE(testsupport::ActivateWindow(finalWindow));
  QAction* send = nullptr;
  for (QAction* a : finalWindow->menuBar()->findChildren<QAction*>())
    if (a->text() == "Send to MSexcel") send = a;
  ASSERT_NE(send, nullptr);
  Seen message;
  next(message);
  send->trigger();
  EXPECT_NE(message.text.indexOf("Final"), -1) << message.text.toStdString();
  EXPECT_EQ(message.over, finalWindow);
}

// The final result takes the students' names from the registration table open in the program.
TEST_F(SampleInMainWindow, FinalResultNamesComeFromTheRegistrationTable) {
  ClickTab(1);  // opens, scores and writes the score list
  const auto scores = ReadLines(dir.path() / "exam.has");
  ASSERT_TRUE(scores && scores->size() >= 2);
  auto IdOf = [](const std::string& line) { return Trim(line.substr(line.find(';') + 1, line.find(';', line.find(';') + 1) - line.find(';') - 1)); };
  const std::string first = IdOf((*scores)[0]), second = IdOf((*scores)[1]);
  const fs::path table = dir.path() / "students.dbf";
  std::string error;
  ASSERT_TRUE(WriteDbfFile(table, {{"KEY", 12}, {"NAME", 20}}, {{first, "REGISTERED ONE"}}, error)) << error;
  RegistrationWorkflow& reg = w.Registration();
  reg.Fields.RegKeyField = "KEY";
  reg.Fields.RegNameField = "NAME";
  ASSERT_TRUE(reg.CheckState.OpenRegistrationTable(table));

  const fs::path gab = dir.path() / "final.gab";
  ASSERT_TRUE(WriteLinesAtomic(gab, {"EXAM," + (dir.path() / "exam").string() + ",100"}));
  FinalResultLink& final = results.Final();
  final.OpenConfiguration(gab.string());
  const StringGrid& resultGrid = final.State().Result;
  std::map<std::string, std::string> names;
  for (int r = 2; r < resultGrid.RowCount(); ++r) names[Trim(resultGrid.Cell(1, r))] = Trim(resultGrid.Cell(2, r));
  EXPECT_EQ(names[first], "REGISTERED ONE");
  EXPECT_NE(names[second], "REGISTERED ONE");  // not in the table: the score file's name stays
  ASSERT_TRUE(names.count(second));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace qvr
