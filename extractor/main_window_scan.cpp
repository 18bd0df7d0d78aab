// The main window's scanning: the Data Scan menu, the scan command and its pages, read as
// they come when "Do Extract While Scanning" is on, the scan preview and the "Scan OMR
// Form" page. The batch logic is ScanBatch's; the device is read on a worker thread and
// its pages are handled here one at a time.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/core/files.h"
#include "engine/template/template_loader.h"
#include "engine/ui/bitmap_qimage.h"
#include "engine/ui/dialogs.h"
#include "extractor/counter_window.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"

namespace qvr {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

void MainWindow::BuildScanMenu() {
  QMenu* scan = menuBar()->addMenu("Data &Scan");
  SelectScannerItem = scan->addAction("Select Scanner");
  SelectScannerItem->setObjectName("SelectSource1");
  connect(SelectScannerItem, &QAction::triggered, this, &MainWindow::SelectScanner);
  ScanItem = scan->addAction("Scan");
  ScanItem->setObjectName("Scan2");
  connect(ScanItem, &QAction::triggered, this, [this] { StartScanning(); });
  ShowScannerSettingItem = scan->addAction("Show Scanner Setting");
  ShowScannerSettingItem->setObjectName("ItemShowUI");
  ShowScannerSettingItem->setCheckable(true);
  // Two independent checks; grey wins when both are ticked.
  ScanColourItem = scan->addAction("Scan Color");
  ScanColourItem->setObjectName("ScanColor1");
  ScanColourItem->setCheckable(true);
  ScanGreyItem = scan->addAction("Scan Grayscale");
  ScanGreyItem->setObjectName("ScanGrayscale1");
  ScanGreyItem->setCheckable(true);
  ScanResolutionItem = scan->addAction("Scan Resolution");
  ScanResolutionItem->setObjectName("ScanPreference1");
  connect(ScanResolutionItem, &QAction::triggered, this, &MainWindow::ChooseScanResolution);
  BuildOmrFormTab();
}

QWidget* MainWindow::BuildScanPreview(QWidget* parent) {
  ScanPreview = new QLabel(parent);
  ScanPreview->setObjectName("Image0");
  ScanPreview->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  ScanPreview->setMinimumSize(120, 160);
  ScanPreview->hide();
  return ScanPreview;
}

void MainWindow::BuildOmrFormTab() {
  // The page has no tab of its own until an OMR-style template brings it forward.
  OmrFormPage = new QWidget;
  OmrFormPage->setObjectName("OmrFormPage");
  auto* layout = new QVBoxLayout(OmrFormPage);
  ScanFirstButton = new QPushButton("Scan_First", OmrFormPage);
  ScanFirstButton->setObjectName("Scan_First");
  connect(ScanFirstButton, &QPushButton::clicked, this, &MainWindow::ScanOmrFormChosen);
  layout->addWidget(ScanFirstButton, 0, Qt::AlignLeft);
  layout->addStretch(1);
  OmrStatusBar = new QStatusBar(OmrFormPage);
  OmrStatusBar->setObjectName("sbo");
  for (QLabel*& panel : OmrStatusPanels) {
    panel = new QLabel(OmrStatusBar);
    OmrStatusBar->addWidget(panel, 1);
  }
  layout->addWidget(OmrStatusBar);
  const int index = MainTabs->addTab(OmrFormPage, "Scan OMR Form");
  MainTabs->setTabVisible(index, false);
}

void MainWindow::ShowOmrFormPage() {
  if (isMaximized() || isMinimized()) showNormal();
  const int index = MainTabs->indexOf(OmrFormPage);
  MainTabs->setTabVisible(index, true);
  MainTabs->setCurrentIndex(index);
}

bool MainWindow::ScanRunning() const { return acquisition_ != nullptr; }

ScannerSystem& MainWindow::ScannerDrivers() {
  if (!Scanners) Scanners = MakeSaneScanners();
  return *Scanners;
}

std::string MainWindow::ChooseScanner() {
  const std::vector<ScannerInfo> devices = ScannerDrivers().Devices();
  if (ScannerChoiceSink) return ScannerChoiceSink(devices);
  if (devices.empty()) {
    ShowMessage("No scanner was found.");
    return {};
  }
  QStringList names;
  for (const ScannerInfo& d : devices) names << Q(d.Name + "  (" + d.Vendor + " " + d.Model + ")");
  const std::optional<QString> picked = AskItem(this, "Select Scanner", "Scanner:", names);
  if (!picked) return {};
  return devices[static_cast<size_t>(names.indexOf(*picked))].Name;
}

void MainWindow::SelectScanner() {
  // Drivers that cannot start say nothing here; the scan command says it.
  if (!ScannerDrivers().Available()) return;
  const std::string chosen = ChooseScanner();
  if (!chosen.empty()) SelectedScanner = chosen;
}

void MainWindow::ChooseScanResolution() {
  QDialog dialog(this);
  dialog.setObjectName("Tresol");
  dialog.setWindowTitle("Resolution");
  auto* layout = new QVBoxLayout(&dialog);
  auto* box = new QGroupBox(" Resolution ", &dialog);
  auto* grid = new QGridLayout(box);
  auto* group = new QButtonGroup(&dialog);
  const int values[] = {75, 100, 150, 200, 300, 400};
  for (int i = 0; i < 6; ++i) {
    auto* r = new QRadioButton(QString::number(values[i]), box);
    r->setChecked(values[i] == ScanResolution);
    group->addButton(r, values[i]);
    grid->addWidget(r, i % 3, i / 3);
  }
  layout->addWidget(box);
  auto* ok = new QPushButton("OK", &dialog);
  connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addWidget(ok);
  RunModal(dialog, this);
  if (group->checkedId() > 0) ScanResolution = group->checkedId();
}

ScanChoices MainWindow::CurrentScanChoices(int formSize) const {
  ScanChoices choices;
  choices.FormSize = formSize;
  choices.ShowScannerSetting = ShowScannerSettingItem->isChecked();
  choices.ScanColor = ScanColourItem->isChecked();
  choices.ScanGrayscale = ScanGreyItem->isChecked();
  choices.Resolution = ScanResolution;
  choices.Source = ScanSource;
  return choices;
}

void MainWindow::StartScanning(const std::string& templatePath) {
  if (ScanRunning()) return;
  if (!Users.HasRight("Scan")) return;
  // The template: the default one, or the operator's choice.
  std::string tpl = templatePath;
  if (tpl.empty() && UseAsDefaultBox->isChecked() && !RecentTemplates->currentText().isEmpty())
    tpl = S(RecentTemplates->currentText());
  if (tpl.empty()) {
    tpl = OpenFileSink ? OpenFileSink("Open for Scanning")
                       : S(AskOpenFile(this, "Open for Scanning", Q(lastOpenFolder_), "QVR File (*.qvr)"));
  }
  if (tpl.empty()) return;
  // A file refused is never listed as recent.
  if (RefusedForScanning(tpl)) return;
  lastOpenFolder_ = tpl;
  AddToRecents(tpl);
  setWindowTitle(QApplication::applicationName() + " - " + Q(tpl));

  int formSize = 0;
  ScanJob job = ScanJobFor(tpl, &formSize);
  job.CheckDuplication = engine_.Options.CheckDuplication;
  job.ExtractWhileScanning = engine_.Options.ExtractWhileScanning;
  const ScanChoices choices = CurrentScanChoices(formSize);
  job.Pixels = PixelsOf(choices);
  if (job.Pixels != ScanPixels::Lineart) job.DropOut = ScanDropOutSettings(tpl, engine_.Options);
  lastScanJob_ = job;
  scanBatch_ = std::make_unique<ScanBatch>(state_, Counter, *runner_);
  std::string message;
  if (!scanBatch_->Begin(job, message)) {
    ShowMessage(Q(message));
    scanBatch_.reset();
    return;
  }
  // A template read while scanning may turn out to be an OMR-style form.
  scanBatch_->OmrFormFound = [this] { ShowOmrFormPage(); };
  PageScroll->show();
  StartHintLabel->hide();
  SheetListPanel->show();
  ResetEditModes();
  SetStatus(5, Q(job.OutBit));
  if (!StartAcquisition(choices)) return;
  ScanPreview->show();
  PagePicture->hide();
}

void MainWindow::ScanOmrFormChosen() {
  if (ScanRunning()) return;
  if (!Users.HasRight("Scan")) return;
  OmrStatusPanels[1]->clear();
  const std::string tpl =
      OpenFileSink ? OpenFileSink("Open for Scanning")
                   : S(AskOpenFile(this, "Open for Scanning", Q(lastOpenFolder_), "QVR File (*.qvr)"));
  if (tpl.empty()) return;
  lastOpenFolder_ = tpl;
  StartOmrFormScan(tpl);
}

void MainWindow::StartOmrFormScan(const std::string& templatePath) {
  if (ScanRunning()) return;
  setWindowTitle(QApplication::applicationName() + " - " + Q(templatePath));
  // The image word, extension and bits stay those of the last scan command; the paper is
  // this form's.
  int formSize = 0;
  const ScanJob own = ScanJobFor(templatePath, &formSize);
  ScanJob job = lastScanJob_;
  job.Template = own.Template;
  job.CheckDuplication = engine_.Options.CheckDuplication;
  job.ExtractWhileScanning = false;
  const ScanChoices choices = CurrentScanChoices(formSize);
  job.Pixels = PixelsOf(choices);
  if (job.Pixels != ScanPixels::Lineart) job.DropOut = ScanDropOutSettings(templatePath, engine_.Options);
  scanBatch_ = std::make_unique<ScanBatch>(state_, Counter, *runner_);
  std::string message;
  if (!scanBatch_->BeginOmrForm(job, message)) {
    ShowMessage(Q(message));
    scanBatch_.reset();
    return;
  }
  RefreshCounter();
  PagePicture->hide();
  SheetListPanel->hide();
  StartAcquisition(choices);
}

bool MainWindow::RefusedForScanning(const std::string& templatePath) {
  std::string why;
  if (OpenTemplate(templatePath, &why)) return false;
  ShowMessage(Q(why.empty() ? "Cannot read " + templatePath : why));
  return true;
}

void MainWindow::OmrFormFound(const std::string& templatePath) {
  // A run that closes when done, and a worker, never start a scanner.
  if (commandLine_.CloseAfter || commandLine_.IsWorker || ScanRunning()) return;
  ShowOmrFormPage();
  StartOmrFormScan(templatePath);
}

bool MainWindow::StartAcquisition(const ScanChoices& choices) {
  if (!ScannerDrivers().Available()) {
    ShowMessage("Twain is not installed.");
    scanBatch_.reset();
    return false;
  }
  if (SelectedScanner.empty()) SelectedScanner = ChooseScanner();
  if (SelectedScanner.empty()) {
    scanBatch_.reset();
    return false;
  }
  std::unique_ptr<ScannerDevice> device;
  try {
    device = ScannerDrivers().Open(SelectedScanner);
    SetupScanner(*device, choices);
  } catch (const ScanError& e) {
    ShowMessage(e.what());
    scanBatch_.reset();
    return false;
  }
  acquisition_ = std::make_unique<ScanAcquisition>(std::move(device), [this] {
    QMetaObject::invokeMethod(this, [this] { ScanPagesReady(); }, Qt::QueuedConnection);
  });
  return true;
}

void MainWindow::ShowScanPreview(const Bitmap& page) {
  // The whole page, fitted into the preview's room.
  QSize room = ScanPreview->size();
  if (room.width() < 120 || room.height() < 160) room = QSize(480, 640);
  const QPixmap picture = QPixmap::fromImage(BitmapToQImage(page));
  ScanPreview->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MainWindow::ScanPagesReady() {
  // One page at a time: a page handled while another is read would run the reading twice.
  if (scanPageBusy_ || !acquisition_) return;
  scanPageBusy_ = true;
  while (acquisition_) {
    std::optional<ScanAcquisition::Event> e = acquisition_->TryNext();
    if (!e) break;
    if (!e->Page) {
      EndScanBatch(scanError_.empty() ? e->Error : scanError_);
      break;
    }
    if (!scanError_.empty()) continue;  // the batch is ending: later pages are not kept
    // The preview shows the page as scanned while the pages are not read.
    const bool preview = !scanBatch_->ScanExtractActive();
    ScanPreview->setVisible(preview);
    if (preview) ShowScanPreview(*e->Page);
    std::string why;
    if (!scanBatch_->PageAcquired(*e->Page, why)) {
      scanError_ = why;
      acquisition_->Cancel();
    }
    if (scanBatch_->ScanExtractActive()) {
      // The page read is shown in the page view.
      ScanPreview->hide();
      PagePicture->show();
    }
    SetStatus(0, Q(scanBatch_->LastScannedImagePath().string()));
    // "Color Source ..." serves the colour copies, so it is on exactly when they exist.
    if (ColourSourceItem && !scanBatch_->LastColourCopyPath().empty())
      ColourSourceItem->setEnabled(IsFolder(scanBatch_->BatchFolder() / "sourceedit"));
    RefreshCounter();
  }
  scanPageBusy_ = false;
}

void MainWindow::EndScanBatch(const std::string& why) {
  acquisition_.reset();
  scanError_.clear();
  const bool extracting = scanBatch_->ExtractWhileScanning() && !scanBatch_->OmrForm();
  BatchOutcome out;
  try {
    out = scanBatch_->FinishScanBatch();
  } catch (const std::exception& e) {
    ShowMessage(e.what());
    out.Failed = 1;
  }
  scanBatch_.reset();
  ScanPreview->hide();
  PagePicture->show();
  RefreshCounter();
  if (extracting) {
    // The next scan command takes the same template without asking.
    UseAsDefaultBox->setChecked(true);
    ShowSheetList();
  }
  if (!why.empty()) ShowMessage(Q(why));
  if (ScanBatchEnded) ScanBatchEnded();
  if (commandLine_.ModeLetter == 's' && commandLine_.ModeSuffix == "c") {
    if (!why.empty() || out.Failed > 0 || out.NotWritten > 0) exitCode_ = 1;
    QTimer::singleShot(0, this, [this] { QMainWindow::close(); });
  }
}

}  // namespace qvr
