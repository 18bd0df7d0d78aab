#include "results/commands/rangegroup.h"

#include <gtest/gtest.h>

#include "results/commands/rawdatatools.h"
#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;
using testing::ReadAll;
using testing::RecordingHost;
using testing::WriteText;

class RangeGroupTest : public ::testing::Test {
 protected:
  RangeGroupTest() : data(&host), tools(data), ranges(data, tools) {
    dir = fs::temp_directory_path() / ("qvr_range_" + std::to_string(::getpid()) + "_" +
                                       std::to_string(++serial));
    fs::remove_all(dir);
    fs::create_directories(dir / "exam");
    data.DataFilePath = data.CurrentTemplatePath = (dir / "exam.qvr").string();
    data.PageType = "1";
    data.RightScore = "1";
    data.WrongScore = "0";
    data.Divisor = "35";
  }
  ~RangeGroupTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Six items; the data view sorted by score (sheet 2 shown first).
  void Exam() {
    const std::vector<std::string> weights{"", "1", "0", "1", "1", "1"};
    const std::vector<std::string> key{"1", "2", "3", "3", "B", "B"};
    const std::vector<std::vector<std::string>> sheets = {
        {"1", "5", "x", "", "E", "e"},     // sheet 2 (ID 7)
        {" ", " ", "A", "*", "B", "b"}};   // sheet 1 (ID 12)
    data.WeightRow.SetSize(6, 2);
    data.WeightRow.SetRowCells(0, weights);
    data.AnswerGrid.SetSize(6, 4);
    data.AnswerGrid.SetFixedRows(2);
    data.AnswerGrid.SetRowCells(0, {"1", "2", "3", "4", "5", "6"});
    data.AnswerGrid.SetRowCells(1, key);
    data.AnswerGrid.SetRowCells(2, sheets[0]);
    data.AnswerGrid.SetRowCells(3, sheets[1]);
    data.IdGrid.SetSize(4, 4);
    data.IdGrid.SetFixedRows(2);
    data.IdGrid.SetRowCells(0, {"No", "ID", "Secondary_ID", "Image Name"});
    data.IdGrid.SetRowCells(2, {"2", "7"});
    data.IdGrid.SetRowCells(3, {"1", "12"});
    data.ScoreGrid.SetSize(3, 4);
    data.ScoreGrid.SetRowCells(0, {"True", "False", "Score"});
    data.ScoreGrid.SetRowCells(2, {"3", "2", "8.57"});
    data.ScoreGrid.SetRowCells(3, {"3", "2", "8.57"});
    // The catalogue: number, ID, one field; the raw grid widened before.
    data.FullCatalogue.Grid.SetSize(3, 3);
    data.RawGrid.SetSize(5, 3);
    data.RawGrid.SetFixedRows(1);
    data.RawGrid.SetRowCells(0, {"No", "ID", "Image name", "3_old", "3_x"});
    data.RawGrid.SetRowCells(1, {"1", "12", "a.jpg", "o", "p"});
    data.RawGrid.SetRowCells(2, {"2", "7", "b.jpg", "o", "p"});
  }
  fs::path RangeCatalogue() const { return dir / "exam" / "Range_katalog.txt"; }

  static inline int serial = 0;
  fs::path dir;
  RecordingHost host;
  DataWindowState data;
  RawDataTools tools;
  RangeGroupCatalogue ranges;
};

TEST_F(RangeGroupTest, OneRangeCountsByTheCharacterRules) {
  Exam();
  WriteText(dir / "exam.rag", "01\r\n");
  ASSERT_TRUE(ranges.ApplyRangeGroups());
  EXPECT_EQ(ReadAll(dir / "exam" / "header_Range_katalog.txt"),
            "ID\r\ngroup1\r\nT1\r\nF1\r\nEmpty1\r\nLocal1\r\nScore1\r\n");
  // Sheet 1: blank on a blank-weight item right, blank on weight 1 empty, the weight-0 item
  // left out, "*" wrong, "B" right, "b" wrong. Sheet 2: digits against the key, an empty
  // cell counts blank, "E" right, "e" wrong. Lines follow the sheet numbers.
  EXPECT_EQ(ReadAll(RangeCatalogue()),
            "\"12\",\"  *Bb\",2,2,1,\"33.33\",\"5.71\"\r\n"
            "\"7\",\"15Ee\",2,2,1,\"33.33\",\"5.71\"\r\n");
  // The raw grid: back to the catalogue's columns, the ranges by order, then the scores.
  const StringGrid& g = data.RawGrid;
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"No", "ID", "Image name", "3_ID", "3_group1", "3_T1",
                                                "3_F1", "3_Empty1", "3_Local1", "3_Score1", "True",
                                                "False", "Score", ""}));
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"1", "12", "a.jpg", "12", "  *Bb", "2", "2", "1",
                                                "33.33", "5.71", "3", "2", "8.57", "1"}));
  EXPECT_TRUE(ranges.ShowRawPage);
}

