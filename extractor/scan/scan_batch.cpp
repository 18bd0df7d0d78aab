#include "extractor/scan/scan_batch.h"

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_loader.h"
#include "engine/template/template_model.h"

namespace qvr {

ScanJob ScanJobFor(const fs::path& templatePath, int* formSize) {
  ScanJob job;
  job.Template = templatePath;
  if (formSize) *formSize = 0;
  if (auto ini = OpenTemplate(templatePath)) {
    job.Extension = ini->ReadString("Global", "extension", ".gif");
    job.OutBit = ini->ReadString("Global", "outbit", "1");
    if (formSize) *formSize = ini->ReadInteger("Global", "Form_Size", 0);
  }
  return job;
}

DropOutSettings ScanDropOutSettings(const fs::path& templatePath, const ExtractorOptions& current) {
  ExtractorOptions options = current;
  TemplateModel model;
  if (!LoadTemplate(templatePath, model).ok) {
    DropOutSettings d;
    d.DropOutLevel = options.DropOutLevel;
    d.DropOutColour = options.DropOutColour;
    d.BlackFrame = options.BlackFrame;
    d.MarkerBasedReference = options.MarkerBasedReference;
    return d;
  }
  // As when the template is opened for reading: its reference decides this option.
  options.MarkerBasedReference = model.Ui.VmrBasedReference;
  return DropOutSettingsOf(model, options);
}

ScanBatch::ScanBatch(ExtractorState& state, CounterModel& counter, BatchRunner& runner)
    : state_(state), counter_(counter), runner_(runner) {}

bool ScanBatch::OpenBatch(const ScanJob& job, const fs::path& folder, std::string batchName,
                          std::string& message) {
  job_ = job;
  batchName_ = std::move(batchName);
  folder_ = folder;
  state_.BatchFolder = folder_.string();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (!fs::is_directory(folder_, ec)) {
    message = "Cannot create " + folder_.string();
    return false;
  }
  last_.clear();
  lastKept_.clear();
  lastCopy_.clear();
  firstPagePending_ = false;
  scanExtractActive_ = false;
  omrForm_ = false;
  outcome_ = BatchOutcome{};
  return true;
}

bool ScanBatch::Begin(const ScanJob& job, std::string& message) {
  // The batch folder keeps the template path's letter case: on this system another case
  // is another folder, where the reading would never look.
  state_.MultiPageMode = IsMultiPageFolder(job.Template);
  if (!OpenBatch(job, ImageFolderOf(job.Template),
                 state_.MultiPageMode ? "multiple" : BaseNameNoExt(job.Template), message))
    return false;
  // The pages of a multi-page set are sorted to their page templates later; reading them
  // now with the one template chosen for the scan would read every page wrongly.
  if (state_.MultiPageMode) job_.ExtractWhileScanning = false;
  firstPagePending_ = true;
  return true;
}

bool ScanBatch::BeginOmrForm(const ScanJob& job, std::string& message) {
  if (!OpenBatch(job, job.Template.parent_path() / BaseNameNoExt(job.Template),
                 job.Template.filename().string(), message))
    return false;
  job_.ExtractWhileScanning = false;
  // The counter row opens now; there is no first-page work.
  omrForm_ = true;
  counter_.StartScanRow(batchName_);
  return true;
}

void ScanBatch::StartScanBatch() {
  if (!firstPagePending_) return;
  firstPagePending_ = false;
  if (job_.ExtractWhileScanning) {
    // Step '1': a template whose pages cannot be read here still gets its pages saved.
    scanExtractActive_ = runner_.PrepareScanExtract(job_.Template, outcome_);
    if (outcome_.Result == BatchOutcome::OmrForm) {
      // Such a form is not read here: the batch goes on saving its pages only.
      omrForm_ = true;
      counter_.StartScanRow(batchName_);
      if (OmrFormFound) OmrFormFound();
      return;
    }
    counter_.StartScanExtractRow(batchName_, false);
  } else {
    counter_.StartScanRow(batchName_);
  }
}

bool ScanBatch::PageAcquired(const Bitmap& page, std::string& message) {
  if (page.Height() <= 0 || page.Width() <= 0) return true;
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) {
    fs::create_directories(folder_, ec);
    if (!fs::is_directory(folder_, ec)) {
      message = "Cannot create " + folder_.string();
      return false;
    }
  }
  if (!(job_.Pixels == ScanPixels::Lineart ? SaveLineArt(page, message) : SaveColour(page, message)))
    return false;
  StartScanBatch();
  counter_.IncScan();
  // The new page is compared with the last page kept, so a page repeated three times
  // keeps only its first copy; a dropped page is not read.
  if (job_.CheckDuplication && !lastKept_.empty() && counter_.DropDuplicateScan(lastKept_, last_)) {
    // A dropped page leaves no colour copy behind either.
    if (!lastCopy_.empty()) fs::remove(lastCopy_, ec);
    return true;
  }
  lastKept_ = last_;
  if (scanExtractActive_) {
    counter_.IncExtractQuiet();
    runner_.ExtractOne(last_, job_.Template, outcome_);
    counter_.ShowStepTime();
  }
  return true;
}

