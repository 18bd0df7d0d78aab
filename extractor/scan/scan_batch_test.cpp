/*
 * Checks the scan batch, which names, saves, drops out colour from, de-duplicates and counts
 * scanned pages, and can pass each kept page to a reading engine while scanning. ScanRig connects
 * an extractor state, a fake engine, results services, a recording UI and a counter model into a
 * BatchRunner and a ScanBatch, and swaps in a clock so that page names can be predicted. Pages
 * arrive in three ways: from SANE's test or pnm driver through RunScanBatch, from an in-memory
 * PageDevice, or through direct PageAcquired calls. Each batch is started with Begin before any
 * page is given, and the results are then read back from the batch folder and the counter model.
 */
#include "extractor/scan/scan_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "results/services/results_services.h"
#include "extractor/engine_link.h"
#include "extractor/scan/sane_test_config.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Writes a .kat file for every page it is given, as the reading engine does.
class FakeEngine : public BatchEngine {
 public:
  // Filenames of the pages handed to ExtractImage, in call order, so tests can check which pages
  // were read and which were skipped.
  std::vector<std::string> read;
  std::string formStyle = "QVR";
  bool LoadTemplate(const fs::path&, std::string&) override { return true; }
  // Returns an otherwise empty result and does no real reading, so these tests check only
  // scanning, naming and cataloguing.
  SheetResult ExtractImage(const fs::path& image, const fs::path& tpl) override {
    SheetResult r;
    r.Image = image;
    read.push_back(image.filename().string());
    const std::string name = image.filename().string();
    // The .kat path is built from the template: "Exam One.qvr" gives "<dir>/Exam
    // One/unik/<page>.kat". KatFiles finds these files only when the batch folder has that same
    // name.
    WriteLinesAtomic(tpl.parent_path() / BaseNameNoExt(tpl) / "unik" / (BaseNameNoExt(image) + ".kat"),
                     {"\"1\",\"" + name + "\",\"Default\"", "1-, " + name + ", 0"});
    return r;
  }
  CatalogueCompileSettings CatalogueSettings() const override { return {}; }
  std::string FormStyle(const fs::path&) const override { return formStyle; }
};

class RecordingUi : public BatchUi {
 public:
  // Every message the batch shows. Tests expect this to be empty, which means the run raised no
  // warning.
  std::vector<std::string> messages;
  void Message(const std::string& m) override { messages.push_back(m); }
};

// Gives the pages it holds, one a call, then reports the feeder empty.
class PageDevice : public ScannerDevice {
 public:
  std::vector<Bitmap> pages;
  // Index of the next page to give. It only moves forward, so each page is given once.
  size_t next = 0;
  bool HasOption(const std::string&) const override { return false; }
  std::vector<std::string> Choices(const std::string&) const override { return {}; }
  Numbers NumberChoices(const std::string&) const override { return {}; }
  bool SetText(const std::string&, const std::string&) override { return false; }
  bool SetNumber(const std::string&, double) override { return false; }
  // The cancel flag is ignored. Because HasOption is always false, SetupScanner sets nothing on
  // this device.
  std::optional<Bitmap> ReadPage(const std::atomic<bool>&) override {
    if (next >= pages.size()) return std::nullopt;
    return pages[next++];
  }
};

// A 64×32 1-bit page whose first blackRows rows are zero bytes. Each row is 64 pixels, so the 8
// bytes fill the whole row. Different counts give pages that the duplicate check tells apart.
Bitmap Page(int blackRows) {
  Bitmap b = NewBitmap(64, 32, PixelFormat::pf1bit);
  for (int y = 0; y < blackRows; ++y) std::fill_n(b.ScanLine(y), 8, uint8_t{0});
  return b;
}

