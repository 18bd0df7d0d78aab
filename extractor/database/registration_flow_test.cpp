// A new user's first registration check in qvrX, without a display: a registration list
// picked on the options window's Database page as a workbook, key and name chosen, ID
// Verification over a drawn batch with one unregistered sheet, and the first candidate
// applied to that sheet; and where the page's dialogs open.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include "engine/core/files.h"
#include "engine/database/dbf_table.h"
#include "engine/ui/options_window.h"
#include "extractor/database/database_windows.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/data/ui/results_side.h"
#include "results/reports/ui/report_preview_window.h"
#include "results/services/results_services.h"
#include "testsupport/recorded_programs.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

TEST(RegistrationFlow, NewUserCorrectsAnUnregisteredSheet) {
  static int argc = 1;
  static char name[] = "registration_flow_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);

  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  const std::vector<std::pair<std::string, std::string>> sheets = {
      {"12345", "ANA"}, {"99999", "BUDI"}, {"34567", "CICI"}};
  for (size_t i = 0; i < sheets.size(); ++i) {
    SheetMarks marks;
    marks.Answers("ID", sheets[i].first).Answers("IDNAME", sheets[i].second).Answers("J1", "ABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    DrawTestSheetFile(tpl, marks, scan, dir.path() / "exam" / ("image00" + std::to_string(i + 1) + ".gif"));
  }
  const fs::path book = dir.path() / "Registered Students.xlsx";
  lxw_workbook* wb = workbook_new(book.c_str());
  lxw_worksheet* s = workbook_add_worksheet(wb, nullptr);
  const char* rows[][2] = {{"Student ID", "Full Name"}, {"12345", "ANA"}, {"23456", "BUDI"}, {"34567", "CICI"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) worksheet_write_string(s, r, c, rows[r][c], nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  ExtractorEngine engine;
  ResultsSide results;
  MainWindow w(ParseCommandLine({}), engine, results);
  results.SetHost(w.DataHost());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  ASSERT_EQ(w.ExtractBatch(tpl.string()).Read, 3);

  RegistrationWorkflow& reg = w.Registration();
  auto* idVerification = w.findChild<QAction*>("IDVerification1");
  ASSERT_TRUE(idVerification);
  EXPECT_FALSE(idVerification->isEnabled());

  // The Database page: "..." of the Student row, the workbook, "OK", then the picker.
  reg.Page.hooks.ChooseTable = [&](const std::string&) { return std::optional<std::string>(book.string()); };
  reg.ImportDialog->AnswerModal = [](WorkbookImportDialog& x) { x.OkButton->click(); };
  testsupport::WhenDialog<KeyNameFieldsDialog>([](KeyNameFieldsDialog* fields) {
    fields->KeyFieldChoice->setCurrentText("StudentID");
    fields->NameFieldChoice->setCurrentText("FullName");
    fields->CloseButton->click();
  });
  ASSERT_TRUE(reg.PageView);
  reg.PageView->Buttons[kStudentRow]->click();
  EXPECT_EQ(reg.PageView->Edits[kStudentRow]->text().toStdString(),
            (dir.path() / "Registered Students.dbf").string());
  EXPECT_EQ(reg.PageView->Labels[kStudentRow]->text().toStdString(), "Student [StudentID,FullName]");
  EXPECT_TRUE(messages.empty()) << messages[0];
  ASSERT_TRUE(idVerification->isEnabled());

  idVerification->trigger();
  ASSERT_EQ(reg.CheckWindow->UnknownIdGrid->rowCount(), 1);
  EXPECT_EQ(reg.CheckWindow->UnknownIdGrid->item(0, 1)->text().toStdString(), "99999");

  // "Print" previews the list under the caption "ID Verification :  " and the layout's path,
  // far wider than the three columns: title and caption stay on the page, none cut at its
  // left edge (the caption begins at the table's left margin) or at its right edge.
  auto* print = reg.CheckWindow->findChild<QPushButton*>("Print0");
  ASSERT_TRUE(print);
  QTest::mouseClick(print, Qt::LeftButton);
  ReportPreviewWindow* preview = results.Preview();
  ASSERT_TRUE(preview && preview->isVisible());
  {
    const QImage page = preview->PagePicture->pixmap().toImage();
    ASSERT_FALSE(page.isNull());
    const ReportSettings& look = preview->Report().Settings;
    const int lineHeight = static_cast<int>(look.TitleFont.size * 1.7 + 0.5);
    const int from = look.TopMargin;
    const int to = from + (static_cast<int>(look.TitleLines.size()) + 1) * lineHeight;
    int left = page.width(), right = -1;
    for (int y = from; y < to && y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        if (qGray(page.pixel(x, y)) < 160) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, 0) << "no title";
    EXPECT_GE(left, look.LeftMargin - 2);
    EXPECT_LT(right, page.width() - 2);
  }
  emit reg.CheckWindow->UnknownIdGrid->cellClicked(0, 1);
  ASSERT_TRUE(reg.CheckWindow->CorrectIdButton->isEnabled());
  reg.CheckWindow->CorrectIdButton->click();
  ASSERT_TRUE(reg.TableWindow->CandidatePanel->isVisibleTo(reg.TableWindow));
  ASSERT_GE(reg.TableWindow->CandidateList->count(), 1);
  EXPECT_EQ(reg.TableWindow->CandidateList->item(0)->text().toStdString(), "12345,ANA");
  reg.TableWindow->CandidateList->setCurrentRow(0);
  ASSERT_TRUE(reg.TableWindow->OkButton->isEnabled());
  reg.TableWindow->OkButton->click();
  EXPECT_TRUE(messages.empty()) << messages[0];

  // The sheet's catalogue line carries the registered ID and name; nothing is left unknown.
  const auto& lines = w.State().Catalogue.SheetLines;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].rfind("12345-ANA", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("image002.gif"), std::string::npos) << lines[1];
  EXPECT_EQ(reg.CheckWindow->UnknownIdGrid->rowCount(), 0);
}

// The dialogs of the Options window's Database page open over that window, which stays on
// top of the main window: the file dialog, the key-and-name picker and the message after
// it, each parented to the Options window and kept above it while it runs.
TEST(RegistrationFlow, TheDatabasePagesDialogsOpenOverTheOptionsWindow) {
  static int argc = 1;
  static char name[] = "registration_flow_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  TempDir dir;
  const fs::path table = dir.path() / "siswa.dbf";
  std::string error;
  ASSERT_TRUE(WriteDbfFile(table, {{"NIM", 4}, {"NAMA", 8}}, {{"1001", "ANI"}}, error)) << error;

  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  w.show();
  QAction* database = nullptr;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "Database") database = a;
  ASSERT_NE(database, nullptr);
  database->trigger();
  auto* options = w.findChild<OptionsWindow*>();
  ASSERT_TRUE(options && options->isVisible());
  ASSERT_TRUE(options->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  ASSERT_TRUE(testsupport::ActivateWindow(options));

  // Each dialog as it shows: where it stands, then the user's answer (the table in the file
  // dialog, Escape in the picker, OK to the message).
  struct Seen {
    std::string title;
    QWidget* over = nullptr;
    bool staysOnTop = false;
  };
  std::vector<Seen> seen;
  auto note = [&](QWidget* modal) {
    seen.push_back({modal->windowTitle().toStdString(), modal->parentWidget() ? modal->parentWidget()->window() : nullptr,
                    modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
  };
  testsupport::WhenDialog<QFileDialog>([&](QFileDialog* files) {
    note(files);
    testsupport::ChooseFile(files, table.string());
  });
  testsupport::WhenDialog<KeyNameFieldsDialog>([&](KeyNameFieldsDialog* picker) {
    note(picker);
    QTest::keyClick(picker, Qt::Key_Escape);
  });
  testsupport::WhenDialog<QMessageBox>([&](QMessageBox* box) {
    note(box);
    box->accept();
  });
  RegistrationWorkflow& reg = w.Registration();
  QTest::mouseClick(reg.PageView->Buttons[kStudentRow], Qt::LeftButton);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].title, "Open");
  EXPECT_EQ(seen[1].title, "Input Key & Name");
  EXPECT_EQ(seen[2].title, QApplication::applicationName().toStdString());  // the program's message
  for (const Seen& s : seen) {
    SCOPED_TRACE(s.title);
    EXPECT_EQ(s.over, options);
    EXPECT_TRUE(s.staysOnTop);
  }
  // The picker is kept by the main window again for its next opening.
  EXPECT_EQ(reg.FieldsDialog->parentWidget(), &w);
}

// A registration list kept in a workbook of two sheets, picked with "..." of the Student row
// on the Database page: the import window names the workbook in its "Workbook" list and has
// a tab for each sheet; the first sheet shows, a click on the second tab shows that sheet, a
// click on the first shows it again; "OK" makes the table from the first sheet, whichever
// sheet is on show.
TEST(RegistrationFlow, AWorkbookOfTwoSheetsShowsEachByItsTabAndImportsTheFirst) {
  static int argc = 1;
  static char name[] = "registration_flow_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  TempDir dir;
  const fs::path book = dir.path() / "school.xlsx";
  lxw_workbook* wb = workbook_new(book.c_str());
  lxw_worksheet* pupils = workbook_add_worksheet(wb, "Pupils");
  lxw_worksheet* staff = workbook_add_worksheet(wb, "Staff");
  const char* pupilRows[][2] = {{"Student ID", "Full Name"}, {"12345", "ANA"}, {"23456", "BUDI"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) worksheet_write_string(pupils, r, c, pupilRows[r][c], nullptr);
  const char* staffRows[][3] = {{"NIP", "Teacher", "Room"}, {"T01", "SITI", "7B"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) worksheet_write_string(staff, r, c, staffRows[r][c], nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  w.show();
  QAction* database = nullptr;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == "Database") database = a;
  ASSERT_NE(database, nullptr);
  database->trigger();

  // What the import window showed: its workbook list, its tabs, and the grid's headings and
  // first row after each tab the user clicked.
  QStringList workbooks, tabs;
  std::vector<QStringList> shown;
  auto look = [&](QTableWidget* grid) {
    QStringList seen;
    for (int c = 0; c < grid->columnCount(); ++c) seen << grid->horizontalHeaderItem(c)->text();
    for (int c = 0; c < grid->columnCount() && grid->rowCount() > 0; ++c) seen << grid->item(0, c)->text();
    shown.push_back(seen);
  };
  testsupport::WhenDialog<WorkbookImportDialog>([&](WorkbookImportDialog* import) {
    auto* list = import->findChild<QComboBox*>("ComboBox1");
    auto* bar = import->findChild<QTabBar*>("TabSet1");
    auto* grid = import->findChild<QTableWidget*>("sgx");
    ASSERT_TRUE(list && bar && grid);
    for (int i = 0; i < list->count(); ++i) workbooks << list->itemText(i);
    workbooks << "selected: " + list->currentText();
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    look(grid);
    for (int tab : {1, 0}) {
      if (tab >= bar->count()) break;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
      look(grid);
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(bar->count() - 1).center());
    QTest::mouseClick(import->OkButton, Qt::LeftButton);
  });
  testsupport::WhenDialog<KeyNameFieldsDialog>([](KeyNameFieldsDialog* picker) {
    picker->KeyFieldChoice->setCurrentText("StudentID");
    picker->NameFieldChoice->setCurrentText("FullName");
    QTest::mouseClick(picker->CloseButton, Qt::LeftButton);
  });
  RegistrationWorkflow& reg = w.Registration();
  // The file dialog answers with the workbook.
  reg.Page.hooks.ChooseTable = [&](const std::string&) { return std::optional<std::string>(book.string()); };
  QTest::mouseClick(reg.PageView->Buttons[kStudentRow], Qt::LeftButton);

  EXPECT_EQ(workbooks, (QStringList{"school.xlsx", "selected: school.xlsx"}));
  EXPECT_EQ(tabs, (QStringList{"Pupils", "Staff"}));
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], (QStringList{"Student ID", "Full Name", "12345", "ANA"}));
  EXPECT_EQ(shown[1], (QStringList{"NIP", "Teacher", "Room", "T01", "SITI", "7B"}));
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_TRUE(messages.empty()) << messages[0];
  // The table of the first sheet, read back by dBASE's own reader.
  const fs::path table = dir.path() / "school.dbf";
  EXPECT_EQ(reg.PageView->Edits[kStudentRow]->text().toStdString(), table.string());
  EXPECT_EQ(testing::Python("import sys, dbfread\n"
                            "t = dbfread.DBF(sys.argv[1], encoding='latin-1')\n"
                            "print('|'.join(t.field_names))\n"
                            "for r in t: print('|'.join(str(v) for v in r.values()))\n",
                            table),
            "StudentID|FullName\n12345|ANA\n23456|BUDI\n");
}

}  // namespace
}  // namespace qvr
