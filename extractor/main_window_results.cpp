// The main window's results items: "Post Process", "Report Speed Dial" and "Verification
// Speed Dial", and the state and commands the results side's script, speed dials and
// verification windows reach through the main window.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "engine/katalog/katalog.h"
#include "extractor/database/database_windows.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "results/services/results_services.h"

namespace qvr {

void MainWindow::BuildResultsItems(QMenu* results) {
  PostProcessItem = results->addAction("Post Process");
  PostProcessItem->setObjectName("PostProcess2");
  connect(PostProcessItem, &QAction::triggered, this, [this] { results_.RunPostProcessing(); });
  ReportSpeedDialItem = results->addAction("Report Speed Dial");
  ReportSpeedDialItem->setObjectName("ReportQuicker1");
  connect(ReportSpeedDialItem, &QAction::triggered, this,
          [this] { results_.ShowWindow(ResultsWindow::ReportSpeedDial, true); });
  VerificationSpeedDialItem = results->addAction("Verification Speed Dial");
  VerificationSpeedDialItem->setObjectName("ReportSpeedDial1");
  connect(VerificationSpeedDialItem, &QAction::triggered, this,
          [this] { results_.ShowWindow(ResultsWindow::VerificationSpeedDial, true); });
}

void MainWindow::ConnectResultsCommands() {
  MainWindowCommands c;
  c.CurrentTemplatePath = [this] { return state_.CurrentTemplatePath; };
  c.CurrentTemplateText = [this] { return RecentTemplates->currentText().toStdString(); };
  // The box's template is the one the report dial's button 8 opens.
  c.MultiPageMode = [this] { return IsMultiPageFolder(RecentTemplates->currentText().toStdString()); };
  c.VerifyUnknownIds = [this] { registration_->CheckState.VerifyUnknownIds(); };
  c.VerifyAbsentees = [this] { registration_->CheckState.VerifyAbsentees(); };
  c.DoubleVerifyUnknownIds = [this] { registration_->CheckState.DoubleVerifyUnknownIds(); };
  c.HideRegistrationWindows = [this] {
    if (registration_->CheckWindow) registration_->CheckWindow->hide();
    if (registration_->TableWindow) registration_->TableWindow->hide();
  };
  c.VerifyFullCatalogue = [this] { ShowFullCatalogueGrid(); };
  // The script's exports: text and workbook as code without sender (the Export button
  // takes them over), the other three through their work alone.
  c.ExportText = [this] {
    AdoptPopupItem(*ExportButton, "text1", nullptr);
    ExportToText();
  };
  c.ExportExcel = [this] {
    AdoptPopupItem(*ExportButton, "excel1", nullptr);
    ExportToWorkbook();
  };
  c.ExportDbf = [this] { ExportToDbf(); };
  c.ExportXml = [this] { ExportToXml(); };
  c.ExportCustom = [this] { ExportToCustomProgram(); };
  c.ShowKcodeList = [this](const std::vector<std::string>& keys) {
    Review->ShowKcode(keys);
    UpdateReviewPanel();
    MainTabs->setCurrentIndex(0);
  };
  results_.SetMainWindowCommands(std::move(c));
}

}  // namespace qvr
