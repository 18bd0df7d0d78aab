// The main window's sheet list and review: loading the list, showing a sheet with its
// entry overlays, the search and the review-list jumps, the row and template commands,
// and the review windows and counter that sit beside it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_loader.h"
#include "engine/ui/bitmap_qimage.h"
#include "engine/ui/corner_snap_view.h"
#include "engine/ui/dialogs.h"
#include "engine/ui/opening_size.h"
#include "extractor/counter_window.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Clears a busy flag when the scope ends, also when the work in between throws.
struct FlagGuard {
  bool& flag;
  explicit FlagGuard(bool& f) : flag(f) { flag = true; }
  ~FlagGuard() { flag = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;
};

bool AskYesNo(MainWindow* w, const std::function<bool(const std::string&)>& sink,
              const std::string& question) {
  if (sink) return sink(question);
  return qvr::AskYesNo(w, QApplication::applicationName(), Q(question));
}

void ClearSetting(MainWindow& w, QListWidget* list, const std::string& tpl,
                  const std::vector<std::string>& lines, bool forCorrection) {
  const int row = list->currentRow();
  if (row < 0 || row >= static_cast<int>(lines.size()) || tpl.empty()) return;
  std::string message;
  if (!ClearSheetSetting(tpl, lines[row], forCorrection, message)) w.ShowMessage(Q(message));
}
}  // namespace

void MainWindow::BuildReviewControls(QMenu* file, QMenu* option) {
  ReviewBar = addToolBar("ToolBar3");
  ReviewBar->setObjectName("ToolBar3");
  OpenScannedButton = new QToolButton(this);
  OpenScannedButton->setObjectName("Openimage0");
  OpenScannedButton->setText("Open Scanned Image");
  ReviewBar->addWidget(OpenScannedButton);
  connect(OpenScannedButton, &QToolButton::clicked, this, &MainWindow::ChooseScannedImage);
  ShowCheckedButton = new QToolButton(this);
  ShowCheckedButton->setObjectName("ShowChecked1");
  ShowCheckedButton->setText("Checked");
  ShowCheckedButton->setCheckable(true);
  ReviewBar->addWidget(ShowCheckedButton);
  // A toggle shows the same sheet again with the other picture.
  connect(ShowCheckedButton, &QToolButton::toggled, this, [this] { ShowSelectedSheet(true); });

  OpenScannedItem = new QAction("Open Scanned Image", this);
  OpenScannedItem->setObjectName("Open1");
  file->insertAction(file->actions().value(0), OpenScannedItem);
  connect(OpenScannedItem, &QAction::triggered, this, &MainWindow::ChooseScannedImage);
  DuplicateTemplateItem->setEnabled(false);
  DeleteAllItem = file->addAction("hapus");
  DeleteAllItem->setObjectName("hapus1");
  DeleteAllItem->setVisible(MarkerFileExists("ngipi"));
  connect(DeleteAllItem, &QAction::triggered, this, &MainWindow::DeleteAllSheets);

  for (QAction* a : option->actions())
    if (a->text() == "Color Source ...") ColourSourceItem = a;
  option->addSeparator();
  auto mode = [&](const char* caption, const char* name, bool enabled) {
    QAction* a = option->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    a->setEnabled(enabled);
    // Checked on click, so the new state applies to the sheet on show at once.
    connect(a, &QAction::triggered, this, [this] { ShowSelectedSheet(true); });
    return a;
  };
  IdEntryItem = mode("Editable ID", "EditableID", true);
  TextEntryItem = mode("Text Editing", "TextEditing1", false);
  BarcodeEntryItem = mode("Edit Barcode", "EditableBarcode", false);
  NumberEntryItem = mode("Edit Num Recog", "EditableNum", false);
  SecondaryIdItem = option->addAction("Secondary ID");
  SecondaryIdItem->setObjectName("SecondaryID1");
  SecondaryIdItem->setCheckable(true);
  SecondaryIdItem->setChecked(true);
  connect(SecondaryIdItem, &QAction::triggered, this, &MainWindow::ToggleSecondaryIdColumn);
  SecondaryIdChoice = std::make_unique<SecondaryIdSetting>();

  QMenu* review = menuBar()->addMenu("Re&view");
  DoubleIdsItem = review->addAction("Double?");
  DoubleIdsItem->setObjectName("Doubletes");
  connect(DoubleIdsItem, &QAction::triggered, this, &MainWindow::ShowDoubleIds);
  EmptyAnswerItem = review->addAction("EA");
  EmptyAnswerItem->setObjectName("EmptyAnswer1");
  connect(EmptyAnswerItem, &QAction::triggered, this, &MainWindow::RefreshEmptyAnswerList);
  MultipleAnswerItem = review->addAction("MA");
  MultipleAnswerItem->setObjectName("MultipleAnwer1");
  connect(MultipleAnswerItem, &QAction::triggered, this, &MainWindow::RefreshMultipleAnswerList);

  QMenu* clear = new QMenu("Clear Setting", SheetListMenu);
  SheetListMenu->insertMenu(MoveToPageMenuItem, clear);
  QAction* reference = clear->addAction("For Reference");
  reference->setObjectName("Clearsetting1");
  connect(reference, &QAction::triggered, this, [this] {
    ClearSetting(*this, SheetList, state_.CurrentTemplatePath, state_.Catalogue.SheetLines, false);
  });
  QAction* correction = clear->addAction("For Correction");
  correction->setObjectName("ClearSettingReference1");
  connect(correction, &QAction::triggered, this, [this] {
    ClearSetting(*this, SheetList, state_.CurrentTemplatePath, state_.Catalogue.SheetLines, true);
  });

  connect(MainTabs, &QTabWidget::currentChanged, this, &MainWindow::FollowPageTab);
  // The review window's "x" takes the whole panel away; the other two close alone.
  Review->Closed = [this] { ReviewPanel->hide(); };
  FrameErrors->Closed = [this] { UpdateReviewPanel(); };
  DoubleIds->Closed = [this] { UpdateReviewPanel(); };
  Review->PageChanged = [this] {
    state_.Catalogue.VerifyActive = Review->IsVerifyActive();
  };
}

