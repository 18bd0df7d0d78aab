// A disk that takes no more bytes, met as a user meets it: each export of the Export button,
// the files of the window's own menu items and the extraction of a fresh batch, in the
// window and as "qvrX exam.qvr xc". Each says once that its file could not be written and
// why, names no file it did not fail on, and nothing (no box, no status line) says that a
// file was written that was not.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/katalog/katalog.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/parallel.h"
#include "extractor/startup_files.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/xml_report_window.h"
#include "results/data/ui/results_side.h"
#include "testsupport/full_disk.h"
#include "testsupport/recorded_programs.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sample_batch.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using testsupport::Joined;


// A file of each sheet's result is larger than this, the column list a template writes on
// its first reading smaller: a fresh batch then meets the full disk at its sheets.
constexpr size_t kRoomForTheColumnList = 100;

// The main window as main() puts it together, its message boxes and the programs it would
// open recorded.
class FullDiskAtTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "full_disk_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    fs::remove(ExeFolder() / kOptionsFileName);
    tpl = testsupport::DrawSampleBatch(dir.path(), 3);
    w = std::make_unique<MainWindow>(ParseCommandLine({}), engine, results);
    results.SetHost(w->DataHost());
    results.SetReportTableExports(w->ReportExports());
    w->DataWindowFactory = [this](QWidget* parent) -> QWidget* { return results.EnsureDataWindow(parent); };
    w->MessageSink = [this](const std::string& m) { messages.push_back(m); };
    auto launched = std::make_unique<testing::RecordedPrograms>();
    opened = launched.get();
    w->Programs = std::move(launched);
    w->TableViewer = [] { return std::optional<fs::path>(); };
    w->show();
    QCoreApplication::processEvents();
    // The XML window tells its own failures in a box of its own.
    auto* exports = w->findChild<DataWindowExports*>();
    ASSERT_NE(exports, nullptr);
    exports->XmlWindow().Message = [this](const std::string& m) { messages.push_back(m); };
    w->AddToRecents(tpl.string());
    w->findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
  }
  void TearDown() override {
    w.reset();
    results.SetHost(nullptr);
  }
  void Trigger(const char* item) {
    QAction* action = w->findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }
  // The first panel of the status bar, as the user reads it.
  std::string Status() const {
    const auto panels = w->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    return panels.isEmpty() ? std::string() : panels.front()->text().toStdString();
  }

  TempDir dir;
  fs::path tpl;
  ExtractorEngine engine;
  ResultsSide results;
  std::unique_ptr<MainWindow> w;
  testing::RecordedPrograms* opened = nullptr;
  std::vector<std::string> messages;
};

// The batch read, verified and exported to a workbook and a table with room; then the disk
// is full.
// Excel, XML and DBF export each show one box, about their own file and why it was not
// written (the workbook's path used to come first, as on success; the XML export's
// re-score told four boxes about the score list, the keys and the template first, files
// that needed no writing), leave the file of the earlier export as it was, and the status
// line does not read "Written: …DBF" (it did, after a table the disk had refused).
TEST_F(FullDiskAtTheWindow, EachExportSaysOnceThatItsFileWasNotWritten) {
  Trigger("Extract2");
  ASSERT_EQ(w->State().Catalogue.SheetLines.size(), 3u);
  const fs::path workbook = dir.path() / "exam.qvrscan.xlsx";
  const fs::path table = dir.path() / "EXPORTED" / "exam_rawdata.DBF";
  messages.clear();
  Trigger("Verify1");
  Trigger("excel1");
  Trigger("DBF1");
  ASSERT_TRUE(fs::exists(workbook) && fs::exists(table)) << Joined(messages);
  EXPECT_EQ(Status(), "Written: " + table.string());
  const std::string workbookBefore = *ReadFileBytes(workbook), tableBefore = *ReadFileBytes(table);

  const struct {
    const char* item;
    fs::path file;  // the file the export writes (first)
  } exports[] = {
      {"excel1", workbook},
      {"ExportToXML1", dir.path() / "EXPORTED" / "xmlqvr_exam.css"},
      {"DBF1", table},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.item);
    messages.clear();
    opened->opened.clear();
    {
      testing::FullDisk full;
      Trigger(e.item);
    }
    EXPECT_EQ(messages.size(), 1u) << Joined(messages);
    const std::string said = messages.empty() ? std::string() : messages.back();
    EXPECT_NE(said.find(e.file.string()), std::string::npos) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_NE(Status(), "Written: " + e.file.string());
    EXPECT_TRUE(opened->opened.empty());
  }
  EXPECT_EQ(*ReadFileBytes(workbook), workbookBefore);
  EXPECT_FALSE(ExistsNoCase(dir.path() / "EXPORTED" / "exam.xml"));
  EXPECT_EQ(*ReadFileBytes(table), tableBefore);

  // With room again each export is written and said so.
  messages.clear();
  Trigger("excel1");
  EXPECT_EQ(messages, std::vector<std::string>{workbook.string()});
  Trigger("DBF1");
  EXPECT_EQ(Status(), "Written: " + table.string());
}

