// As a new user: a copy of the bundled sample project with a post-processing script in its
// folder; the main window's Extract reads the drawn sheets and the script then saves the IDs
// with their scores and shows the statistics. "Extract Last
// Scanned" and "qvrX <template> xc" run no script. The main window's other results items:
// the options window's script button, the speed dials and the Kcode check into the review
// window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "engine/core/files.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "results/analysis/ui/list_windows.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/speed_dials.h"
#include "results/commands/ui/verification_windows.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

void App() {
  static int argc = 1;
  static char name[] = "post_process_end_to_end";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// The sample project copied into a scratch folder.
fs::path CopySample(const fs::path& dir) {
  const fs::path samples = fs::path(QVR_SOURCE_DIR) / "samples";
  fs::copy_file(samples / "exam.qvr", dir / "exam.qvr");
  fs::copy(samples / "exam", dir / "exam", fs::copy_options::recursive);
  return dir / "exam.qvr";
}

// The main window with the results side, wired as the program wires them.
struct Program {
  Program() {
    App();
    window = std::make_unique<MainWindow>(ParseCommandLine({}), engine, results);
    results.SetHost(window->DataHost());
    results.EnsureDataWindow();
    window->MessageSink = [this](const std::string& m) { messages.push_back(m); };
  }
  ExtractorEngine engine;
  ResultsSide results;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> messages;
};

TEST(PostProcessEndToEnd, ExtractRunsTheScriptAndNothingElseDoes) {
  TempDir dir;
  const fs::path tpl = CopySample(dir.path());
  const size_t sheets = 12;
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "postpro.txt",
                              "-Save ID+Final Score\r\nShow Remedial\r\n-Show Statistics\r\n"));
  Program p;
  MainWindow& w = *p.window;
  w.AddToRecents(tpl.string());
  w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
  w.ExtractOrStop(nullptr);
  ASSERT_EQ(w.State().Catalogue.SheetLines.size(), sheets);

  EXPECT_TRUE(p.messages.empty()) << p.messages[0];
  const fs::path idScore = ResolvePathNoCase(dir.path() / "exam" / "id_score.txt");
  const auto scores = ReadLines(idScore);
  ASSERT_TRUE(scores) << idScore;
  EXPECT_EQ(scores->size(), static_cast<size_t>(p.results.State().IdGrid.RowCount() - p.results.State().IdGrid.FixedRows()));
  for (int r = p.results.State().IdGrid.FixedRows(); r < p.results.State().IdGrid.RowCount(); ++r)
    EXPECT_EQ((*scores)[static_cast<size_t>(r - p.results.State().IdGrid.FixedRows())].rfind(
                  "\"" + p.results.State().IdGrid.Cell(1, r) + "\"", 0),
              0u);
  DataWindow* data = p.results.ExistingDataWindow();
  EXPECT_TRUE(data->ListViews().Statistics->isVisible());
  EXPECT_FALSE(data->ListViews().Remedial->isVisible());

  // "Extract Last Scanned" and the closing command-line mode run no script.
  fs::remove(idScore);
  w.ExtractLastScanned(nullptr);
  EXPECT_FALSE(fs::exists(idScore));
  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;
  EXPECT_FALSE(fs::exists(idScore));

  // "Post Process" runs it again.
  w.findChild<QAction*>("PostProcess2")->trigger();
  EXPECT_TRUE(fs::exists(idScore));
}

TEST(PostProcessEndToEnd, SpeedDialsAndTheKcodeCheckFromTheMainWindow) {
  TempDir dir;
  const fs::path tpl = CopySample(dir.path());
  Program p;
  MainWindow& w = *p.window;
  w.findChild<QAction*>("ReportQuicker1")->trigger();
  w.findChild<QAction*>("ReportSpeedDial1")->trigger();
  ResultsCommandLink& link = p.results.Link();
  ASSERT_TRUE(link.ReportDial() && link.VerificationDial());
  EXPECT_TRUE(link.ReportDial()->isVisible());
  EXPECT_TRUE(link.VerificationDial()->isVisible());
  // No template yet: the catalogue check does nothing.
  link.VerificationDial()->Press(7);
  EXPECT_FALSE(link.FullCatalogueWindow()->isVisible());

  const testing::QvrXRun run = testing::RunQvrX({QString::fromStdString(tpl.string()), "xc"});
  ASSERT_EQ(run.ExitCode, 0) << run.StdErr;
  w.OpenForReview(tpl.string());
  link.VerificationDial()->Press(7);
  FullCatalogueVerificationWindow* full = link.FullCatalogueWindow();
  ASSERT_TRUE(full->isVisible());
  EXPECT_EQ(full->Grid().RowCount(), 13);
  EXPECT_EQ(full->Grid().Cell(0, 0), "U.");

  // The Kcode check lists the sheets whose code is no key's code in the "KCode" tab (the
  // sample's key is the one code of its Answer.txt).
  ASSERT_TRUE(WriteFileAtomic(dir.path() / "exam" / "Answer.txt", "[Answer]\r\ncodes=1\r\n"));
  link.ShowKcodeVerification(tpl.string());
  KcodeVerificationWindow* k = link.KcodeWindow();
  StringGrid withCode = k->Grid();
  withCode.SetColCount(withCode.ColCount() + 1);
  withCode.SetCell(withCode.ColCount() - 1, 0, "KCODE");
  withCode.SetCell(withCode.ColCount() - 1, 1, "1");
  withCode.SetCell(withCode.ColCount() - 1, 2, "7");
  k->ShowCatalogue(withCode);
  k->VerifyButton->click();
  ReviewWindow* review = w.Review;
  EXPECT_EQ(review->Tabs->currentWidget(), review->KcodePage);
  EXPECT_EQ(review->Tabs->tabText(review->Tabs->indexOf(review->KcodePage)).toStdString(), "KCode  (11)");
  EXPECT_EQ(review->VerifyView->KeyList->count(), 11);
  EXPECT_EQ(w.findChild<QTabWidget*>("pc1")->currentIndex(), 0);
  // Each entry names its sheet (the sample's names are short), and a click shows it.
  QListWidget* listed = review->VerifyView->ValueList;
  ASSERT_EQ(listed->count(), 11);
  EXPECT_EQ(listed->item(0)->text().toStdString(), "image002");
  EXPECT_EQ(listed->item(10)->text().toStdString(), "image012");
  listed->scrollToItem(listed->item(0));
  QTest::mouseClick(listed->viewport(), Qt::LeftButton, {}, listed->visualItemRect(listed->item(0)).center());
  EXPECT_EQ(w.findChild<QListWidget*>("katalog1")->currentRow(), 1);
  // The raw page's Verify takes its list back into its own tab.
  review->ShowVerify("ID", {"1"}, {"k"});
  EXPECT_EQ(review->Tabs->currentWidget(), review->VerifyView);
}

TEST(PostProcessEndToEnd, TheOptionsWindowsButtonOpensTheEditor) {
  TempDir dir;
  const fs::path tpl = CopySample(dir.path());
  Program p;
  p.window->OpenForReview(tpl.string());
  int shown = 0;
  p.results.Link().Script().ShowEditor = [&](PostProcessScript& s) {
    ++shown;
    s.Items[15].Ticked = true;
    return s.SaveFromEditor();
  };
  QPushButton* button = p.window->findChild<QPushButton*>("PostProcessing");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ReadLines(dir.path() / "postpro.txt").value_or(std::vector<std::string>{})[15], "-Show Statistics");
}

}  // namespace
}  // namespace qvr
