/*
 * Checks each RawDataTools command on a DataWindowState whose messages land in a RecordingHost, so
 * tests assert both the grid cells and the exact messages told. Each test gets its own empty
 * temporary folder for source catalogues, header files and outputs. FillRaw and the fixture's
 * ThreeSheets and Scores build the grids, and the expected rows are written out whole, including
 * the columns each command appends.
 */
#include "results/commands/rawdatatools.h"

#include <gtest/gtest.h>

#include "engine/core/commatext.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;
using testing::WriteText;

// A raw grid: row 0 the names, then one row per sheet from the given rows.
void FillRaw(StringGrid& g, const std::vector<std::vector<std::string>>& rows) {
  // Clearing to 0 x 0 first drops every earlier cell, so a test can refill the grid between its
  // cases; the column count comes from the first row.
  g.SetSize(0, 0);
  g.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) g.SetRowCells(static_cast<int>(r), rows[r]);
  g.SetFixedRows(1);
}

std::vector<std::string> Row(const StringGrid& g, int r) { return g.Row(r); }

class RawToolsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (host, data, tools), which matches what each needs:
  // data takes the host's address and tools refers to data. The folder name carries the process id
  // and a per-test serial so concurrent runs and successive tests never share it; it is removed
  // before use and after.
  RawToolsTest() : data(&host), tools(data) {
    dir = fs::temp_directory_path() / ("qvr_rawtools_" + std::to_string(::getpid()) + "_" +
                                       std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RawToolsTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Three sheets numbered 1..3 with IDs 12, 123, 7 (shown in another order).
  void ThreeSheets() {
    // The rows are out of number order, so the commands that sort by row number can be seen doing
    // so.
    FillRaw(data.RawGrid, {{"No", "ID", "Image name"},
                             {"2", "123", "b.jpg"},
                             {"1", "12", "a.jpg"},
                             {"3", "7", "c.jpg"}});
  }
  // The data view: IdGrid and ScoreGrid of an examination (two fixed rows).
  void Scores() {
    // IdGrid row 1 is a key row without a number and rows 2 to 4 carry numbers 1 to 3; ScoreGrid
    // rows are aligned with them by index, its row 1 left empty.
    data.IdGrid.SetSize(4, 5);
    data.IdGrid.SetRowCells(0, {"No", "ID", "Secondary_ID", "Image Name"});
    data.IdGrid.SetRowCells(1, {"", "Key"});
    data.IdGrid.SetRowCells(2, {"1", "12"});
    data.IdGrid.SetRowCells(3, {"2", "123"});
    data.IdGrid.SetRowCells(4, {"3", "7"});
    data.ScoreGrid.SetSize(3, 5);
    data.ScoreGrid.SetRowCells(0, {"True", "False", "Score"});
    data.ScoreGrid.SetRowCells(2, {"5", "1", "50"});
    data.ScoreGrid.SetRowCells(3, {"6", "0", "60"});
    data.ScoreGrid.SetRowCells(4, {"7", "0", "70"});
  }

  static inline int serial = 0;
  fs::path dir;
  RecordingHost host;
  DataWindowState data;
  RawDataTools tools;
};

TEST_F(RawToolsTest, ScoresByOrderSkipTotalAndKeySheetsAndAreAddedOnce) {
  FillRaw(data.RawGrid, {{"No", "ID", "Image name"},
                           {"1", "12", "a.jpg"},
                           {"2", "000", "key.jpg"},
                           {"3", "123", "b.jpg"},
                           {"4", "7", "c.jpg"},
                           {"Total", "", ""}});
  data.KeyIdValue = "000";
  Scores();
  ASSERT_TRUE(tools.AppendScoresByOrder());
  const StringGrid& g = data.RawGrid;
  // Row 0 gains the three score names and the unnamed column. Numbers go 1 to row 1, none to the
  // key row, 2 to 123 and 3 to 7, so rows 3 and 4 read ScoreGrid rows 3 and 4.
  EXPECT_EQ(Row(g, 0), (std::vector<std::string>{"No", "ID", "Image name", "True", "False", "Score", ""}));
  EXPECT_EQ(Row(g, 1), (std::vector<std::string>{"1", "12", "a.jpg", "5", "1", "50", "1"}));
  // The key sheet does not use a number.
  EXPECT_EQ(Row(g, 2), (std::vector<std::string>{"2", "000", "key.jpg", "", "", "", ""}));
  EXPECT_EQ(Row(g, 3), (std::vector<std::string>{"3", "123", "b.jpg", "6", "0", "60", "2"}));
  EXPECT_EQ(Row(g, 4), (std::vector<std::string>{"4", "7", "c.jpg", "7", "0", "70", "3"}));
  EXPECT_EQ(Row(g, 5), (std::vector<std::string>{"Total", "", "", "", "", "", ""}));
  // The second call finds the score names and changes nothing.
  const std::vector<std::vector<std::string>> before = {Row(g, 0), Row(g, 1), Row(g, 5)};
  EXPECT_FALSE(tools.AppendScoresByOrder());
  EXPECT_EQ(g.ColCount(), 7);
  EXPECT_EQ((std::vector<std::vector<std::string>>{Row(g, 0), Row(g, 1), Row(g, 5)}), before);
}

TEST_F(RawToolsTest, ScoresByOrderStopWithMessageKeepingFilledRows) {
  ThreeSheets();
  Scores();
  // After the sort rows 1 to 3 hold numbers 1 to 3. With number 3 gone from IdGrid, rows 1 and 2
  // get 50 and 60 in Score column 5, and row 3 stops the append.
  data.IdGrid.SetCell(0, 4, "9");  // sheet 3 has no score row
  EXPECT_FALSE(tools.AppendScoresByOrder());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Error by Order"), std::string::npos);
  EXPECT_EQ(data.RawGrid.Cell(5, 1), "50");
  EXPECT_EQ(data.RawGrid.Cell(5, 2), "60");
  EXPECT_EQ(data.RawGrid.Cell(5, 3), "");
}

TEST_F(RawToolsTest, ScoresById) {
  ThreeSheets();
  Scores();
  ASSERT_TRUE(tools.AppendScoresById());
  // No sort first: the rows stay where they were.
  EXPECT_EQ(Row(data.RawGrid, 1), (std::vector<std::string>{"2", "123", "b.jpg", "6", "0", "60", "123"}));
  // ID 12 takes IdGrid row 2 and the same ScoreGrid row; the last cell holds the matched ID, not
  // the number.
  EXPECT_EQ(Row(data.RawGrid, 2), (std::vector<std::string>{"1", "12", "a.jpg", "5", "1", "50", "12"}));
}

TEST_F(RawToolsTest, CatalogueByIdMatchesTheFirstFieldExactly) {
  ThreeSheets();
  const fs::path src = dir / "other_katalog.txt";
  // ID 12 must not take the line of 123, nor the line with 12 in its third field.
  WriteText(src, "123,x1,y1\r\nx,y,12\r\n\"12\";\"a b\";z\r\n7,q,r\r\n");
  // The header holds ";", so its one line splits into a, b and c, named 3_a, 3_b and 3_c after the
  // 3 existing columns.
  WriteText(dir / "header_other_katalog.txt", "a;b;c\r\n");
  ASSERT_TRUE(tools.AppendCatalogueColumnsById(src));
  const StringGrid& g = data.RawGrid;
  EXPECT_EQ(Row(g, 0), (std::vector<std::string>{"No", "ID", "Image name", "3_a", "3_b", "3_c"}));
  // Sorted by row number first.
  EXPECT_EQ(Row(g, 1), (std::vector<std::string>{"1", "12", "a.jpg", "12", "a b", "z"}));
  EXPECT_EQ(Row(g, 2), (std::vector<std::string>{"2", "123", "b.jpg", "123", "x1", "y1"}));
  EXPECT_EQ(Row(g, 3), (std::vector<std::string>{"3", "7", "c.jpg", "7", "q", "r"}));
}

TEST_F(RawToolsTest, CatalogueByOrderAndItsErrors) {
  ThreeSheets();
  const fs::path src = dir / "NEW_KATALOG.txt";
  // Each line ends in ",", giving an empty third field that the two header names leave unused.
  WriteText(src, "\"a\",\"b\",\r\n\"c\",\"d\",\r\n\"e\",\"f\",\r\n");
  // Without ";" the header is read one name per line: P and Q.
  WriteText(dir / "header_NEW_KATALOG.txt", "P\r\nQ\r\n");
  ASSERT_TRUE(tools.AppendCatalogueByOrder(src));
  EXPECT_EQ(Row(data.RawGrid, 0), (std::vector<std::string>{"No", "ID", "Image name", "3_P", "3_Q"}));
  EXPECT_EQ(Row(data.RawGrid, 3), (std::vector<std::string>{"3", "7", "c.jpg", "e", "f"}));

  // A short line stops the append there, naming file and line; rows before keep their cells.
  ThreeSheets();
  WriteText(src, "a;b\r\nc\r\ne;f\r\n");
  host.messages.clear();
  EXPECT_FALSE(tools.AppendCatalogueByOrder(src));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(src.string() + ", line 2"), std::string::npos) << host.messages[0];
  EXPECT_EQ(data.RawGrid.Cell(3, 1), "a");
  EXPECT_EQ(data.RawGrid.Cell(3, 2), "");

  // Fewer lines than sheets.
  ThreeSheets();
  // One line for three sheets: row 1 is filled and row 2 finds no line.
  WriteText(src, "a;b\r\n");
  host.messages.clear();
  EXPECT_FALSE(tools.AppendCatalogueByOrder(src));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("line 2 is missing"), std::string::npos) << host.messages[0];

  // No header file: nothing changes.
  ThreeSheets();
  // The source itself still reads, so the failure comes from the header and happens before the
  // grid is widened.
  fs::remove(dir / "header_NEW_KATALOG.txt");
  host.messages.clear();
  EXPECT_FALSE(tools.AppendCatalogueByOrder(src));
  EXPECT_EQ(data.RawGrid.ColCount(), 3);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("header_NEW_KATALOG.txt"), std::string::npos);
}

