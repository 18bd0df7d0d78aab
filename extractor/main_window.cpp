// The main window: its construction, the start-up and first activation, the command line,
// the Extract command of the chosen template, the read marks kept for the page view, the
// recent templates and dropped files, the option toggles and the end of the program.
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
#include <QPointer>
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
    w_.FrameErrors->ClearList();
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
      std::fprintf(stderr, "%s\n", ImageNotReadLine(image, why).c_str());
    }
  }
  void FrameNotFound(const fs::path& image, bool readAtLastCorners) override {
    if (w_.HeadlessProgress()) std::fprintf(stderr, "%s\n", FrameNotFoundLine(image, readAtLastCorners).c_str());
  }
  // In a closing command-line mode each such sheet was written out with its reason.
  bool SaysEachSheet() const override { return w_.HeadlessProgress(); }
  void ResultNotWritten(const fs::path& image, const std::string& why) override {
    if (w_.IsWorker()) {
      std::fprintf(stderr, "Extract Error at %s: %s\n", image.string().c_str(), why.c_str());
    } else if (w_.HeadlessProgress()) {
      std::fprintf(stderr, "cannot write the result of %s: %s\n", image.string().c_str(), why.c_str());
    }
  }
  void SheetListReset() override { w_.ShowSheetList(); }
  CatalogueHooks CompileHooks() override { return w_.CompileHooks(); }
  void UpdateTotals() override {
    w_.Counter.UpdateTotals();
    w_.RefreshCounter();
  }
  void StatusNote(const std::string& text) override {
    w_.BatchNote = text;
    w_.SetStatus(0, Q(text));
    if (w_.HeadlessProgress()) std::fprintf(stderr, "%s\n", text.c_str());
  }
  bool SaveShownPage(const fs::path& image, const fs::path& target) override {
    return w_.SaveShownPage(image, target);
  }
  void Message(const std::string& text) override {
    if (w_.HoldBatchMessage(text, false)) return;
    if (w_.MessageSink) {
      w_.MessageSink(text);
    } else if (w_.HeadlessProgress()) {
      std::fprintf(stderr, "%s\n", text.c_str());
    } else {
      ShowMessageBox(&w_, QApplication::applicationName(), Q(text));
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
      ShowMessageBox(&w_, QApplication::applicationName(), Q(text), QMessageBox::Warning);
    }
  }
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  void SheetListLine(const std::string& imageName, const std::string& catalogueLine,
                     bool reExtract, bool multiPage) override {
    w_.SheetListLine(imageName, catalogueLine, reExtract, multiPage);
  }
  void FrameErrorListed(const std::string& reviewKey) override {
    w_.FrameErrors->Add(reviewKey);
    w_.ReviewPanel->show();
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
  void ResultNotMade(const std::string& text) override {
    if (!w_.HoldBatchMessage(text, true)) ShowMessage(text);
  }
  void ShowStatus(const std::string& text) override { w_.SetStatus(0, Q(text)); }
  void LoadOptions(const std::string& templatePath) override {
    engine_.Options.LoadOptions(templatePath, w_.State().ChildJobFile, nullptr);
  }
  void SaveOptions(const std::string& templatePath) override {
    engine_.Options.SaveOptions("data", templatePath, w_.State().ChildJobFile, nullptr);
  }
  void LoadSheetList(const std::string& templatePath, bool loadOptions) override {
    w_.LoadSheetList(templatePath, loadOptions);
  }
  void EnableDuplicate() override { w_.SetDuplicateEnabled(true); }
  void ShowDataTab() override { w_.ShowDataTab(); }
  std::optional<std::string> RegisteredName(const std::string& id) const override { return w_.RegisteredName(id); }
  void AddToRecents(const std::string& templatePath) override { w_.AddToRecents(templatePath); }
  void ProjectOpened(const std::string& templatePath) override { w_.FollowDataWindowProject(templatePath); }
  bool SheetListEmpty() const override { return w_.State().Catalogue.SheetLines.empty(); }
  void SetResultCommandsOn(bool on) override { w_.SetResultCommandsOn(on); }
  std::string TemplateKeyId() const override { return engine_.Model.TemplateIdKey; }
  // The options window's "Message No Key": a box at every scoring that finds no key.
  bool MessageNoKey() const override { return engine_.Options.MessageNoKey; }
  ExtractorOptions* Options() override { return &engine_.Options; }
  std::vector<std::string> SheetList() const override { return w_.State().Catalogue.SheetLines; }
  void ShowSheet(int index) override { w_.SelectSheet(index); }
  void ShowVerifyList(const std::string& column, const std::vector<std::string>& values,
                      const std::vector<std::string>& keys, bool toScanPage) override {
    w_.ShowVerifyList(column, values, keys, toScanPage);
  }
  bool ReExtractSheet(int index) override {
    if (!w_.Users.HasRight("Extract")) return false;
    w_.SelectSheet(index);
    w_.ReExtractSelectedSheet();
    return true;
  }
  bool HasRight(const std::string& right) const override { return w_.Users.HasRight(right); }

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
  LoadStartupFiles();
}

