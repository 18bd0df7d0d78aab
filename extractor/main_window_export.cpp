// The main window's Scan, Verify and Export buttons: their menus, the commands behind each
// item, and the exports they write or hand to outside programs. Paths and hand-offs are
// main_exports.h's; the adopt rule is PopupButtonModel's.
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "engine/database/dbf_export.h"
#include "engine/ui/options_window.h"
#include "extractor/database/database_windows.h"
#include "extractor/engine_link.h"
#include "extractor/main_exports.h"
#include "extractor/main_window.h"
#include "extractor/popup_tool_button.h"
#include "extractor/review_windows.h"
#include "results/commands/textexports.h"
#include "results/reports/tmg.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

TextGrid Rows(const StringGrid& grid) {
  TextGrid rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows.push_back(grid.Row(r));
  return rows;
}
}  // namespace

void MainWindow::BuildCommandButtons(QToolBar* bar, QAction* extractAction) {
  using Click = void (MainWindow::*)(QObject*);
  auto add = [this](PopupToolButton* button, const char* name, const char* caption, Click click) {
    button->AddItem(name, caption, [this, click](QObject* sender) { (this->*click)(sender); });
  };

  ScanButton = new PopupToolButton("Scan_", "PopupMenuScan", this);
  Scan_ = ScanButton->Button();
  add(ScanButton, "Scan3", "Scan", &MainWindow::Scan3Click);
  add(ScanButton, "OpenScanned", "Open Scanned Image", &MainWindow::OpenScannedClick);
  ScanButton->Adopt("Scan3");
  bar->insertWidget(extractAction, Scan_);

  VerifyButton = new PopupToolButton("Verify_", "PopupMenuVerify", this);
  Verify_ = VerifyButton->Button();
  add(VerifyButton, "Verify1", "Verify", &MainWindow::Verify1Click);
  add(VerifyButton, "Check1", "Check", &MainWindow::Check1Click);
  add(VerifyButton, "Empty1", "Empty", &MainWindow::Empty1Click);
  add(VerifyButton, "Multiple1", "Multiple", &MainWindow::Multiple1Click);
  add(VerifyButton, "Warning1", "Warning", &MainWindow::Warning1Click);
  add(VerifyButton, "BadID1", "Bad ID", &MainWindow::BadID1Click);
  add(VerifyButton, "Doublex1", "Double", &MainWindow::Doublex1Click);
  add(VerifyButton, "InvalidID1", "Invalid ID", &MainWindow::InvalidID1Click);
  add(VerifyButton, "UnRegisterID1", "Un Registered ID", &MainWindow::UnRegisterID1Click);
  VerifyButton->Adopt("Verify1");
  Verify_->setEnabled(false);
  bar->addWidget(Verify_);

  ExportButton = new PopupToolButton("EXPORT1", "PopupMenuExport", this);
  EXPORT1 = ExportButton->Button();
  add(ExportButton, "excel1", "Export To Excel", &MainWindow::excel1Click);
  add(ExportButton, "text1", "Export To Text", &MainWindow::text1Click);
  add(ExportButton, "DBF1", "Export To DBF", &MainWindow::DBF1Click);
  add(ExportButton, "ODBC1", "Export To ODBC", &MainWindow::ODBC1Click);
  add(ExportButton, "ExportToXML1", "Export To XML", &MainWindow::ExportToXML1Click);
  add(ExportButton, "ExportHTML1", "Export To HTML", &MainWindow::ExportHTML1Click);
  add(ExportButton, "ExportCustom1", "Export Custom", &MainWindow::ExportCustom1Click);
  ExportButton->Adopt("excel1");
  EXPORT1->setEnabled(false);
  bar->addWidget(EXPORT1);
}

void MainWindow::AdoptPopupItem(PopupToolButton& button, const char* item, QObject* sender) {
  button.AdoptFrom(sender, item);
}

void MainWindow::EnableResultButtons() {
  Verify_->setEnabled(true);
  EXPORT1->setEnabled(true);
}

