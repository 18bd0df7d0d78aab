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
#include "engine/ui/peb_ujung_window.h"
#include "engine/ui/voltan_window.h"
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
std::string S(const QString& s) { return s.toStdString(); }

const char* kStopCaption = "STOP Extract";

}  // namespace

// What the batch shows in this window; in a closing command-line mode each sheet also
// gets one line on standard error, so a long headless batch shows its progress.
class MainWindowBatchUi : public BatchUi {
 public:
  explicit MainWindowBatchUi(MainWindow& w) : w_(w) {}
  void RunningChanged(bool running) override {
    w_.SetRunning(running);
    // The stop panel belongs to a running walk only.
    if (!running) {
      w_.Counter.StopVisible = false;
      w_.RefreshCounter();
    }
  }
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  void StartExtractRow(const std::string& name) override {
    w_.SetStatus(0, Q("Extract " + name));
    w_.Counter.StartExtractRow(name, w_.IsWorker());
    w_.RefreshCounter();
    w_.boxError->ClearList();
  }
  void ImageRead(const fs::path& image, int read, int total) override {
    w_.KeepReadMarks(image);
    w_.SetStatus(1, QString("Extr %1 / %2").arg(read).arg(total));
    w_.Counter.IncExtract();
    w_.RefreshCounter();
    if (w_.IsWorker()) w_.ShowWorkerPage(image);
    if (w_.HeadlessProgress()) {
      std::fprintf(stderr, "[%d/%d] %s\n", read, total, image.filename().string().c_str());
    }
  }
  void ImageFailed(const fs::path& image, const std::string& why) override {
    // A worker's window is hidden: a message box there would hold up the worker, and
    // with it its master, so it writes the failure out and goes on.
    if (w_.IsWorker()) {
      std::fprintf(stderr, "Extract Error at %s: %s\n", image.string().c_str(), why.c_str());
    } else if (w_.HeadlessProgress()) {
      std::fprintf(stderr, "cannot read %s: %s\n", image.string().c_str(), why.c_str());
    }
  }
  void SheetListReset() override { w_.ShowKatalog(); }
  KatalogHooks CompileHooks() override { return w_.CompileHooks(); }
  void UpdateTotals() override {
    w_.Counter.UpdateTotals();
    w_.RefreshCounter();
  }
  bool SaveShownPage(const fs::path& image, const fs::path& target) override {
    return w_.SaveShownPage(image, target);
  }
  void Message(const std::string& text) override {
    if (w_.MessageSink) {
      w_.MessageSink(text);
    } else if (w_.HeadlessProgress()) {
      std::fprintf(stderr, "%s\n", text.c_str());
    } else {
      QMessageBox::information(&w_, QApplication::applicationName(), Q(text));
    }
  }

 private:
  MainWindow& w_;
};

// What the engine shows while it reads: status text, the status bar's panels, each
// sheet's line in the sheet list as soon as it is read, and the marks drawn over the page
// (kept for the checked copies).
class MainWindowEngineUi : public PageMarkRecorder {
 public:
  explicit MainWindowEngineUi(MainWindow& w) : w_(w) {}
  void StatusText(const std::string& text) override { w_.SetStatus(0, Q(text)); }
  void StatusPanel(int panel, const std::string& text) override { w_.SetStatus(panel, Q(text)); }
  // A box for the user at the window; a logged line in runs that close by themselves.
  void ErrorMessage(const std::string& text) override {
    if (w_.MessageSink) {
      w_.MessageSink(text);
    } else if (w_.HeadlessProgress()) {
      std::fprintf(stderr, "%s\n", text.c_str());
    } else {
      QMessageBox::warning(&w_, QApplication::applicationName(), Q(text));
    }
  }
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  void SheetListLine(const std::string& imageName, const std::string& katalogLine,
                     bool reExtract, bool multiPage) override {
    w_.SheetListLine(imageName, katalogLine, reExtract, multiPage);
  }
  void FrameErrorListed(const std::string& reviewKey) override {
    w_.boxError->Add(reviewKey);
    w_.PanelBadStatusx->show();
  }
  void MovePageMenu(const std::vector<std::string>& pageNames) override {
    if (pageNames.empty()) {
      w_.HideMovePageMenu();
    } else {
      w_.ShowMovePageMenu(static_cast<int>(pageNames.size()));
    }
  }
  void SheetValuesRead(const std::string& imagePath,
                       const std::vector<std::string>& elementValues) override {
    w_.VerifyValueRead(imagePath, elementValues);
  }
  // The corner snap's window, while "Show" is ticked under Corner Adjustment.
  void ApplyMenuStyle(bool oldMenuStyle) override { w_.ApplyMenuStyle(oldMenuStyle); }
  void CornerSnapWindow(const std::vector<uint8_t>& bgr, int width, int height,
                        const std::string& caption, bool show) override {
    w_.ShowCornerSnap(bgr, width, height, caption, show);
  }
  void MarkerShapes(int tlx, int tly, int trx, int try_, int blx, int bly, int brx,
                    int bry) override {
    SheetCorners c;
    c.TL = {tlx, tly};
    c.TR = {trx, try_};
    c.BL = {blx, bly};
    c.BR = {brx, bry};
    w_.MarkerShapesRead(c);
  }