void MainWindow::LoadSheetList(const std::string& templatePath, bool loadOptions) {
  if (commandLine_.IsWorker) return;
  if (loadOptions) {
    engine_.Options.LoadOptions(templatePath, state_.ChildJobFile, nullptr);
    ShowOptionChecks();
  }
  const fs::path batch = BatchFolderOf(templatePath);
  std::string katWhy, fullWhy;
  auto kat = ReadLines(ResolvePathNoCase(batch / kCatalogueFile), FileKind::Catalogue, &katWhy);
  auto full = ReadLines(ResolvePathNoCase(batch / kFullCatalogueFile), FileKind::Catalogue, &fullWhy);
  for (const std::string& why : {katWhy, fullWhy})
    if (!why.empty()) engine_.Ui().ErrorMessage(why);
  // Another template's lines must never stay in the list of this one: a Delete or Move
  // would write them into this template's catalogue.
  state_.Catalogue.SheetLines = kat ? *kat : std::vector<std::string>{};
  state_.Catalogue.FullLines = full ? *full : std::vector<std::string>{};
  if (kat) SheetListPanel->show();
  ShowSheetList();
}

bool MainWindow::RefusedAsTemplate(const std::string& templatePath) {
  const std::string refusal = CurrentTemplateRefusal(engine_, templatePath);
  if (!refusal.empty()) ShowMessage(Q(refusal));
  return !refusal.empty();
}

bool MainWindow::RefusedForExtract(const std::string& templatePath) {
  const std::string refusal = ExtractRefusal(engine_, templatePath);
  if (!refusal.empty()) ShowMessage(Q(refusal));
  return !refusal.empty();
}

bool MainWindow::OpenForReview(const std::string& templatePath) {
  if (templatePath.empty()) return false;
  // Asked before anything is read or made for it (options, column list, batch folder).
  if (RefusedAsTemplate(templatePath)) return false;
  MakeTemplateCurrent(templatePath);
  engine_.Options.LoadOptions(templatePath, state_.ChildJobFile, &engine_.Ui());
  ShowOptionChecks();
  AddToRecents(templatePath);
  // Something else than a folder where the batch folder goes (a link loop, a pipe, a file):
  // the template's column list, its catalogue and its review lists all live there. That one
  // cause is said once, in the words Extract says it in, and none of them is read or told of.
  const fs::path batch = BatchFolderOf(templatePath);
  std::string notFolder;
  const bool batchUsable = IsFolder(batch, &notFolder) || notFolder.empty();
  if (!batchUsable) ShowMessage(Q(BatchFolderRefusal(templatePath, batch)));
  LoadReviewTemplate(templatePath, batchUsable);
  if (batchUsable) {
    LoadSheetList(templatePath, false);
  } else {
    state_.Catalogue.SheetLines.clear();
    state_.Catalogue.FullLines.clear();
    ShowSheetList();
  }
  ShowReviewedTemplate(templatePath, true);
  return true;
}

void MainWindow::FollowDataWindowProject(const std::string& templatePath) {
  if (templatePath == state_.CurrentTemplatePath) return;
  // The Data window read the template, its options and its sheet list: the rest of opening
  // it for review follows, so the sheet on show, the review lists, the template model behind
  // entries and re-reading, and every later command are this project's. Its first sheet is
  // shown as read (the results were just scored from that reading) behind the page the user
  // is on.
  MakeTemplateCurrent(templatePath);
  LoadReviewTemplate(templatePath, true);
  {
    FlagGuard behind(sheetShownBehind_);
    ShowReviewedTemplate(templatePath, false);
  }
  EnableMultiPageList(templatePath);
}

void MainWindow::MakeTemplateCurrent(const std::string& templatePath) {
  Review->ClearVerify();
  state_.Catalogue.VerifyActive = false;
  results_.ClearRememberedSort();
  state_.CurrentTemplatePath = templatePath;
  lastOpenFolder_ = templatePath;
  state_.MultiPageMode = IsMultiPageFolder(templatePath);
}

void MainWindow::LoadReviewTemplate(const std::string& templatePath, bool batchUsable) {
  // The template model: the picture bits, the ID width and the edit modes it allows.
  std::string message;
  if (engine_.LoadTemplate(templatePath, message)) {
    if (engine_.Options.BoxTracer) ShowAnchorSettingsButton();
    if (engine_.Model.HasSecondaryId) SecondaryIdChoice->SetYes(true);
  } else if (batchUsable || !engine_.TemplateRefusal(templatePath).empty()) {
    // A template taken as current that could not be loaded all the same (its column list
    // could not be written; an OMR form, taken whatever its fields) is told of; its batch's
    // sheet list is still shown for review. Beside a batch folder that cannot be used, a
    // template that reads well fails only for the column list: that cause is said above.
    engine_.Ui().ErrorMessage(message);
  }
}

