// The speed dials and the verification grid windows, offscreen, on a small scored project
// with the main window's commands recorded.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QCheckBox>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>

#include "engine/core/files.h"
#include "results/analysis/ui/analysis_windows.h"
#include "results/analysis/ui/list_windows.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/speed_dials.h"
#include "results/commands/ui/verification_windows.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "results/reports/ui/final_link.h"
#include "results/reports/ui/final_result_window.h"
#include "testsupport/grid_checks.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

void App() {
  static int argc = 1;
  static char name[] = "results_commands_ui_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Records the review lists the verification windows fill.
class VerifyHost : public testing::RecordingHost {
 public:
  // Keeps only the last list filled; each call overwrites the previous one.
  void ShowVerifyList(const std::string& column, const std::vector<std::string>& values,
                      const std::vector<std::string>& keys, bool /*toScanPage*/) override {
    verifyColumn = column;
    verifyValues = values;
    verifyKeys = keys;
  }
  // Counts how often the main window's data page was brought forward.
  void ShowDataTab() override { ++dataTabShown; }
  std::string verifyColumn;
  std::vector<std::string> verifyValues, verifyKeys;
  int dataTabShown = 0;
};

// A scored project of three sheets and a key, open in the Data window, with the main
// window's commands recorded.
class DialFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The key sheet's ID is "000", and J1 has four items.
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "IDNAME", "KCODE", "J1"});
    // Row "000" is the key sheet with code "1"; the other three sheets have codes "2", "12" and
    // none.
    p.WriteCatalogue({{"000", "", "1", "ABCD"}, {"0001", "X", "2", "ABCA"}, {"0002", "Y", "12", "ABCD"},
                      {"0003", "Z", "", "DBCA"}});
    w = side.EnsureDataWindow();
    side.OpenProcessedData(p.templatePath, true, false);
    ASSERT_TRUE(host.messages.empty()) << host.messages[0];
    tpl = p.templatePath;
    MainWindowCommands c;
    // The commands capture this, so a test may change tpl or multiPage after setup and the side
    // sees the new value.
    c.CurrentTemplatePath = [this] { return tpl; };
    c.CurrentTemplateText = [this] { return p.templatePath; };
    c.MultiPageMode = [this] { return multiPage; };
    c.VerifyUnknownIds = [this] { ran.push_back("VerifyUnknownIds"); };
    c.VerifyAbsentees = [this] { ran.push_back("VerifyAbsentees"); };
    c.DoubleVerifyUnknownIds = [this] { ran.push_back("DoubleVerifyUnknownIds"); };
    c.HideRegistrationWindows = [this] { ran.push_back("HideRegistrationWindows"); };
    c.VerifyFullCatalogue = [this] { ran.push_back("KoreksiKatalog"); };
    c.ShowKcodeList = [this](const std::vector<std::string>& keys) { kcodeKeys = keys; };
    side.SetMainWindowCommands(c);
    // Replaced so that report button 8 is recorded instead of opening a window.
    side.Link().ShowSiblingCatalogues = [this] { ran.push_back("ShowSiblingCatalogues"); };
  }

  testing::ProjectFixture p;
  VerifyHost host;
  ResultsSide side{&host};
  DataWindow* w = nullptr;
  std::string tpl;
  bool multiPage = false;
  std::vector<std::string> ran, kcodeKeys;
};

TEST_F(DialFixture, DialsAreToolWindowsOnTopWithOneGroupOfButtons) {
  side.ShowWindow(ResultsWindow::ReportSpeedDial, true);
  side.ShowWindow(ResultsWindow::VerificationSpeedDial, true);
  for (SpeedDialWindow* d : std::initializer_list<SpeedDialWindow*>{side.Link().ReportDial(), side.Link().VerificationDial()}) {
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(d->ButtonGroup->exclusive());
    EXPECT_EQ(d->LegendList->count(), 8);
    EXPECT_FALSE(d->Button(8)->isEnabled());
  }
  EXPECT_EQ(side.Link().ReportDial()->windowTitle(), "Report Speed Dial");
  EXPECT_EQ(side.Link().ReportDial()->LegendList->item(6)->text(), "7. Reg DB Verification");
  EXPECT_EQ(side.Link().VerificationDial()->windowTitle(), "Verification Speed Dial");
  EXPECT_EQ(side.Link().VerificationDial()->LegendList->item(7)->text(), "8. Kcode Verification");
  // Only the report dial's buttons 2 to 4 have a box to tick.
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(side.Link().ReportDial()->Box(n)->isVisibleTo(side.Link().ReportDial()), n >= 2 && n <= 4) << n;
  // The last pressed button stays down.
  side.Link().VerificationDial()->Press(1);
  side.Link().VerificationDial()->Press(3);
  EXPECT_TRUE(side.Link().VerificationDial()->Button(3)->isChecked());
  EXPECT_FALSE(side.Link().VerificationDial()->Button(1)->isChecked());
  // Kcode comes on with a KCODE column; report 8 only on a multi-page project.
  side.SetKcodeVerificationEnabled(true);
  EXPECT_TRUE(side.Link().VerificationDial()->Button(8)->isEnabled());
  // The report dial follows the template again when shown, so button 8 comes on only after
  // ShowWindow.
  multiPage = true;
  side.ShowWindow(ResultsWindow::ReportSpeedDial, true);
  EXPECT_TRUE(side.Link().ReportDial()->Button(8)->isEnabled());
  side.ShowWindow(ResultsWindow::ReportSpeedDial, false);
  EXPECT_FALSE(side.Link().ReportDial()->isVisible());
}

