/*
 * Checks answer-key handling end to end by opening a fixture project with one scored item block J1
 * and a KCODE column. Keys come from key sheets or from an Answer.txt file, and each test reads
 * back the key count, keys.txt or the score grid.
 */
#include <gtest/gtest.h>

#include "results/data/datastate.h"
#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

using testing::ProjectFixture;
using testing::ReadAll;

struct Keys : ::testing::Test {
  void SetUp() override {
    p.WriteTemplate("pagetype=1\r\nIDKEY=000", {{"J1", 3}});
    p.WriteHeader({"ID", "IDNAME", "J1", "KCODE"});
  }
  ProjectFixture p;
  DataWindowState data;
};

// Sheets with the ID "000" are key sheets here, forty of them with codes K100 to K139. Only 36 are
// counted as keys, and keys.txt holds 37 lines, the last naming the fortieth sheet's image; the
// lone candidate answers K100's key in full.
TEST_F(Keys, ThirtySixKeySheetsTakePartAndTheRestShareTheLastLine) {
  std::vector<std::vector<std::string>> sheets;
  for (int i = 0; i < 40; ++i) sheets.push_back({"000", "", "ABC", "K" + std::to_string(100 + i)});
  sheets.push_back({"0001", "X", "ABC", "K100"});
  p.WriteCatalogue(sheets);
  data.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(data.Keys.KeyCount, 36);
  auto lines = ReadLines(p.batch / "keys.txt");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 37u);
  EXPECT_EQ((*lines)[0], "image1.gif");
  EXPECT_EQ((*lines)[35], "image36.gif");
  EXPECT_EQ((*lines)[36], "image40.gif");
  // Only the candidate is listed.
  EXPECT_EQ(data.IdGrid.RowCount(), 3);
  EXPECT_EQ(data.ScoreGrid.Cell(2, 2), "100.00");
}

// Codes C0 to C39 all get a J1 of ABC except C39, which gets CBA. Sheet 0001 answers CBA against
// C39 and scores 3 in the True column, while 0002 answers CBA against C0's ABC and matches only B,
// scoring 1.
TEST_F(Keys, AnswerFileWithSeveralCodesBeyondTheSheetLimit) {
  // More codes than key sheets could ever fill: the table grows.
  std::string codes, sections;
  for (int i = 0; i < 40; ++i) {
    const std::string c = "C" + std::to_string(i);
    codes += (i ? "," : "") + c;
    sections += "[" + c + "]\r\nKCODE=" + c + "\r\nJ1=" + (i == 39 ? "CBA" : "ABC") + "\r\n";
  }
  testing::WriteText(p.batch / "Answer.txt", "[Answer]\r\ncodes=" + codes + "\r\n" + sections);
  p.WriteCatalogue({{"0001", "X", "CBA", "C39"}, {"0002", "Y", "CBA", "C0"}});
  data.OpenProcessedData(p.templatePath, false, false);
  EXPECT_EQ(data.Keys.KeyCount, 40);
  EXPECT_EQ(data.ScoreGrid.Cell(0, 2), "3");
  EXPECT_EQ(data.ScoreGrid.Cell(0, 3), "1");
}

// Each editor row gives one item's answer per code column, and the rows continue the object above
// when its Object cell is blank. Letters are written in upper case, and a blank or empty cell
// becomes "#", so code A's J2 rows c, " ", e give "C#E".
TEST_F(Keys, EditorGridWritesAnswerFileThatReadsBack) {
  StringGrid grid(4, 6);
  grid.SetRowCells(0, {"Object", "No", "A", "B"});
  grid.SetRowCells(1, {"J1", "1", "a", "b"});
  grid.SetRowCells(2, {"", "2", "(ab)", ""});
  grid.SetRowCells(3, {"J2", "1", "c", "d"});
  grid.SetRowCells(4, {"", "2", " ", "d"});
  grid.SetRowCells(5, {"", "3", "e", "e"});
  ASSERT_TRUE(WriteAnswerKey(p.templatePath, grid));
  EXPECT_EQ(ReadAll(p.batch / "Answer.txt"),
            "[Answer]\r\ncodes=A,B\r\n[A]\r\nKCODE=A\r\nJ1=A(AB)\r\nJ2=C#E\r\n"
            "[B]\r\nKCODE=B\r\nJ1=B#\r\nJ2=DDE\r\n");
  data.LoadAnswerKey(p.templatePath);
  EXPECT_TRUE(data.Keys.AnswerFileLoaded);
  EXPECT_EQ(data.Keys.KeyCount, 2);
  // Reading back joins each code's object answers in order: J1 "A(AB)" followed by J2 "C#E".
  EXPECT_EQ(data.Keys.Slot(0).Answer, "A(AB)C#E");
  EXPECT_EQ(data.Keys.Slot(1).Code, "B");
}

}  // namespace
}  // namespace qvr
