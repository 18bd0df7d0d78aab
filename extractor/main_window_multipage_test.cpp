// Multi-page sets in the main window, on drawn sheets: a shuffled three-page set extracted
// headless and in the window, the page view's counts, a sheet moved by hand and offered
// back after its re-read, "Extract Last Scanned", the join by ID with its jump, and the other
// pages' catalogues added to the open page's raw data from the Report Speed Dial.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/commatext.h"
#include "engine/core/files.h"
#include "engine/core/tokens.h"
#include "engine/template/template_loader.h"
#include "extractor/command_line.h"
#include "extractor/engine_link.h"
#include "extractor/main_window.h"
#include "extractor/multipage.h"
#include "extractor/multipage_windows.h"
#include "extractor/program_window.h"
#include "extractor/review_windows.h"
#include "results/analysis/ui/groups_dialog.h"
#include "results/commands/ui/results_link.h"
#include "results/commands/ui/sibling_catalogues_dialog.h"
#include "results/commands/ui/speed_dials.h"
#include "results/data/ui/dataexports_ui.h"
#include "results/data/ui/data_window.h"
#include "results/data/ui/gridview.h"
#include "results/data/ui/results_side.h"
#include "results/services/results_services.h"
#include "testsupport/grid_checks.h"
#include "testsupport/run_qvrx.h"
#include "testsupport/sample_batch.h"
#include "testsupport/sheet_drawer.h"
#include "testsupport/test_app.h"
#include "testsupport/testdirs.h"

namespace qvr {
namespace {

using Lines = std::vector<std::string>;

// Page p of the set: the ID (four digits) and ten answers at a place of its own; page 2
// also has a text field for typed entries.
std::string PageTemplate(int p) {
  const std::string j = "J" + std::to_string(p);
  std::string text = "[Global]\ncell_width=16\nForm_Width=748\nForm_Height=1048\nElement=ID," + j +
                     (p == 2 ? ",REMARKEDIT," : ",") +
                     "\n\n[ID]\ntype=6\nleft=32\ntop=64\ncol=4\nrow=10\nhorizontal=0\n"
                     "text=0123456789\n\n[" + j + "]\ntype=0\nleft=" + std::to_string(48 + 160 * p) +
                     "\ntop=400\ncol=5\nrow=10\nhorizontal=1\ntext=ABCDE\n";
  if (p == 2) text += "\n[REMARKEDIT]\ntype=0\nleft=48\ntop=900\ncol=8\nrow=1\nhorizontal=1\ntext=A\n";
  return text;
}

bool Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  return WriteFileAtomic(file, text);
}

const char* const kIds[] = {"1001", "2002", "3003"};

std::string AnswersOf(int student, int page) {
  const std::string a[] = {"ABCDEABCDE", "EDCBAEDCBA", "AACCEEBBDD"};
  std::string s = a[(student + page) % 3];
  return s;
}

// Draws the page of a student as a scanner saves it into the set's image folder, with the
// page code the page template prints.
void DrawPage(const fs::path& set, int student, int page, int n) {
  const fs::path tpl = set / ("quiz[" + std::to_string(page) + "].qvr");
  TemplateModel model;
  ASSERT_TRUE(LoadTemplate(tpl, model).ok);
  SheetLayout layout =
      LayoutOfTemplate(model, model.Ui.VmrBasedReference || !model.Reference.ManualCornerMode);
  layout.PageCode = page;
  SheetMarks marks;
  marks.Answers("ID", kIds[student]);
  marks.Answers("J" + std::to_string(page), AnswersOf(student, page));
  ScanEffects scan;
  scan.Dpi = 150 + 25 * (n % 3);
  scan.AngleDegrees = 0.3 * ((n % 4) - 1.5);
  scan.Seed = 11 + n;
  const fs::path image = set / "multiple" / ("image00" + std::to_string(n) + ".gif");
  fs::create_directories(image.parent_path());
  SaveTestSheet(DrawTestSheet(layout, marks, scan), image);
}

// A fresh set "exam multiple" of the three page templates in a test folder of that name, with
// the pages scanned in the order given (student, page): image000.gif first.
fs::path DrawSet(const std::string& name, const std::vector<std::pair<int, int>>& order) {
  const fs::path set = FreshTestDir(name) / "exam multiple";
  fs::create_directories(set);
  for (int p = 1; p <= 3; ++p)
    EXPECT_TRUE(WriteFileAtomic(set / ("quiz[" + std::to_string(p) + "].qvr"), PageTemplate(p)));
  int n = 0;
  for (const auto& [student, page] : order) DrawPage(set, student, page, n++);
  // Drawing a template loads it, which makes its batch folder: a fresh set has none.
  for (int p = 1; p <= 3; ++p) fs::remove_all(set / ("quiz[" + std::to_string(p) + "]"));
  return set;
}

// Two students' three pages, scanned in shuffled order, drawn once for every test.
class DrawnSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::StartTestApp("main_window_multipage_test");
    pristine_ = DrawSet("multipage_pristine", {{0, 3}, {1, 1}, {0, 2}, {1, 3}, {0, 1}, {1, 2}});
  }
  void SetUp() override {
    fs::copy(pristine_, set_, fs::copy_options::recursive);
  }
  fs::path Page(int p) const { return set_ / ("quiz[" + std::to_string(p) + "].qvr"); }
  fs::path Batch(int p) const { return set_ / ("quiz[" + std::to_string(p) + "]"); }
  // The IDs of a page's catalogue, sorted.
  Lines IdsOf(int p) const {
    Lines ids;
    for (const std::string& line : ReadLines(Batch(p) / "Full_katalog.txt").value_or(Lines{}))
      ids.push_back(SplitCommaText(line).at(0));
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // The set opened at a page, then the other pages' catalogues added one by one in page order
  // with "by Time Scanning": each candidate's row holds their own pages (ExpectOwnPages), on
  // screen and in the saved raw data. The messages shown on the way.
  Lines AddOtherPagesByTime(int open) const;

  static fs::path pristine_;
  TempDir dir_;
  fs::path set_ = dir_.path() / "exam multiple";
};

fs::path DrawnSetTest::pristine_;

// The results side as far as the join uses it.
class RecordingResults : public ResultsServices {
 public:
  void SetReportTitle(const std::string& title) override { Title = title; }
  void PreviewGrid(const std::string& layout, const std::string& caption,
                   const ResultGridData& grid) override {
    Layout = layout;
    Caption = caption;
    Previewed = grid.cells;
  }
  bool ExportGridToXlsx(const ResultGridData& grid, const std::string& name) override {
    Workbook = name;
    Exported = grid.cells;
    return true;
  }
  std::string Title, Layout, Caption = "?", Workbook;
  std::vector<Lines> Previewed, Exported;
};