TEST_F(DialFixture, WithoutATemplateTheButtonsDoNothingButReportEightAndCatalogVerification) {
  // With no template, only verification button 7 and report button 8 run. Presses alternate report
  // n, verification n, so verification 7 is recorded before report 8.
  tpl.clear();
  multiPage = true;
  side.SetKcodeVerificationEnabled(true);
  side.ShowWindow(ResultsWindow::ReportSpeedDial, true);
  side.ShowWindow(ResultsWindow::VerificationSpeedDial, true);
  for (int n = 1; n <= 8; ++n) {
    side.Link().ReportDial()->Press(n);
    side.Link().VerificationDial()->Press(n);
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"KoreksiKatalog", "ShowSiblingCatalogues"}));
  // Report 8 brings the main window's data page forward with the catalogues it opens.
  EXPECT_GE(host.dataTabShown, 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(w->ListViews().Statistics->isVisible());
  // Kcode button 8 is enabled, yet with no template the window stays hidden.
  EXPECT_EQ(side.Link().KcodeWindow()->isVisible(), false);
  EXPECT_EQ(w->PageTabs->currentIndex(), 1);  // report 8 opened the box's template on the raw page
}

TEST_F(DialFixture, ReportButtonsHideOtherReportsAndPrintWhenTicked) {
  side.ShowWindow(ResultsWindow::ReportSpeedDial, true);
  ReportSpeedDial* q = side.Link().ReportDial();
  w->Analyses->ShowGroupAnalysis();
  QWidget* advance = w->Analyses->AnalysisWindow();
  ASSERT_TRUE(advance->isVisible());
  // Button 3 hides the advance analysis, shows the statistics and asks the main window once to
  // hide its registration windows.
  q->Press(3);
  EXPECT_FALSE(advance->isVisible());
  EXPECT_TRUE(w->ListViews().Statistics->isVisible());
  EXPECT_EQ(ran, (std::vector<std::string>{"HideRegistrationWindows"}));

  // Question analysis with its box ticked: previewed in blocks of 25 items, landscape.
  q->Box(2)->setChecked(true);
  // The ticked box adds a preview in landscape, titled with the data file path.
  q->Press(2);
  EXPECT_FALSE(w->ListViews().Statistics->isVisible());
  EXPECT_TRUE(w->Commands().AnalysisBoxVisible);
  EXPECT_EQ(w->PageTabs->currentIndex(), 0);
  ReportEngine& report = side.Report();
  EXPECT_TRUE(report.Settings.Landscape);
  EXPECT_EQ(report.ReportTitle, "Analysis - " + side.State().DataFilePath);
  // The analysis page grid is expected to be 27 columns wide.
  EXPECT_EQ(w->Commands().AnalysisPageGrid.ColCount(), 27);

  // Report button 7 runs the absentee check.
  q->Press(7);
  EXPECT_EQ(ran.back(), "VerifyAbsentees");
  // Button 1 goes to the raw page and hides the analysis box.
  q->Press(1);
  EXPECT_EQ(w->PageTabs->currentIndex(), 1);
  EXPECT_FALSE(w->Commands().AnalysisBoxVisible);
}

TEST_F(DialFixture, FinalEvaluationNeedsTmpGab) {
  side.ShowWindow(ResultsWindow::ReportSpeedDial, true);
  // The fixture writes no tmp.gab beside the template, so exactly one message is shown, yet the
  // final window still opens.
  side.Link().ReportDial()->Press(5);
  const std::string gab = (fs::path(p.templatePath).parent_path() / "tmp.gab").string();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "File gab: \r\n" + gab + "\r\nNot Found !");
  EXPECT_TRUE(side.Final().Window()->isVisible());
  // "Incomplete Final" works on the shown final result only.
  side.Link().ReportDial()->Press(6);
  // Button 6 adds no second message.
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(DialFixture, VerificationButtonsRunTheirChecks) {
  side.ShowWindow(ResultsWindow::VerificationSpeedDial, true);
  VerificationSpeedDial* v = side.Link().VerificationDial();
  w->ListViews().ShowStatistics();
  for (int n : {1, 2, 3}) v->Press(n);
  // Each of buttons 1 to 3 first hides the registration windows, then runs its own check: unknown
  // IDs, absentees, double IDs.
  EXPECT_EQ(ran, (std::vector<std::string>{"HideRegistrationWindows", "VerifyUnknownIds", "HideRegistrationWindows",
                                           "VerifyAbsentees", "HideRegistrationWindows", "DoubleVerifyUnknownIds"}));
  EXPECT_FALSE(w->ListViews().Statistics->isVisible());
  // Showing either answer list hides the other one.
  v->Press(6);
  EXPECT_TRUE(w->ListViews().EmptyAnswers->isVisible());
  v->Press(5);
  EXPECT_FALSE(w->ListViews().EmptyAnswers->isVisible());
  EXPECT_TRUE(w->ListViews().MultipleAnswers->isVisible());
  v->Press(7);
  EXPECT_EQ(ran.back(), "KoreksiKatalog");
}

