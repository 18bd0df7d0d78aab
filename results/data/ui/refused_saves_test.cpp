// Files the results windows save, refused by the disk (full) or by what stands where the
// file goes (a folder of that name), met through the windows' own menu items and buttons:
// each says which file it could not write and the system's reason (they said "Cannot write
// <file>" alone), and leaves what was there before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "results/analysis/ui/groups_dialog.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/keydialogs.h"
#include "results/data/ui/results_side.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/final_result_window.h"
#include "results/reports/ui/score_file_editor_dialog.h"
#include "testsupport/full_disk.h"
#include "testsupport/refused_writes.h"
#include "testsupport/odd_paths.h"
#include "testsupport/test_app.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

// Clicks the button of the dialog that reads caption.
void ClickButton(QWidget* dialog, const QString& caption) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == caption) return b->click();
  ADD_FAILURE() << "no button " << caption.toStdString();
}

TEST(RefusedSaves, EachSaysWhichFileAndWhy) {
  testsupport::StartTestApp("results_ui_tests");
  // A project of pages of a set (page type 5), whose raw data lists each sheet's number and
  // picture.
  testing::ProjectFixture p;
  p.WriteTemplate("pagetype=5\r\nIDKEY=000", {{"J1", 4}});
  p.WriteHeader({"ID", "IDNAME", "J1", "IDNUM01", "IDPIC01"});
  p.WriteCatalogue({{"000", "", "ABCD", "", ""}, {"0001", "X", "ABCA", "7", "p1.jpg"}, {"0002", "Y", "ABCD", "8", "p2.jpg"}});
  testing::WriteText(p.dir / "a.has", "1;0001;X;65;\r\n2;0002;Y;55;\r\n");
  testing::RecordingHost host;
  ResultsSide side(&host);
  side.OpenDocument = [](const fs::path&) { return true; };
  DataWindow* window = side.EnsureDataWindow();
  side.OpenProcessedData(p.templatePath, false, false);
  ASSERT_EQ(side.State().PageType, "5");
  auto* exports = window->findChild<DataWindowExports*>();
  ASSERT_NE(exports, nullptr);
  exports->StartupFolder = p.dir;
  window->Commands().StartupFolder = p.dir;
  // The group grid to export: every raw column a group of itself.
  testsupport::WhenDialog<GroupsDialog>([](GroupsDialog* d) {
    d->AddAllSourceColumns();
    d->BuildGroupGrid();
  });
  window->GroupingItem->trigger();
  // The final result of one component, scored in a.has.
  FinalResultState& final = side.Final().State();
  final.Components.SetRowCount(2);
  final.Components.SetCell(0, 1, "A");
  final.Components.SetCell(1, 1, (p.dir / "a").string());
  final.Components.SetCell(2, 1, "1");
  FinalResultWindow* finalWindow = side.Final().Window();
  finalWindow->show();
  finalWindow->ComposeFinalResult();
  ASSERT_GT(finalWindow->ResultTable()->columnCount(), 3);
  ASSERT_GT(finalWindow->ResultTable()->rowCount(), 2);
  host.messages.clear();

  using testing::Refusal;
  std::optional<testing::FullDisk> disk;
  const std::vector<testing::RefusedRoad> roads = {
      {"Raw > MultiPage List", Refusal::FullDisk, p.dir / "out", [&] { window->findChild<QAction*>("MultiPageList1")->trigger(); }},
      {"Raw > MultiPage List", Refusal::FolderInItsPlace, p.dir / "out",
       [&] { window->findChild<QAction*>("MultiPageList1")->trigger(); }},
      {"Raw > Grouping, Save", Refusal::FullDisk, p.templatePath + ".struk",
       [&] {
         testsupport::WhenDialog<GroupsDialog>([](GroupsDialog* d) {
           ClickButton(d, "Save");
           d->reject();
         });
         window->GroupingItem->trigger();
       }},
      {"Answer Key, OK", Refusal::FullDisk, p.batch / "Answer.txt",
       [&] {
         testsupport::WhenDialog<AnswerKeyDialog>([](AnswerKeyDialog* d) {
           d->OkButton->click();
           d->CancelButton->click();
         });
         window->AnswerKeyItem->trigger();
       }},
      {"Group > Export to HTML", Refusal::FolderInItsPlace, p.dir / "print.html", [&] { window->GroupHtmlItem->trigger(); }},
      {"Final result: Edit New Configuration Entry, Save", Refusal::FullDisk, p.dir / "NewC.has",
       [&] {
         QTableWidget* grid = finalWindow->ResultTable();
         // The score of the first student (rows 0 and 1 are the headings).
         const QPoint at = grid->visualRect(grid->model()->index(2, 3)).center();
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
         testsupport::WhenDialog<ScoreFileEditorDialog>([&](ScoreFileEditorDialog* editor) {
           // The editor says it in a box of its own over it, and stays open.
           testsupport::WhenDialog<QMessageBox>([&](QMessageBox* box) {
             host.messages.push_back(box->text().toStdString());
             box->accept();
           });
           editor->findChild<QAction*>("Save1")->trigger();
           disk.reset();
           editor->reject();
         });
         testsupport::ChooseInNextMenu("Edit New Configurationn Entry");
         QContextMenuEvent asked(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
         QApplication::sendEvent(grid->viewport(), &asked);
       }},
  };
  testing::ExpectEachRefusedWithItsReason(roads, host.messages, disk);
}

}  // namespace
}  // namespace qvr
