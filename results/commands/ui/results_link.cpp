/*
 * Connects the results side's commands to the buttons and scripts that trigger them:
 * post-processing script actions, the report and verification speed dials, and the verification
 * grid windows. Commands reach the Data window through Form or LoadedForm, and reach the main
 * window through the MainWindowCommands callbacks, each run only when set. Speed dials and
 * verification windows are created on first use, and only when a widget application is running;
 * otherwise their getters return null and the commands that need them do nothing. Dial buttons
 * that need project results first check for extracted data, then hide the windows of an earlier
 * report.
 */
#include "results/commands/ui/results_link.h"

#include <QApplication>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>

#include "results/analysis/ui/analysis_windows.h"
#include "results/analysis/ui/list_windows.h"
#include "results/analysis/ui/groups_dialog.h"
#include "results/commands/ui/postprocess_window.h"
#include "results/commands/ui/speed_dials.h"
#include "results/commands/ui/verification_windows.h"
#include "results/commands/verification.h"
#include "engine/ui/dialogs.h"
#include "engine/core/files.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "results/reports/data_report.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/final_result_window.h"
#include "results/reports/ui/report_preview_window.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {

// Main-window callbacks may be left unset; an empty function is skipped rather than called.
void Run(const std::function<void()>& f) {
  if (f) f();
}

// True only under a QApplication; with no instance, or with a QCoreApplication alone, no window is
// created.
bool HasDisplay() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

ResultsCommandLink::ResultsCommandLink(ResultsSide& side) : side_(side) {
  // The script asks this object for its template, its messages and its editor through these
  // callbacks; with no display the editor returns false, as if cancelled.
  script_.CurrentTemplatePath = [this] { return CurrentTemplatePath(); };
  script_.ShowMessage = [this](const std::string& text) { side_.State().Host().ShowMessage(text); };
  script_.ShowEditor = [](PostProcessScript& script) {
    if (!HasDisplay()) return false;
    return PostProcessScriptDialog::Edit(script);
  };
  FillScriptCommands();
  // Report button 8 opens the sibling-page catalogues of the Data window it has just filled.
  ShowSiblingCatalogues = [this] {
    if (DataWindow* f = Form()) f->ShowSiblingCatalogues();
  };
}

ResultsCommandLink::~ResultsCommandLink() = default;

void ResultsCommandLink::SetMainWindowCommands(MainWindowCommands commands) { main_ = std::move(commands); }

std::string ResultsCommandLink::CurrentTemplatePath() const {
  // The main window's callback, once set, takes precedence over the template recorded in the
  // side's state.
  if (main_.CurrentTemplatePath) return main_.CurrentTemplatePath();
  return side_.State().CurrentTemplatePath;
}

DataWindow* ResultsCommandLink::Form() const { return side_.ExistingDataWindow(); }

DataWindow* ResultsCommandLink::LoadedForm() {
  DataWindow* f = Form();
  // A template opened for review has its results read on the first command that needs them.
  if (f) side_.LoadProjectData(CurrentTemplatePath());
  return f;
}

void ResultsCommandLink::Tell(const std::string& text) const { side_.State().Host().ShowMessage(text); }

bool ResultsCommandLink::HasExtractedData(const std::string& templatePath) {
  // Loads the project's data as a side effect; the message is the only sign of a batch with
  // nothing extracted.
  if (side_.LoadProjectData(templatePath)) return true;
  Tell("There is no extracted data for " + templatePath + ": no sheet of its batch has been extracted.");
  return false;
}