void MainWindow::ShowReviewedTemplate(const std::string& templatePath, bool readAgain) {
  TemplatePathLabel->setText(Q(" " + templatePath));
  StartHintLabel->hide();
  PageScroll->show();
  CurrentSheetIndex = 0;
  if (SheetList->count() > 0) {
    {
      QSignalBlocker block(SheetList);
      SheetList->setCurrentRow(0);
    }
    FlagGuard byItself(showingByItself_);
    ShowSelectedSheet(readAgain);
  }
  Review->LoadLists(templatePath);
  // The sheets whose frame was not found are named by their lines, so they stay listed
  // until they are read with their own corners.
  FrameErrors->ShowSheets(state_.Catalogue.SheetLines);
  UpdateReviewPanel();
  SheetListPanel->show();
  EnableResultButtons();
  engine_.Options.UpdateColorSourceTab(templatePath);
  CheckAnswerCodes();
  RefreshPageView();
}

void MainWindow::FollowTemplateFields() {
  const TemplateUiState& ui = engine_.Model.Ui;
  if (TextEntryItem) TextEntryItem->setEnabled(ui.TextEditingEnabled);
  if (BarcodeEntryItem) BarcodeEntryItem->setEnabled(ui.EditableBarcodeEnabled);
  if (NumberEntryItem) NumberEntryItem->setEnabled(ui.EditableNumEnabled);
  if (SecondaryIdItem) SecondaryIdItem->setEnabled(ui.SecondaryIdEnabled);
}

void MainWindow::ChooseScannedImage() {
  std::string path;
  if (OpenFileSink) {
    path = OpenFileSink("Open Scanned Image");
  } else {
    path = S(AskOpenFile(this, "Open Scanned Image", Q(lastOpenFolder_), "QVR File (*.qvr)"));
  }
  if (!path.empty()) OpenScannedImage(path);
}

void MainWindow::OpenScannedImage(const std::string& path) {
  if (LowerCase(path).find(".qvr") == std::string::npos) {
    ShowMessage("Unsupported QVR file");
    return;
  }
  const fs::path tpl(path);
  if (!OpenForReview(path)) return;
  if (ColourSourceItem) {
    ColourSourceItem->setEnabled(
        ExistsNoCase(tpl.parent_path() / BaseNameNoExt(tpl) / "sourceedit"));
  }
  if (!state_.MultiPageMode) HideMovePageMenu();
  // The page templates of the set (the "Move This Page To" items follow them).
  engine_.LoadMultipleTemplates(tpl.parent_path());
  EnableMultiPageList(path);
  QCoreApplication::processEvents();
  RefreshEmptyAnswerList();
  Review->UpdateTabs();
  UpdateReviewPanel();
  CheckAnswerCodes();
  HideJoinWindow();
  results_.ShowWindow(ResultsWindow::PageOverview, false);
}

void MainWindow::CheckAnswerCodes() {
  if (state_.CurrentTemplatePath.empty()) return;
  const AnswerCodeCheck k = qvr::CheckAnswerCodes(state_.CurrentTemplatePath, "1");
  results_.SetKcodeVerificationEnabled(k.KcodeButtonEnabled);
  Review->SetKCodeCaption("KCode");
}

void MainWindow::EnableMultiPageList(const std::string& templatePath) {
  results_.SetMultiPageListEnabled(MultiPageListFor(templatePath));
}

void MainWindow::ResetEditModes() {
  for (QAction* a : {TextEntryItem, IdEntryItem, BarcodeEntryItem, NumberEntryItem}) a->setChecked(false);
  ClearAllOverlays(Overlays);
}

void MainWindow::ShowVerifyList(const std::string& column, const std::vector<std::string>& values,
                                const std::vector<std::string>& keys, bool toScanPage) {
  if (!Review) return;
  Review->ShowVerify(column, values, keys);
  UpdateReviewPanel();
  if (toScanPage) MainTabs->setCurrentIndex(0);
}

void MainWindow::ShowDataTab() {
  if (MainTabs->currentIndex() == 1) return;
  dataTabShownByCommand_ = true;
  MainTabs->setCurrentIndex(1);
  dataTabShownByCommand_ = false;
}

void MainWindow::FollowPageTab(int index) {
  if (state_.CurrentTemplatePath.empty() || SheetShowBusy || runner_->Running()) return;
  if (index == 0) {
    // The page named on the status line; while the line holds the last batch's note on the
    // files it left out, the sheet on show is meant.
    std::string shown = S(StatusPanels[0]->text());
    if (!BatchNote.empty() && shown == BatchNote) shown = CurrentImagePath;
    SearchEdit->setText(Q(fs::path(shown).filename().string()));
    FindNextSheet();
  } else if (index == 1 && !dataTabShownByCommand_ && !RecentTemplates->currentText().isEmpty()) {
    results_.ShowDataWindow();
    results_.OpenProcessedData(S(RecentTemplates->currentText()), true, true);
  }
  results_.RestoreRememberedPage();
  const bool code = results_.HasCodeColumn(results_.Grid(ResultGrid::Score));
  results_.SetByCodeVisible(code);
  if (code) results_.LoadCodes();
  // The raw page first when asked, or for a raw-data project (page type beginning "0").
  const std::string pageType = engine_.PageType();
  if (engine_.Options.RawDataFirst || (!pageType.empty() && pageType[0] == '0'))
    results_.ShowPage(ResultsPage::Raw);
}

// The lists come from the data of the template open now; the recent-templates combo may
// still name another one (a template chosen in the open dialog is not selected there).
std::string MainWindow::ReviewTemplate() const {
  return state_.CurrentTemplatePath.empty() ? S(RecentTemplates->currentText())
                                            : state_.CurrentTemplatePath;
}

