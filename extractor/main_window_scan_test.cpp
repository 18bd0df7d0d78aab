// The main window's scan command against SANE's test driver, without a display.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>

#include "engine/core/files.h"
#include "engine/image/picture_file.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "results/services/results_services.h"
#include "extractor/scan/sane_test_config.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Creates the process's one QApplication on first use and returns the same one afterwards. argc
// and argv are static because QApplication keeps references to them for as long as it lives.
QApplication& ScanApp() {
  static int argc = 1;
  static char name[] = "main_window_scan_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

// A scanner system with no drivers: Available is false, no device is listed and any Open throws,
// so the window's no-driver path runs without SANE.
class NoDrivers : public ScannerSystem {
 public:
  bool Available() override { return false; }
  std::vector<ScannerInfo> Devices() override { return {}; }
  std::unique_ptr<ScannerDevice> Open(const std::string&) override { throw ScanError("none"); }
};

// Each test gets the application, the SANE test drivers and a temporary folder that holds the
// template Quiz.qvr.
class MainWindowScan : public ::testing::Test {
 protected:
  void SetUp() override {
    ScanApp();
    // Runs in SetUp, so every window built in a test sees the test drivers. The first test checks
    // that test:0 is then among the devices offered.
    UseSaneTestDrivers();
    // A [Global] section with one extension key, written with CRLF line ends, is all the template
    // a scan command needs here.
    std::ofstream(tpl) << "[Global]\r\nextension=.gif\r\n";
  }
  // dir is declared before tpl, so it is built first; tpl's initializer reads dir.path().
  TempDir dir;
  fs::path tpl = dir.path() / "Quiz.qvr";
};

TEST_F(MainWindowScan, FeederPagesArriveOneAtATimeAndTheBatchEndsOnce) {
  ExtractorEngine engine;
  MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  // Messages the operator would see are collected instead, so a test can require that there were
  // none.
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  std::vector<std::string> offered;
  // Stands in for the device dialog: it records every device name offered and answers with the one
  // to use.
  w.ScannerChoiceSink = [&](const std::vector<ScannerInfo>& devices) {
    for (const auto& d : devices) offered.push_back(d.Name);
    return std::string("test:0");
  };
  // A low resolution keeps the test driver's pages small.
  w.ScanResolution = 75;
  int ended = 0;
  // Counts end-of-batch notices; the whole feeder run must give exactly one.
  w.ScanBatchEnded = [&] { ++ended; };
  QCoreApplication::processEvents();  // the first activation runs before the command
  // The device is chosen inside this call, since the offered list is checked straight after it
  // while the scan may still run.
  w.StartScanning(tpl.string());
  EXPECT_NE(std::find(offered.begin(), offered.end(), "test:0"), offered.end());
  // The wait pumps events in 50 ms slices and checks ScanRunning after each one; the 60 s limit
  // keeps a stuck scan from hanging the test.
  QElapsedTimer clock;
  clock.start();
  while (w.ScanRunning() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(w.ScanRunning());
  EXPECT_EQ(ended, 1);
  // Ten images in the Quiz folder, named after the template, and a counter of "10" show that each
  // feeder page was saved and counted once.
  EXPECT_EQ(FindBatchImages(dir.path() / "Quiz").size(), 10u);
  EXPECT_EQ(w.Counter.ScanCountText, "10");
  // The stream is only evaluated when the check fails, that is when messages is non-empty, so
  // front() is valid then.
  EXPECT_TRUE(messages.empty()) << messages.front();
  // The device chosen is kept for the next scan.
  EXPECT_EQ(w.SelectedScanner, "test:0");
}

// Runs a scan command for the template and waits for its batch to end.
void ScanAndWait(MainWindow& w, const fs::path& tpl) {
  // Same wait as in the feeder test: events in 50 ms slices, for at most 60 s.
  w.StartScanning(tpl.string());
  QElapsedTimer clock;
  clock.start();
  while (w.ScanRunning() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(w.ScanRunning());
}

// Each row pairs the two menu checks with the format expected of the JPEG copy: colour alone gives
// 24-bit, and grey, alone or with colour, gives 8-bit.
TEST_F(MainWindowScan, ColourAndGreyChecksKeepAJpegCopyOfTheFlatbedPage) {
  const struct {
    bool colour, grey;
    PixelFormat copy;
  } cases[] = {{true, false, PixelFormat::pf24bit}, {true, true, PixelFormat::pf8bit}, {false, true, PixelFormat::pf8bit}};
  for (const auto& c : cases) {
    // Each case has its own folder, template, engine and window, so nothing carries over from the
    // case before.
    TempDir here;
    const fs::path t = here.path() / "Quiz.qvr";
    std::ofstream(t) << "[Global]\r\nextension=.png\r\n";
    ExtractorEngine engine;
    MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string("test:0"); };
    w.ScanResolution = 75;
    // Flatbed gives one page per scan, as the size check of 1 shows.
    w.ScanSource = "Flatbed";
    // Lets the first activation run before the checks are set, so it cannot change them
    // afterwards.
    QCoreApplication::processEvents();
    w.findChild<QAction*>("ScanColor1")->setChecked(c.colour);
    w.findChild<QAction*>("ScanGrayscale1")->setChecked(c.grey);
    ScanAndWait(w, t);
    const auto pages = FindBatchImages(here.path() / "Quiz");
    ASSERT_EQ(pages.size(), 1u);
    // The saved page is a 1-bit .gif whatever the checks are and whatever extension the template
    // names. Only the copy keeps colour or grey.
    EXPECT_EQ(pages[0].extension(), ".gif");
    EXPECT_EQ(LoadPictureFile(pages[0]).Format(), PixelFormat::pf1bit);
    // The copy sits under Quiz/sourceedit with the page's base name and .jpg: a page
    // Quiz/<name>.gif pairs with Quiz/sourceedit/<name>.jpg.
    const fs::path copy = here.path() / "Quiz" / "sourceedit" / (BaseNameNoExt(pages[0]) + ".jpg");
    EXPECT_EQ(LoadPictureFile(copy).Format(), c.copy);
    EXPECT_EQ(w.Counter.ScanCountText, "1");
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

// A window set up to scan one flatbed page from the test driver, recording its messages.
struct FlatbedWindow {
  // engine is declared before w because w's initializer takes it.
  ExtractorEngine engine;
  MainWindow w{ParseCommandLine({}), engine, NullResultsServices()};
  std::vector<std::string> messages;
  FlatbedWindow() {
    // The sink keeps this, so a FlatbedWindow stays where it is built; each test makes one as a
    // local.
    w.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string("test:0"); };
    w.ScanResolution = 75;
    w.ScanSource = "Flatbed";
    QCoreApplication::processEvents();
  }
  void Wait() {
    QElapsedTimer clock;
    clock.start();
    while (w.ScanRunning() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(w.ScanRunning());
  }
  // The page and the tab widget are looked up by object name on every call rather than stored.
  QWidget* OmrPage() { return w.findChild<QWidget*>("OmrFormPage"); }
  QTabWidget* Pages() { return w.findChild<QTabWidget*>("pc1"); }
  // True only when the OMR page is the current tab and its tab is also visible; either one alone
  // would leave the page out of sight.
  bool OmrPageActive() { return Pages()->currentWidget() == OmrPage() && Pages()->isTabVisible(Pages()->indexOf(OmrPage())); }
};

// A scanner that gives two small pages, slowly, so the window handles each on its own.
class SlowScanners : public ScannerSystem {
 public:
  // left counts the pages still to give. Because of the post-decrement, calls find 2, then 1, then
  // 0: two pages, then nullopt, which ends the batch.
  class Device : public ScannerDevice {
   public:
    int left = 2;
    // The device has no options: every query finds nothing and every setting is refused, so the
    // window must scan with the device as it is.
    bool HasOption(const std::string&) const override { return false; }
    std::vector<std::string> Choices(const std::string&) const override { return {}; }
    Numbers NumberChoices(const std::string&) const override { return {}; }
    bool SetText(const std::string&, const std::string&) override { return false; }
    bool SetNumber(const std::string&, double) override { return false; }
    std::optional<Bitmap> ReadPage(const std::atomic<bool>&) override {
      // Each read, including the one that ends the batch, first waits 300 ms, giving the preview
      // loop time to see each page.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (left-- <= 0) return std::nullopt;
      return NewBitmap(80, 100, PixelFormat::pf1bit);
    }
  };
  bool Available() override { return true; }
  // One device, slow:0, with its other fields empty.
  std::vector<ScannerInfo> Devices() override { return {{"slow:0", "", "", ""}}; }
  std::unique_ptr<ScannerDevice> Open(const std::string&) override { return std::make_unique<Device>(); }
};

TEST_F(MainWindowScan, ThePreviewShowsThePageWhileTheBatchRuns) {
  FlatbedWindow f;
  // The window's scanner system is replaced after construction, and the choice sink is changed to
  // pick that system's only device.
  f.w.Scanners = std::make_unique<SlowScanners>();
  f.w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string("slow:0"); };
  auto* preview = f.w.findChild<QLabel*>("Image0");
  ASSERT_NE(preview, nullptr);
  // Before any scan the preview label Image0 is hidden.
  EXPECT_FALSE(preview->isVisibleTo(&f.w));
  f.w.StartScanning(tpl.string());
  bool shown = false;
  QElapsedTimer clock;
  clock.start();
  // Polls every 20 ms, finer than the 300 ms per page, and records whether the preview was ever
  // visible with a picture in it.
  while (f.w.ScanRunning() && clock.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    shown = shown || (preview->isVisibleTo(&f.w) && !preview->pixmap().isNull());
  }
  EXPECT_TRUE(shown);
  // The batch has ended: the preview goes, the page view returns.
  EXPECT_FALSE(preview->isVisibleTo(&f.w));
  // Image1, the page view, is visible again once the batch has ended.
  EXPECT_TRUE(f.w.findChild<QLabel*>("Image1")->isVisibleTo(&f.w));
  // The OMR page stays out of sight for a normal template.
  EXPECT_FALSE(f.Pages()->isTabVisible(f.Pages()->indexOf(f.OmrPage())));
}

TEST_F(MainWindowScan, AnOmrFormOpensItsPageAndScansWithoutReading) {
  const fs::path omr = dir.path() / "Omr Form.qvr";
  // form_style=omr is what makes this template an OMR form.
  std::ofstream(omr) << "[Global]\r\nform_style=omr\r\nextension=.bmp\r\n";
  // Extract on an OMR-style form: the page comes forward and its scan starts at once.
  {
    FlatbedWindow f;
    fs::create_directories(dir.path() / "Omr Form");
    // The extract call does not read. It returns OmrForm and leaves a scan running, which is why
    // ScanRunning is checked before the wait.
    const BatchOutcome out = f.w.ExtractBatch(omr.string());
    EXPECT_EQ(out.Result, BatchOutcome::OmrForm);
    EXPECT_TRUE(f.OmrPageActive());
    EXPECT_TRUE(f.w.ScanRunning());
    f.Wait();
    EXPECT_EQ(FindBatchImages(dir.path() / "Omr Form").size(), 1u);
    // No unik folder is made: the page was saved but not read.
    EXPECT_FALSE(fs::exists(dir.path() / "Omr Form" / "unik"));
    // CounterRow picks the counter row for this batch; it carries the template's file name and a
    // scan count of 1.
    EXPECT_EQ(f.w.Counter.Rows[f.w.Counter.CounterRow].Name, "Omr Form.qvr");
    EXPECT_EQ(f.w.Counter.Rows[f.w.Counter.CounterRow].ScanCount, "1");
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
  }
  // "Scan_First": the template from the open dialog; the image extension stays that of
  // the last scan command. A cancelled dialog starts nothing.
  {
    FlatbedWindow f;
    // Rewrites the fixture's template with .png; scanning it only sets the extension that the
    // later Scan_First scan keeps.
    std::ofstream(tpl) << "[Global]\r\nextension=.png\r\n";
    f.w.StartScanning(tpl.string());
    f.Wait();
    std::string answer;
    // Stands in for the open dialog. The answer starts empty, which counts as a cancelled dialog.
    f.w.OpenFileSink = [&](const std::string& title) {
      EXPECT_EQ(title, "Open for Scanning");
      return answer;
    };
    f.w.findChild<QPushButton*>("Scan_First")->click();
    EXPECT_FALSE(f.w.ScanRunning());
    answer = omr.string();
    // Clears the first block's page, so the count below is this scan's alone.
    fs::remove_all(dir.path() / "Omr Form");
    f.w.findChild<QPushButton*>("Scan_First")->click();
    f.Wait();
    const auto pages = FindBatchImages(dir.path() / "Omr Form");
    ASSERT_EQ(pages.size(), 1u);
    // The page takes .png from the last scan command's template, not .bmp from the OMR template.
    EXPECT_EQ(pages[0].extension(), ".png");
  }
  // Read while scanning: the first page finds the form OMR-style; its page comes forward
  // and the batch goes on saving pages only.
  {
    FlatbedWindow f;
    fs::remove_all(dir.path() / "Omr Form");
    // Reading while scanning is switched on in the engine's options before the scan starts.
    f.engine.Options.ExtractWhileScanning = true;
    f.w.StartScanning(omr.string());
    f.Wait();
    EXPECT_TRUE(f.OmrPageActive());
    EXPECT_EQ(FindBatchImages(dir.path() / "Omr Form").size(), 1u);
    // No katalog.txt: the OMR form's page was saved but not catalogued.
    EXPECT_FALSE(fs::exists(dir.path() / "Omr Form" / "katalog.txt"));
    EXPECT_EQ(f.w.Counter.Rows[f.w.Counter.CounterRow].ScanCount, "1");
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
  }
}

// Records the close requests a window receives.
class CloseWatch : public QObject {
 public:
  int closes = 0;
  // Counts close events and returns false, so each close still reaches the window.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Close) ++closes;
    return false;
  }
};

TEST_F(MainWindowScan, ScanAndCloseEndsTheProgramWhetherPagesAreReadOrNot) {
  const fs::path exam = dir.path() / "exam.qvr";
  // QVR_SOURCE_DIR is given at build time; the sample template is copied so the test never writes
  // beside the original.
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", exam);
  // Runs once without and once with reading while scanning, each time with the batch folder
  // removed and a new window.
  for (const bool read : {false, true}) {
    fs::remove_all(dir.path() / "exam");
    ExtractorEngine engine;
    // The command line names the template and the sc command; the window starts scanning on its
    // first activation.
    MainWindow w(ParseCommandLine({exam.string(), "sc"}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string("test:0"); };
    w.ScanResolution = 75;
    w.ScanSource = "Flatbed";
    engine.Options.ExtractWhileScanning = read;
    CloseWatch watch;
    // The filter is installed before show(), so the close that follows the batch is counted.
    w.installEventFilter(&watch);
    int ended = 0;
    w.ScanBatchEnded = [&] { ++ended; };
    // The first activation runs the command line: the scan starts, and the window closes
    // once its batch has ended.
    w.show();
    QElapsedTimer clock;
    clock.start();
    while (watch.closes == 0 && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(ended, 1) << read;
    EXPECT_EQ(watch.closes, 1) << read;
    EXPECT_EQ(FindBatchImages(dir.path() / "exam").size(), 1u);
    // Pages read while scanning are catalogued before the program ends.
    EXPECT_EQ(fs::exists(dir.path() / "exam" / "katalog.txt"), read);
    // Removed while the window and the filter both still exist.
    w.removeEventFilter(&watch);
  }
}

// Both cases share one engine, each with its own window.
TEST_F(MainWindowScan, NoDriversOrNoDeviceChosen) {
  ExtractorEngine engine;
  {
    MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    // With NoDrivers in place, the scan command gives exactly this one message and starts nothing.
    w.Scanners = std::make_unique<NoDrivers>();
    w.StartScanning(tpl.string());
    EXPECT_EQ(messages, std::vector<std::string>{"Twain is not installed."});
    EXPECT_FALSE(w.ScanRunning());
  }
  {
    MainWindow w(ParseCommandLine({}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    // An empty name from the device dialog means that no device was chosen.
    w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string(); };
    w.StartScanning(tpl.string());
    // No device chosen: the command ends without a word.
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(w.ScanRunning());
  }
}

}  // namespace
}  // namespace qvr