struct Window {
  ExtractorEngine engine;
  RecordingResults results;
  MainWindow w{ParseCommandLine({}), engine, results};
  Lines messages;
  Window() {
    w.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w.ConfirmSink = [](const std::string&) { return true; };
  }
  // The Extract command on a template, as with "Use As Default".
  void Extract(const fs::path& tpl, bool lastScanned = false) {
    w.AddToRecents(tpl.string());
    w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
    if (lastScanned) {
      w.ExtractLastScanned(nullptr);
    } else {
      w.ExtractOrStop(nullptr);
    }
  }
  MultiPageView& View() { return *w.PageView; }
  Lines Entries() { return View().EntryTexts(); }
  int RowOfEntry(const std::string& page) {
    const Lines e = Entries();
    for (size_t i = 0; i < e.size(); ++i)
      if (PageOfEntry(e[i]) == page) return static_cast<int>(i);
    return -1;
  }
  void GoToPage(const std::string& page) {
    View().PageList->setCurrentRow(RowOfEntry(page));
    w.OpenChosenPage();
  }
  QListWidget& Sheets() { return *w.findChild<QListWidget*>("katalog1"); }
  int RowOfImage(const std::string& image) { return w.State().Catalogue.FindRowByImage(image); }
};

TEST_F(DrawnSetTest, HeadlessExtractionGivesEachPageItsOwnCatalogue) {
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(Page(1).string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(IdsOf(p), (Lines{"1001", "2002"})) << "page " << p;
  // The set has no answer key: the page is scored without one, and the run says so once.
  const std::string noKey = "No answer key was found for quiz[1].qvr: no key sheet (ID \"000\") was read, and there "
                            "is no typed key " + (Batch(1) / "Answer.txt").string() + "; every sheet was scored "
                            "without a key.\n";
  EXPECT_NE(r.StdErr.find(noKey), std::string::npos) << r.StdErr;
  EXPECT_EQ(r.StdErr.find(noKey), r.StdErr.rfind(noKey)) << r.StdErr;
  EXPECT_EQ(PageEntryTexts(PageEntries(Page(1))), (Lines{"0=0", "1=2", "2=2", "3=2"}));
  // A second headless run starts over: what a page held before is gone.
  ASSERT_TRUE(Put(Batch(3) / "unik" / "stale.kat", "x\r\n"));
  ASSERT_TRUE(Put(set_ / "quiz[0]" / "unik" / "old.kat", "x\r\n"));
  const testing::QvrXRun again = testing::RunQvrX({QString::fromStdString(Page(2).string()), "xc"});
  ASSERT_EQ(again.ExitCode, 0) << again.StdErr;
  EXPECT_EQ(PageEntryTexts(PageEntries(Page(1))), (Lines{"0=0", "1=2", "2=2", "3=2"}));
  EXPECT_EQ(IdsOf(3), (Lines{"1001", "2002"}));
}

TEST_F(DrawnSetTest, TheWindowExtractsTheSetAndShowsItsPages) {
  testsupport::StartTestApp("main_window_multipage_test");
  // Results of an earlier extraction, which a full Extract clears first.
  ASSERT_TRUE(Put(Batch(3) / "unik" / "image000.ted", "REMARKEDIT=old\r\n"));
  ASSERT_TRUE(Put(set_ / "quiz[0]" / "unik" / "old.kat", "x\r\n"));
  Window win;
  win.Extract(Page(1));
  EXPECT_TRUE(win.w.findChild<QDockWidget*>("PageViewDock")->isVisibleTo(&win.w));
  EXPECT_EQ(win.Entries(), (Lines{"0=0", "1=2", "2=2", "3=2"}));
  EXPECT_EQ(win.View().SelectedEntry(), "1=2");
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(IdsOf(p), (Lines{"1001", "2002"})) << "page " << p;
  EXPECT_EQ(win.w.State().Catalogue.SheetLines.size(), 2u);

  // The inverting check box leaves page 0 alone.
  win.View().InvertChecks();
  const auto entries = win.View().Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_FALSE(entries[0].Checked);
  EXPECT_TRUE(entries[1].Checked && entries[2].Checked && entries[3].Checked);

  // Switching to page 3 shows its sheets.
  win.GoToPage("3");
  EXPECT_EQ(win.w.State().CurrentTemplatePath, Page(3).string());
  EXPECT_EQ(win.View().SelectedEntry(), "3=2");
  EXPECT_EQ(win.Sheets().count(), 2);
  // An ordinary template hides the view and clears nothing of the set.
  const fs::path single = dir_.path() / "single.qvr";
  ASSERT_TRUE(WriteFileAtomic(single, PageTemplate(1)));
  fs::create_directories(dir_.path() / "single");
  win.w.OpenScannedImage(single.string());
  EXPECT_FALSE(win.w.findChild<QDockWidget*>("PageViewDock")->isVisibleTo(&win.w));
  win.w.ClearPageResults(single.string());
  EXPECT_EQ(UnikFileCount(Batch(3)), 2);
}

TEST_F(DrawnSetTest, ASheetMovedByHandIsOfferedBackAfterItsReRead) {
  testsupport::StartTestApp("main_window_multipage_test");
  Window win;
  win.Extract(Page(1));
  win.GoToPage("3");
  // image003 is student 2's page 3; the operator files it under page 2 by mistake.
  int row = win.RowOfImage("image003.gif");
  ASSERT_GE(row, 0);
  win.Sheets().setCurrentRow(row);
  win.w.MovingPage("2");
  EXPECT_EQ(win.Entries(), (Lines{"0=0", "1=2", "2=3", "3=1"}));
  win.GoToPage("2");
  row = win.RowOfImage("image003.gif");
  ASSERT_GE(row, 0);
  win.Sheets().setCurrentRow(row);
  win.w.ReExtractSelectedSheet();
  // Read again with page 2's template, it stays on page 2 and its code offers page 3.
  EXPECT_EQ(win.Entries(), (Lines{"0=0", "1=2", "2=3", "3=1"}));
  EXPECT_EQ(win.View().TargetPageEdit->text().toStdString(), "3");
  EXPECT_TRUE(win.View().MoveButton->isEnabled());
  win.w.MoveSheetToPage();
  EXPECT_EQ(win.Entries(), (Lines{"0=0", "1=2", "2=2", "3=2"}));
  EXPECT_TRUE(win.View().TargetPageEdit->text().isEmpty());
  EXPECT_FALSE(win.View().MoveButton->isEnabled());
  EXPECT_EQ(IdsOf(3), (Lines{"1001", "2002"}));

  // A sheet on its own page is offered no move; an empty target page moves nothing.
  row = win.RowOfImage("image002.gif");
  ASSERT_GE(row, 0);
  win.Sheets().setCurrentRow(row);
  win.w.ReExtractSelectedSheet();
  EXPECT_EQ(win.View().TargetPageEdit->text().toStdString(), "2");
  EXPECT_FALSE(win.View().MoveButton->isEnabled());
  win.View().TargetPageEdit->clear();
  win.w.MoveSheetToPage();
  EXPECT_EQ(win.Entries(), (Lines{"0=0", "1=2", "2=2", "3=2"}));
}

TEST_F(DrawnSetTest, ExtractLastScannedAddsToTheSetAndKeepsTypedEntries) {
  testsupport::StartTestApp("main_window_multipage_test");
  Window win;
  win.Extract(Page(1));
  // A typed remark for student 1's page 2, then a third student's page 2 is scanned.
  ASSERT_TRUE(Put(Batch(2) / "unik" / "image002.ted", "REMARKEDIT=late entry\r\n"));
  DrawPage(set_, 2, 2, 6);
  win.Extract(Page(1), true);
  EXPECT_EQ(win.Entries(), (Lines{"0=0", "1=2", "2=4", "3=2"}));
  // Every sheet read before keeps its result file.
  const std::pair<int, const char*> kats[] = {{1, "image001.kat"}, {1, "image004.kat"},
                                              {2, "image002.kat"}, {2, "image005.kat"},
                                              {2, "image006.kat"}, {3, "image000.kat"},
                                              {3, "image003.kat"}};
  for (const auto& [page, kat] : kats) EXPECT_TRUE(fs::exists(Batch(page) / "unik" / kat)) << kat;
  EXPECT_EQ(IdsOf(2), (Lines{"1001", "2002", "3003"}));
  const std::string full = ReadFileBytes(Batch(2) / "Full_katalog.txt").value_or("");
  EXPECT_NE(full.find("\"late entry\""), std::string::npos) << full;
}

TEST_F(DrawnSetTest, TheJoinShowsEveryIdOnceWithItsPagesSideBySide) {
  testsupport::StartTestApp("main_window_multipage_test");
  Window win;
  win.Extract(Page(1));
  win.View().SetChecked(win.RowOfEntry("1"), true);
  win.View().SetChecked(win.RowOfEntry("3"), true);
  win.w.ShowJoinById(true);
  ASSERT_TRUE(win.w.JoinByIdView->isVisible());
  const JoinTable& t = win.w.JoinByIdView->Table();
  EXPECT_EQ(t.Cells[0], (Lines{"", "1", "-", "", "3", "-", ""}));
  EXPECT_EQ(t.Cells[1], (Lines{"", "ID", "IDNAME", "J1", "ID", "IDNAME", "J3"}));
  EXPECT_EQ(t.Cells[2],
            (Lines{"1001", "1001", "", AnswersOf(0, 1), "1001", "", AnswersOf(0, 3)}));
  EXPECT_EQ(t.Cells[3],
            (Lines{"2002", "2002", "", AnswersOf(1, 1), "2002", "", AnswersOf(1, 3)}));
  EXPECT_EQ(win.w.JoinByIdView->GridCells(), t.Cells);
  EXPECT_EQ(win.w.JoinByIdView->findChild<QTabBar*>("TabSet1")->count(), 2);
  // Every column name and value shows whole ("IDNAME" over its empty values too), and a
  // column is widened by dragging its edge in the rows that name the pages and columns.
  QTableWidget* grid = win.w.JoinByIdView->JoinGrid;
  testsupport::ExpectWholeTexts(grid);
  const int before = grid->columnWidth(3);
  testsupport::DragColumnEdge(grid, 3, 40);
  EXPECT_EQ(grid->columnWidth(3), before + 40);

  // "Print" and "Send2 MSexcel" of the join, beside the current page's results.
  win.w.PrintJoin();
  EXPECT_EQ(win.results.Title, Page(1).string());
  EXPECT_EQ(win.results.Layout, (Batch(1) / "ajoi.dtp").string());
  EXPECT_EQ(win.results.Caption, "");
  EXPECT_EQ(win.results.Previewed, t.Cells);
  win.w.SendJoinToWorkbook();
  EXPECT_EQ(win.results.Workbook, (Batch(1) / "ajoi.csv").string());
  EXPECT_EQ(win.results.Exported, t.Cells);

  // A press on student 2's ID in page 3's block shows that sheet of page 3.
  win.w.JoinByIdView->GridPressed(3, 4);
  EXPECT_EQ(win.w.State().CurrentTemplatePath, Page(3).string());
  const int row = win.Sheets().currentRow();
  ASSERT_GE(row, 0);
  EXPECT_EQ(win.w.State().Catalogue.SheetLines[row].substr(0, 4), "2002");
  // The split button's right part shows the last join again.
  win.w.ShowJoinById(false);
  EXPECT_TRUE(win.w.JoinByIdView->isVisible());
  EXPECT_EQ(win.w.JoinByIdView->Table().Cells, t.Cells);
}

// Three candidates who each scanned page 1, 2 and 3 in turn (image000 to image008), as a
// scanner feeds a stack of sets; drawn once for every test.
class ScanOrderSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::StartTestApp("main_window_multipage_test");
    pristine_ = DrawSet("scan_order_pristine",
                        {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}});
  }
  // qvrX makes the folder of the template it opens the working folder; the set's folder goes
  // with the test, so the tests after it get their own working folder back.
  void SetUp() override { workingFolder_ = fs::current_path(); }
  void TearDown() override { fs::current_path(workingFolder_); }
  // The set read by "qvrX quiz[1].qvr xc", without the sheets named (student, page).
  // With a feed, the pile was fed in another order: feed[i] is the sheet (3 * student + page - 1)
  // scanned i-th, saved as image00<i>.gif.
  void Extract(const std::set<std::pair<int, int>>& missing = {}, const std::vector<int>& feed = {}) {
    fs::copy(pristine_, set_, fs::copy_options::recursive);
    missing_ = missing;
    for (const auto& [student, p] : missing)
      ASSERT_TRUE(fs::remove(set_ / "multiple" / ("image00" + std::to_string(3 * student + p - 1) + ".gif")));
    const fs::path images = set_ / "multiple";
    for (size_t i = 0; i < feed.size(); ++i)
      fs::rename(images / ("image00" + std::to_string(feed[i]) + ".gif"), images / ("fed" + std::to_string(i)));
    for (size_t i = 0; i < feed.size(); ++i)
      fs::rename(images / ("fed" + std::to_string(i)), images / ("image00" + std::to_string(i) + ".gif"));
    const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(Page(1).string()), "xc"});
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  }
  fs::path Page(int p) const { return set_ / ("quiz[" + std::to_string(p) + "].qvr"); }

  // Every sheet row of the open page's raw data (row 0 the names) holds, in the columns an
  // added page brought ("<n>_ID", "<n>_J<page>"), its own candidate's ID and answers of that
  // page, or nothing where the candidate's sheet of that page is missing. One row for each
  // candidate whose sheet of the open page was read.
  void ExpectOwnPages(const std::vector<Lines>& grid, int open, const std::vector<int>& added) const {
    ASSERT_FALSE(grid.empty());
    const Lines& names = grid[0];
    auto column = [&](const std::string& name) {
      const auto it = std::find(names.begin(), names.end(), name);
      return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    };
    const int ownId = column("ID");
    ASSERT_GE(ownId, 0);
    std::set<std::string> rows;
    for (size_t r = 1; r < grid.size(); ++r) {
      auto cell = [&](int c) { return c >= 0 && static_cast<size_t>(c) < grid[r].size() ? Trim(grid[r][c]) : ""; };
      const std::string id = cell(ownId);
      const int student = static_cast<int>(std::find(std::begin(kIds), std::end(kIds), id) - std::begin(kIds));
      ASSERT_LT(student, 3) << "row " << r << ": " << id;
      rows.insert(id);
      for (int p : added) {
        // The page's answers column, and its ID column beside it under the same number.
        int answers = -1;
        for (size_t c = 0; c < names.size() && answers < 0; ++c)
          if (names[c].size() > 3 && names[c].ends_with("_J" + std::to_string(p))) answers = static_cast<int>(c);
        ASSERT_GE(answers, 0) << "page " << p;
        const std::string& answersName = names[static_cast<size_t>(answers)];
        const std::string number = answersName.substr(0, answersName.find('_'));
        const bool scanned = !missing_.count({student, p});
        EXPECT_EQ(cell(column(number + "_ID")), scanned ? id : "") << "row of " << id << ", page " << p;
        EXPECT_EQ(cell(answers), scanned ? AnswersOf(student, p) : "") << "row of " << id << ", page " << p;
      }
    }
    std::set<std::string> read;
    for (int student = 0; student < 3; ++student)
      if (!missing_.count({student, open})) read.insert(kIds[student]);
    EXPECT_EQ(rows, read);
  }

  // The set opened at a page, then the other pages' catalogues added one by one in page order
  // with "by Time Scanning": each candidate's row holds their own pages (ExpectOwnPages), on
  // screen and in the saved raw data. The messages shown on the way.
  Lines AddOtherPagesByTime(int open) const;

  static fs::path pristine_;
  TempDir dir_;
  fs::path set_ = dir_.path() / "exam multiple";
  std::set<std::pair<int, int>> missing_;
  fs::path workingFolder_;
};