void MainWindow::RefreshEmptyAnswerList() {
  const std::string tpl = ReviewTemplate();
  if (!tpl.empty()) results_.ReloadData(tpl);
  state_.Catalogue.Lists.EmptyAnswers = results_.QueueEmptyAnswerImages();
  if (auto ma = results_.QueueMultipleAnswerImages()) state_.Catalogue.Lists.MultipleAnswers = *ma;
  Review->UpdateTabs();
  UpdateReviewPanel();
  MainTabs->setCurrentIndex(0);
}

void MainWindow::RefreshMultipleAnswerList() {
  const std::string tpl = ReviewTemplate();
  if (!tpl.empty()) results_.ReloadData(tpl);
  if (auto ma = results_.QueueMultipleAnswerImages()) state_.Catalogue.Lists.MultipleAnswers = *ma;
  Review->UpdateTabs();
  UpdateReviewPanel();
  MainTabs->setCurrentIndex(0);
}

CatalogueHooks MainWindow::CompileHooks() {
  CatalogueHooks hooks;
  hooks.EmptyAnswer = [this] {
    const int ma = Review->MultipleList->currentRow();
    const int ea = Review->EmptyList->currentRow();
    RefreshEmptyAnswerList();
    Review->MarkVisited();
    Review->MultipleList->setCurrentRow(ma);
    Review->EmptyList->setCurrentRow(ea);
  };
  hooks.CheckDuplicates = [this](const std::vector<std::string>& lines) {
    DoubleIds->CheckDuplicates(lines, engine_.CatalogueSettings().IdWidth,
                               Review->IsVerifyActive());
    UpdateReviewPanel();
  };
  return hooks;
}

void MainWindow::UpdateReviewPanel() {
  ReviewPanel->setVisible(Review->isVisibleTo(ReviewPanel) ||
                              DoubleIds->isVisibleTo(ReviewPanel) ||
                              FrameErrors->isVisibleTo(ReviewPanel));
}

void MainWindow::ToggleSecondaryIdColumn() {
  SecondaryIdChoice->SetYes(SecondaryIdItem->isChecked());
  const ResultGridData idGrid = results_.Grid(ResultGrid::Id);
  const bool dotted = idGrid.RowCount() > 2 && idGrid.cells[2].size() > 2 &&
                      idGrid.cells[2][2].find('.') != std::string::npos;
  if (!dotted) results_.SetSecondaryIdColumnWidth(SecondaryIdChoice->Yes() ? 160 : 0);
}

void MainWindow::VerifyValueRead(const std::string& imagePath, const std::vector<std::string>& values) {
  const int element = results_.VerifyElement;
  if (element <= 0 || element >= static_cast<int>(values.size())) return;
  Review->VerifyView->TakeValue(imagePath, values[element]);
}

void MainWindow::SetDuplicateEnabled(bool on) { DuplicateTemplateItem->setEnabled(on); }

void MainWindow::DeleteAllSheets() {
  const int count = SheetList->count();
  if (count == 0) return;
  if (!AskYesNo(this, ConfirmSink, DeleteMultipleQuestion(count))) return;
  std::vector<int> rows(count);
  for (int i = 0; i < count; ++i) rows[i] = i;
  std::string message;
  if (!DeleteSheetRows(state_.Catalogue, state_.CurrentTemplatePath, rows, message) &&
      !message.empty())
    ShowMessage(Q(message));
  SheetList->setSelectionMode(QAbstractItemView::SingleSelection);
  DeleteSelectedItem->setEnabled(false);
  ShowSheetList();
}

void MainWindow::ShowFullCatalogueGrid() {
  if (state_.CurrentTemplatePath.empty()) return;
  results_.ShowFullCatalogue(FullCatalogueGrid(state_.CurrentTemplatePath));
}


void MainWindow::RefreshCounter() {
  // A closing command-line run has no windows to show.
  if (!CounterView || HeadlessProgress()) return;
  const bool showing = !CounterView->isVisible();
  CounterView->Refresh();
  if (showing && CounterView->isVisible() && !commandLine_.IsWorker) PlaceCounter();
}

