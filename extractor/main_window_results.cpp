// The main window's results items: "Post Process", "Report Speed Dial" and "Verification
// Speed Dial", and the state and commands the results side's script, speed dials and
// verification windows reach through the main window.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "extractor/database/database_windows.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "results/services/results_services.h"

namespace qvr {

void MainWindow::BuildResultsItems(QMenu* results) {
  PostProcess2 = results->addAction("Post Process");
  PostProcess2->setObjectName("PostProcess2");
  connect(PostProcess2, &QAction::triggered, this, [this] { results_.RunPostProcessing(); });
  ReportQuicker1 = results->addAction("Report Speed Dial");
  ReportQuicker1->setObjectName("ReportQuicker1");
  connect(ReportQuicker1, &QAction::triggered, this,
          [this] { results_.ShowWindow(ResultsWindow::ReportSpeedDial, true); });
  ReportSpeedDial1 = results->addAction("Verification Speed Dial");
  ReportSpeedDial1->setObjectName("ReportSpeedDial1");
  connect(ReportSpeedDial1, &QAction::triggered, this,
          [this] { results_.ShowWindow(ResultsWindow::VerificationSpeedDial, true); });
}

void MainWindow::ConnectResultsCommands() {
  MainWindowCommands c;
  c.CurrentTemplatePath = [this] { return state_.CurrentTemplatePath; };
  c.CurrentTemplateText = [this] { return ComboBox1x->currentText().toStdString(); };
  c.MultiPageMode = [this] { return state_.MultiPageMode; };
  c.AnswerCodes = [this] { return AnswerCodeList; };
  c.VerifyUnknownIds = [this] { registration_->Exam.VerifyUnknownIds(); };
  c.VerifyAbsentees = [this] { registration_->Exam.VerifyAbsentees(); };
  c.DoubleVerifyUnknownIds = [this] { registration_->Exam.DoubleVerifyUnknownIds(); };
  c.HideRegistrationWindows = [this] {
    if (registration_->RegisterExam) registration_->RegisterExam->hide();
    if (registration_->Databis) registration_->Databis->hide();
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
    Daftarjelek->ShowKcode(keys);
    UpdateReviewPanel();
    pc1->setCurrentIndex(0);
  };
  results_.SetMainWindowCommands(std::move(c));
}

}  // namespace qvr
