#include <gtest/gtest.h>

#include "results/data/gridsort.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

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
  GridSorter sorter;
  StringGrid g = GridOf({{"1", "10.00"}, {"2", "9.50"}, {"3", "abc"}, {"4", "ABD"}});
  sorter.SortGridByColumn(g, 1);
  EXPECT_TRUE(sorter.MarkerShowsDown);
  // Shorter texts have more blanks in front, so they come first.
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"abc", "ABD", "9.50", "10.00"}));
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"3", "4", "2", "1"}));
  // Another grid sorted in between still flips the one direction.
  StringGrid other = GridOf({{"1", "x"}});
  sorter.SortGridByColumn(other, 1);
  sorter.SortGridByColumn(g, 1);
  EXPECT_TRUE(sorter.MarkerShowsDown);
  sorter.SortGridByColumn(g, 1);
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"10.00", "9.50", "ABD", "abc"}));
  EXPECT_EQ(sorter.SortedGrid, &g);
  EXPECT_EQ(sorter.SortColumn, 1);
}

TEST(GridSort, EqualKeysFollowTheRowsCells) {
  GridSorter sorter;
  StringGrid g = GridOf({{"b", "5"}, {"a", "5"}, {"C", "5"}});
  sorter.SortGridByColumn(g, 1);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "C"}));
  sorter.SortGridByColumn(g, 1);
  sorter.SortGridByNumber(g, 1);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"a", "b", "C"}));
}

TEST(GridSort, NumberSortPutsTheLargestFirstWhenAscending) {
  GridSorter sorter;
  StringGrid g = GridOf({{"1", "78.5"}, {"2", ""}, {"3", "100"}});
  ASSERT_TRUE(sorter.SortGridByNumber(g, 1));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"100", "78.5", ""}));
  ASSERT_TRUE(sorter.SortGridByNumber(g, 1));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"", "78.5", "100"}));
}

TEST(GridSort, NumberSortComparesLargeAndNegativeValues) {
  GridSorter sorter;
  StringGrid g = GridOf({{"1", "999"}, {"2", "-5"}, {"3", "1500"}, {"4", "12,5"}, {"5", "-20"}});
  ASSERT_TRUE(sorter.SortGridByNumber(g, 1));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"1500", "999", "12,5", "-5", "-20"}));

  StringGrid bad = GridOf({{"1", "7"}, {"2", "n/a"}});
  const bool before = sorter.MarkerShowsDown;
  EXPECT_FALSE(sorter.SortGridByNumber(bad, 1));
  EXPECT_EQ(Column(bad, 1), (std::vector<std::string>{"7", "n/a"}));
  EXPECT_EQ(sorter.MarkerShowsDown, before);
}

TEST(GridSort, RowNumberSortRestoresScanOrder) {
  GridSorter sorter;
  StringGrid g = GridOf({{"3", "c"}, {"x", "t"}, {"10", "j"}, {"1", "a"}, {"2", "b"}});
  sorter.SortGridByRowNumber(g);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"1", "2", "3", "10", "x"}));
  EXPECT_FALSE(sorter.MarkerVisible);
  EXPECT_FALSE(sorter.MarkerShowsDown);
}

TEST(GridSort, RememberedSortIsReappliedInItsDirection) {
  GridSorter sorter;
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
  GridSorter sorter;
  StringGrid g(3, 3);
  g.SetFixedRows(1);
  g.SetColWidth(0, 18);
  g.SetColWidth(1, 80);
  sorter.SortGridByColumn(g, 2);
  EXPECT_EQ(sorter.MarkerLeft, 1 + 19 + 81 + 2);
  EXPECT_EQ(sorter.SortedColumn, 2);
}

TEST(GridFit, WidestTextPlusSixAndOneFixedRow) {
  GridSorter sorter;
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

namespace qvr {
namespace {

// The order the sorts have always given, worked out the plain way: each row's entry text
// is built whole (the key, ";", then every cell followed by ";") and the entries are
// compared as text ignoring case; the number sort compares values first, then the rows'
// cells. Returns the rows below the fixed rows in their sorted order.
std::vector<std::vector<std::string>> PlainOrder(const StringGrid& g, int col, bool number, bool descending) {
  std::vector<int> rows;
  std::vector<std::string> tails(static_cast<size_t>(g.RowCount())), keys(tails.size());
  std::vector<long long> values(tails.size(), 0);
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
    rows.push_back(r);
    for (const std::string& cell : g.Row(r)) tails[static_cast<size_t>(r)] += cell + ";";
    const std::string& cell = g.Cell(col, r);
    keys[static_cast<size_t>(r)] = std::string(cell.size() < 20 ? 20 - cell.size() : 0, ' ') + cell;
    double v = 0;
    const std::string trimmed = Trim(cell);
    if (!trimmed.empty()) TryParseDecimal(trimmed, v);
    values[static_cast<size_t>(r)] = std::llround(std::nearbyint(v * 100.0));
  }
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    const size_t i = static_cast<size_t>(a), j = static_cast<size_t>(b);
    if (number) {
      if (values[i] != values[j]) return values[i] > values[j];
      return CompareText(tails[i], tails[j]) < 0;
    }
    return CompareText(keys[i] + ";" + tails[i], keys[j] + ";" + tails[j]) < 0;
  });
  if (descending) std::reverse(rows.begin(), rows.end());
  std::vector<std::vector<std::string>> out;
  for (int r : rows) out.push_back(g.Row(r));
  return out;
}

