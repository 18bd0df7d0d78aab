// The Data window's construction: its widgets, the filter and raw pages, and its menus.
#include "results/data/ui/data_window.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QHeaderView>

#include "results/analysis/ui/list_windows.h"
#include "engine/core/files.h"
#include "results/commands/datafilters.h"
#include "results/data/ui/gridview.h"
#include "results/analysis/ui/analysis_windows.h"

namespace qvr {

namespace {

// Every result grid starts from this: no row or column headers, read-only and one cell selectable
// at a time. Row height goes through the vertical header's default section size, so each new row
// gets rowHeight pixels. Callers that need more (the weight row's editing, the raw grid's block
// selection) change the setting after this returns.
GridView* NewGrid(const char* name, int rowHeight) {
  auto* t = new GridView;
  t->setObjectName(name);
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(rowHeight);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  return t;
}

// An editable list whose shown text may differ from its items. addItems on an empty editable box
// makes item 0 current, so the divisor box would show "0". The setEditText that follows replaces
// that with "35", a value that is not among its items.
QComboBox* NewInput(const char* name, const QString& hint, const QStringList& items, const QString& text) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setEditable(true);
  c->addItems(items);
  c->setEditText(text);
  c->setToolTip(hint);
  return c;
}

// Unlike NewInput, the caller chooses whether the box is editable, and the shown text stays at the
// first item. The operator lists pass false, so only the listed operators can be picked.
QComboBox* NewList(const char* name, const QStringList& items, bool editable) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  return c;
}

}  // namespace