void ResultsCommandLink::FillScriptCommands() {
  PostProcessCommands& c = script_.Commands;
  // Each a[i] pairs a name from PostProcessActions with its command by position, so that list must
  // hold at least 21 names, in this order.
  const std::vector<std::string>& a = PostProcessActions();
  // The main window's exports, as chosen from its export menu.
  c.Add(a[0], [this] { Run(main_.ExportText); });
  c.Add(a[1], [this] { Run(main_.ExportExcel); });
  c.Add(a[2], [this] { Run(main_.ExportDbf); });
  c.Add(a[3], [this] { Run(main_.ExportXml); });
  c.Add(a[4], [this] { Run(main_.ExportCustom); });
  // The Data window's commands.
  c.Add(a[5], [this] { SaveResultEvaluation(); });
  c.Add(a[6], [this] { SaveIdFinalScore(); });
  c.Add(a[7], [this] { SaveQuestionAnalysis(false); });
  c.Add(a[8], [this] { SaveQuestionAnalysis(true); });
  c.Add(a[9], [this] { ShowQuestionAnalysis(1); });
  c.Add(a[10], [this] { ShowQuestionAnalysis(2); });
  c.Add(a[11], [this] { ShowAdvanceAnalysis(); });
  c.Add(a[12], [this] { ShowQuestionnaire(1); });
  c.Add(a[13], [this] { ShowQuestionnaire(2); });
  c.Add(a[14], [this] { ShowQuestionnaire(3); });
  c.Add(a[15], [this] { ShowStatistics(); });
  c.Add(a[16], [this] { ShowRangeGroup(); });
  c.Add(a[17], [this] { ShowClassification(); });
  c.Add(a[18], [this] { ShowRemedial(); });
  c.Add(a[19], [this] { SaveGrouping(false); });
  c.Add(a[20], [this] { SaveGrouping(true); });
}

void ResultsCommandLink::SaveResultEvaluation() {
  DataWindow* f = LoadedForm();
  if (!f) return;
  f->State().SnapshotResultGrids();
  f->State().SaveResultEvaluation();
}

void ResultsCommandLink::SaveIdFinalScore() {
  if (DataWindow* f = LoadedForm())
    if (auto* e = f->findChild<DataWindowExports*>()) e->SaveIdFinalScores();
}

void ResultsCommandLink::SaveQuestionAnalysis(bool custom) {
  DataWindow* f = LoadedForm();
  if (!f) return;
  // The analysis is brought up first, so the export below works on the analysis the window then
  // shows.
  f->ShowQuestionAnswerAnalysis();
  auto* e = f->findChild<DataWindowExports*>();
  if (!e) return;
  if (custom) {
    e->SendAnalysisToCustomProgram();
  } else {
    e->SaveAnalysisAsText();
  }
}

void ResultsCommandLink::ShowQuestionAnalysis(int which) {
  DataWindow* f = LoadedForm();
  if (!f || !f->Analyses) return;
  // 1 shows the question analysis; any other number shows item difficulty.
  if (which == 1) {
    f->Analyses->ShowQuestionAnalysis();
  } else {
    f->Analyses->ShowItemDifficulty();
  }
}

void ResultsCommandLink::ShowAdvanceAnalysis() {
  if (DataWindow* f = LoadedForm(); f && f->Analyses) f->Analyses->ShowGroupAnalysis();
}

void ResultsCommandLink::ShowQuestionnaire(int which) {
  DataWindow* f = LoadedForm();
  if (!f) return;
  // Numbers other than 1 to 3 show nothing.
  if (which == 1) f->ListViews().AnalyseQuestionnaireSummary();
  if (which == 2) f->ListViews().AnalyseQuestionnaireByGroup();
  if (which == 3) f->ListViews().AnalyseQuestionnaireCounts();
}

void ResultsCommandLink::ShowStatistics() {
  if (DataWindow* f = LoadedForm()) f->ListViews().ShowStatistics();
}

void ResultsCommandLink::ShowRangeGroup() {
  if (DataWindow* f = LoadedForm())
    if (auto* e = f->findChild<DataWindowExports*>()) e->ApplyRangeGroups();
}

void ResultsCommandLink::ShowClassification() {
  if (DataWindow* f = LoadedForm(); f && f->Analyses) f->Analyses->ApplyClassification();
}

void ResultsCommandLink::ShowRemedial() {
  if (DataWindow* f = LoadedForm()) f->ListViews().ShowRemedialList();
}