std::vector<std::vector<std::string>> SheetRows(const StringGrid& g) {
  std::vector<std::vector<std::string>> out;
  for (int r = g.FixedRows(); r < g.RowCount(); ++r) out.push_back(g.Row(r));
  return out;
}

// Score lists as they come: many equal scores, blanks, scores written differently, answers
// in both cases, IDs that differ only in case or in characters that sort below ";".
StringGrid TiedScoreList() {
  const std::vector<std::string> ids = {"001", "1", "01", "x;y", "X", "x", "1 ", "0", " ", ""};
  const std::vector<std::string> scores = {"", " ", "10.00", "9.50", "100.00", "9.5", "075.00", "75.00", "75"};
  const std::vector<std::string> answers = {"A", "a", "B", " ", "*", "b", "AB", ";", "0", "!"};
  StringGrid g(5, 2 + 120);
  g.SetFixedRows(2);
  g.SetRowCells(0, {"ID", "Score", "1", "2", "3"});
  g.SetRowCells(1, {"Key", " ", "A", "B", "C"});
  unsigned seed = 7;
  auto pick = [&seed](const std::vector<std::string>& from) {
    seed = seed * 1103515245u + 12345u;
    return from[(seed >> 16) % from.size()];
  };
  for (int r = 2; r < g.RowCount(); ++r)
    g.SetRowCells(r, {pick(ids), pick(scores), pick(answers), pick(answers), pick(answers)});
  return g;
}

TEST(GridSort, SameOrderAsWholeEntryTextsForScoresAndItemsBothWays) {
  struct Case {
    const char* what;
    int col;
    bool number;
  } cases[] = {{"score as number", 1, true}, {"score as text", 1, false}, {"item", 2, false}, {"ID", 0, false}};
  for (const Case& c : cases) {
    GridSorter sorter;
    StringGrid g = TiedScoreList();
    const StringGrid fixedRows = g;
    for (bool expectDescending : {false, true}) {
      const auto expected = PlainOrder(g, c.col, c.number, expectDescending);
      if (c.number)
        ASSERT_TRUE(sorter.SortGridByNumber(g, c.col)) << c.what;
      else
        sorter.SortGridByColumn(g, c.col);
      EXPECT_EQ(sorter.MarkerShowsDown, !expectDescending) << c.what;
      EXPECT_EQ(SheetRows(g), expected) << c.what << (expectDescending ? " descending" : " ascending");
      EXPECT_EQ(g.Row(0), fixedRows.Row(0));
      EXPECT_EQ(g.Row(1), fixedRows.Row(1));
    }
  }
}

TEST(GridSort, EntriesAlikeForTheirFirstFiftyBytesOrderByTheRest) {
  // Long IDs and names alike for many bytes, that differ (or end) only far along the
  // entry, in case as well; ties on the score and on the item.
  const std::string alike(40, 'n');
  const std::vector<std::string> ids = {alike + "b", alike + "B", alike + "a", alike, alike + "a;", alike + "aa", "1"};
  const std::vector<std::string> names = {"", "z", "Z", alike + "y", alike + "x"};
  StringGrid g(4, 1 + 80);
  g.SetFixedRows(1);
  g.SetRowCells(0, {"ID", "Name", "Score", "1"});
  unsigned seed = 11;
  auto pick = [&seed](const std::vector<std::string>& from) {
    seed = seed * 1103515245u + 12345u;
    return from[(seed >> 16) % from.size()];
  };
  for (int r = 1; r < g.RowCount(); ++r)
    g.SetRowCells(r, {pick(ids), pick(names), pick({"50.00", "50", "7.5"}), pick({"A", "a", "B"})});
  for (const auto& [col, number] : {std::pair{2, true}, std::pair{3, false}, std::pair{0, false}}) {
    GridSorter sorter;
    for (bool expectDescending : {false, true}) {
      const auto expected = PlainOrder(g, col, number, expectDescending);
      if (number)
        ASSERT_TRUE(sorter.SortGridByNumber(g, col));
      else
        sorter.SortGridByColumn(g, col);
      EXPECT_EQ(SheetRows(g), expected) << col << (expectDescending ? " descending" : " ascending");
    }
  }
}

