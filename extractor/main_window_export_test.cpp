// The main window's Scan, Extract, Verify and Export buttons without a display: what each
// button stands for, which review page each Verify item opens, what each export asks of the
// results side, and how files go to outside programs.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "engine/core/files.h"
#include "extractor/engine_link.h"
#include "extractor/main_exports.h"
#include "extractor/main_window.h"
#include "extractor/review_windows.h"
#include "extractor/startup_files.h"
#include "results/services/results_services.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "main_window_export_test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  return *qApp;
}

// Each grid's single cell holds its own name, so a logged call shows which grid a command passed;
// for example ResultGrid::SideBySide gives "sgtemp", seen in "ExportGridToXlsx sgtemp ...". The
// return after the switch answers a value outside the listed cases.
const char* GridName(ResultGrid g) {
  switch (g) {
    case ResultGrid::Id: return "sgid";
    case ResultGrid::Answer: return "sghasil";
    case ResultGrid::Score: return "sgindeks";
    case ResultGrid::Raw: return "sgRAWDATA";
    case ResultGrid::SideBySide: return "sgtemp";
  }
  return "?";
}

// The results side as a log of the calls the commands make; a grid carries its own name.
class RecordingResults : public ResultsServices {
 public:
  // Calls are appended in the order the window makes them, so a test compares whole sequences, not
  // only which calls were made.
  std::vector<std::string> log;
  void OpenProcessedData(const std::string& path, bool page, bool options) override {
    log.push_back("OpenProcessedData " + path + " " + std::to_string(page) + std::to_string(options));
  }
  void ReloadData(const std::string& path) override { log.push_back("ReloadData " + path); }
  // Always succeeds, so each export gets past the window's check for extracted sheets and goes on
  // to its own calls.
  bool LoadProjectData(const std::string& path) override {
    log.push_back("LoadProjectData " + path);
    return true;
  }
  void PrintScores() override { log.push_back("PrintScores"); }
  void BuildScoreHtml() override { log.push_back("BuildScoreHtml"); }
  void SetReportTitle(const std::string& title) override { log.push_back("SetReportTitle " + title); }
  // Logs the grid's first cell, or nothing after the caption when the grid has no cells or an
  // empty first row.
  void PreviewGrid(const std::string& layout, const std::string& caption, const ResultGridData& grid) override {
    log.push_back("PreviewGrid " + layout + " " + caption + " " +
                  (grid.cells.empty() || grid.cells[0].empty() ? "" : grid.cells[0][0]));
  }
  void HideReportWindow() override { log.push_back("HideReportWindow"); }
  void ExportReportToDbf() override { log.push_back("ExportReportToDbf"); }
  void ExportToOdbc() override { log.push_back("ExportToOdbc"); }
  bool ExportGridToXlsx(const ResultGridData& grid, const std::string& name) override {
    log.push_back("ExportGridToXlsx " + grid.cells.at(0).at(0) + " " + name);
    return true;
  }
  bool ExportGridXml(const ResultGridData& grid, const std::string& path) override {
    log.push_back("ExportGridXml " + grid.cells.at(0).at(0) + " " + path);
    return true;
  }
  // Keeps the commands the window registers, so a test can call them as a script would and see
  // which of them adopt their menu item.
  void SetMainWindowCommands(MainWindowCommands c) override { commands = std::move(c); }
  MainWindowCommands commands;
  ResultGridData Grid(ResultGrid which) const override {
    ResultGridData g;
    g.cells = {{GridName(which)}};
    return g;
  }
};

// Writes into the fixture's launched_ vector through a reference. openWorks lets a test make
// OpenDocument fail and so check the window's "Cannot open" message.
class RecordingPrograms : public OutsidePrograms {
 public:
  explicit RecordingPrograms(std::vector<std::string>& log) : log_(log) {}
  bool OpenDocument(const fs::path& path) override {
    log_.push_back("open " + path.string());
    return openWorks;
  }
  // Each argument is bracketed, for example "start myexport [/d/my exam/Full_katalog.txt]", so an
  // argument with spaces stays readable as one.
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override {
    std::string line = "start " + program;
    for (const auto& a : args) line += " [" + a + "]";
    log_.push_back(line);
    return true;
  }
  bool openWorks = true;

 private:
  std::vector<std::string>& log_;
};

// The item a button has adopted is hidden in its menu, so this list names that item; the tests
// expect exactly one name in it.
std::vector<std::string> Hidden(QToolButton* button) {
  std::vector<std::string> out;
  for (QAction* a : button->menu()->actions())
    if (!a->isVisible()) out.push_back(a->objectName().toStdString());
  return out;
}

