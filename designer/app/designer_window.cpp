// The designer window: construction, start-up and first activation, the layer list,
// opening designs, starting the extractor, tracing and closing.
#include "designer/app/designer_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "designer/app/small_windows.h"
#include "designer/editors/answer_form_window.h"
#include "designer/editors/preview.h"
#include "designer/editors/propertiesinstall.h"
#include "designer/editors/settingsinstall.h"

namespace qvr {

namespace fs = std::filesystem;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------------------------------
// Main window

DesignerWindow::DesignerWindow(fs::path designerFolder, fs::path programFolder,
                               std::string applicationTitle, QWidget* parent)
    : QMainWindow(parent),
      Renderer(State.Design.ObjectList, State.Design.Pictures),
      programFolder_(std::move(programFolder)) {
  setObjectName("Form1");
  State.Design.ApplicationTitle = std::move(applicationTitle);
  State.DesignerFolder = std::move(designerFolder);
  BuildLayout();
  BuildMenus();
  About = new AboutDialog(this, State.Design.ApplicationTitle);
  TraceView = new TraceWindow(this);
  UndoList = new UndoListWindow(*this);
  Snapshot = new SnapshotWindow(this);
  Navigator = new PageNavigatorWindow(*this);
  wheelZoomTimer_ = new QTimer(this);
  wheelZoomTimer_->setSingleShot(true);
  wheelZoomTimer_->setInterval(10);
  connect(wheelZoomTimer_, &QTimer::timeout, this, [this] { ApplyPendingWheelZoom(); });
  setAcceptDrops(true);
  WireCanvas();
  InstallPropertiesWindow(*this);
  InstallSettingsWindows(*this);
  KeepButtonsOffTheKeyboard();
  ApplyStartup();
}

DesignerWindow::~DesignerWindow() {
  // The settings windows work on State: they go while it is still there.
  RemoveSettingsWindows(*this);
}

void DesignerWindow::ApplyStartup() {
  State.Start(State.DesignerFolder);
  const fs::path& folder = State.DesignerFolder;
  std::string unread;
  tracing_ = TraceEnabled(folder, &unread);
  if (!unread.empty()) State.UnreadFiles.push_back(unread);
  // Screen millimetres for the rulers; offscreen screens report no size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    PixelsPerMmX = PixelsPerMm(screen->physicalDotsPerInchX());
    PixelsPerMmY = PixelsPerMm(screen->physicalDotsPerInchY());
  }
  const bool developer = MarkerThere(kDeveloperMarker);
  LogButtonAction->setVisible(developer);
  ActualSizeItem->setVisible(developer);
  setWindowTitle(Q(State.Design.ApplicationTitle));
  setWindowState(windowState() | Qt::WindowMaximized);
  idleTimer_ = new QTimer(this);
  connect(idleTimer_, &QTimer::timeout, this, [this] { IdleUpdate(); });
}

void DesignerWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  FinishFirstActivation();
}

void DesignerWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) FinishFirstActivation();
}

void DesignerWindow::FinishFirstActivation() {
  if (State.FirstActivationDone) return;
  State.FinishFirstActivation();
  RecentChoice->clear();
  State.Design.Modified = false;
  idleTimer_->start(200);
  ResetCaption();
  ObjectNameButton->setText(QString());
  const bool features = MarkerThere(kFeatureMarker);
  FeaturesItem->setVisible(features);
  OmrItem->setVisible(features);
  if (features) State.OmrLettersMode = OmrItem->isChecked();
  for (const std::string& recent : State.RecentDesigns) RecentChoice->addItem(Q(recent));
  RecentChoice->setCurrentIndex(-1);
  SyncRenderer();
  EnableDesignCommands(false);
  SettingsFirstActivation(*this);
  for (const std::string& unread : State.UnreadFiles)
    if (ShowMessage) ShowMessage(unread);
  State.UnreadFiles.clear();
}

