#pragma once
// A string grid without a display: the store behind every result grid of the Data window.
//
// Cells are addressed (col, row) as the windows address them. Changing the column or row
// count keeps the cells that still fit and gives new cells an empty text. Fixed rows are
// the header rows at the top; there is always at least one ordinary row below them, as a
// grid on screen requires, so the fixed-row count is cut to RowCount() - 1.
//
// A big project holds millions of cells, most of them one letter: a cell is one pointer, to
// a shared text of one byte or to a counted text of its own that copies of the cell share.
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
  // The same from views of texts held elsewhere than in this grid.
  void SetRowViews(int row, const std::vector<std::string_view>& cells);
  // The same with another grid's row; the cells are shared until either grid changes them.
  void SetRowCells(int row, const StringGrid& other, int otherRow);
  // Cells col.. col + count - 1 of the row take the texts of another grid's row from otherCol
  // on, shared, not copied; a cell outside the other grid gives an empty text, as Cell reads
  // it, and cells outside this grid are left out.
  void CopyCells(int row, int col, const StringGrid& other, int otherRow, int otherCol, int count);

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
  unsigned long long TextsStamp() const;

  // One cell's text. Empty, one byte, or a counted text of its own; a copy shares the
  // counted text, and a text no other cell shares is changed in place, so a reference to
  // it stays good as long as the cell does.
  class Text {
   public:
    Text() = default;
    Text(const Text& other) : block_(other.block_) { Share(); }
    Text(Text&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept;
    ~Text() { Release(); }
    const std::string& Get() const;
    void Assign(std::string_view text);
    struct Block;

   private:
    void Share() const;
    void Release();
    Block* block_ = nullptr;  // nullptr: the empty text
  };

 private:
  using Cells = std::vector<Text>;
  static inline const std::string kEmptyText{};
  // The row's cells, made its own first when another grid shares them.
  Cells& Writable(int row);
  // Sets the cells from the left (fields beyond the grid dropped) from texts or views of texts.
  template <class Texts>
  void AssignRow(int row, const Texts& values);
  void NewTexts() { textsChanged_ = true; }

  std::vector<std::shared_ptr<Cells>> cells_;  // [row][col]
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  int cols_ = 0;
  int rows_ = 0;
  int fixedRows_ = 0;
  int defaultRowHeight_ = 20;
  unsigned revision_ = 0;
  // A new stamp is drawn when it is next asked for after a change: a grid filled cell by
  // cell draws one, not one per cell.
  mutable unsigned long long textsStamp_ = 0;
  mutable bool textsChanged_ = true;
};

// Cells are read millions of times by a fit, a sort or an analysis of a big project: the
// reading is inline.
struct StringGrid::Text::Block {
  std::string text;
  unsigned shares;  // the cells that hold it; the largest unsigned for the one-byte texts, never freed
};

inline const std::string& StringGrid::Text::Get() const { return block_ ? block_->text : kEmptyText; }

inline const std::string& StringGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmptyText;
  return (*cells_[static_cast<size_t>(row)])[static_cast<size_t>(col)].Get();
}

}  // namespace qvr
