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
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/extract/extract_image.h"
#include "engine/image/picture_file.h"
#include "engine/ui/bitmap_qimage.h"
#include "engine/ui/dialogs.h"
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

// The sheet list, which asks to be as wide as its longest line with its frame and the scroll
// bar a long list takes, up to a bound (SetWidthBound). Only asks: the window is never made
// wider for it. The longest line's width is the one the list lays its lines out to, each row
// as it draws it; it is taken from that layout, which the list makes anyway (when its lines
// change, once it shows), rather than by measuring every line again: a list of 50,000 sheets
// measured anew at each reading would cost as much as the layout itself, and a list that is
// not shown would be measured for nothing. LinesLaidOut runs after each layout.
class SheetListWidget : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void()> LinesLaidOut;
  void SetWidthBound(int bound) { Ask(lineWidth_, bound); }
  QSize sizeHint() const override {
    QSize hint = QListWidget::sizeHint();
    if (lineWidth_ > 0)
      hint.setWidth(lineWidth_ + 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    hint.setWidth(std::min(hint.width(), bound_));
    return hint;
  }

 protected:
  void updateGeometries() override {
    QListWidget::updateGeometries();
    Ask(count() > 0 ? contentsSize().width() : 0, bound_);
    if (LinesLaidOut) LinesLaidOut();
  }

 private:
  void Ask(int width, int bound) {
    if (width == lineWidth_ && bound == bound_) return;
    lineWidth_ = width;
    bound_ = bound;
    updateGeometry();
  }
  int lineWidth_ = 0;
  int bound_ = QWIDGETSIZE_MAX;
};

}  // namespace

