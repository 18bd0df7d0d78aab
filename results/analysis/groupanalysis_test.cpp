#include "results/analysis/groupanalysis.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/tokens.h"
#include "results/analysis/analysis_fixture_test.h"

namespace qvr {
namespace {

using testing::ReadAll;
using testing::SmallClass;

TEST(ItemGroupSize, ExtendedPrecisionPutsDecimalHalvesJustBelow) {
  struct Case {
    int p, n, g;
  } cases[] = {{30, 5, 1},  {30, 15, 4}, {30, 25, 7}, {30, 10, 3}, {25, 2, 0}, {25, 6, 2},
               {25, 10, 2}, {50, 5, 2},  {0, 10, 0},  {50, 0, 0},  {30, 40, 12}, {25, 40, 10}};
  for (const Case& c : cases) EXPECT_EQ(ItemGroupSize(c.p, c.n), c.g) << "P " << c.p << " N " << c.n;
}

// Five sheets, four items; sheet 4 left item 2 empty ("-"). Sheets 1 and 5 both have three
// right and meet at the cut of a 50 % group (G 2): the sorter puts row "1" before "5".
struct FiveSheets : ::testing::Test {
  void SetUp() override {
    c.SetGrids({"A", "B", "C", "D"}, {{"0001", {"A", "B", "c", "D"}},
                                      {"0002", {"A", "b", "c", "D"}},
                                      {"0003", {"A", "B", "C", "D"}},
                                      {"0004", {"a", " ", "c", "d"}},
                                      {"0005", {"A", "b", "C", "D"}}});
    c.WriteTrueFalse({"0001ABcD", "0002AbcD", "0003ABCD", "0004a-cd", "0005AbCD"});
  }
  std::vector<std::string> Row(const GroupAnalysisState& g, int r) { return g.Table.Row(r); }
  SmallClass c;
  GroupAnalysisState g{c.data};
};

TEST_F(FiveSheets, RanksSheetsAndComputesTheGroupSummaries) {
  g.TopRankPercent = 50;
  ASSERT_TRUE(g.AnalyseAllItems());
  EXPECT_EQ(g.GroupSize, 2);
  EXPECT_EQ(g.AnalysedSheetCount, 5);
  using V = std::vector<std::string>;
  EXPECT_EQ(Row(g, 0), (V{"No", "ID", "Secondary_ID", "1", "2", "3", "4", "JUM", "Nilai"}));
  EXPECT_EQ(Row(g, 1), (V{" ", " ", "Key", "A", "B", "C", "D", " ", " "}));
  // Highest first; the tie of sheets 1 and 5 in the order of their rows' text.
  EXPECT_EQ(Row(g, 2), (V{"3", "0003", "N3", "1", "1", "1", "1", "4", "100.00"}));
  EXPECT_EQ(Row(g, 3), (V{"1", "0001", "N1", "1", "1", "0", "1", "3", "75.00"}));
  EXPECT_EQ(Row(g, 4), (V{"5", "0005", "N5", "1", "0", "1", "1", "3", "75.00"}));
  EXPECT_EQ(Row(g, 5), (V{"2", "0002", "N2", "1", "0", "0", "1", "2", "50.00"}));
  EXPECT_EQ(Row(g, 6), (V{"4", "0004", "N4", "0", "-", "0", "0", "0", "0.00"}));
  // Upper group: sheets 3 and 1; lower group: sheets 2 and 4.
  EXPECT_EQ(g.SummaryRow, 8);
  EXPECT_EQ(g.Table.RowCount(), 7 + 11);
  EXPECT_EQ(Row(g, 7), V(9, ""));
  EXPECT_EQ(Row(g, 8), (V{"", "", "TK Atas", "1.00", "1.00", "0.50", "1.00", "", ""}));
  EXPECT_EQ(Row(g, 9), (V{"", "", "TK Bawah", "0.50", "0.00", "0.00", "0.50", "", ""}));
  EXPECT_EQ(Row(g, 10), (V{"", "", "Daya Pembeda", "0.50", "1.00", "0.50", "0.50", "", ""}));
  EXPECT_EQ(Row(g, 11), (V{"", "", "TK Soal", "0.80", "0.40", "0.40", "0.80", "", ""}));

  std::vector<std::string> summary;
  g.GetSummaryRows(summary);
  ASSERT_EQ(summary.size(), 4u);
  EXPECT_EQ(summary[0], "\"TK Atas\",\"1.00\",\"1.00\",\"0.50\",\"1.00\",\"\",\"\"");
  EXPECT_EQ(summary[3].rfind("\"TK Soal\",", 0), 0u);
}

TEST_F(FiveSheets, GroupOfOneAndNoGroup) {
  g.TopRankPercent = 30;  // G 1: sheet 3 above, sheet 4 below
  ASSERT_TRUE(g.AnalyseAllItems());
  EXPECT_EQ(g.Table.Cell(3, g.SummaryRow), "1.00");
  EXPECT_EQ(g.Table.Cell(3, g.SummaryRow + 1), "0.00");
  g.TopRankPercent = 0;  // no group: nothing to divide by, the difficulty still shown
  ASSERT_TRUE(g.AnalyseAllItems());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(g.Table.Cell(3, g.SummaryRow + k), "");
  EXPECT_EQ(g.Table.Cell(2, g.SummaryRow), "TK Atas");
  EXPECT_EQ(g.Table.Cell(3, g.SummaryRow + 3), "0.80");
}

TEST_F(FiveSheets, AClassHidesTheOtherItems) {
  // Class column 2 ("C2") holds items 2 and 3; the grid stops at item 3, so item 4 lies
  // beyond the filter.
  StringGrid classes(3, 4);
  classes.SetRowCells(0, {"No.", "C1", "C2"});
  classes.SetRowCells(1, {"1", "  1", ""});
  classes.SetRowCells(2, {"2", "", "  2"});
  classes.SetRowCells(3, {"3", "", "  3"});
  g.TopRankPercent = 50;
  ASSERT_TRUE(g.AnalyseClass(1, classes));
  EXPECT_FALSE(g.IsItemSelected(1));
  EXPECT_TRUE(g.IsItemSelected(2));
  EXPECT_FALSE(g.IsItemSelected(4));
  // JUM and Nilai count items 2 and 3 only: sheet 3 (2 right) first, then 1 and 5 (1 each,
  // by row text), then 2 and 4 (none).
  using V = std::vector<std::string>;
  EXPECT_EQ(g.Table.Row(2), (V{"3", "0003", "N3", "", "1", "1", "", "2", "100.00"}));
  EXPECT_EQ(g.Table.Row(3), (V{"1", "0001", "N1", "", "1", "0", "", "1", "50.00"}));
  EXPECT_EQ(g.Table.Row(6), (V{"4", "0004", "N4", "", "-", "0", "", "0", "0.00"}));
  EXPECT_EQ(g.Table.Row(g.SummaryRow), (V{"", "", "TK Atas", "", "1.00", "0.50", "", "", ""}));
  EXPECT_EQ(g.Table.Row(g.SummaryRow + 3), (V{"", "", "TK Soal", "", "0.40", "0.40", "", "", ""}));
  EXPECT_EQ(g.Table.ColWidth(3), -1);
  EXPECT_EQ(g.Table.ColWidth(6), -1);
  EXPECT_GT(g.Table.ColWidth(4), 0);

  // A class whose items the file does not reach: JUM 0, no percentage.
  StringGrid far(2, 1);
  far.SetRowCells(0, {"No.", "Far"});
  ASSERT_TRUE(g.AnalyseClass(0, far));
  EXPECT_EQ(g.Table.Cell(7, 2), "0");
  EXPECT_EQ(g.Table.Cell(8, 2), "");
}

TEST_F(FiveSheets, KeyRowByCodeAndShortIds) {
  c.data.ReportAnswerGrid.SetRowCells(1, {"AB", "BC", "CD", "DA"});
  c.data.ByCodeVisible = c.data.ByCodeChecked = true;
  c.data.SelectedCodeIndex = 2;
  // Sheet 2's ID was read one digit short: its own ID is cut, not the others' length.
  c.data.ReportIdGrid.SetCell(1, 3, "002");
  c.WriteTrueFalse({"0001ABcD", "002AbcD", "0003ABCD", "0004a-cd", "0005AbCD"});
  ASSERT_TRUE(g.AnalyseAllItems());
  using V = std::vector<std::string>;
  EXPECT_EQ(g.Table.Row(1), (V{" ", " ", "Key", "B", "C", "D", "A", " ", " "}));
  EXPECT_EQ(g.Table.Row(5), (V{"2", "002", "N2", "1", "0", "0", "1", "2", "50.00"}));
  c.data.ByCodeVisible = false;  // a hidden box does not count
  ASSERT_TRUE(g.AnalyseAllItems());
  EXPECT_EQ(g.Table.Cell(3, 1), "AB");
}

TEST_F(FiveSheets, MissingFileLeavesTheLastAnalysis) {
  g.TopRankPercent = 50;
  ASSERT_TRUE(g.AnalyseAllItems());
  const std::string before = g.Table.RowText(2);
  const int rows = g.Table.RowCount();
  fs::remove(c.project.batch / "TrueFalse.txt");
  EXPECT_FALSE(g.AnalyseAllItems());
  ASSERT_EQ(c.host.messages.size(), 1u);
  EXPECT_NE(c.host.messages[0].find("TrueFalse.txt"), std::string::npos);
  EXPECT_EQ(g.Table.RowCount(), rows);
  EXPECT_EQ(g.Table.RowText(2), before);
}

// The analysis reads TrueFalse.txt as it stands: straight after it was written from the
// report grids, and again after another program changed it (same length, other marks).
TEST_F(FiveSheets, ReadsTrueFalseAsTheFileStands) {
  g.TopRankPercent = 50;
  ASSERT_TRUE(c.data.SaveResultEvaluation());
  const fs::path file = c.project.batch / "TrueFalse.txt";
  using V = std::vector<std::string>;
  const std::string written = ReadAll(file);
  EXPECT_EQ(written.substr(0, 30), "0001ABcD\r\n0002AbcD\r\n0003ABCD\r\n");
  ASSERT_TRUE(g.AnalyseAllItems());
  EXPECT_EQ(g.TrueFalseLines, SplitLines(written));
  EXPECT_EQ(g.Table.Row(2), (V{"3", "0003", "N3", "1", "1", "1", "1", "4", "100.00"}));

  // Sheet 4 now has every item right, sheet 3 none; one line break is "\n" alone.
  c.WriteTrueFalse({"0001ABcD", "0002AbcD", "0003abcd", "0004ABCD"});
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "0005AbCD\n";
  }
  ASSERT_TRUE(g.AnalyseAllItems());
  EXPECT_EQ(g.TrueFalseLines, (V{"0001ABcD", "0002AbcD", "0003abcd", "0004ABCD", "0005AbCD"}));
  EXPECT_EQ(g.Table.Row(2), (V{"4", "0004", "N4", "1", "1", "1", "1", "4", "100.00"}));
  EXPECT_EQ(g.Table.Row(6), (V{"3", "0003", "N3", "0", "0", "0", "0", "0", "0.00"}));