TEST_F(RawToolsTest, ByTimeGivesEachRowTheLineScannedAfterIt) {
  // The path holds "multiple", which is all CheckMultipleProject looks for.
  data.CurrentTemplatePath = "/x/multiple/exam[1].qvr";
  ASSERT_TRUE(tools.CheckMultipleProject());
  FillRaw(data.RawGrid, {{"No", "ID", "Image name"},
                           {"1", "12", "image01a.jpg"},
                           {"2", "7", "image03a.jpg"},
                           {"3", "9", "image05a.jpg"}});
  const fs::path src = dir / "full_katalog.txt";
  // The other page's sheets sort right after the grid's; image05a has none: its row's new
  // cells stay empty.
  WriteText(src, "21,image01b.jpg\r\n23,image03b.jpg\r\n");
  // One header name per line gives 3_PID and 3_Image.
  WriteText(dir / "header_full_katalog.txt", "PID\r\nImage\r\n");
  ASSERT_TRUE(tools.AppendCatalogueByTime(src));
  const StringGrid& g = data.RawGrid;
  EXPECT_EQ(Row(g, 0), (std::vector<std::string>{"No", "ID", "Image name", "3_PID", "3_Image"}));
  EXPECT_EQ(Row(g, 1), (std::vector<std::string>{"1", "12", "image01a.jpg", "21", "image01b.jpg"}));
  EXPECT_EQ(Row(g, 2), (std::vector<std::string>{"2", "7", "image03a.jpg", "23", "image03b.jpg"}));
  EXPECT_EQ(Row(g, 3), (std::vector<std::string>{"3", "9", "image05a.jpg", "", ""}));

  // Without "multiple" anywhere in the path, the check fails with its fixed message.
  data.CurrentTemplatePath = "/x/single/exam.qvr";
  host.messages.clear();
  EXPECT_FALSE(tools.CheckMultipleProject());
  EXPECT_EQ(host.messages, std::vector<std::string>{"This qvr project is not MULTIPLE Project"});
}

