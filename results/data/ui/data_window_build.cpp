// The Data window's construction: its widgets, the filter and raw pages, and its menus.
#include "results/data/ui/data_window.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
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

QComboBox* NewInput(const char* name, const QString& hint, const QStringList& items, const QString& text) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setEditable(true);
  c->addItems(items);
  c->setEditText(text);
  c->setToolTip(hint);
  return c;
}

QComboBox* NewList(const char* name, const QStringList& items, bool editable) {
  auto* c = new QComboBox;
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  return c;
}

}  // namespace

void DataWindow::BuildWidgets() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pcolah = new QTabWidget;
  pcolah->setObjectName("pcolah");
  pcolah->setTabPosition(QTabWidget::South);
  outer->addWidget(pcolah);

  // ---- "Data View"
  ts1 = new QWidget;
  ts1->setObjectName("ts1");
  auto* dataLayout = new QVBoxLayout(ts1);
  ToolBar2 = new QToolBar;
  ToolBar2->setObjectName("ToolBar2");
  tbOpenData = ToolBar2->addAction("Open Data File");
  tbOpenData->setObjectName("tbOpenData");
  tbPrintx = ToolBar2->addAction("Print Preview");
  tbPrintx->setObjectName("tbPrintx");
  tbPrintx->setEnabled(false);
  tbScore = ToolBar2->addAction("Scoring");
  tbScore->setObjectName("tbScore");
  tbScore->setVisible(false);
  tbHTMLView = ToolBar2->addAction("HTML View");
  tbHTMLView->setObjectName("tbHTMLView");
  tbHTMLView->setVisible(false);
  saveHAS = ToolBar2->addAction("Save HAS");
  saveHAS->setObjectName("saveHAS");
  LimitButton = new QPushButton("Limit=");
  LimitButton->setObjectName("LimitButton");
  ToolBar2->addWidget(LimitButton);
  ToolButton1 = ToolBar2->addAction("Answer Key");
  ToolButton1->setObjectName("ToolButton1");
  connect(ToolButton1, &QAction::triggered, this, [this] { EditAnswerKey(); });
  dataLayout->addWidget(ToolBar2);

  pcDataView = new QTabWidget;
  pcDataView->setObjectName("pcDataView");
  pcDataView->setTabPosition(QTabWidget::South);
  dataLayout->addWidget(pcDataView, 1);
  Splitter3 = new QSplitter(Qt::Vertical);
  Splitter3->setObjectName("Splitter3");
  Panel_DataView = new QWidget;
  Panel_DataView->setObjectName("Panel_DataView");
  auto* panels = new QHBoxLayout(Panel_DataView);
  Splitter3->addWidget(Panel_DataView);
  BoxAnalis = new QGroupBox("      Question Answer Analysis");
  BoxAnalis->setObjectName("BoxAnalis");
  auto* boxLayout = new QVBoxLayout(BoxAnalis);
  Button2 = new QPushButton("x");
  Button2->setObjectName("Button2");
  Button2->setMaximumWidth(24);
  boxLayout->addWidget(Button2, 0, Qt::AlignRight);
  sgAnalis = NewGrid("sgAnalis", 18);
  boxLayout->addWidget(sgAnalis, 1);
  BoxAnalis->hide();
  Splitter3->addWidget(BoxAnalis);
  pcDataView->addTab(Splitter3, "Data");
  auto* filterPage = new QWidget;
  filterPage->setObjectName("tsFilter");
  BuildFilterPage(filterPage);
  pcDataView->addTab(filterPage, "      Filter   ");

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("ID"));
  // While the weight row shows above the answers, a spacer of its height on either side
  // keeps every sheet's ID, answers and score on one line.
  sbidon1 = new QWidget;
  sbidon1->setObjectName("sbidon1");
  sbidon1->hide();
  left->addWidget(sbidon1);
  sgid = NewGrid("sgid", 20);
  left->addWidget(sgid, 1);
  panels->addLayout(left, 2);

  auto* middle = new QVBoxLayout;
  middle->addWidget(new QLabel("        Scanning Result             "));
  sgbobot = NewGrid("sgbobot", 20);
  // The weights scroll sideways with the answers; no scroll bar of their own takes their room.
  sgbobot->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgbobot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgbobot->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  middle->addWidget(sgbobot);
  sghasil = NewGrid("sghasil", 20);
  middle->addWidget(sghasil, 1);
  auto* checks = new QHBoxLayout;
  CheckBox1tamrel = new QCheckBox;
  CheckBox1tamrel->setObjectName("CheckBox1tamrel");
  CheckBox1tamrel->hide();
  checks->addWidget(CheckBox1tamrel);
  Scored = new QCheckBox("Scoring");
  Scored->setObjectName("Scored");
  AntiMInus = new QCheckBox("AntiMinus");
  AntiMInus->setObjectName("AntiMInus");
  ByKode1 = new QCheckBox("ByCode");
  ByKode1->setObjectName("ByKode1");
  checks->addWidget(Scored);
  checks->addWidget(AntiMInus);
  checks->addWidget(ByKode1);
  checks->addStretch();
  middle->addLayout(checks);
  panels->addLayout(middle, 5);

  auto* right = new QVBoxLayout;
  stindeks = new QLabel(" Final Score");
  stindeks->setObjectName("stindeks");
  right->addWidget(stindeks);
  sbidon1Score = new QWidget;
  sbidon1Score->setObjectName("sbidon1Score");
  sbidon1Score->hide();
  right->addWidget(sbidon1Score);
  sgindeks = NewGrid("sgindeks", 20);
  right->addWidget(sgindeks, 1);
  sbidon2 = new QWidget;
  sbidon2->setObjectName("sbidon2");
  auto* inputs = new QHBoxLayout(sbidon2);
  inputs->setContentsMargins(0, 0, 0, 0);
  ebbenar = NewInput("ebbenar", "True Score", {"1", "2", "3", "4", "5", "6", "7", "8"}, "1");
  ebsalah = NewInput("ebsalah", "False Score", {"0", "-1", "-2", "-3", "-4", "-5", "-6", "-7"}, "0");
  enMaks = NewInput("enMaks", "Divisor = 100", {"0", "-1", "-2", "-3", "-4", "-5", "-6"}, "35");
  inputs->addWidget(ebbenar);
  inputs->addWidget(ebsalah);
  inputs->addWidget(enMaks);
  right->addWidget(sbidon2);
  Panel5 = new QWidget;
  Panel5->setObjectName("Panel5");
  Panel5->hide();
  right->addWidget(Panel5);
  panels->addLayout(right, 2);
  pcolah->addTab(ts1, "Data View");

  BuildRawPage();
  pcolah->addTab(TabRaw, "Raw");
  BuildMenus();
  LinkGrids();
  PaintAnswers();
  PaintScores();

  connect(tbOpenData, &QAction::triggered, this, [this] { OpenDataFile(); });
  connect(saveHAS, &QAction::triggered, this, [this] { state_.WriteHasFile(); });
  connect(LimitButton, &QPushButton::clicked, this, [this] {
    if (EditItemLimit) EditItemLimit();
    Refresh();
  });
  connect(Scored, &QCheckBox::toggled, this, [this] { ToggleScoring(); });
  connect(AntiMInus, &QCheckBox::toggled, this, [this] { ToggleAntiMinus(); });
  connect(ByKode1, &QCheckBox::toggled, this, [this] { ToggleByCode(); });
  connect(Hidekeys1, &QCheckBox::toggled, this, [this] { ToggleKeyRows(); });
  for (QComboBox* box : {ebbenar, ebsalah, enMaks})
    connect(box, &QComboBox::currentTextChanged, this, [this, box] { ScoreInputChanged(box); });
  connect(tbPrintx, &QAction::triggered, this, [this] { PreviewScores(); });
  connect(tbScore, &QAction::triggered, this, [this] { ToggleScoreInputs(); });
  connect(tbHTMLView, &QAction::triggered, this, [this] { commands_.BuildScoreHtml(); });
  connect(CheckBox1tamrel, &QCheckBox::toggled, this, &DataWindow::FitWeightRows);
  connect(pcolah, &QTabWidget::currentChanged, this, [this] { FollowPageChange(); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    commands_.HideAnswerAnalysis();
    RefreshAnalysis();
  });
  // A weight typed into the weight grid is kept in the template and re-scores at once.
  connect(sgbobot, &GridView::cellChanged, this, [this] {
    if (refreshing_) return;
    SaveWeightsAndRescore();
  });
  connect(sgbobot, &GridView::currentCellChanged, this, [this] {
    if (!refreshing_) SaveWeightsAndRescore();
  });
  // A press on a weight cell (the Scoring Manager of a project with codes): see eventFilter.
  sgbobot->viewport()->installEventFilter(this);
}