// Order matters here. BuildRawPage must run before the HideKeysBox connect, because that box is
// created there. BuildMenus must run after every grid and PageTabs exist, because it fits menus to
// them. Signals are connected only after the widgets have their starting values (edit texts,
// HideKeysBox checked), so building the window runs none of the handlers.
void DataWindow::BuildWidgets() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  PageTabs = new QTabWidget;
  // Object names keep the names the handlers and tests look the controls up by; the outer pages
  // put their tabs at the bottom.
  PageTabs->setObjectName("pcolah");
  PageTabs->setTabPosition(QTabWidget::South);
  outer->addWidget(PageTabs);
  // The window's status line, under its pages: what the scores on show rest on when the user
  // must know it (no answer key found, the key or the weights not read), shown while it has
  // something to say. Message boxes go; the key row and the score column stay in sight
  // without a word of their own.
  StatusLine = new QLabel;
  StatusLine->setObjectName("DataStatus");
  StatusLine->setWordWrap(true);
  StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StatusLine->setContentsMargins(4, 2, 4, 2);
  // Hidden at first; it is shown only while there is something to say.
  StatusLine->hide();
  outer->addWidget(StatusLine);

  // ---- "Data View"
  DataViewPage = new QWidget;
  DataViewPage->setObjectName("ts1");
  auto* dataLayout = new QVBoxLayout(DataViewPage);
  DataViewBar = new QToolBar;
  DataViewBar->setObjectName("ToolBar2");
  OpenDataItem = DataViewBar->addAction("Open Data File");
  OpenDataItem->setObjectName("tbOpenData");
  PrintPreviewItem = DataViewBar->addAction("Print Preview");
  PrintPreviewItem->setObjectName("tbPrintx");
  // Disabled and hidden items here are switched on elsewhere; SetPreviewAvailable governs the
  // preview and export items.
  PrintPreviewItem->setEnabled(false);
  ScoreInputsItem = DataViewBar->addAction("Scoring");
  ScoreInputsItem->setObjectName("tbScore");
  ScoreInputsItem->setVisible(false);
  HtmlViewItem = DataViewBar->addAction("HTML View");
  HtmlViewItem->setObjectName("tbHTMLView");
  HtmlViewItem->setVisible(false);
  SaveScoresItem = DataViewBar->addAction("Save HAS");
  SaveScoresItem->setObjectName("saveHAS");
  LimitButton = new QPushButton("Limit=");
  LimitButton->setObjectName("LimitButton");
  // LimitButton is a widget in the tool bar, not an action; its click is wired below to
  // EditItemLimit.
  DataViewBar->addWidget(LimitButton);
  AnswerKeyItem = DataViewBar->addAction("Answer Key");
  AnswerKeyItem->setObjectName("ToolButton1");
  connect(AnswerKeyItem, &QAction::triggered, this, [this] { EditAnswerKey(); });
  dataLayout->addWidget(DataViewBar);

  DataViewTabs = new QTabWidget;
  DataViewTabs->setObjectName("pcDataView");
  DataViewTabs->setTabPosition(QTabWidget::South);
  dataLayout->addWidget(DataViewTabs, 1);
  // The vertical splitter puts the answer-analysis box under the grids panel. Because the box
  // starts hidden, the grids take the whole page until the analysis is shown.
  AnalysisSplitter = new QSplitter(Qt::Vertical);
  AnalysisSplitter->setObjectName("Splitter3");
  DataViewPanel = new QWidget;
  DataViewPanel->setObjectName("Panel_DataView");
  AnalysisSplitter->addWidget(DataViewPanel);
  AnswerAnalysisBox = new QGroupBox("      Question Answer Analysis");
  AnswerAnalysisBox->setObjectName("BoxAnalis");
  auto* boxLayout = new QVBoxLayout(AnswerAnalysisBox);
  CloseAnalysisButton = new QPushButton("x");
  CloseAnalysisButton->setObjectName("Button2");
  // The box's only control besides its grid is this narrow close button at its right edge.
  CloseAnalysisButton->setMaximumWidth(24);
  boxLayout->addWidget(CloseAnalysisButton, 0, Qt::AlignRight);
  AnswerAnalysisGrid = NewGrid("sgAnalis", 18);
  boxLayout->addWidget(AnswerAnalysisGrid, 1);
  AnswerAnalysisBox->hide();
  AnalysisSplitter->addWidget(AnswerAnalysisBox);
  // Tab order matters: "Data" is index 0 and the filter page is index 1, which the "Filtering For
  // ..." item switches to.
  DataViewTabs->addTab(AnalysisSplitter, "Data");
  auto* filterPage = new QWidget;
  filterPage->setObjectName("tsFilter");
  BuildFilterPage(filterPage);
  DataViewTabs->addTab(filterPage, "      Filter   ");

  // The ID, answer and score grids stand in one row of a grid layout, under the row of the
  // weights: they begin at one height and are equally high, each with its sideways scroll bar
  // always in place, so the same sheets fit in all three and every sheet's ID, answers and
  // score stay on one line down to the last sheet.
  auto* panels = new QGridLayout(DataViewPanel);
  // Grid rows are shared by the three columns: row 0 holds the titles, row 1 the weights, row 2
  // the grids, row 3 the check boxes and score inputs, and row 4 the hidden score panel.
  panels->addWidget(new QLabel("ID"), 0, 0);
  IdGrid = NewGrid("sgid", 20);
  panels->addWidget(IdGrid, 2, 0);

  panels->addWidget(new QLabel("        Scanning Result             "), 0, 1);
  WeightRow = NewGrid("sgbobot", 20);
  // The weights scroll sideways with the answers; no scroll bar of their own takes their room.
  WeightRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  WeightRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The only grid that accepts typing. A double click or the edit key opens a cell; the other
  // grids keep NoEditTriggers from NewGrid.
  WeightRow->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  AnswerGrid = NewGrid("sghasil", 20);
  // The weight row ends where the answers' scroll bar begins: both show the same columns.
  AnswerGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* weights = new QHBoxLayout;
  // The right margin equals the answer grid's vertical scroll bar width. With that margin, the
  // weight row's visible width matches the answers' viewport and their columns line up.
  weights->setContentsMargins(0, 0, AnswerGrid->verticalScrollBar()->sizeHint().width(), 0);
  weights->addWidget(WeightRow);
  panels->addLayout(weights, 1, 1);
  panels->addWidget(AnswerGrid, 2, 1);
  auto* checks = new QHBoxLayout;
  AllWeightRowsBox = new QCheckBox;
  AllWeightRowsBox->setObjectName("CheckBox1tamrel");
  // Hidden at start; its toggle fits the weight grid's height through FitWeightRows.
  AllWeightRowsBox->hide();
  checks->addWidget(AllWeightRowsBox);
  ScoringBox = new QCheckBox("Scoring");
  ScoringBox->setObjectName("Scored");
  AntiMinusBox = new QCheckBox("AntiMinus");
  AntiMinusBox->setObjectName("AntiMInus");
  ByCodeBox = new QCheckBox("ByCode");
  ByCodeBox->setObjectName("ByKode1");
  checks->addWidget(ScoringBox);
  checks->addWidget(AntiMinusBox);
  checks->addWidget(ByCodeBox);
  checks->addStretch();
  panels->addLayout(checks, 3, 1);

  ScoreTitleLabel = new QLabel(" Final Score");
  ScoreTitleLabel->setObjectName("stindeks");
  panels->addWidget(ScoreTitleLabel, 0, 2);
  ScoreGrid = NewGrid("sgindeks", 20);
  for (GridView* grid : {IdGrid, AnswerGrid, ScoreGrid}) grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  panels->addWidget(ScoreGrid, 2, 2);
  ScoreInputSpacer = new QWidget;
  ScoreInputSpacer->setObjectName("sbidon2");
  auto* inputs = new QHBoxLayout(ScoreInputSpacer);
  inputs->setContentsMargins(0, 0, 0, 0);
  // The score inputs are editable, so any value can be typed; the lists only offer common ones.
  // The starting texts are 1 for right, 0 for wrong and 35 for the divisor.
  RightScoreChoice = NewInput("ebbenar", "True Score", {"1", "2", "3", "4", "5", "6", "7", "8"}, "1");
  WrongScoreChoice = NewInput("ebsalah", "False Score", {"0", "-1", "-2", "-3", "-4", "-5", "-6", "-7"}, "0");
  DivisorChoice = NewInput("enMaks", "Divisor = 100", {"0", "-1", "-2", "-3", "-4", "-5", "-6"}, "35");
  inputs->addWidget(RightScoreChoice);
  inputs->addWidget(WrongScoreChoice);
  inputs->addWidget(DivisorChoice);
  panels->addWidget(ScoreInputSpacer, 3, 2);
  ScoreInputPanel = new QWidget;
  ScoreInputPanel->setObjectName("Panel5");
  ScoreInputPanel->hide();
  panels->addWidget(ScoreInputPanel, 4, 2);
  // Only the grid row grows with the window. The columns share extra width 2:5:2, so the answers
  // get the widest share and the ID and score columns get equal shares.
  panels->setRowStretch(2, 1);
  panels->setColumnStretch(0, 2);
  panels->setColumnStretch(1, 5);
  panels->setColumnStretch(2, 2);
  // The data view is added first and the raw page second, so ShowPage(0) shows "Data View" and
  // ShowPage(1) shows "Raw".
  PageTabs->addTab(DataViewPage, "Data View");

  BuildRawPage();
  PageTabs->addTab(RawPage, "Raw");
  BuildMenus();
  LinkGrids();
  // These paint steps run once, after the grids and menus exist.
  PaintAnswers();
  PaintScores();
  PaintRawMarks();

  connect(OpenDataItem, &QAction::triggered, this, [this] { OpenDataFile(); });
  // "Save HAS" says what it did: where the list went, or (WriteHasFile) why none was written.
  connect(SaveScoresItem, &QAction::triggered, this, [this] {
    // The status shows a path only when WriteHasFile returns true; on false nothing is added here.
    if (state_.WriteHasFile()) state_.Host().ShowStatus("Written: " + state_.HasFilePath().string());
  });
  connect(LimitButton, &QPushButton::clicked, this, [this] {
    // EditItemLimit may be left unset; the window is shown again either way.
    if (EditItemLimit) EditItemLimit();
    Refresh();
  });
  connect(ScoringBox, &QCheckBox::toggled, this, [this] { ToggleScoring(); });
  connect(AntiMinusBox, &QCheckBox::toggled, this, [this] { ToggleAntiMinus(); });
  connect(ByCodeBox, &QCheckBox::toggled, this, [this] { ToggleByCode(); });
  connect(HideKeysBox, &QCheckBox::toggled, this, [this] { ToggleKeyRows(); });
  for (QComboBox* box : {RightScoreChoice, WrongScoreChoice, DivisorChoice})
    connect(box, &QComboBox::currentTextChanged, this, [this, box] { ScoreInputChanged(box); });
  connect(PrintPreviewItem, &QAction::triggered, this, [this] { PreviewScores(); });
  connect(ScoreInputsItem, &QAction::triggered, this, [this] { ToggleScoreInputs(); });
  // The HTML build goes straight to the commands; unlike the preview, it has no window handler.
  connect(HtmlViewItem, &QAction::triggered, this, [this] { commands_.BuildScoreHtml(); });
  connect(AllWeightRowsBox, &QCheckBox::toggled, this, &DataWindow::FitWeightRows);
  // Any page change, in either direction, rebuilds the raw filter's column list.
  connect(PageTabs, &QTabWidget::currentChanged, this, [this] { ShowRawFilterColumns(); });
  connect(CloseAnalysisButton, &QPushButton::clicked, this, [this] {
    // Hiding happens in the commands' state first; RefreshAnalysis then shows that state.
    commands_.HideAnswerAnalysis();
    RefreshAnalysis();
  });
  // A weight typed into the weight grid is kept in the template and re-scores at once.
  connect(WeightRow, &GridView::cellChanged, this, [this] {
    // Skipped while refreshing_ is set, so cell changes made while the window fills the grid do
    // not save weights or re-score.
    if (refreshing_) return;
    SaveWeightsAndRescore();
  });
  connect(WeightRow, &GridView::currentCellChanged, this, [this] {
    // Moving to another cell also saves. A value typed and then left by selecting a neighbour is
    // kept even without a cellChanged.
    if (!refreshing_) SaveWeightsAndRescore();
  });
  // A press on a weight cell (the Scoring Manager of a project with codes): see eventFilter.
  WeightRow->viewport()->installEventFilter(this);
}

