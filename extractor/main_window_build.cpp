// The main window's construction: the tool bars, the big buttons and the pages of the
// window (BuildWidgets), the menu bar (BuildMenus) and the registration table's menu items
// and hooks (ConnectRegistration).
#include "extractor/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/extract/extract_image.h"
#include "engine/image/picture_file.h"
#include "engine/ui/bitmap_qimage.h"
#include "results/services/results_services.h"
#include "engine/ui/options_window.h"
#include "engine/ui/corner_snap_view.h"
#include "engine/ui/anchor_settings_window.h"
#include "results/data/datahost.h"
#include "extractor/checked_page.h"
#include "extractor/counter_window.h"
#include "engine/database/dbf_export.h"
#include "extractor/database/database_windows.h"
#include "extractor/main_exports.h"
#include "extractor/popup_tool_button.h"
#include "extractor/review_windows.h"
#include "extractor/engine_link.h"
#include "extractor/multipage_windows.h"
#include "extractor/startup_files.h"

namespace qvr {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void MainWindow::BuildWidgets() {
  setObjectName("TForm1");
  auto* bar = addToolBar("ToolBarBego");
  bar->setObjectName("ToolBarBego");
  // The big button runs the command it currently stands for.
  ExtractButton = new PopupToolButton("Extract_", "PopupMenueXtract", this);
  Extract_ = ExtractButton->Button();
  PopupMenueXtract = ExtractButton->Menu();
  Extract2 = ExtractButton->AddItem("Extract2", "Extract", [this](QObject* s) { ExtractOrStop(s); });
  ExtractLastScan1 = ExtractButton->AddItem("ExtractLastScan1", "Extract Last Scanned",
                                            [this](QObject* s) { ExtractLastScanned(s); });
  ExtractButton->Adopt("Extract2");
  BuildCommandButtons(bar, bar->addWidget(Extract_));

  ComboBox1x = new QComboBox(this);
  ComboBox1x->setObjectName("ComboBox1x");
  ComboBox1x->setEditable(false);
  ComboBox1x->setMaxVisibleItems(24);
  ComboBox1x->setMinimumContentsLength(40);
  bar->addWidget(ComboBox1x);
  connect(ComboBox1x, qOverload<int>(&QComboBox::activated), this, &MainWindow::OpenRecentTemplate);
  UseAsDefault = new QCheckBox("Use As Default", this);
  UseAsDefault->setObjectName("UseAsDefault");
  bar->addWidget(UseAsDefault);
  SpeedVMR = new QToolButton(this);
  SpeedVMR->setObjectName("SpeedVMR");
  SpeedVMR->setText("@");
  speedVmrAction_ = bar->addWidget(SpeedVMR);
  speedVmrAction_->setVisible(false);
  connect(SpeedVMR, &QToolButton::clicked, this, [this] {
    if (!voltan_)
      voltan_ = new AnchorSettingsWindow(engine_.Anchors, [this] { return StatusPanels[2]->text().toStdString(); }, this);
    voltan_->show();
    voltan_->raise();
  });