void DataWindow::BuildFilterPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* query = new QGroupBox("Query");
  query->setObjectName("Query");
  auto* row = new QHBoxLayout(query);
  row->addWidget(new QLabel("Column"));
  cbfkolom = NewList("cbfkolom", {}, true);
  row->addWidget(cbfkolom, 1);
  cbfop = NewList("cbfop", {"=", "<>", ">", "<", ">=", "<=", "like"}, false);
  row->addWidget(cbfop);
  EfNilai = NewList("EfNilai", {}, true);
  row->addWidget(EfNilai, 1);
  auto* as = new QGroupBox("As");
  auto* asRow = new QHBoxLayout(as);
  AsText = new QRadioButton("Text");
  AsText->setObjectName("AsText");
  AsText->setChecked(true);
  AsNumber = new QRadioButton("Number");
  AsNumber->setObjectName("AsNumber");
  asRow->addWidget(AsText);
  asRow->addWidget(AsNumber);
  row->addWidget(as);
  bbfilter = new QPushButton("&Filter");
  bbfilter->setObjectName("bbfilter");
  row->addWidget(bbfilter);
  layout->addWidget(query);
  sgfilter = NewGrid("sgfilter", 18);
  layout->addWidget(sgfilter, 1);
  connect(bbfilter, &QPushButton::clicked, this, [this] { FilterDataView(); });
}

