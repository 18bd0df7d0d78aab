// Grade bands: defaults, the configuration line, renaming and dragging on the slider.
#include "results/reports/grades.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

TEST(GradeBands, DefaultsAndCountChanges) {
  GradeBands b;
  EXPECT_EQ(b.Count(), 5);
  // Five bands: band 1 written as 0 and bands 2 to 5 from the default table.
  EXPECT_EQ(b.BuildGradeLine(false, false), "E=0,D=18,C=28,B=38,A=53,");
  b.SetCount(7);
  // With seven bands the letters run from G at band 1 up to A at band 7.
  EXPECT_EQ(b.Band(1).Name, "G");
  EXPECT_EQ(b.Band(7).Name, "A");
  // Each band that appears starts just right of the one below it.
  EXPECT_EQ(b.Band(6).Left, b.Band(5).Left + GradeBands::kPanelWidth);
  EXPECT_EQ(b.Band(7).Left, b.Band(6).Left + GradeBands::kPanelWidth);
  EXPECT_EQ(b.Band(7).Text, std::to_string(b.Band(7).Left / 5));
  // Counts outside 2 to 10 are clamped, not refused.
  b.SetCount(1);
  EXPECT_EQ(b.Count(), 2);
  b.SetCount(12);
  EXPECT_EQ(b.Count(), 10);
}

TEST(GradeBands, LineParsingCases) {
  const struct {
    const char* line;
    int count;
    bool base100, grade;
    const char* rebuilt;
  } cases[] = {
      {"Low=0,Mid=50,High=75,#", 3, false, true, "Low=0,Mid=50,High=75,#"},
      {"E=0,D=50,C=60,B=70,A=85,!#", 5, true, true, "E=0,D=50,C=60,B=70,A=85,!#"},
      {"E=7,D=50,", 2, false, false, "E=0,D=50,"},  // band 1 is always 0
      {"a=0,b=1,c=2,d=3,e=4,f=5,g=6,h=7,i=8,j=9,k=10,l=11,#", 10, false, true,
       "a=0,b=1,c=2,d=3,e=4,f=5,g=6,h=7,i=8,j=9,#"},  // more than ten keeps the first ten
      {"Very good=0,Top=250,", 2, false, false, "Very good=0,Top=100,"},
  };
  for (const auto& c : cases) {
    GradeBands b;
    // The flags are preset to values the parse must overwrite, so the checks show that
    // ParseGradeLine resets both.
    bool base100 = true, grade = false;
    b.ParseGradeLine(c.line, base100, grade);
    EXPECT_EQ(b.Count(), c.count) << c.line;
    EXPECT_EQ(base100, c.base100) << c.line;
    EXPECT_EQ(grade, c.grade) << c.line;
    // The rebuilt line shows what the parse kept: clamped thresholds, band 1 as 0 and at most ten
    // bands.
    EXPECT_EQ(b.BuildGradeLine(base100, grade), c.rebuilt) << c.line;
  }
  GradeBands b;
  bool base100 = false, grade = false;
  b.ParseGradeLine("E=0,D=50,C=60,", base100, grade);
  // A threshold of 60 places the panel at 60 * 5 = 300.
  EXPECT_EQ(b.Band(3).Left, 300);
  EXPECT_EQ(b.Threshold(3), 60);
}

TEST(GradeBands, GradeLineShape) {
  EXPECT_TRUE(IsGradeLine("E=0,D=50,C=60,B=70,A=85,#"));
  EXPECT_TRUE(IsGradeLine("Low=0,High=75,!#"));
  EXPECT_TRUE(IsGradeLine("a=0,b=1,"));
  // Component rows are refused because their first comma comes before any '='.
  EXPECT_FALSE(IsGradeLine("UTS,/data/a=b/uts,40,,,55"));
  EXPECT_FALSE(IsGradeLine("a=b,/x,1,,,"));
  // No comma follows the digits.
  EXPECT_FALSE(IsGradeLine("global_treshold=60"));
  EXPECT_FALSE(IsGradeLine("#"));
}

TEST(GradeBands, NamesTheLineCannotHoldAreRefused) {
  GradeBands b;
  // Each name holds one of the marks the line uses.
  for (const char* bad : {"A1", "B=", "C,", "D!", "E#"}) {
    std::string error;
    EXPECT_FALSE(b.Rename(2, bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(b.Band(2).Name, "D");
  // '+' is not a mark, and the error pointer may be left out.
  EXPECT_TRUE(b.Rename(2, "Good+"));
  EXPECT_EQ(b.Band(2).Name, "Good+");
}

TEST(GradeBands, DraggingIsClampedByTheNeighbours) {
  GradeBands b;
  bool base100 = false, grade = false;
  b.ParseGradeLine("E=0,D=50,C=60,B=70,A=85,", base100, grade);
  b.DragTo(3, 100);  // below band 2's right edge
  // Band 2 sits at 250 (threshold 50), so band 3 can come no lower than 275.
  EXPECT_EQ(b.Band(3).Left, 250 + GradeBands::kPanelWidth);
  b.DragTo(3, 400);  // beyond band 4's left less a panel
  // Band 4 sits at 350, so band 3's highest left edge is 325, shown as 65.
  EXPECT_EQ(b.Band(3).Left, 350 - GradeBands::kPanelWidth);
  EXPECT_EQ(b.Band(3).Text, std::to_string((350 - GradeBands::kPanelWidth) / 5));
  b.DragTo(5, 900);
  // The top band has no upper neighbour, so only the slider's 500 limits it, shown as 100.
  EXPECT_EQ(b.Band(5).Left, 500);
  EXPECT_EQ(b.Band(5).Text, "100");
  b.DragTo(1, 200);  // band 1 does not move
  EXPECT_EQ(b.Band(1).Left, 0);
}

}  // namespace
}  // namespace qvr
