#include "extractor/scan/scan_batch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "results/services/results_services.h"
#include "extractor/scan/sane_test_config.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Writes a .kat file for every page it is given, as the reading engine does.
class FakeEngine : public BatchEngine {
 public:
  std::vector<std::string> read;
  std::string formStyle = "QVR";
  bool LoadTemplate(const fs::path&, std::string&) override { return true; }
  SheetResult ExtractImage(const fs::path& image, const fs::path& tpl) override {
    SheetResult r;
    r.Image = image;
    read.push_back(image.filename().string());
    const std::string name = image.filename().string();
    WriteLinesAtomic(tpl.parent_path() / BaseNameNoExt(tpl) / "unik" / (BaseNameNoExt(image) + ".kat"),
                     {"\"1\",\"" + name + "\",\"Default\"", "1-, " + name + ", 0"});
    return r;
  }
  KatalogSettings CatalogueSettings() const override { return {}; }
  std::string FormStyle(const fs::path&) const override { return formStyle; }
};

class RecordingUi : public BatchUi {
 public:
  std::vector<std::string> messages;
  void Message(const std::string& m) override { messages.push_back(m); }
};

// Gives the pages it holds, one a call, then reports the feeder empty.
class PageDevice : public ScannerDevice {
 public:
  std::vector<Bitmap> pages;
  size_t next = 0;
  bool HasOption(const std::string&) const override { return false; }
  std::vector<std::string> Choices(const std::string&) const override { return {}; }
  Numbers NumberChoices(const std::string&) const override { return {}; }
  bool SetText(const std::string&, const std::string&) override { return false; }
  bool SetNumber(const std::string&, double) override { return false; }
  std::optional<Bitmap> ReadPage(const std::atomic<bool>&) override {
    if (next >= pages.size()) return std::nullopt;
    return pages[next++];
  }
};

Bitmap Page(int blackRows) {
  Bitmap b = NewBitmap(64, 32, PixelFormat::pf1bit);
  for (int y = 0; y < blackRows; ++y) std::fill_n(b.ScanLine(y), 8, uint8_t{0});
  return b;
}

struct ScanRig {
  TempDir dir;
  fs::path tpl = dir.path() / "Exam One.qvr";
  ExtractorState state;
  FakeEngine engine;
  ResultsServices results;
  RecordingUi ui;
  CounterModel counter;
  BatchRunner runner{state, engine, results, ui};
  ScanBatch batch{state, counter, runner};
  int ms = 0;
  ScanRig() {
    std::ofstream(tpl) << "[Global]\r\n";
    // Pages a millisecond apart, all within one second: the names stay in page order.
    batch.Clock = [this] { return ScanStamp{2024, 1, 31, 14, 25, 1, ms++}; };
  }
  std::vector<std::string> Pages() const {
    std::vector<std::string> names;
    for (const auto& p : FindBatchImages(batch.BatchFolder())) names.push_back(p.filename().string());
    return names;
  }
  size_t KatFiles() const {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(batch.BatchFolder() / "unik", ec))
      n += e.path().extension() == ".kat";
    return n;
  }
};

class SaneFeeder : public ::testing::Test {
 protected:
  void SetUp() override { UseSaneTestDrivers(); }
  // The test driver's feeder: ten identical pages, then empty.
  std::string Run(ScanRig& r, const ScanJob& job, BatchOutcome* out = nullptr) {
    std::string message;
    EXPECT_TRUE(r.batch.Begin(job, message)) << message;
    auto scanners = MakeSaneScanners();
    EXPECT_TRUE(scanners->Available());
    auto device = scanners->Open("test:0");
    ScanChoices choices;
    choices.Source = "Feeder(Autofeeder)";
    choices.Resolution = 25;
    SetupScanner(*device, choices);
    ScanAcquisition acquisition(std::move(device));
    return RunScanBatch(r.batch, acquisition, out);
  }
};

TEST_F(SaneFeeder, TenPagesSavedAndCounted) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  EXPECT_EQ(Run(r, job), "");
  // The batch folder keeps the template's letter case.
  EXPECT_EQ(r.batch.BatchFolder(), r.dir.path() / "Exam One");
  EXPECT_EQ(r.batch.ScanBatchName(), "Exam One");
  const auto pages = r.Pages();
  ASSERT_EQ(pages.size(), 10u);
  EXPECT_EQ(pages.front(), "image20240131142501000.gif");
  EXPECT_EQ(pages.back(), "image20240131142501009.gif");
  const Bitmap first = LoadPictureFile(r.batch.BatchFolder() / pages.front());
  EXPECT_EQ(first.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(r.counter.Label1, "10");
  EXPECT_EQ(r.counter.Rows[r.counter.CounterRow].ScanCount, "10");
  EXPECT_TRUE(r.engine.read.empty());
  EXPECT_FALSE(r.batch.FirstPagePending());
}

