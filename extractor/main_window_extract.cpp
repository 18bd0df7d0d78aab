// The main window's extraction: the batch walk, the Extract commands (the big button, the
// last scan, reading one sheet again, auto-sense), the sheet list's lines as the engine
// reads them, and the reading kept for each sheet shown.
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

#include "engine/core/commatext.h"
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

// A sheet is known by its page's name without extension, as its .kat file is, so its
// colour copy (sourceedit/<name>.jpg) and its checked copy find the same reading.
std::string SheetKey(const fs::path& path) { return LowerCase(path.stem().string()); }

}  // namespace

BatchOutcome MainWindow::ExtractBatch(const std::string& templatePath) {
  lastOpenFolder_ = templatePath;
  EnableResultButtons();
  StartHintLabel->hide();
  PageScroll->show();
  SheetListPanel->show();
  BatchOutcome out = runner_->ExtractBatch(templatePath);
  // The box shows the template the walk took (an OMR form is opened on its own page); a
  // template it refused is not listed.
  if (out.Result == BatchOutcome::OmrForm) {
    OmrFormFound(templatePath);
    AddToRecents(templatePath);
  } else if (!state_.CurrentTemplatePath.empty()) {
    AddToRecents(state_.CurrentTemplatePath);
  }
  ShowSheetList();
  if (out.CatalogueBuilt) {
    Review->UpdateTabs();
    DoubleIds->CheckDuplicates(state_.Catalogue.SheetLines, engine_.CatalogueSettings().IdWidth,
                               Review->IsVerifyActive());
    ReviewPanel->setVisible(Review->isVisibleTo(ReviewPanel) ||
                                DoubleIds->isVisibleTo(ReviewPanel) ||
                                FrameErrors->isVisibleTo(ReviewPanel));
  }
  return out;
}

void MainWindow::ExtractOrStop(QObject* sender) {
  // A stop click only stops the walk; the batch that runs finishes on its own.
  if (runner_->Running()) {
    runner_->RequestStop();
    ExtractButton->ShowInstead(QString());
    return;
  }
  // Workers are reading this batch: a second batch would write the same result files.
  if (ParallelRunning()) return;
  AdoptPopupItem(*ExtractButton, "Extract2", sender);
  if (PageView) PageView->ClearEntries();
  ExtractChosenTemplate();
  results_.RunPostProcessing();
  RefreshPageView();
}

void MainWindow::ExtractLastScanned(QObject* sender) {
  // While a batch runs the big button is its stop request, whatever it stands for.
  if (runner_->Running()) {
    if (SourceOf(sender) == ClickSource::ToolButton) ExtractOrStop(ExtractTool);
    return;
  }
  if (ParallelRunning()) return;
  AdoptPopupItem(*ExtractButton, "ExtractLastScan1", sender);
  state_.AppendMode = true;
  ExtractChosenTemplate();
  state_.AppendMode = false;
  EnableResultButtons();
}

void MainWindow::ReExtractSelectedSheet() {
  if (runner_->Running() || ParallelRunning()) return;
  if (!Users.HasRight("Extract")) return;
  int row = SheetList->currentRow();
  // A re-read from the marker shapes takes the last sheet when none is selected.
  if (row < 0 && state_.ReExtractOrigin == "ureddblclick")
    row = static_cast<int>(state_.Catalogue.SheetLines.size()) - 1;
  if (row < 0 || row >= static_cast<int>(state_.Catalogue.SheetLines.size())) {
    ShowMessage("Select One Item to be ReExtract in List");
    return;
  }
  const std::string name = ReExtractImageName(state_.Catalogue.SheetLines[row]);
  ReExtractButton->setEnabled(false);
  SheetList->setEnabled(false);
  std::string message;
  const bool ok = runner_->ReExtractSheet(name, message);
  if (ok) KeepReadMarks(fs::path(name));
  ReExtractButton->setEnabled(true);
  SheetList->setEnabled(true);
  ShowSheetList();
  const int again = state_.Catalogue.FindRowByImage(name);
  {
    QSignalBlocker block(SheetList);
    SheetList->setCurrentRow(again >= 0 ? again : row);
  }
  // Read with its own corners now, the sheet leaves the frame errors.
  if (again >= 0 && !IsFrameErrorLine(state_.Catalogue.SheetLines[again])) {
    FrameErrors->Remove(ReviewKey(ImageNameOfCatalogueLine(state_.Catalogue.SheetLines[again])));
    UpdateReviewPanel();
  }
  SetStatus(5, Q(engine_.Model.OutBit));
  SheetReRead();
  if (!ok && !message.empty()) SetStatus(0, Q(message));
  if (state_.MultiPageMode) ShowRecognisedPage();
}

