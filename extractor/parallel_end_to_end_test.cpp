// "Extract Parallel" with real worker processes: the main window (the master) shares out
// drawn sheets among two copies of the built qvrX, waits for them and builds the
// catalogue, which must be the one a single-process batch builds.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QProcess>

#include <algorithm>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/parallel.h"
#include "extractor/parallel_master.h"
#include "results/services/results_services.h"
#include "testsupport/extractor_window.h"
#include "testsupport/odd_paths.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

void App() {
  static int argc = 1;
  static char name[] = "parallel_end_to_end_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// A template with n drawn sheets (ext ".gif" or ".jpg") in its batch folder.
fs::path DrawBatch(const fs::path& dir, int n, const std::string& ext) {
  const fs::path tpl = dir / "exam.qvr";
  fs::create_directories(dir);
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  const char* ids[] = {"10001", "20002", "30003", "40004", "50005", "60006"};
  for (int i = 0; i < n; ++i) {
    SheetMarks marks;
    marks.Answers("ID", ids[i % 6]).Answers("J1", i % 2 ? "ABCDEABCDE" : "EDCBAEDCBA");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = static_cast<unsigned>(i + 1);
    DrawTestSheetFile(tpl, marks, scan, dir / "exam" / ("image00" + std::to_string(i + 1) + ext));
  }
  return tpl;
}

// The main window as the master of a parallel batch, with two workers of the built program.
struct Master {
  ExtractorEngine engine;
  MainWindow w;
  std::vector<std::string> messages;
  Master() : w(ParseCommandLine({}), engine, NullResultsServices()) {
    w.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    testsupport::UseTwoBuiltWorkers(engine, w);
  }
  void Run(const fs::path& tpl) {
    w.AddToRecents(tpl.string());
    w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
    w.ExtractInParallel(nullptr);
  }
};

class ParallelRun : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
};

void ExpectSameAsSingleProcess(const std::string& ext) {
  TempDir parallel, single;
  const fs::path tpl = DrawBatch(parallel.path() / "p", 6, ext);
  const fs::path tpl1 = DrawBatch(single.path() / "s", 6, ext);

  Master m;
  m.Run(tpl);
  EXPECT_TRUE(m.messages.empty()) << m.messages.front();
  const int n = m.w.Parallel->EffectiveProcessorCount();
  EXPECT_EQ(MarkersLeft(tpl, n), 0);
  EXPECT_EQ(CountKatFiles(tpl.parent_path() / "exam"), 6);
  EXPECT_TRUE(fs::exists(tpl.parent_path() / "exam" / "job_0.txt"));
  EXPECT_FALSE(m.w.Parallel->JobsRunning);
  EXPECT_FALSE(m.w.ParallelRunning());
  // The master shows the catalogue it built.
  EXPECT_EQ(m.w.State().Catalogue.SheetLines.size(), 6u);

  testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl1.string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  for (const char* file : {"katalog.txt", "Full_katalog.txt"}) {
    auto got = ReadFileBytes(tpl.parent_path() / "exam" / file);
    auto want = ReadFileBytes(tpl1.parent_path() / "exam" / file);
    ASSERT_TRUE(got && want) << file;
    EXPECT_EQ(*got, *want) << file;
  }
}

TEST_F(ParallelRun, GifSheetsReadByTwoWorkersGiveTheSingleProcessCatalogue) {
  ExpectSameAsSingleProcess(".gif");
}

TEST_F(ParallelRun, JpegSheetsAreSharedOutToo) { ExpectSameAsSingleProcess(".jpg"); }

TEST_F(ParallelRun, WorkersThatCannotStartOrDieAreReportedWithoutAHang) {
  TempDir dir;
  const fs::path tpl = DrawBatch(dir.path(), 4, ".gif");
  {
    Master m;
    m.w.Parallel->Program = QString::fromStdString((dir.path() / "no-such-qvrX").string());
    m.Run(tpl);
    const int n = m.w.Parallel->EffectiveProcessorCount();
    ASSERT_EQ(m.messages.size(), 1u);
    std::string expected;
    for (int i = 0; i < n; ++i) expected += (i ? "\n" : "") + ("Worker " + std::to_string(i) + " failed");
    EXPECT_EQ(m.messages[0], expected);
    EXPECT_EQ(MarkersLeft(tpl, n), 0);
    EXPECT_EQ(CountKatFiles(dir.path() / "exam"), 0);
    EXPECT_FALSE(m.w.ParallelRunning());
  }
  {
    // The last worker is killed as soon as it runs; the first reads its share.
    Master m;
    const int n = m.w.Parallel->EffectiveProcessorCount();
    if (n < 2) GTEST_SKIP() << "one processor: no second worker to kill";
    m.w.Parallel->WorkerStarted = [n](int index, QProcess* p) {
      if (index == n - 1) p->kill();
    };
    m.Run(tpl);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0], "Worker " + std::to_string(n - 1) + " failed");
    EXPECT_EQ(MarkersLeft(tpl, n), 0);
    const int read = (4 / n) * (n - 1);
    EXPECT_EQ(CountKatFiles(dir.path() / "exam"), read);
    EXPECT_EQ(m.w.State().Catalogue.SheetLines.size(), static_cast<size_t>(read));
  }
}

// Sheets whose files are no pictures (a link to a share that is gone, a pipe) are shared
// out like the others: each gets its error row, and "Extract Parallel" names them when the
// catalogue is built (they used to be left out of the job lists without a word).
TEST_F(ParallelRun, SheetsThatAreNoPictureFilesAreNamed) {
  TempDir dir;
  const fs::path tpl = DrawBatch(dir.path(), 4, ".gif");
  const fs::path gone = dir.path() / "exam" / "image002.gif";
  const fs::path pipe = dir.path() / "exam" / "image003.gif";
  ASSERT_TRUE(testing::MakeOddPath(gone, testing::OddPath::BrokenLink, FileKind::Image));
  ASSERT_TRUE(testing::MakeOddPath(pipe, testing::OddPath::Pipe, FileKind::Image));
  Master m;
  m.w.AddToRecents(tpl.string());
  m.w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
  m.w.findChild<QAction*>("ExtractParallel")->trigger();
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0],
            "2 images could not be read:\n" + CheckFileToRead(gone, FileKind::Image) + "\n" +
                CheckFileToRead(pipe, FileKind::Image));
  EXPECT_NE(m.messages[0].find("which does not exist"), std::string::npos) << m.messages[0];
  EXPECT_NE(m.messages[0].find("it is a pipe"), std::string::npos) << m.messages[0];
  const auto& lines = m.w.State().Catalogue.SheetLines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return IsErrorLine(l); }), 2);
}

TEST_F(ParallelRun, AMultiPageSetIsRefused) {
  TempDir dir;
  fs::create_directories(dir.path() / "Multiple");
  const fs::path tpl = dir.path() / "Multiple" / "exam[1].qvr";
  fs::copy_file(fs::path(QVR_SOURCE_DIR) / "samples" / "exam.qvr", tpl);
  fs::create_directories(dir.path() / "Multiple" / "multiple");
  Master m;
  m.Run(tpl);
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_NE(m.messages[0].find("multi-page"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "Multiple" / "0"));
}

}  // namespace
}  // namespace qvr