TEST_F(SaneFeeder, ScanWhileExtractingReadsEveryPageAndBuildsTheCatalogue) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  job.ExtractWhileScanning = true;
  BatchOutcome out;
  EXPECT_EQ(Run(r, job, &out), "");
  EXPECT_EQ(r.engine.read.size(), 10u);
  EXPECT_EQ(r.KatFiles(), 10u);
  EXPECT_EQ(out.Read, 10);
  EXPECT_TRUE(out.CatalogueBuilt);
  const auto katalog = ReadLines(r.batch.BatchFolder() / "katalog.txt");
  ASSERT_TRUE(katalog);
  EXPECT_EQ(katalog->size(), 10u);
  EXPECT_EQ(r.counter.Label1, "10");
  EXPECT_EQ(r.counter.Label2, "10");
  EXPECT_FALSE(r.batch.ScanExtractActive());
  EXPECT_TRUE(r.ui.messages.empty());
}

TEST_F(SaneFeeder, DuplicatesKeepOnlyTheFirstOfTenIdenticalPages) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  job.ExtractWhileScanning = true;
  job.CheckDuplication = true;
  EXPECT_EQ(Run(r, job), "");
  EXPECT_EQ(r.Pages().size(), 1u);
  EXPECT_EQ(r.counter.Label1, "1");
  EXPECT_EQ(r.engine.read, std::vector<std::string>{"image20240131142501000.gif"});
  EXPECT_EQ(r.KatFiles(), 1u);
  EXPECT_TRUE(r.ui.messages.empty());  // no "Not Found"
}

TEST(ScanBatchPages, RepeatedPagesAreComparedWithTheLastPageKept) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  job.CheckDuplication = true;
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  auto device = std::make_unique<PageDevice>();
  device->pages = {Page(1), Page(1), Page(5), Page(5), Page(1)};
  ScanAcquisition acquisition(std::move(device));
  EXPECT_EQ(RunScanBatch(r.batch, acquisition), "");
  // A, A, B, B, A keeps A, B, A.
  EXPECT_EQ(r.Pages(), (std::vector<std::string>{"image20240131142501000.gif", "image20240131142501002.gif",
                                                  "image20240131142501004.gif"}));
  EXPECT_EQ(r.counter.Label1, "3");
}

TEST(ScanBatchPages, EightBitPagesAndLineArtBits) {
  ScanRig r;
  std::ofstream(r.tpl) << "[Global]\r\n";
  ScanJob job;
  job.Template = r.tpl;
  job.OutBit = "8";
  job.Extension = ".png";
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  Bitmap page = NewBitmap(16, 2, PixelFormat::pf1bit);
  page.ScanLine(0)[0] = 0x7F;  // first pixel black, palette entry 0 black
  ASSERT_TRUE(r.batch.PageAcquired(page, message)) << message;
  const Bitmap saved = LoadPictureFile(r.batch.LastScannedImagePath());
  EXPECT_EQ(r.batch.LastScannedImagePath().extension(), ".png");
  ASSERT_EQ(saved.Format(), PixelFormat::pf8bit);
  EXPECT_EQ(saved.ScanLine(0)[0], 0);
  EXPECT_EQ(saved.ScanLine(0)[1], 255);
}

TEST(ScanBatchPages, AMultiPageSetScansIntoItsMultipleFolderWithoutReading) {
  TempDir dir;
  const fs::path tpl = dir.path() / "Exams" / "Multiple" / "P[1].qvr";
  fs::create_directories(tpl.parent_path());
  std::ofstream(tpl) << "[Global]\r\n";
  ScanRig r;
  ScanJob job;
  job.Template = tpl;
  job.ExtractWhileScanning = true;
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  EXPECT_EQ(r.batch.BatchFolder(), tpl.parent_path() / "multiple");
  EXPECT_EQ(r.batch.ScanBatchName(), "multiple");
  EXPECT_FALSE(r.batch.ExtractWhileScanning());
  ASSERT_TRUE(r.batch.PageAcquired(Page(2), message));
  EXPECT_TRUE(r.engine.read.empty());
}

TEST(ScanBatchPages, AFolderThatCannotBeCreatedIsReportedOnce) {
  ScanRig r;
  // A file stands where the batch folder would be.
  std::ofstream(r.dir.path() / "Exam One") << "x";
  ScanJob job;
  job.Template = r.tpl;
  std::string message;
  EXPECT_FALSE(r.batch.Begin(job, message));
  EXPECT_EQ(message, "Cannot create " + (r.dir.path() / "Exam One").string());
}

}  // namespace
}  // namespace qvr
