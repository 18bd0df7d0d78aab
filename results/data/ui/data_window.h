#pragma once
// The Data window, formerly TForm2: the open project's result grids on the pages "Data View"
// and "Raw", the score inputs and the check boxes that re-score. A thin view over
// DataWindowState.
#include <QWidget>
#include <functional>
#include <memory>

#include "results/analysis/analysis_commands.h"
#include "results/commands/datacommands.h"
#include "results/data/datastate.h"
#include "results/data/ui/gridview.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolBar;
class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;

namespace qvr {

class AnalysisLink;
class ResultListWindows;
class SiblingCataloguesDialog;

class DataWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DataWindow(DataWindowState& state, QWidget* parent = nullptr);
  ~DataWindow() override;

  DataWindowState& State() { return state_; }
  // Shows the state again after it changed outside the window.
  void Refresh();
  void ShowPage(int index);

  // ---- Handlers (the names the issues and menus refer to) ----
  void OpenDataFile();
  void ToggleScoring();
  void ToggleAntiMinus();
  void ToggleByCode();
  // The weight grid: a press opens the Scoring Manager while the project has version
  // codes; without codes the weights are typed in place, and a finished edit or another
  // selected cell saves [Bobot] and re-scores.
  void WeightRowPressed(int col, bool rightButton);
  void SaveWeightsAndRescore();
  void ToggleKeyRows();
  void ScoreInputChanged(QComboBox* box);
  // A mouse press on a grid (header sort, column fit, raw-grid sort, filter-grid sort).
  void ResultGridPressed(GridView* view, int row, int col, int x, int y);
  void FilterDataView();
  void FilterRawData();
  // The raw filter's column list: the raw grid's column names, whatever changed them (a page
  // change, a command that appends, resets or loads columns), the typed column kept.
  void ShowRawFilterColumns();
  void ToggleScoreInputs();
  // Gives the weight grid the height of its shown rows.
  void FitWeightRows();
  void MatchWeightColumnWidths(GridView* view);
  // Result pages and previews.
  void PreviewScores();
  void ShowQuestionAnswerAnalysis();
  // "Answer Key": the key editor for the open template; the project is shown again after.
  void EditAnswerKey();
  // "Grouping": the groups dialog over the raw grid's columns; OK shows the group grid,
  // Cancel hides it.
  void EditGroups();
  void OrderGroupMenu();
  // "Add_Katalog Multiple" for the open project: the other pages of its multi-page set,
  // ticked to add their catalogues to the raw grid, which is shown again after OK. The
  // window is made on first use and keeps its ticks while the project stays the same.
  void ShowSiblingCatalogues();
  SiblingCataloguesDialog* SiblingsDialog();
  // Called with the groups dialog before it runs (tests fill and close it).
  std::function<void(class GroupsDialog&)> GroupDialogShown;
  // The commands' state (popup grid, clicked ID, analysis box, quick filter).
  DataCommands& Commands() { return commands_; }
  // Where previews, workbook exports, the sheet list and opened files go; the window opens
  // files with the desktop and reaches the sheet list through the host by default.
  void SetOutputs(DataCommandOutputs* outputs);
  // Whether previews and grid exports are available (their items are shown only then).
  void SetPreviewAvailable(bool on);
  // The main window's item-limit command, run by LimitButton.
  std::function<void()> EditItemLimit;

