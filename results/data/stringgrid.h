#pragma once
// A string grid without a display: the store behind every result grid of the Data window.
//
// Cells are addressed (col, row) as the windows address them. Changing the column or row
// count keeps the cells that still fit and gives new cells an empty text. Fixed rows are
// the header rows at the top; there is always at least one ordinary row below them, as a
// grid on screen requires, so the fixed-row count is cut to RowCount() - 1.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

class StringGrid {
 public:
  StringGrid() = default;
  StringGrid(int colCount, int rowCount) { SetSize(colCount, rowCount); }

  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  int FixedRows() const { return fixedRows_; }

  void SetColCount(int n);
  void SetRowCount(int n);
  void SetSize(int colCount, int rowCount);
  // Cut to RowCount() - 1 (and never below 0).
  void SetFixedRows(int n);

  // Empty for a cell outside the grid.
  const std::string& Cell(int col, int row) const;
  // Ignored for a cell outside the grid.
  void SetCell(int col, int row, std::string_view text);

  // The row's cells from the left.
  std::vector<std::string> Row(int row) const;
  // The row as one comma-text line (fields quoted where they need it).
  std::string RowText(int row) const;
  // Fills a row from a comma-text line: the row is emptied, then filled from the left; an
  // empty field is stored as a single blank and fields beyond the column count are dropped.
  void SetRowText(int row, std::string_view line);
  // The same for a list that has been split already.
  void SetRowItems(int row, const std::vector<std::string>& items);
  // Sets the cells from the left without the blank rule (fields beyond the grid dropped).
  void SetRowCells(int row, const std::vector<std::string>& cells);
  // The same with another grid's row; the cells are shared until either grid changes them.
  void SetRowCells(int row, const StringGrid& other, int otherRow);

  // Puts the rows from row `first` on in a new order: row first + i takes the cells of the
  // row order[i] (an index into the grid as it was). The cells move, nothing is copied; row
  // heights stay where they are. Ignored unless order names each of those rows once.
  void PermuteRows(int first, const std::vector<int>& order);

  // Every cell emptied; sizes kept.
  void ClearCells();

  // Column widths in pixels (-1 hides a column as 0 does); 64 for a new column.
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // Row heights in pixels; DefaultRowHeight() for a new row.
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int h) { defaultRowHeight_ = h; }

  // Copies cells, sizes and fixed rows (not widths) of another grid.
  void AssignCells(const StringGrid& other);

  // Bumped on every change, so a view can tell when to refresh.
  unsigned Revision() const { return revision_; }
  void Touch() {
    ++revision_;
    NewTexts();
  }
  // Names the grid's shown texts: which texts stand in which column, in which shown rows,
  // and which rows are fixed. It changes with any of them, but not when a sort only puts
  // shown rows in another order, and no other grid ever had it unless it holds the same
  // texts; so a view may keep what it measured of a column while the stamp stays.
  unsigned long long TextsStamp() const { return textsStamp_; }

 private:
  using Cells = std::vector<std::string>;
  // The row's cells, made its own first when another grid shares them.
  Cells& Writable(int row);
  void NewTexts();

  std::vector<std::shared_ptr<Cells>> cells_;  // [row][col]
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  int cols_ = 0;
  int rows_ = 0;
  int fixedRows_ = 0;
  int defaultRowHeight_ = 20;
  unsigned revision_ = 0;
  unsigned long long textsStamp_ = 0;
};

}  // namespace qvr