fs::path ScanOrderSetTest::pristine_;

// qvrX as main() builds it, the results side hosted in the main window, started with a page
// of the set as its one argument ("qvrX 'quiz[2].qvr'", as the desktop opens a template).
struct ProgramWithResults {
  ExtractorEngine engine;
  ResultsSide results;
  MainWindow w;
  Lines messages;
  explicit ProgramWithResults(const fs::path& tpl) : w(ParseCommandLine({tpl.string()}), engine, results) {
    ConnectResultsSide(w, results);
    w.MessageSink = [this](const std::string& m) { messages.push_back(m); };
    w.ConfirmSink = [](const std::string&) { return true; };
    w.show();
    QCoreApplication::processEvents();  // the first activation opens the template
  }
  // "Report Speed Dial" from the menu, then its button 8: the other pages' window.
  SiblingCataloguesDialog* PressReportEight() {
    w.findChild<QAction*>("ReportQuicker1")->trigger();
    ReportSpeedDial* dial = results.Link().ReportDial();
    EXPECT_TRUE(dial->Button(8)->isEnabled());
    QTest::mouseClick(dial->Button(8), Qt::LeftButton);
    DataWindow* data = results.ExistingDataWindow();
    return data ? data->SiblingsDialog() : nullptr;
  }
  void PressOk(SiblingCataloguesDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
  }
  // The "Data Process" tab, the raw data's page, then "Add Result from Others Catalog" >
  // "by Time Scanning" of the raw data's menu, the file dialog answering with the catalogue.
  void AddByTime(const fs::path& catalogue) {
    QTabBar* tabs = w.findChild<QTabWidget*>("pc1")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    DataWindow* data = results.ExistingDataWindow();
    ASSERT_NE(data, nullptr);
    data->PageTabs->setCurrentWidget(data->RawPage);
    auto* exports = data->findChild<DataWindowExports*>();
    ASSERT_NE(exports, nullptr);
    std::vector<DataWindowExports::FileAsk> asked;
    exports->ChooseFile = [&](const DataWindowExports::FileAsk& ask) {
      asked.push_back(ask);
      return catalogue.string();
    };
    QMenu* others = data->RawMenu->findChild<QMenu*>("AddResultfromOthersCatalog1");
    ASSERT_NE(others, nullptr);
    QAction* byTime = others->findChild<QAction*>("AddMultiplebytimevalue1");
    ASSERT_NE(byTime, nullptr);
    EXPECT_EQ(byTime->text(), "by Time Scanning");
    byTime->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filter, "katalog (..katalog.txt) (*katalog.txt)");
  }
  // The raw data as the Data window shows it.
  std::vector<Lines> ShownRawData() {
    const GridView* g = results.ExistingDataWindow()->RawGrid;
    std::vector<Lines> rows;
    for (int r = 0; r < g->rowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < g->columnCount(); ++c) rows.back().push_back(g->item(r, c).text().toStdString());
    }
    return rows;
  }
  // "Save Rawdata", read back from the file it writes beside the template.
  std::vector<Lines> SavedRawData(const fs::path& tpl) {
    results.ExistingDataWindow()->findChild<QAction*>("ToolButton5")->trigger();
    std::vector<Lines> rows;
    for (const std::string& line : ReadLines(tpl.string() + ".rawdata").value_or(Lines{}))
      rows.push_back(SplitCommaText(line));
    return rows;
  }
};