void DataWindow::BuildFilterPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* query = new QGroupBox("Query");
  query->setObjectName("Query");
  auto* row = new QHBoxLayout(query);
  row->addWidget(new QLabel("Column"));
  FilterColumnChoice = NewList("cbfkolom", {}, true);
  row->addWidget(FilterColumnChoice, 1);
  // The data-view filter starts on "=", while the raw filter lists "like" first and starts on it;
  // each list's first item is its default.
  FilterOperatorChoice = NewList("cbfop", {"=", "<>", ">", "<", ">=", "<=", "like"}, false);
  row->addWidget(FilterOperatorChoice);
  FilterValueChoice = NewList("EfNilai", {}, true);
  row->addWidget(FilterValueChoice, 1);
  auto* as = new QGroupBox("As");
  auto* asRow = new QHBoxLayout(as);
  FilterAsTextButton = new QRadioButton("Text");
  FilterAsTextButton->setObjectName("AsText");
  // Text is the default comparison for the data-view filter; the two radio buttons share the "As"
  // box, so only one can be checked.
  FilterAsTextButton->setChecked(true);
  FilterAsNumberButton = new QRadioButton("Number");
  FilterAsNumberButton->setObjectName("AsNumber");
  asRow->addWidget(FilterAsTextButton);
  asRow->addWidget(FilterAsNumberButton);
  row->addWidget(as);
  FilterButton = new QPushButton("&Filter");
  FilterButton->setObjectName("bbfilter");
  row->addWidget(FilterButton);
  layout->addWidget(query);
  FilterGrid = NewGrid("sgfilter", 18);
  layout->addWidget(FilterGrid, 1);
  // Only the button runs the filter; changing a column, operator or value does not.
  connect(FilterButton, &QPushButton::clicked, this, [this] { FilterDataView(); });
}

