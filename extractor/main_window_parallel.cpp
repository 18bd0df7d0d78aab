// The main window's parallel extraction: "Extract Parallel" shares the images of a batch
// among worker processes (the program itself) and builds the catalogue once every worker
// has ended; in a worker, its counter tile with the page being read. The share-out, the
// files and the watch are ParallelMaster's and parallel.h's.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include "engine/katalog/katalog.h"
#include "engine/recognise/handwriting.h"
#include "engine/ui/bitmap_qimage.h"
#include "engine/ui/dialogs.h"
#include "extractor/batch.h"
#include "extractor/counter_window.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/parallel.h"
#include "extractor/parallel_master.h"
#include "extractor/popup_tool_button.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
const char* kParallelCaption = "Extract Parallel";
}  // namespace

void MainWindow::BuildParallelControls(QToolBar* bar) {
  Parallel = new ParallelMaster(engine_.Options, this);
  Parallel->ReadProgramAndDelay();
  Parallel->StatusText = [this](const std::string& text) { SetStatus(4, Q(text)); };
  Parallel->WatchEnded = [this](int ticks) {
    Counter.Caption = std::to_string(ticks);
    RefreshCounter();
  };
  ExtractParallelItem = ExtractButton->AddItem("ExtractParallel", kParallelCaption,
                                               [this](QObject* sender) { ExtractInParallel(sender); });
  if (bar) {
    ExtractParallelButton = new QToolButton(this);
    ExtractParallelButton->setObjectName("ExtractParalel");
    ExtractParallelButton->setText(kParallelCaption);
    // Right after the big Extract button.
    QAction* next = nullptr;
    const QList<QAction*> actions = bar->actions();
    for (int i = 0; i < actions.size(); ++i)
      if (bar->widgetForAction(actions[i]) == ExtractTool) next = actions.value(i + 1);
    bar->insertWidget(next, ExtractParallelButton);
    connect(ExtractParallelButton, &QToolButton::clicked, this,
            [this] { ExtractInParallel(ExtractParallelButton); });
  }
  if (ExtractMenu) {
    QAction* item = ExtractMenu->addAction(kParallelCaption);
    connect(item, &QAction::triggered, this, [this, item] { ExtractInParallel(item); });
  }
}

bool MainWindow::ParallelRunning() const { return parallelBusy_; }

void MainWindow::ExtractInParallel(QObject* sender) {
  // Clicked in the popup (not on a tool button), the item becomes the big button's command.
  if (!runner_->Running()) AdoptPopupItem(*ExtractButton, "ExtractParallel", sender);
  StartParallelBatch();
}