namespace {

// The border a window manager puts around a window, as it stands.
QMargins BorderOf(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

// Whether the window shows on the screen (not closed, not minimised).
bool OnTheScreen(const QWidget* window) { return window && window->isVisible() && !window->isMinimized(); }

QRect ScreenRectOf(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Whether the window is one of the program's windows the user works in (not a menu, a tip
// or a splash).
bool AWindowOfItsOwn(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

bool ClearOfAll(const QRect& frame, const std::vector<QRect>& others) {
  return std::none_of(others.begin(), others.end(), [&](const QRect& o) { return frame.intersects(o); });
}

// What a floating window of the main window keeps clear of, and where it may go.
struct FloatingRoom {
  QRect room;    // where it belongs, over the page on show
  QRect screen;  // the free area of the screen
  QRect main;    // the main window, border included
  // The main window's title bar, menus, tool bars and status line.
  std::vector<QRect> commands;
};

// Where a floating window whose frame is `frame` big goes: at `home` when it covers none of
// `others` there; else at the nearest place (the least way from home) `gap` pixels clear of
// them, whole in its room; failing that, whole on the screen beside the main window, hiding
// none of it; failing that, over the main window clear of its commands; failing all, at home.
QPoint FloatingPlace(QPoint home, QSize frame, const FloatingRoom& at, const std::vector<QRect>& others, int gap) {
  if (ClearOfAll(QRect(home, frame), others)) return home;
  std::vector<int> xs = {home.x(), at.room.left(), at.room.right() + 1 - frame.width(), at.screen.left(),
                         at.screen.right() + 1 - frame.width()};
  std::vector<int> ys = {home.y(), at.room.top(), at.room.bottom() + 1 - frame.height(), at.screen.top(),
                         at.screen.bottom() + 1 - frame.height()};
  auto besideOf = [&](const QRect& r) {
    xs.insert(xs.end(), {r.left() - gap - frame.width(), r.right() + 1 + gap});
    ys.insert(ys.end(), {r.top() - gap - frame.height(), r.bottom() + 1 + gap});
  };
  for (const QRect& r : others) besideOf(r);
  besideOf(at.main);
  for (const QRect& r : at.commands) besideOf(r);
  std::vector<QRect> offMain = others, offCommands = others;
  offMain.push_back(at.main);
  offCommands.insert(offCommands.end(), at.commands.begin(), at.commands.end());
  const std::pair<QRect, const std::vector<QRect>*> ways[] = {
      {at.room, &others}, {at.screen, &offMain}, {at.screen, &offCommands}};
  for (const auto& [area, avoid] : ways) {
    std::optional<QPoint> best;
    for (int x : xs)
      for (int y : ys) {
        const QPoint to(x, y);
        if (!area.contains(QRect(to, frame)) || !ClearOfAll(QRect(to, frame), *avoid)) continue;
        if (!best || (to - home).manhattanLength() < (*best - home).manhattanLength()) best = to;
      }
    if (best) return *best;
  }
  return home;
}

// Tells of each window of the program that comes up, goes, moves or changes size (menus and
// tips left out).
class WindowWatch : public QObject {
 public:
  WindowWatch(QObject* parent, std::function<void(QWidget*)> changed) : QObject(parent), changed_(std::move(changed)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowStateChange:
        break;
      default:
        return false;
    }
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (window->isWindow() && AWindowOfItsOwn(window)) changed_(window);
    return false;
  }

 private:
  std::function<void(QWidget*)> changed_;
};

// The room `room` of a floating window of `main`, and what it keeps clear of there.
FloatingRoom RoomOver(const QMainWindow& main, const QRect& room) {
  const QScreen* s = main.screen();
  const QRect frame = main.frameGeometry();
  std::vector<QRect> commands = {QRect(frame.topLeft(), QSize(frame.width(), main.geometry().top() - frame.top()))};
  if (main.menuBar()->isVisible()) commands.push_back(ScreenRectOf(main.menuBar()));
  for (const QToolBar* bar : main.findChildren<QToolBar*>())
    if (bar->isVisible() && bar->window() == &main) commands.push_back(ScreenRectOf(bar));
  if (main.statusBar()->isVisible()) commands.push_back(ScreenRectOf(main.statusBar()));
  return {room, s ? s->availableGeometry() : room, frame, std::move(commands)};
}

}  // namespace

QRect MainWindow::PictureRoom() const {
  if (!PageScroll->isVisible()) return ScreenRectOf(centralWidget());
  const int bar = PageScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PageScroll);
  const int edge = PageScroll->frameWidth();
  return QRect(PageScroll->mapToGlobal(QPoint(edge, edge)), PageScroll->size())
      .adjusted(0, 0, -2 * edge - bar, -2 * edge - bar);
}

QRect MainWindow::FloatingColumn(int frameWidth) const {
  const QRect page = ScreenRectOf(DataProcessPage);
  const int width = std::max(DataProcessPage->layout()->contentsMargins().right(), frameWidth + 2 * kCounterGap);
  return QRect(page.right() + 1 - width, page.top(), width, page.height());
}

std::vector<QRect> MainWindow::OtherWindowsUp() const {
  std::vector<QRect> out;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (w != this && w != CounterView && w != cornerSnap_ && OnTheScreen(w) && AWindowOfItsOwn(w))
      out.push_back(w->frameGeometry());
  }
  return out;
}

// The counter stays on top of the main window where it covers none of its controls and
// none of the lists and grids the user reads: on the scan page at the bottom right of the
// page picture, clear of the scroll bars a page shown later brings (of the main window's
// own area while no page view is shown), placed again whenever the picture's room changes,
// as when the review panel opens beside it at a batch's end; on the "Data Process" page,
// whose grids fill it, at the top of a column kept free for it at the page's right. Whole
// on the screen. Where another window of the program stands there (a report the user reads,
// a dialog), the counter moves the least way that leaves it in sight, within its room where
// it can, else beside the main window, else clear of the main window's menus and tool bars.
// The window is measured as it stands, border included. A minimised counter is left where the
// user put it, off the screen: moved, it would come back. The corner snap's window, when up,
// is placed after it, clear of it.
void MainWindow::PlaceCounter() {
  if (CounterView->isMinimized()) return;
  const QSize frame = CounterView->frameGeometry().size();
  constexpr int kGap = kCounterGap;
  KeepFloatingColumn();
  FloatingRoom at = RoomOver(*this, PictureRoom());
  QPoint home;
  if (MainTabs->currentWidget() == DataProcessPage) {
    at.room = FloatingColumn(frame.width());
    home = QPoint(at.room.right() + 1 - kGap - frame.width(), at.room.top() + kGap);
  } else {
    home = QPoint(std::max(at.room.left(), at.room.right() + 1 - kGap - frame.width()),
                  std::max(at.room.top(), at.room.bottom() + 1 - kGap - frame.height()));
  }
  home = WholeInside(at.screen, home, frame);
  const QPoint to = FloatingPlace(home, frame, at, OtherWindowsUp(), kGap);
  counterAside_ = to != home;
  CounterView->move(to);
  counterPlaced_ = true;
  if (OnTheScreen(cornerSnap_)) PlaceCornerSnap();
}

