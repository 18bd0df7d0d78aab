#pragma once
// The registration-table windows: thin views over the plain state of registration.h and
// database_page.h: the table window "DataBase" (formerly TDatabis), the picker "Input Key &
// Name" (formerly Tdbkeyname), "Register-Exam" (formerly TRegister_Exam), the workbook import
// (formerly Treadexcel) and the options window's Database page.
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extractor/database/database_page.h"
#include "extractor/database/registration.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProcess;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;

namespace qvr {

class RegistrationTableWindow : public QWidget {
  Q_OBJECT
 public:
  RegistrationTableWindow(RegistrationTableState& state, QWidget* parent = nullptr);
  // Shows the state.
  void Refresh();
  void SearchRecord();
  void ApplyFilter();
  // The candidate panel's "OK" and "Cancel".
  std::function<void()> CandidateOk;
  void HideCandidates();

  // Writes the grids as comma text into EXPORTED and hands the job to the exporter. The
  // answer is asked for unless given (tests).
  void HandOffToExporter(const TextGrid& headerGrid, const TextGrid& dataGrid,
                         const std::string& name, const std::string& templatePath,
                         const std::string* answer = nullptr);
  // The exporter program: "Qvr_exporter" in the program folder.
  std::string ExporterProgram;
  std::function<void(const std::string&)> MessageSink;

  QLineEdit* SearchEdit = nullptr;
  QComboBox* FilterFieldChoice = nullptr;
  QComboBox* FilterValueChoice = nullptr;
  QTableWidget* RecordGrid = nullptr;
  QWidget* CandidatePanel = nullptr;
  QListWidget* CandidateList = nullptr;
  QPushButton* OkButton = nullptr;

 private:
  void Say(const std::string& text);
  void StartExporter();
  RegistrationTableState& state_;
  QProcess* exporter_ = nullptr;
  bool refreshing_ = false;
};

// The key-and-name picker: both lists get fields; key and name change only when it is
// closed with "Close".
class KeyNameFieldsDialog : public QDialog {
  Q_OBJECT
 public:
  KeyNameFieldsDialog(QWidget* parent = nullptr);
  // Opens over the window of `over` (the window the user acted in; else where it stands).
  bool ChooseFields(const std::vector<std::string>& fields, std::string& key, std::string& name,
                    QWidget* over = nullptr);
  QComboBox* KeyFieldChoice = nullptr;
  QComboBox* NameFieldChoice = nullptr;
  QPushButton* CloseButton = nullptr;
};

class RegistrationCheckWindow : public QWidget {
  Q_OBJECT
 public:
  RegistrationCheckWindow(RegistrationCheckState& state, QWidget* parent = nullptr);
  void Refresh();
  QLabel* TablePathLabel = nullptr;
  QTabWidget* Tabs = nullptr;
  QTableWidget* UnknownIdGrid = nullptr;
  QTableWidget* AbsenteeGrid = nullptr;
  QTableWidget* DoubleIdGrid = nullptr;
  QPushButton* CorrectIdButton = nullptr;
  QPushButton* CorrectDoubleIdButton = nullptr;
  std::function<void()> ShowDatabase;
  // "Print" on a page (0 ID, 1 Register, 2 DoubleID Verification).
  std::function<void(int page)> Print;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RegistrationCheckState& state_;
  bool refreshing_ = false;
};

// The import window: the "Workbook" list naming the open workbook, the sheet grid with a
// tab per sheet (the first shown; a click on a tab shows that sheet), the table written from
// the first sheet, "OK" and "Close".
class WorkbookImportDialog : public QDialog {
  Q_OBJECT
 public:
  WorkbookImportDialog(QWidget* parent = nullptr);
  // The whole import; true when it was closed with "OK". Messages go to the sink.
  // The window opens over the window of `over`, as the picker does.
  bool ImportWorkbook(const fs::path& workbook, QWidget* over = nullptr);
  WorkbookImportState State;
  std::function<void(const std::string&)> MessageSink;
  // Tests answer the modal window here instead of a person; nullptr shows it.
  std::function<void(WorkbookImportDialog&)> AnswerModal;
  QComboBox* WorkbookChoice = nullptr;  // "Workbook"
  QTableWidget* SheetGrid = nullptr;
  QTabBar* SheetTabs = nullptr;
  QTableWidget* TableGrid = nullptr;
  QPushButton* OkButton = nullptr;  // "OK"
  QPushButton* CloseButton = nullptr;   // "Close"

 private:
  void ShowCells(const TextGrid& cells);
  // The sheet of tab n in the grid; one that could not be read is said, and the grid keeps
  // what it shows.
  void ShowSheet(int n);
};

// The Database page's widgets inside the options window's page.
class DatabasePageView : public QWidget {
  Q_OBJECT
 public:
  DatabasePageView(DatabasePageState& state, QWidget* parent = nullptr);
  void Refresh();
  QLineEdit* Edits[4] = {};  // Propinsi, Kabupaten, Sekolah, Siswa
  QLabel* Labels[4] = {};
  QPushButton* Buttons[4] = {};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DatabasePageState& state_;
};

// Every registration-table piece the main window holds: the state, the windows and the
// Database page, wired together.
class RegistrationWorkflow {
 public:
  explicit RegistrationWorkflow(QWidget* mainWindow);
  ~RegistrationWorkflow();
  RegistrationFields Fields;
  RegistrationTableState TableState{Fields};
  RegistrationCheckState CheckState{TableState, Fields};
  DatabasePageState Page{Fields, TableState, CheckState};
  RegistrationTableWindow* TableWindow = nullptr;
  RegistrationCheckWindow* CheckWindow = nullptr;
  WorkbookImportDialog* ImportDialog = nullptr;
  KeyNameFieldsDialog* FieldsDialog = nullptr;
  DatabasePageView* PageView = nullptr;
  // Puts the page's widgets into the options window's Database page.
  void InstallPage(QWidget* databasePage);
  // Messages for the operator (the main window's sink).
  std::function<void(const std::string&)> MessageSink;
  // Refreshes every view.
  void Refresh();
};

}  // namespace qvr