  pc1 = new QTabWidget(this);
  pc1->setObjectName("pc1");
  pc1->setTabPosition(QTabWidget::West);
  auto* scan = new QWidget;
  auto* scanLayout = new QVBoxLayout(scan);
  PanelCombo1 = new QLabel(scan);
  PanelCombo1->setObjectName("PanelCombo1");
  scanLayout->addWidget(PanelCombo1);
  auto* row = new QHBoxLayout;
  Panel4xy = new QWidget(scan);
  Panel4xy->setObjectName("Panel4xy");
  auto* listLayout = new QVBoxLayout(Panel4xy);
  listLayout->setContentsMargins(0, 0, 0, 0);
  auto* searchRow = new QHBoxLayout;
  Edit1 = new QLineEdit(Panel4xy);
  Edit1->setObjectName("Edit1");
  Search = new QPushButton("Search", Panel4xy);
  Search->setObjectName("Search");
  searchRow->addWidget(Edit1, 1);
  searchRow->addWidget(Search);
  listLayout->addLayout(searchRow);
  connect(Search, &QPushButton::clicked, this, &MainWindow::FindNextSheet);
  connect(Edit1, &QLineEdit::returnPressed, this, &MainWindow::FindNextSheet);
  katalog1 = new QListWidget(Panel4xy);
  katalog1->setObjectName("katalog1");
  katalog1->setFont(QFont("Arial", 8));
  listLayout->addWidget(katalog1);
  connect(katalog1, &QListWidget::currentRowChanged, this, [this](int) { ShowSelectedSheet(true); });
  PopupKatalog = new QMenu(katalog1);
  d1 = PopupKatalog->addAction("Delete");
  connect(d1, &QAction::triggered, this, &MainWindow::DeleteSelectedSheet);
  QMenu* multiple = PopupKatalog->addMenu("MultipleDelete");
  SetmultipleSelect1 = multiple->addAction("Set multiple Select");
  DeleteMultiple1 = multiple->addAction("Delete Multiple");
  DeleteMultiple1->setEnabled(false);
  connect(SetmultipleSelect1, &QAction::triggered, this, &MainWindow::StartMultipleSelection);
  connect(DeleteMultiple1, &QAction::triggered, this, &MainWindow::DeleteSelectedSheets);
  MovePageMultiple = PopupKatalog->addMenu("Move This Page To  ");
  MovePageMultipleItem = MovePageMultiple->menuAction();
  MovePageMultipleItem->setVisible(false);
  for (int n = 1; n <= 16; ++n) {
    QAction* item = MovePageMultiple->addAction("Page " + QString::number(n));
    item->setData(n);
    connect(item, &QAction::triggered, this, [this, n] { MovingPage(std::to_string(n)); });
    MovePageItems.push_back(item);
  }
  katalog1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(katalog1, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PrepareSheetListMenu();
    PopupKatalog->popup(katalog1->viewport()->mapToGlobal(at));
  });
  auto* buttons = new QHBoxLayout;
  ReExtract = new QPushButton("ReExtract", Panel4xy);
  ReExtract->setObjectName("ReExtract");
  Autosense = new QPushButton("AutoSense", Panel4xy);
  Autosense->setObjectName("Autosense");
  buttons->addWidget(ReExtract);
  buttons->addWidget(Autosense);
  listLayout->addLayout(buttons);
  connect(ReExtract, &QPushButton::clicked, this, &MainWindow::ReExtractSelectedSheet);
  connect(Autosense, &QPushButton::clicked, this, &MainWindow::RunAutoSense);
  row->addWidget(Panel4xy, 1);
  ScrollBox1 = new QScrollArea(scan);
  ScrollBox1->setObjectName("ScrollBox1");
  Image1 = new QLabel;
  Image1->setObjectName("Image1");
  ScrollBox1->setWidget(Image1);
  ScrollBox1->setWidgetResizable(true);
  row->addWidget(ScrollBox1, 3);
  row->addWidget(BuildScanPreview(scan), 3);
  PanelBadStatusx = new QWidget(scan);
  PanelBadStatusx->setObjectName("PanelBadStatusx");
  auto* review = new QVBoxLayout(PanelBadStatusx);
  review->setContentsMargins(0, 0, 0, 0);
  Daftarjelek = new ReviewWindow(state_.Katalog.Lists, PanelBadStatusx);
  boxError = new FrameErrorWindow(PanelBadStatusx);
  Double1 = new DoubleIdWindow(PanelBadStatusx);
  review->addWidget(Daftarjelek, 2);
  review->addWidget(boxError, 1);
  review->addWidget(Double1, 1);
  PanelBadStatusx->hide();
  Daftarjelek->Jump = [this](const std::string& key) { JumpToReviewKey(key); };
  boxError->Jump = [this](const std::string& key) { JumpToReviewKey(key); };
  Double1->Jump = [this](const std::string& id) { JumpToId(id); };
  row->addWidget(PanelBadStatusx, 1);
  scanLayout->addLayout(row, 1);
  PanelScannedx = new QLabel(
      "Open a template (File, Open Scanned Image) or drop a .qvr file here.", scan);
  PanelScannedx->setObjectName("PanelScannedx");
  PanelScannedx->setAlignment(Qt::AlignCenter);
  scanLayout->addWidget(PanelScannedx);
  pc1->addTab(scan, "Data Scan + Extract");
  Panel2 = new QWidget;
  Panel2->setObjectName("Panel2");
  new QVBoxLayout(Panel2);
  pc1->addTab(Panel2, "Data Process");
  setCentralWidget(pc1);