void ResultsCommandLink::SaveGrouping(bool custom) {
  DataWindow* f = LoadedForm();
  if (!f) return;
  auto* e = f->findChild<DataWindowExports*>();
  if (!e) return;
  {
    // "Grouping" opens the dialog on the raw columns; its "Load" reads the template's
    // groups and its "OK" builds the group grid. The dialog closes again unseen.
    GroupsDialog dialog(f->State(), f);
    dialog.ClearGroups();
    dialog.FillSourceList(f->State().RawGrid.Row(0));
    dialog.LoadGroups();
    dialog.BuildGroupGrid();
  }
  // Set after the dialog's scope ends, so the group grid is shown and refreshed before it is
  // exported.
  f->State().GroupGridVisible = true;
  f->Refresh();
  if (custom) {
    e->SendGroupsToCustomProgram();
  } else {
    e->SaveGroupsAsText();
  }
}

// ---- Speed dials ----

ReportSpeedDial* ResultsCommandLink::ReportDial() {
  // Made once, and only with a display; the callbacks send button presses and activation back to
  // this object.
  if (!reportDial_ && HasDisplay()) {
    reportDial_ = std::make_unique<ReportSpeedDial>();
    reportDial_->Pressed = [this](int n) { ReportDialButton(n); };
    reportDial_->Activated = [this] { FollowReportDialTemplate(); };
  }
  return reportDial_.get();
}

VerificationSpeedDial* ResultsCommandLink::VerificationDial() {
  if (!verificationDial_ && HasDisplay()) {
    verificationDial_ = std::make_unique<VerificationSpeedDial>();
    verificationDial_->Pressed = [this](int n) { VerificationDialButton(n); };
    // Button 8 takes the setting stored by SetKcodeVerificationEnabled, even when that call came
    // before the dial existed.
    verificationDial_->Button(8)->setEnabled(kcodeEnabled_);
  }
  return verificationDial_.get();
}

void ResultsCommandLink::ShowReportDial(bool visible) {
  if (!visible) {
    // Hiding never creates the dial.
    if (reportDial_) reportDial_->hide();
    return;
  }
  if (ReportSpeedDial* q = ReportDial()) {
    // Button 8 is refreshed before showing, since the page mode may have changed while the dial
    // was hidden.
    FollowReportDialTemplate();
    ShowInFront(q);
  }
}

void ResultsCommandLink::FollowReportDialTemplate() {
  // Enabled only when the main window supplies MultiPageMode and it returns true.
  if (reportDial_) reportDial_->Button(8)->setEnabled(main_.MultiPageMode && main_.MultiPageMode());
}

void ResultsCommandLink::ShowVerificationDial(bool visible) {
  if (!visible) {
    if (verificationDial_) verificationDial_->hide();
    return;
  }
  if (VerificationSpeedDial* v = VerificationDial()) {
    ShowInFront(v);
  }
}

void ResultsCommandLink::SetKcodeVerificationEnabled(bool enabled) {
  kcodeEnabled_ = enabled;
  // Stored even when there is no dial, so a dial made later starts in the same state.
  if (verificationDial_) verificationDial_->Button(8)->setEnabled(enabled);
}

void ResultsCommandLink::ShowDataPage(int page) {
  DataWindow* f = Form();
  if (!f) return;
  // The main window's "Data Process" page comes forward with the results shown in it.
  side_.State().Host().ShowDataTab();
  f->ShowPage(page);
  // The first page inside: the data grids, or the raw grid.
  QTabWidget* inner = page == 0 ? f->DataViewTabs : f->RawTabs;
  if (inner) inner->setCurrentIndex(0);
}

void ResultsCommandLink::HideReportWindows() {
  if (!HasDisplay()) return;
  side_.Final().Window()->hide();
  if (ReportPreviewWindow* preview = side_.Preview()) preview->hide();
  Run(main_.HideRegistrationWindows);
  DataWindow* f = Form();
  if (!f) return;
  if (f->Analyses)
    if (QWidget* w = f->Analyses->AnalysisWindow()) w->hide();
  f->ListViews().Statistics->hide();
  f->Commands().HideAnswerAnalysis();
  f->AnswerAnalysisBox->hide();
}