 private:
  MainWindow& w_;
};

// What the Data window asks of the main window.
class MainWindowDataHost : public DataWindowHost {
 public:
  MainWindowDataHost(MainWindow& w, ExtractorEngine& engine) : w_(w), engine_(engine) {}
  void ShowMessage(const std::string& text) override {
    w_.ShowMessage(Q(text));
  }
  void ShowStatus(const std::string& text) override { w_.SetStatus(0, Q(text)); }
  void LoadOptions(const std::string& templatePath) override {
    engine_.Sensor.LoadOptions(templatePath, w_.State().ChildJobFile, nullptr);
  }
  void SaveOptions(const std::string& templatePath) override {
    engine_.Sensor.SaveOptions("data", templatePath, w_.State().ChildJobFile, nullptr);
  }
  void LoadKatalog(const std::string& templatePath, bool loadOptions) override {
    w_.LoadKatalog(templatePath, loadOptions);
  }
  void EnableDuplicate() override { w_.SetDuplicateEnabled(true); }
  void ShowDataTab() override { w_.ShowDataTab(); }
  std::optional<std::string> RegisteredName(const std::string& id) const override { return w_.RegisteredName(id); }
  void History(const std::string& templatePath) override { w_.history(templatePath); }
  bool SheetListEmpty() const override { return w_.State().Katalog.katalog1.empty(); }
  void SetResultCommandsOn(bool on) override { w_.SetResultCommandsOn(on); }
  std::string TemplateKeyId() const override { return engine_.Model.TemplateIdKey; }
  TSensor* Sensor() override { return &engine_.Sensor; }
  std::vector<std::string> SheetList() const override { return w_.State().Katalog.katalog1; }
  void ShowSheet(int index) override { w_.SelectSheet(index); }
  void ShowVerifyList(const std::string& column, const std::vector<std::string>& values,
                      const std::vector<std::string>& keys, bool toScanPage) override {
    w_.ShowVerifyList(column, values, keys, toScanPage);
  }
  bool ReExtractSheet(int index) override {
    if (!w_.Tpass.HasRight("Extract")) return false;
    w_.SelectSheet(index);
    w_.ReExtract1Click();
    return true;
  }
  bool HasRight(const std::string& right) const override { return w_.Tpass.HasRight(right); }

 private:
  MainWindow& w_;
  ExtractorEngine& engine_;
};

MainWindow::MainWindow(ExtractorCommandLine commandLine, ExtractorEngine& engine,
               ResultsServices& results, QWidget* parent)
    : QMainWindow(parent),
      commandLine_(std::move(commandLine)),
      engine_(engine),
      results_(results) {
  batchUi_ = std::make_unique<MainWindowBatchUi>(*this);
  engineUi_ = std::make_unique<MainWindowEngineUi>(*this);
  engine_.SetUi(engineUi_.get());
  engine_.TemplateLoaded = [this] { FollowTemplateFields(); };
  dataHost_ = std::make_unique<MainWindowDataHost>(*this, engine_);
  runner_ = std::make_unique<BatchRunner>(state_, engine_, results_, *batchUi_);
  Programs = std::make_unique<OutsidePrograms>();
  BuildWidgets();
  BuildMenus();
  BuildPageView();
  FormCreate();
}

MainWindow::~MainWindow() {
  acquisition_.reset();  // the scanner's worker ends before the window goes
  engine_.TemplateLoaded = nullptr;
  engine_.SetUi(nullptr);
}

