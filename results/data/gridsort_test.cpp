#include <gtest/gtest.h>

#include "results/data/gridsort.h"

namespace qvr {
namespace {

// A grid with a header row and one row per value: column 0 the row label, column 1 the value.
StringGrid GridOf(const std::vector<std::pair<std::string, std::string>>& rows) {
  StringGrid g(2, static_cast<int>(rows.size()) + 1);
  g.SetFixedRows(1);
  g.SetCell(0, 0, "No");
  g.SetCell(1, 0, "Score");
  for (size_t i = 0; i < rows.size(); ++i) {
    g.SetCell(0, static_cast<int>(i) + 1, rows[i].first);
    g.SetCell(1, static_cast<int>(i) + 1, rows[i].second);
  }
  return g;
}

std::vector<std::string> Column(const StringGrid& g, int col) {
  std::vector<std::string> out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out.push_back(g.Cell(col, r));
  return out;
}

TEST(GridSort, TextSortRightAlignsAndFlipsEveryTime) {
  TmySort sorter;
  StringGrid g = GridOf({{"1", "10.00"}, {"2", "9.50"}, {"3", "abc"}, {"4", "ABD"}});
  sorter.SortGridByColumn(g, 1);
  EXPECT_TRUE(sorter.FdownVisible);
  // Shorter texts have more blanks in front, so they come first.
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"abc", "ABD", "9.50", "10.00"}));
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"3", "4", "2", "1"}));
  // Another grid sorted in between still flips the one direction.
  StringGrid other = GridOf({{"1", "x"}});
  sorter.SortGridByColumn(other, 1);
  sorter.SortGridByColumn(g, 1);
  EXPECT_TRUE(sorter.FdownVisible);
  sorter.SortGridByColumn(g, 1);
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"10.00", "9.50", "ABD", "abc"}));
  EXPECT_EQ(sorter.SortedGrid, &g);
  EXPECT_EQ(sorter.SortColumn, 1);
}

TEST(GridSort, EqualKeysFollowTheRowsCells) {
  TmySort sorter;
  StringGrid g = GridOf({{"b", "5"}, {"a", "5"}, {"C", "5"}});
  sorter.SortGridByColumn(g, 1);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "C"}));
  sorter.SortGridByColumn(g, 1);
  sorter.SortGridByNumber(g, 1);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "C"}));
}

TEST(GridSort, NumberSortPutsTheLargestFirstWhenAscending) {
  TmySort sorter;
  StringGrid g = GridOf({{"1", "78.5"}, {"2", ""}, {"3", "100"}});
  ASSERT_TRUE(sorter.SortGridByNumber(g, 1));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"100", "78.5", ""}));
  ASSERT_TRUE(sorter.SortGridByNumber(g, 1));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"", "78.5", "100"}));
}

TEST(GridSort, NumberSortComparesLargeAndNegativeValues) {
  TmySort sorter;
  StringGrid g = GridOf({{"1", "999"}, {"2", "-5"}, {"3", "1500"}, {"4", "12,5"}, {"5", "-20"}});
  ASSERT_TRUE(sorter.SortGridByNumber(g, 1));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"1500", "999", "12,5", "-5", "-20"}));

  StringGrid bad = GridOf({{"1", "7"}, {"2", "n/a"}});
  const bool before = sorter.FdownVisible;
  EXPECT_FALSE(sorter.SortGridByNumber(bad, 1));
  EXPECT_EQ(Column(bad, 1), (std::vector<std::string>{"7", "n/a"}));
  EXPECT_EQ(sorter.FdownVisible, before);
}

TEST(GridSort, RowNumberSortRestoresScanOrder) {
  TmySort sorter;
  StringGrid g = GridOf({{"3", "c"}, {"x", "t"}, {"10", "j"}, {"1", "a"}, {"2", "b"}});
  sorter.SortGridByRowNumber(g);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"1", "2", "3", "10", "x"}));
  EXPECT_FALSE(sorter.MarkerVisible);
  EXPECT_FALSE(sorter.FdownVisible);
}

TEST(GridSort, RememberedSortIsReappliedInItsDirection) {
  TmySort sorter;
  StringGrid g = GridOf({{"1", "b"}, {"2", "a"}, {"3", "c"}});
  sorter.SortGridByColumn(g, 1);
  sorter.SortGridByColumn(g, 1);  // descending now
  sorter.RememberGridSort();
  StringGrid refilled = GridOf({{"1", "a"}, {"2", "c"}, {"3", "b"}});
  sorter.SortGridByColumn(refilled, 0);  // the direction moved on meanwhile
  sorter.SortColumn = 1;
  sorter.ReapplyGridSort(refilled);
  EXPECT_EQ(Column(refilled, 1), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(GridSort, MarkerSitsOverTheSortedColumn) {
  TmySort sorter;
  StringGrid g(3, 3);
  g.SetFixedRows(1);
  g.SetColWidth(0, 18);
  g.SetColWidth(1, 80);
  sorter.SortGridByColumn(g, 2);
  EXPECT_EQ(sorter.MarkerLeft, 1 + 19 + 81 + 2);
  EXPECT_EQ(sorter.SortedColumn, 2);
}

TEST(GridFit, WidestTextPlusSixAndOneFixedRow) {
  TmySort sorter;
  sorter.TextWidth = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  StringGrid g(2, 3);
  g.SetRowText(0, "a,bbbb");
  g.SetRowText(1, "ccc,d");
  sorter.FitGridColumns(g, 0, 1);
  EXPECT_EQ(g.ColWidth(0), 36);
  EXPECT_EQ(g.ColWidth(1), 46);
  EXPECT_EQ(g.FixedRows(), 1);

  StringGrid single(2, 1);
  sorter.FitGridColumns(single, 0, 1);
  EXPECT_EQ(single.FixedRows(), 0);
}

}  // namespace
}  // namespace qvr