TEST_F(DialFixture, KcodeVerificationListsTheSheetsWithoutAnAnswerCode) {
  side.SetKcodeVerificationEnabled(true);
  side.ShowWindow(ResultsWindow::VerificationSpeedDial, true);
  side.Link().VerificationDial()->Press(8);
  KcodeVerificationWindow* k = side.Link().KcodeWindow();
  ASSERT_TRUE(k->isVisible());
  EXPECT_EQ(k->windowTitle(), "KCode Verification");
  // The grid wraps the header with a "U." column first and "image name" last; 5 rows are the
  // header plus the four catalogue rows.
  EXPECT_EQ(k->Grid().Row(0), (std::vector<std::string>{"U.", "ID", "IDNAME", "KCODE", "J1", "image name"}));
  EXPECT_EQ(k->Grid().RowCount(), 5);
  EXPECT_EQ(k->Grid().FixedRows(), 1);
  EXPECT_GT(k->Grid().ColWidth(5), k->Grid().ColWidth(0));  // fitted
  testsupport::ExpectWholeTexts(k->CatalogueGrid);
  k->VerifyButton->click();
  // The keys come from the key sheet "000", whose code is "1": the sheets of codes "2",
  // "12" and none are listed, each by its short image name.
  EXPECT_EQ(kcodeKeys, (std::vector<std::string>{"image2", "image3", "image4"}));
  // The cursor goes to column 3, the KCODE column.
  EXPECT_EQ(k->CatalogueGrid->currentColumn(), 3);
  // Answer.txt replaces the key sheets: its codes count.
  testing::WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=1,2\r\n");
  k->VerifyButton->click();
  // Codes 1 and 2 from Answer.txt are both accepted, so only the sheets with "12" and no code
  // remain.
  EXPECT_EQ(kcodeKeys, (std::vector<std::string>{"image3", "image4"}));
}

TEST_F(DialFixture, FullCatalogVerificationSortsAndListsTheSelection) {
  ResultGridData grid;
  grid.cells = {{"U.", "ID", "image name"},
                {"1", "0003", "scan_000000111.gif"},
                {"2", "0001", "scan_000000222.gif"},
                {"3", "0002", "scan_000000333.gif"}};
  side.ShowFullCatalogue(grid);
  FullCatalogueVerificationWindow* s = side.Link().FullCatalogueWindow();
  ASSERT_TRUE(s->isVisible());
  EXPECT_EQ(s->windowTitle(), "Full Catalog Verification");
  EXPECT_EQ(s->CatalogueGrid->item(0, 1)->text(), "ID");
  testsupport::ExpectWholeTexts(s->CatalogueGrid);
  // A press on the ID header sorts ascending: 0001, 0002, 0003.
  s->HeaderPress(1);
  EXPECT_EQ(s->CatalogueGrid->item(1, 1)->text(), "0001");
  EXPECT_EQ(s->CatalogueGrid->item(3, 1)->text(), "0003");
  // The sort remembered on leaving comes back with the next fill.
  side.Link().Sorter.RememberGridSort();
  side.ShowFullCatalogue(grid);
  EXPECT_EQ(s->CatalogueGrid->item(1, 1)->text(), "0001");
  // With the sort forgotten, the next fill keeps the given order, with 0003 first.
  side.ClearRememberedSort();
  side.ShowFullCatalogue(grid);
  EXPECT_EQ(s->CatalogueGrid->item(1, 1)->text(), "0003");

  // The selection is column 1, rows 2 to 3, in the given order: 0001 and 0002.
  s->Selection = [](int& col, int& top, int& bottom) {
    col = 1;
    top = 2;
    bottom = 3;
  };
  s->VerifyButton->click();
  EXPECT_EQ(host.verifyColumn, "ID");
  EXPECT_EQ(host.verifyValues, (std::vector<std::string>{"0001", "0002"}));
  // Each key is the image name's part after the underscore and before the extension, for example
  // "scan_000000222.gif" gives "000000222".
  EXPECT_EQ(host.verifyKeys, (std::vector<std::string>{"000000222", "000000333"}));
}

}  // namespace
}  // namespace qvr