class ToolbarTest : public ::testing::Test {
 protected:
  // The options file is removed so each test starts from default options. MessageSink collects
  // messages instead of showing them. Programs takes ownership of the recorder, so a raw pointer
  // is kept for changing openWorks later.
  void SetUp() override {
    App();
    fs::remove(ExeFolder() / kOptionsFileName);
    w_ = std::make_unique<MainWindow>(ParseCommandLine({}), engine_, results_);
    w_->MessageSink = [this](const std::string& m) { messages_.push_back(m); };
    auto programs = std::make_unique<RecordingPrograms>(launched_);
    programs_ = programs.get();
    w_->Programs = std::move(programs);
  }
  QToolButton* Button(const char* name) { return w_->findChild<QToolButton*>(name); }
  QAction* Item(const char* name) { return w_->findChild<QAction*>(name); }

  // engine_ and results_ are declared before w_, so they are built before the window that is given
  // them and destroyed after it.
  ExtractorEngine engine_;
  RecordingResults results_;
  std::unique_ptr<MainWindow> w_;
  RecordingPrograms* programs_ = nullptr;
  std::vector<std::string> launched_;
  std::vector<std::string> messages_;
};

// For each button this checks its caption, whether it starts enabled, its popup mode, the order of
// its menu items, and that only its first item starts adopted.
TEST_F(ToolbarTest, ButtonsStartOnTheirOwnItemHiddenInTheirMenus) {
  const struct {
    const char* button;
    const char* caption;
    bool enabled;
    std::vector<std::string> items;
  } rows[] = {
      {"Scan_", "Scan", true, {"Scan3", "OpenScanned"}},
      {"Extract_", "Extract", true, {"Extract2", "ExtractLastScan1", "ExtractParallel"}},
      {"Verify_", "Verify", false,
       {"Verify1", "Check1", "Empty1", "Multiple1", "Warning1", "BadID1", "Doublex1", "InvalidID1",
        "UnRegisterID1"}},
      {"EXPORT1", "Export To Excel", false,
       {"excel1", "text1", "DBF1", "ODBC1", "ExportToXML1", "ExportHTML1", "ExportCustom1"}},
  };
  for (const auto& r : rows) {
    QToolButton* b = Button(r.button);
    ASSERT_NE(b, nullptr) << r.button;
    EXPECT_EQ(b->text().toStdString(), r.caption) << r.button;
    EXPECT_EQ(b->isEnabled(), r.enabled) << r.button;
    EXPECT_EQ(b->popupMode(), QToolButton::MenuButtonPopup) << r.button;
    std::vector<std::string> items;
    for (QAction* a : b->menu()->actions()) items.push_back(a->objectName().toStdString());
    EXPECT_EQ(items, r.items) << r.button;
    EXPECT_EQ(Hidden(b), std::vector<std::string>{r.items[0]}) << r.button;
  }
}

// Each item runs from a hidden review and a known page. A row with no page expects the Tabs to
// stay on VerifyView, since Doublex1 and InvalidID1 pass nullptr to ShowReviewPage.
TEST_F(ToolbarTest, VerifyItemsOpenTheirReviewPagesAndTheButtonKeepsTheChoice) {
  QToolButton* verify = Button("Verify_");
  ReviewWindow* review = w_->Review;
  const struct {
    const char* item;
    QWidget* page;  // nullptr: the page is left as it was
  } rows[] = {
      {"Check1", review->CheckList}, {"Empty1", review->EmptyList},     {"Multiple1", review->MultipleList},
      {"Warning1", review->WarningList}, {"BadID1", review->BadIdList}, {"Doublex1", nullptr},
      {"InvalidID1", nullptr},
  };
  for (const auto& r : rows) {
    review->hide();
    w_->ReviewPanel->hide();
    // VerifyView is chosen first so that an item that leaves the page alone can be told apart from
    // one that picks a page.
    review->Tabs->setCurrentWidget(review->VerifyView);
    Item(r.item)->trigger();
    EXPECT_TRUE(review->isVisibleTo(w_.get())) << r.item;
    EXPECT_TRUE(w_->ReviewPanel->isVisibleTo(w_.get())) << r.item;
    EXPECT_EQ(review->Tabs->currentWidget(), r.page ? r.page : review->VerifyView) << r.item;
    // After its trigger the button carries the item's caption, and that item alone is hidden in
    // the menu.
    EXPECT_EQ(verify->text(), Item(r.item)->text()) << r.item;
    EXPECT_EQ(Hidden(verify), std::vector<std::string>{r.item}) << r.item;
  }

  // Choosing "Check", then pressing the button: Check's page again, the menu unchanged.
  Item("Check1")->trigger();
  EXPECT_EQ(verify->text().toStdString(), "Check");
  EXPECT_FALSE(Item("Check1")->isVisible());
  EXPECT_TRUE(Item("Verify1")->isVisible());
  review->Tabs->setCurrentWidget(review->BadIdList);
  // Verify starts disabled and a disabled button ignores click(), so it is enabled before pressing
  // it.
  verify->setEnabled(true);
  // A click from the button itself repeats the adopted item (Check) without adopting again, so the
  // caption and the hidden item stay the same.
  verify->click();
  EXPECT_EQ(review->Tabs->currentWidget(), static_cast<QWidget*>(review->CheckList));
  EXPECT_EQ(verify->text().toStdString(), "Check");
  EXPECT_EQ(Hidden(verify), std::vector<std::string>{"Check1"});

  // "Verify" reopens the data of the current template first, then shows Out of Range.
  w_->State().CurrentTemplatePath = "/d/my exam.qvr";
  results_.log.clear();
  Item("Verify1")->trigger();
  // The trailing "00" is the two false flags that VerifyOutOfRange passes, each turned into text
  // by std::to_string.
  EXPECT_EQ(results_.log, std::vector<std::string>{"OpenProcessedData /d/my exam.qvr 00"});
  EXPECT_EQ(review->Tabs->currentWidget(), static_cast<QWidget*>(review->OutOfRangeList));
  EXPECT_TRUE(messages_.empty());
}