TEST_F(RangeGroupTest, RangesAscendingConversionAndZeroDivisor) {
  Exam();
  // A marker added left of the others is written last by the editor; the ranges stay
  // consecutive: items 1-3 and 4-6 (a repeated start once).
  WriteText(dir / "exam.rag", "04\r\n01\r\n4\r\n");
  data.Divisor = "0";
  ASSERT_TRUE(ranges.ApplyRangeGroups());
  EXPECT_EQ(ReadAll(RangeCatalogue()),
            "\"12\",\"  \",1,0,1,\"33.33\",\"\",\"*Bb\",1,2,0,\"33.33\",\"\"\r\n"
            "\"7\",\"15\",1,1,0,\"33.33\",\"\",\"Ee\",1,1,1,\"33.33\",\"\"\r\n");

  // With a conversion table Local and Score are the converted score of the right count.
  data.ConversionList = {"1=40", "2=80"};
  data.Divisor = "35";
  ASSERT_TRUE(ranges.ApplyRangeGroups());
  EXPECT_EQ(ranges.Lines[0], "\"12\",\"  \",1,0,1,\"40.00\",\"40.00\",\"*Bb\",1,2,0,\"40.00\",\"40.00\"");
}

TEST_F(RangeGroupTest, QuestionnaireSumsAppendById) {
  Exam();
  data.PageType = "0";
  data.AnswerGrid.SetRowCells(2, {"1", "5", "x", "", "4", "2"});
  data.AnswerGrid.SetRowCells(3, {"3", "3", "1", "2", "2", "1"});
  WriteText(dir / "exam.rag", "1\r\n4\r\n");
  ASSERT_TRUE(ranges.ApplyRangeGroups());
  EXPECT_EQ(ReadAll(dir / "exam" / "header_Range_katalog.txt"), "ID\r\ngroup1\r\nsum1\r\ngroup2\r\nsum2\r\n");
  // The grid's order; a cell that is no whole number adds nothing.
  EXPECT_EQ(ReadAll(RangeCatalogue()), "\"7\",\"15x\",\"6.00\",\"42\",\"6.00\"\r\n\"12\",\"331\",\"7.00\",\"221\",\"5.00\"\r\n");
  // Appended by ID: raw row 1 is ID 12.
  EXPECT_EQ(data.RawGrid.Cell(4, 1), "331");
  EXPECT_EQ(data.RawGrid.Cell(4, 2), "15x");
}

TEST_F(RangeGroupTest, BadRangeFileWritesNothing) {
  Exam();
  const std::vector<std::string> before = data.RawGrid.Row(1);
  EXPECT_FALSE(ranges.ApplyRangeGroups());  // no file
  WriteText(dir / "exam.rag", "01\r\nten\r\n");
  host.messages.clear();
  EXPECT_FALSE(ranges.ApplyRangeGroups());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("exam.rag, line 2"), std::string::npos) << host.messages[0];
  EXPECT_FALSE(fs::exists(RangeCatalogue()));
  EXPECT_EQ(data.RawGrid.Row(1), before);
}

TEST(RangeGroupRanges, FromStarts) {
  auto r = RangesFromStarts({5, 1, 5, 0, 99}, 10);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].first, 1);
  EXPECT_EQ(r[0].last, 4);
  EXPECT_EQ(r[1].first, 5);
  EXPECT_EQ(r[1].last, 10);
}

}  // namespace
}  // namespace qvr