void DataWindow::BuildRawPage() {
  TabRaw = new QWidget;
  TabRaw->setObjectName("TabRaw");
  auto* rawLayout = new QVBoxLayout(TabRaw);
  ToolBar1y = new QToolBar;
  ToolBar1y->setObjectName("ToolBar1y");
  ToolButton2 = ToolBar1y->addAction("Grouping");
  ToolButton2->setObjectName("ToolButton2");
  connect(ToolButton2, &QAction::triggered, this, [this] { EditGroups(); });
  PrintPreviewRaw = ToolBar1y->addAction("  Print Preview  ");
  PrintPreviewRaw->setObjectName("PrintPreviewRaw");
  PrintPreviewRaw->setVisible(false);
  ToolButton4 = ToolBar1y->addAction("Reset");
  ToolButton4->setObjectName("ToolButton4");
  Hidekeys1 = new QCheckBox("Hide Keys");
  Hidekeys1->setObjectName("Hidekeys1");
  Hidekeys1->setChecked(true);
  ToolBar1y->addWidget(Hidekeys1);
  rawLayout->addWidget(ToolBar1y);

  pcRaw = new QTabWidget;
  pcRaw->setObjectName("pcRaw");
  pcRaw->setTabPosition(QTabWidget::South);
  // The group grid sits below the raw pages, hidden until "Grouping" built it.
  auto* rawSplit = new QSplitter(Qt::Vertical);
  rawSplit->addWidget(pcRaw);
  sgGROUP = NewGrid("sgGROUP", 18);
  sgGROUP->hide();
  rawSplit->addWidget(sgGROUP);
  rawLayout->addWidget(rawSplit, 1);
  sgRAWDATA = NewGrid("sgRAWDATA", 18);
  // "Verify" lists the sheets of a block of rows: the grid takes a selection of several.
  sgRAWDATA->setSelectionMode(QAbstractItemView::ContiguousSelection);
  pcRaw->addTab(sgRAWDATA, "Raw Data");
  auto* page = new QWidget;
  page->setObjectName("pgRawFilter");
  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  cbfKolom1 = NewList("cbfKolom1", {}, true);
  row->addWidget(cbfKolom1, 1);
  cbfOP1x = NewList("cbfOP1x", {"like", "=", "<>", ">", "<", ">=", "<="}, false);
  row->addWidget(cbfOP1x);
  EfNilai1 = NewList("EfNilai1", {}, true);
  row->addWidget(EfNilai1, 1);
  rgTypeText = new QRadioButton("as Text");
  rgTypeText->setObjectName("rgTypeText");
  rgTypeText->setChecked(true);
  rgTypeNumber = new QRadioButton("as Number");
  rgTypeNumber->setObjectName("rgTypeNumber");
  row->addWidget(rgTypeText);
  row->addWidget(rgTypeNumber);
  FilterRawdata1 = new QPushButton("&Filter");
  FilterRawdata1->setObjectName("FilterRawdata1");
  row->addWidget(FilterRawdata1);
  layout->addLayout(row);
  sgFilter1 = NewGrid("sgFilter1", 18);
  layout->addWidget(sgFilter1, 1);
  pcRaw->addTab(page, "    Filter     ");

  connect(PrintPreviewRaw, &QAction::triggered, this, [this] { commands_.PreviewPopupGrid(); });
  connect(ToolButton4, &QAction::triggered, this, [this] {
    commands_.ResetRawColumns();
    Refresh();
  });
  connect(FilterRawdata1, &QPushButton::clicked, this, [this] { FilterRawData(); });
}