MainWindow::~MainWindow() {
  // The windows that go with the main window are none of its business any more.
  delete otherWindowsWatch_;
  acquisition_.reset();  // the scanner's worker ends before the window goes
  engine_.TemplateLoaded = nullptr;
  engine_.SetUi(nullptr);
}

void MainWindow::LoadStartupFiles() {
  const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QApplication::setApplicationName(title);
  setWindowTitle(title);
  StartHintLabel->setVisible(!commandLine_.IsWorker);
  CounterView = new CounterWindow(Counter, this);
  CounterView->StopRequested = [this] {
    if (runner_->Running()) ExtractOrStop(CounterView);
  };
  if (!commandLine_.IsWorker) {
    dataPageRightMargin_ = DataProcessPage->layout()->contentsMargins().right();
    for (QWidget* room : {static_cast<QWidget*>(PageScroll), DataProcessPage, static_cast<QWidget*>(CounterView)})
      room->installEventFilter(this);
    connect(MainTabs, &QTabWidget::currentChanged, this, [this] { FloatingWindowsFollow(); });
    WatchOtherWindows();
  }
  if (!commandLine_.StartupTemplate.empty()) UseAsDefaultBox->setChecked(true);
  if (commandLine_.IsWorker) return;
  const fs::path home = ExeFolder();
  // Either file may be something else than a file (a folder, a link loop): start-up goes on
  // without it and says so once the window is there.
  std::string why;
  state_.Recents = ReadRecents(home / kRecentsFile, &why);
  if (!why.empty()) startupNotes_.push_back(why);
  {
    QSignalBlocker block(RecentTemplates);
    RecentTemplates->clear();
    for (const auto& r : state_.Recents) RecentTemplates->addItem(Q(r));
    RecentTemplates->setCurrentIndex(-1);
  }
  const fs::path lastWork = home / kLastWorkFile;
  if (auto folder = ReadLastWorkFolder(lastWork, &why)) {
    // A folder that is gone is no error: the working folder stays as it was.
    if (QDir::setCurrent(Q(folder->string()))) lastOpenFolder_ = folder->string();
  } else if (!PathExists(lastWork)) {
    lastOpenFolder_ = home.string();
  }
  if (!why.empty()) startupNotes_.push_back(why);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    QTimer::singleShot(0, this, &MainWindow::FinishFirstActivation);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Without a window manager (offscreen, minimised workers) there may be no activation.
  QTimer::singleShot(0, this, &MainWindow::FinishFirstActivation);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  FloatingWindowsFollow();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FitToolBars();
  FloatingWindowsFollow();
}

DataWindowHost* MainWindow::DataHost() { return dataHost_.get(); }

