// Every command of qvrX tried as a user would: the operator's window, built as the program
// builds it, on a drawn and extracted batch with an answer key, and on a multi-page set. The
// crawl triggers every menu item, tool button, drop-down item and pop-up item of the main
// window and of every window they open, answers the dialogs (Cancel first, then OK with
// the fixture's files), and fails when the program is left frozen or a window cannot be
// closed. It prints what each item showed, and the items that showed nothing.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <string>

#include "engine/core/files.h"
#include "engine/database/dbf_table.h"
#include "engine/template/template_loader.h"
#include "extractor/accounts/accounts.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/parallel_master.h"
#include "extractor/program_window.h"
#include "extractor/scan/sane_test_config.h"
#include "results/data/ui/results_side.h"
#include "testsupport/crawl.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

// Items the crawl leaves out, with the reason its report gives.
std::map<std::string, std::string> Skipped() {
  return {
      {"Exit", "ends the program; its close path is the main window's own"},
  };
}

// Faults another change already mends; each entry goes once that change has landed.
std::map<std::string, std::string> KnownFaults() {
  return {};
}

// Windows that open with part of their content out of sight, mended by a change not yet
// landed; each entry goes once that change has landed.
std::map<std::string, std::string> KnownLooks() {
  return {};
}

// An examination of five drawn sheets and its key sheet (ID 0000), read headless.
fs::path DrawKeyedBatch(const fs::path& dir) {
  const fs::path tpl = dir / "exam.qvr";
  EXPECT_TRUE(WriteFileAtomic(
      tpl,
      "[Global]\r\nElement=ID,J1,\r\ncell_width=16\r\npagetype=1\r\nIDKEY=0000\r\n"
      "[ID]\r\ntype=6\r\nleft=64\r\ntop=96\r\ncol=4\r\nrow=10\r\nhorizontal=0\r\nnumber=-1\r\n"
      "text=0123456789\r\n"
      "[J1]\r\ntype=0\r\nleft=352\r\ntop=96\r\ncol=5\r\nrow=10\r\nhorizontal=1\r\nnumber=-1\r\n"
      "text=ABCDE\r\n"));
  const char* sheets[][2] = {{"0000", "ABCDEABCDE"}, {"1001", "ABCDEABCDA"}, {"1002", "EDCBAEDCBA"},
                             {"1003", "ABCDEAACDE"}, {"1004", "BBCDEABCDE"}, {"1005", "ABCDEABCDE"}};
  int n = 0;
  for (const auto& [id, answers] : sheets) {
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 40 + n;
    char image[32];
    std::snprintf(image, sizeof image, "image%03d.gif", n++);
    DrawTestSheetFile(tpl, SheetMarks().Answers("ID", id).Answers("J1", answers), scan, dir / "exam" / image);
  }
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
  // A post-processing script of one ticked action, so that Post Process has work to show.
  EXPECT_TRUE(WriteFileAtomic(dir / "postpro.txt", "-Save ID+Final Score\r\n"));
  // A registration table, for the Options window's Database page to open.
  std::string error;
  EXPECT_TRUE(WriteDbfFile(dir / "siswa.dbf", {{"NIM", 4}, {"NAMA", 12}},
                           {{"1001", "ANI"}, {"1002", "BUDI"}, {"1003", "CITRA"}}, error))
      << error;
  return tpl;
}