  // Written again, then removed: the analysis reports it and keeps what it showed.
  ASSERT_TRUE(c.data.SaveResultEvaluation());
  fs::remove(file);
  EXPECT_FALSE(g.AnalyseAllItems());
  EXPECT_EQ(g.Table.Row(2), (V{"4", "0004", "N4", "1", "1", "1", "1", "4", "100.00"}));
}

TEST_F(FiveSheets, OneSheetTakesItsOwnIdLength) {
  c.SetGrids({"A", "B"}, {{"12345", {"A", "b"}}});
  c.WriteTrueFalse({"12345Ab"});
  ASSERT_TRUE(g.AnalyseAllItems());
  using V = std::vector<std::string>;
  EXPECT_EQ(g.Table.Row(2), (V{"1", "12345", "N1", "1", "0", "1", "50.00"}));
  // One sheet, 30 %: no group.
  EXPECT_EQ(g.Table.Cell(3, g.SummaryRow), "");
  EXPECT_EQ(g.Table.Cell(3, g.SummaryRow + 3), "1.00");
}

TEST_F(FiveSheets, NoSheetsLeavesTheSummariesEmpty) {
  c.SetGrids({"A", "B"}, {});
  c.WriteTrueFalse({});
  ASSERT_TRUE(g.AnalyseAllItems());
  EXPECT_EQ(g.AnalysedSheetCount, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g.Table.Cell(3, g.SummaryRow + k), "");
}

TEST_F(FiveSheets, CsvExportsAndPrint) {
  testing::RecordingOutputs& out = c.outputs;
  g.SetOutputs(&out);
  ASSERT_TRUE(g.AnalyseAllItems());
  const std::string path = g.WriteAnalysisCsv();
  EXPECT_EQ(path, (c.project.dir / "qanalysis.csv").string());
  const std::string csv = ReadAll(path);
  EXPECT_EQ(csv.rfind("No,ID,Secondary_ID,1,2,3,4,JUM,Nilai\r\n\" \",\" \",Key,A,B,C,D,\" \",\" \"\r\n", 0), 0u);
  const std::string tail = ",,,,\r\n,,,,\r\n,,,,\r\n,,,,\r\n,,,,\r\n";
  ASSERT_GE(csv.size(), tail.size());
  EXPECT_EQ(csv.substr(csv.size() - tail.size()), tail);
  EXPECT_NE(csv.find("\r\n,,\"TK Atas\",1.00,"), std::string::npos);

  // Text and custom exports only while the custom program is set.
  fs::remove(path);
  g.CustomExport = "  ";
  EXPECT_FALSE(g.ExportAnalysisAsText());
  EXPECT_FALSE(g.SendAnalysisToCustomProgram());
  EXPECT_FALSE(fs::exists(path));
  std::vector<std::vector<std::string>> started;
  g.StartProgram = [&](const std::string& program, const std::vector<std::string>& args) {
    started.push_back({program});
    started.back().insert(started.back().end(), args.begin(), args.end());
    return true;
  };
  g.CustomExport = "my viewer";
  EXPECT_TRUE(g.ExportAnalysisAsText());
  EXPECT_EQ(out.opened, (std::vector<std::string>{path}));
  EXPECT_TRUE(g.SendAnalysisToCustomProgram());
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"my viewer", path}}));

  g.PrintAnalysis();
  EXPECT_EQ(out.titles, (std::vector<std::string>{c.project.templatePath}));
  EXPECT_EQ(out.layouts, (std::vector<std::string>{(c.project.batch / "analysis.dtp").string()}));
  EXPECT_EQ(out.captions, (std::vector<std::string>{""}));
  EXPECT_EQ(out.previewed.Cell(2, g.SummaryRow), "TK Atas");
  EXPECT_TRUE(g.SendAnalysisToWorkbook());
  EXPECT_EQ(out.workbooks, (std::vector<std::string>{c.project.templatePath + "analysis.csv"}));
}

TEST(GroupAnalysisClassList, FollowsTheClassHeaderWhileShown) {
  testing::RecordingHost host;
  DataWindowState data(&host);
  GroupAnalysisState g(data);
  StringGrid classes(3, 2);
  classes.SetRowCells(0, {"No.", "Algebra", "C2"});
  EXPECT_FALSE(g.FollowClassWindow(classes, false));
  EXPECT_TRUE(g.FollowClassWindow(classes, true));
  EXPECT_EQ(g.ClassNames, (std::vector<std::string>{"Algebra", "C2"}));
  EXPECT_TRUE(g.ClassListVisible);
  EXPECT_EQ(g.ClassListWidth, (7 + 3) * 2 * 8);
  EXPECT_FALSE(g.FollowClassWindow(classes, true));  // unchanged
  classes.SetCell(2, 0, "Geometry");
  EXPECT_TRUE(g.FollowClassWindow(classes, true));
  EXPECT_EQ(g.ClassNames.back(), "Geometry");
}

}  // namespace
}  // namespace qvr
