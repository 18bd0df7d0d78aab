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
  void FollowPageChange();
  void ToggleScoreInputs();
  // Gives the weight grid the height of its shown rows, and the spacers beside it the same.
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
  QTabWidget* pcolah = nullptr;
  QWidget* ts1 = nullptr;
  QWidget* TabRaw = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QAction* tbOpenData = nullptr;
  QAction* saveHAS = nullptr;
  QPushButton* LimitButton = nullptr;
  QAction* ToolButton1 = nullptr;  // "Answer Key"
  QWidget* Panel_DataView = nullptr;
  GridView* sgid = nullptr;
  GridView* sgbobot = nullptr;
  GridView* sghasil = nullptr;
  GridView* sgindeks = nullptr;
  GridView* sgRAWDATA = nullptr;
  QCheckBox* Scored = nullptr;
  QCheckBox* AntiMInus = nullptr;
  QCheckBox* ByKode1 = nullptr;
  QCheckBox* Hidekeys1 = nullptr;
  QLabel* stindeks = nullptr;
  QWidget* sbidon2 = nullptr;
  QWidget* sbidon1 = nullptr;       // spacer above sgid while the weight row shows
  QWidget* sbidon1Score = nullptr;  // spacer above sgindeks likewise
  QMenu* PopupMenubOBOT = nullptr;
  QAction* SaveScoreNo1 = nullptr;
  QAction* Proceed1 = nullptr;
  QComboBox* ebbenar = nullptr;
  QComboBox* ebsalah = nullptr;
  QComboBox* enMaks = nullptr;
  QAction* tbPrintx = nullptr;
  QAction* tbScore = nullptr;
  QAction* tbHTMLView = nullptr;
  QCheckBox* CheckBox1tamrel = nullptr;
  QWidget* Panel5 = nullptr;
  // Data view: its pages, the filter ("Query") and the question answer analysis box.
  QTabWidget* pcDataView = nullptr;
  QComboBox* cbfkolom = nullptr;
  QComboBox* cbfop = nullptr;
  QComboBox* EfNilai = nullptr;
  QRadioButton* AsText = nullptr;
  QRadioButton* AsNumber = nullptr;
  QPushButton* bbfilter = nullptr;
  GridView* sgfilter = nullptr;
  QSplitter* Splitter3 = nullptr;
  QWidget* BoxAnalis = nullptr;
  GridView* sgAnalis = nullptr;
  QPushButton* Button2 = nullptr;
  // Raw page: its tool bar, pages and filter.
  QToolBar* ToolBar1y = nullptr;
  QAction* PrintPreviewRaw = nullptr;
  QAction* ToolButton4 = nullptr;
  QAction* ToolButton2 = nullptr;  // "Grouping"
  GridView* sgGROUP = nullptr;
  QMenu* PopupMenuGroup = nullptr;
  QMenu* Exportto1 = nullptr;
  QAction* MenuItem8 = nullptr;
  QAction* ExporttoHTML1 = nullptr;
  QAction* Preview1 = nullptr;
  QTabWidget* pcRaw = nullptr;
  QComboBox* cbfKolom1 = nullptr;
  QComboBox* cbfOP1x = nullptr;
  QComboBox* EfNilai1 = nullptr;
  QRadioButton* rgTypeText = nullptr;
  QRadioButton* rgTypeNumber = nullptr;
  QPushButton* FilterRawdata1 = nullptr;
  GridView* sgFilter1 = nullptr;
  // Popup menus and the items whose state changes.
  QMenu* PopupMenuDataView = nullptr;
  QMenu* Analysis1 = nullptr;                     // "Special Report"
  QMenu* AdvanceAnalysisQuestionaire2 = nullptr;  // "Advance Analysis Questionaire"
  QMenu* PopupMenuFilter = nullptr;
  QMenu* PopupMenuRawData = nullptr;
  QMenu* PopupMenuAnalisis = nullptr;
  QMenu* PopupMenupPageKontrol = nullptr;
  QAction* InsertNewID1 = nullptr;
  QAction* ShowScan1 = nullptr;
  QAction* ShowScanImageChecked1 = nullptr;
  QAction* Send2MSexcel1 = nullptr;
  QAction* MenuItem5 = nullptr;
  QAction* MenuItem3 = nullptr;
  QAction* XLHTM1 = nullptr;
  QAction* SaveResultEvaluation1 = nullptr;
  QAction* QuestionAnalisys1 = nullptr;
  QAction* Filter1 = nullptr;
  QAction* PrintPreview = nullptr;
  QAction* Print15 = nullptr;
  QAction* Print25 = nullptr;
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
  SiblingCataloguesDialog* addKatalog_ = nullptr;
};

}  // namespace qvr
