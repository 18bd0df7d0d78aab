// Scanning speed: pages a second through the scanner layer, the scan batch (saving, colour
// copy and drop-out) and reading while scanning, at 200 dpi, line art and colour.
//
//  - SANE's test driver, its feeder (ten pages a job), picture "Grid": the driver alone,
//    pages saved, and pages saved and read (its pages are no answer sheets, so the reading
//    stops early; the figure shows the cost of a refused page).
//  - SANE's pnm driver giving a drawn, filled answer sheet (200 dpi, as grey PGM for line
//    art and as PPM for colour), one page a scan as a flatbed: pages saved and read as
//    sheets, so the reading cost per real page shows.
//
//   scan_bench [pages]     (default 30; rounded up to whole feeder jobs of ten)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/files.h"
#include "extractor/engine_link.h"
#include "extractor/scan/scan_batch.h"
#include "results/services/results_services.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

using namespace qvr;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Runs the inner device again whenever it ends a job, until `pages` pages were given: a
// feeder refilled, or a flatbed page laid on the glass again.
class Refilled : public ScannerDevice {
 public:
  Refilled(std::unique_ptr<ScannerDevice> inner, int pages) : inner_(std::move(inner)), left_(pages) {}
  bool HasOption(const std::string& n) const override { return inner_->HasOption(n); }
  std::vector<std::string> Choices(const std::string& n) const override { return inner_->Choices(n); }
  Numbers NumberChoices(const std::string& n) const override { return inner_->NumberChoices(n); }
  bool SetText(const std::string& n, const std::string& v) override { return inner_->SetText(n, v); }
  bool SetNumber(const std::string& n, double v) override { return inner_->SetNumber(n, v); }
  std::optional<Bitmap> ReadPage(const std::atomic<bool>& cancel) override {
    if (left_ <= 0) return std::nullopt;
    auto page = inner_->ReadPage(cancel);
    if (!page) page = inner_->ReadPage(cancel);  // the job ended: the next one
    if (page) --left_;
    return page;
  }

 private:
  std::unique_ptr<ScannerDevice> inner_;
  int left_;
};

class QuietUi : public BatchUi {
 public:
  std::string last;
  void Message(const std::string& m) override { last = m; }
};

struct Setup {
  std::string device;
  ScanPixels pixels;
  std::string picture;  // the pnm driver's file; empty for the test driver
};

std::unique_ptr<ScannerDevice> OpenDevice(ScannerSystem& scanners, const Setup& s, int pages) {
  auto device = scanners.Open(s.device);
  ScanChoices choices;
  choices.FormSize = 0;  // A4 (the test driver's glass is smaller: its own largest area)
  choices.Resolution = 200;
  choices.Source = s.picture.empty() ? "Feeder(Autofeeder)" : "Flatbed";
  choices.ScanColor = s.pixels == ScanPixels::Color;
  SetupScanner(*device, choices);
  if (s.picture.empty()) {
    device->SetText("test-picture", "Grid");
  } else {
    device->SetText("filename", s.picture);
  }
  return std::make_unique<Refilled>(std::move(device), pages);
}

// Pages a second of one run: the driver alone (saved false), saved, or saved and read.
void Run(ScannerSystem& scanners, const Setup& s, const fs::path& tpl, int pages, const char* label) {
  {
    auto device = OpenDevice(scanners, s, pages);
    std::atomic<bool> cancel{false};
    int n = 0, w = 0, h = 0;
    const auto t = Clock::now();
    while (auto page = device->ReadPage(cancel)) {
      ++n;
      w = page->Width();
      h = page->Height();
    }
    const double secs = Since(t);
    std::printf("%-34s driver only       %3d pages of %dx%d  %7.1f pages/s\n", label, n, w, h, n / secs);
  }
  for (const bool read : {false, true}) {
    fs::remove_all(tpl.parent_path() / BaseNameNoExt(tpl));
    ExtractorState state;
    ExtractorEngine engine;
    ResultsServices results;
    QuietUi ui;
    CounterModel counter;
    BatchRunner runner{state, engine, results, ui};
    ScanBatch batch{state, counter, runner};
    ScanJob job = ScanJobFor(tpl);
    job.Pixels = s.pixels;
    job.ExtractWhileScanning = read;
    if (s.pixels != ScanPixels::Lineart) job.DropOut = ScanDropOutSettings(tpl, engine.Options);
    std::string message;
    if (!batch.Begin(job, message)) {
      std::printf("%s\n", message.c_str());
      return;
    }
    ScanAcquisition acquisition(OpenDevice(scanners, s, pages));
    BatchOutcome out;
    const auto t = Clock::now();
    const std::string why = RunScanBatch(batch, acquisition, &out);
    const double secs = Since(t);
    if (!why.empty()) std::printf("  stopped: %s\n", why.c_str());
    std::printf("%-34s %-17s %3s pages          %7.1f pages/s  (%.1f ms a page)%s\n", label,
                read ? "saved and read" : "saved", counter.ScanCountText.c_str(), std::atoi(counter.ScanCountText.c_str()) / secs,
                1000.0 * secs / std::max(1, std::atoi(counter.ScanCountText.c_str())),
                read ? ("  read " + std::to_string(out.Read) + ", refused " + std::to_string(out.Failed)).c_str() : "");
  }
}

void WritePnm(const QImage& grey, const fs::path& path, bool colour) {
  std::string out = std::string(colour ? "P6" : "P5") + "\n" + std::to_string(grey.width()) + " " +
                    std::to_string(grey.height()) + "\n255\n";
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) out.append(colour ? 3 : 1, static_cast<char>(row[x]));
  }
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, (std::atoi(argv[1]) + 9) / 10 * 10) : 30;
  TempDir dir;
  // The drivers come from a configuration folder of the benchmark's own.
  std::ofstream(dir.path() / "dll.conf") << "test\npnm\n";
  std::ofstream(dir.path() / "test.conf") << "number_of_devices 1\n";
  setenv("SANE_CONFIG_DIR", dir.path().c_str(), 1);
  auto scanners = MakeSaneScanners();
  if (!scanners->Available()) {
    std::fprintf(stderr, "The scanner drivers cannot be started.\n");
    return 1;
  }
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);

  SheetMarks marks;
  marks.Answers("ID", "40213").Answers("IDNAME", "ANNA").Answers("J1", "ABCDEEDCBAACEBDDBECA");
  ScanEffects effects;
  effects.Dpi = 200;
  effects.AngleDegrees = 0.4;
  effects.Noise = 0.001;
  const DrawnSheet sheet = DrawTestSheet(tpl, marks, effects);
  WritePnm(sheet.Image, dir.path() / "sheet.pgm", false);
  WritePnm(sheet.Image, dir.path() / "sheet.ppm", true);

  std::printf("%d pages a run, 200 dpi\n", pages);
  Run(*scanners, {"test:0", ScanPixels::Lineart, ""}, tpl, pages, "test driver, feeder, line art");
  Run(*scanners, {"test:0", ScanPixels::Color, ""}, tpl, pages, "test driver, feeder, colour");
  Run(*scanners, {"pnm:0", ScanPixels::Lineart, (dir.path() / "sheet.pgm").string()}, tpl, pages,
      "pnm driver, drawn sheet, line art");
  Run(*scanners, {"pnm:0", ScanPixels::Color, (dir.path() / "sheet.ppm").string()}, tpl, pages,
      "pnm driver, drawn sheet, colour");
  return 0;
}