  for (int i = 0; i < 6; ++i) {
    StatusPanels[i] = new QLabel(this);
    statusBar()->addWidget(StatusPanels[i], i == 0 ? 2 : 1);
  }
  setAcceptDrops(true);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  Duplicate1 = file->addAction("Duplicate QVR");
  Duplicate1->setObjectName("Duplicate1");
  connect(Duplicate1, &QAction::triggered, this, &MainWindow::DuplicateCurrentTemplate);
  QAction* close = file->addAction("Close");
  connect(close, &QAction::triggered, this, &MainWindow::CloseTemplate);
  file->addSeparator();
  QAction* exit = file->addAction("E&xit");
  connect(exit, &QAction::triggered, this, [this] { QMainWindow::close(); });

  ExtractMenu = menuBar()->addMenu("&Extract");
  QMenu* extract = ExtractMenu;
  QAction* e = extract->addAction("Extract");
  connect(e, &QAction::triggered, this, [this, e] { ExtractOrStop(e); });
  QAction* last = extract->addAction("Extract Last Scanned");
  connect(last, &QAction::triggered, this, [this, last] { ExtractLastScanned(last); });
  QAction* re = extract->addAction("ReExtract");
  connect(re, &QAction::triggered, this, &MainWindow::ReExtractSelectedSheet);

  QMenu* results = menuBar()->addMenu("&Results");
  Final1 = results->addAction("Final");
  Final1->setObjectName("Final1");
  connect(Final1, &QAction::triggered, this, [this] {
    if (Tpass.HasRight("Final")) results_.ChooseFinalConfiguration();
  });
  Join1 = results->addAction("Join");
  Join1->setObjectName("Join1");
  connect(Join1, &QAction::triggered, this, [this] {
    if (Tpass.HasRight("Final")) results_.ChooseJointConfiguration();
  });
  Multirank1 = results->addAction("Multi Rank");
  Multirank1->setObjectName("Multirank1");
  connect(Multirank1, &QAction::triggered, this, [this] { results_.ShowWindow(ResultsWindow::MultiRank, true); });
  BuildResultsItems(results);

  QMenu* option = menuBar()->addMenu("&Option");
  OptionsWindowHooks hooks;
  hooks.CurrentTemplatePath = [this] { return fs::path(state_.CurrentTemplatePath); };
  hooks.MarkerBox = [this] { return engine_.Model.MarkerBoxMode; };
  hooks.ReExtract = [this] { ReExtractSelectedSheet(); };
  hooks.EditPostProcessScript = [this] { results_.EditScript(); };
  hooks.DefaultTripleMarkers = [this] { PlaceDefaultMarkers(); };
  // Options that change how the open project is scored re-score it at once; each call
  // acts only on the page type it belongs to.
  hooks.ScoreWeightSum = [this] {
    if (!state_.CurrentTemplatePath.empty()) results_.ScoreWeightSum();
  };
  hooks.RescoreRounded = [this] {
    results_.RescoreFinal();
    results_.ApplySectionConversion();
  };
  hooks.ShowPageView = [this] { ShowPageView(); };
  hooks.ApplyMenuStyle = [this] { ApplyMenuStyle(engine_.Sensor.OldMenuStyle1); };
  hooks.HideCornerSnap = [this] {
    if (cornerSnap_) cornerSnap_->hide();
  };
  hooks.AutoSense = [this] {
    if (katalog1->count() == 0) return false;
    RunAutoSense();
    return true;
  };
  Sensor = new OptionsWindow(engine_.Sensor, hooks, this);
  const char* pages[] = {"Sensitivity ...",    "Multiple Answer? ...",
                         "Print Preferences ...", "Advanced ...",
                         "Extraction Preferences ...", "Barcode Setting ...",
                         "Color Source ...",   "Name Setting",
                         "Database",           "Processor"};
  for (int n = 0; n < 10; ++n) {
    QAction* a = option->addAction(pages[n]);
    connect(a, &QAction::triggered, this, [this, n] { Sensor->ShowPage(n); });
  }
  option->addSeparator();
  auto toggle = [&](const char* caption, const char* name, bool apply) {
    QAction* a = option->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, a, apply] { ApplyOptionToggle(a, apply); });
    return a;
  };
  AreaChecker1 = toggle("Area Checker", "AreaChecker1", true);
  AutoReverse1 = toggle("AutoReverse", "AutoReverse1", true);
  ClickAutoReeXtract1 = toggle("Click Auto ReExtract", "ClickAutoReeXtract1", true);
  WithVerification1 = toggle("With Verification", "WithVerification1", true);
  AutosaveChecked1 = toggle("Autosave Checked Images", "AutosaveChecked1", false);
  MaximumAnswer1 = option->addAction("Maximum Answer");
  MaximumAnswer1->setObjectName("MaximumAnswer1");
  MaximumAnswer1->setVisible(false);
  connect(MaximumAnswer1, &QAction::triggered, this, &MainWindow::EditItemLimit);

  ConnectRegistration(menuBar()->addMenu("Data &Process"));
  BuildScanMenu();
  BuildReviewControls(file, option);
  BuildParallelControls(findChild<QToolBar*>("ToolBarBego"));
  ConnectResultsCommands();
  BuildCorrectionTools(option);
  BuildServiceControls();
  auto menuNamed = [this](const QString& title) -> QMenu* {
    for (QAction* a : menuBar()->actions())
      if (a->text() == title) return a->menu();
    return nullptr;
  };
  BuildViewCommands(file, menuNamed("Data &Process"), menuNamed("Re&view"), menuNamed("&Help"));
  BuildOldToolBar();
}

