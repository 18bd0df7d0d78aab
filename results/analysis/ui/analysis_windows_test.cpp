/*
 * Drives each analysis item of a Data window end to end on a five-sheet fixture and checks the
 * grids, reports and files it produces. Each test triggers the link's QAction as a user would,
 * fetches the window the link made and reads its GridView cells. Reports go to the recording
 * Outputs, while workbooks are written for real and read back through Python's openpyxl. The
 * classification test also follows the needed order: classes are set in the classification state,
 * applied to write the catalogue, and only then offered to the group analysis.
 */
#include "results/analysis/ui/analysis_windows.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include "results/data/ui/gridview.h"
#include <filesystem>

#include "results/commands/grid_exports.h"
#include "results/data/project_fixture_test.h"
#include "results/data/ui/results_side.h"
#include "results/data/ui/data_window.h"
#include "testsupport/grid_checks.h"

namespace qvr {
namespace {

// Reuses a QApplication that an earlier test already made, else makes one; argc and argv are
// static because QApplication keeps referring to them for its whole life.
QApplication& App() {
  static int argc = 1;
  static char name[] = "results_analysis_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// Records the reports; workbooks are really written.
class Outputs : public DataCommandOutputs {
 public:
  // Titles, layouts and captions pile up so a test can read the latest with back(); only the last
  // previewed grid is kept.
  void SetReportTitle(const std::string& title) override { titles.push_back(title); }
  void PreviewGrid(const std::string& layout, const std::string& caption, const StringGrid& grid) override {
    layouts.push_back(layout);
    captions.push_back(caption);
    previewed = grid;
  }
  bool ExportGridToXlsx(const StringGrid& grid, const std::string& fileName) override {
    return xl.ExportGridToXlsx(grid, fileName);
  }
  GridExports xl;
  std::vector<std::string> titles, layouts, captions;
  StringGrid previewed;
};

// Returns the first action with this objectName in any QMenu child of the window, or null when
// none matches.
QAction* Item(QWidget* window, const char* name) {
  for (QMenu* menu : window->findChildren<QMenu*>())
    for (QAction* a : menu->actions())
      if (a->objectName() == name) return a;
  return nullptr;
}

std::string Text(GridView* t, int row, int col) { return t->item(row, col)->text().toStdString(); }

// The workbook's cells as openpyxl reads them, one line per row, cells joined by "|".
std::string ReadWorkbook(const std::filesystem::path& path) {
  // Empty cells print as nothing, so a row whose first two cells are empty starts with "||", which
  // the "||TK Soal|0.80|" check relies on.
  static const char* script = R"(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows(min_row=1, max_row=ws.max_row):
    print('|'.join('' if c.value is None else str(c.value) for c in row))
)";
  // Uses the system interpreter when it is there, else whichever python3 is on PATH.
  const QString python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  QProcess p;
  p.start(python, {"-c", script, QString::fromStdString(path.string())});
  EXPECT_TRUE(p.waitForFinished(60000));
  // stderr is attached so that a missing openpyxl module or an unreadable file shows up in the
  // failure.
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

// Five sheets of four items (key ABCD): right counts 3, 2, 4, 0, 3.
struct DataWindowAnalyses : ::testing::Test {
  void SetUp() override {
    App();
    // The catalogue's "000" row is the key sheet named by IDKEY. Sheet 0001 answers ABAD against
    // ABCD, so it is right on items 1, 2 and 4, which gives its 3.
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 4}});
    p.WriteHeader({"ID", "IDNAME", "J1"});
    p.WriteCatalogue({{"000", "", "ABCD"},
                      {"0001", "A", "ABAD"},
                      {"0002", "B", "AAAD"},
                      {"0003", "C", "ABCD"},
                      {"0004", "D", "BDAA"},
                      {"0005", "E", "AACD"}});
    w = side.EnsureDataWindow();
    side.OpenProcessedData(p.templatePath, false, false);
    // Reports go to the recording Outputs instead of a real preview.
    w->SetOutputs(&out);
    ASSERT_NE(w->Analyses, nullptr);
  }
  testing::ProjectFixture p;
  ResultsSide side;
  DataWindow* w = nullptr;
  Outputs out;
};