void DataWindow::BuildMenus() {
  PopupMenuDataView = new QMenu(this);
  PopupMenuDataView->setObjectName("PopupMenuDataView");
  InsertNewID1 = PopupMenuDataView->addAction("Insert New ID");
  InsertNewID1->setObjectName("InsertNewID1");
  InsertNewID1->setVisible(false);
  connect(InsertNewID1, &QAction::triggered, this, [this] {
    commands_.InsertIdRow();
    Refresh();
  });
  ShowScan1 = PopupMenuDataView->addAction("Show Scan Image");
  ShowScan1->setObjectName("ShowScan1");
  ShowScanImageChecked1 = PopupMenuDataView->addAction("Show Scan Image Checked");
  ShowScanImageChecked1->setObjectName("ShowScanImageChecked1");
  ShowScanImageChecked1->setVisible(false);
  connect(ShowScanImageChecked1, &QAction::triggered, this, [this] { commands_.ShowCheckedScanImage(); });
  SaveResultEvaluation1 = PopupMenuDataView->addAction("Save Result Evaluation");
  SaveResultEvaluation1->setObjectName("SaveResultEvaluation1");
  QuestionAnalisys1 = PopupMenuDataView->addAction("Question Analysis");
  QuestionAnalisys1->setObjectName("QuestionAnalisys1");
  Filter1 = PopupMenuDataView->addAction("Filtering For ...");
  Filter1->setObjectName("Filter1");
  Send2MSexcel1 = PopupMenuDataView->addAction("Send2 MSexcel");
  Send2MSexcel1->setObjectName("Send2MSexcel1");
  connect(Send2MSexcel1, &QAction::triggered, this, [this] { commands_.SendSideBySideToWorkbook(); });
  connect(ShowScan1, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });
  connect(SaveResultEvaluation1, &QAction::triggered, this, [this] {
    state_.SnapshotResultGrids();
    state_.SaveResultEvaluation();
  });
  connect(QuestionAnalisys1, &QAction::triggered, this, [this] { ShowQuestionAnswerAnalysis(); });
  // Statistics, lists, subject verification and questionnaires open windows of their own.
  analysis_ = std::make_unique<AnalysisCommands>(state_, commands_, ExeFolder());
  listWindows_ = std::make_unique<ResultListWindows>(*analysis_, this);
  const std::pair<const char*, const char*> analysisItems[] = {
      {"Remedial1", "Remedial"},
      {"FullEmpty1", "Empty Answer"},
      {"MultipleAnswerCount1", "Multiple Answer Count"},
      {"WrongSubject1", "Subject Verification"},
      {"Statistik1", "Statistics"}};
  ResultListWindows& views = *listWindows_;
  const std::function<void()> analysisRuns[] = {
      [&views] { views.ShowRemedialList(); }, [&views] { views.ShowEmptyAnswers(); },
      [&views] { views.ShowMultipleAnswers(); }, [&views] { views.CheckSubjects(); },
      [&views] { views.ShowStatistics(); }};
  for (size_t i = 0; i < std::size(analysisItems); ++i) {
    QAction* item = PopupMenuDataView->addAction(analysisItems[i].second);
    item->setObjectName(analysisItems[i].first);
    connect(item, &QAction::triggered, this, analysisRuns[i]);
  }
  QMenu* questionnaires = PopupMenuDataView->addMenu("Advance Analysis Questionaire");
  questionnaires->setObjectName("AdvanceAnalysisQuestionaire2");
  AdvanceAnalysisQuestionaire2 = questionnaires;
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
  connect(Filter1, &QAction::triggered, this, [this] {
    commands_.FilterForClickedValue();
    RefreshFilters();
    pcDataView->setCurrentIndex(1);
  });
  // The item analyses and answer classes.
  Analyses = AddAnalysisItems(*this, PopupMenuDataView);

  PopupMenuFilter = new QMenu(this);
  PopupMenuFilter->setObjectName("PopupMenuFilter");
  QAction* show = PopupMenuFilter->addAction("Show Scan Image");
  show->setObjectName("MenuItem4");
  MenuItem5 = PopupMenuFilter->addAction("Send2 MSexcel");
  MenuItem5->setObjectName("MenuItem5");
  connect(MenuItem5, &QAction::triggered, this, [this] { commands_.SendFilterGridToWorkbook(); });
  PrintPreview = PopupMenuFilter->addAction("Print Preview");
  PrintPreview->setObjectName("PrintPreview");
  PrintPreview->setVisible(false);
  connect(show, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });
  connect(PrintPreview, &QAction::triggered, this, [this] { commands_.PreviewFilterGrid(); });

  PopupMenuRawData = new QMenu(this);
  PopupMenuRawData->setObjectName("PopupMenuRawData");
  QAction* rawShow = PopupMenuRawData->addAction("Show Scan Image");
  rawShow->setObjectName("MenuItem1");
  MenuItem3 = PopupMenuRawData->addAction("Send2 XL");
  MenuItem3->setObjectName("MenuItem3");
  connect(MenuItem3, &QAction::triggered, this, [this] { commands_.SendRawGridToWorkbook(); });
  XLHTM1 = PopupMenuRawData->addAction("Send2 XL-Ref");
  XLHTM1->setObjectName("XLHTM1");
  connect(XLHTM1, &QAction::triggered, this, [this] { commands_.SendRawGridWithLinks(); });
  connect(rawShow, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });

  PopupMenuAnalisis = new QMenu(this);
  PopupMenuAnalisis->setObjectName("PopupMenuAnalisis");
  Print15 = PopupMenuAnalisis->addAction("Print per 15 columns");
  Print15->setObjectName("Print15");
  Print25 = PopupMenuAnalisis->addAction("Print per 25 columns ");
  Print25->setObjectName("Print25");
  connect(Print15, &QAction::triggered, this, [this] { commands_.PrintAnalysisBy15(); });
  connect(Print25, &QAction::triggered, this, [this] { commands_.PrintAnalysisBy25(); });

  // The group grid's menu.
  PopupMenuGroup = new QMenu(this);
  PopupMenuGroup->setObjectName("PopupMenuGroup");
  QAction* groupShow = PopupMenuGroup->addAction("Show Scan Image");
  groupShow->setObjectName("MenuItem2");
  connect(groupShow, &QAction::triggered, this, [this] { commands_.ShowScanImage(); });
  Exportto1 = PopupMenuGroup->addMenu("Export to ...");
  Exportto1->setObjectName("Exportto1");
  MenuItem8 = Exportto1->addAction("Export to  MS Excel");
  MenuItem8->setObjectName("MenuItem8");
  connect(MenuItem8, &QAction::triggered, this, [this] { commands_.SendGroupGridToWorkbook(); });
  ExporttoHTML1 = Exportto1->addAction("Export  to HTML");
  ExporttoHTML1->setObjectName("ExporttoHTML1");
  connect(ExporttoHTML1, &QAction::triggered, this, [this] { commands_.BuildResultHtml(); });
  Preview1 = PopupMenuGroup->addAction("Preview");
  Preview1->setObjectName("Preview1");
  connect(Preview1, &QAction::triggered, this, [this] { commands_.PreviewGroupGrid(); });

  // The weight grid's menu: "Proceed" scores again; "Save Score / No" (hidden) keeps the
  // weights and score inputs in the template.
  PopupMenubOBOT = new QMenu(this);
  PopupMenubOBOT->setObjectName("PopupMenubOBOT");
  SaveScoreNo1 = PopupMenubOBOT->addAction("Save Score / No");
  SaveScoreNo1->setObjectName("SaveScoreNo1");
  SaveScoreNo1->setVisible(false);
  connect(SaveScoreNo1, &QAction::triggered, this, [this] { state_.SaveScoreSettings(); });
  Proceed1 = PopupMenubOBOT->addAction("Proceed");
  Proceed1->setObjectName("Proceed1");
  connect(Proceed1, &QAction::triggered, this, [this] {
    state_.ScoreProject();
    Refresh();
  });
  sgbobot->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgbobot, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenubOBOT->popup(sgbobot->viewport()->mapToGlobal(pos)); });

  PopupMenupPageKontrol = new QMenu(this);
  PopupMenupPageKontrol->setObjectName("PopupMenupPageKontrol");
  const std::pair<const char*, QTabWidget::TabPosition> tabs[4] = {
      {"Top Tab", QTabWidget::North},
      {"Left Tab", QTabWidget::West},
      {"Bottom Tab", QTabWidget::South},
      {"Right Tab", QTabWidget::East}};
  const char* names[4] = {"toptab1", "LeftTab1", "BottomTab1", "RightTab1"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = PopupMenupPageKontrol->addAction(tabs[i].first);
    a->setObjectName(names[i]);
    const QTabWidget::TabPosition where = tabs[i].second;
    connect(a, &QAction::triggered, this, [this, where] { pcolah->setTabPosition(where); });
  }
  pcolah->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pcolah->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenupPageKontrol->popup(pcolah->tabBar()->mapToGlobal(pos)); });

  const std::pair<GridView*, QMenu*> popups[] = {
      {sgid, PopupMenuDataView},     {sghasil, PopupMenuDataView}, {sgindeks, PopupMenuDataView},
      {sgfilter, PopupMenuFilter},   {sgFilter1, PopupMenuFilter}, {sgRAWDATA, PopupMenuRawData}, {sgGROUP, PopupMenuGroup},
      {sgAnalis, PopupMenuAnalisis}};
  for (const auto& popup : popups) {
    // Plain copies: clang 14 cannot capture a structured binding in a lambda.
    auto* const view = popup.first;
    auto* const menu = popup.second;
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, menu](const QPoint& pos) { ContextPopup(view, menu, pos); });
  }
}