TEST_F(RawToolsTest, ByTimeAPageScannedBeforeTheOpenOne) {
  // The source lies in folder "exam[1]" while the open template is "exam[2]", the case of a page
  // scanned before the open one.
  data.CurrentTemplatePath = "/x/multiple/exam[2].qvr";
  FillRaw(data.RawGrid, {{"No", "ID", "Image name"}, {"1", "12", "image_b.jpg"}, {"2", "7", "image_d.jpg"}});
  // Page 1, scanned before page 2: a (its line) b (row) c (line) d (row) e (line). Each row
  // takes the line scanned just before it and keeps its own cells; e has no row and is named.
  const fs::path src = dir / "exam[1]" / "p_katalog.txt";
  WriteText(src, "1,image_a.jpg\r\n3,image_c.jpg\r\n5,image_e.jpg\r\n");
  WriteText(dir / "exam[1]" / "header_p_katalog.txt", "K\r\nI\r\n");
  ASSERT_TRUE(tools.AppendCatalogueByTime(src));
  EXPECT_EQ(Row(data.RawGrid, 1), (std::vector<std::string>{"1", "12", "image_b.jpg", "1", "image_a.jpg"}));
  EXPECT_EQ(Row(data.RawGrid, 2), (std::vector<std::string>{"2", "7", "image_d.jpg", "3", "image_c.jpg"}));
  ASSERT_EQ(host.messages.size(), 1u);
  // The message names the left-out line with its file, and only that line: image_a, which found a
  // row, is absent.
  EXPECT_NE(host.messages[0].find("left out"), std::string::npos) << host.messages[0];
  EXPECT_NE(host.messages[0].find(src.string() + ": image_e.jpg"), std::string::npos) << host.messages[0];
  EXPECT_EQ(host.messages[0].find("image_a"), std::string::npos) << host.messages[0];

  // A source without an image field in its first line.
  WriteText(src, "1,2\r\n");
  host.messages.clear();
  // "1,2" has no field the key search accepts, so the method stops before adding columns and tells
  // the fixed source message.
  EXPECT_FALSE(tools.AppendCatalogueByTime(src));
  EXPECT_EQ(host.messages, std::vector<std::string>{"No column \"image\" on source Katalog"});
}

