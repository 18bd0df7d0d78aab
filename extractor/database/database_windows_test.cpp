/*
 * Drives the registration windows through their public widgets and hooks under one shared
 * QApplication, with modal windows answered by callbacks instead of a person. The picker is
 * checked to change key and name only on "Close". The workbook import is checked to return its
 * result from "OK" or "Close", to keep the written table either way, and to report a file that is
 * no workbook without opening a window. The table views are checked to show long names whole. The
 * exporter hand-off is checked to write its text even with no exporter, and to pass a second job
 * to one already running.
 */
#include "extractor/database/database_windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <xlsxwriter.h>

#include "engine/core/files.h"
#include "testsupport/grid_checks.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// The application is made once and never deleted, so every test shares it; argc and argv are
// static because QApplication keeps references to them for its whole life.
QApplication& App() {
  static int argc = 1;
  static char name[] = "database_windows_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(DatabaseWindows, PickerCommitsOnlyWithClose) {
  App();
  KeyNameFieldsDialog picker;
  std::string key = "NIM", name = "NAMA";
  testsupport::WhenModal([&](QWidget*) {
    picker.KeyFieldChoice->setCurrentText("NAMA");
    picker.reject();  // the window's close box
  });
  // The fields go into both lists before the modal step, so a rejected picker still holds all
  // three while key stays as it was.
  EXPECT_FALSE(picker.ChooseFields({"NIM", "NAMA", "KELAS"}, key, name));
  EXPECT_EQ(key, "NIM");
  EXPECT_EQ(picker.KeyFieldChoice->count(), 3);
  testsupport::WhenModal([&](QWidget*) {
    picker.KeyFieldChoice->setCurrentIndex(2);
    picker.CloseButton->click();
  });
  // Index 2 is "KELAS"; the name list was not touched, so name keeps "NAMA".
  EXPECT_TRUE(picker.ChooseFields({"NIM", "NAMA", "KELAS"}, key, name));
  EXPECT_EQ(key, "KELAS");
  EXPECT_EQ(name, "NAMA");
}

