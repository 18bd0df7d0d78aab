#include <gtest/gtest.h>

#include "designer/render/layout.h"

namespace qvr {
namespace {

TEST(Layout, GridSizeClassAndMarkMetrics) {
  struct Case {
    double grid;
    int cls, font, radius, half, drop;
  };
  const Case cases[] = {
      {20, 0, 6, 7, 6, 2}, {17, 0, 6, 7, 6, 2}, {16, 1, 5, 6, 5, 1}, {15, 1, 5, 6, 5, 1},
      {13, 2, 4, 5, 4, 0}, {11, 2, 4, 5, 4, 0}, {10, 3, 3, 4, 3, 0}, {8, 3, 3, 4, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    EXPECT_EQ(GridSizeClass(c.grid), c.cls);
    const MarkMetrics m = MarkMetricsFor(c.cls);
    EXPECT_EQ(m.LetterFontSize, c.font);
    EXPECT_EQ(m.BubbleRadius, c.radius);
    EXPECT_EQ(m.PageCodeHalf, c.half);
    EXPECT_EQ(m.ChecklistDrop, c.drop);
  }
}

TEST(Layout, ChoiceCodes) {
  struct Case {
    char ch;
    const char* text;
    double halves;
  };
  const Case cases[] = {{'^', "X", 1}, {'&', "XI", 1.5}, {'*', "XII", 3}, {'#', "10", 2},
                        {'$', "11", 2}, {'%', "12", 1.5}, {'B', "B", 1},  {'7', "7", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChoiceCodeText(c.ch), c.text) << c.ch;
    EXPECT_DOUBLE_EQ(ChoiceCodeHalfWidths(c.ch), c.halves) << c.ch;
  }
}

TEST(Layout, DateDigitCounts) {
  const int expected[8] = {4, 10, 2, 10, 10, 10, 10, 10};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(DateDigitCount(c), expected[c]) << c;
}

TEST(Layout, PageCodeBitsLeastSignificantLeft) {
  struct Case {
    int page;
    std::vector<bool> squares;
  };
  const Case cases[] = {
      {0, {false, false, false, false}}, {5, {true, false, true, false}},
      {8, {false, false, false, true}},  {15, {true, true, true, true}},
      {16, {false, false, false, false}}, {-3, {true, true, false, false}},
      {21, {true, false, true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(PageCodeSquares(c.page), c.squares) << c.page;
}

TEST(Layout, FontSizeStepOfOutputDevices) {
  struct Case {
    int size;
    DrawTarget target;
    int expected;
  };
  const Case cases[] = {
      {8, DrawTarget::Pdf, 7},     {9, DrawTarget::Pdf, 8},        {10, DrawTarget::Pdf, 8},
      {12, DrawTarget::Pdf, 10},   {6, DrawTarget::Pdf, 4},  // 4.5 rounds to even
      {8, DrawTarget::Printer, 7}, {20, DrawTarget::Printer, 19},  {8, DrawTarget::Screen, 8},
      {8, DrawTarget::Preview, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AdjustFontSizeForDevice(c.size, c.target, 0.9), c.expected) << c.size;
}

TEST(Layout, IdMaskWithGapsAndStartRow) {
  const auto cols = IdMaskColumns("99 999 999 :29", "0123456789", 12, 11);
  ASSERT_EQ(cols.size(), 12u);
  for (int j : {0, 1, 3, 4, 5, 7, 8, 9}) {
    EXPECT_EQ(cols[j].Start, 1) << j;
    EXPECT_EQ(cols[j].End, 10) << j;
  }
  for (int j : {2, 6, 10}) EXPECT_EQ(cols[j].End, -1) << j;
  EXPECT_EQ(cols[11].Start, 3);  // ":2" starts at the row of "2"
  EXPECT_EQ(cols[11].End, 10);
}

TEST(Layout, IdMaskDefaultLinesAndOtherCharacters) {
  // Without a mask every column takes the last choice: all rows.
  for (const IdColumn& c : IdMaskColumns("", "0123456789", 4, 11)) EXPECT_EQ(c.End, 10);
  const auto cols = IdMaskColumns("9|9X", "0123456789", 3, 11);
  EXPECT_FALSE(cols[0].LineBefore);
  EXPECT_TRUE(cols[1].LineBefore);
  EXPECT_EQ(cols[1].End, 10);
  EXPECT_EQ(cols[2].End, 11);  // a character that is no choice takes every row
  // An empty choice text gives blank columns.
  for (const IdColumn& c : IdMaskColumns("", "", 3, 11)) EXPECT_EQ(c.End, -1);
}

TEST(Layout, ChecklistPlaces) {
  // Vertical with gaps 2, 1, 3 between option columns.
  std::vector<GridCell> v = ChecklistPlaces(12, 1, 213, 0, false);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].c, 0);
  EXPECT_EQ(v[1].c, 3);
  EXPECT_EQ(v[2].c, 5);
  EXPECT_EQ(v[3].c, 9);
  // Horizontal: rows outer, columns inner, plain gaps.
  v = ChecklistPlaces(5, 3, 1, 1, true);
  const std::vector<GridCell> expected = {{0, 0}, {2, 0}, {4, 0}, {0, 2}, {2, 2}, {4, 2}};
  EXPECT_EQ(v, expected);
  // Negative gaps count as none.
  EXPECT_EQ(ChecklistPlaces(2, 2, -4, -1, false).size(), 4u);
}

// The options that get a bubble but read as an empty value, by the reader's own rule.
TEST(Layout, ChecklistOptionsReadingEmpty) {
  const struct {
    std::string text;
    int cols;
    std::vector<std::string> empty;
  } cases[] = {
      {"1.A\\/2.B\\/3.C", 3, {}},
      {"A\\/2.B\\/C", 3, {"A", "C"}},
      {"text", 1, {"text"}},                 // a new checklist's text
      {"1.A\\/-\\/C", 3, {"C"}},             // a hole is no option
      {"1.A\\/2.B\\/C", 2, {}},              // C gets no bubble
      {".A\\/1.\\/\\/2.B", 4, {".A", ""}},   // an empty value, and an empty option
      {"1.A", 3, {}},                        // places past the options read the multiple symbol
      {"2." + std::string(60, 'x'), 1, {}},
      {std::string(60, 'x') + ".2", 1, {std::string(60, 'x') + ".2"}},  // a dot past 50 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ChecklistOptionsReadingEmpty(c.text, c.cols, 1, 0, 0, true), c.empty);
  }
}

TEST(Layout, FillTextCells) {
  // Three items A to D with a number column: B, D, A fill the second, fourth, first choice.
  std::vector<GridCell> cells = FillTextCells("BDA", "ABCD", 5, 3, 1, true);
  const std::vector<GridCell> expected = {{2, 0}, {4, 1}, {1, 2}};
  EXPECT_EQ(cells, expected);
  // A character that is no choice fills nothing; lower-case choices match upper-case fills.
  cells = FillTextCells("ZB", "abcd", 5, 2, 1, true);
  EXPECT_EQ(cells, (std::vector<GridCell>{{2, 1}}));
  // Vertical grid: items run along columns.
  cells = FillTextCells("31", "0123456789", 2, 11, 1, false);
  EXPECT_EQ(cells, (std::vector<GridCell>{{0, 4}, {1, 2}}));
  // A blank asks for nothing even where a choice is blank.
  EXPECT_TRUE(FillTextCells(" ", "A C", 4, 1, 1, true).empty());
}

TEST(Layout, LineBreaks) {
  EXPECT_EQ(DecodeLineBreakLines("a\\/b\\/"), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(DecodeLineBreakLines("plain"), (std::vector<std::string>{"plain"}));
}

}  // namespace
}  // namespace qvr
