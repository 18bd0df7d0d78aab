#include "results/data/gridsort.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

namespace {

std::string RightAlign20(const std::string& text) {
  if (text.size() >= 20) return text;
  return std::string(20 - text.size(), ' ') + text;
}

// The row's cells as they follow the key in a sort entry: each cell and ";".
std::string RowTail(const StringGrid& grid, int row) {
  std::string s;
  for (int c = 0; c < grid.ColCount(); ++c) {
    s += grid.Cell(c, row);
    s += ';';
  }
  return s;
}

// Writes the rows below the fixed rows in the given order (indexes of the old rows).
void ApplyOrder(StringGrid& grid, const std::vector<int>& order) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(order.size());
  for (int r : order) rows.push_back(grid.Row(r));
  int target = grid.FixedRows();
  for (auto& cells : rows) grid.SetRowCells(target++, cells);
}

// Orders the rows below the fixed rows by a less-than over row indexes, stably, and
// writes them back in ascending or descending order.
template <typename Less>
void SortRows(StringGrid& grid, bool descending, Less less) {
  std::vector<int> order;
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) order.push_back(r);
  std::stable_sort(order.begin(), order.end(), less);
  if (descending) std::reverse(order.begin(), order.end());
  ApplyOrder(grid, order);
}

// Sorts by text entries "key;cell;cell;..." compared ignoring case.
void SortByEntries(StringGrid& grid, bool descending, const std::vector<std::string>& keys) {
  const int fixed = grid.FixedRows();
  std::vector<std::string> entries(static_cast<size_t>(grid.RowCount()));
  for (int r = fixed; r < grid.RowCount(); ++r)
    entries[static_cast<size_t>(r)] = keys[static_cast<size_t>(r - fixed)] + ";" + RowTail(grid, r);
  SortRows(grid, descending, [&](int a, int b) {
    return CompareText(entries[static_cast<size_t>(a)], entries[static_cast<size_t>(b)]) < 0;
  });
}

}  // namespace

void TmySort::SortGridByColumn(StringGrid& grid, int col) {
  FdownVisible = !FdownVisible;
  const bool descending = !FdownVisible;
  std::vector<std::string> keys;
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) keys.push_back(RightAlign20(grid.Cell(col, r)));
  SortByEntries(grid, descending, keys);
  SortColumn = col;
  PlaceSortMarker(grid, col);
}

bool TmySort::SortGridByNumber(StringGrid& grid, int col) {
  // Values are kept at two decimals, so scores that show alike sort alike and fall back
  // to the order of their rows' cells.
  std::vector<long long> hundredths(static_cast<size_t>(grid.RowCount()), 0);
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
    const std::string text = Trim(grid.Cell(col, r));
    double v = 0;
    if (!text.empty() && !TryParseDecimal(text, v)) return false;
    hundredths[static_cast<size_t>(r)] = std::llround(std::nearbyint(v * 100.0));
  }
  FdownVisible = !FdownVisible;
  const bool descending = !FdownVisible;
  std::vector<std::string> tails(static_cast<size_t>(grid.RowCount()));
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) tails[static_cast<size_t>(r)] = RowTail(grid, r);
  SortRows(grid, descending, [&](int a, int b) {
    const long long va = hundredths[static_cast<size_t>(a)], vb = hundredths[static_cast<size_t>(b)];
    if (va != vb) return va > vb;
    return CompareText(tails[static_cast<size_t>(a)], tails[static_cast<size_t>(b)]) < 0;
  });
  SortColumn = col;
  PlaceSortMarker(grid, col);
  return true;
}

void TmySort::SortGridByRowNumber(StringGrid& grid) {
  // Running numbers in number order with the rows that hold no number after them; as
  // text of a fixed width a row "x" would land between 9 and 10.
  std::vector<long long> keys(static_cast<size_t>(grid.RowCount()), 0);
  std::vector<std::string> tails(static_cast<size_t>(grid.RowCount()));
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
    int n = 0;
    keys[static_cast<size_t>(r)] = TryParseInt(grid.Cell(0, r), n) ? n : (1LL << 40);
    tails[static_cast<size_t>(r)] = RowTail(grid, r);
  }
  SortRows(grid, false, [&](int a, int b) {
    const long long ka = keys[static_cast<size_t>(a)], kb = keys[static_cast<size_t>(b)];
    if (ka != kb) return ka < kb;
    return CompareText(tails[static_cast<size_t>(a)], tails[static_cast<size_t>(b)]) < 0;
  });
}

void TmySort::PlaceSortMarker(const StringGrid& grid, int col, int leftCol) {
  int left = 1;
  for (int c = std::max(0, leftCol); c < col; ++c) left += std::max(0, grid.ColWidth(c)) + 1;
  MarkerLeft = left + 2;
  MarkerVisible = true;
  SortedGrid = &grid;
  SortedColumn = col;
}

void TmySort::RestoreSortMarker(const StringGrid& grid, int leftCol) {
  if (&grid == SortedGrid) PlaceSortMarker(grid, SortedColumn, leftCol);
}

void TmySort::RememberGridSort() {
  RememberedDescending = FdownVisible;
  RememberedColumn = SortColumn;
  RememberedSort = true;
}

void TmySort::ReapplyGridSort(StringGrid& grid) {
  if (!RememberedSort) return;
  FdownVisible = !RememberedDescending;
  SortGridByColumn(grid, SortColumn);
}

int TmySort::MeasureText(std::string_view text) const {
  if (TextWidth) return TextWidth(text);
  // Roughly the grid font's average glyph width.
  return static_cast<int>(text.size()) * 7;
}

void TmySort::FitGridColumns(StringGrid& grid, int fromCol, int toCol) const {
  for (int c = std::max(0, fromCol); c <= toCol && c < grid.ColCount(); ++c) {
    int widest = 0;
    for (int r = 0; r < grid.RowCount(); ++r) widest = std::max(widest, MeasureText(grid.Cell(c, r)));
    grid.SetColWidth(c, widest + 6);
  }
  if (grid.RowCount() > 1) grid.SetFixedRows(1);
}

}  // namespace qvr