Lines ScanOrderSetTest::AddOtherPagesByTime(int open) const {
  ProgramWithResults x(Page(open));
  std::vector<int> others;
  for (int p = 1; p <= 3; ++p)
    if (p != open) {
      others.push_back(p);
      x.AddByTime(set_ / ("quiz[" + std::to_string(p) + "]") / "Full_katalog.txt");
    }
  ExpectOwnPages(x.ShownRawData(), open, others);
  ExpectOwnPages(x.SavedRawData(Page(open)), open, others);
  return x.messages;
}

// Extract of a set in the window after Extract of another project, whose Empty list is on
// show (every sheet of it has answers left blank): the review panel then lists the Empty and
// Multiple answers of the page the set opens at, none here, as every answer of its sheets is
// marked. The project before's list stayed, with its count.
TEST_F(DrawnSetTest, ExtractListsNoEmptyAnswersOfTheProjectBefore) {
  testsupport::StartTestApp("main_window_multipage_test");
  fs::create_directories(dir_.path() / "class");
  const fs::path before = testsupport::DrawSampleBatch(dir_.path() / "class", 3);
  const fs::path working = fs::current_path();
  {
    ProgramWithResults x(before);
    ReviewWindow& review = *x.w.Review;
    auto caption = [&](QListWidget* list) { return review.Tabs->tabText(review.Tabs->indexOf(list)).toStdString(); };
    auto extract = [&](const fs::path& tpl) {
      x.w.AddToRecents(tpl.string());
      x.w.findChild<QCheckBox*>("UseAsDefault")->setChecked(true);
      x.w.findChild<QAction*>("Extract2")->trigger();
      ASSERT_EQ(x.w.State().CurrentTemplatePath, tpl.string()) << testsupport::Joined(x.messages);
    };
    extract(before);
    ASSERT_EQ(review.EmptyList->count(), 3);
    ASSERT_EQ(caption(review.EmptyList), "Empty (3)");

    extract(Page(1));
    ASSERT_EQ(IdsOf(1), (Lines{"1001", "2002"}));
    EXPECT_EQ(review.EmptyList->count(), 0);
    EXPECT_EQ(caption(review.EmptyList), "Empty (0)");
    EXPECT_EQ(review.MultipleList->count(), 0);
    EXPECT_EQ(caption(review.MultipleList), "Multiple (0)");
  }
  fs::current_path(working);
}

