/*
 * Holds a grid of text cells as rows of shared texts. Each row is a shared vector that grids share
 * after row copies, AssignCells or ClearCells, and that Writable copies before any change. Each
 * cell's Text points to a counted Block; one-character texts come from a fixed table and empty
 * texts hold no block. Every change bumps revision_, and changes to what is on show also call
 * NewTexts. TextsStamp gives a new stamp only after textsChanged_ was set.
 */
#include "results/data/stringgrid.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "engine/core/commatext.h"

namespace qvr {

namespace {
// Share count marking blocks that are never counted or freed: Share and Release leave such a block
// alone.
constexpr unsigned kForever = std::numeric_limits<unsigned>::max();
}  // namespace

// ---- Text

namespace {

// The one-byte texts, shared by every cell that holds one; never freed.
StringGrid::Text::Block* ByteTexts();

}  // namespace

// Adds an owner to the block; byte-table blocks and an empty Text, which has no block, are left as
// they are.
void StringGrid::Text::Share() const {
  if (block_ && block_->shares != kForever) ++block_->shares;
}

// The last owner of a counted block deletes it; the cell is left empty either way.
void StringGrid::Text::Release() {
  if (block_ && block_->shares != kForever && --block_->shares == 0) delete block_;
  block_ = nullptr;
}

// The other block is shared before this one is released. When both point at one block nothing
// changes, so a cell assigned from itself keeps its text.
StringGrid::Text& StringGrid::Text::operator=(const Text& other) {
  if (block_ != other.block_) {
    other.Share();
    Release();
    block_ = other.block_;
  }
  return *this;
}

// Swapping leaves this cell's old block with other.
StringGrid::Text& StringGrid::Text::operator=(Text&& other) noexcept {
  std::swap(block_, other.block_);
  return *this;
}

void StringGrid::Text::Assign(std::string_view text) {
  // A text of the cell's own is changed where it is (text may be a view of it).
  if (block_ && block_->shares == 1) {
    block_->text.assign(text);
    return;
  }
  // The new block is made before the old one is released, so a view of the old text is still
  // copied while it lives. A single character points into the shared byte table instead of
  // allocating: "A" assigned here takes the table's block for 'A'.
  Block* made = text.empty()         ? nullptr
                : text.size() == 1   ? &ByteTexts()[static_cast<unsigned char>(text[0])]
                                     : new Block{std::string(text), 1};
  Release();
  block_ = made;
}

namespace {

// Made once, on first use; each of the 256 blocks holds its own byte and the kForever count.
StringGrid::Text::Block* ByteTexts() {
  static StringGrid::Text::Block* const bytes = [] {
    auto* b = new StringGrid::Text::Block[256];
    for (int i = 0; i < 256; ++i) b[i] = {std::string(1, static_cast<char>(i)), kForever};
    return b;
  }();
  return bytes;
}

}  // namespace

// ---- StringGrid

unsigned long long StringGrid::TextsStamp() const {
  // One counter for all grids, so a stamp from one grid never equals a stamp of another, or an
  // earlier one of the same grid. A grid unchanged since its last call returns the same stamp.
  static std::atomic<unsigned long long> stamps{0};
  if (textsChanged_) {
    textsStamp_ = ++stamps;
    textsChanged_ = false;
  }
  return textsStamp_;
}

// Copy-on-write: a row held by more than this slot is copied first, so the change never shows in
// the other holders. The copied Texts share their blocks.
StringGrid::Cells& StringGrid::Writable(int row) {
  std::shared_ptr<Cells>& cells = cells_[static_cast<size_t>(row)];
  if (cells.use_count() > 1) cells = std::make_shared<Cells>(*cells);
  return *cells;
}

// Negative counts become 0. Rows are resized only when the count really changes; new columns get
// width 64 and empty cells.
void StringGrid::SetColCount(int n) {
  n = std::max(0, n);
  const bool changed = n != cols_;
  cols_ = n;
  if (changed)
    for (int r = 0; r < rows_; ++r) Writable(r).resize(static_cast<size_t>(n));
  colWidths_.resize(static_cast<size_t>(n), 64);
  ++revision_;
  NewTexts();
}

// New rows start with cols_ empty cells and the default height. Fixed rows are cut to leave at
// least one row below them, e.g. 3 fixed rows on a grid cut to 2 rows become 1.
void StringGrid::SetRowCount(int n) {
  n = std::max(0, n);
  rows_ = n;
  const size_t had = cells_.size();
  cells_.resize(static_cast<size_t>(n));
  for (size_t r = had; r < cells_.size(); ++r) cells_[r] = std::make_shared<Cells>(static_cast<size_t>(cols_));
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  if (fixedRows_ > std::max(0, rows_ - 1)) fixedRows_ = std::max(0, rows_ - 1);
  ++revision_;
  NewTexts();
}

// Columns first, so the rows then added already have the new width.
void StringGrid::SetSize(int colCount, int rowCount) {
  SetColCount(colCount);
  SetRowCount(rowCount);
}

// Clamped to 0..rows-1, e.g. 5 on a 3-row grid gives 2; an empty grid gets 0.
void StringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, std::max(0, rows_ - 1));
  ++revision_;
  NewTexts();
}