// Members are built in the order they are declared: tpl needs dir, runner needs state, engine,
// results and ui, and batch needs runner. Reordering them would hand references to objects not yet
// built.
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
  // Millisecond of the next stamp. It goes up by one on each clock call, including calls for pages
  // that are later dropped.
  int ms = 0;
  ScanRig() {
    // The template file must exist before Begin. One section header is enough here.
    std::ofstream(tpl) << "[Global]\r\n";
    // Pages a millisecond apart, all within one second: the names stay in page order.
    batch.Clock = [this] { return ScanStamp{2024, 1, 31, 14, 25, 1, ms++}; };
  }
  // Filenames of the images FindBatchImages finds in the batch folder, in the order it gives them.
  std::vector<std::string> Pages() const {
    std::vector<std::string> names;
    for (const auto& p : FindBatchImages(batch.BatchFolder())) names.push_back(p.filename().string());
    return names;
  }
  size_t KatFiles() const {
    size_t n = 0;
    // With an error code, a missing "unik" folder gives an empty loop and a count of 0 instead of
    // an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(batch.BatchFolder() / "unik", ec))
      n += e.path().extension() == ".kat";
    return n;
  }
};

class SaneFeeder : public ::testing::Test {
 protected:
  // Points SANE at the test's own driver configuration before each test, so "test:0" and "pnm:0"
  // can be opened.
  void SetUp() override { UseSaneTestDrivers(); }
  // The test driver's feeder: ten identical pages, then empty.
  std::string Run(ScanRig& r, const ScanJob& job, BatchOutcome* out = nullptr,
                  ScanPixels pixels = ScanPixels::Lineart) {
    std::string message;
    // The batch must be started before scanning. The failure text is streamed only when Begin
    // fails.
    EXPECT_TRUE(r.batch.Begin(job, message)) << message;
    auto scanners = MakeSaneScanners();
    EXPECT_TRUE(scanners->Available());
    auto device = scanners->Open("test:0");
    ScanChoices choices;
    choices.Source = "Feeder(Autofeeder)";
    choices.Resolution = 25;
    // The device's pixel type comes from the pixels argument, apart from job.Pixels, so a test
    // must set both to match.
    choices.ScanColor = pixels == ScanPixels::Color;
    choices.ScanGrayscale = pixels == ScanPixels::Gray;
    SetupScanner(*device, choices);
    ScanAcquisition acquisition(std::move(device));
    // An empty string means the batch ran without an error message.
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
  // Stamps at 14:25:01 plus ms 0 to 9 give names 000 to 009, so sorting by name keeps scan order.
  EXPECT_EQ(pages.front(), "image20240131142501000.gif");
  EXPECT_EQ(pages.back(), "image20240131142501009.gif");
  const Bitmap first = LoadPictureFile(r.batch.BatchFolder() / pages.front());
  EXPECT_EQ(first.Format(), PixelFormat::pf1bit);
  // Both the visible text and the active counter row show the scanned count.
  EXPECT_EQ(r.counter.ScanCountText, "10");
  EXPECT_EQ(r.counter.Rows[r.counter.CounterRow].ScanCount, "10");
  // ExtractWhileScanning is off by default, so no page reaches the engine.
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
  // One read and one .kat file per page, so the catalogue gets one line for each of the ten pages.
  EXPECT_EQ(r.engine.read.size(), 10u);
  EXPECT_EQ(r.KatFiles(), 10u);
  EXPECT_EQ(out.Read, 10);
  EXPECT_TRUE(out.CatalogueBuilt);
  const auto catalogue = ReadLines(r.batch.BatchFolder() / "katalog.txt");
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->size(), 10u);
  EXPECT_EQ(r.counter.ScanCountText, "10");
  EXPECT_EQ(r.counter.ExtractCountText, "10");
  // The combined scan-and-extract state is cleared when RunScanBatch returns.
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
  // All ten driver pages are the same, so only the first survives. It keeps ms 000, and no later
  // page is saved or read.
  EXPECT_EQ(r.Pages().size(), 1u);
  EXPECT_EQ(r.counter.ScanCountText, "1");
  EXPECT_EQ(r.engine.read, std::vector<std::string>{"image20240131142501000.gif"});
  EXPECT_EQ(r.KatFiles(), 1u);
  EXPECT_TRUE(r.ui.messages.empty());  // no "Not Found"
}