// ---------------------------------------------------------------- Scan

void MainWindow::Scan3Click(QObject* sender) {
  AdoptPopupItem(*ScanButton, "Scan3", sender);
  Scan3Click_do();
}

void MainWindow::Scan3Click_do(const std::string& templatePath) { Scan0Click(templatePath); }

void MainWindow::OpenScannedClick(QObject* sender) {
  AdoptPopupItem(*ScanButton, "OpenScanned", sender);
  OpenScannedClick_do();
}

void MainWindow::OpenScannedClick_do() {
  Openimage0Click();
  // A cancelled choice leaves the buttons as they were when no template is open.
  if (!state_.CurrentTemplatePath.empty()) EnableResultButtons();
}

// ---------------------------------------------------------------- Verify

void MainWindow::ShowReviewPage(QWidget* page) {
  PanelBadStatusx->show();
  Daftarjelek->show();
  if (page) Daftarjelek->pages->setCurrentWidget(page);
}

void MainWindow::Verify1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "Verify1", sender);
  Verify1Click_do();
}

void MainWindow::Verify1Click_do() {
  if (!state_.CurrentTemplatePath.empty())
    results_.OpenProcessedData(state_.CurrentTemplatePath, false, false);
  ShowReviewPage(Daftarjelek->Ranger);
}

void MainWindow::Check1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "Check1", sender);
  Check1Click_do();
}
void MainWindow::Check1Click_do() { ShowReviewPage(Daftarjelek->Ceker); }

void MainWindow::Empty1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "Empty1", sender);
  Empty1Click_do();
}
void MainWindow::Empty1Click_do() { ShowReviewPage(Daftarjelek->EAx); }

void MainWindow::Multiple1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "Multiple1", sender);
  Multiple1Click_do();
}
void MainWindow::Multiple1Click_do() { ShowReviewPage(Daftarjelek->MA); }

void MainWindow::Warning1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "Warning1", sender);
  Warning1Click_do();
}
void MainWindow::Warning1Click_do() { ShowReviewPage(Daftarjelek->gawat); }

void MainWindow::BadID1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "BadID1", sender);
  BadID1Click_do();
}
void MainWindow::BadID1Click_do() { ShowReviewPage(Daftarjelek->BadID); }

void MainWindow::Doublex1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "Doublex1", sender);
  Doublex1Click_do();
}
void MainWindow::Doublex1Click_do() { ShowReviewPage(nullptr); }

void MainWindow::InvalidID1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "InvalidID1", sender);
  InvalidID1Click_do();
}
void MainWindow::InvalidID1Click_do() { ShowReviewPage(nullptr); }

void MainWindow::UnRegisterID1Click(QObject* sender) {
  AdoptPopupItem(*VerifyButton, "UnRegisterID1", sender);
  UnRegisterID1Click_do();
}
// The button only takes the item over; no list is opened.
void MainWindow::UnRegisterID1Click_do() {}

// ---------------------------------------------------------------- Export

bool MainWindow::ExportTemplate(std::string& templatePath) {
  templatePath = state_.CurrentTemplatePath;
  if (!templatePath.empty()) return true;
  ShowMessage("Open a template first");
  return false;
}

void MainWindow::excel1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "excel1", sender);
  Excel1Click_do();
}

void MainWindow::Excel1Click_do() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  // The workbook export names the workbook and reports its path itself.
  results_.ExportGridToXlsx(results_.Grid(ResultGrid::sgtemp), ExportPathsFor(tpl).WorkbookName.string());
}

void MainWindow::text1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "text1", sender);
  Text1Click_do();
}

void MainWindow::Text1Click_do() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  const std::string message = OpenInViewer(*Programs, ExportPathsFor(tpl).FullKatalog);
  if (!message.empty()) ShowMessage(Q(message));
}

void MainWindow::DBF1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "DBF1", sender);
  DBF1Click_do();
}