void DataWindow::OrderGroupMenu() {
  // The group menu's items stand in one order, whichever part of the window added them.
  auto order = [](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names)
      for (QAction* a : menu->actions())
        if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name)) {
          menu->removeAction(a);
          menu->addAction(a);
          break;
        }
  };
  order(Exportto1, {"SavetoText1", "MenuItem8", "ExporttoDBF1", "ExporttoXML1", "ExporttoHTML1", "ExportCustom1"});
  order(PopupMenuGroup, {"MenuItem2", "Exportto1", "Saveto1", "SaveasHAS1", "Preview1"});
  // The data view's menu likewise; the list reports go in "Special Report".
  Analysis1 = new QMenu("Special Report", PopupMenuDataView);
  Analysis1->setObjectName("Analysis1");
  for (const char* name : {"FullEmpty1", "MultipleAnswerCount1", "WrongSubject1"})
    for (QAction* a : PopupMenuDataView->actions())
      if (a->objectName() == name) {
        PopupMenuDataView->removeAction(a);
        Analysis1->addAction(a);
        break;
      }
  PopupMenuDataView->addMenu(Analysis1);
  order(PopupMenuDataView,
        {"InsertNewID1", "ShowScan1", "ShowScanImageChecked1", "SaveResultEvaluation1", "SaveIDFinalScore1",
         "QuestionAnalisys1", "newqueionanalys1", "newqueionanalys2", "Remedial1", "Analysis1", "Filter1",
         "Send2MSexcel1", "set_range", "Rangetruefalse1", "JumlahGRoupKuesioner1", "Ujiananalisis1",
         "AdvanceAnalysisQuestionaire2", "Statistik1", "CBT1"});
}

}  // namespace qvr