// Cells out of range are ignored without any sign.
void StringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  Writable(row)[static_cast<size_t>(col)].Assign(text);
  ++revision_;
  NewTexts();
}

// Copies the texts out; a row out of range gives an empty vector.
std::vector<std::string> StringGrid::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  const Cells& cells = *cells_[static_cast<size_t>(row)];
  std::vector<std::string> out;
  out.reserve(cells.size());
  for (const Text& t : cells) out.push_back(t.Get());
  return out;
}

std::string StringGrid::RowText(int row) const { return JoinCommaText(Row(row)); }

void StringGrid::SetRowText(int row, std::string_view line) {
  SetRowItems(row, SplitCommaText(line));
}

// Unlike SetRowCells, an empty item is stored as a single space and cells past the items are
// emptied, while items past the last column are dropped.
void StringGrid::SetRowItems(int row, const std::vector<std::string>& items) {
  if (row < 0 || row >= rows_) return;
  auto& cells = Writable(row);
  const size_t n = std::min(items.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i].Assign(items[i].empty() ? std::string_view(" ") : std::string_view(items[i]));
  for (size_t i = n; i < cells.size(); ++i) cells[i].Assign({});
  ++revision_;
  NewTexts();
}

// Assigns the first min(values, columns) cells as given, empty ones staying empty, and leaves any
// later cells as they were.
template <class Texts>
void StringGrid::AssignRow(int row, const Texts& values) {
  if (row < 0 || row >= rows_) return;
  auto& cells = Writable(row);
  const size_t n = std::min(values.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i].Assign(values[i]);
  ++revision_;
  NewTexts();
}

void StringGrid::SetRowCells(int row, const std::vector<std::string>& values) { AssignRow(row, values); }

void StringGrid::SetRowViews(int row, const std::vector<std::string_view>& values) { AssignRow(row, values); }

// With equal widths and two grids the row itself is shared, to be copied only on a later change;
// otherwise the texts are copied through Row.
void StringGrid::SetRowCells(int row, const StringGrid& other, int otherRow) {
  if (row < 0 || row >= rows_ || otherRow < 0 || otherRow >= other.rows_) return;
  if (other.cols_ != cols_ || &other == this) {
    SetRowCells(row, other.Row(otherRow));
    return;
  }
  cells_[static_cast<size_t>(row)] = other.cells_[static_cast<size_t>(otherRow)];
  ++revision_;
  NewTexts();
}