TEST_F(SaneFeeder, ColourAndGreyPagesKeepAJpegCopyAndAreReadAsDroppedOutGifs) {
  const struct {
    ScanPixels pixels;
    PixelFormat copy;  // three components for colour, one for grey
  } cases[] = {{ScanPixels::Color, PixelFormat::pf24bit}, {ScanPixels::Gray, PixelFormat::pf8bit}};
  for (const auto& c : cases) {
    ScanRig r;
    ScanJob job;
    job.Template = r.tpl;
    job.Extension = ".jpg";  // the page read is the drop-out's .gif all the same
    job.ExtractWhileScanning = true;
    job.Pixels = c.pixels;
    BatchOutcome out;
    // Both the job and the device are set to the same pixel type for this case.
    EXPECT_EQ(Run(r, job, &out, c.pixels), "");
    const auto pages = r.Pages();
    ASSERT_EQ(pages.size(), 10u);
    EXPECT_EQ(pages.front(), "image20240131142501000.gif");
    // The engine reads the saved .gif pages, not the .jpg copies, one for each page in name order.
    EXPECT_EQ(r.engine.read, pages);
    EXPECT_EQ(r.counter.ScanCountText, "10");
    EXPECT_EQ(out.Read, 10);
    for (const std::string& page : {pages.front(), pages.back()}) {
      EXPECT_EQ(LoadPictureFile(r.batch.BatchFolder() / page).Format(), PixelFormat::pf1bit);
      // The colour or grey copy sits in "sourceedit" under the page's base name with the job's
      // .jpg extension.
      const fs::path copy = r.batch.BatchFolder() / "sourceedit" / (BaseNameNoExt(page) + ".jpg");
      EXPECT_EQ(LoadPictureFile(copy).Format(), c.copy) << copy;
    }
    EXPECT_TRUE(r.ui.messages.empty());
  }
}

// A white colour page with a dark square (at left) and a pale red square.
Bitmap ColourPage(int left = 40) {
  // The dark square spans x from left to left+40 and y from 40 to 80. The pale square spans x from
  // 120 to 160 at the same rows.
  Bitmap b(200, 160, PixelFormat::pf24bit);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const bool dark = x >= left && x < left + 40 && y >= 40 && y < 80;
      const bool pale = x >= 120 && x < 160 && y >= 40 && y < 80;
      // The dark grey (30) stays black after the drop-out. The pale red (255,190,190) is light
      // enough to turn white.
      b.SetPixel(x, y, dark ? RgbColor{30, 30, 30}
                       : pale ? RgbColor{255, 190, 190} : RgbColor{255, 255, 255});
    }
  return b;
}