std::optional<std::string> MainWindow::RegisteredName(const std::string& id) const {
  const DbfTable* table = registration_ ? registration_->TableState.Table() : nullptr;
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

void MainWindow::FinishFirstActivation() {
  if (!FirstActivationPending) return;
  FirstActivationPending = false;
  // The "ngipi" marker is looked for in the program folder, as every marker file.
  if (ShowsAnchorWindowButton(ExeFolder().string(), false))
    ShowAnchorSettingsButton();
  CloseTemplate();
  if (DataWindowFactory) {
    if (QWidget* data = DataWindowFactory(DataProcessPage)) DataProcessPage->layout()->addWidget(data);
  }
  MainTabs->setCurrentIndex(0);
  std::string message;
  // A file kept between runs or an options file that cannot be read is told of at the
  // window; start-up goes on.
  for (const std::string& note : startupNotes_) engineUi_->ErrorMessage(note);
  startupNotes_.clear();
  engine_.Options.LoadOptions(ExeFolder() / kOptionsFileName, {}, nullptr, &programOptionsUnreadable_);
  if (!programOptionsUnreadable_.empty()) engineUi_->ErrorMessage(programOptionsUnreadable_);
  // A preset that could not be read matters only while its sliders are in use: the program
  // folder's options file replaces them.
  if (!engine_.Options.PresetSlidersUnreadable.empty())
    engineUi_->ErrorMessage(engine_.Options.PresetSlidersUnreadable);
  ShowOptionChecks();
  Users.SignInDefault();
  state_.CurrentUserName = Users.CurrentUserName;
  state_.ChildJobFile.clear();
  registration_->Page.ResetTablePaths();
  StartServices();
  ApplyCommandLine();
}

void MainWindow::ApplyCommandLine() {
  const ExtractorCommandLine& c = commandLine_;
  if (c.Interactive()) {
    showMaximized();
    StartHintLabel->show();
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
  // The command takes the template from the recent-templates box: one refused is said and
  // never listed there, and its command does not run.
  if (c.ModeLetter == 'l') {
    if (!RefusedForExtract(c.StartupTemplate)) {
      AddToRecents(c.StartupTemplate);
      ExtractLastScanned(nullptr);
    }
  } else if (c.ModeLetter == 's') {
    if (!RefusedForScanning(c.StartupTemplate)) {
      AddToRecents(c.StartupTemplate);
      StartScanning(c.StartupTemplate);
    }
  } else if (c.ModeLetter == 'x') {
    if (c.CloseAfter) move(5000, y());
    try {
      // The batch is read with the options of its template's folder, as the Extract command
      // reads it (a worker's master has loaded them before it started the workers).
      if (!c.IsWorker && !LoadBatchOptions(c.StartupTemplate)) {
        exitCode_ = 1;
      } else {
        if (c.IsWorker) {
          auto lines = ReadLines(ResolvePathNoCase(c.ChildJobFile), FileKind::Catalogue);
          runner_->WorkerWalk = true;
          runner_->JobList = lines ? *lines : std::vector<std::string>{};
        } else {
          // A headless batch of a set starts over as the Extract command does.
          ClearPageResults(c.StartupTemplate);
          heldMessages_.emplace();
        }
        BatchOutcome out = ExtractBatch(c.StartupTemplate);
        if (out.Result != BatchOutcome::Done || out.Failed > 0 || out.FrameErrors > 0 || out.NotWritten > 0 ||
            out.ReadWithoutRules > 0)
          exitCode_ = 1;
        if (out.Result == BatchOutcome::Done && !c.IsWorker && !out.CatalogueBuilt) exitCode_ = 1;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      exitCode_ = 1;
    }
    SayHeldMessages();
  }
  if (c.CloseAfter) {
    // The worker's marker file beside the template it was started with (also when that was
    // refused and never became current); only a plain file is removed.
    fs::path marker = fs::path(c.StartupTemplate).parent_path();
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

void MainWindow::AddToRecents(const std::string& path) {
  state_.RecentIndex = History(state_.Recents, path);
  QSignalBlocker block(RecentTemplates);
  if (RecentTemplates->count() < static_cast<int>(state_.Recents.size())) {
    RecentTemplates->addItem(Q(path));
  }
  RecentTemplates->setCurrentIndex(state_.RecentIndex);
}

void MainWindow::SetStatus(int panel, const QString& text) {
  if (panel >= 0 && panel < 6) StatusPanels[panel]->setText(text);
}

void MainWindow::SetRunning(bool running) {
  ExtractButton->ShowInstead(running ? kStopCaption : QString());
  SheetList->setEnabled(!running);
  ReExtractButton->setEnabled(!running);
  AutoSenseButton->setEnabled(!running);
  // The template is fixed for the whole batch.
  RecentTemplates->setEnabled(!running);
  ExtractLastScannedItem->setEnabled(!running);
  if (running) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindow::ShowMessage(const QString& text) { batchUi_->Message(S(text)); }

bool MainWindow::HoldBatchMessage(const std::string& text, bool resultNotMade) {
  if (!heldMessages_) return false;
  (resultNotMade ? heldMessages_->Results : heldMessages_->Batch).push_back(text);
  return true;
}

void MainWindow::SayHeldMessages() {
  if (!heldMessages_) return;
  const HeldMessages held = std::move(*heldMessages_);
  heldMessages_.reset();
  // What the batch could not read comes first, then what the results miss for want of it.
  std::string text;
  for (const auto* list : {&held.Batch, &held.Results})
    for (const std::string& m : *list) text += (text.empty() ? "" : "\n") + m;
  if (!text.empty()) batchUi_->Message(text);
}

bool MainWindow::LoadBatchOptions(const std::string& templatePath) {
  // The preset sliders, and the program folder's options, that could not be read at the
  // start are tried again now (the preset only while no options file has replaced its
  // sliders since), so that no batch is read with the initial options in their place.
  if (!engine_.Options.PresetSlidersUnreadable.empty()) engine_.Options.ApplyPresetSliders();
  if (!programOptionsUnreadable_.empty()) {
    engine_.Options.LoadOptions(ExeFolder() / kOptionsFileName, {}, nullptr, &programOptionsUnreadable_);
    ShowOptionChecks();
  }
  BatchOptionsFiles files;
  files.ProgramUnreadable = programOptionsUnreadable_;
  files.FolderRead =
      engine_.Options.LoadOptions(templatePath, state_.ChildJobFile, engineUi_.get(), &files.FolderUnreadable);
  files.PresetUnreadable = engine_.Options.PresetSlidersUnreadable;
  ShowOptionChecks();
  // The files that cannot be read were named at the start; when they stop the batch they are
  // named again in the refusal.
  const std::string refusal = BatchOptionsRefusal(files);
  if (!refusal.empty()) batchUi_->Message(refusal);
  return refusal.empty();
}

void MainWindow::ExtractChosenTemplate() {
  if (!Users.HasRight("Extract")) return;
  ResetEditModes();
  state_.ExtractRunning = true;
  std::string tpl;
  if (UseAsDefaultBox->isChecked() && !RecentTemplates->currentText().isEmpty()) {
    tpl = S(RecentTemplates->currentText());
  } else {
    tpl = OpenFileSink ? OpenFileSink("Open for Extract")
                       : S(AskOpenFile(this, "Open for Extract", Q(lastOpenFolder_), "QVR File (*.qvr)"));
    if (tpl.empty()) {
      state_.ExtractRunning = false;
      return;
    }
  }
  // A template without scanned images, or one that cannot be used, is refused before
  // anything is loaded, cleared or created: said once, and the project on show, its lists,
  // the current and the recent templates and every file stay as they were.
  if (RefusedForExtract(tpl)) {
    state_.ExtractRunning = false;
    return;
  }
  // The options of the template's folder: one that is there but cannot be read stops the
  // command here, before anything is read or cleared, as its sheets would be read with other
  // thresholds and symbols than those set for them.
  if (!LoadBatchOptions(tpl)) {
    state_.ExtractRunning = false;
    return;
  }
  // "Extract Last Scanned" adds to the results already read; only a full Extract starts over.
  if (!state_.AppendMode) ClearPageResults(tpl);
  state_.Catalogue.Lists.BadIds.clear();
  state_.Catalogue.Lists.Warnings.clear();
  BatchNote.clear();
  heldMessages_.emplace();
  try {
    ExtractBatch(tpl);
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  SayHeldMessages();
  OpenForReview(tpl);
  if (!BatchNote.empty()) SetStatus(0, Q(BatchNote));
  state_.ExtractRunning = false;
  results_.ShowWindow(ResultsWindow::VerificationSpeedDial, WithVerificationItem->isChecked());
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

bool MainWindow::SaveShownPage(const fs::path& image, const fs::path& target) {
  const Bitmap* page = engine_.PagePicture(image);
  if (!page) return false;
  SavePictureFile(ShownPage(*page, engineUi_->Marks, engine_.PageLabelPixels()), target);
  return true;
}

void MainWindow::OpenRecentTemplate(int index) {
  if (index < 0 || index >= RecentTemplates->count()) return;
  if (SwitchToTemplate(S(RecentTemplates->itemText(index)))) return;
  // The box goes back to the template that stays current.
  QSignalBlocker block(RecentTemplates);
  RecentTemplates->setCurrentIndex(RecentTemplates->findText(Q(state_.CurrentTemplatePath)));
}

bool MainWindow::SwitchToTemplate(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(BatchFolderOf(path), ec)) return false;
  SheetList->setEnabled(true);
  if (!OpenForReview(path)) return false;
  if (MainTabs->currentIndex() == 1) {
    results_.OpenProcessedData(path, true, true);
  } else {
    RefreshEmptyAnswerList();
  }
  HideJoinWindow();
  return true;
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

void MainWindow::ApplyOptionToggle(QAction* item, bool apply) {
  OptionsMenuChecks& m = engine_.Options.MenuChecks;
  m.AreaChecker = AreaCheckerItem->isChecked();
  m.AutoReverse = AutoReverseItem->isChecked();
  m.ReExtractOnClick = ReExtractOnClickItem->isChecked();
  m.WithVerification = WithVerificationItem->isChecked();
  engine_.Options.AreaChecker = m.AreaChecker;
  engine_.Options.AutoReverse = m.AutoReverse;
  engine_.Options.ReExtractOnClick = m.ReExtractOnClick;
  // The options file has no key for it: the check lasts for this run.
  state_.AutosaveChecked = AutosaveCheckedItem->isChecked();
  (void)item;
  if (apply) engine_.Options.ApplyOptions();
  SaveOptionsNow();
}

void MainWindow::ShowOptionChecks() {
  const OptionsMenuChecks& m = engine_.Options.MenuChecks;
  AreaCheckerItem->setChecked(m.AreaChecker);
  AutoReverseItem->setChecked(m.AutoReverse);
  ReExtractOnClickItem->setChecked(m.ReExtractOnClick);
  WithVerificationItem->setChecked(m.WithVerification);
  ShowEditingTools(m.CorrectionToolsOn);
  ApplyMenuStyle(engine_.Options.OldMenuStyle);
}

void MainWindow::SaveOptionsNow() {
  // Into the current template's folder, or the program folder when none is current.
  const fs::path where = state_.CurrentTemplatePath.empty()
                             ? fs::path()
                             : fs::path(state_.CurrentTemplatePath);
  engine_.Options.SaveOptions("menu", where, state_.ChildJobFile, nullptr);
}

void MainWindow::CloseTemplate() {
  SheetListPanel->hide();
  if (!commandLine_.IsWorker) StartHintLabel->show();
  {
    QSignalBlocker block(RecentTemplates);
    RecentTemplates->setCurrentIndex(-1);
  }
  TemplatePathLabel->clear();
  PageScroll->hide();
  if (HtmlViewPage) MainTabs->setTabVisible(MainTabs->indexOf(HtmlViewPage), false);
  ReExtractButton->setEnabled(true);
  FinalItem->setEnabled(true);
  DuplicateTemplateItem->setEnabled(false);
  CounterView->hide();
  ReviewPanel->hide();
  results_.CloseDataView();
}

void MainWindow::SetResultCommandsOn(bool on) {
  // A raw-data project has no scores to combine into a final result.
  FinalItem->setEnabled(on);
}

void MainWindow::SaveRecentsAtExit() {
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
  // Closing this window ends the program, as File > Exit does: every other window of the
  // program closes with it, each after what it asks about unsaved work. One that stays open
  // keeps this window, and the program, open.
  if (!CloseOtherWindows()) {
    event->ignore();
    return;
  }
  SaveRecentsAtExit();
  event->accept();
}

bool MainWindow::CloseOtherWindows() {
  std::vector<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) windows.emplace_back(w);
  for (const QPointer<QWidget>& w : windows)
    if (w && w->isVisible() && !w->close()) return false;
  return true;
}

}  // namespace qvr