void MainWindow::BuildWidgets() {
  setObjectName("TForm1");
  auto* bar = addToolBar("ToolBarBego");
  bar->setObjectName("ToolBarBego");
  // The big button runs the command it currently stands for.
  ExtractButton = new PopupToolButton("Extract_", "PopupMenueXtract", this);
  Extract_ = ExtractButton->Button();
  PopupMenueXtract = ExtractButton->Menu();
  Extract2 = ExtractButton->AddItem("Extract2", "Extract", [this](QObject* s) { myExtract_Click(s); });
  ExtractLastScan1 = ExtractButton->AddItem("ExtractLastScan1", "Extract Last Scanned",
                                            [this](QObject* s) { ExtractLastScan1Click(s); });
  ExtractButton->Adopt("Extract2");
  BuildCommandButtons(bar, bar->addWidget(Extract_));

  ComboBox1x = new QComboBox(this);
  ComboBox1x->setObjectName("ComboBox1x");
  ComboBox1x->setEditable(false);
  ComboBox1x->setMaxVisibleItems(24);
  ComboBox1x->setMinimumContentsLength(40);
  bar->addWidget(ComboBox1x);
  connect(ComboBox1x, qOverload<int>(&QComboBox::activated), this, &MainWindow::ComboBox1xChange);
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
      voltan_ = new TVoltan(engine_.Anchors, [this] { return StatusPanels[2]->text().toStdString(); }, this);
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
  connect(Search, &QPushButton::clicked, this, &MainWindow::SearchClick);
  connect(Edit1, &QLineEdit::returnPressed, this, &MainWindow::SearchClick);
  katalog1 = new QListWidget(Panel4xy);
  katalog1->setObjectName("katalog1");
  katalog1->setFont(QFont("Arial", 8));
  listLayout->addWidget(katalog1);
  connect(katalog1, &QListWidget::currentRowChanged, this, [this](int) { katalog1Click(); });
  PopupKatalog = new QMenu(katalog1);
  d1 = PopupKatalog->addAction("Delete");
  connect(d1, &QAction::triggered, this, &MainWindow::d1Click);
  QMenu* multiple = PopupKatalog->addMenu("MultipleDelete");
  SetmultipleSelect1 = multiple->addAction("Set multiple Select");
  DeleteMultiple1 = multiple->addAction("Delete Multiple");
  DeleteMultiple1->setEnabled(false);
  connect(SetmultipleSelect1, &QAction::triggered, this, &MainWindow::SetmultipleSelect1Click);
  connect(DeleteMultiple1, &QAction::triggered, this, &MainWindow::DeleteMultiple1Click);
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
  connect(ReExtract, &QPushButton::clicked, this, &MainWindow::ReExtract1Click);
  connect(Autosense, &QPushButton::clicked, this, &MainWindow::AutosenseClick);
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
  connect(Duplicate1, &QAction::triggered, this, &MainWindow::Duplicate1Click);
  QAction* close = file->addAction("Close");
  connect(close, &QAction::triggered, this, &MainWindow::Close1Click);
  file->addSeparator();
  QAction* exit = file->addAction("E&xit");
  connect(exit, &QAction::triggered, this, [this] { QMainWindow::close(); });

  ExtractMenu = menuBar()->addMenu("&Extract");
  QMenu* extract = ExtractMenu;
  QAction* e = extract->addAction("Extract");
  connect(e, &QAction::triggered, this, [this, e] { myExtract_Click(e); });
  QAction* last = extract->addAction("Extract Last Scanned");
  connect(last, &QAction::triggered, this, [this, last] { ExtractLastScan1Click(last); });
  QAction* re = extract->addAction("ReExtract");
  connect(re, &QAction::triggered, this, &MainWindow::ReExtract1Click);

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
  connect(Multirank1, &QAction::triggered, this, [this] { results_.ShowWindow(ResultsWindow::TMultiRank, true); });
  BuildResultsItems(results);

  QMenu* option = menuBar()->addMenu("&Option");
  OptionsWindowHooks hooks;
  hooks.CurrentTemplatePath = [this] { return fs::path(state_.CurrentTemplatePath); };
  hooks.MarkerBox = [this] { return engine_.Model.MarkerBoxMode; };
  hooks.ReExtract = [this] { ReExtract1Click(); };
  hooks.EditPostProcessScript = [this] { results_.EditScript(); };
  hooks.DefaultTripleMarkers = [this] { default_tiga_serangkai(); };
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
    AutosenseClick();
    return true;
  };
  Sensor = new TSensorWindow(engine_.Sensor, hooks, this);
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
    connect(a, &QAction::triggered, this, [this, a, apply] { OptionToggleClick(a, apply); });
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
  connect(MaximumAnswer1, &QAction::triggered, this, &MainWindow::MaximumAnswer1Click);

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
    ShowKatalog();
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

