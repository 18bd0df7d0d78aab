// The main window's Scan, Verify and Export buttons: their menus, the commands behind each
// item, and the exports they write or hand to outside programs. Paths and hand-offs are
// main_exports.h's; the adopt rule is PopupButtonModel's.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "engine/database/dbf_export.h"
#include "engine/ui/options_window.h"
#include "extractor/database/database_windows.h"
#include "extractor/engine_link.h"
#include "extractor/main_exports.h"
#include "extractor/main_window.h"
#include "extractor/popup_tool_button.h"
#include "extractor/review_windows.h"
#include "results/commands/textexports.h"
#include "results/reports/report_engine.h"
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
  // Every item runs by one rule: its button takes it over unless the click came from the
  // button itself (AdoptPopupItem), then the item's command runs.
  using Command = std::function<void()>;
  auto add = [this](PopupToolButton* button, const char* name, const char* caption, Command command) {
    button->AddItem(name, caption, [this, button, name, command](QObject* sender) {
      AdoptPopupItem(*button, name, sender);
      command();
    });
  };

  ScanButton = new PopupToolButton("Scan_", "PopupMenuScan", this);
  ScanTool = ScanButton->Button();
  add(ScanButton, "Scan3", "Scan", [this] { StartScanning(); });
  add(ScanButton, "OpenScanned", "Open Scanned Image", [this] { ChooseScannedImageAndEnableExports(); });
  ScanButton->Adopt("Scan3");
  bar->insertWidget(extractAction, ScanTool);

  VerifyButton = new PopupToolButton("Verify_", "PopupMenuVerify", this);
  VerifyTool = VerifyButton->Button();
  add(VerifyButton, "Verify1", "Verify", [this] { VerifyOutOfRange(); });
  add(VerifyButton, "Check1", "Check", [this] { ShowReviewPage(Review->CheckList); });
  add(VerifyButton, "Empty1", "Empty", [this] { ShowReviewPage(Review->EmptyList); });
  add(VerifyButton, "Multiple1", "Multiple", [this] { ShowReviewPage(Review->MultipleList); });
  add(VerifyButton, "Warning1", "Warning", [this] { ShowReviewPage(Review->WarningList); });
  add(VerifyButton, "BadID1", "Bad ID", [this] { ShowReviewPage(Review->BadIdList); });
  add(VerifyButton, "Doublex1", "Double", [this] { ShowReviewPage(nullptr); });
  add(VerifyButton, "InvalidID1", "Invalid ID", [this] { ShowReviewPage(nullptr); });
  // "Un Registered ID" only takes the button over; no list is opened.
  add(VerifyButton, "UnRegisterID1", "Un Registered ID", [] {});
  VerifyButton->Adopt("Verify1");
  VerifyTool->setEnabled(false);
  bar->addWidget(VerifyTool);

  ExportButton = new PopupToolButton("EXPORT1", "PopupMenuExport", this);
  ExportTool = ExportButton->Button();
  add(ExportButton, "excel1", "Export To Excel", [this] { ExportToWorkbook(); });
  add(ExportButton, "text1", "Export To Text", [this] { ExportToText(); });
  add(ExportButton, "DBF1", "Export To DBF", [this] { ExportToDbf(); });
  add(ExportButton, "ODBC1", "Export To ODBC", [this] { ExportToOdbc(); });
  add(ExportButton, "ExportToXML1", "Export To XML", [this] { ExportToXml(); });
  add(ExportButton, "ExportHTML1", "Export To HTML", [this] { ExportToHtml(); });
  add(ExportButton, "ExportCustom1", "Export Custom", [this] { ExportToCustomProgram(); });
  ExportButton->Adopt("excel1");
  ExportTool->setEnabled(false);
  bar->addWidget(ExportTool);
}

void MainWindow::AdoptPopupItem(PopupToolButton& button, const char* item, QObject* sender) {
  button.AdoptFrom(sender, item);
}

void MainWindow::EnableResultButtons() {
  VerifyTool->setEnabled(true);
  ExportTool->setEnabled(true);
}

// ---------------------------------------------------------------- Scan

void MainWindow::ChooseScannedImageAndEnableExports() {
  ChooseScannedImage();
  // A cancelled choice leaves the buttons as they were when no template is open.
  if (!state_.CurrentTemplatePath.empty()) EnableResultButtons();
}

// ---------------------------------------------------------------- Verify

void MainWindow::ShowReviewPage(QWidget* page) {
  ReviewPanel->show();
  Review->show();
  if (page) Review->Tabs->setCurrentWidget(page);
}