TEST(ScanBatchPages, AColourPageIsDroppedOutAndARepeatLeavesNoCopy) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  job.Pixels = ScanPixels::Color;
  job.CheckDuplication = true;
  // Channel drop-out, not the manual-corner way, so the colour is removed by level.
  job.DropOut.ManualCornerMode = false;  // the channel drop-out
  job.DropOut.MarkerBasedReference = true;
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  // The first page takes stamp 000, and its drop-out and colour copy are saved together.
  ASSERT_TRUE(r.batch.PageAcquired(ColourPage(), message)) << message;
  const fs::path first = r.batch.LastScannedImagePath();
  EXPECT_EQ(first.filename(), "image20240131142501000.gif");
  // The colour copy has the page's stamp, in "sourceedit" with a .jpg extension.
  EXPECT_EQ(r.batch.LastColourCopyPath(), r.batch.BatchFolder() / "sourceedit" / "image20240131142501000.jpg");
  const Bitmap page = LoadPictureFile(first);
  ASSERT_EQ(page.Format(), PixelFormat::pf1bit);
  EXPECT_EQ(page.Pixel(60, 60), kBlack);   // the pencil-dark square stays
  EXPECT_EQ(page.Pixel(140, 60), kWhite);  // the printed pale colour drops out
  EXPECT_EQ(page.Pixel(10, 10), kWhite);
  const Bitmap copy = LoadPictureFile(r.batch.LastColourCopyPath());
  ASSERT_EQ(copy.Format(), PixelFormat::pf24bit);
  // The pale square keeps red above 230 and green below 210 in the copy, so the colour survives
  // JPEG compression.
  EXPECT_GT(copy.Pixel(140, 60).r, 230);  // the copy keeps the colour
  EXPECT_LT(copy.Pixel(140, 60).g, 210);

  // The same page again: dropped, and its colour copy with it. A different page is kept.
  ASSERT_TRUE(r.batch.PageAcquired(ColourPage(), message));
  // The repeat before this used up stamp 001 and was dropped. Moving the dark square to x 30 makes
  // this page differ, so it is kept as 002.
  ASSERT_TRUE(r.batch.PageAcquired(ColourPage(30), message));
  EXPECT_EQ(r.Pages(), (std::vector<std::string>{"image20240131142501000.gif", "image20240131142501002.gif"}));
  std::vector<std::string> copies;
  for (const auto& e : fs::directory_iterator(r.batch.BatchFolder() / "sourceedit"))
    copies.push_back(e.path().filename().string());
  // directory_iterator gives no set order, so the names are sorted before comparing.
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"image20240131142501000.jpg", "image20240131142501002.jpg"}));
  EXPECT_EQ(r.counter.ScanCountText, "2");
}

TEST(ScanBatchPages, AColourCopyLeftFromEarlierKeepsItsName) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  job.Pixels = ScanPixels::Gray;
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  // A copy whose page was deleted: the next page must not take over its name.
  fs::create_directories(r.batch.BatchFolder() / "sourceedit");
  // Puts a file in place of the copy name that stamp 000 would take.
  std::ofstream(r.batch.BatchFolder() / "sourceedit" / "image20240131142501000.jpg") << "old";
  ASSERT_TRUE(r.batch.PageAcquired(ConvertBitmap(ColourPage(), PixelFormat::pf8bit), message)) << message;
  // The page skips to 001 because the copy name for 000 is taken, even though no .gif page 000
  // exists.
  EXPECT_EQ(r.batch.LastScannedImagePath().filename(), "image20240131142501001.gif");
  EXPECT_EQ(LoadPictureFile(r.batch.LastColourCopyPath()).Format(), PixelFormat::pf8bit);
  // The earlier file is left untouched.
  EXPECT_EQ(*ReadFileBytes(r.batch.BatchFolder() / "sourceedit" / "image20240131142501000.jpg"), "old");
}

TEST(ScanBatchPages, DropOutSettingsComeFromTheScannedTemplate) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  std::string text = *ReadFileBytes(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr");
  // Adds the settings just after the template's first line.
  text.insert(text.find("\n") + 1, "corner=auto\r\nleftmargin=9\r\nscancolormode=2\r\n");
  ASSERT_TRUE(WriteFileAtomic(tpl, text));
  ExtractorOptions options;
  options.DropOutLevel = 180;
  options.MarkerBasedReference = false;
  // Drop-out settings merge the template's values with the extractor options.
  const DropOutSettings d = ScanDropOutSettings(tpl, options);
  EXPECT_FALSE(d.ManualCornerMode);
  EXPECT_TRUE(d.MarkerBasedReference);  // an automatic corner means marker-based reference
  EXPECT_EQ(d.MarginLeft, 9);
  EXPECT_EQ(d.ScanColorMode, 2);
  // The drop-out level comes from the options, not from the template.
  EXPECT_EQ(d.DropOutLevel, 180);
  // A template that cannot be loaded: the drop-out's defaults with the options.
  const DropOutSettings none = ScanDropOutSettings(dir.path() / "missing.qvr", options);
  // Without a template the corner mode stays manual, and other fields keep their defaults, except
  // the level, which still comes from the options.
  EXPECT_TRUE(none.ManualCornerMode);
  EXPECT_EQ(none.MarginLeft, DropOutSettings{}.MarginLeft);
  EXPECT_EQ(none.DropOutLevel, 180);
}