// The corner snap's window comes up over the page picture at its top right, where the
// counter is not (it stands at the bottom), under the menus and tool bars, kept over the main
// window's own area while that holds it; on the "Data Process" page in the column kept free
// there, under the counter. It follows the page and its room as the counter does, clear of
// the counter and of the program's other windows in the same way. Its border is reckoned as
// the window manager drew it when it last showed, or as it draws the counter's or the main
// window's.
void MainWindow::PlaceCornerSnap() {
  cornerSnap_->adjustSize();
  QMargins border = BorderOf(cornerSnap_);
  if (border.isNull() && OnTheScreen(CounterView)) border = BorderOf(CounterView);
  if (border.isNull()) border = BorderOf(this);
  const QSize frame = cornerSnap_->size().grownBy(border);
  FloatingRoom at = RoomOver(*this, PictureRoom());
  QPoint home;
  if (MainTabs->currentWidget() == DataProcessPage) {
    at.room = FloatingColumn(frame.width());
    const QPoint top(at.room.right() + 1 - kCounterGap - frame.width(), at.room.top() + kCounterGap);
    home = WholeInside(at.screen, top, frame);
  } else {
    const QRect own = ScreenRectOf(centralWidget()) & at.screen;
    const bool fits = own.width() >= frame.width() && own.height() >= frame.height();
    home = WholeInside(fits ? own : at.screen,
                       QPoint(at.room.right() + 1 - kCounterGap - frame.width(), at.room.top() + kCounterGap), frame);
  }
  std::vector<QRect> counter, others = OtherWindowsUp();
  if (OnTheScreen(CounterView)) counter.push_back(CounterView->frameGeometry());
  others.insert(others.end(), counter.begin(), counter.end());
  const QPoint to = FloatingPlace(home, frame, at, others, kCounterGap);
  // Aside for another window of the program, not for the counter, which shares its room.
  snapAside_ = to != FloatingPlace(home, frame, at, counter, kCounterGap);
  cornerSnap_->move(to);
}

bool MainWindow::KeepFloatingColumn() {
  int width = 0;
  if (OnTheScreen(CounterView)) width = CounterView->frameGeometry().width();
  if (OnTheScreen(cornerSnap_)) width = std::max(width, cornerSnap_->frameGeometry().width());
  QLayout* layout = DataProcessPage->layout();
  QMargins margins = layout->contentsMargins();
  const int right = width > 0 ? width + 2 * kCounterGap : dataPageRightMargin_;
  if (margins.right() == right) return false;
  margins.setRight(right);
  layout->setContentsMargins(margins);
  return true;
}

void MainWindow::FloatingWindowsFollow() {
  if (!CounterView || commandLine_.IsWorker) return;
  // Closed or minimised, a floating window gives its column back to the grids; shown, the
  // column is its own again at once, wherever it stands for now.
  KeepFloatingColumn();
  if (OnTheScreen(CounterView) && counterPlaced_) {
    // A counter the pointer is over, or whose batch has just ended, stays where it stands (a
    // late click on "S T O P" must not land on "Reset"); it is placed once it is free.
    if (!CounterView->HoldsItsPlace()) {
      PlaceCounter();
      return;
    }
    if (!counterHeld_) {
      counterHeld_ = new QTimer(this);
      counterHeld_->setInterval(200);
      connect(counterHeld_, &QTimer::timeout, this, [this] {
        if (CounterView && CounterView->HoldsItsPlace()) return;
        counterHeld_->stop();
        FloatingWindowsFollow();
      });
    }
    if (!counterHeld_->isActive()) counterHeld_->start();
  }
  if (OnTheScreen(cornerSnap_)) PlaceCornerSnap();
}