TEST_F(RawToolsTest, AverageRow) {
  FillRaw(data.RawGrid, {{"No", "ID", "A", "B", "C"},
                           {"1", "12", "5", "", "12.34"},
                           {"2", "7", "x", "", "12.36"},
                           {"3", "9", "", "", "-1"}});
  // Column 0 is unticked; ID, A, B and C are ticked, and ID is cleared anyway.
  std::vector<bool> ticked{false, true, true, true, true};
  tools.AverageRow(ticked);
  const StringGrid& g = data.RawGrid;
  // A fifth row is appended for Total after the header and three sheets; C averages 12.34, 12.36
  // and -1 to 7.9.
  ASSERT_EQ(g.RowCount(), 5);
  // 5, "x" and a blank: two cells count, 2.5. A column without values: empty. ID emptied.
  EXPECT_EQ(Row(g, 4), (std::vector<std::string>{"Total", "", "2.5", "", "7.9"}));
  // Again: the Total row is reused, not counted.
  tools.AverageRow(ticked);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Cell(2, 4), "2.5");

  // Each case is cut, not rounded: 12.39 gives 12.3, -2.25 gives -2.2 toward zero, and 1e-7 prints
  // as 0.0000001000 and gives 0.0.
  const std::pair<double, const char*> cases[] = {
      {12.34, "12.3"}, {12, "12.0"}, {12.39, "12.3"}, {0.3, "0.3"}, {-2.25, "-2.2"}, {1e-7, "0.0"}};
  for (auto [v, text] : cases) EXPECT_EQ(RawDataTools::AverageText(v), text) << v;
}