  // Controls keep the names the handlers and tests refer to.
  QTabWidget* PageTabs = nullptr;
  QWidget* DataViewPage = nullptr;
  QWidget* RawPage = nullptr;
  QToolBar* DataViewBar = nullptr;
  QAction* OpenDataItem = nullptr;
  QAction* SaveScoresItem = nullptr;
  QLabel* StatusLine = nullptr;  // what the scores on show rest on (DataWindowState::ScoringNote)
  QPushButton* LimitButton = nullptr;
  QAction* AnswerKeyItem = nullptr;  // "Answer Key"
  QWidget* DataViewPanel = nullptr;
  GridView* IdGrid = nullptr;
  GridView* WeightRow = nullptr;
  GridView* AnswerGrid = nullptr;
  GridView* ScoreGrid = nullptr;
  GridView* RawGrid = nullptr;
  QCheckBox* ScoringBox = nullptr;
  QCheckBox* AntiMinusBox = nullptr;
  QCheckBox* ByCodeBox = nullptr;
  QCheckBox* HideKeysBox = nullptr;
  QLabel* ScoreTitleLabel = nullptr;
  QWidget* ScoreInputSpacer = nullptr;
  QMenu* WeightMenu = nullptr;
  QAction* SaveScoreSettingsItem = nullptr;
  QAction* ProceedItem = nullptr;
  QComboBox* RightScoreChoice = nullptr;
  QComboBox* WrongScoreChoice = nullptr;
  QComboBox* DivisorChoice = nullptr;
  QAction* PrintPreviewItem = nullptr;
  QAction* ScoreInputsItem = nullptr;
  QAction* HtmlViewItem = nullptr;
  QCheckBox* AllWeightRowsBox = nullptr;
  QWidget* ScoreInputPanel = nullptr;
  // Data view: its pages, the filter ("Query") and the question answer analysis box.
  QTabWidget* DataViewTabs = nullptr;
  QComboBox* FilterColumnChoice = nullptr;
  QComboBox* FilterOperatorChoice = nullptr;
  QComboBox* FilterValueChoice = nullptr;
  QRadioButton* FilterAsTextButton = nullptr;
  QRadioButton* FilterAsNumberButton = nullptr;
  QPushButton* FilterButton = nullptr;
  GridView* FilterGrid = nullptr;
  QSplitter* AnalysisSplitter = nullptr;
  QWidget* AnswerAnalysisBox = nullptr;
  GridView* AnswerAnalysisGrid = nullptr;
  QPushButton* CloseAnalysisButton = nullptr;
  // Raw page: its tool bar, pages and filter.
  QToolBar* RawBar = nullptr;
  QAction* RawPreviewItem = nullptr;
  QAction* ResetColumnsItem = nullptr;
  QAction* GroupingItem = nullptr;  // "Grouping"
  GridView* GroupGrid = nullptr;
  QMenu* GroupMenu = nullptr;
  QMenu* ExportToMenu = nullptr;
  QAction* GroupWorkbookItem = nullptr;
  QAction* GroupHtmlItem = nullptr;
  QAction* GroupPreviewItem = nullptr;
  QTabWidget* RawTabs = nullptr;
  QComboBox* RawFilterColumnChoice = nullptr;
  QComboBox* RawFilterOperatorChoice = nullptr;
  QComboBox* RawFilterValueChoice = nullptr;
  QRadioButton* RawFilterAsTextButton = nullptr;
  QRadioButton* RawFilterAsNumberButton = nullptr;
  QPushButton* RawFilterButton = nullptr;
  GridView* RawFilterGrid = nullptr;
  // Popup menus and the items whose state changes.
  QMenu* DataViewMenu = nullptr;
  QMenu* SpecialReportMenu = nullptr;                     // "Special Report"
  QMenu* QuestionnaireMenu = nullptr;  // "Advance Analysis Questionaire"
  QMenu* FilterMenu = nullptr;
  QMenu* RawMenu = nullptr;
  QMenu* AnalysisMenu = nullptr;
  QMenu* PageTabsMenu = nullptr;
  QAction* InsertIdItem = nullptr;
  QAction* ShowScanItem = nullptr;
  QAction* ShowCheckedScanItem = nullptr;
  QAction* SideBySideWorkbookItem = nullptr;
  QAction* FilterWorkbookItem = nullptr;
  QAction* RawWorkbookItem = nullptr;
  QAction* RawLinksItem = nullptr;
  QAction* SaveResultEvaluationItem = nullptr;
  QAction* QuestionAnalysisItem = nullptr;
  QAction* FilterForItem = nullptr;
  QAction* FilterPreviewItem = nullptr;
  QAction* PrintBy15Item = nullptr;
  QAction* PrintBy25Item = nullptr;
  // The item analyses and answer classes, with their menu items.
  AnalysisLink* Analyses = nullptr;
  // Statistics, answer lists, subject verification and questionnaires, and their windows.
  AnalysisCommands& Analysis() { return *analysis_; }
  ResultListWindows& ListViews() { return *listWindows_; }

 signals:
  // The window showed its state again (items added by other files follow it).
  void Refreshed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void ShowGrid(GridView* view, const StringGrid& grid);
  void PaintAnswers();
  void PaintScores();
  // Marks the raw rows that took another candidate's sheet of another page.
  void PaintRawMarks();
  StringGrid* ModelOf(GridView* view);
  bool GridOf(GridView* view, DataGrid& out) const;
  void BuildFilterPage(QWidget* page);
  void BuildRawPage();
  void BuildMenus();
  void LinkGrids();
  void ContextPopup(GridView* view, QMenu* menu, const QPoint& pos);
  void RefreshFilters();
  void RefreshAnalysis();

  DataWindowState& state_;
  DataCommands commands_;
  std::unique_ptr<DataCommandOutputs> defaultOutputs_;
  std::unique_ptr<AnalysisCommands> analysis_;
  std::unique_ptr<ResultListWindows> listWindows_;
  bool refreshing_ = false;
  bool previewAvailable_ = false;
  SiblingCataloguesDialog* siblingsDialog_ = nullptr;
};

}  // namespace qvr