void ResultsCommandLink::HideVerificationWindows() {
  HideReportWindows();
  if (DataWindow* f = Form()) {
    f->ListViews().MultipleAnswers->hide();
    f->ListViews().EmptyAnswers->hide();
    f->ListViews().Subjects->hide();
  }
}

void ResultsCommandLink::ReportDialButton(int n) {
  ReportSpeedDial* q = ReportDial();
  const std::string tpl = CurrentTemplatePath();
  if (n == 8) {
    // The form is fetched before OpenProcessedData, and its raw grid is shown afterwards if a form
    // existed.
    DataWindow* f = Form();
    // Works on the recent-templates box's template, open or not.
    if (!main_.CurrentTemplateText) return;
    ShowDataPage(1);
    side_.OpenProcessedData(main_.CurrentTemplateText(), true, false);
    if (f) f->RawGrid->show();
    Run(ShowSiblingCatalogues);
    return;
  }
  // Every button below needs a current template; an empty path ends the press with nothing done.
  if (tpl.empty()) return;
  if (n == 6) {
    FinalResultWindow* g = HasDisplay() ? side_.Final().Window() : nullptr;
    // Acts only on a final result window that is already visible.
    if (g && g->isVisible()) g->ShowIncompleteRecords();
    return;
  }
  // Buttons 1 to 4 show the project's results: without any, the windows would stand empty.
  const bool results = n >= 1 && n <= 4;
  // Checked before any window is hidden, so a press with no data leaves the current windows as
  // they are.
  if (results && !HasExtractedData(tpl)) return;
  HideReportWindows();
  DataWindow* f = results ? LoadedForm() : nullptr;
  switch (n) {
    case 1:
      if (!f) break;
      ShowDataPage(1);
      if (auto* e = f->findChild<DataWindowExports*>()) e->AddScoresByOrder();
      // Keeps the current row, or row 0 when none is selected (currentRow gives -1), and moves to
      // the second-to-last raw column: 10 columns give column 8, and a single column gives 0.
      f->RawGrid->setCurrentCell(std::max(0, f->RawGrid->currentRow()),
                                 std::max(0, side_.State().RawGrid.ColCount() - 2));
      // A ticked box on the dial also sends the shown result to print or preview.
      if (q && q->Ticked(1)) {
        ReportEngine& report = side_.Report();
        report.SetReportTitle("Raw Data - " + tpl);
        report.PreviewGrid("rawdata.dtp", "Raw Data", side_.State().RawGrid);
      }
      break;
    case 2:
      if (!f) break;
      ShowDataPage(0);
      f->ShowQuestionAnswerAnalysis();
      if (q && q->Ticked(2)) f->Commands().PrintAnalysisBy25();
      break;
    case 3:
      if (!f) break;
      ShowDataPage(0);
      f->ListViews().ShowStatistics();
      if (q && q->Ticked(3)) f->Analysis().Print(AnalysisGrid::Statistics);
      break;
    case 4:
      if (!f || !f->Analyses) break;
      ShowDataPage(0);
      f->Analyses->ShowGroupAnalysis();
      if (q && q->Ticked(4)) f->Analyses->Group.PrintAnalysis();
      break;
    case 5: {
      FinalResultLink& fin = side_.Final();
      if (FinalResultWindow* g = HasDisplay() ? fin.Window() : nullptr) ShowInFront(g);
      // tmp.gab is looked for beside the template, with its name matched regardless of case.
      const fs::path gab = ResolvePathNoCase(fs::path(tpl).parent_path() / "tmp.gab");
      if (NameExists(gab)) {
        fin.State().SetEvaluation(true);
        fin.OpenConfiguration(gab.string());
      } else {
        Tell("File gab: \r\n" + gab.string() + "\r\n" + "Not Found !");
      }
      break;
    }
    case 7:
      Run(main_.VerifyAbsentees);
      break;
    // Unknown numbers leave the dial where it is; only handled buttons bring it forward again,
    // since the windows they open may cover it.
    default:
      return;
  }
  if (q) q->BringToFront();
}