TEST(DatabaseWindows, ImportWindowOkAndClose) {
  App();
  TempDir dir;
  const fs::path book = dir.path() / "list.xlsx";
  // A one-column sheet with header "ID" over one row "A01", which becomes the single record in the
  // table grid.
  lxw_workbook* wb = workbook_new(book.c_str());
  lxw_worksheet* s = workbook_add_worksheet(wb, nullptr);
  worksheet_write_string(s, 0, 0, "ID", nullptr);
  worksheet_write_string(s, 1, 0, "A01", nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  WorkbookImportDialog w;
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  int shown = 0;
  w.AnswerModal = [&](WorkbookImportDialog& window) {
    ++shown;
    EXPECT_EQ(window.TableGrid->rowCount(), 1);
    // The title is the table written beside the workbook: list.xlsx gives list.dbf.
    EXPECT_EQ(window.windowTitle().toStdString(), (dir.path() / "list.dbf").string());
    window.CloseButton->click();
  };
  EXPECT_FALSE(w.ImportWorkbook(book));
  EXPECT_TRUE(fs::exists(dir.path() / "list.dbf")) << "the table stays, the caller ignores it";
  w.AnswerModal = [&](WorkbookImportDialog& window) {
    ++shown;
    window.OkButton->click();
  };
  EXPECT_TRUE(w.ImportWorkbook(book));
  EXPECT_EQ(shown, 2);

  // The same path now holds plain text, so reading fails before any window is made, and the single
  // message starts with "Action Failed".
  WriteFileAtomic(book, "plain text");
  EXPECT_FALSE(w.ImportWorkbook(book));
  EXPECT_EQ(shown, 2) << "no window for a file that is no workbook";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Action Failed", 0), 0u);
}

// The registration table's long names show whole: in the DataBase window's grid, found by a
// search the operator types, and in the import window's view of the table a workbook became.
TEST(DatabaseWindows, NamesShowWholeInTheTableViews) {
  App();
  TempDir dir;
  const QFont font("Liberation Sans", 10);
  const std::vector<std::string> names = {"ABSENT STUDENT WITH A LONG NAME", "NUR AINI PUTRI KUSUMAWARDHANI",
                                          "BUDI"};
  std::string error;
  // NIM is 8 wide and NAMA 40 wide, so the longest name fits its field and only the view could cut
  // it.
  ASSERT_TRUE(WriteDbfFile(dir.path() / "siswa.dbf", {{"NIM", 8}, {"NAMA", 40}},
                           {{"1001", names[0]}, {"1002", names[1]}, {"1003", names[2]}}, error))
      << error;
  RegistrationFields fields{"NIM", "NAMA"};
  RegistrationTableState state{fields};
  ASSERT_TRUE(state.SelectTable(dir.path() / "siswa.dbf", error)) << error;
  RegistrationTableWindow w(state);
  w.setFont(font);
  // The text starts with a letter, so the search runs over the name field and lands on the second
  // record, index 1.
  w.SearchEdit->setText("NUR");
  QTest::mouseClick(w.findChild<QPushButton*>("search1"), Qt::LeftButton);
  ASSERT_TRUE(w.isVisible());
  ASSERT_EQ(w.RecordGrid->rowCount(), 3);
  EXPECT_EQ(w.RecordGrid->currentRow(), 1);
  testsupport::ExpectWholeTexts(w.RecordGrid);
  w.hide();

  const fs::path book = dir.path() / "kelas.xlsx";
  lxw_workbook* wb = workbook_new(book.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(wb, nullptr);
  worksheet_write_string(sheet, 0, 0, "NIM", nullptr);
  worksheet_write_string(sheet, 0, 1, "NAMA", nullptr);
  // Rows 1 to 3 under the header carry IDs 1001 to 1003 and the same three names.
  for (int r = 0; r < 3; ++r) {
    worksheet_write_string(sheet, r + 1, 0, std::to_string(1001 + r).c_str(), nullptr);
    worksheet_write_string(sheet, r + 1, 1, names[static_cast<size_t>(r)].c_str(), nullptr);
  }
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  WorkbookImportDialog import;
  import.setFont(font);
  bool shown = false;
  import.AnswerModal = [&](WorkbookImportDialog& window) {
    shown = true;
    // Shown here so the grid is laid out while its texts are measured.
    window.show();
    ASSERT_EQ(window.TableGrid->rowCount(), 3);
    testsupport::ExpectWholeTexts(window.TableGrid);
    window.CloseButton->click();
  };
  import.ImportWorkbook(book);
  EXPECT_TRUE(shown);
}

TEST(DatabaseWindows, HandOffWithoutAndWithTheExporter) {
  App();
  TempDir dir;
  RegistrationFields fields;
  RegistrationTableState state{fields};
  RegistrationTableWindow w(state);
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  // The program lies in a bin folder not yet made, so the first hand-off cannot start it.
  w.ExporterProgram = (dir.path() / "bin" / "Qvr_exporter").string();
  const std::string tpl = (dir.path() / "exam.qvr").string();
  const TextGrid header = {{}, {"ID", "Name"}};
  const TextGrid data = {{"A01", "Doe, John"}};
  const std::string answer = "report_1";
  // The given answer, not the name, names the file report_1.txt. It is written under EXPORTED
  // beside the template and under Out.QVR in the temporary folder, even though the start fails.
  w.HandOffToExporter(header, data, "report 1", tpl, &answer);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (dir.path() / "bin").string() + "/Qvr_exporter  .....Server Not Found");
  EXPECT_TRUE(fs::exists(dir.path() / "EXPORTED" / "report_1.txt"));
  EXPECT_TRUE(fs::exists(fs::temp_directory_path() / "Out.QVR" / "report_1.txt"));

  // A stand-in exporter that counts its starts and stays running.
  fs::create_directories(dir.path() / "bin");
  const fs::path starts = dir.path() / "starts.txt";
  // A shell script that appends one line per start and then sleeps five seconds, so it is still
  // running when the second job comes.
  WriteFileAtomic(w.ExporterProgram,
                  "#!/bin/sh\necho started >> '" + starts.string() + "'\nsleep 5\n");
  ::chmod(w.ExporterProgram.c_str(), 0755);
  messages.clear();
  // An empty name with an answer given; no message means the start went through.
  w.HandOffToExporter(header, data, "", tpl, &answer);
  const std::string second = "report_2";
  w.HandOffToExporter(header, data, "", tpl, &second);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(fs::exists(fs::temp_directory_path() / "Out.QVR" / "report_2.txt"));
  // The first exporter's start is waited for as it is written (the file is made a moment
  // before its line); a second exporter would be started at once and have its line written
  // within the moment after.
  auto startsWritten = [&] { return ReadLines(starts).value_or(std::vector<std::string>{}).size(); };
  // Waits up to 250 × 20 ms, five seconds, for the first line, then 100 ms more, in which a second
  // start would have written its own.
  for (int i = 0; i < 250 && startsWritten() == 0; ++i) QThread::msleep(20);
  QThread::msleep(100);
  EXPECT_EQ(startsWritten(), 1u) << "the running exporter takes the second job";
}

}  // namespace
}  // namespace qvr