// Opened at page 1, 2 or 3, Report Speed Dial 8 with both other pages ticked gives every
// candidate's row that candidate's own other two pages, on screen and in the saved raw data.
TEST_F(ScanOrderSetTest, ReportEightGivesEveryCandidateTheirOwnPagesWhicheverPageIsOpen) {
  Extract();
  for (int open = 1; open <= 3; ++open) {
    SCOPED_TRACE("page " + std::to_string(open) + " open");
    ProgramWithResults x(Page(open));
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    std::vector<int> others;
    for (int p = 1; p <= 3; ++p)
      if (p != open) others.push_back(p);
    ASSERT_EQ(d->PageList->count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(d->PageList->item(i)->text().toStdString(), "quiz[" + std::to_string(others[i]) + "].qvr");
      EXPECT_EQ(d->PageList->item(i)->checkState(), Qt::Checked);
    }
    x.PressOk(d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(x.messages.empty()) << x.messages.front();
    const std::vector<Lines> shown = x.ShownRawData();
    ExpectOwnPages(shown, open, others);
    ExpectOwnPages(x.SavedRawData(Page(open)), open, others);
    // Fed in order, no row took another candidate's sheet.
    EXPECT_EQ(std::find(shown[0].begin(), shown[0].end(), "Other Page ID"), shown[0].end());
  }
}

// The third candidate's page 1 was never scanned. Opened at page 2 or 3, their row's page-1
// fields stay empty rather than taking a neighbour's page 1; opened at page 1, they have no row,
// and their pages 2 and 3 are named as left out instead of landing on the second candidate's row.
TEST_F(ScanOrderSetTest, ACandidateWithoutPageOneTakesNoNeighboursPage) {
  Extract({{2, 1}});
  {
    ProgramWithResults x(Page(2));
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    x.PressOk(d);
    EXPECT_TRUE(x.messages.empty()) << x.messages.front();
    ExpectOwnPages(x.ShownRawData(), 2, {1, 3});
    ExpectOwnPages(x.SavedRawData(Page(2)), 2, {1, 3});
  }
  {
    // Page 2 unticked with the keyboard: only page 1 is added.
    ProgramWithResults x(Page(3));
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->PageList->count(), 2);
    d->PageList->setCurrentRow(1);
    QTest::keyClick(d->PageList, Qt::Key_Space);
    ASSERT_EQ(d->PageList->item(1)->checkState(), Qt::Unchecked);
    x.PressOk(d);
    EXPECT_TRUE(x.messages.empty()) << x.messages.front();
    const std::vector<Lines> shown = x.ShownRawData();
    ExpectOwnPages(shown, 3, {1});
    for (const std::string& name : shown[0]) EXPECT_FALSE(name.ends_with("_J2")) << name;
    ExpectOwnPages(x.SavedRawData(Page(3)), 3, {1});
  }
  {
    ProgramWithResults x(Page(1));
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    x.PressOk(d);
    ExpectOwnPages(x.ShownRawData(), 1, {2, 3});
    ExpectOwnPages(x.SavedRawData(Page(1)), 1, {2, 3});
    ASSERT_EQ(x.messages.size(), 1u);
    for (const char* line : {"quiz[2].qvr: image007.gif", "quiz[3].qvr: image008.gif"})
      EXPECT_NE(x.messages[0].find(line), std::string::npos) << x.messages[0];
    EXPECT_EQ(x.messages[0].find("image00" + std::to_string(4)), std::string::npos) << x.messages[0];
  }
}

// The set was read, then page 2's template was deleted with its batch folder and scores (a
// page never designed, or dropped). Opened at page 1 or at page 3, Report Speed Dial 8 lists
// the one other page there is, and every candidate's row takes their own sheet of it: the open
// page's number and its neighbours come from the names, whatever pages are missing.
TEST_F(ScanOrderSetTest, ReportEightWithAPageTemplateMissingGivesEveryCandidateTheirOwnPage) {
  Extract();
  ASSERT_TRUE(fs::remove(Page(2)));
  fs::remove_all(set_ / "quiz[2]");
  for (const auto& entry : fs::directory_iterator(set_))
    if (entry.path().filename().string().starts_with("quiz[2]")) fs::remove_all(entry.path());
  for (const auto& [open, other] : {std::pair{1, 3}, std::pair{3, 1}}) {
    SCOPED_TRACE("page " + std::to_string(open) + " open");
    ProgramWithResults x(Page(open));
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->PageList->count(), 1);
    EXPECT_EQ(d->PageList->item(0)->text().toStdString(), "quiz[" + std::to_string(other) + "].qvr");
    EXPECT_EQ(d->PageList->item(0)->checkState(), Qt::Checked);
    x.PressOk(d);
    EXPECT_TRUE(x.messages.empty()) << x.messages.front();
    ExpectOwnPages(x.ShownRawData(), open, {other});
    ExpectOwnPages(x.SavedRawData(Page(open)), open, {other});
  }
}

