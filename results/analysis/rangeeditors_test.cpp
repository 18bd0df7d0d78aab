#include "results/analysis/rangeeditors.h"

#include <gtest/gtest.h>

#include "results/data/project_fixture_test.h"

namespace qvr {
namespace {

namespace fs = std::filesystem;

TEST(RangeEditors, ValuesPositionsAndCaptions) {
  struct Case {
    int position, maximum;
    int value;
    const char* caption;
  };
  const Case cases[] = {
      {250, 40, 20, "20"},  {0, 40, 0, "01"},   {30, 150, 9, "009"}, {0, 150, 0, "001"},
      {100, 150, 30, "030"}, {500, 150, 150, "150"}, {25, 50, 2, "02"},  // 2.5 to the even 2
      {75, 50, 8, "08"},    {350, 100, 70, "70"}, {500, 100, 100, "100"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleValue(c.position, c.maximum), c.value) << c.position << "/" << c.maximum;
    EXPECT_EQ(ScaleCaption(c.value, c.maximum), c.caption) << c.position << "/" << c.maximum;
  }
  EXPECT_EQ(ScalePosition(70, 100), 350);
  EXPECT_EQ(ScalePosition(20, 40), 250);
}

TEST(RangeEditors, DragAddDeleteKeepTheMadeOrder) {
  RangeGroupEditor e;
  const fs::path dir = fs::temp_directory_path() / ("qvr_rangeedit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  e.EditRanges(40, dir / "exam.rag");  // no file: "01" and "05"
  ASSERT_EQ(e.Scale.RangeLines(), (std::vector<std::string>{"01", "05"}));
  EXPECT_EQ(e.Scale.Markers[1].Position, ScalePosition(5, 40));
  e.Scale.MoveTo(1, 250);
  EXPECT_EQ(e.Scale.Markers[1].Caption, "20");
  e.Scale.MoveTo(1, 900);  // clamped to the strip
  EXPECT_EQ(e.Scale.Markers[1].Position, 500);
  EXPECT_EQ(e.Scale.Markers[1].Caption, "40");
  e.Scale.MoveTo(1, 250);
  // A marker added left of the others goes last in the file.
  e.Scale.Add(125);
  EXPECT_EQ(e.Scale.RangeLines(), (std::vector<std::string>{"01", "20", "10"}));
  ASSERT_TRUE(e.Ok());
  EXPECT_EQ(testing::ReadAll(dir / "exam.rag"), "01\r\n20\r\n10\r\n");
  e.Scale.Remove(0);
  EXPECT_EQ(e.Scale.RangeLines(), (std::vector<std::string>{"20", "10"}));

  RangeGroupEditor again;
  again.EditRanges(40, dir / "exam.rag");
  EXPECT_EQ(again.Scale.RangeLines(), (std::vector<std::string>{"01", "20", "10"}));
  EXPECT_EQ(again.Scale.Markers[1].Position, 250);
  // Leading zeros and other characters: digits collected, commas end a number.
  again.Scale.ReadRangeText({"01,05,", "x12"});
  EXPECT_EQ(again.Scale.RangeLines(), (std::vector<std::string>{"01", "05", "12"}));
  fs::remove_all(dir);
}

TEST(RangeEditors, ClassFileRoundTripAndNames) {
  const fs::path dir = fs::temp_directory_path() / ("qvr_classedit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  RangeClassEditor e;
  e.EditClasses(ScoreClassFile((dir / "exam.qvr").string()));
  EXPECT_EQ(e.CurrentFile, dir / "std.rak");
  EXPECT_EQ(e.Scale.ClassLines(), (std::vector<std::string>{"01.;", "15.;", "25.;"}));
  EXPECT_EQ(e.Scale.Markers[1].Position, 75);

  testing::WriteText(dir / "std.rak", "70;Baik\r\n40;Sangat Kurang\r\n");
  ASSERT_TRUE(e.Open(dir / "std.rak"));
  ASSERT_EQ(e.Scale.Markers.size(), 2u);
  EXPECT_EQ(e.Scale.Markers[0].Position, 350);
  EXPECT_EQ(e.Scale.Markers[0].Name, "Baik");
  EXPECT_EQ(e.Scale.Markers[1].Name, "Sangat Kurang");
  ASSERT_TRUE(e.Ok());
  EXPECT_EQ(testing::ReadAll(dir / "std.rak"), "70;Baik\r\n40;Sangat Kurang\r\n");

  // Names that would not survive the file are refused where typed.
  e.Scale.Selected = 0;
  for (const char* bad : {"A,B", "Grade 1", "B.", "x;y"}) {
    EXPECT_FALSE(e.Rename(bad)) << bad;
    EXPECT_EQ(e.Scale.Markers[0].Name, "Baik");
  }
  EXPECT_TRUE(e.Rename("Cukup"));
  EXPECT_EQ(e.Scale.Markers[0].Name, "Cukup");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qvr
