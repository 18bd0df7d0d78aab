#pragma once
// The results side's drivers: the post-processing script with its editor, the report and
// verification speed dials and the two verification grid windows. Each action runs the
// Data window's own command (or the main window's, through the commands it handed over),
// exactly as if the user had chosen it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "results/commands/postprocess.h"
#include "results/data/gridsort.h"
#include "results/services/results_services.h"

class QWidget;

namespace qvr {

class ResultsSide;
class DataWindow;
class ReportSpeedDial;
class VerificationSpeedDial;
class FullCatalogueVerificationWindow;
class KcodeVerificationWindow;

class ResultsCommandLink {
 public:
  explicit ResultsCommandLink(ResultsSide& side);
  ~ResultsCommandLink();

  void SetMainWindowCommands(MainWindowCommands commands);
  MainWindowCommands& Main() { return main_; }
  // The main window's current template (the Data window's when the main window gave none).
  std::string CurrentTemplatePath() const;

  // ---- Post-processing script ----
  PostProcessScript& Script() { return script_; }
  void RunPostProcessing() { script_.RunPostProcessing(); }
  bool EditScript() { return script_.EditScript(); }

  // ---- The Data window's commands, by their menu names ----
  // Each does nothing without the Data window (no display).
  void SaveResultEvaluation();
  void SaveIdFinalScore();
  void SaveQuestionAnalysis(bool custom);
  void ShowQuestionAnalysis(int which);  // 1, 2
  void ShowAdvanceAnalysis();
  void ShowQuestionnaire(int which);     // 1, 2, 3
  void ShowStatistics();
  void ShowRangeGroup();
  void ShowClassification();
  void ShowRemedial();
  // The template's groups built into the group grid as "Grouping" and its dialog's
  // "Load" and "OK" would, then saved as text or handed to the custom program.
  void SaveGrouping(bool custom);

  // ---- Speed dials ----
  // The windows, made on first use (null without a QApplication).
  ReportSpeedDial* ReportDial();
  VerificationSpeedDial* VerificationDial();
  void ShowReportDial(bool visible);
  void ShowVerificationDial(bool visible);
  // The report dial's buttons 1 to 8 and the verification dial's.
  void ReportDialButton(int n);
  void VerificationDialButton(int n);
  // The windows of other reports hidden (the final result, the item analysis, the
  // statistics, the report preview, the question answer analysis box, the registration
  // windows); the verification dial also hides the answer lists and the subject check.
  void HideReportWindows();
  void HideVerificationWindows();
  // The verification dial's Kcode button: on while the batch's catalogue has a KCODE column.
  void SetKcodeVerificationEnabled(bool enabled);
  // The report dial's button 8 (the other pages of a set): on only in multi-page mode, as the
  // main window tells it. Followed as the dial shows and is activated, and whenever the results
  // side shows another state (a project opened or read), so an open dial neither refuses the
  // other pages of a set just opened nor offers them for a single project.
  void FollowReportDialTemplate();
  // The sibling-page catalogues window of a multi-page project (report dial button 8).
  std::function<void()> ShowSiblingCatalogues;

  // ---- Verification grid windows ----
  FullCatalogueVerificationWindow* FullCatalogueWindow();
  KcodeVerificationWindow* KcodeWindow();
  // The full catalogue into "Full Catalog Verification", shown.
  void ShowFullCatalogue(const ResultGridData& grid);
  // The batch's full catalogue into "KCode Verification", shown.
  void ShowKcodeVerification(const std::string& templatePath);
  // The sort the two grid windows remember (forgotten when a template opens for review).
  GridSorter Sorter;

 private:
  DataWindow* Form() const;
  // The Data window holding the current template's results, read first when it does not.
  DataWindow* LoadedForm();
  void FillScriptCommands();
  void Tell(const std::string& text) const;
  // Whether the template's batch has extracted sheets to show (read when not yet held);
  // when it has none the user is told so, and nothing else is done.
  bool HasExtractedData(const std::string& templatePath);
  // The Data window's page (0 "Data View", 1 "Raw") with its first inner page.
  void ShowDataPage(int page);

  ResultsSide& side_;
  MainWindowCommands main_;
  PostProcessScript script_;
  std::unique_ptr<ReportSpeedDial> reportDial_;
  std::unique_ptr<VerificationSpeedDial> verificationDial_;
  std::unique_ptr<FullCatalogueVerificationWindow> fullCatalogueWindow_;
  std::unique_ptr<KcodeVerificationWindow> kcodeWindow_;
  bool kcodeEnabled_ = false;
  std::string kcodeTemplate_;  // the template whose catalogue the Kcode window shows
};

}  // namespace qvr