void DataWindow::BuildRawPage() {
  RawPage = new QWidget;
  RawPage->setObjectName("TabRaw");
  auto* rawLayout = new QVBoxLayout(RawPage);
  RawBar = new QToolBar;
  RawBar->setObjectName("ToolBar1y");
  GroupingItem = RawBar->addAction("Grouping");
  GroupingItem->setObjectName("ToolButton2");
  connect(GroupingItem, &QAction::triggered, this, [this] { EditGroups(); });
  RawPreviewItem = RawBar->addAction("  Print Preview  ");
  RawPreviewItem->setObjectName("PrintPreviewRaw");
  RawPreviewItem->setVisible(false);
  ResetColumnsItem = RawBar->addAction("Reset");
  ResetColumnsItem->setObjectName("ToolButton4");
  HideKeysBox = new QCheckBox("Hide Keys");
  HideKeysBox->setObjectName("Hidekeys1");
  // Checked before its toggled signal is connected in BuildWidgets, so the first state does not
  // run ToggleKeyRows.
  HideKeysBox->setChecked(true);
  RawBar->addWidget(HideKeysBox);
  rawLayout->addWidget(RawBar);

  RawTabs = new QTabWidget;
  RawTabs->setObjectName("pcRaw");
  RawTabs->setTabPosition(QTabWidget::South);
  // The group grid sits below the raw pages, hidden until "Grouping" built it.
  auto* rawSplit = new QSplitter(Qt::Vertical);
  rawSplit->addWidget(RawTabs);
  // Grid and splitter come from the same parent layout; the group grid stays hidden until
  // "Grouping" builds it.
  GroupGrid = NewGrid("sgGROUP", 18);
  GroupGrid->hide();
  rawSplit->addWidget(GroupGrid);
  rawLayout->addWidget(rawSplit, 1);
  RawGrid = NewGrid("sgRAWDATA", 18);
  // "Verify" lists the sheets of a block of rows: the grid takes a selection of several.
  RawGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  RawTabs->addTab(RawGrid, "Raw Data");
  auto* page = new QWidget;
  page->setObjectName("pgRawFilter");
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  RawFilterColumnChoice = NewList("cbfKolom1", {}, true);
  row->addWidget(RawFilterColumnChoice, 1);
  RawFilterOperatorChoice = NewList("cbfOP1x", {"like", "=", "<>", ">", "<", ">=", "<="}, false);
  row->addWidget(RawFilterOperatorChoice);
  RawFilterValueChoice = NewList("EfNilai1", {}, true);
  row->addWidget(RawFilterValueChoice, 1);
  RawFilterAsTextButton = new QRadioButton("as Text");
  RawFilterAsTextButton->setObjectName("rgTypeText");
  RawFilterAsTextButton->setChecked(true);
  // These radio buttons share the page's row with no group box. Being auto-exclusive within their
  // common parent, they exclude each other and none of the data-view buttons.
  RawFilterAsNumberButton = new QRadioButton("as Number");
  RawFilterAsNumberButton->setObjectName("rgTypeNumber");
  row->addWidget(RawFilterAsTextButton);
  row->addWidget(RawFilterAsNumberButton);
  RawFilterButton = new QPushButton("&Filter");
  RawFilterButton->setObjectName("FilterRawdata1");
  row->addWidget(RawFilterButton);
  layout->addLayout(row);
  RawFilterGrid = NewGrid("sgFilter1", 18);
  layout->addWidget(RawFilterGrid, 1);
  RawTabs->addTab(page, "    Filter     ");

  connect(RawPreviewItem, &QAction::triggered, this, [this] { commands_.PreviewPopupGrid(); });
  connect(ResetColumnsItem, &QAction::triggered, this, [this] {
    // Columns are reset in the commands first, then the whole window is shown again.
    commands_.ResetRawColumns();
    Refresh();
  });
  connect(RawFilterButton, &QPushButton::clicked, this, [this] { FilterRawData(); });
}

