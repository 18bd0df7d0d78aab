// The main window's scan command against SANE's test driver, without a display.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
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

QApplication& ScanApp() {
  static int argc = 1;
  static char name[] = "main_window_scan_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

class NoDrivers : public ScannerSystem {
 public:
  bool Available() override { return false; }
  std::vector<ScannerInfo> Devices() override { return {}; }
  std::unique_ptr<ScannerDevice> Open(const std::string&) override { throw ScanError("none"); }
};

class MainWindowScan : public ::testing::Test {
 protected:
  void SetUp() override {
    ScanApp();
    UseSaneTestDrivers();
    std::ofstream(tpl) << "[Global]\r\nextension=.gif\r\n";
  }
  TempDir dir;
  fs::path tpl = dir.path() / "Quiz.qvr";
};

TEST_F(MainWindowScan, FeederPagesArriveOneAtATimeAndTheBatchEndsOnce) {
  ExtractorEngine engine;
  TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  std::vector<std::string> offered;
  w.ScannerChoiceSink = [&](const std::vector<ScannerInfo>& devices) {
    for (const auto& d : devices) offered.push_back(d.Name);
    return std::string("test:0");
  };
  w.ScanResolution = 75;
  int ended = 0;
  w.ScanBatchEnded = [&] { ++ended; };
  QCoreApplication::processEvents();  // the first activation runs before the command
  w.Scan0Click(tpl.string());
  EXPECT_NE(std::find(offered.begin(), offered.end(), "test:0"), offered.end());
  QElapsedTimer clock;
  clock.start();
  while (w.ScanRunning() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(w.ScanRunning());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(FindBatchImages(dir.path() / "Quiz").size(), 10u);
  EXPECT_EQ(w.Counter.Label1, "10");
  EXPECT_TRUE(messages.empty()) << messages.front();
  // The device chosen is kept for the next scan.
  EXPECT_EQ(w.SelectedScanner, "test:0");
}

// Runs a scan command for the template and waits for its batch to end.
void ScanAndWait(TForm1& w, const fs::path& tpl) {
  w.Scan0Click(tpl.string());
  QElapsedTimer clock;
  clock.start();
  while (w.ScanRunning() && clock.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(w.ScanRunning());
}

TEST_F(MainWindowScan, ColourAndGreyChecksKeepAJpegCopyOfTheFlatbedPage) {
  const struct {
    bool colour, grey;
    PixelFormat copy;
  } cases[] = {{true, false, PixelFormat::pf24bit}, {true, true, PixelFormat::pf8bit}, {false, true, PixelFormat::pf8bit}};
  for (const auto& c : cases) {
    TempDir here;
    const fs::path t = here.path() / "Quiz.qvr";
    std::ofstream(t) << "[Global]\r\nextension=.png\r\n";
    ExtractorEngine engine;
    TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string("test:0"); };
    w.ScanResolution = 75;
    w.ScanSource = "Flatbed";
    QCoreApplication::processEvents();
    w.findChild<QAction*>("ScanColor1")->setChecked(c.colour);
    w.findChild<QAction*>("ScanGrayscale1")->setChecked(c.grey);
    ScanAndWait(w, t);
    const auto pages = FindBatchImages(here.path() / "Quiz");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].extension(), ".gif");
    EXPECT_EQ(LoadPictureFile(pages[0]).Format(), PixelFormat::pf1bit);
    const fs::path copy = here.path() / "Quiz" / "sourceedit" / (BaseNameNoExt(pages[0]) + ".jpg");
    EXPECT_EQ(LoadPictureFile(copy).Format(), c.copy);
    EXPECT_EQ(w.Counter.Label1, "1");
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

TEST_F(MainWindowScan, NoDriversOrNoDeviceChosen) {
  ExtractorEngine engine;
  {
    TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    w.Scanners = std::make_unique<NoDrivers>();
    w.Scan0Click(tpl.string());
    EXPECT_EQ(messages, std::vector<std::string>{"Twain is not installed."});
    EXPECT_FALSE(w.ScanRunning());
  }
  {
    TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
    std::vector<std::string> messages;
    w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
    w.ScannerChoiceSink = [](const std::vector<ScannerInfo>&) { return std::string(); };
    w.Scan0Click(tpl.string());
    // No device chosen: the command ends without a word.
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(w.ScanRunning());
  }
}

}  // namespace
}  // namespace qvr
