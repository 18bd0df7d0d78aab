#include "results/data/stringgrid.h"

#include <algorithm>
#include <atomic>

#include "engine/core/commatext.h"

namespace qvr {

namespace {
const std::string kEmpty;
}

void StringGrid::NewTexts() {
  static std::atomic<unsigned long long> stamps{0};
  textsStamp_ = ++stamps;
}

StringGrid::Cells& StringGrid::Writable(int row) {
  std::shared_ptr<Cells>& cells = cells_[static_cast<size_t>(row)];
  if (cells.use_count() > 1) cells = std::make_shared<Cells>(*cells);
  return *cells;
}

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

void StringGrid::SetSize(int colCount, int rowCount) {
  SetColCount(colCount);
  SetRowCount(rowCount);
}

void StringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, std::max(0, rows_ - 1));
  ++revision_;
  NewTexts();
}

const std::string& StringGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmpty;
  return (*cells_[static_cast<size_t>(row)])[static_cast<size_t>(col)];
}

void StringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  Writable(row)[static_cast<size_t>(col)].assign(text);
  ++revision_;
  NewTexts();
}

std::vector<std::string> StringGrid::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  return *cells_[static_cast<size_t>(row)];
}

std::string StringGrid::RowText(int row) const { return JoinCommaText(Row(row)); }

void StringGrid::SetRowText(int row, std::string_view line) {
  SetRowItems(row, SplitCommaText(line));
}

void StringGrid::SetRowItems(int row, const std::vector<std::string>& items) {
  if (row < 0 || row >= rows_) return;
  auto& cells = Writable(row);
  for (auto& c : cells) c.clear();
  const size_t n = std::min(items.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i] = items[i].empty() ? std::string(" ") : items[i];
  ++revision_;
  NewTexts();
}

void StringGrid::SetRowCells(int row, const std::vector<std::string>& values) {
  if (row < 0 || row >= rows_) return;
  auto& cells = Writable(row);
  const size_t n = std::min(values.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i] = values[i];
  ++revision_;
  NewTexts();
}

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

void StringGrid::ClearCells() {
  std::shared_ptr<Cells> blank;
  for (auto& cells : cells_) {
    if (cells.use_count() > 1) {
      if (!blank) blank = std::make_shared<Cells>(static_cast<size_t>(cols_));
      cells = blank;
    } else {
      for (auto& c : *cells) c.clear();
    }
  }
  ++revision_;
  NewTexts();
}

int StringGrid::ColWidth(int col) const {
  if (col < 0 || col >= cols_) return 0;
  return colWidths_[static_cast<size_t>(col)];
}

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