TEST_F(DataWindowAnalyses, AdvanceAnalysisPrintsAndExports) {
  // Set before the item fires, because triggering it runs the analysis straight away.
  w->Analyses->Group.TopRankPercent = 50;
  ASSERT_EQ(Item(w, "Ujiananalisis1"), w->Analyses->GroupAnalysisItem);
  w->Analyses->GroupAnalysisItem->trigger();
  GroupAnalysisWindow* a = w->Analyses->AnalysisWindow();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isVisible());
  EXPECT_EQ(a->windowTitle(), "Advance Analysis");
  // Ranked: sheet 3 (4 right), sheets 1 and 5 (3), sheet 2 (2), sheet 4 (none).
  const int jum = 4 + 3;
  // JUM sits after the three leading columns (No, ID, Secondary_ID) and the four item columns, at
  // index 7.
  EXPECT_EQ(Text(a->TableGrid, 0, jum), "JUM");
  std::vector<std::string> ids, counts;
  // Rows 2 to 6 hold the five sheets in rank order; 0001 and 0005 tie on 3 and keep their
  // catalogue order.
  for (int r = 2; r < 7; ++r) {
    ids.push_back(Text(a->TableGrid, r, 1));
    counts.push_back(Text(a->TableGrid, r, jum));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"0003", "0001", "0005", "0002", "0004"}));
  EXPECT_EQ(counts, (std::vector<std::string>{"4", "3", "3", "2", "0"}));
  const int summary = w->Analyses->Group.SummaryRow;
  EXPECT_EQ(Text(a->TableGrid, summary + 3, 2), "TK Soal");
  EXPECT_EQ(Text(a->TableGrid, summary + 3, 3), "0.80");  // item 1 right on 4 of 5 sheets
  testsupport::ExpectWholeTexts(a->TableGrid);  // "TK Atas", "Daya Pembeda", "100.00" whole

  Item(a, "Print1")->trigger();
  ASSERT_EQ(out.layouts.size(), 1u);
  EXPECT_EQ(out.layouts[0], (p.batch / "analysis.dtp").string());
  EXPECT_EQ(out.titles[0], p.templatePath);
  // StringGrid::Cell takes the column first, the reverse of GridView::item, so this is column 2 of
  // the summary row.
  EXPECT_EQ(out.previewed.Cell(2, summary), "TK Atas");

  Item(a, "Send2MSexcel1")->trigger();
  // The workbook name is appended to the template path as a string, not placed inside its folder.
  const std::filesystem::path book = p.templatePath + "analysis.xlsx";
  ASSERT_TRUE(std::filesystem::exists(book));
  const std::string cells = ReadWorkbook(book);
  EXPECT_NE(cells.find("No|ID|Secondary_ID|1|2|3|4|JUM|Nilai"), std::string::npos) << cells;
  // Sheet 3 is right on all four items, so JUM is 4 and Nilai is 100.00.
  EXPECT_NE(cells.find("3|0003|C|1|1|1|1|4|100.00"), std::string::npos) << cells;
  EXPECT_NE(cells.find("||TK Soal|0.80|"), std::string::npos) << cells;
}

TEST_F(DataWindowAnalyses, QuestionAnalysesShowTheirTables) {
  w->Analyses->QuestionAnalysisItem->trigger();
  QuestionAnalysisWindow* q1 = w->Analyses->QuestionWindow1();
  ASSERT_NE(q1, nullptr);
  EXPECT_TRUE(q1->isVisible());
  EXPECT_EQ(q1->windowTitle(), "Question Analysis");
  // Item 2 (key B): A three times, B twice, D once... of five sheets, and 100 % answered.
  EXPECT_EQ(Text(q1->TableGrid, 2, 4), "2");  // A
  // From the catalogue, item 2's answers are B, A, B, D, A: two A, two B and one D, over five
  // answered sheets.
  EXPECT_EQ(Text(q1->TableGrid, 2, 5), "2");  // B
  EXPECT_EQ(Text(q1->TableGrid, 2, 7), "1");  // D
  EXPECT_EQ(Text(q1->TableGrid, 2, 9), "100.00 %");
  testsupport::ExpectWholeTexts(q1->TableGrid);
  Item(q1, "Print1")->trigger();
  EXPECT_EQ(out.layouts.back(), "QuestionAnalysis.dtp");
  EXPECT_EQ(out.captions.back(), "Question Analysis");

  w->Analyses->ItemDifficultyItem->trigger();
  ItemDifficultyWindow* q2 = w->Analyses->QuestionWindow2();
  ASSERT_NE(q2, nullptr);
  EXPECT_EQ(q2->windowTitle(), "Question Analysis_Diff");
  EXPECT_EQ(Text(q2->TableGrid, 0, 10), "Tingkat Kesukaran");
  // Item 1 is right on 4 of 5 sheets, giving 0.80 in column 9 and 80.00 in column 4.
  EXPECT_EQ(Text(q2->TableGrid, 1, 9), "0.80");
  EXPECT_EQ(Text(q2->TableGrid, 1, 10), "Mudah");
  EXPECT_EQ(Text(q2->TableGrid, 1, 4), "80.00");
  testsupport::ExpectWholeTexts(q2->TableGrid);

  // A click on item 2's "A" filters the data view to the sheets that chose it.
  q2->FilterByOption(2, 4);
  // Row 2 is item 2 and column 4 is its option A, so the filter becomes column "2" with value "A",
  // and the data view moves to tab 1.
  EXPECT_EQ(side.State().Filters.Column, "2");
  EXPECT_EQ(side.State().Filters.Value, "A");
  EXPECT_EQ(w->DataViewTabs->currentIndex(), 1);
}