void MainWindow::SetParallelRunning(bool running) {
  parallelBusy_ = running;
  const bool on = !running;
  ExtractTool->setEnabled(on);
  if (ExtractParallelButton) ExtractParallelButton->setEnabled(on);
  if (ExtractMenu) ExtractMenu->setEnabled(on);
  if (ScanItem) ScanItem->setEnabled(on);
  if (ReviewBar) ReviewBar->setEnabled(on);
  if (OpenScannedButton) OpenScannedButton->setEnabled(on);
  RecentTemplates->setEnabled(on);
  SheetList->setEnabled(on);
  ReExtractButton->setEnabled(on);
  AutoSenseButton->setEnabled(on);
  if (running) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void MainWindow::StartParallelBatch() {
  if (ParallelRunning()) return;
  if (!Users.HasRight("Extract")) return;
  state_.ExtractRunning = true;
  // A single-process batch that runs is stopped instead (the Extract caption is its stop
  // request); the command ends there.
  if (runner_->Running()) {
    runner_->RequestStop();
    ExtractButton->ShowInstead(QString());
    return;
  }
  std::string tpl;
  if (UseAsDefaultBox->isChecked() && !RecentTemplates->currentText().isEmpty()) {
    tpl = S(RecentTemplates->currentText());
  } else {
    tpl = OpenFileSink ? OpenFileSink("Open for Extract")
                       : S(AskOpenFile(this, "Open for Extract", Q(lastOpenFolder_), "QVR File (*.qvr)"));
  }
  if (tpl.empty()) {
    state_.ExtractRunning = false;
    return;
  }
  // The workers read single pages from the batch folder beside the template; the pages of
  // a multi-page set lie elsewhere, so nothing would be read.
  if (IsMultiPageFolder(tpl)) {
    ShowMessage("Extract Parallel reads single-page sheets only. Use Extract for the pages of "
                "a multi-page set.");
    state_.ExtractRunning = false;
    return;
  }
  // Refused as Extract refuses it, before anything is loaded, cleared or made current: a file
  // that is no template never becomes the current or a recent template.
  if (RefusedForExtract(tpl)) {
    state_.ExtractRunning = false;
    return;
  }
  // The workers read the same options file: one that cannot be read starts none of them.
  if (!LoadBatchOptions(tpl)) {
    state_.ExtractRunning = false;
    return;
  }
  // The catalogue is built here from the workers' results with this template's settings.
  std::string why;
  if (!engine_.LoadTemplate(tpl, why)) {
    ShowMessage(Q(why));
    state_.ExtractRunning = false;
    return;
  }
  state_.MultiPageMode = false;
  lastOpenFolder_ = tpl;
  state_.CurrentTemplatePath = tpl;
  AddToRecents(tpl);
  ResetEditModes();
  state_.Catalogue.Lists.BadIds.clear();
  state_.Catalogue.Lists.Checks.clear();
  state_.Catalogue.Lists.Warnings.clear();

  // The workers read handwritten numbers with the program folder's rule list; one that is
  // there but cannot be read leaves every character blank, and what the workers say of it
  // stays on their own standard error. The list is looked at here as they read it.
  const std::string rulesNotRead = ReadsHandwrittenNumbers(engine_.Model) ? ShippedRulesUnreadable() : "";

  SetParallelRunning(true);
  std::string message;
  const ParallelMaster::Dispatch d = Parallel->DispatchParallelJobs(tpl, message);
  if (d == ParallelMaster::Dispatch::Started) {
    QEventLoop wait;
    connect(Parallel, &ParallelMaster::JobsEnded, &wait, &QEventLoop::quit);
    if (Parallel->JobsRunning) wait.exec();
  }
  SetParallelRunning(false);
  if (d == ParallelMaster::Dispatch::NoBatchFolder || d == ParallelMaster::Dispatch::CannotWrite) {
    ShowMessage(Q(message));
    state_.ExtractRunning = false;
    return;
  }

  // The catalogue from every .kat file of the batch, as a single-process batch builds it.
  try {
    BuildCatalogue(tpl, engine_.CatalogueSettings(), state_.Catalogue, CompileHooks());
  } catch (const std::exception& e) {
    ShowMessage(e.what());
  }
  const std::vector<std::string> unread =
      UnreadSheetReasons(state_.Catalogue.SheetLines, ParallelBatchFolder(tpl));
  Counter.ShowExtractedCount(CountKatFiles(BatchFolderOf(tpl)));
  RefreshCounter();
  OpenForReview(tpl);
  state_.ExtractRunning = false;
  results_.ShowWindow(ResultsWindow::VerificationSpeedDial, WithVerificationItem->isChecked());
  // What went wrong is said once, after the catalogue: failed workers, sheets that could
  // not be read, sheets whose frame was not found, sheets read without the handwriting rules,
  // or a batch folder without images.
  std::string report;
  for (const std::string& f : Parallel->Failures) report += (report.empty() ? "" : "\n") + f;
  if (!unread.empty())
    report += (report.empty() ? "" : "\n") + NotReadMessage(static_cast<int>(unread.size()), unread);
  std::vector<std::string> frameErrors;
  for (const std::string& line : state_.Catalogue.SheetLines)
    if (IsFrameErrorLine(line)) frameErrors.push_back(ImageNameOfCatalogueLine(line));
  if (!frameErrors.empty())
    report += (report.empty() ? "" : "\n") + FrameNotFoundMessage(static_cast<int>(frameErrors.size()), frameErrors);
  if (const int read = ReadSheetCount(state_.Catalogue.SheetLines); !rulesNotRead.empty() && read > 0)
    report += (report.empty() ? "" : "\n") + WithoutRulesMessage(read, rulesNotRead);
  if (d == ParallelMaster::Dispatch::NoImages) report += (report.empty() ? "" : "\n") + message;
  if (!report.empty()) ShowMessage(Q(report));
}

void MainWindow::PlaceWorkerCounter() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  const WorkerTile tile =
      WorkerCounterTile(screenWidth, commandLine_.WorkerIndex, commandLine_.WorkerCount);
  CounterView->GrowsToFit = false;
  CounterView->setGeometry(tile.Left, tile.Top, tile.Width, tile.Height);
  CounterView->DropButtons();
  // The page view moves into the counter's lower panel: each worker shows its own page.
  CounterView->WorkerPagePanel->layout()->addWidget(PageScroll);
  CounterView->WorkerPagePanel->show();
  PageScroll->show();
}

void MainWindow::ShowWorkerPage(const fs::path& image) {
  const Bitmap* page = engine_.PagePicture(image);
  if (!page || !PageScroll->isVisible()) return;
  const QSize room = PageScroll->viewport()->size();
  if (room.width() < 2 || room.height() < 2) return;
  const QImage picture = BitmapToQImage(*page);
  PagePicture->setPixmap(QPixmap::fromImage(
      picture.scaled(room, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

}  // namespace qvr