void DataWindow::BuildMenus() {
  DataViewMenu = new QMenu(this);
  DataViewMenu->setObjectName("PopupMenuDataView");
  InsertIdItem = DataViewMenu->addAction("Insert New ID");
  InsertIdItem->setObjectName("InsertNewID1");
  InsertIdItem->setVisible(false);
  connect(InsertIdItem, &QAction::triggered, this, [this] {
    // The new row is added by the commands, and Refresh shows it in the grids.
    commands_.InsertIdRow();
    Refresh();
  });
  ShowScanItem = DataViewMenu->addAction("Show Scan Image");
  ShowScanItem->setObjectName("ShowScan1");
  ShowCheckedScanItem = DataViewMenu->addAction("Show Scan Image Checked");
  ShowCheckedScanItem->setObjectName("ShowScanImageChecked1");
  ShowCheckedScanItem->setVisible(false);
  connect(ShowCheckedScanItem, &QAction::triggered, this, [this] { commands_.ShowCheckedScanImage(); });
  SaveResultEvaluationItem = DataViewMenu->addAction("Save Result Evaluation");
  SaveResultEvaluationItem->setObjectName("SaveResultEvaluation1");
  QuestionAnalysisItem = DataViewMenu->addAction("Question Analysis");
  QuestionAnalysisItem->setObjectName("QuestionAnalisys1");
  FilterForItem = DataViewMenu->addAction("Filtering For ...");
  FilterForItem->setObjectName("Filter1");
  SideBySideWorkbookItem = DataViewMenu->addAction("Send2 MSexcel");
  SideBySideWorkbookItem->setObjectName("Send2MSexcel1");
  connect(SideBySideWorkbookItem, &QAction::triggered, this, [this] { commands_.SendSideBySideToWorkbook(); });
  connect(ShowScanItem, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });
  connect(SaveResultEvaluationItem, &QAction::triggered, this, [this] {
    // Snapshotting the grids must come first, so the evaluation saves what the grids hold at that
    // moment.
    state_.SnapshotResultGrids();
    state_.SaveResultEvaluation();
  });
  connect(QuestionAnalysisItem, &QAction::triggered, this, [this] { ShowQuestionAnswerAnalysis(); });
  // Statistics, lists, subject verification and questionnaires open windows of their own.
  analysis_ = std::make_unique<AnalysisCommands>(state_, commands_, ExeFolder());
  listWindows_ = std::make_unique<ResultListWindows>(*analysis_, this);
  // analysisItems and analysisRuns are parallel arrays: entry i of each belongs together, and the
  // loop counts only analysisItems. An entry added to one must be added to the other at the same
  // place.
  const std::pair<const char*, const char*> analysisItems[] = {
      {"Remedial1", "Remedial"},
      {"FullEmpty1", "Empty Answer"},
      {"MultipleAnswerCount1", "Multiple Answer Count"},
      {"WrongSubject1", "Subject Verification"},
      {"Statistik1", "Statistics"}};
  // views refers to the object owned by listWindows_, not to a local. The [&views] lambdas
  // therefore stay valid after this method returns, for as long as listWindows_ holds that object.
  ResultListWindows& views = *listWindows_;
  const std::function<void()> analysisRuns[] = {
      [&views] { views.ShowRemedialList(); }, [&views] { views.ShowEmptyAnswers(); },
      [&views] { views.ShowMultipleAnswers(); }, [&views] { views.CheckSubjects(); },
      [&views] { views.ShowStatistics(); }};
  for (size_t i = 0; i < std::size(analysisItems); ++i) {
    QAction* item = DataViewMenu->addAction(analysisItems[i].second);
    item->setObjectName(analysisItems[i].first);
    connect(item, &QAction::triggered, this, analysisRuns[i]);
  }
  QMenu* questionnaires = DataViewMenu->addMenu("Advance Analysis Questionaire");
  questionnaires->setObjectName("AdvanceAnalysisQuestionaire2");
  QuestionnaireMenu = questionnaires;
  // The same parallel-array rule holds for patternItems and patternRuns, in the questionnaire
  // submenu.
  const std::pair<const char*, const char*> patternItems[] = {
      {"Pattern1", "Pattern 1"}, {"Pattern2", "Pattern 2"}, {"WEK1", "Pattern 3"}};
  const std::function<void()> patternRuns[] = {[&views] { views.AnalyseQuestionnaireSummary(); },
                                               [&views] { views.AnalyseQuestionnaireByGroup(); },
                                               [&views] { views.AnalyseQuestionnaireCounts(); }};
  for (size_t i = 0; i < std::size(patternItems); ++i) {
    QAction* item = questionnaires->addAction(patternItems[i].second);
    item->setObjectName(patternItems[i].first);
    connect(item, &QAction::triggered, this, patternRuns[i]);
  }
  connect(FilterForItem, &QAction::triggered, this, [this] {
    commands_.FilterForClickedValue();
    RefreshFilters();
    // Index 1 is the filter page added in BuildWidgets, so the filtered rows are shown at once.
    DataViewTabs->setCurrentIndex(1);
  });
  // The item analyses and answer classes.
  Analyses = AddAnalysisItems(*this, DataViewMenu);

  FilterMenu = new QMenu(this);
  FilterMenu->setObjectName("PopupMenuFilter");
  QAction* show = FilterMenu->addAction("Show Scan Image");
  show->setObjectName("MenuItem4");
  FilterWorkbookItem = FilterMenu->addAction("Send2 MSexcel");
  FilterWorkbookItem->setObjectName("MenuItem5");
  connect(FilterWorkbookItem, &QAction::triggered, this, [this] { commands_.SendFilterGridToWorkbook(); });
  FilterPreviewItem = FilterMenu->addAction("Print Preview");
  FilterPreviewItem->setObjectName("PrintPreview");
  FilterPreviewItem->setVisible(false);
  // The filter and raw menus run the same scan-image command as the data view's menu; the commands
  // decide which row was clicked.
  connect(show, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });
  connect(FilterPreviewItem, &QAction::triggered, this, [this] { commands_.PreviewFilterGrid(); });

  RawMenu = new QMenu(this);
  RawMenu->setObjectName("PopupMenuRawData");
  QAction* rawShow = RawMenu->addAction("Show Scan Image");
  rawShow->setObjectName("MenuItem1");
  RawWorkbookItem = RawMenu->addAction("Send2 XL");
  RawWorkbookItem->setObjectName("MenuItem3");
  connect(RawWorkbookItem, &QAction::triggered, this, [this] { commands_.SendRawGridToWorkbook(); });
  RawLinksItem = RawMenu->addAction("Send2 XL-Ref");
  RawLinksItem->setObjectName("XLHTM1");
  connect(RawLinksItem, &QAction::triggered, this, [this] { commands_.SendRawGridWithLinks(); });
  connect(rawShow, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });

  AnalysisMenu = new QMenu(this);
  AnalysisMenu->setObjectName("PopupMenuAnalisis");
  // Both print items act on the analysis grid through the commands; they differ only in the number
  // of columns per page.
  PrintBy15Item = AnalysisMenu->addAction("Print per 15 columns");
  PrintBy15Item->setObjectName("Print15");
  PrintBy25Item = AnalysisMenu->addAction("Print per 25 columns ");
  PrintBy25Item->setObjectName("Print25");
  connect(PrintBy15Item, &QAction::triggered, this, [this] { commands_.PrintAnalysisBy15(); });
  connect(PrintBy25Item, &QAction::triggered, this, [this] { commands_.PrintAnalysisBy25(); });

  // The group grid's menu.
  GroupMenu = new QMenu(this);
  GroupMenu->setObjectName("PopupMenuGroup");
  QAction* groupShow = GroupMenu->addAction("Show Scan Image");
  groupShow->setObjectName("MenuItem2");
  connect(groupShow, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });
  // Export actions go into the submenu, and OrderGroupMenu later orders the submenu and this menu
  // by object name.
  ExportToMenu = GroupMenu->addMenu("Export to ...");
  ExportToMenu->setObjectName("Exportto1");
  GroupWorkbookItem = ExportToMenu->addAction("Export to  MS Excel");
  GroupWorkbookItem->setObjectName("MenuItem8");
  connect(GroupWorkbookItem, &QAction::triggered, this, [this] { commands_.SendGroupGridToWorkbook(); });
  GroupHtmlItem = ExportToMenu->addAction("Export  to HTML");
  GroupHtmlItem->setObjectName("ExporttoHTML1");
  connect(GroupHtmlItem, &QAction::triggered, this, [this] { commands_.BuildResultHtml(); });
  GroupPreviewItem = GroupMenu->addAction("Preview");
  GroupPreviewItem->setObjectName("Preview1");
  connect(GroupPreviewItem, &QAction::triggered, this, [this] { commands_.PreviewGroupGrid(); });

  // The weight grid's menu: "Proceed" scores again; "Save Score / No" (hidden) keeps the
  // weights and score inputs in the template.
  WeightMenu = new QMenu(this);
  WeightMenu->setObjectName("PopupMenubOBOT");
  SaveScoreSettingsItem = WeightMenu->addAction("Save Score / No");
  SaveScoreSettingsItem->setObjectName("SaveScoreNo1");
  SaveScoreSettingsItem->setVisible(false);
  connect(SaveScoreSettingsItem, &QAction::triggered, this, [this] { state_.SaveScoreSettings(); });
  ProceedItem = WeightMenu->addAction("Proceed");
  ProceedItem->setObjectName("Proceed1");
  connect(ProceedItem, &QAction::triggered, this, [this] {
    state_.ScoreProject();
    Refresh();
  });
  // For a scroll area, the requested position is in viewport coordinates, so it is mapped through
  // the viewport, not the view.
  WeightRow->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(WeightRow, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { WeightMenu->popup(WeightRow->viewport()->mapToGlobal(pos)); });

  PageTabsMenu = new QMenu(this);
  PageTabsMenu->setObjectName("PopupMenupPageKontrol");
  const std::pair<const char*, QTabWidget::TabPosition> tabs[4] = {
      {"Top Tab", QTabWidget::North},
      {"Left Tab", QTabWidget::West},
      {"Bottom Tab", QTabWidget::South},
      {"Right Tab", QTabWidget::East}};
  // names[i] goes with tabs[i]; each action gets its own tab position captured by value.
  const char* names[4] = {"toptab1", "LeftTab1", "BottomTab1", "RightTab1"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = PageTabsMenu->addAction(tabs[i].first);
    a->setObjectName(names[i]);
    const QTabWidget::TabPosition where = tabs[i].second;
    connect(a, &QAction::triggered, this, [this, where] { PageTabs->setTabPosition(where); });
  }
  // Only the tab bar carries this menu; a right click on a page's contents opens that grid's own
  // menu instead.
  PageTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PageTabs->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PageTabsMenu->popup(PageTabs->tabBar()->mapToGlobal(pos)); });

  // Three data-view grids share one menu. ContextPopup gets the view as well, so one menu can act
  // on whichever grid was pressed.
  const std::pair<GridView*, QMenu*> popups[] = {
      {IdGrid, DataViewMenu},     {AnswerGrid, DataViewMenu}, {ScoreGrid, DataViewMenu},
      {FilterGrid, FilterMenu},   {RawFilterGrid, FilterMenu}, {RawGrid, RawMenu}, {GroupGrid, GroupMenu},
      {AnswerAnalysisGrid, AnalysisMenu}};
  for (const auto& popup : popups) {
    // Plain copies: clang 14 cannot capture a structured binding in a lambda.
    auto* const view = popup.first;
    auto* const menu = popup.second;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, menu](const QPoint& pos) { ContextPopup(view, menu, pos); });
  }
}