TEST(GridSort, LastOrderNamesTheRowsAsTheyWere) {
  GridSorter sorter;
  StringGrid g = GridOf({{"1", "b"}, {"2", "c"}, {"3", "a"}});
  g.SetRowHeight(2, 0);
  sorter.SortGridByColumn(g, 1);
  EXPECT_EQ(sorter.LastOrder, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(g.RowHeight(2), 0);  // heights stay with their places
  sorter.SortGridByRowNumber(g);
  EXPECT_EQ(sorter.LastOrder, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"1", "2", "3"}));
}

}  // namespace
}  // namespace qvr

namespace qvr {
namespace {

TEST(GridFit, WidestTextIsTheWidestOfAllTheColumnsTexts) {
  // A proportional measure with a kerned pair and bytes beyond ASCII, as a real font has.
  auto measure = [](std::string_view s) {
    int w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      w += c == 'W' ? 13 : c == 'i' ? 3 : c >= 0x80 ? 6 : 7;
      if (i > 0 && s[i - 1] == 'A' && c == 'V') w -= 2;
    }
    return w;
  };
  GridSorter sorter;
  sorter.TextWidth = measure;
  sorter.WidestChar = 13;
  const std::vector<std::string> pieces = {"W", "i", "AV", "7", "\xC3\xA9", " ", "", "iiii", "WW"};
  unsigned seed = 3;
  StringGrid g(3, 300);
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < 3; ++c) {
      std::string text;
      const int parts = r % (4 + c);
      for (int p = 0; p < parts; ++p) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % pieces.size()];
      }
      g.SetCell(c, r, text);
    }
  for (int c = 0; c < 3; ++c)
    for (int from : {0, 1, 299}) {
      int brute = 0;
      for (int r = from; r < g.RowCount(); ++r) brute = std::max(brute, measure(g.Cell(c, r)));
      EXPECT_EQ(sorter.WidestText(g, c, from), brute) << c << " from " << from;
    }
  EXPECT_EQ(sorter.WidestText(g, 0, 300), 0);
}

TEST(GridFit, ColumnsFittedTogetherAsEachAlone) {
  // Columns of a few texts (answers, marks) and of many (IDs), walked together a row at a
  // time: each gets what WidestText gives it alone and what measuring every text gives.
  auto measure = [](std::string_view s) {
    int w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      w += c == 'W' ? 13 : c == '1' ? 4 : c >= 0x80 ? 6 : 7;
      if (i > 0 && s[i - 1] == 'A' && c == 'V') w -= 2;
    }
    return w;
  };
  GridSorter sorter;
  sorter.TextWidth = measure;
  sorter.WidestChar = 13;
  const std::vector<std::string> few = {"0", "1", "-", "", "AV", "WW", "\xC3\xA9"};
  unsigned seed = 7;
  StringGrid g(40, 500);
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      seed = seed * 1103515245u + 12345u;
      const unsigned roll = seed >> 16;
      // Column c holds up to c + 1 different texts; from column 20 on a column holds more
      // than a short list keeps, down to one text a row.
      std::string text = few[roll % std::min<size_t>(few.size(), static_cast<size_t>(c) + 1)];
      if (c >= 20) text += std::to_string(roll % (c == 39 ? 100000 : 3 * static_cast<unsigned>(c)));
      g.SetCell(c, r, text);
    }
  for (int from : {0, 1, 499}) {
    const std::vector<int> together = sorter.WidestTexts(g, 0, g.ColCount() - 1, from);
    ASSERT_EQ(together.size(), static_cast<size_t>(g.ColCount()));
    for (int c = 0; c < g.ColCount(); ++c) {
      int brute = 0;
      for (int r = from; r < g.RowCount(); ++r) brute = std::max(brute, measure(g.Cell(c, r)));
      EXPECT_EQ(together[static_cast<size_t>(c)], brute) << c << " from " << from;
      EXPECT_EQ(together[static_cast<size_t>(c)], sorter.WidestText(g, c, from)) << c << " from " << from;
    }
  }
  const std::vector<int> some = sorter.WidestTexts(g, 38, 45);
  ASSERT_EQ(some.size(), 2u);
  EXPECT_EQ(some[1], sorter.WidestText(g, 39));
  sorter.FitGridColumns(g, 0, g.ColCount() - 1);
  for (int c = 0; c < g.ColCount(); ++c) EXPECT_EQ(g.ColWidth(c), sorter.WidestText(g, c) + 6) << c;
}

}  // namespace
}  // namespace qvr