// The Report Speed Dial stays open over a single project, its button 8 grey. A page of the set
// opened with File > Open Scanned Image turns button 8 on at once, and it opens the other pages'
// window; Data Process > Open Data File of the single project turns it grey again.
TEST_F(ScanOrderSetTest, ReportEightFollowsTheTemplateOpenedWhileTheDialStaysOpen) {
  Extract();
  // A single project beside the set: page 1's template and batch outside the set's folder.
  const fs::path single = dir_.path() / "single" / "quiz.qvr";
  fs::create_directories(single.parent_path());
  fs::copy_file(Page(1), single);
  fs::copy(set_ / "quiz[1]", single.parent_path() / "quiz", fs::copy_options::recursive);
  for (const auto& image : fs::directory_iterator(set_ / "multiple"))
    fs::copy_file(image.path(), single.parent_path() / "quiz" / image.path().filename());
  ProgramWithResults x(single);
  x.w.findChild<QAction*>("ReportQuicker1")->trigger();
  ReportSpeedDial* dial = x.results.Link().ReportDial();
  ASSERT_NE(dial, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dial));
  EXPECT_FALSE(dial->Button(8)->isEnabled());

  x.w.OpenFileSink = [&](const std::string& title) {
    EXPECT_EQ(title, "Open Scanned Image");
    return Page(2).string();
  };
  x.w.findChild<QAction*>("Open1")->trigger();
  ASSERT_EQ(x.w.State().CurrentTemplatePath, Page(2).string());
  ASSERT_TRUE(dial->isVisible());
  EXPECT_TRUE(dial->Button(8)->isEnabled()) << "button 8 grey over a page of a set";
  QTest::mouseClick(dial->Button(8), Qt::LeftButton);
  DataWindow* data = x.results.ExistingDataWindow();
  ASSERT_NE(data, nullptr);
  SiblingCataloguesDialog* d = data->SiblingsDialog();
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->PageList->count(), 2);
  d->reject();

  testsupport::WhenFileDialog(single.string());
  x.w.findChild<QAction*>("OpenData1")->trigger();
  ASSERT_EQ(data->State().CurrentTemplatePath, single.string());
  EXPECT_FALSE(dial->Button(8)->isEnabled()) << "button 8 offers other pages of a single project";
  EXPECT_TRUE(x.messages.empty()) << x.messages.front();
}

// Page 3's template was saved as "Quiz[3].qvr" beside "quiz[1].qvr" and "quiz[2].qvr". The reading
// takes it as page 3, and so does Report Speed Dial 8: opened at page 1 it lists page 2 and
// "Quiz[3].qvr", opened at "Quiz[3].qvr" it lists pages 1 and 2, and every candidate's row takes
// their own sheets of them.
TEST_F(ScanOrderSetTest, ReportEightTakesAPageTemplateNamedInAnotherCaseAsTheReadingDoes) {
  fs::copy(pristine_, set_, fs::copy_options::recursive);
  const fs::path third = set_ / "Quiz[3].qvr";
  fs::rename(Page(3), third);
  const testing::QvrXRun r = testing::RunQvrX({QString::fromStdString(Page(1).string()), "xc"});
  ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
  // Read as page 3: its own batch folder holds the three candidates' page 3.
  EXPECT_EQ(ReadLines(set_ / "Quiz[3]" / "Full_katalog.txt").value_or(Lines{}).size(), 3u);
  struct Case {
    fs::path open;
    int page;
    Lines listed;
    std::vector<int> others;
  };
  const Case cases[] = {{Page(1), 1, {"quiz[2].qvr", "Quiz[3].qvr"}, {2, 3}},
                        {third, 3, {"quiz[1].qvr", "quiz[2].qvr"}, {1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open.filename().string() + " open");
    ProgramWithResults x(c.open);
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    Lines listed;
    for (int i = 0; i < d->PageList->count(); ++i) listed.push_back(d->PageList->item(i)->text().toStdString());
    ASSERT_EQ(listed, c.listed);
    x.PressOk(d);
    EXPECT_TRUE(x.messages.empty()) << x.messages.front();
    ExpectOwnPages(x.ShownRawData(), c.page, c.others);
    ExpectOwnPages(x.SavedRawData(c.open), c.page, c.others);
  }
}

// Data Process > Open Data File page 2 of the set, then on its Raw page: "Grouping" with every
// raw column a group of itself, OK, and the raw data filtered. Then Data Process > Open Data
// File page 1: the Raw page shows page 1's sheets with no group grid under them, its filter page
// holds no row of page 2, and the group grid holds nothing of page 2 to export.
TEST_F(ScanOrderSetTest, OpeningAnotherPageLeavesNothingOfTheOneBeforeOnTheRawPage) {
  Extract();
  ProgramWithResults x(Page(3));
  auto openDataFile = [&](const fs::path& tpl) {
    testsupport::WhenFileDialog(tpl.string());
    x.w.findChild<QAction*>("OpenData1")->trigger();
  };
  openDataFile(Page(2));
  DataWindow* data = x.results.ExistingDataWindow();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->State().CurrentTemplatePath, Page(2).string());
  data->PageTabs->setCurrentWidget(data->RawPage);
  QCoreApplication::processEvents();

  // "Add All" from the pop-up of the dialog's list of raw columns, then OK.
  testsupport::WhenDialog<GroupsDialog>([](GroupsDialog* d) {
    QListWidget* list = d->SourceList;
    const QPoint at = list->visualItemRect(list->item(0)).center();
    testsupport::ChooseInNextMenu("Add All");
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &asked);
    ASSERT_TRUE(QTest::qWaitFor([d] { return !d->State.Groups.Cell(0, 0).empty(); }, 60000));
    QTest::mouseClick(d->findChild<QPushButton*>("OK"), Qt::LeftButton);
  });
  data->GroupingItem->trigger();
  ASSERT_FALSE(data->GroupGrid->isHidden());
  auto shownIds = [](const GridView* g) {
    std::set<std::string> ids;
    for (int r = 1; r < g->rowCount(); ++r)
      for (int c = 0; c < g->columnCount(); ++c) {
        const std::string text = Trim(g->item(r, c).text().toStdString());
        if (std::find(std::begin(kIds), std::end(kIds), text) != std::end(kIds)) ids.insert(text);
      }
    return ids;
  };
  ASSERT_EQ(shownIds(data->GroupGrid), (std::set<std::string>{"1001", "2002", "3003"}));
  // The raw data filtered: every ID other than "x".
  data->RawTabs->setCurrentIndex(1);
  QTest::keyClicks(data->RawFilterColumnChoice->lineEdit(), "ID");
  data->RawFilterOperatorChoice->setCurrentIndex(data->RawFilterOperatorChoice->findText("<>"));
  QTest::keyClicks(data->RawFilterValueChoice->lineEdit(), "x");
  QTest::mouseClick(data->RawFilterButton, Qt::LeftButton);
  ASSERT_EQ(shownIds(data->RawFilterGrid), (std::set<std::string>{"1001", "2002", "3003"}));

  openDataFile(Page(1));
  ASSERT_EQ(data->State().CurrentTemplatePath, Page(1).string());
  EXPECT_TRUE(x.messages.empty()) << x.messages.front();
  const std::vector<Lines> raw = x.ShownRawData();
  ExpectOwnPages(raw, 1, {});
  for (const std::string& name : raw[0]) EXPECT_FALSE(name.ends_with("J2")) << name;
  EXPECT_TRUE(data->GroupGrid->isHidden()) << "page 2's groups stay under page 1's sheets";
  EXPECT_TRUE(shownIds(data->GroupGrid).empty());
  EXPECT_TRUE(shownIds(data->RawFilterGrid).empty()) << "page 2's filtered rows stay on the filter page";
  // Nothing of page 2 is left for the group grid's exports.
  const StringGrid& groups = data->State().GroupGrid;
  for (int r = 0; r < groups.RowCount(); ++r)
    for (const std::string& cell : groups.Row(r)) EXPECT_TRUE(Trim(cell).empty()) << cell;
}

