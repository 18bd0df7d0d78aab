/*
 * Checks the scale's arithmetic and both editors' file handling against worked numbers, using
 * folders under the system temporary directory named by process id. The tests pin the made order
 * of markers, captions kept as read, and numbers beyond the strip clamped to its end.
 */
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
  // Each value is the pixel times the maximum over 500: 30 at 150 is 9, captioned "009" because
  // the maximum is above 100; 75 at 50 is 7.5, which rounds to the even 8.
  const Case cases[] = {
      {250, 40, 20, "20"},  {0, 40, 0, "01"},   {30, 150, 9, "009"}, {0, 150, 0, "001"},
      {100, 150, 30, "030"}, {500, 150, 150, "150"}, {25, 50, 2, "02"},  // 2.5 to the even 2
      {75, 50, 8, "08"},    {350, 100, 70, "70"}, {500, 100, 100, "100"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleValue(c.position, c.maximum), c.value) << c.position << "/" << c.maximum;
    EXPECT_EQ(ScaleCaption(c.value, c.maximum), c.caption) << c.position << "/" << c.maximum;
  }
  // The inverse is the value times 500 over the maximum, so 70 at 100 is 350.
  EXPECT_EQ(ScalePosition(70, 100), 350);
  EXPECT_EQ(ScalePosition(20, 40), 250);
}

TEST(RangeEditors, DragAddDeleteKeepTheMadeOrder) {
  RangeGroupEditor e;
  const fs::path dir = fs::temp_directory_path() / ("qvr_rangeedit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  e.EditRanges(40, dir / "exam.rag");  // no file: "01" and "05"
  ASSERT_EQ(e.Scale.RangeLines(), (std::vector<std::string>{"01", "05"}));
  // 5 at a maximum of 40 is 62.5 pixels, which rounds to 62.
  EXPECT_EQ(e.Scale.Markers[1].Position, ScalePosition(5, 40));
  e.Scale.MoveTo(1, 250);
  EXPECT_EQ(e.Scale.Markers[1].Caption, "20");
  e.Scale.MoveTo(1, 900);  // clamped to the strip
  EXPECT_EQ(e.Scale.Markers[1].Position, 500);
  EXPECT_EQ(e.Scale.Markers[1].Caption, "40");
  e.Scale.MoveTo(1, 250);
  // A marker added left of the others goes last in the file.
  e.Scale.Add(125);
  // 125 pixels at 40 is the value 10, appended after the existing two.
  EXPECT_EQ(e.Scale.RangeLines(), (std::vector<std::string>{"01", "20", "10"}));
  ASSERT_TRUE(e.Ok());
  // One caption per line, each line ending in CR LF.
  EXPECT_EQ(testing::ReadAll(dir / "exam.rag"), "01\r\n20\r\n10\r\n");
  // This removal is not saved, so the editor below still reads three markers from the file.
  e.Scale.Remove(0);
  EXPECT_EQ(e.Scale.RangeLines(), (std::vector<std::string>{"20", "10"}));

  RangeGroupEditor again;
  again.EditRanges(40, dir / "exam.rag");
  EXPECT_EQ(again.Scale.RangeLines(), (std::vector<std::string>{"01", "20", "10"}));
  // The caption "20" read back is placed at 20 * 500 / 40 = 250.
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
  // The default "15." at a maximum of 100 sits at 15 * 5 = 75.
  EXPECT_EQ(e.Scale.Markers[1].Position, 75);

  testing::WriteText(dir / "std.rak", "70;Baik\r\n40;Sangat Kurang\r\n");
  ASSERT_TRUE(e.Open(dir / "std.rak"));
  ASSERT_EQ(e.Scale.Markers.size(), 2u);
  EXPECT_EQ(e.Scale.Markers[0].Position, 350);
  EXPECT_EQ(e.Scale.Markers[0].Name, "Baik");
  EXPECT_EQ(e.Scale.Markers[1].Name, "Sangat Kurang");
  ASSERT_TRUE(e.Ok());
  // Captions and names are written back exactly as they were read.
  EXPECT_EQ(testing::ReadAll(dir / "std.rak"), "70;Baik\r\n40;Sangat Kurang\r\n");

  // Names that would not survive the file are refused where typed.
  e.Scale.Selected = 0;
  // Each name holds a comma, digit, dot or semicolon; after each refusal, the selected marker must
  // keep its old name.
  for (const char* bad : {"A,B", "Grade 1", "B.", "x;y"}) {
    EXPECT_FALSE(e.Rename(bad)) << bad;
    EXPECT_EQ(e.Scale.Markers[0].Name, "Baik");
  }
  EXPECT_TRUE(e.Rename("Cukup"));
  EXPECT_EQ(e.Scale.Markers[0].Name, "Cukup");
  fs::remove_all(dir);
}

// Numbers beyond any strip in a range or class file put their marker at the strip's end
// (never a conversion beyond int), and keep their text as the caption.
TEST(RangeEditors, NumbersBeyondTheStripLandAtItsEnd) {
  const fs::path dir = fs::temp_directory_path() / ("qvr_rangehuge_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string huge(400, '9');  // beyond double's range as well as int's
  // At a maximum of 40, "01" is 12.5 and rounds to 12, "05" is 62.5 and gives 62, and each
  // oversized number clamps to 500. Classes use 100, so 40 is 200, and ".", having no digit, is 0.
  const struct {
    const char* what;
    bool classes;
    std::string text;
    std::vector<int> positions;
    std::string secondCaption;
  } cases[] = {
      {"ranges past int", false, "01,99999999999,05\r\n", {12, 500, 62}, "99999999999"},
      {"ranges past double", false, huge + ",2147483648\r\n", {500, 500}, "2147483648"},
      {"classes past int", true, "99999999999.5;Top\r\n40;Mid\r\n", {500, 200}, ""},
      {"classes past double", true, huge + ";Top\r\n.;Dot\r\n", {500, 0}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / (c.classes ? "std.rak" : "exam.rag");
    testing::WriteText(file, c.text);
    std::vector<int> positions;
    if (c.classes) {
      RangeClassEditor e;
      ASSERT_TRUE(e.Open(file));
      for (const auto& m : e.Scale.Markers) positions.push_back(m.Position);
    } else {
      RangeGroupEditor e;
      // Open does not set the maximum, so the item count is given beforehand.
      e.Scale.Maximum = 40;
      ASSERT_TRUE(e.Open(file));
      for (const auto& m : e.Scale.Markers) positions.push_back(m.Position);
      EXPECT_EQ(e.Scale.Markers[1].Caption, c.secondCaption);
    }
    EXPECT_EQ(positions, c.positions);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qvr
