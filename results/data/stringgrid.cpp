#include "results/data/stringgrid.h"

#include <algorithm>

#include "engine/core/commatext.h"

namespace qvr {

namespace {
const std::string kEmpty;
}

void StringGrid::SetColCount(int n) {
  n = std::max(0, n);
  cols_ = n;
  for (auto& row : cells_) row.resize(static_cast<size_t>(n));
  colWidths_.resize(static_cast<size_t>(n), 64);
  ++revision_;
}

void StringGrid::SetRowCount(int n) {
  n = std::max(0, n);
  rows_ = n;
  cells_.resize(static_cast<size_t>(n), std::vector<std::string>(static_cast<size_t>(cols_)));
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  if (fixedRows_ > std::max(0, rows_ - 1)) fixedRows_ = std::max(0, rows_ - 1);
  ++revision_;
}

void StringGrid::SetSize(int colCount, int rowCount) {
  SetColCount(colCount);
  SetRowCount(rowCount);
}

void StringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, std::max(0, rows_ - 1));
  ++revision_;
}

const std::string& StringGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmpty;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void StringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)].assign(text);
  ++revision_;
}

std::vector<std::string> StringGrid::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  return cells_[static_cast<size_t>(row)];
}

std::string StringGrid::RowText(int row) const { return JoinCommaText(Row(row)); }

void StringGrid::SetRowText(int row, std::string_view line) {
  SetRowItems(row, SplitCommaText(line));
}

void StringGrid::SetRowItems(int row, const std::vector<std::string>& items) {
  if (row < 0 || row >= rows_) return;
  auto& cells = cells_[static_cast<size_t>(row)];
  for (auto& c : cells) c.clear();
  const size_t n = std::min(items.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i] = items[i].empty() ? std::string(" ") : items[i];
  ++revision_;
}

void StringGrid::SetRowCells(int row, const std::vector<std::string>& values) {
  if (row < 0 || row >= rows_) return;
  auto& cells = cells_[static_cast<size_t>(row)];
  const size_t n = std::min(values.size(), cells.size());
  for (size_t i = 0; i < n; ++i) cells[i] = values[i];
  ++revision_;
}

void StringGrid::ClearCells() {
  for (auto& row : cells_)
    for (auto& c : row) c.clear();
  ++revision_;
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
  rowHeights_[static_cast<size_t>(row)] = height;
  ++revision_;
}

void StringGrid::AssignCells(const StringGrid& other) {
  SetSize(other.cols_, other.rows_);
  cells_ = other.cells_;
  fixedRows_ = other.fixedRows_;
  ++revision_;
}

}  // namespace qvr