bool DesignerWindow::MarkerThere(std::string_view name) {
  std::string note;
  const bool there = MarkerPresent(State.DesignerFolder, name, &note);
  if (!note.empty()) State.UnreadFiles.push_back(note);
  return there;
}

void DesignerWindow::IdleUpdate() { StatusPanels[4]->setText(State.Design.Modified ? "Modified" : ""); }

void DesignerWindow::ResetCaption() {
  setWindowTitle(Q(State.Design.ApplicationTitle));
  // The caption goes back whenever the window takes up another design or file (new, open,
  // close, save): what the status line said of a file written from the design before
  // ("exam.pdf is saved"), or of a place or object of its page, no longer speaks of what
  // is shown.
  StatusPanels[0]->clear();
  StatusPanels[3]->clear();
}

void DesignerWindow::RefreshLayerList() {
  const QSignalBlocker block(LayerList);
  for (int i = 0; i < LayerCount; ++i)
    LayerList->item(i)->setCheckState(State.Design.LayersShown[i] ? Qt::Checked : Qt::Unchecked);
}

void DesignerWindow::EnableDesignCommands(bool on) {
  State.DesignOpen = on;
  MainStack->setCurrentWidget(on ? static_cast<QWidget*>(ViewTabs) : StartPanel);
  for (QAction* a : {PreviewItem, PrintItem, PdfItem, AnswerFormItem, PreviewAction, PrintAction})
    a->setEnabled(on);
  EnableFileCommands(on);
  ApplyZoom();
  PagePreview->ClearPage();
  UpdateCommands();
}

void DesignerWindow::OpenChosenRecent() {
  const QString chosen = RecentChoice->currentText();
  if (chosen.isEmpty()) return;
  // The list keeps paths as they are spelled; the panel goes back when nothing opened.
  if (!OpenDesign(chosen.toStdString()))
    ObjectNameButton->setText(State.DesignOpen ? Q(DesignFileName(State)) + "  " : QString());
}

bool DesignerWindow::OpenDesign(const std::string& path) {
  FilePrompts p = Prompts();
  if (!OpenDesignFile(State, p, path)) return false;
  DesignOpened();
  return true;
}

void DesignerWindow::DesignOpened() {
  LayerBarItem->setEnabled(true);
  RefreshLayerList();
  {
    // The list shows what the history holds, newest first.
    const QSignalBlocker block(RecentChoice);
    RecentChoice->clear();
    for (const std::string& recent : State.RecentDesigns) RecentChoice->addItem(Q(recent));
    RecentChoice->setCurrentText(Q(State.Design.CurrentDesignPath));
  }
  ObjectNameButton->setText(Q(State.Design.CurrentDesignPath) + "  ");
  ResetCaption();
  ViewTabs->setCurrentWidget(DesignTab);
  EnableDesignCommands(true);
  if (State.Properties.SetVisible) State.Properties.SetVisible(false);
  RefreshProperties();
  if (AnswerForm) AnswerForm->hide();
  UndoList->Refresh();
  UpdateCommands();
}

void DesignerWindow::StartExtractor() {
  const fs::path target = ExtractorProgram(programFolder_, State.Design.ApplicationTitle);
  // Started directly with no arguments; a failed start shows nothing.
  QProcess::startDetached(Q(target.string()), {});
}

void DesignerWindow::Trace(const std::string& text) {
  if (!tracing_) return;
  TraceView->Lines->addItem(Q(text));
  TraceView->show();
}

bool DesignerWindow::SaveBeforeClosing() {
  FilePrompts p = Prompts();
  return qvr::SaveDesign(State, p);
}

bool DesignerWindow::ConfirmClose() {
  // A save that did not happen keeps the window open rather than losing the changes.
  FilePrompts p = Prompts();
  return LeaveProgram(State, p);
}

void DesignerWindow::closeEvent(QCloseEvent* e) {
  if (closing_ || ConfirmClose()) {
    closing_ = true;
    e->accept();
  } else {
    e->ignore();
  }
}

}  // namespace qvr