// Opened at page 1, Report Speed Dial 8 with both other pages ticked, OK: on the Raw page's
// "Filter" page the column list holds the raw grid's columns, the other pages' among them,
// and a filter on page 2's answers finds the candidate who gave them. "Add Result From
// DataView" of the raw data's pop-up appends the scores, and the list follows again: a filter
// on "Score" as a number finds every candidate. (The list stayed as it was before each change,
// ending at the page's own columns, until another tab was chosen, and each filter answered
// "... UnKnown".)
TEST_F(ScanOrderSetTest, TheRawFiltersColumnListFollowsTheRawGrid) {
  Extract();
  ProgramWithResults x(Page(1));
  SiblingCataloguesDialog* d = x.PressReportEight();
  ASSERT_NE(d, nullptr);
  x.PressOk(d);
  DataWindow* data = x.results.ExistingDataWindow();
  ASSERT_NE(data, nullptr);
  // The list as its drop-down offers it, and the raw grid's column names as shown.
  auto listed = [data] {
    Lines names;
    for (int i = 0; i < data->RawFilterColumnChoice->count(); ++i)
      names.push_back(data->RawFilterColumnChoice->itemText(i).toStdString());
    return names;
  };
  auto columns = [&x] { return x.ShownRawData().at(0); };
  // The filter typed in as a user does; the IDs of the rows it gives.
  auto filter = [&](const std::string& column, const char* op, const std::string& value, bool asNumber) {
    data->RawTabs->setCurrentIndex(1);
    data->RawFilterColumnChoice->lineEdit()->clear();
    QTest::keyClicks(data->RawFilterColumnChoice->lineEdit(), QString::fromStdString(column));
    data->RawFilterOperatorChoice->setCurrentIndex(data->RawFilterOperatorChoice->findText(op));
    data->RawFilterValueChoice->lineEdit()->clear();
    QTest::keyClicks(data->RawFilterValueChoice->lineEdit(), QString::fromStdString(value));
    QRadioButton* as = asNumber ? data->RawFilterAsNumberButton : data->RawFilterAsTextButton;
    QTest::mouseClick(as, Qt::LeftButton, {}, QPoint(4, as->height() / 2));
    QTest::mouseClick(data->RawFilterButton, Qt::LeftButton);
    std::set<std::string> ids;
    for (int r = 1; r < data->RawFilterGrid->rowCount(); ++r)
      for (int c = 0; c < data->RawFilterGrid->columnCount(); ++c) {
        const std::string text = Trim(data->RawFilterGrid->item(r, c).text().toStdString());
        if (std::find(std::begin(kIds), std::end(kIds), text) != std::end(kIds)) ids.insert(text);
      }
    return ids;
  };

  const Lines withPages = columns();
  EXPECT_EQ(listed(), withPages);
  const auto page2 = std::find_if(withPages.begin(), withPages.end(), [](const std::string& n) { return n.ends_with("_J2"); });
  ASSERT_NE(page2, withPages.end());
  EXPECT_EQ(filter(*page2, "like", AnswersOf(0, 2), false), (std::set<std::string>{kIds[0]}));
  EXPECT_TRUE(x.messages.empty()) << testsupport::Joined(x.messages);

  data->findChild<QAction*>("AddResultFromDataVie1")->trigger();
  const Lines withScores = columns();
  ASSERT_GT(withScores.size(), withPages.size());
  EXPECT_EQ(listed(), withScores);
  EXPECT_NE(std::find(withScores.begin(), withScores.end(), "Score"), withScores.end());
  EXPECT_EQ(filter("Score", ">=", "0", true), (std::set<std::string>{kIds[0], kIds[1], kIds[2]}));
  EXPECT_TRUE(x.messages.empty()) << testsupport::Joined(x.messages);
}