// Its command is empty: the Verify button adopts the item, but the review stays hidden and the
// results side gets no calls.
TEST_F(ToolbarTest, UnRegisteredIdOnlyTakesTheButton) {
  Item("UnRegisterID1")->trigger();
  EXPECT_FALSE(w_->Review->isVisibleTo(w_.get()));
  EXPECT_FALSE(w_->ReviewPanel->isVisibleTo(w_.get()));
  EXPECT_EQ(Button("Verify_")->text().toStdString(), "Un Registered ID");
  EXPECT_TRUE(results_.log.empty());
}

// Every row starts with LoadProjectData, the check ExportResults makes. The paths come from
// ExportPathsFor: "/d/my exam.qvr" gives the workbook name "/d/my exam.qvrscan.csv" and the XML
// "/d/EXPORTED/my exam.xml". The text and custom exports are left out because they go to outside
// programs.
TEST_F(ToolbarTest, EachExportAsksTheResultsSideWithItsPaths) {
  w_->State().CurrentTemplatePath = "/d/my exam.qvr";
  const struct {
    const char* item;
    std::vector<std::string> calls;
  } rows[] = {
      {"excel1", {"LoadProjectData /d/my exam.qvr", "ExportGridToXlsx sgtemp /d/my exam.qvrscan.csv"}},
      {"DBF1",
       {"LoadProjectData /d/my exam.qvr", "SetReportTitle Raw Data - /d/my exam.qvr",
        "PreviewGrid rawdata.dtp Raw Data sgRAWDATA", "HideReportWindow", "ExportReportToDbf"}},
      {"ODBC1",
       {"LoadProjectData /d/my exam.qvr", "ReloadData /d/my exam.qvr", "PrintScores", "HideReportWindow",
        "ExportToOdbc"}},
      {"ExportToXML1",
       {"LoadProjectData /d/my exam.qvr", "OpenProcessedData /d/my exam.qvr 00",
        "ExportGridXml sgtemp /d/EXPORTED/my exam.xml"}},
      {"ExportHTML1", {"LoadProjectData /d/my exam.qvr", "BuildScoreHtml"}},
  };
  for (const auto& r : rows) {
    results_.log.clear();
    Item(r.item)->trigger();
    EXPECT_EQ(results_.log, r.calls) << r.item;
    EXPECT_EQ(Button("EXPORT1")->text(), Item(r.item)->text()) << r.item;
  }
  // None of these exports starts or opens an outside program, and none reports a message.
  EXPECT_TRUE(launched_.empty());
  EXPECT_TRUE(messages_.empty());
}

// Script calls pass no button as sender. The text and workbook exports still adopt their items,
// while the custom and XML exports leave the caption at "Export To Excel". The text export opens
// the full catalogue, and the custom one starts the chosen program with that same file.
TEST_F(ToolbarTest, ScriptCallsAdoptOrNotAsTheyCome) {
  w_->State().CurrentTemplatePath = "/d/my exam.qvr";
  engine_.Options.CustomExportProgram = "myexport";
  // The script's text and workbook exports make the Export button take the item over.
  results_.commands.ExportText();
  EXPECT_EQ(Button("EXPORT1")->text().toStdString(), "Export To Text");
  EXPECT_EQ(Hidden(Button("EXPORT1")), std::vector<std::string>{"text1"});
  results_.commands.ExportExcel();
  EXPECT_EQ(Button("EXPORT1")->text().toStdString(), "Export To Excel");
  EXPECT_EQ(Hidden(Button("EXPORT1")), std::vector<std::string>{"excel1"});
  // Its custom and XML exports run their work alone.
  results_.commands.ExportCustom();
  results_.commands.ExportXml();
  EXPECT_EQ(Button("EXPORT1")->text().toStdString(), "Export To Excel");
  EXPECT_EQ(launched_, (std::vector<std::string>{"open /d/my exam/Full_katalog.txt",
                                                 "start myexport [/d/my exam/Full_katalog.txt]"}));
  EXPECT_TRUE(messages_.empty());
}