void ResultsCommandLink::VerificationDialButton(int n) {
  const std::string tpl = CurrentTemplatePath();
  // Button 7 needs no template, so it runs before the template check.
  if (n == 7) {
    Run(main_.VerifyFullCatalogue);
    return;
  }
  if (tpl.empty()) return;
  // Button 8 skips the data check and opens its own catalogue window.
  if (n == 8) {
    ShowKcodeVerification(tpl);
    return;
  }
  // Buttons 4 to 6 check the project's results: without any, there is nothing to check.
  const bool results = n >= 4 && n <= 6;
  // As on the report dial, the data check comes before any window is hidden.
  if (results && !HasExtractedData(tpl)) return;
  HideVerificationWindows();
  DataWindow* f = results ? LoadedForm() : nullptr;
  // Buttons 1 to 3 call the main window; buttons 4 to 6 use the Data window's list views.
  switch (n) {
    case 1: Run(main_.VerifyUnknownIds); break;
    case 2: Run(main_.VerifyAbsentees); break;
    case 3: Run(main_.DoubleVerifyUnknownIds); break;
    case 4:
    case 5:
    case 6:
      if (!f) break;
      ShowDataPage(0);
      if (n == 4) f->ListViews().CheckSubjects();
      if (n == 5) f->ListViews().ShowMultipleAnswers();
      if (n == 6) f->ListViews().ShowEmptyAnswers();
      break;
    default:
      return;
  }
  if (verificationDial_) verificationDial_->BringToFront();
}

// ---- Verification grid windows ----

FullCatalogueVerificationWindow* ResultsCommandLink::FullCatalogueWindow() {
  if (!fullCatalogueWindow_ && HasDisplay()) {
    // Made once, and only with a display, sharing the link's Sorter.
    fullCatalogueWindow_ = std::make_unique<FullCatalogueVerificationWindow>(Sorter);
    fullCatalogueWindow_->ShowMessage = [this](const std::string& text) { Tell(text); };
    fullCatalogueWindow_->ShowVerifyList = [this](const VerifyList& list, const std::string& column) {
      // The catalogue window's list leaves the main window's page as it is.
      side_.State().Host().ShowVerifyList(column, list.Values, list.Keys, false);
    };
  }
  return fullCatalogueWindow_.get();
}

KcodeVerificationWindow* ResultsCommandLink::KcodeWindow() {
  if (!kcodeWindow_ && HasDisplay()) {
    kcodeWindow_ = std::make_unique<KcodeVerificationWindow>(Sorter);
    kcodeWindow_->ShowMessage = [this](const std::string& text) { Tell(text); };
    // The sheets' codes are checked against the keys the project is scored with, as the
    // files stand when "Verify Kcode" is pressed.
    kcodeWindow_->AnswerCodes = [this] { return ProjectKeyCodes(kcodeTemplate_, kcodeWindow_->Grid()); };
    kcodeWindow_->ShowKcodeList = [this](const std::vector<std::string>& keys) {
      if (main_.ShowKcodeList) main_.ShowKcodeList(keys);
    };
  }
  return kcodeWindow_.get();
}

void ResultsCommandLink::ShowFullCatalogue(const ResultGridData& grid) {
  // Without a display the grid is not shown.
  if (FullCatalogueVerificationWindow* w = FullCatalogueWindow()) w->ShowCatalogue(GridFromRows(grid.cells, grid.fixedRows, grid.colWidths));
}

void ResultsCommandLink::ShowKcodeVerification(const std::string& templatePath) {
  KcodeVerificationWindow* w = KcodeWindow();
  // Without a display nothing is read and no message is given.
  if (!w) return;
  std::string error;
  const auto grid = FullCatalogueOf(templatePath, error);
  if (!grid) {
    Tell(error);
    return;
  }
  // Recorded only after the catalogue loads, so a failed load leaves the earlier template in place
  // for AnswerCodes.
  kcodeTemplate_ = templatePath;
  w->ShowCatalogue(*grid);
}

}  // namespace qvr