// The pile was fed shuffled: 2002's page 1, 1001's page 2, 1001's page 1, 2002's page 2, 3003's
// page 1, 2002's page 3, 1001's page 3, 3003's page 2, 3003's page 3. Opened at page 2, pairing
// by scan order gives 1001's row 2002's page 1 and 2002's row 1001's page 1, and leaves 1001's
// page 3 out. Report Speed Dial 8 and "by Time Scanning" each mark those two rows with the page
// and ID they took, on screen and in the saved raw data, and the message counts them and names
// the way to join by ID.
TEST_F(ScanOrderSetTest, AShuffledPileMarksTheRowsThatTookAnotherCandidatesPage) {
  auto sheet = [](int student, int page) { return 3 * student + page - 1; };
  Extract({}, {sheet(1, 1), sheet(0, 2), sheet(0, 1), sheet(1, 2), sheet(2, 1), sheet(1, 3), sheet(0, 3),
               sheet(2, 2), sheet(2, 3)});
  // The row of each ID: the page-1 ID it took, and its mark.
  struct Row {
    std::string id, page1Id, page3Id, mark;
  };
  std::vector<Row> expected = {
      {"1001", "2002", "", "quiz[1].qvr: 2002"},
      {"2002", "1001", "2002", "quiz[1].qvr: 1001"},
      {"3003", "3003", "3003", ""},
  };
  auto check = [&](const std::vector<Lines>& grid) {
    ASSERT_FALSE(grid.empty());
    const Lines& names = grid[0];
    auto column = [&](auto match) {
      const auto it = std::find_if(names.begin(), names.end(), match);
      return it == names.end() ? size_t{0} : static_cast<size_t>(it - names.begin());
    };
    const size_t id = column([](const std::string& n) { return n == "ID"; });
    const size_t mark = column([](const std::string& n) { return n == "Other Page ID"; });
    ASSERT_GT(mark, 0u) << "no mark column";
    // Each page's ID column is named "<n>_ID" and comes before that page's answers "<n>_J<p>".
    auto idOfPage = [&](int p) {
      const size_t answers = column([&](const std::string& n) { return n.ends_with("_J" + std::to_string(p)); });
      return column([&](const std::string& n) { return n == names[answers].substr(0, names[answers].find('_')) + "_ID"; });
    };
    const size_t page1 = idOfPage(1), page3 = idOfPage(3);
    ASSERT_TRUE(page1 > 0 && page3 > 0);
    ASSERT_EQ(grid.size(), expected.size() + 1);
    for (const Row& want : expected) {
      const auto row = std::find_if(grid.begin() + 1, grid.end(), [&](const Lines& r) { return r.at(id) == want.id; });
      ASSERT_NE(row, grid.end()) << want.id;
      EXPECT_EQ(Trim(row->at(page1)), want.page1Id) << want.id;
      EXPECT_EQ(Trim(row->at(page3)), want.page3Id) << want.id;
      EXPECT_EQ(mark < row->size() ? row->at(mark) : "", want.mark) << want.id;
    }
  };
  auto checkMessage = [](const std::string& message, bool leftOut) {
    EXPECT_NE(message.find("2 rows took sheets of another page with another ID"), std::string::npos) << message;
    EXPECT_NE(message.find("\"Other Page ID\""), std::string::npos) << message;
    EXPECT_NE(message.find("\"Join by ID\""), std::string::npos) << message;
    EXPECT_EQ(message.find("quiz[3].qvr: image006.gif") != std::string::npos, leftOut) << message;
  };
  {
    ProgramWithResults x(Page(2));
    SiblingCataloguesDialog* d = x.PressReportEight();
    ASSERT_NE(d, nullptr);
    x.PressOk(d);
    ASSERT_EQ(x.messages.size(), 1u);
    checkMessage(x.messages[0], true);
    const std::vector<Lines> shown = x.ShownRawData();
    check(shown);
    check(x.SavedRawData(Page(2)));
    // A marked row stands out in the raw grid and tells what it took; the others do not.
    const GridView* g = x.results.ExistingDataWindow()->RawGrid;
    for (int r = 1; r < g->rowCount(); ++r) {
      const bool marked = shown[static_cast<size_t>(r)][1] != "3003";
      EXPECT_EQ(g->item(r, 1)->background().color() == QColor(255, 226, 168), marked) << shown[r][1];
      EXPECT_EQ(g->item(r, 1)->toolTip().contains("quiz[1].qvr"), marked) << shown[r][1];
    }
  }
  {
    // Page 1, then page 3 added by time of scanning: page 1 marks the two rows, page 3 only
    // leaves 1001's sheet out.
    ProgramWithResults x(Page(2));
    x.AddByTime(set_ / "quiz[1]" / "Full_katalog.txt");
    x.AddByTime(set_ / "quiz[3]" / "Full_katalog.txt");
    ASSERT_EQ(x.messages.size(), 2u);
    checkMessage(x.messages[0], false);
    EXPECT_EQ(x.messages[1].find("another ID"), std::string::npos) << x.messages[1];
    EXPECT_NE(x.messages[1].find("image006.gif"), std::string::npos) << x.messages[1];
    for (Row& row : expected)
      if (!row.mark.empty()) row.mark = (set_ / "quiz[1]" / "Full_katalog.txt").string() + ": " + row.page1Id;
    check(x.ShownRawData());
    check(x.SavedRawData(Page(2)));
  }
}

// Opened at page 1, 2 or 3, the other two pages' catalogues added by time of scanning give
// every candidate's row that candidate's own other pages, on screen and in the saved raw data.
TEST_F(ScanOrderSetTest, ByTimeScanningGivesEveryCandidateTheirOwnPagesWhicheverPageIsOpen) {
  Extract();
  for (int open = 1; open <= 3; ++open) {
    SCOPED_TRACE("page " + std::to_string(open) + " open");
    const Lines messages = AddOtherPagesByTime(open);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

// The second candidate's page 1 was never scanned. Opened at page 2 or 3, their row's page-1
// fields stay empty and the third candidate still gets their own; opened at page 1, the second
// candidate has no row, and their pages 2 and 3 are named as left out.
TEST_F(ScanOrderSetTest, ByTimeScanningAfterAMissingSheetTakesNoNeighboursPage) {
  Extract({{1, 1}});
  for (int open = 1; open <= 3; ++open) {
    SCOPED_TRACE("page " + std::to_string(open) + " open");
    const Lines messages = AddOtherPagesByTime(open);
    if (open != 1) {
      EXPECT_TRUE(messages.empty()) << messages.front();
      continue;
    }
    // One message for each page added (2, then 3), naming the second candidate's sheet of it.
    ASSERT_EQ(messages.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      const int p = k + 2;
      EXPECT_NE(messages[k].find("quiz[" + std::to_string(p) + "]"), std::string::npos) << messages[k];
      for (int student = 0; student < 3; ++student) {
        const std::string image = "image00" + std::to_string(3 * student + p - 1) + ".gif";
        EXPECT_EQ(messages[k].find(image) != std::string::npos, student == 1) << image << "\n" << messages[k];
      }
    }
  }
}

}  // namespace
}  // namespace qvr