// A failed open and a failed start each leave one message naming the file or program. With no
// template open, the workbook export stops at "Open a template first" and the results side gets no
// calls.
TEST_F(ToolbarTest, ProgramsThatCannotRunAndNoTemplateGiveMessages) {
  w_->State().CurrentTemplatePath = "/d/my exam.qvr";
  programs_->openWorks = false;
  Item("text1")->trigger();
  // A real start of a program that is not there.
  w_->Programs = std::make_unique<OutsidePrograms>();
  engine_.Options.CustomExportProgram = "/nonexistent/qvr-custom-export";
  Item("ExportCustom1")->trigger();
  EXPECT_EQ(messages_, (std::vector<std::string>{"Cannot open \"/d/my exam/Full_katalog.txt\"",
                                                 "Cannot start \"/nonexistent/qvr-custom-export\""}));
  messages_.clear();
  w_->State().CurrentTemplatePath.clear();
  results_.log.clear();
  Item("excel1")->trigger();
  EXPECT_EQ(messages_, std::vector<std::string>{"Open a template first"});
  EXPECT_TRUE(results_.log.empty());
}

// Each page of the Register-Exam window prints its grid with the template's verification
// layout; the DoubleID page prints the ID Verification grid.
TEST_F(ToolbarTest, RegisterExamPagesPrintTheirGrids) {
  // Print0 and Print2 both print the ID Verification grid, and Print1 prints the Reg Verification
  // grid. Each print logs a title, then a preview with the template's "verif.dtp" layout, so the
  // expected log holds the ID pair twice around the Reg pair.
  w_->State().CurrentTemplatePath = "/d/my exam.qvr";
  auto* exam = w_->findChild<QWidget*>("Register_Exam");
  ASSERT_TRUE(exam);
  exam->show();
  results_.log.clear();
  for (const char* name : {"Print0", "Print1", "Print2"}) {
    auto* print = exam->findChild<QPushButton*>(name);
    ASSERT_TRUE(print) << name;
    QTest::mouseClick(print, Qt::LeftButton);
  }
  const std::string id = "SetReportTitle ID Verification for /d/my exam.qvr";
  const std::string idGrid = "PreviewGrid /d/my examverif.dtp ID Verification :  /D/MY EXAMVERIF.DTP ";
  EXPECT_EQ(results_.log,
            (std::vector<std::string>{
                id, idGrid, "SetReportTitle Reg Verification for /d/my exam.qvr",
                "PreviewGrid /d/my examverif.dtp Reg Verification :  /D/MY EXAMVERIF.DTP ", id,
                idGrid}));
}

// ExtractLastScanned with a null sender still adopts its item. The Export and Verify buttons are
// enabled even though the batch folder is missing, since ExtractLastScanned enables them after
// every run. Each run adds one "Not Found" message.
TEST_F(ToolbarTest, ExtractButtonFollowsTheSameRule) {
  QToolButton* extract = Button("Extract_");
  // A batch folder that is missing: each run only says so.
  w_->AddToRecents("/nonexistent/exam.qvr");
  w_->findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
  w_->ExtractLastScanned(nullptr);
  EXPECT_EQ(extract->text().toStdString(), "Extract Last Scanned");
  EXPECT_EQ(Hidden(extract), std::vector<std::string>{"ExtractLastScan1"});
  EXPECT_TRUE(Button("EXPORT1")->isEnabled());
  EXPECT_TRUE(Button("Verify_")->isEnabled());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Not Found"), std::string::npos) << messages_[0];
  // Clicking the button repeats Extract Last Scanned, so the caption stays and a second message is
  // added. Triggering Extract2 from the menu then adopts the plain Extract and gives a third
  // message.
  extract->click();
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(extract->text().toStdString(), "Extract Last Scanned");
  Item("Extract2")->trigger();
  EXPECT_EQ(extract->text().toStdString(), "Extract");
  EXPECT_EQ(Hidden(extract), std::vector<std::string>{"Extract2"});
  EXPECT_EQ(messages_.size(), 3u);
}

}  // namespace
}  // namespace qvr