void MainWindow::FormCreate() {
  const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QApplication::setApplicationName(title);
  setWindowTitle(title);
  PanelScannedx->setVisible(!commandLine_.IsWorker);
  Cacah = new CounterWindow(Counter, this);
  Cacah->StopRequested = [this] {
    if (runner_->Running()) myExtract_Click(Cacah);
  };
  if (!commandLine_.StartupTemplate.empty()) UseAsDefault->setChecked(true);
  if (commandLine_.IsWorker) return;
  const fs::path home = ExeFolder();
  const fs::path recents = home / kRecentsFile;
  if (fs::exists(recents)) {
    state_.Recents = ReadRecents(recents);
    QSignalBlocker block(ComboBox1x);
    ComboBox1x->clear();
    for (const auto& r : state_.Recents) ComboBox1x->addItem(Q(r));
    ComboBox1x->setCurrentIndex(-1);
  }
  if (auto folder = ReadLastWorkFolder(home / kLastWorkFile)) {
    // A folder that is gone is no error: the working folder stays as it was.
    if (QDir::setCurrent(Q(folder->string()))) openDialogFileName_ = folder->string();
  } else if (!fs::exists(home / kLastWorkFile)) {
    openDialogFileName_ = home.string();
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    QTimer::singleShot(0, this, &MainWindow::FirstActivate);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Without a window manager (offscreen, minimised workers) there may be no activation.
  QTimer::singleShot(0, this, &MainWindow::FirstActivate);
}

DataWindowHost* MainWindow::DataHost() { return dataHost_.get(); }

std::optional<std::string> MainWindow::RegisteredName(const std::string& id) const {
  const DbfTable* table = registration_ ? registration_->Db.Table() : nullptr;
  if (!table) return std::nullopt;
  const int key = table->FieldIndex(registration_->Fields.RegKeyField);
  const int name = table->FieldIndex(registration_->Fields.RegNameField);
  if (key < 0 || name < 0) return std::nullopt;
  // dBASE pads its values with blanks: the key is compared without them.
  const std::string wanted = Trim(id);
  for (const std::vector<std::string>& record : table->Records())
    if (static_cast<size_t>(std::max(key, name)) < record.size() && Trim(record[key]) == wanted)
      return Trim(record[name]);
  return std::nullopt;
}

void MainWindow::FirstActivate() {
  if (!FirstActivationPending) return;
  FirstActivationPending = false;
  // The "ngipi" marker is looked for in the program folder, as every marker file.
  if (ShowsAnchorWindowButton(ExeFolder().string(), false))
    ShowSpeedVMR();
  Close1Click();
  if (DataWindowFactory) {
    if (QWidget* data = DataWindowFactory(Panel2)) Panel2->layout()->addWidget(data);
  }
  pc1->setCurrentIndex(0);
  std::string message;
  engine_.Sensor.LoadOptions(ExeFolder() / kOptionsFileName, {}, nullptr);
  ShowOptionChecks();
  Tpass.SignInDefault();
  state_.CurrentUserName = Tpass.CurrentUserName;
  state_.ChildJobFile.clear();
  registration_->Page.FirstActivate();
  StartServices();
  ApplyCommandLine();
}

void MainWindow::ApplyCommandLine() {
  const ExtractorCommandLine& c = commandLine_;
  if (c.Interactive()) {
    showMaximized();
    PanelScannedx->show();
    return;
  }
  if (c.IsWorker) {
    showMinimized();
    QCoreApplication::processEvents();
    PlaceWorkerCounter();
    state_.ChildJobFile = c.ChildJobFile;
    engine_.ChildJobFile = c.ChildJobFile;
    OpenForReview(c.StartupTemplate);
  } else if (c.Args.size() == 1) {
    OpenForReview(c.StartupTemplate);
  }
  if (c.ModeLetter == 'l') {
    history(c.StartupTemplate);
    ExtractLastScan1Click(nullptr);
  } else if (c.ModeLetter == 's') {
    history(c.StartupTemplate);
    Scan3Click_do(c.StartupTemplate);
  } else if (c.ModeLetter == 'x') {
    if (c.CloseAfter) move(5000, y());
    try {
      if (c.IsWorker) {
        auto lines = ReadLines(ResolvePathNoCase(c.ChildJobFile));
        runner_->WorkerWalk = true;
        runner_->JobList = lines ? *lines : std::vector<std::string>{};
      } else {
        // A headless batch of a set starts over as the Extract command does.
        ClearPageResults(c.StartupTemplate);
      }
      BatchOutcome out = ExtractBatch(c.StartupTemplate);
      if (out.Result != BatchOutcome::Done || out.Failed > 0) exitCode_ = 1;
      if (out.Result == BatchOutcome::Done && !c.IsWorker && !out.CatalogueBuilt) exitCode_ = 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      exitCode_ = 1;
    }
  }
  if (c.CloseAfter) {
    // The worker's marker file beside the template; only a plain file is removed.
    fs::path marker = fs::path(state_.CurrentTemplatePath).parent_path();
    if (c.IsWorker) marker /= std::to_string(c.WorkerIndex);
    std::error_code ec;
    if (c.IsWorker && fs::is_regular_file(marker, ec)) fs::remove(marker, ec);
    state_.ChildJobFile.clear();
    engine_.ChildJobFile.clear();
    QTimer::singleShot(0, this, [this] { QMainWindow::close(); });
    return;
  }
  state_.ChildJobFile.clear();
  engine_.ChildJobFile.clear();
}

void MainWindow::history(const std::string& path) {
  state_.RecentIndex = History(state_.Recents, path);
  QSignalBlocker block(ComboBox1x);
  if (ComboBox1x->count() < static_cast<int>(state_.Recents.size())) {
    ComboBox1x->addItem(Q(path));
  }
  ComboBox1x->setCurrentIndex(state_.RecentIndex);
}

void MainWindow::SetStatus(int panel, const QString& text) {
  if (panel >= 0 && panel < 6) StatusPanels[panel]->setText(text);
}

void MainWindow::SetRunning(bool running) {
  ExtractButton->ShowInstead(running ? kStopCaption : QString());
  katalog1->setEnabled(!running);
  ReExtract->setEnabled(!running);
  Autosense->setEnabled(!running);
  // The template is fixed for the whole batch.
  ComboBox1x->setEnabled(!running);
  ExtractLastScan1->setEnabled(!running);
  if (running) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindow::ShowMessage(const QString& text) { batchUi_->Message(S(text)); }

BatchOutcome MainWindow::ExtractBatch(const std::string& templatePath) {
  openDialogFileName_ = templatePath;
  EnableResultButtons();
  PanelScannedx->hide();
  ScrollBox1->show();
  Panel4xy->show();
  BatchOutcome out = runner_->ExtractBatch(templatePath);
  if (out.Result == BatchOutcome::OmrForm) OmrFormFound(templatePath);
  history(state_.CurrentTemplatePath.empty() ? templatePath : state_.CurrentTemplatePath);
  ShowKatalog();
  if (out.CatalogueBuilt) {
    Daftarjelek->UpdateTabs();
    Double1->CheckDuplicates(state_.Katalog.katalog1, engine_.CatalogueSettings().IdWidth,
                             Daftarjelek->IsVerifyActive());
    PanelBadStatusx->setVisible(Daftarjelek->isVisibleTo(PanelBadStatusx) ||
                                Double1->isVisibleTo(PanelBadStatusx) ||
                                boxError->isVisibleTo(PanelBadStatusx));
  }
  return out;
}

void MainWindow::myExtract_Click(QObject* sender) {
  // A stop click only stops the walk; the batch that runs finishes on its own.
  if (runner_->Running()) {
    runner_->RequestStop();
    ExtractButton->ShowInstead(QString());
    return;
  }
  // Workers are reading this batch: a second batch would write the same result files.
  if (ParallelRunning()) return;
  AdoptPopupItem(*ExtractButton, "Extract2", sender);
  if (PageNumberView) PageNumberView->ClearEntries();
  Extract_Click_do();
  results_.RunPostProcessing();
  RefreshPageView();
}

void MainWindow::Extract_Click_do() {
  if (!Tpass.HasRight("Extract")) return;
  ResetEditModes();
  state_.ExtractRunning = true;
  std::string tpl;
  if (UseAsDefault->isChecked() && !ComboBox1x->currentText().isEmpty()) {
    tpl = S(ComboBox1x->currentText());
  } else {
    tpl = OpenFileSink ? OpenFileSink("Open for Extract")
                       : S(QFileDialog::getOpenFileName(this, "Open for Extract",
                                                        Q(openDialogFileName_),
                                                        "QVR File (*.qvr)"));
    if (tpl.empty()) {
      state_.ExtractRunning = false;
      return;
    }
  }
  // A template without scanned images is refused before anything is loaded, cleared or
  // created, so the project on show and every file stay as they were.
  std::error_code ec;
  if (!fs::is_directory(ImageFolderOf(tpl), ec)) {
    batchUi_->Message(ScannedImageNotFoundMessage(tpl));
    state_.ExtractRunning = false;
    return;
  }
  engine_.Sensor.LoadOptions(tpl, state_.ChildJobFile, nullptr);
  ShowOptionChecks();
  // "Extract Last Scanned" adds to the results already read; only a full Extract starts over.
  if (!state_.AppendMode) ClearPageResults(tpl);
  state_.Katalog.Lists.BadID.clear();
  state_.Katalog.Lists.gawat.clear();
  try {
    ExtractBatch(tpl);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  OpenForReview(tpl);
  state_.ExtractRunning = false;
  results_.ShowWindow(ResultsWindow::TVerificator, WithVerification1->isChecked());
}

void MainWindow::ExtractLastScan1Click(QObject* sender) {
  // While a batch runs the big button is its stop request, whatever it stands for.
  if (runner_->Running()) {
    if (SourceOf(sender) == ClickSource::ToolButton) myExtract_Click(Extract_);
    return;
  }
  if (ParallelRunning()) return;
  AdoptPopupItem(*ExtractButton, "ExtractLastScan1", sender);
  state_.AppendMode = true;
  Extract_Click_do();
  state_.AppendMode = false;
  EnableResultButtons();
}

void MainWindow::ReExtract1Click() {
  if (runner_->Running() || ParallelRunning()) return;
  if (!Tpass.HasRight("Extract")) return;
  int row = katalog1->currentRow();
  // A re-read from the marker shapes takes the last sheet when none is selected.
  if (row < 0 && state_.ReExtractOrigin == "ureddblclick")
    row = static_cast<int>(state_.Katalog.katalog1.size()) - 1;
  if (row < 0 || row >= static_cast<int>(state_.Katalog.katalog1.size())) {
    ShowMessage("Select One Item to be ReExtract in List");
    return;
  }
  const std::string name = ReExtractImageName(state_.Katalog.katalog1[row]);
  ReExtract->setEnabled(false);
  katalog1->setEnabled(false);
  std::string message;
  const bool ok = runner_->ReExtractSheet(name, message);
  if (ok) KeepReadMarks(fs::path(name));
  ReExtract->setEnabled(true);
  katalog1->setEnabled(true);
  ShowKatalog();
  const int again = state_.Katalog.FindRowByImage(name);
  {
    QSignalBlocker block(katalog1);
    katalog1->setCurrentRow(again >= 0 ? again : row);
  }
  SetStatus(5, Q(engine_.Model.OutBit));
  SheetReRead();
  if (!ok && !message.empty()) SetStatus(0, Q(message));
  if (state_.MultiPageMode) ShowRecognisedPage();
}

void MainWindow::AutosenseClick() {
  if (runner_->Running() || ParallelRunning()) return;
  if (katalog1->currentRow() < 0 && katalog1->count() > 0) katalog1->setCurrentRow(0);
  AutoSenseSearch([this] { engine_.Sensor.SaveAutoSense(); },
                  [this](int v) {
                    engine_.Sensor.TrackBar1 = v;
                    engine_.Sensor.UpdateSensitivity();
                    ReExtract1Click();
                    const int r = katalog1->currentRow();
                    return r >= 0 && r < static_cast<int>(state_.Katalog.katalog1.size())
                               ? state_.Katalog.katalog1[r]
                               : std::string();
                  });
}

void MainWindow::SelectSheet(int index) {
  if (index < 0 || index >= katalog1->count()) return;
  katalog1->setCurrentRow(index);
  Panel4xy->show();
}

void MainWindow::ShowKatalog() {
  QSignalBlocker block(katalog1);
  katalog1->clear();
  for (const auto& line : state_.Katalog.katalog1) katalog1->addItem(Q(line));
}

void MainWindow::SheetListLine(const std::string& imageName, const std::string& katalogLine,
                           bool reExtract, bool multiPage) {
  const int before = static_cast<int>(state_.Katalog.katalog1.size());
  const int row =
      PutSheetListLine(state_.Katalog.katalog1, imageName, katalogLine, reExtract, multiPage);
  QSignalBlocker block(katalog1);
  if (static_cast<int>(state_.Katalog.katalog1.size()) != before + 1 || row != before ||
      katalog1->count() != before) {
    // A replaced row or list, or a view that no longer matches: show the list again.
    ShowKatalog();
  } else {
    katalog1->addItem(Q(katalogLine));
  }
  if (QListWidgetItem* item = katalog1->item(row)) katalog1->scrollToItem(item);
  // Paint now, so each sheet shows up as it is read; clicks wait for the walk's own pause.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::ShowCornerSnap(const std::vector<uint8_t>& bgr, int width, int height,
                            const std::string& caption, bool show) {
  if (commandLine_.IsWorker || HeadlessProgress()) return;
  if (!cornerSnap_) {
    if (!show) return;
    cornerSnap_ = new TPeb_ujungWindow(this);
    cornerSnap_->setObjectName("TPeb_ujung");
  }
  cornerSnap_->ShowSnap(bgr, width, height, caption, show);
}

namespace {
// A sheet is known by its page's name without extension, as its .kat file is, so its
// colour copy (sourceedit/<name>.jpg) and its checked copy find the same reading.
std::string SheetKey(const fs::path& path) { return LowerCase(path.stem().string()); }
}  // namespace

void MainWindow::KeepReadMarks(const fs::path& image) {
  if (commandLine_.IsWorker) return;
  if (ReadSheetsTemplate != state_.CurrentTemplatePath) {
    ReadSheets.clear();
    ReadSheetsTemplate = state_.CurrentTemplatePath;
  }
  ReadSheets[SheetKey(image)] = {engineUi_->Marks, engine_.Reading().LastPageTransform(),
                                 CurrentCorners};
}

const MainWindow::SheetRead* MainWindow::ReadSheetOf(const std::string& path) const {
  if (path.empty() || ReadSheetsTemplate != state_.CurrentTemplatePath) return nullptr;
  auto it = ReadSheets.find(SheetKey(path));
  return it == ReadSheets.end() ? nullptr : &it->second;
}

void MainWindow::RegisterShownSheet(const fs::path& page) {
  if (commandLine_.IsWorker || ReadSheetOf(page.string())) return;
  // Not read in this run: the page is registered again as its reading registered it, so
  // what stands on it follows its own corners, never those of the page read last.
  const auto shown = engine_.Reading().RegisterShownPage(page);
  if (!shown) return;
  if (ReadSheetsTemplate != state_.CurrentTemplatePath) {
    ReadSheets.clear();
    ReadSheetsTemplate = state_.CurrentTemplatePath;
  }
  ReadSheets[SheetKey(page)] = {{}, shown->Transform, shown->Corners};
}

void MainWindow::ForgetSheetRegistration(const fs::path& page) { ReadSheets.erase(SheetKey(page)); }

bool MainWindow::SaveShownPage(const fs::path& image, const fs::path& target) {
  const Bitmap* page = engine_.PagePicture(image);
  if (!page) return false;
  SavePictureFile(ShownPage(*page, engineUi_->Marks, engine_.PageLabelPixels()), target);
  return true;
}

void MainWindow::ComboBox1xChange(int index) {
  if (index < 0 || index >= ComboBox1x->count()) return;
  const std::string path = S(ComboBox1x->itemText(index));
  std::error_code ec;
  if (!fs::is_directory(BatchFolderOf(path), ec)) {
    QSignalBlocker block(ComboBox1x);
    ComboBox1x->setCurrentIndex(ComboBox1x->findText(Q(openDialogFileName_)));
    return;
  }
  katalog1->setEnabled(true);
  OpenForReview(path);
  if (pc1->currentIndex() == 1) {
    results_.OpenProcessedData(path, true, true);
  } else {
    EmptyAnswer1Click();
  }
  HideJoinWindow();
}

void MainWindow::HandleDroppedFile(const QStringList& files) {
  if (files.size() >= 2) {
    ShowMessage("You can drop only one QVR file at a time!");
    return;
  }
  if (files.isEmpty()) return;
  if (!IsTemplateFileName(S(files.first()))) {
    ShowMessage("Unsupported QVR file");
    return;
  }
  try {
    OpenForReview(S(files.first()));
  } catch (const std::exception&) {
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  HandleDroppedFile(files);
  event->acceptProposedAction();
}

void MainWindow::OptionToggleClick(QAction* item, bool apply) {
  OptionsMenuChecks& m = engine_.Sensor.Menu;
  m.AreaChecker1 = AreaChecker1->isChecked();
  m.AutoReverse1 = AutoReverse1->isChecked();
  m.ClickAutoReeXtract1 = ClickAutoReeXtract1->isChecked();
  m.WithVerification1 = WithVerification1->isChecked();
  engine_.Sensor.AreaChecker1 = m.AreaChecker1;
  engine_.Sensor.AutoReverse1 = m.AutoReverse1;
  engine_.Sensor.ClickAutoReeXtract1 = m.ClickAutoReeXtract1;
  // The options file has no key for it: the check lasts for this run.
  state_.AutosaveChecked = AutosaveChecked1->isChecked();
  (void)item;
  if (apply) engine_.Sensor.ApplyOptions();
  SaveOptionsNow();
}

void MainWindow::ShowOptionChecks() {
  const OptionsMenuChecks& m = engine_.Sensor.Menu;
  AreaChecker1->setChecked(m.AreaChecker1);
  AutoReverse1->setChecked(m.AutoReverse1);
  ClickAutoReeXtract1->setChecked(m.ClickAutoReeXtract1);
  WithVerification1->setChecked(m.WithVerification1);
  ShowEditingTools(m.EditingEnable1);
  ApplyMenuStyle(engine_.Sensor.OldMenuStyle1);
}

void MainWindow::SaveOptionsNow() {
  // Into the current template's folder, or the program folder when none is current.
  const fs::path where = state_.CurrentTemplatePath.empty()
                             ? fs::path()
                             : fs::path(state_.CurrentTemplatePath);
  engine_.Sensor.SaveOptions("menu", where, state_.ChildJobFile, nullptr);
}

void MainWindow::Close1Click() {
  Panel4xy->hide();
  if (!commandLine_.IsWorker) PanelScannedx->show();
  {
    QSignalBlocker block(ComboBox1x);
    ComboBox1x->setCurrentIndex(-1);
  }
  PanelCombo1->clear();
  ScrollBox1->hide();
  if (HtmlViewPage) pc1->setTabVisible(pc1->indexOf(HtmlViewPage), false);
  ReExtract->setEnabled(true);
  Final1->setEnabled(true);
  Duplicate1->setEnabled(false);
  Cacah->hide();
  PanelBadStatusx->hide();
}

void MainWindow::SetResultCommandsOn(bool on) {
  // A raw-data project has no scores to combine into a final result.
  Final1->setEnabled(on);
}

void MainWindow::Exit1Click() {
  if (exitSaved_) return;
  exitSaved_ = true;
  if (commandLine_.IsWorker) return;
  const fs::path home = ExeFolder();
  std::error_code ec;
  if (!fs::is_directory(home, ec)) return;
  WriteRecents(home / kRecentsFile, state_.Recents);
  WriteLastWork(home / kLastWorkFile, state_.CurrentTemplatePath, results_.DataFilePath);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (ParallelRunning()) {
    // The workers cannot be stopped half way; the window closes once they have ended.
    QTimer::singleShot(500, this, [this] { QMainWindow::close(); });
    event->ignore();
    return;
  }
  if (runner_->Running()) {
    // Closing during a batch stops it first; the window closes when the walk has ended.
    runner_->RequestStop();
    QTimer::singleShot(50, this, [this] { QMainWindow::close(); });
    event->ignore();
    return;
  }
  Exit1Click();
  event->accept();
}

}  // namespace qvr