void MainWindow::ConnectRegistration(QMenu* dataProcess) {
  registration_ = std::make_unique<RegistrationWorkflow>(this);
  RegistrationWorkflow& r = *registration_;
  r.InstallPage(Sensor->DatabasePage());
  r.MessageSink = [this](const std::string& m) { ShowMessage(Q(m)); };
  auto rowOfImage = [this](const std::string& image) {
    const auto& lines = state_.Katalog.katalog1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (ReExtractImageName(lines[i]) == image) return static_cast<int>(i);
    return -1;
  };
  r.Exam.hooks.Katalog = [this] { return state_.Katalog.katalog1; };
  r.Exam.hooks.TemplatePath = [this] { return state_.CurrentTemplatePath; };
  // The sheet of a result row is found by the image that gave the row, so another sheet
  // holding the same ID text is never picked.
  r.Exam.hooks.ShowSheet = [this, rowOfImage](const std::string& id, const std::string& image) {
    const int row = rowOfImage(image);
    if (row < 0) {
      JumpToId(id);
      return;
    }
    Edit1->setText(Q(id));
    katalog1->setCurrentRow(row);
  };
  r.Exam.hooks.ReExtract = [this, rowOfImage](const std::string& image, std::string& message) {
    if (runner_->Running() || ParallelRunning()) {
      message = "Extraction is running";
      return false;
    }
    const bool ok = runner_->ReExtractSheet(image, message);
    ShowSheetList();
    const int row = rowOfImage(image);
    if (row >= 0) {
      QSignalBlocker block(katalog1);
      katalog1->setCurrentRow(row);
    }
    return ok;
  };
  auto refresh = r.Exam.hooks.Changed;
  r.Exam.hooks.Changed = [this, refresh] {
    if (refresh) refresh();
    IDVerification1->setEnabled(registration_->Exam.IDVerification1Enabled);
    RegVerification1->setEnabled(registration_->Exam.RegVerification1Enabled);
  };
  // "Print" previews a page's grid with the template's "<name>verif.dtp" layout; the
  // DoubleID page prints the ID Verification grid, as its own grid has no layout.
  r.RegisterExam->Print = [this](int page) {
    const std::string tpl = state_.CurrentTemplatePath;
    const std::string layout = (fs::path(tpl).parent_path() / fs::path(tpl).stem()).string() + "verif.dtp";
    const bool reg = page == 1;
    ResultGridData grid;
    grid.cells = reg ? registration_->Exam.sgx : registration_->Exam.sg;
    results_.SetReportTitle((reg ? "Reg Verification for " : "ID Verification for ") + tpl);
    results_.PreviewGrid(layout,
                         (reg ? "Reg Verification :  " : "ID Verification :  ") + UpperCase(layout),
                         grid);
  };
  IDVerification1 = dataProcess->addAction("ID Verification");
  IDVerification1->setObjectName("IDVerification1");
  IDVerification1->setEnabled(false);
  connect(IDVerification1, &QAction::triggered, this, [this] { registration_->Exam.VerifyUnknownIds(); });
  RegVerification1 = dataProcess->addAction("Reg Verification");
  RegVerification1->setObjectName("RegVerification1");
  RegVerification1->setEnabled(false);
  connect(RegVerification1, &QAction::triggered, this, [this] { registration_->Exam.VerifyAbsentees(); });
}

}  // namespace qvr