void MainWindow::DBF1Click_do() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  // The raw-data report is laid out only for its grids and export name, then written.
  results_.SetReportTitle("Raw Data - " + tpl);
  results_.PreviewGrid("rawdata.dtp", "Raw Data", results_.Grid(ResultGrid::sgRAWDATA));
  results_.HideReportWindow();
  lastTableExport_.reset();
  results_.ExportReportToDbf();
  DBF_Browse();
}

void MainWindow::DBF_Browse() {
  // The table the export wrote, so the one opened is the one written whatever the letter
  // case of the folder; nothing when the export failed (it has said why).
  if (!lastTableExport_ || !lastTableExport_->Ok) return;
  // Said in the status line as well, so an export that no program opens still tells
  // where it went.
  SetStatus(0, QString::fromStdString("Written: " + lastTableExport_->TablePath.string()));
  const std::optional<fs::path> viewer = TableViewer ? TableViewer() : TableViewerProgram();
  const std::string message = BrowseTable(*Programs, lastTableExport_->TablePath, viewer);
  if (!message.empty()) ShowMessage(Q(message));
}

void MainWindow::ODBC1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "ODBC1", sender);
  ODBC1Click_do();
}

void MainWindow::ODBC1Click_do() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  results_.ReloadData(tpl);
  results_.PrintScores();
  results_.HideReportWindow();
  results_.ExportToOdbc();
}

void MainWindow::ExportToXML1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "ExportToXML1", sender);
  ExportToXML1Click_do();
}

void MainWindow::ExportToXML1Click_do() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  results_.OpenProcessedData(tpl, false, false);
  results_.ExportGridXml(results_.Grid(ResultGrid::sgtemp), ExportPathsFor(tpl).Xml.string());
}

void MainWindow::ExportHTML1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "ExportHTML1", sender);
  results_.BuildScoreHtml();
}

void MainWindow::ExportCustom1Click(QObject* sender) {
  AdoptPopupItem(*ExportButton, "ExportCustom1", sender);
  ExportCustom1Click_do();
}

void MainWindow::ExportCustom1Click_do() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  // The program comes only from the user's own options (never from a template's folder).
  // The names the options start with are programs of another system: one is to be
  // chosen first.
  if (!CustomExportProgramChosen(engine_.Sensor.customExport)) {
    ShowMessage("No program for Export Custom is chosen yet: choose one with \"Browse\" on "
                "the Processor page of the options.");
    Sensor->ChooseCustomExport();
    return;
  }
  const std::string message =
      StartCustomExport(*Programs, engine_.Sensor.customExport, ExportPathsFor(tpl).FullKatalog);
  if (!message.empty()) ShowMessage(Q(message));
}

ReportTableExports MainWindow::ReportExports() {
  ReportTableExports e;
  e.ExportGridToDbf = [this](const StringGrid& header, const StringGrid& body, const std::string& name) {
    RegistrationWorkflow& r = Registration();
    r.Db.ExportFileName = name;
    lastTableExport_ = std::make_unique<DbfExportResult>(
        r.Db.ExportGridToDbf(Rows(header), Rows(body), name, state_.CurrentTemplatePath));
    if (!lastTableExport_->Ok) ShowMessage(Q(lastTableExport_->Message));
    r.Refresh();
  };
  e.DBF_Browse = [this] { DBF_Browse(); };
  e.HandOffToExporter = [this](const StringGrid& header, const StringGrid& body, const std::string& name) {
    RegistrationTableWindow* databis = Registration().Databis;
    if (!databis) return;
    if (!InputSink) {
      databis->HandOffToExporter(Rows(header), Rows(body), name, state_.CurrentTemplatePath);
      return;
    }
    std::string answer = HandOffProposedName(name);
    if (!InputSink("Exporting", "Name", answer)) return;
    databis->HandOffToExporter(Rows(header), Rows(body), name, state_.CurrentTemplatePath, &answer);
  };
  return e;
}

}  // namespace qvr