void MainWindow::RunAutoSense() {
  if (runner_->Running() || ParallelRunning()) return;
  if (SheetList->currentRow() < 0 && SheetList->count() > 0) SheetList->setCurrentRow(0);
  AutoSenseSearch([this] { engine_.Options.ApplyOptions(); },
                  [this](int v) {
                    engine_.Options.MinimumBlackStep = v;
                    engine_.Options.UpdateSensitivity();
                    ReExtractSelectedSheet();
                    const int r = SheetList->currentRow();
                    return r >= 0 && r < static_cast<int>(state_.Catalogue.SheetLines.size())
                               ? state_.Catalogue.SheetLines[r]
                               : std::string();
                  });
}

void MainWindow::SelectSheet(int index) {
  if (index < 0 || index >= SheetList->count()) return;
  SheetList->setCurrentRow(index);
  SheetListPanel->show();
}

void MainWindow::ShowSheetList() {
  QSignalBlocker block(SheetList);
  SheetList->clear();
  for (const auto& line : state_.Catalogue.SheetLines) SheetList->addItem(Q(line));
}

void MainWindow::SheetListLine(const std::string& imageName, const std::string& catalogueLine,
                               bool reExtract, bool multiPage) {
  const int before = static_cast<int>(state_.Catalogue.SheetLines.size());
  const int row =
      PutSheetListLine(state_.Catalogue.SheetLines, imageName, catalogueLine, reExtract, multiPage);
  QSignalBlocker block(SheetList);
  if (static_cast<int>(state_.Catalogue.SheetLines.size()) != before + 1 || row != before ||
      SheetList->count() != before) {
    // A replaced row or list, or a view that no longer matches: show the list again.
    ShowSheetList();
  } else {
    SheetList->addItem(Q(catalogueLine));
  }
  if (QListWidgetItem* item = SheetList->item(row)) SheetList->scrollToItem(item);
  // Paint now, so each sheet shows up as it is read; clicks wait for the walk's own pause.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::ShowCornerSnap(const std::vector<uint8_t>& bgr, int width, int height,
                                const std::string& caption, bool show) {
  if (commandLine_.IsWorker || HeadlessProgress()) return;
  if (!cornerSnap_) {
    if (!show) return;
    cornerSnap_ = new CornerSnapView(this);
    cornerSnap_->setObjectName("TPeb_ujung");
    cornerSnap_->ComingUp = [this] { PlaceCornerSnap(); };
    // It shares the counter's column, and follows the page as the counter does.
    cornerSnap_->installEventFilter(this);
  }
  cornerSnap_->ShowSnap(bgr, width, height, caption, show);
}

const MainWindow::SheetRead* MainWindow::ReadSheetOf(const std::string& path) const {
  if (path.empty() || ReadSheetsTemplate != state_.CurrentTemplatePath) return nullptr;
  auto it = ReadSheets.find(SheetKey(path));
  return it == ReadSheets.end() ? nullptr : &it->second;
}

void MainWindow::RegisterShownSheet(const fs::path& page, bool withStoredValues) {
  if (commandLine_.IsWorker || ReadSheetOf(page.string())) return;
  // Not read in this run: the page is registered again as its reading registered it, so
  // what stands on it follows its own corners, never those of the page read last.
  const auto shown = engine_.Reading().RegisterShownPage(page);
  if (!shown) return;
  if (ReadSheetsTemplate != state_.CurrentTemplatePath) {
    ReadSheets.clear();
    ReadSheetsTemplate = state_.CurrentTemplatePath;
  }
  // The values its result file holds go where its reading wrote them, as after a batch.
  PageMarkRecorder stored;
  const fs::path kat = UnikFolder(state_.CurrentTemplatePath) / (page.stem().string() + ".kat");
  const auto lines = withStoredValues ? ReadLines(ResolvePathNoCase(kat), FileKind::Catalogue)
                                       : std::nullopt;
  if (lines && !lines->empty()) {
    const std::vector<std::string> values = SplitCommaText(lines->front());
    if (!values.empty() && !IsUnreadSheetId(values.front()))
      engine_.Reading().DrawStoredValues(*shown, values, stored);
  }
  ReadSheets[SheetKey(page)] = {stored.Marks, shown->Transform, shown->Corners};
}

void MainWindow::ForgetSheetRegistration(const fs::path& page) { ReadSheets.erase(SheetKey(page)); }

}  // namespace qvr