void MainWindow::WatchOtherWindows() {
  otherWindowsWatch_ = new WindowWatch(this, [this](QWidget* window) {
    if (window == this || window == CounterView || window == cornerSnap_) return;
    // A window that comes over a floating window, or leaves one that stepped aside for it.
    auto meets = [window](const QWidget* floating) {
      return OnTheScreen(floating) && window->isVisible() && window->frameGeometry().intersects(floating->frameGeometry());
    };
    if (!meets(CounterView) && !meets(cornerSnap_) && !counterAside_ && !snapAside_) return;
    if (followQueued_) return;
    followQueued_ = true;
    // Once the window stands where it was put (it is placed as it shows).
    QTimer::singleShot(0, this, [this] {
      followQueued_ = false;
      FloatingWindowsFollow();
    });
  });
  qApp->installEventFilter(otherWindowsWatch_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (qobject_cast<QToolBar*>(watched) &&
      (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show || event->type() == QEvent::Hide))
    FitToolBars();
  // The room of the counter and the corner snap's window changes with the page picture, the
  // "Data Process" page and the counter's own size; shown or hidden, restored or minimised,
  // the counter keeps or gives back its column. (Their own moves are their placing, or the
  // user's.)
  const bool room = watched == PageScroll || watched == DataProcessPage;
  const QEvent::Type type = event->type();
  if (watched == PageScroll && type == QEvent::Resize) FitSheetListWidth();
  if ((room || watched == CounterView) &&
      (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide || (room && type == QEvent::Move) ||
       (watched == CounterView && type == QEvent::WindowStateChange)))
    FloatingWindowsFollow();
  // The corner snap's window takes a share of the column as it comes and goes; brought back
  // from minimised, it is placed where the page on show has room for it.
  if (cornerSnap_ && watched == cornerSnap_ &&
      (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange) &&
      (KeepFloatingColumn() || type == QEvent::WindowStateChange) && OnTheScreen(cornerSnap_))
    PlaceCornerSnap();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowSelectedSheet(bool readAgain) {
  if (commandLine_.IsWorker) return;
  CurrentSheetIndex = SheetList->currentRow();
  if (SheetShowBusy || CurrentSheetIndex < 0 ||
      CurrentSheetIndex >= static_cast<int>(state_.Catalogue.SheetLines.size()))
    return;
  {
    FlagGuard busy(SheetShowBusy);
    SheetShownForCorrection();
    SheetList->setEnabled(false);
    SetStatus(5, Q(engine_.Model.OutBit));
    PagePicture->show();
    try {
      const std::string image =
          SheetFileName(SheetImageName(state_.Catalogue.SheetLines[CurrentSheetIndex]));
      const std::string& tpl = state_.CurrentTemplatePath;
      if (!image.empty() && !tpl.empty()) {
        const bool checked = ShowCheckedButton->isChecked();
        const bool entryMode = TextEntryItem->isChecked() || IdEntryItem->isChecked() ||
                               BarcodeEntryItem->isChecked();
        const fs::path page = SheetPicturePath(tpl, image, false, false);
        // What the last reading found (the ID and name read, the frame's width) belongs to
        // the page it read: another sheet shown does not carry it.
        if (page.string() != CurrentImagePath) {
          SetStatus(3, QString());
          SetStatus(4, QString());
        }
        RegisterShownSheet(page);
        ShowPagePicture(SheetPicturePath(tpl, image, checked, entryMode).string(),
                        !checked && !entryMode);
        // The checked copy carries no entries: the overlays stay as they are.
        if (!checked) {
          PointOverlays(Overlays, UnikFolder(tpl), image);
          FollowEditModes();
        }
      }
    } catch (const std::exception&) {
      // A page or entry file that cannot be read leaves the view as it was.
    }
    QSignalBlocker block(SheetList);
    // Between "Set multiple Select" and "Delete Multiple" the rows picked so far stay picked:
    // only the row on show is made current again.
    if (SheetList->selectionMode() == QAbstractItemView::SingleSelection)
      SheetList->setCurrentRow(CurrentSheetIndex);
    else
      SheetList->setCurrentRow(CurrentSheetIndex, QItemSelectionModel::NoUpdate);
  }
  SheetList->setEnabled(true);
  if (readAgain && ReExtractOnClickItem && ReExtractOnClickItem->isChecked() && !runner_->Running())
    ReExtractSelectedSheet();
}

void MainWindow::ShowPagePicture(const std::string& path, bool withReadMarks) {
  // A page that cannot be shown takes the page on show away, so no other sheet's page and
  // values stand for it.
  auto cannotShow = [&](const std::string& message) {
    CurrentImagePath.clear();
    PagePicture->setPixmap(QPixmap());
    // A sheet the catalogue lists as not read was named, with why, by the batch that could
    // not read it (and by the results it is missing from): put on show by the window
    // itself, its picture failing again is said in the status bar, not in another box. A
    // sheet the user picks is answered in a box.
    const bool told = showingByItself_ && CurrentSheetIndex >= 0 &&
                      CurrentSheetIndex < static_cast<int>(state_.Catalogue.SheetLines.size()) &&
                      IsErrorLine(state_.Catalogue.SheetLines[static_cast<size_t>(CurrentSheetIndex)]);
    SetStatus(0, Q(told ? message : path));
    if (!told) ShowMessage(Q(message));
  };
  std::string why;
  if (!PathExists(path, &why)) {
    cannotShow(why.empty() ? path + "  Not Found" : why);
    return;
  }
  try {
    Bitmap page = LoadPictureFile(path);
    const SheetRead* read = ReadSheetOf(path);
    if (withReadMarks && read && !read->Marks.empty())
      page = ShownPage(page, read->Marks, engine_.PageLabelPixels());
    const QImage picture = BitmapToQImage(page);
    CurrentImagePath = path;
    PagePicture->setPixmap(QPixmap::fromImage(picture));
    PagePicture->adjustSize();
    // The marker shapes stand on this sheet's own corners (where none were found, where
    // they stood), sized to the page on show.
    if (read) MarkerShapesRead(read->Corners);
    else PlaceCorrectionMarkers();
  } catch (const std::exception& e) {
    cannotShow(path + " cannot be shown: " + e.what());
    return;
  }
  if (!sheetShownBehind_) MainTabs->setCurrentIndex(0);
  StartHintLabel->hide();
  PageScroll->show();
  PagePicture->show();
  SetStatus(0, Q(path));
}

void MainWindow::FindNextSheet() {
  // Cleared however the search ends, so a failed search cannot block later review clicks.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{ReviewJumpBusy};
  const int row = SearchRows(state_.Catalogue.SheetLines, SheetList->currentRow(),
                             S(SearchEdit->text()));
  if (row < 0) return;
  {
    QSignalBlocker block(SheetList);
    SheetList->setCurrentRow(row);
  }
  ShowSelectedSheet(true);
}

void MainWindow::JumpToReviewKey(const std::string& key) {
  if (ReviewJumpBusy) return;
  FlagGuard busy(ReviewJumpBusy);
  SearchEdit->setText(Q(key));
  DebugMessage("kesini");
  const int row = FindRowByReviewKey(state_.Catalogue.SheetLines, key);
  if (row < 0) return;
  {
    QSignalBlocker block(SheetList);
    SheetList->setCurrentRow(row);
  }
  ShowSelectedSheet(true);
}

void MainWindow::ShowDoubleIds() {
  DoubleIds->FindDuplicates(state_.Catalogue.SheetLines, engine_.CatalogueSettings().IdWidth);
  // Shown also when no ID occurs twice, so the operator sees the check ran.
  DoubleIds->show();
  ReviewPanel->show();
}

void MainWindow::JumpToId(const std::string& id) {
  SearchEdit->setText(Q(id));
  const int row = FindRowById(state_.Catalogue.SheetLines, id, engine_.CatalogueSettings().IdWidth);
  if (row < 0) return;
  {
    QSignalBlocker block(SheetList);
    SheetList->setCurrentRow(row);
  }
  ShowSelectedSheet(true);
}


void MainWindow::DeleteSelectedSheet() {
  if (SheetList->selectionMode() != QAbstractItemView::SingleSelection) {
    SheetList->setSelectionMode(QAbstractItemView::SingleSelection);
    DeleteSelectedItem->setEnabled(false);
    ReExtractOnClickItem->setChecked(SavedReExtractOnClick);
  }
  const int row = SheetList->currentRow();
  if (row < 0 || row >= static_cast<int>(state_.Catalogue.SheetLines.size())) return;
  if (!AskYesNo(this, ConfirmSink, DeleteQuestion(state_.Catalogue.SheetLines[row]))) return;
  std::string message;
  if (!DeleteSheetRows(state_.Catalogue, state_.CurrentTemplatePath, {row}, message) &&
      !message.empty())
    ShowMessage(Q(message));
  ShowSheetList();
}

void MainWindow::StartMultipleSelection() {
  SheetList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DeleteSelectedItem->setEnabled(true);
  SavedReExtractOnClick = ReExtractOnClickItem->isChecked();
  ReExtractOnClickItem->setChecked(false);
}

void MainWindow::DeleteSelectedSheets() {
  std::vector<int> rows;
  for (QListWidgetItem* item : SheetList->selectedItems()) rows.push_back(SheetList->row(item));
  if (rows.empty()) return;
  if (!AskYesNo(this, ConfirmSink, DeleteMultipleQuestion(static_cast<int>(rows.size()))))
    return;
  std::string message;
  if (!DeleteSheetRows(state_.Catalogue, state_.CurrentTemplatePath, rows, message) &&
      !message.empty())
    ShowMessage(Q(message));
  SheetList->setSelectionMode(QAbstractItemView::SingleSelection);
  DeleteSelectedItem->setEnabled(false);
  ReExtractOnClickItem->setChecked(SavedReExtractOnClick);
  ShowSheetList();
}

void MainWindow::MovingPage(const std::string& page) {
  const int row = SheetList->currentRow();
  if (row < 0) return;
  std::string message;
  if (!qvr::MovingPage(state_.Catalogue, state_.CurrentTemplatePath, row, page, message)) {
    if (!message.empty()) ShowMessage(Q(message));
    return;
  }
  PagePicture->hide();
  ShowSheetList();
  RefreshPageView();
}

void MainWindow::ShowMovePageMenu(int pageCount) {
  MovePageCount = pageCount;
  const int shown = VisibleMovePageItems(pageCount);
  for (int i = 0; i < static_cast<int>(MoveToPageItems.size()); ++i)
    MoveToPageItems[i]->setVisible(i < shown);
  MoveToPageMenuItem->setVisible(true);
}

// "Move This Page To" follows the set the open template belongs to, counted from its
// folder, however the template was opened.
void MainWindow::PrepareSheetListMenu() {
  const fs::path tpl = state_.CurrentTemplatePath;
  int pages = 0;
  if (!tpl.empty() && IsMultiPageFolder(tpl))
    pages = static_cast<int>(ListFilesByExt(tpl.parent_path(), ".qvr").size());
  if (pages > 0) ShowMovePageMenu(pages);
  else HideMovePageMenu();
}

void MainWindow::HideMovePageMenu() {
  MovePageCount = 0;
  MoveToPageMenuItem->setVisible(false);
}

void MainWindow::EditItemLimit() {
  if (state_.CurrentTemplatePath.empty()) return;
  std::string value = std::to_string(results_.ReadItemLimit(state_.CurrentTemplatePath));
  if (InputSink) {
    if (!InputSink("Maximum Answer", "value", value)) return;
  } else {
    const std::optional<QString> text = AskText(this, "Maximum Answer", "value", Q(value));
    if (!text) return;
    value = S(*text);
  }
  if (std::string why; !WriteLimitFile(state_.CurrentTemplatePath, "row=" + value, &why)) {
    ShowMessage(Q(why));
    return;
  }
  results_.RescoreProject(state_.CurrentTemplatePath);
  results_.SetLimitCaption("Limit=" + value);
}

void MainWindow::DuplicateCurrentTemplate() {
  if (state_.CurrentTemplatePath.empty()) return;
  const std::string name = fs::path(state_.CurrentTemplatePath).filename().string();
  std::string value = name;
  const std::string prompt = "from " + name + " to:";
  if (InputSink) {
    if (!InputSink("Duplicate ", prompt, value)) return;
  } else {
    const std::optional<QString> text = AskText(this, "Duplicate ", Q(prompt), Q(value));
    if (!text) return;
    value = S(*text);
  }
  std::string message;
  if (!DuplicateTemplate(state_.CurrentTemplatePath, value, message)) ShowMessage(Q(message));
}

}  // namespace qvr