// Copies count cells from otherCol on into this row from col on. Target columns out of range are
// skipped; source columns out of range, or a source row out of range, give empty cells.
void StringGrid::CopyCells(int row, int col, const StringGrid& other, int otherRow, int otherCol, int count) {
  if (row < 0 || row >= rows_ || count <= 0) return;
  const bool inOther = otherRow >= 0 && otherRow < other.rows_;
  // The other row as it is before this one changes (the two may be one row).
  const Cells* from = inOther ? other.cells_[static_cast<size_t>(otherRow)].get() : nullptr;
  Cells snapshot;
  // Within one row of this grid, writing could overwrite cells still to be read when the ranges
  // overlap, e.g. col 1 from otherCol 0, so a copy is read instead.
  if (from && &other == this && otherRow == row) from = &(snapshot = *from);
  Cells& to = Writable(row);
  for (int i = 0; i < count; ++i) {
    const int c = col + i, o = otherCol + i;
    if (c < 0 || c >= cols_) continue;
    to[static_cast<size_t>(c)] = from && o >= 0 && o < other.cols_ ? (*from)[static_cast<size_t>(o)] : Text();
  }
  ++revision_;
  NewTexts();
}

// Order is the new sequence of rows from first on and must name each of first..rows-1 exactly
// once, or nothing moves. With first 1 on four rows, {3, 1, 2} puts old row 3 at 1, old 1 at 2 and
// old 2 at 3. Only row pointers move.
void StringGrid::PermuteRows(int first, const std::vector<int>& order) {
  if (first < 0 || first + static_cast<long long>(order.size()) != rows_) return;
  std::vector<char> seen(order.size(), 0);
  for (int r : order) {
    if (r < first || r >= rows_ || seen[static_cast<size_t>(r - first)]) return;
    seen[static_cast<size_t>(r - first)] = 1;
  }
  std::vector<std::shared_ptr<Cells>> moved;
  moved.reserve(order.size());
  for (int r : order) moved.push_back(std::move(cells_[static_cast<size_t>(r)]));
  std::move(moved.begin(), moved.end(), cells_.begin() + first);
  ++revision_;
  // Heights stay with their places: a hidden place now hides other texts.
  if (std::find(rowHeights_.begin() + first, rowHeights_.end(), 0) != rowHeights_.end()) NewTexts();
}

// Keeps sizes, widths and heights. Shared rows are pointed at one new blank row, since clearing
// them in place would also clear the other holders' texts.
void StringGrid::ClearCells() {
  std::shared_ptr<Cells> blank;
  for (auto& cells : cells_) {
    if (cells.use_count() > 1) {
      if (!blank) blank = std::make_shared<Cells>(static_cast<size_t>(cols_));
      cells = blank;
    } else {
      for (auto& c : *cells) c = Text();
    }
  }
  ++revision_;
  NewTexts();
}

// Width and height read 0 out of range.
int StringGrid::ColWidth(int col) const {
  if (col < 0 || col >= cols_) return 0;
  return colWidths_[static_cast<size_t>(col)];
}

// A width changes the revision but not the texts on show.
void StringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= cols_) return;
  colWidths_[static_cast<size_t>(col)] = width;
  ++revision_;
}

int StringGrid::RowHeight(int row) const {
  if (row < 0 || row >= rows_) return 0;
  return rowHeights_[static_cast<size_t>(row)];
}

void StringGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= rows_) return;
  int& h = rowHeights_[static_cast<size_t>(row)];
  // Only a row hidden or shown changes which texts are on show.
  if ((h == 0) != (height == 0)) NewTexts();
  h = height;
  ++revision_;
}

// This grid's own column widths and row heights are kept where they exist and padded with the
// defaults; other's are not taken.
void StringGrid::AssignCells(const StringGrid& other) {
  // The rows are shared as they are: none is made only to be replaced.
  cols_ = other.cols_;
  rows_ = other.rows_;
  cells_ = other.cells_;
  colWidths_.resize(static_cast<size_t>(cols_), 64);
  rowHeights_.resize(static_cast<size_t>(rows_), defaultRowHeight_);
  fixedRows_ = other.fixedRows_;
  ++revision_;
  NewTexts();
}

}  // namespace qvr