void MainWindow::BuildWidgets() {
  setObjectName("TForm1");
  auto* bar = addToolBar("ToolBarBego");
  bar->setObjectName("ToolBarBego");
  // The big button runs the command it currently stands for.
  ExtractButton = new PopupToolButton("Extract_", "PopupMenueXtract", this);
  ExtractTool = ExtractButton->Button();
  ExtractMenuPopup = ExtractButton->Menu();
  ExtractItem = ExtractButton->AddItem("Extract2", "Extract", [this](QObject* s) { ExtractOrStop(s); });
  ExtractLastScannedItem = ExtractButton->AddItem("ExtractLastScan1", "Extract Last Scanned",
                                                  [this](QObject* s) { ExtractLastScanned(s); });
  ExtractButton->Adopt("Extract2");
  BuildCommandButtons(bar, bar->addWidget(ExtractTool));

  // The recent templates, "Use As Default" and "@" stand on a bar of their own after the big
  // buttons, so that a narrow window can give them a row of their own (FitToolBars).
  TemplateBar = addToolBar("ToolBarTemplate");
  TemplateBar->setObjectName("ToolBarTemplate");
  RecentTemplates = new QComboBox(this);
  RecentTemplates->setObjectName("ComboBox1x");
  RecentTemplates->setEditable(false);
  RecentTemplates->setMaxVisibleItems(24);
  RecentTemplates->setMinimumContentsLength(40);
  // Forty characters when there is room (FitToolBars); a narrow window may take it to six.
  const int character = RecentTemplates->fontMetrics().horizontalAdvance(QLatin1Char('X'));
  RecentTemplates->setMinimumWidth(std::max(RecentTemplates->minimumSizeHint().width() - 34 * character, 6 * character));
  TemplateBar->addWidget(RecentTemplates);
  connect(RecentTemplates, qOverload<int>(&QComboBox::activated), this, &MainWindow::OpenRecentTemplate);
  UseAsDefaultBox = new QCheckBox("Use As Default", this);
  UseAsDefaultBox->setObjectName("UseAsDefault");
  TemplateBar->addWidget(UseAsDefaultBox);
  AnchorSettingsButton = new QToolButton(this);
  AnchorSettingsButton->setObjectName("SpeedVMR");
  AnchorSettingsButton->setText("@");
  anchorSettingsAction_ = TemplateBar->addWidget(AnchorSettingsButton);
  anchorSettingsAction_->setVisible(false);
  connect(AnchorSettingsButton, &QToolButton::clicked, this, [this] {
    if (!anchorSettings_)
      anchorSettings_ = new AnchorSettingsWindow(engine_.Anchors, [this] { return StatusPanels[2]->text().toStdString(); }, this);
    ShowInFront(anchorSettings_);
  });

  MainTabs = new QTabWidget(this);
  MainTabs->setObjectName("pc1");
  MainTabs->setTabPosition(QTabWidget::West);
  auto* scan = new QWidget;
  auto* scanLayout = new QVBoxLayout(scan);
  TemplatePathLabel = new QLabel(scan);
  TemplatePathLabel->setObjectName("PanelCombo1");
  GiveWayToTheWindow(TemplatePathLabel);
  scanLayout->addWidget(TemplatePathLabel);
  auto* row = new QHBoxLayout;
  SheetListPanel = new QWidget(scan);
  SheetListPanel->setObjectName("Panel4xy");
  auto* listLayout = new QVBoxLayout(SheetListPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  auto* searchRow = new QHBoxLayout;
  SearchEdit = new QLineEdit(SheetListPanel);
  SearchEdit->setObjectName("Edit1");
  SearchButton = new QPushButton("Search", SheetListPanel);
  SearchButton->setObjectName("Search");
  searchRow->addWidget(SearchEdit, 1);
  searchRow->addWidget(SearchButton);
  listLayout->addLayout(searchRow);
  connect(SearchButton, &QPushButton::clicked, this, &MainWindow::FindNextSheet);
  connect(SearchEdit, &QLineEdit::returnPressed, this, &MainWindow::FindNextSheet);
  auto* sheetList = new SheetListWidget(SheetListPanel);
  sheetList->LinesLaidOut = [this] { FitSheetListWidth(); };
  SheetList = sheetList;
  SheetList->setObjectName("katalog1");
  SheetList->setFont(QFont("Arial", 8));
  listLayout->addWidget(SheetList);
  connect(SheetList, &QListWidget::currentRowChanged, this, [this](int) { ShowSelectedSheet(true); });
  SheetListMenu = new QMenu(SheetList);
  DeleteSheetItem = SheetListMenu->addAction("Delete");
  connect(DeleteSheetItem, &QAction::triggered, this, &MainWindow::DeleteSelectedSheet);
  QMenu* multiple = SheetListMenu->addMenu("MultipleDelete");
  MultipleSelectItem = multiple->addAction("Set multiple Select");
  DeleteSelectedItem = multiple->addAction("Delete Multiple");
  DeleteSelectedItem->setEnabled(false);
  connect(MultipleSelectItem, &QAction::triggered, this, &MainWindow::StartMultipleSelection);
  connect(DeleteSelectedItem, &QAction::triggered, this, &MainWindow::DeleteSelectedSheets);
  MoveToPageMenu = SheetListMenu->addMenu("Move This Page To  ");
  MoveToPageMenuItem = MoveToPageMenu->menuAction();
  MoveToPageMenuItem->setVisible(false);
  for (int n = 1; n <= 16; ++n) {
    QAction* item = MoveToPageMenu->addAction("Page " + QString::number(n));
    item->setData(n);
    connect(item, &QAction::triggered, this, [this, n] { MovingPage(std::to_string(n)); });
    MoveToPageItems.push_back(item);
  }
  SheetList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(SheetList, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PrepareSheetListMenu();
    SheetListMenu->popup(SheetList->viewport()->mapToGlobal(at));
  });
  auto* buttons = new QHBoxLayout;
  ReExtractButton = new QPushButton("ReExtract", SheetListPanel);
  ReExtractButton->setObjectName("ReExtract");
  AutoSenseButton = new QPushButton("AutoSense", SheetListPanel);
  AutoSenseButton->setObjectName("Autosense");
  buttons->addWidget(ReExtractButton);
  buttons->addWidget(AutoSenseButton);
  listLayout->addLayout(buttons);
  connect(ReExtractButton, &QPushButton::clicked, this, &MainWindow::ReExtractSelectedSheet);
  connect(AutoSenseButton, &QPushButton::clicked, this, &MainWindow::RunAutoSense);
  // The list takes what its lines ask (FitSheetListWidth); the others share the rest.
  row->addWidget(SheetListPanel, 0);
  sheetRow_ = row;
  PageScroll = new QScrollArea(scan);
  PageScroll->setObjectName("ScrollBox1");
  PagePicture = new QLabel;
  PagePicture->setObjectName("Image1");
  PageScroll->setWidget(PagePicture);
  PageScroll->setWidgetResizable(true);
  row->addWidget(PageScroll, 3);
  row->addWidget(BuildScanPreview(scan), 3);
  ReviewPanel = new QWidget(scan);
  ReviewPanel->setObjectName("PanelBadStatusx");
  auto* review = new QVBoxLayout(ReviewPanel);
  review->setContentsMargins(0, 0, 0, 0);
  Review = new ReviewWindow(state_.Catalogue.Lists, ReviewPanel);
  FrameErrors = new FrameErrorWindow(ReviewPanel);
  DoubleIds = new DoubleIdWindow(ReviewPanel);
  review->addWidget(Review, 2);
  review->addWidget(FrameErrors, 1);
  review->addWidget(DoubleIds, 1);
  ReviewPanel->hide();
  Review->Jump = [this](const std::string& key) { JumpToReviewKey(key); };
  FrameErrors->Jump = [this](const std::string& key) { JumpToReviewKey(key); };
  DoubleIds->Jump = [this](const std::string& id) { JumpToId(id); };
  row->addWidget(ReviewPanel, 1);
  scanLayout->addLayout(row, 1);
  StartHintLabel = new QLabel(
      "Open a template (File, Open Scanned Image) or drop a .qvr file here.", scan);
  StartHintLabel->setObjectName("PanelScannedx");
  StartHintLabel->setAlignment(Qt::AlignCenter);
  scanLayout->addWidget(StartHintLabel);
  MainTabs->addTab(scan, "Data Scan + Extract");
  DataProcessPage = new QWidget;
  DataProcessPage->setObjectName("Panel2");
  new QVBoxLayout(DataProcessPage);
  MainTabs->addTab(DataProcessPage, "Data Process");
  setCentralWidget(MainTabs);

  for (int i = 0; i < 6; ++i) {
    StatusPanels[i] = new QLabel(this);
    GiveWayToTheWindow(StatusPanels[i]);
    statusBar()->addWidget(StatusPanels[i], i == 0 ? 2 : 1);
  }
  setAcceptDrops(true);
}