// This must run after BuildMenus and after any other code that adds items, because it uses
// GroupMenu, ExportToMenu and DataViewMenu. Each call also makes a new "Special Report" submenu.
void DataWindow::OrderGroupMenu() {
  // The group menu's items stand in one order, whichever part of the window added them.
  auto order = [](QMenu* menu, std::initializer_list<const char*> names) {
    // Each named item found is moved to the end in list order. Items not named keep their order
    // ahead of them, and names not present are skipped. Example: [A, Preview1, MenuItem2] with
    // {MenuItem2, Preview1} becomes [A, Preview1, MenuItem2] and then [A, MenuItem2, Preview1].
    for (const char* name : names)
      for (QAction* a : menu->actions())
        if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name)) {
          menu->removeAction(a);
          menu->addAction(a);
          break;
        }
  };
  order(ExportToMenu, {"SavetoText1", "MenuItem8", "ExporttoDBF1", "ExporttoXML1", "ExporttoHTML1", "ExportCustom1"});
  order(GroupMenu, {"MenuItem2", "Exportto1", "Saveto1", "SaveasHAS1", "Preview1"});
  // The data view's menu likewise; the list reports go in "Special Report".
  SpecialReportMenu = new QMenu("Special Report", DataViewMenu);
  SpecialReportMenu->setObjectName("Analysis1");
  // The three list reports move from the data view's menu into "Special Report", which is then
  // added and placed as "Analysis1" by the ordering below.
  for (const char* name : {"FullEmpty1", "MultipleAnswerCount1", "WrongSubject1"})
    for (QAction* a : DataViewMenu->actions())
      if (a->objectName() == name) {
        DataViewMenu->removeAction(a);
        SpecialReportMenu->addAction(a);
        break;
      }
  DataViewMenu->addMenu(SpecialReportMenu);
  order(DataViewMenu,
        {"InsertNewID1", "ShowScan1", "ShowScanImageChecked1", "SaveResultEvaluation1", "SaveIDFinalScore1",
         "QuestionAnalisys1", "newqueionanalys1", "newqueionanalys2", "Remedial1", "Analysis1", "Filter1",
         "Send2MSexcel1", "set_range", "Rangetruefalse1", "JumlahGRoupKuesioner1", "Ujiananalisis1",
         "AdvanceAnalysisQuestionaire2", "Statistik1", "CBT1"});
}

}  // namespace qvr
