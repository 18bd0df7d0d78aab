// The main window without a display: start-up files, the recent templates, drops and exit.
#include "extractor/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QStringList>

#include <cstdlib>

#include "engine/core/files.h"
#include "engine/seam/results_services.h"
#include "extractor/engine_link.h"
#include "extractor/startup_files.h"

namespace qvr {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "main_window_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    home_ = ExeFolder();
    fs::remove(home_ / kRecentsFile);
    fs::remove(home_ / kLastWorkFile);
  }
  fs::path home_;
};

TEST_F(MainWindowTest, RecentTemplatesComeFromTheLastTwentyLinesAndGoBackWhole) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 25; ++i) lines.push_back("/t/" + std::to_string(i) + ".qvr");
  ASSERT_TRUE(WriteLinesAtomic(home_ / kRecentsFile, lines));
  ExtractorEngine engine;
  TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
  auto* combo = w.findChild<QComboBox*>("ComboBox1x");
  ASSERT_TRUE(combo);
  ASSERT_EQ(combo->count(), 20);
  EXPECT_EQ(combo->itemText(0).toStdString(), "/t/6.qvr");
  w.history("/t/new.qvr");
  w.history("/t/new.qvr");
  EXPECT_EQ(combo->count(), 21);
  EXPECT_EQ(combo->currentText().toStdString(), "/t/new.qvr");
  w.Exit1Click();
  auto back = ReadLines(home_ / kRecentsFile);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 21u);
  EXPECT_EQ(back->back(), "/t/new.qvr");
  // Nothing current and no data file: lastwork.txt is left alone.
  EXPECT_FALSE(fs::exists(home_ / kLastWorkFile));
}

TEST_F(MainWindowTest, DroppedFilesAndAWorkerWritesNothingAtExit) {
  ExtractorEngine engine;
  TForm1 w(ParseCommandLine({}), engine, NullResultsServices());
  std::vector<std::string> messages;
  w.MessageSink = [&](const std::string& m) { messages.push_back(m); };
  w.HandleDroppedFile({"/a/one.qvr", "/a/two.qvr"});
  w.HandleDroppedFile({"/a/notes.txt"});
  EXPECT_EQ(messages, (std::vector<std::string>{"You can drop only one QVR file at a time!",
                                                "Unsupported QVR file"}));

  ExtractorEngine workerEngine(true);
  TForm1 worker(ParseCommandLine({"/t/a.qvr", "xc", "/t/a/job_0.txt", "0", "2"}), workerEngine,
                NullResultsServices());
  worker.history("/t/a.qvr");
  worker.Exit1Click();
  EXPECT_FALSE(fs::exists(home_ / kRecentsFile));
  EXPECT_FALSE(fs::exists(home_ / kLastWorkFile));
}

}  // namespace
}  // namespace qvr