void MainWindow::GiveWayToTheWindow(QLabel* label) {
  // A minimum of its own stands in for the one its text asks.
  label->setMinimumWidth(1);
}

void MainWindow::FitSheetListWidth() {
  if (!sheetRow_) return;
  // The room of the row, and the shares the page picture and the others shown take of what
  // the list leaves.
  int room = sheetRow_->geometry().width();
  int shared = 0, picture = 0;
  for (int i = 0; i < sheetRow_->count(); ++i) {
    QWidget* w = sheetRow_->itemAt(i)->widget();
    if (!w || w == SheetListPanel || w->isHidden()) continue;
    shared += sheetRow_->stretch(i);
    if (w == PageScroll) picture = sheetRow_->stretch(i);
    room -= sheetRow_->spacing();
  }
  int bound = QWIDGETSIZE_MAX;
  if (picture > 0 && room > 0) {
    // The picture keeps room in sight for the counter over it.
    const int counter = CounterView ? CounterView->frameGeometry().width() : 0;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int keep = counter + 2 * PageScroll->frameWidth() + bar + 2 * kCounterGap;
    bound = std::max(0, room - (keep * shared + picture - 1) / picture);
  }
  static_cast<SheetListWidget*>(SheetList)->SetWidthBound(bound);
}

void MainWindow::FitToolBars() {
  if (!TemplateBar || !ReviewBar || fittingToolBars_) return;
  const QScopedValueRollback<bool> fitting(fittingToolBars_, true);
  // Each bar of the top rows as wide as all its controls ask (the box as it stands now).
  auto wants = [this](QToolBar* bar) {
    return bar->isVisibleTo(this) && toolBarArea(bar) == Qt::TopToolBarArea ? bar->sizeHint().width() : 0;
  };
  int buttons = 0;
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    if (bar != TemplateBar && bar != ReviewBar) buttons += wants(bar);
  const int review = wants(ReviewBar);
  const int natural = RecentTemplates->sizeHint().width();
  const int now = std::min(natural, RecentTemplates->maximumWidth());
  const int templateBar = wants(TemplateBar) - now;
  // The box names a template readably down to twenty characters; below that the bars take
  // two rows, the big buttons above, the template and the sheet commands below.
  const QFontMetrics metrics = RecentTemplates->fontMetrics();
  const int readable = std::min(natural, natural - 20 * metrics.horizontalAdvance(QLatin1Char('X')));
  const bool twoRows = buttons + templateBar + std::max(readable, 0) + review > width();
  if (twoRows != toolBarBreak(TemplateBar)) {
    if (twoRows) insertToolBarBreak(TemplateBar);
    else removeToolBarBreak(TemplateBar);
  }
  // The box takes what its row leaves, never more than its full width and never less than a
  // few characters.
  const int room = width() - templateBar - review - (twoRows ? 0 : buttons);
  const int take = std::clamp(room, std::min(natural, RecentTemplates->minimumWidth()), natural);
  const int limit = take >= natural ? QWIDGETSIZE_MAX : take;
  if (RecentTemplates->maximumWidth() != limit) RecentTemplates->setMaximumWidth(limit);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  DuplicateTemplateItem = file->addAction("Duplicate QVR");
  DuplicateTemplateItem->setObjectName("Duplicate1");
  connect(DuplicateTemplateItem, &QAction::triggered, this, &MainWindow::DuplicateCurrentTemplate);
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
  FinalItem = results->addAction("Final");
  FinalItem->setObjectName("Final1");
  connect(FinalItem, &QAction::triggered, this, [this] {
    if (Users.HasRight("Final")) results_.ChooseFinalConfiguration();
  });
  JoinItem = results->addAction("Join");
  JoinItem->setObjectName("Join1");
  connect(JoinItem, &QAction::triggered, this, [this] {
    if (Users.HasRight("Final")) results_.ChooseJointConfiguration();
  });
  MultiRankItem = results->addAction("Multi Rank");
  MultiRankItem->setObjectName("Multirank1");
  connect(MultiRankItem, &QAction::triggered, this, [this] { results_.ShowWindow(ResultsWindow::MultiRank, true); });
  BuildResultsItems(results);

  QMenu* option = menuBar()->addMenu("&Option");
  OptionsWindowHooks hooks;
  hooks.CurrentTemplatePath = [this] { return fs::path(state_.CurrentTemplatePath); };
  hooks.MarkerBox = [this] { return engine_.Model.MarkerBoxMode; };
  hooks.ReExtractSelectedSheet = [this] { ReExtractSelectedSheet(); };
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
  hooks.ApplyMenuStyle = [this] { ApplyMenuStyle(engine_.Options.OldMenuStyle); };
  hooks.HideCornerSnap = [this] {
    if (cornerSnap_) cornerSnap_->hide();
  };
  hooks.AutoSense = [this] {
    if (SheetList->count() == 0) return false;
    RunAutoSense();
    return true;
  };
  // The Options window is made with the site's preset sliders, before any options file is
  // read: one read later replaces them.
  engine_.Options.ApplyPresetSliders();
  optionsWindow_ = new OptionsWindow(engine_.Options, hooks, this);
  const char* pages[] = {"Sensitivity ...",    "Multiple Answer? ...",
                         "Print Preferences ...", "Advanced ...",
                         "Extraction Preferences ...", "Barcode Setting ...",
                         "Color Source ...",   "Name Setting",
                         "Database",           "Processor"};
  for (int n = 0; n < 10; ++n) {
    QAction* a = option->addAction(pages[n]);
    connect(a, &QAction::triggered, this, [this, n] { optionsWindow_->ShowPage(n); });
  }
  option->addSeparator();
  auto toggle = [&](const char* caption, const char* name, bool apply) {
    QAction* a = option->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, a, apply] { ApplyOptionToggle(a, apply); });
    return a;
  };
  AreaCheckerItem = toggle("Area Checker", "AreaChecker1", true);
  AutoReverseItem = toggle("AutoReverse", "AutoReverse1", true);
  ReExtractOnClickItem = toggle("Click Auto ReExtract", "ClickAutoReeXtract1", true);
  WithVerificationItem = toggle("With Verification", "WithVerification1", true);
  AutosaveCheckedItem = toggle("Autosave Checked Images", "AutosaveChecked1", false);
  ItemLimitItem = option->addAction("Maximum Answer");
  ItemLimitItem->setObjectName("MaximumAnswer1");
  ItemLimitItem->setVisible(false);
  connect(ItemLimitItem, &QAction::triggered, this, &MainWindow::EditItemLimit);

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
  // A caption that changes, a button shown or hidden, a bar in place of another: the row is
  // fitted again.
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) bar->installEventFilter(this);
}

