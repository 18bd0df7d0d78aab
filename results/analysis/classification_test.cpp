/*
 * Tests ClassificationState against a SmallClass fixture's data. They cover the sub-scores of one
 * class on one answer row, drag toggling of class membership, the popup's column edits with a save
 * and reload of the class file, rejection of malformed class files, and the fresh grid built from
 * the project's item count. Scores are compared as the formatted strings the catalogue carries, so
 * each expected value follows from the right, wrong, weight and divisor inputs set just before it.
 */
#include "results/analysis/classification.h"

#include <gtest/gtest.h>

#include "engine/core/tokens.h"
#include "results/analysis/analysis_fixture_test.h"

namespace qvr {
namespace {

using testing::ReadAll;
using testing::SmallClass;
using testing::WriteText;

// Twelve items in two classes: C1 items 1-10, C2 items 11-12.
struct TwelveItems : ::testing::Test {
  // The answer grid's two fixed rows are headings, so the one sheet under test sits in row 2, the
  // row Answers fills and Score reads; every item starts with weight 1.
  void SetUp() override {
    c.data.AnswerGrid.SetSize(12, 3);
    c.data.AnswerGrid.SetFixedRows(2);
    c.data.WeightRow.SetSize(12, 2);
    for (int i = 0; i < 12; ++i) c.data.WeightRow.SetCell(i, 0, "1");
    k.Classes.SetSize(3, 13);
    k.Classes.SetRowCells(0, {"No.", "C1", "C2"});
    for (int i = 1; i <= 12; ++i) {
      k.Classes.SetCell(0, i, std::to_string(i));
      k.Classes.SetCell(i <= 10 ? 1 : 2, i, "  " + std::to_string(i));
    }
    c.data.RightScore = "1";
    c.data.WrongScore = "0";
    // With right 1, wrong 0 and divisor 40, seven right answers give a test score of 7 x 1 x 100 /
    // 40 = 17.50.
    c.data.Divisor = "40";
  }
  void Answers(const std::vector<std::string>& cells) { c.data.AnswerGrid.SetRowCells(2, cells); }
  ClassSubScoreResult Score(int klass) {
    ClassSubScoreResult out;
    std::string error;
    // EXPECT rather than ASSERT, so a failure reports its reason and the test still receives a
    // result to check.
    EXPECT_TRUE(k.ClassSubScore(klass, 2, out, error)) << error;
    return out;
  }
  SmallClass c;
  ClassificationState k{c.data};
};

TEST_F(TwelveItems, SevenOfTenRight) {
  // Class 1 reads only the first ten cells: A to E, A and B are right, lower-case c and the
  // asterisk are wrong, and the blank is empty.
  Answers({"A", "B", "C", "D", "E", "A", "B", "c", "*", " ", "A", "B"});
  ClassSubScoreResult s = Score(1);
  EXPECT_EQ(s.answers, "ABCDEABc* ");
  EXPECT_EQ(s.right, 7);
  EXPECT_EQ(s.wrong, 2);
  EXPECT_EQ(s.empty, 1);
  EXPECT_EQ(s.items, 10);
  // The local score is 7 right of the 10 member items, as a percentage.
  EXPECT_EQ(s.classScore, "70.00");
  EXPECT_EQ(s.testScore, "17.50");
  // "Max Score=10" divides both.
  c.data.Options.MaxScore10 = true;
  s = Score(1);
  EXPECT_EQ(s.classScore, "7.00");
  EXPECT_EQ(s.testScore, "1.75");
  c.data.Options.MaxScore10 = false;
  // Points for wrong answers count in the integer sum: (2 x 7 - 1 x 2) x 100 / 40.
  c.data.RightScore = "2";
  c.data.WrongScore = "-1";
  s = Score(1);
  EXPECT_EQ(s.testScore, "30.00");
  // 60.00 equals the 12 points against the 20 that ten items at 2 points each could reach.
  EXPECT_EQ(s.classScore, "60.00");
}

TEST_F(TwelveItems, WeightsDecideWhichItemsCountAndHowBlanksCount) {
  Answers({"A", "B", " ", "", "xB", "a", "B", "c", "?", " ", "A", "B"});
  c.data.WeightRow.SetCell(1, 0, "0");   // item 2 out of the test
  c.data.WeightRow.SetCell(2, 0, " ");   // item 3 without weight: its blank is right
  c.data.WeightRow.SetCell(3, 0, "");    // item 4 too, an empty cell being a blank
  ClassSubScoreResult s = Score(1);
  // Item 2, with weight 0, drops out of both the answer string and the item count, leaving nine.
  EXPECT_EQ(s.answers, "A xBaBc? ");
  EXPECT_EQ(s.items, 9);
  // Right: A, blank (3), empty cell (4), B of "xB" (5), B (7); wrong: a, c; "?" counts in
  // none; blank 10 under a weight is empty.
  EXPECT_EQ(s.right, 5);
  EXPECT_EQ(s.wrong, 2);
  EXPECT_EQ(s.empty, 1);
  // 5 right of 9 counted items is 55.555..., shown with two decimals as 55.56.
  EXPECT_EQ(s.classScore, "55.56");
}

TEST_F(TwelveItems, DivisorConversionAndBadInputs) {
  Answers({"A", "B", "C", "D", "E", "A", "B", "c", "*", " ", "A", "B"});
  c.data.Divisor = "0";
  // A zero divisor empties only the test score; the local score is unaffected.
  EXPECT_EQ(Score(1).testScore, "");
  EXPECT_EQ(Score(1).classScore, "70.00");
  // An empty class scores 0.
  k.Classes.SetCell(2, 11, "");
  k.Classes.SetCell(2, 12, "");
  EXPECT_EQ(Score(2).items, 0);
  EXPECT_EQ(Score(2).classScore, "0.00");

  c.data.ConversionList = {"0=10", "7=55.5"};
  // The right count 7 is looked up in the list, and its value 55.5 replaces both scores of class
  // 1; the empty class 2 looks up 0 and gets 10 as its test score only.
  EXPECT_EQ(Score(1).testScore, "55.50");
  EXPECT_EQ(Score(1).classScore, "55.50");
  EXPECT_EQ(Score(2).testScore, "10.00");
  EXPECT_EQ(Score(2).classScore, "0.00");
  c.data.ConversionList = {"0=10"};
  ClassSubScoreResult out;
  std::string error;
  // Without an entry for the count 7, the call fails and the error names that count.
  EXPECT_FALSE(k.ClassSubScore(1, 2, out, error));
  EXPECT_NE(error.find("7"), std::string::npos);
  c.data.ConversionList.clear();
  c.data.RightScore = "x";
  EXPECT_FALSE(k.ClassSubScore(1, 2, out, error));
  // A score input that is not a whole number makes the call fail, and the error quotes the input.
  EXPECT_NE(error.find("'x'"), std::string::npos);
}

TEST(ClassGrid, DraggingTogglesOneClassPerItem) {
  SmallClass c;
  ClassificationState k(c.data);
  k.Classes.SetSize(3, 11);
  k.Classes.SetRowCells(0, {"No.", "C1", "C2"});
  k.Classes.SetCell(1, 5, "  5");  // item 5 belongs to C1
  k.MouseDown(2, 3, true);
  // Rows 3 to 7 of column C2 toggle; row 5 stays blank because item 5 already has a mark in C1.
  k.MouseUp(2, 7);
  std::vector<std::string> c2;
  for (int r = 1; r <= 10; ++r) c2.push_back(k.Classes.Cell(2, r));
  EXPECT_EQ(c2, (std::vector<std::string>{"", "", "  3", "  4", "", "  6", "  7", "", "", ""}));
  // Upward, the same rows: the marks go again; item 5 stays in C1.
  k.MouseDown(2, 7, true);
  k.MouseUp(2, 3);
  // Dragging upward covers the same rows, so toggling removes each mark set before.
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(k.Classes.Cell(2, r), "") << r;
  EXPECT_EQ(k.Classes.Cell(1, 5), "  5");
  // The right button only selects.
  k.MouseDown(2, 2, false);
  k.MouseUp(2, 2);
  EXPECT_EQ(k.Classes.Cell(2, 2), "");
  k.MouseMove(2, 4);
  // The pointer text is the row number, two blanks and the class name of the column.
  EXPECT_EQ(k.PointerText, "4  C2");
}

TEST(ClassGrid, InsertAddDeleteRename) {
  SmallClass c;
  ClassificationState k(c.data);
  k.Classes.SetSize(3, 3);
  k.Classes.SetRowCells(0, {"No.", "C1", "C2"});
  k.Classes.SetRowCells(1, {"1", "  1", ""});
  k.Classes.SetRowCells(2, {"2", "", "  2"});
  EXPECT_EQ(ClassificationState::InsertClassProposal(1), "C1");
  EXPECT_EQ(ClassificationState::AddClassProposal(1), "C2");
  // Inserting at 1 puts the new class before C1 and gives it a blank cell in every item row.
  k.InsertClass(1, "New");
  EXPECT_EQ(k.Classes.Row(0), (std::vector<std::string>{"No.", "New", "C1", "C2"}));
  EXPECT_EQ(k.Classes.Row(1), (std::vector<std::string>{"1", "", "  1", ""}));
  k.AddClass(3, "Last");
  EXPECT_EQ(k.Classes.Row(0), (std::vector<std::string>{"No.", "New", "C1", "C2", "Last"}));
  k.DeleteClass(2);
  EXPECT_EQ(k.Classes.Row(0), (std::vector<std::string>{"No.", "New", "C2", "Last"}));
  EXPECT_EQ(k.Classes.Row(2), (std::vector<std::string>{"2", "", "  2", ""}));
  k.RenameClass(1, "Algebra, basic");
  k.DeleteClass(0);  // the item numbers stay
  EXPECT_EQ(k.Classes.Row(0), (std::vector<std::string>{"No.", "Algebra, basic", "C2", "Last"}));

  const fs::path file = c.project.dir / "mine.cls";
  ASSERT_TRUE(k.SaveClassFile(file));
  // Fields are comma text: the name containing a comma and the mark cell with leading blanks are
  // quoted, and each row ends in CR LF.
  EXPECT_EQ(ReadAll(file), "No.,\"Algebra, basic\",C2,Last\r\n1,,,\r\n2,,\"  2\",\r\n");
  // Saving makes this file the current class file, shown as its path followed by five blanks.
  EXPECT_EQ(k.ClassText, file.string() + "     ");
  ClassificationState again(c.data);
  ASSERT_TRUE(again.LoadClassFile(file));
  EXPECT_EQ(again.Classes.Row(0), k.Classes.Row(0));
  // Compared trimmed, so the check holds whatever blanks the loaded mark keeps.
  EXPECT_EQ(Trim(again.Classes.Cell(2, 2)), "2");
  EXPECT_EQ(Trim(again.Classes.Cell(1, 2)), "");
}

TEST(ClassFile, BadLinesLeaveTheGridAsItWas) {
  SmallClass c;
  ClassificationState k(c.data);
  const fs::path file = c.project.dir / "bad.cls";
  const std::vector<std::string> before = k.Classes.Row(0);
  struct Case {
    const char* text;
    const char* where;
  } cases[] = {
      {"No.,C1,C2\r\n1,\"  1\",\r\n2,\r\n", "line 3"},           // short
      {"No.,C1\r\n1,\r\n7,\r\n", "line 3"},                     // item 7 where 2 belongs
      {"No.,C1\r\n1,\"  4\"\r\n", "line 2"},                    // a mark naming another item
      {"No.,C1\r\nx,\r\n", "line 2"},
  };
  for (const Case& t : cases) {
    c.host.messages.clear();
    WriteText(file, t.text);
    // Each malformed file fails with exactly one message naming the file and the offending line,
    // and the grid keeps its single heading row.
    EXPECT_FALSE(k.LoadClassFile(file)) << t.text;
    ASSERT_EQ(c.host.messages.size(), 1u) << t.text;
    EXPECT_NE(c.host.messages[0].find(file.string()), std::string::npos);
    EXPECT_NE(c.host.messages[0].find(t.where), std::string::npos) << c.host.messages[0];
    EXPECT_EQ(k.Classes.Row(0), before);
    EXPECT_EQ(k.Classes.RowCount(), 1);
  }
  c.host.messages.clear();
  // A missing file fails silently, unlike a malformed one.
  EXPECT_FALSE(k.LoadClassFile(c.project.dir / "none.cls"));
  EXPECT_TRUE(c.host.messages.empty());
}

TEST(ClassFile, ProjectItemCountAndFreshGrid) {
  SmallClass c;
  ClassificationState k(c.data);
  const std::string tpl = c.project.templatePath;
  k.OpenClasses(tpl);
  ASSERT_EQ(c.host.messages.size(), 1u);
  // With no class file and no item header, the header path is reported and the grid stays a
  // disabled heading row.
  EXPECT_EQ(c.host.messages[0], (c.project.batch / "header_full_katalog.txt").string() + "  Not Found");
  EXPECT_EQ(k.Classes.RowCount(), 1);
  EXPECT_FALSE(k.GridEnabled);

  // The file is written in a different letter case from the name reported above, and the count
  // that follows still finds it.
  WriteText(c.project.batch / "header_Full_katalog.txt", "ID\r\nNAME\r\n");
  c.host.messages.clear();
  EXPECT_EQ(k.CountProjectItems(tpl), 0);
  // A header with only ID and NAME lines names no answer object, so the count is 0 and the message
  // says so.
  EXPECT_EQ(c.host.messages, (std::vector<std::string>{"No Obyek Answer"}));

  // J1 down 5, X (between the answer objects, unknown: 1), J2 across 4, J3 a checklist,
  // J4 in another direction repeats the 1 before it.
  WriteText(tpl,
            "[Global]\r\npagetype=1\r\n[J1]\r\ntype=0\r\nhorizontal=1\r\nrow=5\r\ncol=4\r\n"
            "[J2]\r\ntype=0\r\nhorizontal=0\r\nrow=9\r\ncol=4\r\n[J3]\r\ntype=8\r\nhorizontal=0\r\ncol=6\r\n"
            "[J4]\r\ntype=0\r\nhorizontal=2\r\nrow=7\r\n");
  WriteText(c.project.batch / "header_Full_katalog.txt", "ID\r\nj1\r\nX\r\nJ2\r\nJ3\r\nJ4\r\nNAME\r\n");
  c.host.messages.clear();
  // The header line "j1" still matches section J1, and the sum of 12 items produces twelve item
  // rows below the heading.
  EXPECT_EQ(k.CountProjectItems(tpl), 5 + 1 + 4 + 1 + 1);
  k.OpenClasses(tpl);
  EXPECT_TRUE(c.host.messages.empty());
  EXPECT_EQ(k.Classes.RowCount(), 13);
  EXPECT_EQ(k.Classes.Row(0), (std::vector<std::string>{"No.", "C1"}));
  EXPECT_EQ(k.Classes.Cell(0, 12), "12");
  EXPECT_TRUE(k.GridEnabled);
  EXPECT_EQ(k.ClassText, (c.project.dir / "exam.cls").string() + "     ");

  // A saved class file is loaded instead.
  WriteText(c.project.dir / "exam.cls", "No.,Alg\r\n1,\"  1\"\r\n");
  k.OpenClasses(tpl);
  // The saved file's two rows replace the thirteen-row fresh grid.
  EXPECT_EQ(k.Classes.RowCount(), 2);
  EXPECT_EQ(k.Classes.Cell(1, 0), "Alg");
}

}  // namespace
}  // namespace qvr