bool ScanBatch::SaveLineArt(const Bitmap& page, std::string& message) {
  last_ = FreePageName(folder_, job_.Prefix, Clock(), job_.Extension);
  lastCopy_.clear();
  // Line art: the engine's black/white palette; 8-bit when the template asks for it.
  Bitmap saved = page.Format() == PixelFormat::pf1bit ? page : ConvertBitmap(page, PixelFormat::pf1bit);
  if (job_.OutBit == "8") saved = ConvertBitmap(saved, PixelFormat::pf8bit);
  try {
    SaveImage(last_, saved);
  } catch (const std::exception& e) {
    message = e.what();
    return false;
  }
  return true;
}

bool ScanBatch::SaveColour(const Bitmap& page, std::string& message) {
  const fs::path sources = folder_ / "sourceedit";
  std::error_code ec;
  fs::create_directories(sources, ec);
  if (!fs::is_directory(sources, ec)) {
    message = "Cannot create " + sources.string();
    return false;
  }
  // The page is the .gif the drop-out writes; its colour copy must be free as well, or an
  // older page's copy would be overwritten.
  const fs::path name = FreePageName(folder_, job_.Prefix, Clock(), ".gif", [&](const fs::path& p) {
    return ExistsNoCase(p) || ExistsNoCase(sources / (BaseNameNoExt(p) + ".jpg"));
  });
  lastCopy_ = sources / (BaseNameNoExt(name) + ".jpg");
  try {
    const PixelFormat copyFormat = job_.Pixels == ScanPixels::Gray ? PixelFormat::pf8bit : PixelFormat::pf24bit;
    Bitmap copy = page.Format() == copyFormat ? page : ConvertBitmap(page, copyFormat);
    SaveJpegFile(copy, lastCopy_, kColourCopyQuality);
    last_ = ColourDropOut(job_.DropOut).DropOutAndSave(copy, name);
  } catch (const std::exception& e) {
    message = e.what();
    return false;
  }
  return true;
}

BatchOutcome ScanBatch::FinishScanBatch() {
  // A batch that never got a page started no counter row.
  if (!firstPagePending_) counter_.UpdateTotals();
  const bool read = scanExtractActive_;
  scanExtractActive_ = false;
  firstPagePending_ = false;
  if (read) runner_.FinishScanExtract(job_.Template, outcome_);
  return outcome_;
}

ScanAcquisition::ScanAcquisition(std::unique_ptr<ScannerDevice> device, std::function<void()> ready)
    : device_(std::move(device)), ready_(std::move(ready)) {
  worker_ = std::thread([this] { Run(); });
}

ScanAcquisition::~ScanAcquisition() {
  Cancel();
  if (worker_.joinable()) worker_.join();
}

void ScanAcquisition::Cancel() {
  cancel_ = true;
  changed_.notify_all();
}

void ScanAcquisition::Run() {
  for (;;) {
    Event e;
    try {
      e.Page = device_->ReadPage(cancel_);
    } catch (const std::exception& ex) {
      e.Error = ex.what();
    }
    const bool end = !e.Page;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queue_.push_back(std::move(e));
      changed_.notify_all();
      if (!end) changed_.wait(lock, [this] { return queue_.size() < kAhead || cancel_; });
    }
    if (ready_) ready_();
    if (end) return;
    if (cancel_) {
      // The consumer stopped: end the device's job and say so once.
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(Event{std::nullopt, "Scanning was cancelled."});
      changed_.notify_all();
      return;
    }
  }
}

ScanAcquisition::Event ScanAcquisition::Next() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !queue_.empty(); });
  Event e = std::move(queue_.front());
  queue_.pop_front();
  changed_.notify_all();
  return e;
}

std::optional<ScanAcquisition::Event> ScanAcquisition::TryNext() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  Event e = std::move(queue_.front());
  queue_.pop_front();
  changed_.notify_all();
  return e;
}

std::string RunScanBatch(ScanBatch& batch, ScanAcquisition& acquisition, BatchOutcome* outcome) {
  std::string why;
  for (;;) {
    ScanAcquisition::Event e = acquisition.Next();
    if (!e.Page) {
      if (why.empty()) why = e.Error;
      break;
    }
    if (!why.empty()) continue;  // cancelled: the pages still coming are dropped
    if (!batch.PageAcquired(*e.Page, why)) acquisition.Cancel();
  }
  BatchOutcome out = batch.FinishScanBatch();
  if (outcome) *outcome = out;
  return why;
}

}  // namespace qvr