TEST_F(SaneFeeder, ADrawnSheetScannedFromThePnmDriverIsReadAsDrawn) {
  TempDir dir;
  const fs::path tpl = dir.path() / "exam.qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  SheetMarks marks;
  marks.Answers("ID", "40213").Answers("IDNAME", "ANNA").Answers("J1", "ABCDEEDCBAACEBDDBECA");
  ScanEffects effects;
  effects.Dpi = 150;
  effects.AngleDegrees = 0.5;
  effects.Noise = 0.001;
  effects.Seed = 11;
  // Draws the sheet at 150 dpi with a 0.5° skew and seeded noise, so every run makes the same
  // picture.
  const DrawnSheet sheet = DrawTestSheet(tpl, marks, effects);
  // The scanner's picture: the drawn page as a grey PGM file.
  const QImage& img = sheet.Image;
  ASSERT_EQ(img.format(), QImage::Format_Grayscale8);
  // Binary PGM: "P5", width and height, maxval 255, then one byte per pixel.
  std::string pgm = "P5\n" + std::to_string(img.width()) + " " + std::to_string(img.height()) + "\n255\n";
  // Only width bytes are copied from each row, which drops any padding at the end of QImage's scan
  // lines.
  for (int y = 0; y < img.height(); ++y)
    pgm.append(reinterpret_cast<const char*>(img.constScanLine(y)), static_cast<size_t>(img.width()));
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "sheet.pgm", pgm));

  ExtractorState state;
  ExtractorEngine engine;
  ResultsServices results;
  RecordingUi ui;
  CounterModel counter;
  BatchRunner runner{state, engine, results, ui};
  ScanBatch batch{state, counter, runner};
  // Uses the real ExtractorEngine and a job built from the template, so the page is read as a real
  // scan would be.
  ScanJob job = ScanJobFor(tpl);
  job.ExtractWhileScanning = true;
  std::string message;
  ASSERT_TRUE(batch.Begin(job, message)) << message;
  auto device = MakeSaneScanners()->Open("pnm:0");
  // The pnm driver scans the file named here. As a flatbed it gives one page.
  ASSERT_TRUE(device->SetText("filename", (dir.path() / "sheet.pgm").string()));
  ScanChoices choices;
  choices.Source = "Flatbed";
  SetupScanner(*device, choices);
  ScanAcquisition acquisition(std::move(device));
  BatchOutcome out;
  EXPECT_EQ(RunScanBatch(batch, acquisition, &out), "");
  EXPECT_EQ(out.Read, 1);
  EXPECT_EQ(out.Failed, 0);
  EXPECT_TRUE(out.CatalogueBuilt);
  EXPECT_EQ(counter.ScanCountText, "1");
  // The batch folder is the template's base name next to it: "exam".
  const auto pages = FindBatchImages(dir.path() / "exam");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(LoadPictureFile(pages[0]).Format(), PixelFormat::pf1bit);
  const auto full = ReadLines(dir.path() / "exam" / "Full_katalog.txt");
  ASSERT_TRUE(full);
  ASSERT_EQ(full->size(), 1u);
  // A Full_katalog line holds ID, name, answers, image filename and one more value.
  const auto values = SplitCommaText(full->front());
  ASSERT_EQ(values.size(), 5u) << full->front();
  EXPECT_EQ(values[0], "40213");
  // The name field may be padded, so it is trimmed before comparing.
  EXPECT_EQ(Trim(values[1]), "ANNA");
  EXPECT_EQ(values[2], "ABCDEEDCBAACEBDDBECA");
  EXPECT_EQ(values[3], pages[0].filename().string());
  const auto catalogue = ReadLines(dir.path() / "exam" / "katalog.txt");
  ASSERT_TRUE(catalogue && catalogue->size() == 1u);
  // rfind at position 0 tests that the catalogue line starts with "40213-ANNA".
  EXPECT_EQ(catalogue->front().rfind("40213-ANNA", 0), 0u) << catalogue->front();
  // gtest streams the message only on failure, so front() is called only when messages is not
  // empty.
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

