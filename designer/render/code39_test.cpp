#include <gtest/gtest.h>

#include "designer/render/code39.h"

namespace qvr {
namespace {

TEST(Code39, TableHasTheFortyFourCharacters) {
  const auto& t = Code39Table();
  ASSERT_EQ(t.size(), 44u);
  EXPECT_EQ(t[1], "WNNWNNNNW:1");
  for (const std::string& line : t) {
    ASSERT_EQ(line.size(), 11u);
    int wide = 0;
    for (int i = 0; i < 9; ++i) wide += line[i] == 'W';
    EXPECT_EQ(wide, 3) << line;  // every Code 39 character has three wide elements
  }
}

TEST(Code39, TwelveMeasuresSixtyEightUnits) {
  const Code39Layout l = LayoutCode39("12", 136);
  EXPECT_EQ(l.Encoded, "*12*");
  EXPECT_EQ(l.TotalUnits, 68);
  EXPECT_DOUBLE_EQ(l.Module, 2.0);
  ASSERT_EQ(l.Bars.size(), 20u);
  // "*" is N W N N W N W N N: bar 2, space 6, bar 2, space 2, bar 6, ...
  EXPECT_EQ(l.Bars[0], (Code39Bar{0, 2}));
  EXPECT_EQ(l.Bars[1], (Code39Bar{8, 2}));
  EXPECT_EQ(l.Bars[2], (Code39Bar{12, 6}));
  // "1" starts after "*" (30 px) and its gap of one narrow unit (2 px), with a wide bar.
  EXPECT_EQ(l.Bars[5], (Code39Bar{32, 6}));
  EXPECT_EQ(l.DrawnWidth, 136);
}

TEST(Code39, LowerCaseDrawsAsUpperCase) {
  EXPECT_EQ(LayoutCode39("ab", 200).Bars, LayoutCode39("AB", 200).Bars);
}

TEST(Code39, NarrowObjectKeepsOnePixelModules) {
  const Code39Layout l = LayoutCode39("12", 30);
  EXPECT_LT(l.Module, 1.0);
  EXPECT_EQ(l.Bars[0].width, 1);
  EXPECT_EQ(l.DrawnWidth, 68);  // overruns the object's width
}

TEST(Code39, MissingCharactersAreFoundAndSkipped) {
  EXPECT_EQ(Code39MissingCharacters("1?2?#"), "?#");
  EXPECT_EQ(Code39MissingCharacters("abc-1 $/+%."), "");
  EXPECT_EQ(LayoutCode39("1?2", 136).Bars, LayoutCode39("12", 136).Bars);
}

TEST(Code39, HalfModulesRoundToEven) {
  // m = 1.5: narrow Round(1.5) = 2, wide Round(4.5) = 4.
  const Code39Layout l = LayoutCode39("12", 102);
  EXPECT_DOUBLE_EQ(l.Module, 1.5);
  EXPECT_EQ(l.Bars[0].width, 2);
  EXPECT_EQ(l.Bars[2].width, 4);
}

}  // namespace
}  // namespace qvr
