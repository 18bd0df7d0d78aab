/*
 * Tests the Data window's commands on a DataWindowState filled in memory: filters of the result
 * and raw grids, linked sorting and column fitting, popup state, scan image lookup, previews and
 * exports, HTML score pages and the question answer analysis. RecordingOutputs implements
 * DataCommandOutputs by keeping every path, caption and grid handed to it, so each test checks
 * what a command would show or write without any window. FillExam builds the three linked result
 * grids as a scored examination has them, and most tests start from it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "results/commands/datacommands.h"
#include "results/commands/datafilters.h"
#include "results/commands/htmlpages.h"
#include "results/data/datastate.h"
#include "results/data/gridsort.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;

// Records what the commands hand on.
class RecordingOutputs : public DataCommandOutputs {
 public:
  void SetReportTemplatePath(const std::string& p) override { templatePath = p; }
  void SetReportTitle(const std::string& t) override { title = t; }
  // Stores layout and caption joined by "|" and keeps only the last grid; ExportGridToHtml
  // overwrites the same lastGrid.
  void PreviewGrid(const std::string& layout, const std::string& caption, const StringGrid& grid) override {
    previews.push_back(layout + "|" + caption);
    lastGrid = grid;
  }
  void PreviewGridPair(const std::string&, const StringGrid& left, const StringGrid& right) override {
    pairLeft = left;
    pairRight = right;
    ++pairs;
  }
  // Always reports success, so failed exports are not exercised through this class.
  bool ExportGridToXlsx(const StringGrid&, const std::string& name) override {
    exports.push_back(name);
    return true;
  }
  // Joins link folder, picture folder and name with "|", the form the link export checks compare
  // against.
  bool ExportGridToHtml(const StringGrid& grid, const std::string& link, const std::string& pict,
                        const std::string& name) override {
    exports.push_back(link + "|" + pict + "|" + name);
    lastGrid = grid;
    return true;
  }
  void SetLandscape(bool on) override { landscape = on; }
  void OpenFile(const std::string& path) override { opened.push_back(path); }
  std::vector<std::string> SheetList() const override { return sheets; }
  void ShowSheet(int index) override { shown.push_back(index); }

  std::string templatePath, title;
  std::vector<std::string> previews, exports, opened, sheets;
  std::vector<int> shown;
  StringGrid lastGrid, pairLeft, pairRight;
  int pairs = 0;
  // Starts true so a test can see a command turn landscape off.
  bool landscape = true;
};

// One sheet's cells in order: ID, secondary name, right and wrong counts, score, code, and one
// answer letter per item.
struct Sheet {
  std::string id, name, right, wrong, score, code, answers;
};

// An examination's result grids: a heading row and a key row, then one row per sheet.
void FillExam(DataWindowState& d, const std::vector<Sheet>& sheets, const std::string& key,
              int fixedRows = 2) {
  // IdGrid has 4 columns, ScoreGrid 5 and AnswerGrid one per key letter; each has fixedRows
  // heading rows plus one row per sheet.
  const int items = static_cast<int>(key.size());
  const int rows = fixedRows + static_cast<int>(sheets.size());
  d.IdGrid.SetSize(4, rows);
  d.IdGrid.SetFixedRows(fixedRows);
  d.IdGrid.SetRowText(0, "No,ID,Secondary_ID,\"Image Name\"");
  d.ScoreGrid.SetSize(5, rows);
  d.ScoreGrid.SetFixedRows(fixedRows);
  d.ScoreGrid.SetRowText(0, "True,False,Score,Code,Empty");
  d.AnswerGrid.SetSize(items, rows);
  d.AnswerGrid.SetFixedRows(fixedRows);
  for (int c = 0; c < items; ++c) {
    // Row 0 numbers the items from 1; row 1 holds the key only with two fixed rows, so a one-row
    // layout has no key row.
    d.AnswerGrid.SetCell(c, 0, std::to_string(c + 1));
    if (fixedRows > 1) d.AnswerGrid.SetCell(c, 1, std::string(1, key[static_cast<size_t>(c)]));
  }
  for (size_t i = 0; i < sheets.size(); ++i) {
    const int r = fixedRows + static_cast<int>(i);
    const Sheet& s = sheets[i];
    // Sheet rows are numbered from 1 and named image1.gif, image2.gif and so on, which the scan
    // lookup tests rely on.
    d.IdGrid.SetRowCells(r, {std::to_string(i + 1), s.id, s.name, "image" + std::to_string(i + 1) + ".gif"});
    d.ScoreGrid.SetRowCells(r, {s.right, s.wrong, s.score, s.code, "0"});
    // An answer string shorter than the key leaves the remaining item cells as SetSize left them.
    for (int c = 0; c < items && c < static_cast<int>(s.answers.size()); ++c)
      d.AnswerGrid.SetCell(c, r, std::string(1, s.answers[static_cast<size_t>(c)]));
  }
  // The side-by-side grid and the filter column lists are built last, from the finished grids.
  d.PageType = "1";
  d.BuildTempGrid();
  FillFilterColumnLists(d);
}

// Cells of one column below the fixed rows, top to bottom.
std::vector<std::string> Column(const StringGrid& g, int col) {
  std::vector<std::string> out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out.push_back(g.Cell(col, r));
  return out;
}

TEST(MatchFilter, ComparesAsTextOrNumber) {
  struct Case {
    const char* value;
    const char* operand;
    const char* op;
    bool number;
    bool want;
  };
  // In number mode any value or operand that is not a number fails, even with <> ("abc" <> "1"),
  // and an empty value fails too. In text mode = and <> ignore case and the spaces around the
  // value (" A " = "a"), like finds the operand anywhere in the value, and an unknown operator
  // such as ? matches nothing.
  const Case cases[] = {
      {"60", "60", ">=", true, true},       {"59.5", "60", ">=", true, false},
      {"100", "60", ">=", true, true},      {"100", "60", ">=", false, false},  // as text "1" < "6"
      {"", "60", ">=", true, false},        {"abc", "60", "<", true, false},
      {"60", "abc", "=", true, false},      {" A ", "a", "=", false, true},
      {"AB12C", "b12", "like", false, true}, {"123", "2", "like", true, true},
      {"x1", "1", "like", true, false},     {"B", "a", "<>", false, true},
      {"a", "A", "<>", false, false},       {"60", "60.00", "<>", false, false},
      {"60", "61", "<>", true, true},       {"abc", "1", "<>", true, false},
      {"b", "a", ">", false, true},         {"a", "b", "<=", false, true},
      {"a", "a", "?", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchFilter(c.value, c.operand, c.op, c.number), c.want)
        << c.value << " " << c.op << " " << c.operand << (c.number ? " number" : " text");
}

TEST(DataViewFilter, SelectsSheetsByColumnOperatorAndValue) {
  RecordingHost host;
  DataWindowState d(&host);
  FillExam(d,
           {{"AB12", "Ann", "3", "0", "75.00", "A", "ABC"},
            {"0099", "Bob", "2", "1", "", "B", "ABa"},
            {"x120", "Cy", "1", "2", "60.00", "B", "CCA"},
            {"0077", "Di", "0", "3", "20.00", "A", "DDD"}},
           "ABC");
  // The filter columns list the ID, score and item headings in grid order, without Image Name: 3 +
  // 5 + 3 = 11 entries.
  ASSERT_EQ(d.Filters.ColumnItems,
            (std::vector<std::string>{"No", "ID", "Secondary_ID", "True", "False", "Score", "Code",
                                      "Empty", "1", "2", "3"}));
  struct Case {
    const char* column;
    const char* op;
    const char* value;
    bool number;
    bool byCode;
    std::vector<std::string> ids;
  };
  // Worked: Score >= 60 keeps 75.00 and 60.00 and drops 20.00. Item 3 answers are C, a, A, D, so =
  // a keeps Bob and Cy whatever the case and <> a keeps the other two. With byCode only code B
  // sheets (Bob, Cy) are tried: item 1 is A for Bob and C for Cy, so = A keeps 0099 alone. Column
  // names match in any case, as "id" shows.
  const Case cases[] = {
      {"Score", ">=", "60", true, false, {"AB12", "x120"}},  // the empty score is left out
      {"id", "like", "B12", false, false, {"AB12"}},
      {"ID", "like", "12", false, false, {"AB12", "x120"}},
      {"3", "=", "a", false, false, {"0099", "x120"}},
      {"3", "<>", "a", false, false, {"AB12", "0077"}},
      {"Secondary_ID", "=", "cy", false, false, {"x120"}},
      {"Score", ">=", "abc", true, false, {}},
      {"1", "=", "Z", false, false, {}},
      {"3", "=", "a", false, true, {"0099", "x120"}},
      {"1", "=", "A", false, true, {"0099"}},
  };
  // SelectedCode only matters for the cases with byCode set.
  d.SelectedCode = "B";
  for (const Case& c : cases) {
    d.Filters.Column = c.column;
    d.Filters.Operator = c.op;
    d.Filters.Value = c.value;
    d.Filters.AsNumber = c.number;
    d.ByCodeChecked = c.byCode;
    ASSERT_TRUE(FilterDataView(d)) << c.column;
    const StringGrid& f = d.FilterGrid;
    // Every result keeps the side-by-side heading as row 0, and column 3 reports width -1.
    EXPECT_EQ(f.Row(0), d.SideBySideGrid.Row(0));
    EXPECT_EQ(f.ColWidth(3), -1);
    if (c.ids.empty()) {
      // The heading and one empty row.
      EXPECT_EQ(f.RowCount(), 2) << c.column << c.op << c.value;
      // Eleven commas make twelve empty cells: the 4 ID, 5 score and 3 item columns.
      EXPECT_EQ(f.RowText(1), std::string(11, ','));
      continue;
    }
    EXPECT_EQ(f.FixedRows(), 1);
    std::vector<std::string> ids, numbers;
    for (int r = 1; r < f.RowCount(); ++r) {
      ids.push_back(f.Cell(1, r));
      numbers.push_back(f.Cell(0, r));
    }
    EXPECT_EQ(ids, c.ids) << c.column << " " << c.op << " " << c.value;
    // Matches are renumbered from 1 in column 0, so the last number equals the match count.
    EXPECT_EQ(numbers.front(), "1");
    EXPECT_EQ(numbers.back(), std::to_string(c.ids.size()));
  }
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(d.Filters.FilterPageShown);

  // An unknown column name makes the filter fail with one message naming it.
  d.Filters.Column = "abc";
  EXPECT_FALSE(FilterDataView(d));
  EXPECT_EQ(host.messages, std::vector<std::string>{"abc   UnKnown"});
}

TEST(RawFilter, HonoursTheCodeThroughTheRawCodeColumn) {
  RecordingHost host;
  DataWindowState d(&host);
  // A heading and three sheets, with KCODE as the code column.
  d.RawGrid.SetSize(4, 4);
  d.RawGrid.SetRowText(0, "U.,ID,KCODE,J1");
  d.RawGrid.SetRowText(1, "1,1201,A,ABC");
  d.RawGrid.SetRowText(2, "2,1202,B,ABD");
  d.RawGrid.SetRowText(3, "3,0999,B,CCC");
  d.RawGrid.SetFixedRows(1);
  FillRawFilterColumns(d);
  d.Filters.RawColumn = "id";
  d.Filters.RawValue = "12";  // "like" is the default operator
  ASSERT_TRUE(FilterRawData(d));
  // id like 12 keeps 1201 and 1202 but not 0999, and the kept rows are renumbered 1 and 2.
  EXPECT_EQ(Column(d.RawFilterGrid, 1), (std::vector<std::string>{"1201", "1202"}));
  EXPECT_EQ(Column(d.RawFilterGrid, 0), (std::vector<std::string>{"1", "2"}));

  d.ByCodeChecked = true;
  d.SelectedCode = "B";
  // With code B, only 1202 passes both the ID test and the code test through KCODE.
  ASSERT_TRUE(FilterRawData(d));
  EXPECT_EQ(Column(d.RawFilterGrid, 1), (std::vector<std::string>{"1202"}));

  // Without a code column the code choice cannot apply.
  d.RawGrid.SetRowText(0, "U.,ID,Form,J1");
  ASSERT_TRUE(FilterRawData(d));
  EXPECT_EQ(Column(d.RawFilterGrid, 1), (std::vector<std::string>{"1201", "1202"}));

  d.Filters.RawColumn = "nope";
  EXPECT_FALSE(FilterRawData(d));
  EXPECT_EQ(host.messages, std::vector<std::string>{"nope   UnKnown"});
  EXPECT_EQ(d.RawFilterGrid.RowCount(), 2);
}

TEST(LinkedGrids, HeaderPressSortsTheThreeGridsTogether) {
  DataWindowState d;
  FillExam(d,
           {{"A1", "Ann", "1", "2", "33.33", "", "ADD"},
            {"B2", "Bob", "3", "0", "100.00", "", "ABC"},
            {"C3", "Cy", "2", "1", "9.50", "", "ABD"}},
           "ABC");
  DataCommands cmd(d);
  // A press on row 0, the heading, of Score column 2 sorts; the ID and answer rows move with the
  // score rows.
  EXPECT_EQ(cmd.ResultGridPressed(DataGrid::Score, 2, 0, 50, 5), DataCommands::Press::Sorted);
  // By number: 100 before 33.33 before 9.50 (the largest first), each sheet on one row.
  EXPECT_EQ(Column(d.IdGrid, 1), (std::vector<std::string>{"B2", "A1", "C3"}));
  EXPECT_EQ(Column(d.ScoreGrid, 2), (std::vector<std::string>{"100.00", "33.33", "9.50"}));
  // Item 3 follows its sheets: Bob C, Ann D, Cy D.
  EXPECT_EQ(Column(d.AnswerGrid, 2), (std::vector<std::string>{"C", "D", "D"}));
  EXPECT_EQ(Column(d.IdGrid, 2), (std::vector<std::string>{"Bob", "Ann", "Cy"}));
  EXPECT_EQ(d.AnswerGrid.Cell(0, 1), "A");  // the key row stays
  // The sorter remembers which grid it sorted last.
  EXPECT_EQ(d.Sorter.SortedGrid, &d.ScoreGrid);

  // A press on AnswerGrid's heading sorts by that item as text; IDs follow.
  cmd.ResultGridPressed(DataGrid::Answer, 1, 0, 80, 5);
  const auto ids = Column(d.IdGrid, 1);
  const auto item2 = Column(d.AnswerGrid, 1);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(item2[i], ids[i] == "A1" ? "D" : "B") << ids[i];
}

TEST(LinkedGrids, SecondPressOnOneSpotFitsTheColumnWithTheHeadingInTurn) {
  DataWindowState d;
  FillExam(d, {{"A1", "Ann", "", "", "", "", "A"}, {"LONGER-ID-1", "Bob", "", "", "", "", "B"}}, "A");
  d.IdGrid.SetCell(1, 0, "A VERY LONG HEADING TEXT");
  DataCommands cmd(d);
  d.Sorter.TextWidth = nullptr;  // 7 pixels a character
  // The first press on a body cell only remembers the spot; the second press at the same spot fits
  // the column with the heading counted, and the third fits it without the heading.
  EXPECT_EQ(cmd.ResultGridPressed(DataGrid::Id, 1, 2, 10, 40), DataCommands::Press::Remembered);
  EXPECT_EQ(cmd.ResultGridPressed(DataGrid::Id, 1, 2, 10, 40), DataCommands::Press::Fitted);
  // Worked: the heading has 24 characters, 24 * 7 + 10 = 178; the longest cell, LONGER-ID-1, has
  // 11, so 11 * 7 + 10 = 87.
  EXPECT_EQ(d.IdGrid.ColWidth(1), 24 * 7 + 10);  // the heading included
  EXPECT_EQ(cmd.ResultGridPressed(DataGrid::Id, 1, 2, 10, 40), DataCommands::Press::Fitted);
  EXPECT_EQ(d.IdGrid.ColWidth(1), 11 * 7 + 10);  // left out
  // A different fourth argument counts as a new spot and is only remembered; column 9 lies beyond
  // IdGrid's 4 columns.
  EXPECT_EQ(cmd.ResultGridPressed(DataGrid::Id, 1, 2, 11, 40), DataCommands::Press::Remembered);
  EXPECT_EQ(cmd.ResultGridPressed(DataGrid::Id, 9, 2, 11, 40), DataCommands::Press::Outside);
}

TEST(Popup, SetsClickedIdAndEnablesByPageType) {
  DataWindowState d;
  // The ID has spaces around it, and ClickedId is expected trimmed.
  FillExam(d, {{" 0042 ", "Ann", "", "", "", "", "A"}}, "A");
  d.Keys.KeyCount = 1;
  d.QuestionAnalysisEnabled = true;
  DataCommands cmd(d);
  cmd.AnalysisBoxVisible = true;
  struct Case {
    const char* pageType;
    bool question, advance, questionaire;
  };
  // Page type 1 enables the question and advance analyses, 0 only the questionnaire analysis, 3
  // none of them.
  for (const Case& c : {Case{"1", true, true, false}, Case{"0", false, false, true},
                        Case{"3", false, false, false}}) {
    d.PageType = c.pageType;
    // The test sets this flag from the page type itself, and the popup must leave it at that
    // value.
    d.QuestionAnalysisEnabled = d.PageType == "1";
    cmd.ContextPopup(DataGrid::Answer, 0, 2);
    EXPECT_EQ(d.QuestionAnalysisEnabled, c.question) << c.pageType;
    EXPECT_EQ(cmd.AdvanceAnalysisEnabled, c.advance) << c.pageType;
    EXPECT_EQ(cmd.AdvanceAnalysisQuestionaireEnabled, c.questionaire) << c.pageType;
    EXPECT_EQ(cmd.ClickedId, "0042");
    EXPECT_EQ(cmd.PopupGrid, DataGrid::Answer);
  }
  EXPECT_FALSE(cmd.AnalysisBoxVisible);  // hidden for the questionnaire
}

TEST(ShowScanImage, LooksUpTheExactImageNameInSgid) {
  RecordingHost host;
  DataWindowState d(&host);
  FillExam(d, {{"A1", "", "", "", "", "", "A"}, {"B2", "", "", "", "", "", "B"}}, "A");
  RecordingOutputs out;
  // Sheet 0 is 2image1.gif and sheet 1 is a full path ending in image1.gif; looking up A1's
  // image1.gif must give index 1, so the file name is compared whole, not by its tail.
  out.sheets = {"\"1\",\"X\",\"A\",2image1.gif,Default", "\"2\",\"A1\",\"A\",/data/exam/image1.gif,Default",
                "\"3\",\"B2\",\"B\",image2.gif,Default"};
  DataCommands cmd(d, &out);
  // A popup on Score column 1, row 2, picks the first sheet, A1; its image name is then looked up
  // in IdGrid.
  cmd.ContextPopup(DataGrid::Score, 1, 2);
  EXPECT_TRUE(cmd.ShowScanImage());
  EXPECT_EQ(cmd.ImageLookupGrid, DataGrid::Id);
  EXPECT_EQ(out.shown, std::vector<int>{1});  // never "2image1.gif"

  // Row 3 is B2, whose image2.gif is sheet index 2.
  cmd.ContextPopup(DataGrid::Id, 1, 3);
  EXPECT_TRUE(cmd.ShowCheckedScanImage());
  EXPECT_EQ(out.shown.back(), 2);

  // A grid without an image column: the two steps to take.
  d.RawGrid.SetSize(2, 2);
  d.RawGrid.SetRowText(0, "U.,ID");
  d.RawGrid.SetRowText(1, "1,B2");
  cmd.ContextPopup(DataGrid::Raw, 1, 1);
  EXPECT_FALSE(cmd.ShowScanImage());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Step 1. Please Activate \"Include image name in raw data\" in Options -> "
            "Advanced\r\nStep 2. Please \"Open Data File\" again");
  // The checked lookup searches for the clicked ID and reports it when no sheet has it.
  cmd.ClickedId = "B2X";
  EXPECT_FALSE(cmd.ShowCheckedScanImage());
  EXPECT_EQ(host.messages.back(), "Search for [B2X],  Not Found");
}

TEST(QuickFilter, CellClickSetsTheQueryAndFilterRunsIt) {
  DataWindowState d;
  FillExam(d, {{"A1", "", "", "", "", "", "AB"}, {"B2", "", "", "", "", "", "BB"}, {"C3", "", "", "", "", "", "AA"}}, "AB");
  DataCommands cmd(d);
  // Answer column 0, row 2 is item 1 of the first sheet, A1, whose answer is A.
  cmd.QuickFilterCell(DataGrid::Answer, 0, 2);
  EXPECT_EQ(cmd.FilterForCaption, " Filter->  1 = A");
  // The operator is set to like first to show that FilterForClickedValue forces =; item 1 is A for
  // A1 and C3 and B for B2.
  d.Filters.Operator = "like";
  cmd.FilterForClickedValue();
  EXPECT_EQ(d.Filters.Operator, "=");
  EXPECT_EQ(Column(d.FilterGrid, 1), (std::vector<std::string>{"A1", "C3"}));
}

TEST(Commands, DivisorChoicesPreviewsAndFolders) {
  DataWindowState d;
  FillExam(d, {{"A1", "Ann", "1", "0", "50", "", "A"}}, std::string(40, 'A'));
  DataCommands cmd(d);
  d.RightScore = "2";
  // 40 items at 2 points per right answer offer 40 and 80; a zero or non-numeric right score
  // offers nothing.
  EXPECT_EQ(cmd.DivisorChoices(), (std::vector<std::string>{"40", "80"}));
  d.RightScore = "0";
  EXPECT_TRUE(cmd.DivisorChoices().empty());
  d.RightScore = "x";
  EXPECT_TRUE(cmd.DivisorChoices().empty());

  RecordingOutputs out;
  cmd.SetOutputs(&out);
  d.DataFilePath = "/p/exam.qvr";
  d.CurrentTemplatePath = "/p/exam.qvr";
  cmd.PreviewScores(0);
  // The report layout is default.dtp in the folder named after the data file without .qvr; the
  // title is the data file path.
  EXPECT_EQ(out.templatePath, "/p/exam/default.dtp");
  EXPECT_EQ(out.title, "/p/exam.qvr");
  EXPECT_EQ(out.pairLeft.Row(2), d.IdGrid.Row(2));
  cmd.PreviewScores(1);
  // 43 columns: three ID columns, then the 40 items, with item 1 headed in column 3.
  EXPECT_EQ(cmd.IdAnswerGrid.ColCount(), 43);
  EXPECT_EQ(cmd.IdAnswerGrid.FixedRows(), 2);
  EXPECT_EQ(cmd.IdAnswerGrid.Cell(1, 2), "A1");
  EXPECT_EQ(cmd.IdAnswerGrid.Cell(3, 0), "1");
  EXPECT_EQ(out.pairs, 2);
  cmd.PreviewScores(2);
  // Choice 2 hands on no pair, so the count stays at 2.
  EXPECT_EQ(out.pairs, 2);

  cmd.PreviewPopupGrid();
  EXPECT_EQ(out.previews.back(), "rawdata.dtp|Raw Data");
  EXPECT_EQ(out.title, "Raw Data - /p/exam.qvr");
  cmd.SendSideBySideToWorkbook();
  cmd.SendFilterGridToWorkbook();
  // Export names are the template path with scan.csv or Filter.csv appended.
  EXPECT_EQ(out.exports, (std::vector<std::string>{"/p/exam.qvrscan.csv", "/p/exam.qvrFilter.csv"}));

  // The link folder is the template path without .qvr plus a slash, with pict/ below it; a
  // multi-page run uses the sibling multiple folder.
  EXPECT_EQ(DataCommands::ReferenceFolders("/p/exam.qvr", false).link, "/p/exam/");
  EXPECT_EQ(DataCommands::ReferenceFolders("/p/exam.qvr", false).pict, "/p/exam/pict/");
  EXPECT_EQ(DataCommands::ReferenceFolders("/p/exam.qvr", true).pict, "/p/multiple/pict/");

  // "Send2 XL-Ref" links into the project's folders, or the shared ones of a multi-page run.
  d.RawGrid.SetSize(2, 2);
  d.RawGrid.SetCell(1, 0, "image name");
  ASSERT_TRUE(cmd.SendRawGridWithLinks());
  EXPECT_EQ(out.exports.back(), "/p/exam/|/p/exam/pict/|ref");
  EXPECT_EQ(out.lastGrid.Cell(1, 0), "image name");
  // A template named Multiple2.qvr switches the links to the shared multiple folders.
  d.CurrentTemplatePath = "/p/Multiple2.qvr";
  ASSERT_TRUE(cmd.SendRawGridWithLinks());
  EXPECT_EQ(out.exports.back(), "/p/multiple/|/p/multiple/pict/|ref");
}

TEST(Commands, InsertNewIdAddsANumberedRowToEveryResultGrid) {
  DataWindowState d;
  FillExam(d, {{"A1", "Ann", "1", "0", "50", "", "A"}, {"B2", "Bob", "0", "1", "0", "", "B"}}, "A");
  DataCommands cmd(d);
  const int rows = d.IdGrid.RowCount();
  // The new row is appended to all four grids; its number is rows - 1 = 3 here, one more than the
  // last sheet's, and its ID is empty.
  cmd.InsertIdRow();
  for (const StringGrid* g : {&d.IdGrid, &d.AnswerGrid, &d.ScoreGrid, &d.FilterGrid})
    EXPECT_EQ(g->RowCount(), rows + 1);
  EXPECT_EQ(d.IdGrid.Cell(0, rows), std::to_string(rows - 1));
  EXPECT_EQ(d.IdGrid.Cell(1, rows), "");
  EXPECT_EQ(d.IdGrid.Cell(1, rows - 1), "B2");
}

// ---- HTML pages ----

const char* kHeadAndTitle =
    "<html><head><style>tr.judul {  background-color: #aaaaaa;font-size:8pt;font-weight:bold;"
    "font-family:Verdana;}tr.ganjil {  color: #000000; background-color: #fdfdfd;font-size:8pt;"
    "font-family:Verdana;}tr.genap {  color: #000000; background-color: #efefef;font-size:8pt;"
    "font-family:Verdana;}</style></head><body width=650><table align=center width=640px "
    "cellpadding=\"4\" style=\"border-collapse: collapse\" bordercolor=\"#111111\"><tr height=40>"
    "<td align=center colspan=6><h4>QVR Scoring Result, 1/2/26 10:11:12</h4></td>";

TEST(HtmlPages, ScorePageIsExactAndEscaped) {
  DataWindowState d;
  FillExam(d,
           {{"A1", "Ann", "3", "0", "100.00", "", "A"},
            {"B2", "<b>Bob & co</b>", "2", "1", "66.67", "", "A"},
            {"C3", "Cy", "1", "2", "33.33", "", "A"}},
           "A");
  // Date and time are passed in, so the title line is fixed and the whole head can be compared.
  const std::string page = ScoreHtml(d.IdGrid, d.ScoreGrid, "1/2/26", "10:11:12");
  const std::string b1 =
      "border-left-style: solid; border-left-width: 1; border-bottom-style: solid; border-bottom-width: 1;";
  const std::string b2 =
      " border-right-style: solid; border-right-width: 1; border-top-style: solid; border-top-width: 1;";
  std::string want = kHeadAndTitle;
  // Heading cells carry both border styles; body cells carry only left and bottom, and the last
  // cell of a row adds a right border.
  want += "<tr align=center class=judul><th width=41 style=\"" + b1 + b2 + "\">No.</th><th width=144 style=\"" +
          b1 + b2 + "\">ID</th><th width=298 style=\"" + b1 + b2 + "\">Name</th><th width=45 style=\"" + b1 +
          b2 + "\">True</th><th width=42 style=\"" + b1 + b2 + "\">False</th><th width=64 style=\"" + b1 + b2 +
          "\">Score</th></tr>";
  // The first sheet, at grid row 2, gets class genap; the second, at row 3, gets ganjil.
  want += "<tr class=genap><td align=right style=\"" + b1 + "\">1</td><td align=center style=\"" + b1 +
          "\">A1</td><td style=\"" + b1 + "\">Ann</td><td align=right style=\"" + b1 +
          "\">3</td><td align=right style=\"" + b1 + "\">0</td><td align=right style=\"" + b1 +
          " border-right-style: solid; border-right-width: 1;\">100.00</td></tr>";
  ASSERT_EQ(page.substr(0, want.size()), want);
  EXPECT_NE(page.find("<tr class=ganjil><td align=right style=\"" + b1 + "\">2</td>"), std::string::npos);
  // Name text is escaped for <, > and &, and no raw <b> tag remains.
  EXPECT_NE(page.find("&lt;b&gt;Bob &amp; co&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // 22 characters: the closing table, body and html tags.
  EXPECT_EQ(page.substr(page.size() - 22), "</table></body></html>");

  // A weight-sum project has one heading row: its first sheet is on the page.
  DataWindowState w;
  FillExam(w, {{"W1", "Wen", "", "", "", "", "A"}, {"W2", "Xi", "", "", "", "", "A"}}, "A", 1);
  const std::string sums = ScoreHtml(w.IdGrid, w.ScoreGrid, "d", "t");
  // With one heading row the first sheet sits at grid row 1 and gets ganjil, so the class follows
  // the grid row index, not the sheet's place.
  EXPECT_NE(sums.find("<tr class=ganjil><td align=right style=\"" + b1 + "\">1</td><td align=center style=\"" +
                      b1 + "\">W1</td>"),
            std::string::npos);
}

TEST(HtmlPages, WrittenPageParsesWithThreeBodyRowsAndUnwritableFolderIsReported) {
  RecordingHost host;
  DataWindowState d(&host);
  FillExam(d,
           {{"A1", "Ann", "3", "0", "100.00", "", "A"},
            {"B2", "x<y", "2", "1", "66.67", "", "A"},
            {"C3", "Cy", "1", "2", "33.33", "", "A"}},
           "A");
  RecordingOutputs out;
  DataCommands cmd(d, &out);
  // The process id keeps this folder apart from other runs of the test.
  const fs::path dir = fs::temp_directory_path() / ("qvr_html_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = cmd.BuildScoreHtml(dir);
  ASSERT_EQ(file, dir / "print.html");
  EXPECT_EQ(out.opened, std::vector<std::string>{file.string()});
  const std::string script = dir.string() + "/count.py";
  // The script counts rows with either body class; three sheets must give 3.
  std::ofstream(script) << "import sys\nfrom html.parser import HTMLParser\n"
                           "class P(HTMLParser):\n"
                           "  n=0\n"
                           "  def handle_starttag(self,t,a):\n"
                           "    if t=='tr' and dict(a).get('class') in ('ganjil','genap'): P.n+=1\n"
                           "p=P(); p.feed(open(sys.argv[1]).read()); print(P.n)\n";
  FILE* pipe = popen(("python3 " + script + " " + file.string()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[32] = {};
  ASSERT_NE(fgets(buf, sizeof buf, pipe), nullptr);
  pclose(pipe);
  EXPECT_EQ(std::string(buf), "3\n");

  // A folder that cannot be written: one message, nothing opened.
  const fs::path missing = dir / "no" / "such";
  // An unwritable folder returns an empty path, reports one message and opens nothing new.
  EXPECT_TRUE(cmd.BuildScoreHtml(missing).empty());
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(out.opened.size(), 1u);

  // The group page is built from GroupGrid: one heading row and one data row.
  d.GroupGrid.SetSize(4, 2);
  d.GroupGrid.SetRowText(0, "a,b,Name,Total");
  d.GroupGrid.SetRowText(1, "1,2,<i>,9");
  cmd.BuildResultHtml(dir);
  const std::string group = testing::ReadAll(dir / "print.html");
  // The title spans all 4 columns, the cell text is escaped, and the file ends with CR LF.
  EXPECT_NE(group.find("colspan=4><h4>QVR Result, "), std::string::npos);
  EXPECT_NE(group.find("<tr class=ganjil><td align=center style=\""), std::string::npos);
  EXPECT_NE(group.find("&lt;i&gt;</td>"), std::string::npos);
  EXPECT_EQ(group.substr(group.size() - 2), "\r\n");
  fs::remove_all(dir);
}

// ---- Question answer analysis ----

TEST(AnswerAnalysis, CountsLettersAndShowsADominantWrongAnswer) {
  DataWindowState d;
  std::vector<Sheet> sheets;
  // 40 sheets, so more than half means more than 20.
  for (int i = 0; i < 40; ++i) {
    Sheet s{"S" + std::to_string(i), "", "", "", "", "", ""};
    // Item 1: 30 "C" (key A); item 2: 20 "C" (key A); item 3: lower case, "*" and blanks.
    s.answers += i < 30 ? 'C' : 'A';
    s.answers += i < 20 ? 'C' : 'B';
    s.answers += i < 10 ? 'b' : i < 15 ? '*' : i < 20 ? ' ' : 'B';
    sheets.push_back(s);
  }
  FillExam(d, sheets, "AAB");
  d.OptionLetters = "abcd";
  DataCommands cmd(d);
  cmd.AnalyseQuestionAnswers();
  const StringGrid& g = cmd.AnswerAnalysis;
  EXPECT_TRUE(cmd.AnalysisBoxVisible);
  EXPECT_EQ(d.OptionLetters, "ABCD");
  // 8 rows: number, key, dominant wrong letter, its count, then A to D; 5 columns: two label
  // columns, then the 3 items. Cell takes the column, then the row.
  EXPECT_EQ(g.RowCount(), 8);
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.Cell(1, 0), " Number");
  EXPECT_EQ(g.Cell(1, 5), "       B");
  EXPECT_EQ(g.Cell(2, 0), "1");
  EXPECT_EQ(g.Cell(2, 1), "A");
  EXPECT_EQ(g.Cell(2, 2), "C");
  // Item 1: 30 of 40 answered C against key A, more than half, so C and 30 are shown.
  EXPECT_EQ(g.Cell(2, 3), "30");
  EXPECT_EQ(g.Cell(3, 2), "");  // 20 of 40 is not more than half
  EXPECT_EQ(g.Cell(3, 3), "");
  // Row 6 is letter C: 20 sheets answered C for item 2.
  EXPECT_EQ(g.Cell(3, 6), "20");
  // Item 3: 10 "b" and 20 "B" under B; "*" and blanks nowhere; B is the key.
  EXPECT_EQ(g.Cell(4, 5), "30");
  // No sheet answered A for item 3, and key B leaves no dominant wrong letter.
  EXPECT_EQ(g.Cell(4, 4), "0");
  EXPECT_EQ(g.Cell(4, 2), "");

  // A count click filters the data view to that item and letter.
  cmd.FilterByAnswer(4, 5);
  // Column 4 is item 3 and row 5 is letter B, so the filter is item 3 = B: 30 sheets plus the
  // heading row make 31.
  EXPECT_EQ(d.Filters.Column, "3");
  EXPECT_EQ(d.Filters.Value, "B");
  EXPECT_EQ(d.FilterGrid.RowCount(), 31);
}

TEST(AnswerAnalysis, PrintsInBlocksOfFifteenOrTwentyFiveItems) {
  DataWindowState d;
  FillExam(d, {{"A", "", "", "", "", "", std::string(40, 'A')}}, std::string(40, 'A'));
  d.OptionLetters = "ABCD";
  RecordingOutputs out;
  DataCommands cmd(d, &out);
  cmd.AnalyseQuestionAnswers();
  // Blocks of 15 items, printed in portrait.
  cmd.PrintAnalysisBy15();
  EXPECT_FALSE(out.landscape);
  const int H = cmd.AnswerAnalysis.RowCount();
  const StringGrid& t = cmd.AnalysisPageGrid;
  // 17 columns: the 2 label columns and 15 items. 40 items need 3 blocks, each of H analysis rows
  // plus 2 blank rows, starting at rows 0, H + 2 and 2 * (H + 2) with items 1, 16 and 31.
  EXPECT_EQ(t.ColCount(), 17);
  EXPECT_EQ(t.RowCount(), 3 * (H + 2));
  EXPECT_EQ(t.Cell(2, 0), "1");
  EXPECT_EQ(t.Cell(16, 0), "15");
  EXPECT_EQ(t.Cell(2, H + 2), "16");
  EXPECT_EQ(t.Cell(2, 2 * (H + 2)), "31");
  // The last block holds items 31 to 40 in columns 2 to 11, so column 12 onward is empty.
  EXPECT_EQ(t.Cell(11, 2 * (H + 2)), "40");
  EXPECT_EQ(t.Cell(12, 2 * (H + 2)), "");  // the last block partly empty
  EXPECT_EQ(t.Cell(1, H), "");              // blank rows between blocks
  EXPECT_EQ(out.previews.back(), "analysis.dtp|Question Answer Analysis");
  cmd.PrintAnalysisBy25();
  EXPECT_TRUE(out.landscape);
  // Blocks of 25 in landscape: 40 items take 2 blocks.
  EXPECT_EQ(cmd.AnalysisPageGrid.RowCount(), 2 * (H + 2));
}

}  // namespace
}  // namespace qvr