// A set of three page templates: each page has the ID and ten answers at a place of its
// own; two students' pages are scanned in shuffled order into the set's image folder and
// read headless. Returns page 1's template.
fs::path DrawMultiPageSet(const fs::path& set) {
  auto page = [&](int p) { return set / ("quiz[" + std::to_string(p) + "].qvr"); };
  for (int p = 1; p <= 3; ++p) {
    const std::string j = "J" + std::to_string(p);
    EXPECT_TRUE(WriteFileAtomic(
        page(p), "[Global]\ncell_width=16\nForm_Width=748\nForm_Height=1048\nElement=ID," + j +
                     ",\n\n[ID]\ntype=6\nleft=32\ntop=64\ncol=4\nrow=10\nhorizontal=0\n"
                     "text=0123456789\n\n[" + j + "]\ntype=0\nleft=" + std::to_string(48 + 160 * p) +
                     "\ntop=400\ncol=5\nrow=10\nhorizontal=1\ntext=ABCDE\n"));
  }
  const char* ids[] = {"1001", "2002"};
  const int order[][2] = {{0, 3}, {1, 1}, {0, 2}, {1, 3}, {0, 1}, {1, 2}};
  int n = 0;
  for (const auto& [student, p] : order) {
    TemplateModel model;
    EXPECT_TRUE(LoadTemplate(page(p), model).ok);
    SheetLayout layout = LayoutOfTemplate(model, model.Ui.VmrBasedReference || !model.Reference.ManualCornerMode);
    layout.PageCode = p;
    SheetMarks marks;
    marks.Answers("ID", ids[student]);
    marks.Answers("J" + std::to_string(p), student ? "EDCBAEDCBA" : "ABCDEABCDE");
    ScanEffects scan;
    scan.Dpi = 150;
    scan.Seed = 60 + n;
    const fs::path image = set / "multiple" / ("image00" + std::to_string(n++) + ".gif");
    fs::create_directories(image.parent_path());
    SaveTestSheet(DrawTestSheet(layout, marks, scan), image);
  }
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(page(1).string()), "xc"});
  EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
  return page(1);
}

// The operator's window as qvrX starts it, with a project opened.
struct ProgramWindow {
  ExtractorEngine engine;
  ResultsSide results;
  MainWindow w{ParseCommandLine({}), engine, results};
  explicit ProgramWindow(const fs::path& tpl) {
    w.Users.LoadUsers(ConfigFolder(), ExeFolder() / kAccountSettingsFile);
    ConnectResultsSide(w, results);
    // Workers of a parallel batch are the program itself: qvrX, not this test.
    w.Parallel->Program = QString::fromStdString(testing::BuiltProgram("qvrX").string());
    w.Parallel->ExeFileName = "qvrX";
    // Maximised, as the program starts for a user.
    w.showMaximized();
    w.OpenScannedImage(tpl.string());
  }
};

void RunCrawl(const fs::path& project, const fs::path& tpl, const std::string& title, int depth) {
  ProgramWindow program(tpl);
  testing::CrawlSetup setup;
  setup.ProjectFolder = project;
  setup.SaveFolder = project / "saved";
  setup.Skip = Skipped();
  // Closing the project comes last, so the items before it work on the batch.
  setup.Last = {"File > Close"};
  setup.Known = KnownFaults();
  setup.KnownLooks = KnownLooks();
  setup.MaxDepth = depth;
  testing::Crawl crawl(setup);
  crawl.Walk(&program.w, "qvrX");
  const std::string report = crawl.Report(title);
  std::fputs(report.c_str(), stdout);
  EXPECT_FALSE(crawl.Aborted());
  EXPECT_GT(crawl.Tried(), 0);
  for (const std::string& f : crawl.Faults()) ADD_FAILURE() << f;
}

TEST(QvrXCrawl, EveryCommandOnAKeyedBatch) {
  testsupport::StartTestApp("qvrX");
  UseSaneTestDrivers();
  const fs::path dir = FreshTestDir("crawl_keyed");
  const fs::path tpl = DrawKeyedBatch(dir);
  // A site's marker in the program folder shows the anchor settings button, so that its
  // window is walked too.
  const fs::path marker = ExeFolder() / "ngipi";
  ASSERT_TRUE(WriteFileAtomic(marker, ""));
  struct Gone {
    fs::path file;
    ~Gone() {
      std::error_code ec;
      fs::remove(file, ec);
    }
  } gone{marker};
  RunCrawl(dir, tpl, "qvrX on a keyed batch", 2);
}

TEST(QvrXCrawl, EveryCommandOnAMultiPageSet) {
  testsupport::StartTestApp("qvrX");
  UseSaneTestDrivers();
  const fs::path dir = FreshTestDir("crawl_multipage") / "exam multiple";
  fs::create_directories(dir);
  const fs::path tpl = DrawMultiPageSet(dir);
  // The windows the main window opens are walked on the keyed batch; here the main window's
  // own items meet a set of pages.
  RunCrawl(dir, tpl, "qvrX on a multi-page set", 0);
}

}  // namespace
}  // namespace qvr
