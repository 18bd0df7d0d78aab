#pragma once
// The results side as the engine and the extractor reach it: the Data window's state and,
// once the main window docks it, the window itself.
#include <filesystem>
#include <functional>
#include <memory>

#include "results/commands/datacommands.h"
#include "results/commands/grid_exports.h"
#include "results/data/datastate.h"
#include "results/reports/multiproject.h"
#include "results/reports/report_engine.h"
#include "results/services/results_services.h"

class QWidget;

namespace qvr {

class DataWindow;
class ReportPreviewWindow;
class ReportPreferencesDialog;
class PageOverviewWindow;
class JoinWindow;
class MultiRankWindow;
class FinalResultLink;
class ResultsCommandLink;

class ResultsSide : public ResultsServices {
 public:
  explicit ResultsSide(DataWindowHost* host = nullptr);
  ~ResultsSide() override;

  // The main window's callbacks (sheet list, options file, menus, messages).
  void SetHost(DataWindowHost* host) { state_.SetHost(host); }
  DataWindowState& State() { return state_; }
  // The Data window, created on first use inside the given parent (the main window's
  // dock panel). Needs a QApplication.
  DataWindow* EnsureDataWindow(QWidget* parent = nullptr);
  // The Data window when it has been made, else null.
  DataWindow* ExistingDataWindow() const { return dataWindow_; }
  // The final result ("Final Result" window and its state).
  FinalResultLink& Final();

  void OpenProcessedData(const std::string& path, bool showDataPage, bool loadOptions) override;
  void ReloadData(const std::string& templatePath) override;
  bool LoadProjectData(const std::string& templatePath) override;
  void RescoreProject(const std::string& templatePath) override;
  int ReadItemLimit(const std::string& templatePath) override;
  void SetLimitCaption(const std::string& caption) override;
  void OpenDataFile() override;
  void RescoreFinal() override;
  void ScoreWeightSum() override;
  void ApplySectionConversion() override;
  void LoadCodes() override;
  bool AntiMinus() const override { return state_.AntiMinus; }
  void SetAntiMinus(bool checked) override;
  void SetByCodeVisible(bool visible) override;
  void ShowPage(ResultsPage page) override;
  void ShowDataWindow() override;
  void CloseDataView() override;
  void SetSecondaryIdColumnWidth(int pixels) override;
  void EmptyResultGrids() override;
  ResultGridData Grid(ResultGrid which) const override;
  bool HasCodeColumn(const ResultGridData& grid) const override;
  void ClearRememberedSort() override;
  void ChooseFinalConfiguration() override;
  void BuildScoreHtml() override;
  void ReapplyGridSort() override;
  // "AutoGroup" (the page-folder header overview of the open template's set); other
  // windows of the list are shown by their own code.
  void ShowWindow(ResultsWindow which, bool visible) override;
  PageOverviewWindow* PageOverview() { return pageOverview_; }
  // "Join" (the join window's configuration choice) and the "Multi Rank" window, made on
  // first use (need a QApplication).
  void ChooseJointConfiguration() override;
  JoinWindow* Join();
  MultiRankWindow* MultiRank();
  // The post-processing script, the speed dials and the verification windows.
  ResultsCommandLink& Link();
  void SetMainWindowCommands(MainWindowCommands commands) override;
  void RunPostProcessing() override;
  bool EditScript() override;
  void SetKcodeVerificationEnabled(bool enabled) override;
  void ShowFullCatalogue(const ResultGridData& grid) override;
  std::vector<std::string> QueueEmptyAnswerImages() override;
  std::optional<std::vector<std::string>> QueueMultipleAnswerImages() override;
  // The Data window's commands (the window's own once it exists).
  DataCommands& Commands();

  // ---- Reports and exports ----
  // The program's one report (preview and print) and the grid exports; every results
  // window prints and exports through these.
  ReportEngine& Report();
  GridExports& Workbooks();
  void SetReportTitle(const std::string& title) override;
  void PreviewGrid(const std::string& layoutFile, const std::string& caption,
                   const ResultGridData& grid) override;
  bool ExportGridToXlsx(const ResultGridData& grid, const std::string& fileName) override;
  // The XML and its style sheet; shown in the XML window when the Data window exists.
  bool ExportGridXml(const ResultGridData& grid, const std::string& filePath) override;
  // The Data window's result report ("Brief" or "Detail" by the options' print style).
  void PrintScores() override;
  // The exporter hand-off of the report last laid out.
  void ExportToOdbc() override;
  // The dBASE table of the report last laid out.
  void ExportReportToDbf() override;
  void HideReportWindow() override;
  // The "Preview" window, created on first use (needs a QApplication); every layout shows it.
  ReportPreviewWindow* Preview(QWidget* parent = nullptr);
  // The registration-table side's dBASE export and exporter hand-off for "Export To".
  void SetReportTableExports(ReportTableExports exports);
  // Opens written pages and workbooks; the desktop's program for the file when not set
  // (tests record instead).
  std::function<bool(const std::filesystem::path&)> OpenDocument;

 private:
  void Changed();

  // Messages of the report and the exports go to the main window's message box.
  class MessageHosts : public ReportHost, public ExportHost {
   public:
    explicit MessageHosts(ResultsSide& side) : side_(side) {}
    void ShowMessage(const std::string& text) override { side_.state_.Host().ShowMessage(text); }
    bool HasRight(const std::string& right) override { return side_.state_.Host().HasRight(right); }
    bool OpenDocument(const std::filesystem::path& path) override;
    void ReportLaidOut() override { side_.ReportLaidOut(); }

   private:
    ResultsSide& side_;
  };
  void ReportLaidOut();
  // The report's folders and names follow the open project.
  void FollowProject();

  // The Data window's previews go to the report, its workbooks and HTML tables to the
  // grid exports, its sheet lookups to the main window.
  class CommandOutputs : public DataCommandOutputs {
   public:
    explicit CommandOutputs(ResultsSide& side) : side_(side) {}
    void SetReportTemplatePath(const std::string& path) override;
    void SetReportTitle(const std::string& title) override;
    void PreviewGrid(const std::string& layout, const std::string& caption, const StringGrid& grid) override;
    void PreviewGridPair(const std::string& caption, const StringGrid& left, const StringGrid& right) override;
    bool ExportGridToXlsx(const StringGrid& grid, const std::string& fileName) override;
    bool ExportGridToHtml(const StringGrid& grid, const std::string& linkFolder,
                          const std::string& pictureFolder, const std::string& fileName) override;
    void SetLandscape(bool on) override;
    void OpenFile(const std::string& path) override;
    std::vector<std::string> SheetList() const override;
    void ShowSheet(int index) override;
    bool ReExtractSheet(int index) override;

   private:
    ResultsSide& side_;
  };

  DataWindowState state_;
  DataCommands commands_{state_};
  DataWindow* dataWindow_ = nullptr;
  std::unique_ptr<FinalResultLink> final_;
  MessageHosts messages_{*this};
  ReportEngine report_{&messages_};
  GridExports xl_{&messages_};
  CommandOutputs outputs_{*this};
  ReportPreviewWindow* preview_ = nullptr;
  ReportPreferencesDialog* preferences_ = nullptr;
  PageOverviewWindow* pageOverview_ = nullptr;
  JoinState join_;
  MultiRankState rank_;
  JoinWindow* joinWindow_ = nullptr;
  MultiRankWindow* rankWindow_ = nullptr;
  ReportTableExports tableExports_;
  std::unique_ptr<ResultsCommandLink> link_;
  // Expires with this side: what the desktop answers later finds out that it is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qvr