void MainWindow::VerifyOutOfRange() {
  if (!state_.CurrentTemplatePath.empty())
    results_.OpenProcessedData(state_.CurrentTemplatePath, false, false);
  ShowReviewPage(Review->OutOfRangeList);
}

// ---------------------------------------------------------------- Export

bool MainWindow::ExportTemplate(std::string& templatePath) {
  templatePath = state_.CurrentTemplatePath;
  if (!templatePath.empty()) return true;
  ShowMessage("Open a template first");
  return false;
}

bool MainWindow::ExportResults(std::string& templatePath) {
  if (!ExportTemplate(templatePath)) return false;
  if (results_.LoadProjectData(templatePath)) return true;
  // An export of nothing would replace a good earlier file with an empty one.
  ShowMessage(Q("Nothing to export: no sheet of " + templatePath + " has been extracted. No file was written."));
  return false;
}

void MainWindow::ExportToWorkbook() {
  std::string tpl;
  if (!ExportResults(tpl)) return;
  // The workbook export names the workbook and reports its path itself.
  results_.ExportGridToXlsx(results_.Grid(ResultGrid::SideBySide), ExportPathsFor(tpl).WorkbookName.string());
}

void MainWindow::ExportToText() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  const std::string message = OpenInViewer(*Programs, ExportPathsFor(tpl).FullCatalogue);
  if (!message.empty()) ShowMessage(Q(message));
}

void MainWindow::ExportToDbf() {
  std::string tpl;
  if (!ExportResults(tpl)) return;
  // The raw-data report is laid out only for its grids and export name, then written.
  results_.SetReportTitle("Raw Data - " + tpl);
  results_.PreviewGrid("rawdata.dtp", "Raw Data", results_.Grid(ResultGrid::Raw));
  results_.HideReportWindow();
  lastTableExport_.reset();
  results_.ExportReportToDbf();
  OpenLastTableExport();
}

void MainWindow::OpenLastTableExport() {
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

void MainWindow::ExportToOdbc() {
  std::string tpl;
  if (!ExportResults(tpl)) return;
  results_.ReloadData(tpl);
  results_.PrintScores();
  results_.HideReportWindow();
  results_.ExportToOdbc();
}

void MainWindow::ExportToXml() {
  std::string tpl;
  if (!ExportResults(tpl)) return;
  results_.OpenProcessedData(tpl, false, false);
  results_.ExportGridXml(results_.Grid(ResultGrid::SideBySide), ExportPathsFor(tpl).Xml.string());
}

void MainWindow::ExportToHtml() {
  std::string tpl;
  if (ExportResults(tpl)) results_.BuildScoreHtml();
}

void MainWindow::ExportToCustomProgram() {
  std::string tpl;
  if (!ExportTemplate(tpl)) return;
  // The program comes only from the user's own options (never from a template's folder).
  // The names the options start with are programs of another system: one is to be
  // chosen first.
  if (!CustomExportProgramChosen(engine_.Options.CustomExportProgram)) {
    ShowMessage("No program for Export Custom is chosen yet: choose one with \"Browse\" on "
                "the Processor page of the options.");
    optionsWindow_->ChooseCustomExport();
    return;
  }
  const std::string message =
      StartCustomExport(*Programs, engine_.Options.CustomExportProgram, ExportPathsFor(tpl).FullCatalogue);
  if (!message.empty()) ShowMessage(Q(message));
}

ReportTableExports MainWindow::ReportExports() {
  ReportTableExports e;
  e.ExportGridToDbf = [this](const StringGrid& header, const StringGrid& body, const std::string& name) {
    RegistrationWorkflow& r = Registration();
    r.TableState.ExportFileName = name;
    lastTableExport_ = std::make_unique<DbfExportResult>(
        r.TableState.ExportGridToDbf(Rows(header), Rows(body), name, state_.CurrentTemplatePath));
    if (!lastTableExport_->Ok) {
      // The status line no longer names a table written before, as if it were this one.
      if (StatusPanels[0]->text().startsWith("Written: ")) SetStatus(0, QString());
      ShowMessage(Q(lastTableExport_->Message));
    }
    r.Refresh();
  };
  e.OpenTableExport = [this] { OpenLastTableExport(); };
  e.HandOffToExporter = [this](const StringGrid& header, const StringGrid& body, const std::string& name) {
    RegistrationTableWindow* databis = Registration().TableWindow;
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
