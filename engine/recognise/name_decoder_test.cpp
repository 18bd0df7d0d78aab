#include "engine/recognise/name_decoder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qvr {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> grid;
  int slider;
  std::string name;
};

TEST(DecodeName, Table) {
  const Case cases[] = {
      {"nothing above the thresholds", {"ABC", "10,10,10", "10,10,10"}, 0, ""},
      {"uniform grey", {"ABC", "50,50,50", "50,50,50", "50,50,50"}, 18, ""},
      // Letter A: mean (90+10+10)/3 = 36, T = round(1.14 * 36) = 41; B mean 36, T 41,
      // A = 41; C mean 3, T 3, A = (41*2+3) div 3 = 28: 90 > 56 wins.
      {"one letter per position", {"ABC", "90,10,0", "10,90,0", "10,10,9"}, 0, "AB"},
      {"a blank position adds nothing", {"AB", "90,0", "0,0", "0,90"}, 0, "AB"},
      {"a tie goes to the earlier letter", {"AB", "90,90", "0,0", "0,0"}, 0, "A"},
      // C (60) is above its own threshold (round(1.14 * 20) = 23) but not above 2A = 66.
      {"a late letter must beat twice the average", {"ABC", "100,0,0", "0,100,0", "0,0,60"}, 0, "AB"},
      // Blank cells copy the cell of the position before; the first position counts 0.
      {"blanks copy the position before", {"AB", ",", "90,", "0,"}, 0, "A"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeName(c.grid, c.slider), c.name) << c.what;
}

std::vector<std::string> TwoLetterGrid(const std::vector<int>& second) {
  // Letter A is never marked (threshold 0), so the running average after B is half of B's
  // threshold and B's cells only have to beat B's own threshold.
  std::vector<std::string> grid = {"AB"};
  for (int v : second) grid.push_back("0," + std::to_string(v));
  return grid;
}

TEST(DecodeName, TheSliderRaisesEachThresholdByTwoPercentOfTheMean) {
  // Mean 100: slider 0 gives T = 114, slider 1 gives 116.
  const auto grid = TwoLetterGrid({115, 885, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(DecodeName(grid, 0), "BB");
  EXPECT_EQ(DecodeName(grid, 1), "B");
}

TEST(DecodeName, ThresholdsAreRoundedFromDoubleArithmetic) {
  // Mean 25: (0.04 + 1.1) * 25 is 28.500000000000004 as a double, so T = 29 (exact
  // arithmetic with halves to even would give 28 and read four letters).
  EXPECT_EQ(DecodeName(TwoLetterGrid({29, 29, 29, 163, 0, 0, 0, 0, 0, 0}), 0), "B");
}

TEST(DecodeName, ThirtyOneAndMorePositionsAndEmptyGrids) {
  // Letter Z is never marked; A and B alternate from position 29 to 36.
  std::vector<std::string> grid = {"ZAB"};
  for (int p = 0; p < 40; ++p) {
    const bool marked = p >= 28 && p < 36;
    grid.push_back(!marked ? "0,0,0" : p % 2 ? "0,0,200" : "0,200,0");
  }
  EXPECT_EQ(DecodeName(grid, 0), "ABABABAB");
  EXPECT_EQ(DecodeName({"AB"}, 0), "");
  EXPECT_EQ(DecodeName({}, 0), "");
  EXPECT_EQ(DecodeName({"", "1,2"}, 0), "");
}

TEST(DecodeName, ACellThatIsNotANumberIsAnError) {
  EXPECT_THROW(DecodeName({"AB", "1,x"}, 0), std::invalid_argument);
}

}  // namespace
}  // namespace qvr