TEST(ScanBatchPages, RepeatedPagesAreComparedWithTheLastPageKept) {
  ScanRig r;
  ScanJob job;
  job.Template = r.tpl;
  job.CheckDuplication = true;
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  auto device = std::make_unique<PageDevice>();
  // A, A, B, B, A: each page is compared only with the last page kept.
  device->pages = {Page(1), Page(1), Page(5), Page(5), Page(1)};
  ScanAcquisition acquisition(std::move(device));
  EXPECT_EQ(RunScanBatch(r.batch, acquisition), "");
  // A, A, B, B, A keeps A, B, A.
  EXPECT_EQ(r.Pages(), (std::vector<std::string>{"image20240131142501000.gif", "image20240131142501002.gif",
                                                  "image20240131142501004.gif"}));
  // Kept are 000 (A), 002 (B) and 004 (A). The final A differs from the last kept B, so it stays
  // even though it matches the first page.
  EXPECT_EQ(r.counter.ScanCountText, "3");
}

TEST(ScanBatchPages, EightBitPagesAndLineArtBits) {
  ScanRig r;
  // Rewrites the template with the same header the rig already wrote.
  std::ofstream(r.tpl) << "[Global]\r\n";
  ScanJob job;
  job.Template = r.tpl;
  // "8" asks for pages saved as 8-bit grey, here in the .png extension the job names.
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
  // Pixel 0 was black in the 1-bit page and becomes 0 in the 8-bit page.
  EXPECT_EQ(saved.ScanLine(0)[0], 0);
  // Pixel 1 had bit 1 of 0x7F set, so it was white and becomes 255.
  EXPECT_EQ(saved.ScanLine(0)[1], 255);
}

TEST(ScanBatchPages, AMultiPageSetScansIntoItsMultipleFolderWithoutReading) {
  TempDir dir;
  // A template inside a "Multiple" folder with a bracketed name marks one page of a multi-page
  // set. The rig's own template is not used here.
  const fs::path tpl = dir.path() / "Exams" / "Multiple" / "P[1].qvr";
  fs::create_directories(tpl.parent_path());
  std::ofstream(tpl) << "[Global]\r\n";
  ScanRig r;
  ScanJob job;
  job.Template = tpl;
  job.ExtractWhileScanning = true;
  std::string message;
  ASSERT_TRUE(r.batch.Begin(job, message));
  // The folder is the template's own folder with its name in lower case, unlike the single
  // template, which keeps its case.
  EXPECT_EQ(r.batch.BatchFolder(), tpl.parent_path() / "multiple");
  EXPECT_EQ(r.batch.ScanBatchName(), "multiple");
  // Begin turns off reading while scanning for a multi-page set, even though the job asked for it.
  EXPECT_FALSE(r.batch.ExtractWhileScanning());
  ASSERT_TRUE(r.batch.PageAcquired(Page(2), message));
  // The kept page is not handed to the engine.
  EXPECT_TRUE(r.engine.read.empty());
}

TEST(ScanBatchPages, AFolderThatCannotBeCreatedIsReportedOnce) {
  ScanRig r;
  // A file stands where the batch folder would be.
  std::ofstream(r.dir.path() / "Exam One") << "x";
  ScanJob job;
  job.Template = r.tpl;
  std::string message;
  // Begin fails because a file stands at the folder's path.
  EXPECT_FALSE(r.batch.Begin(job, message));
  // The message names the full path that could not be created.
  EXPECT_EQ(message, "Cannot create " + (r.dir.path() / "Exam One").string());
}

}  // namespace
}  // namespace qvr