TEST_F(RawToolsTest, VerifyListAndImageColumns) {
  FillRaw(data.RawGrid, {{"No", "ID", "Image name"},
                           {"1", "12", "/s/scan_000123456.jpg"},
                           {"2", "7", "ab.tif"},
                           {"3", "9", "c.jpg"}});
  // Rows 1 and 2 of column 1 (ID) are listed. The first key is the last 9 characters of
  // "scan_000123456", the second the whole short name "ab"; row 3 lies outside the range.
  auto v = tools.BuildVerifyList(1, 1, 2);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Keys, (std::vector<std::string>{"000123456", "ab"}));
  EXPECT_EQ(v->Values, (std::vector<std::string>{"12", "7"}));
  EXPECT_EQ(v->Caption, "Verify ID (2)");
  EXPECT_EQ(v->ValueColumn, 1);
  // Only "Image name" holds "image" in any case.
  EXPECT_EQ(RawDataTools::ImageColumns(data.RawGrid), (std::vector<bool>{false, false, true}));

  // Renaming the only image column removes "image name", so the list fails with one message.
  data.RawGrid.SetCell(2, 0, "Timestamp");
  EXPECT_FALSE(tools.BuildVerifyList(1, 1, 2));
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(RawToolsTest, MultiPageLists) {
  // The template dir/multi.qvr makes dir/multi the folder where the type-4 list below is looked
  // for.
  data.CurrentTemplatePath = (dir / "multi.qvr").string();
  data.PageType = "5";
  FillRaw(data.RawGrid, {{"No", "ID", "IDNUM01", "IDNUM02", "IDPIC01", "IDPIC02"},
                           {"1", "5", "11", "12", "p1.jpg", "p2.jpg"}});
  ASSERT_TRUE(tools.MultiPageList(dir));
  EXPECT_EQ(testing::ReadAll(dir / "out"), "11,p1.jpg\r\n12,p2.jpg\r\n");
  // GroupGrid row 2 is the second list line: its number, two fields and an empty fourth cell.
  EXPECT_EQ(Row(data.GroupGrid, 2), (std::vector<std::string>{"2", "12", "p2.jpg", ""}));
  EXPECT_TRUE(tools.GroupGridVisible);

  data.PageType = "4";
  FillRaw(data.RawGrid, {{"No", "ID", "J01", "J02"}, {"1", "2", "A", "B"}, {"2", "x", "C", "D"}});
  host.messages.clear();
  EXPECT_FALSE(tools.MultiPageList(dir));  // no MultipageList.csv
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("MultipageList.csv  Not Found"), std::string::npos);
  // With the list present, row 1's ID 2 passes but row 2's "x" stops the command, and nothing is
  // written.
  WriteText(dir / "multi" / "MultipageList.csv", "s1\r\ns2\r\ns3\r\n");
  host.messages.clear();
  // The second ID is not a whole number: stopped, with the row named.
  EXPECT_FALSE(tools.MultiPageList(dir));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("raw row 2"), std::string::npos);
  data.RawGrid.SetCell(1, 2, "1");
  ASSERT_TRUE(tools.MultiPageList(dir));
  EXPECT_EQ(testing::ReadAll(dir / "multi" / "MultipageList.csvout"), "s1,C\r\ns2,A,D\r\ns3,B\r\n");

  // Any type other than "4" or "5" stops with the fixed message.
  data.PageType = "1";
  host.messages.clear();
  EXPECT_FALSE(tools.MultiPageList(dir));
  EXPECT_EQ(host.messages, std::vector<std::string>{"The Page is not Multipage List (4 or 5)"});
}

}  // namespace
}  // namespace qvr