TEST_F(DataWindowAnalyses, ClassesGiveSubScoresAndFilterTheGroupAnalysis) {
  w->Analyses->SetClassificationItem->trigger();
  AnswerClassificationWindow* k = w->Analyses->ClassWindow();
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->isVisible());
  ClassificationState& classes = w->Analyses->Classes;
  // One header row sits above the four item rows.
  ASSERT_EQ(classes.Classes.RowCount(), 5);  // four items
  // C1: items 1 and 2; C2: items 3 and 4.
  classes.AddClass(1, "C2");
  // Each MouseDown/MouseUp pair drags down one class column (the first argument) over a range of
  // item rows: column 1 rows 1–2, then column 2 rows 3–4.
  classes.MouseDown(1, 1, true);
  classes.MouseUp(1, 2);
  classes.MouseDown(2, 3, true);
  classes.MouseUp(2, 4);
  // The state was changed directly, so the grid has to be redrawn by hand.
  k->Refresh();
  // C2's column marks item 4 on row 4 with its number padded to three characters.
  EXPECT_EQ(k->ClassGrid->item(4, 2)->text().toStdString(), "  4");
  testsupport::ExpectWholeTexts(k->ClassGrid);

  // Scores are percentages of this divisor: for example, 2 right of 4 gives 50.00.
  side.State().Divisor = "4";
  w->Analyses->ApplyClassificationItem->trigger();
  const std::string catalogue = testing::ReadAll(p.batch / "cbt_katalog.txt");
  // Sheet 0001 (ABAD) on group1, items 1–2: AB, 2 right, 0 wrong, 0 empty, Local 2/2 = 100.00,
  // Score 2/4 = 50.00. On group2 its wrong answer to item 3 shows as lower-case a, so 1 right, 1
  // wrong, 50.00 and 25.00.
  EXPECT_EQ(catalogue.substr(0, catalogue.find("\r\n")),
            "\"0001\",\"AB\",2,0,0,\"100.00\",\"50.00\",\"aD\",1,1,0,\"50.00\",\"25.00\"");
  EXPECT_EQ(testing::ReadAll(p.batch / "header_cbt_katalog.txt"),
            "ID\r\ngroup1\r\nT1\r\nF1\r\nEmpty1\r\nLocal1\r\nScore1\r\n"
            "group2\r\nT2\r\nF2\r\nEmpty2\r\nLocal2\r\nScore2\r\n");
  EXPECT_EQ(w->PageTabs->currentIndex(), 1);
  // The raw grid takes the sub-scores, each sheet its own line.
  const StringGrid& raw = side.State().RawGrid;
  int group1 = -1;
  for (int col = 0; col < raw.ColCount(); ++col) {
    const std::string& h = raw.Cell(col, 0);
    // The raw header carries a prefix before _group1, so only a name longer than seven characters
    // can match.
    if (h.size() > 7 && h.compare(h.size() - 7, 7, "_group1") == 0) group1 = col;
  }
  ASSERT_GE(group1, 0);
  EXPECT_EQ(raw.Cell(1, 1), "0001");
  EXPECT_EQ(raw.Cell(group1, 1), "AB");

  // The group analysis offers the classes while the classification window is shown.
  w->Analyses->GroupAnalysisItem->trigger();
  GroupAnalysisWindow* a = w->Analyses->AnalysisWindow();
  // Called directly so that the class list is filled now from the open classification window.
  a->FollowClassWindow();
  ASSERT_EQ(a->ClassList->count(), 2);
  EXPECT_EQ(a->ClassList->item(1)->text(), "C2");
  a->AnalyseClass(1);
  // C2 holds items 3 and 4. With three leading columns, item 1 is column 3 and is hidden, while
  // item 3 is column 5 and stays shown.
  EXPECT_TRUE(a->TableGrid->isColumnHidden(3));
  EXPECT_FALSE(a->TableGrid->isColumnHidden(5));
}

}  // namespace
}  // namespace qvr
