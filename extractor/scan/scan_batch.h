#pragma once
// A scan batch: the pages a scanner delivers saved one at a time into the template's batch
// folder under free stamped names, counted, checked for duplicates and, with
// scan-while-extracting, read as they come. The acquisition runs on a worker thread; the
// pages are handed over one at a time to the thread that owns the batch.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/extract/colour_dropout.h"
#include "engine/image/bitmap.h"
#include "engine/options/extractor_options.h"
#include "extractor/batch.h"
#include "extractor/scan/scanner.h"
#include "extractor/sheet_list.h"

namespace qvr {

struct ScanJob {
  fs::path Template;
  std::string Prefix = "image";    // the image-name word
  std::string Extension = ".gif";  // the template's [Global] extension
  std::string OutBit = "1";        // "8": line-art pages are saved as 8-bit pictures
  bool CheckDuplication = false;
  bool ExtractWhileScanning = false;
  // Colour or grey pages keep a JPEG copy in the batch's sourceedit folder and are
  // dropped out to a black-and-white .gif page with the template's drop-out settings.
  ScanPixels Pixels = ScanPixels::Lineart;
  DropOutSettings DropOut;
};

// The quality of the colour copies kept in sourceedit.
inline constexpr int kColourCopyQuality = 90;

// The template's [Global] extension (".gif" when missing) and outbit ("1"), and its paper
// (Form_Size); a template that cannot be opened keeps the defaults.
ScanJob ScanJobFor(const fs::path& templatePath, int* formSize = nullptr);
// The colour drop-out settings of a template with the options given; a template that
// cannot be loaded gives the options with the drop-out's own defaults.
DropOutSettings ScanDropOutSettings(const fs::path& templatePath, const ExtractorOptions& options);

class ScanBatch {
 public:
  ScanBatch(ExtractorState& state, CounterModel& counter, BatchRunner& runner);

  // Prepares the batch: its name and folder (created with its parents). False with the
  // message when the folder cannot be created. In a multi-page set the pages are not read
  // while scanning: each page needs its own page template.
  bool Begin(const ScanJob& job, std::string& message);
  // Prepares a batch of an OMR-style form: its folder is the template's folder and name
  // (no multi-page rule), its counter row is named by the template's file name and
  // opened at once, and its pages are saved but never read here.
  bool BeginOmrForm(const ScanJob& job, std::string& message);
  // One page: saved, counted, checked against the last page kept and read when asked.
  // A colour or grey page is first kept as a JPEG in sourceedit and then dropped out to
  // the black-and-white .gif that is counted, compared and read.
  // False with the message when the page could not be saved; the acquisition then stops.
  bool PageAcquired(const Bitmap& page, std::string& message);
  // The end of the batch: the totals and, when pages were read, the catalogue.
  BatchOutcome FinishScanBatch();

  const std::string& ScanBatchName() const { return batchName_; }
  const fs::path& BatchFolder() const { return folder_; }
  bool FirstPagePending() const { return firstPagePending_; }
  bool ScanExtractActive() const { return scanExtractActive_; }
  bool ExtractWhileScanning() const { return job_.ExtractWhileScanning; }
  // The batch's template turned out to be an OMR-style form: its pages are saved only.
  bool OmrForm() const { return omrForm_; }
  // Called once when the first page finds an OMR-style template to be read while scanning.
  std::function<void()> OmrFormFound;
  const fs::path& LastScannedImagePath() const { return last_; }
  // The colour copy of the last page (empty for a line-art page).
  const fs::path& LastColourCopyPath() const { return lastCopy_; }
  // Replaceable in tests.
  std::function<ScanStamp()> Clock = StampNow;

 private:
  // Takes the job, makes the batch folder and clears what the last batch left.
  bool OpenBatch(const ScanJob& job, const fs::path& folder, std::string batchName,
                 std::string& message);
  void StartScanBatch();
  bool SaveLineArt(const Bitmap& page, std::string& message);
  bool SaveColour(const Bitmap& page, std::string& message);

  ExtractorState& state_;
  CounterModel& counter_;
  BatchRunner& runner_;
  ScanJob job_;
  std::string batchName_;
  fs::path folder_;
  fs::path last_, lastKept_, lastCopy_;
  bool firstPagePending_ = false;
  bool scanExtractActive_ = false;
  bool omrForm_ = false;
  BatchOutcome outcome_;
};

// Reads pages from a device on a worker thread. The owner takes them one at a time with
// Next (waits) or TryNext (does not); a page is read ahead only while fewer than
// kAhead pages wait, so a slow consumer does not fill the memory.
class ScanAcquisition {
 public:
  struct Event {
    std::optional<Bitmap> Page;  // empty: the acquisition has ended
    std::string Error;           // why it ended, when the device failed
  };
  static constexpr size_t kAhead = 3;

  // Starts reading at once. ready is called on the worker after each page or the end
  // (a window posts itself a call to TryNext from it).
  ScanAcquisition(std::unique_ptr<ScannerDevice> device, std::function<void()> ready = {});
  ~ScanAcquisition();
  Event Next();
  std::optional<Event> TryNext();
  void Cancel();

 private:
  void Run();
  std::unique_ptr<ScannerDevice> device_;
  std::function<void()> ready_;
  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> queue_;
  std::thread worker_;
};

// Runs a whole batch without a window: every page through PageAcquired, then the end.
// The error or message that ended it, empty when the device simply ran out of pages.
std::string RunScanBatch(ScanBatch& batch, ScanAcquisition& acquisition, BatchOutcome* outcome = nullptr);

}  // namespace qvr