void MainWindow::ConnectRegistration(QMenu* dataProcess) {
  registration_ = std::make_unique<RegistrationWorkflow>(this);
  RegistrationWorkflow& r = *registration_;
  r.InstallPage(optionsWindow_->DatabasePage());
  r.MessageSink = [this](const std::string& m) { ShowMessage(Q(m)); };
  auto rowOfImage = [this](const std::string& image) {
    const auto& lines = state_.Catalogue.SheetLines;
    for (size_t i = 0; i < lines.size(); ++i)
      if (ReExtractImageName(lines[i]) == image) return static_cast<int>(i);
    return -1;
  };
  r.CheckState.hooks.SheetLines = [this] { return state_.Catalogue.SheetLines; };
  r.CheckState.hooks.TemplatePath = [this] { return state_.CurrentTemplatePath; };
  // The sheet of a result row is found by the image that gave the row, so another sheet
  // holding the same ID text is never picked.
  r.CheckState.hooks.ShowSheet = [this, rowOfImage](const std::string& id, const std::string& image) {
    const int row = rowOfImage(image);
    if (row < 0) {
      JumpToId(id);
      return;
    }
    SearchEdit->setText(Q(id));
    SheetList->setCurrentRow(row);
  };
  r.CheckState.hooks.ReExtractSheet = [this, rowOfImage](const std::string& image, std::string& message) {
    if (runner_->Running() || ParallelRunning()) {
      message = "Extraction is running";
      return false;
    }
    const bool ok = runner_->ReExtractSheet(image, message);
    ShowSheetList();
    const int row = rowOfImage(image);
    if (row >= 0) {
      QSignalBlocker block(SheetList);
      SheetList->setCurrentRow(row);
    }
    return ok;
  };
  auto refresh = r.CheckState.hooks.Changed;
  r.CheckState.hooks.Changed = [this, refresh] {
    if (refresh) refresh();
    IdVerificationItem->setEnabled(registration_->CheckState.IdVerificationEnabled);
    RegVerificationItem->setEnabled(registration_->CheckState.RegVerificationEnabled);
  };
  // "Print" previews a page's grid with the template's "<name>verif.dtp" layout; the
  // DoubleID page prints the ID Verification grid, as its own grid has no layout.
  r.CheckWindow->Print = [this](int page) {
    const std::string tpl = state_.CurrentTemplatePath;
    const std::string layout = (fs::path(tpl).parent_path() / fs::path(tpl).stem()).string() + "verif.dtp";
    const bool reg = page == 1;
    ResultGridData grid;
    grid.cells = reg ? registration_->CheckState.AbsenteeRows : registration_->CheckState.UnknownIdRows;
    results_.SetReportTitle((reg ? "Reg Verification for " : "ID Verification for ") + tpl);
    results_.PreviewGrid(layout,
                         (reg ? "Reg Verification :  " : "ID Verification :  ") + UpperCase(layout),
                         grid);
  };
  IdVerificationItem = dataProcess->addAction("ID Verification");
  IdVerificationItem->setObjectName("IDVerification1");
  IdVerificationItem->setEnabled(false);
  connect(IdVerificationItem, &QAction::triggered, this, [this] { registration_->CheckState.VerifyUnknownIds(); });
  RegVerificationItem = dataProcess->addAction("Reg Verification");
  RegVerificationItem->setObjectName("RegVerification1");
  RegVerificationItem->setEnabled(false);
  connect(RegVerificationItem, &QAction::triggered, this, [this] { registration_->CheckState.VerifyAbsentees(); });
}

}  // namespace qvr