// A fresh batch extracted in the window when the disk fills: the one box at the batch's
// end says that the sheets were read but their results could not be written, and why; no
// sheet is called unreadable.
TEST_F(FullDiskAtTheWindow, ExtractInTheWindowSaysTheResultsWereNotWritten) {
  {
    testing::FullDisk full(kRoomForTheColumnList);
    Trigger("Extract2");
  }
  ASSERT_EQ(messages.size(), 1u) << Joined(messages);
  const std::string& box = messages[0];
  EXPECT_EQ(box.rfind("3 sheets were read, but their results could not be written:\n", 0), 0u) << box;
  for (int i = 1; i <= 3; ++i) {
    const std::string image = "image00" + std::to_string(i);
    EXPECT_NE(box.find(image + ".gif: Cannot write \"" + (dir.path() / "exam" / "unik" / (image + ".kat")).string() +
                       "\": File too large."),
              std::string::npos)
        << box;
  }
  EXPECT_EQ(box.find("could not be read"), std::string::npos) << box;
  EXPECT_TRUE(w->State().Catalogue.SheetLines.empty());
}

// What the window's own menu items write besides the results, on a full disk: each says
// which file it could not write and the system's reason (they said "Cannot write <file>"
// alone), and leaves no file of its own behind.
TEST_F(FullDiskAtTheWindow, MenuItemsSayWhyTheirFileWasNotWritten) {
  Trigger("Extract2");
  ASSERT_EQ(w->State().Catalogue.SheetLines.size(), 3u);
  w->InputSink = [](const std::string& caption, const std::string&, std::string& value) {
    value = caption == "Maximum Answer" ? "12" : "copy.qvr";
    return true;
  };
  // One worker: its job list holds every sheet.
  engine.Options.SetWorkerCount = true;
  engine.Options.WorkerCountSetting = 1;
  const struct {
    const char* road;
    const char* item;
    fs::path file;
  } roads[] = {
      {"Option > Maximum Answer", "MaximumAnswer1", dir.path() / "exam.lim"},
      {"File > Duplicate QVR", "Duplicate1", dir.path() / "copy.qvr"},
      {"Extract Parallel, its job lists", "ExtractParallel", JobListFile(ParallelBatchFolder(tpl), 0)},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    w->SetDuplicateEnabled(true);
    messages.clear();
    {
      testing::FullDisk full;
      Trigger(road.item);
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Cannot write \"" + road.file.string() + "\": File too large."});
    EXPECT_FALSE(fs::exists(road.file));
  }
}

// The same as "qvrX exam.qvr xc": each sheet's line says its result could not be written
// and why (it said "cannot read <image>"), and the exit status counts the sheets without a
// result.
TEST(FullDiskHeadless, ExtractionSaysTheResultsWereNotWritten) {
  TempDir dir;
  const fs::path tpl = testsupport::DrawSampleBatch(dir.path(), 3);
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"}, dir.path() / "home",
                                                {}, [] { testing::LimitFileSize(kRoomForTheColumnList); });
  EXPECT_EQ(run.ExitCode, 3) << run.StdErr;
  for (int i = 1; i <= 3; ++i) {
    const std::string image = "image00" + std::to_string(i);
    EXPECT_NE(run.StdErr.find("cannot write the result of " + (dir.path() / "exam" / (image + ".gif")).string() +
                              ": Cannot write \"" + (dir.path() / "exam" / "unik" / (image + ".kat")).string() +
                              "\": File too large.\n"),
              std::string::npos)
        << run.StdErr;
  }
  // Each was said with why as it was met: the end of the run counts them.
  EXPECT_NE(run.StdErr.find("3 sheets were read, but their results could not be written\n"), std::string::npos)
      << run.StdErr;
  EXPECT_EQ(run.StdErr.find("cannot read"), std::string::npos) << run.StdErr;
  EXPECT_EQ(run.StdErr.find("could not be read"), std::string::npos) << run.StdErr;
}

}  // namespace
}  // namespace qvr
