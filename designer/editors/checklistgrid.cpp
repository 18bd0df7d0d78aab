/*
 * Lays a checklist's option lines over a grid of cells and composes them back into text.
 * LayoutText numbers the painter's positions into 1-based line and position cells, sizes both
 * grids and fills them, leaving column 0 and row 0 for headers. Cells holds what is shown, and
 * LayoutCells keeps each position's text so toggling a cell back on restores it. Accept reads the
 * used area in the same order LayoutText filled it, so reopening the text gives the same
 * placement.
 */
#include "designer/editors/checklistgrid.h"

#include <algorithm>

#include "designer/render/layout.h"
#include "engine/core/tokens.h"

namespace qvr {

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // A CR LF pair ends a single line, while each lone CR or LF ends one line, so "A\n\nB" gives
  // {"A", "", "B"}. A final line without a break is kept only if it is not empty.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ChecklistGrid::Resize(int cols, int rows) {
  Cells.assign(cols, std::vector<std::string>(rows));
  LayoutCells.assign(cols, std::vector<std::string>(rows));
}

void ChecklistGrid::LayoutText(const std::string& optionText, const PlacedObject& g) {
  Horizontal = g.Horizontal;
  Direct = false;
  ChecklistText.clear();
  const std::vector<GridCell> places = ChecklistPlaces(g.Cols, g.Rows, g.SpaceX, g.SpaceY, g.Horizontal);
  // Each checklist row (horizontal) or column (vertical) fills one grid row or column, each
  // position in it the next cell: the painter's order, without the gaps between them.
  struct Cell {
    int col;
    int row;
  };
  std::vector<Cell> cells;
  int lines = 0;
  int inLine = 0;
  int lastKey = -1;
  for (const GridCell& p : places) {
    // A new line starts each time the row (horizontal) or column (vertical) differs from the
    // previous place. Horizontal places in rows 0,0,0,1 become cells (1,1), (2,1), (3,1), (1,2).
    const int key = g.Horizontal ? p.r : p.c;
    if (key != lastKey) {
      ++lines;
      inLine = 0;
      lastKey = key;
    }
    ++inLine;
    cells.push_back(g.Horizontal ? Cell{inLine, lines} : Cell{lines, inLine});
  }
  ColsUsed = 0;
  RowsUsed = 0;
  for (const Cell& c : cells) {
    ColsUsed = std::max(ColsUsed, c.col);
    RowsUsed = std::max(RowsUsed, c.row);
  }
  // One more than the used extent leaves room for the header column and row, and the minimums keep
  // small lists on a full-size grid. Resize empties both grids.
  Resize(std::max(kMinCols, ColsUsed + 1), std::max(kMinRows, RowsUsed + 1));
  const std::vector<std::string> texts = TextLines(optionText);
  // Lines beyond the positions are ignored, and a "-" line leaves its position empty.
  for (size_t k = 0; k < cells.size() && k < texts.size(); ++k) {
    const std::string& t = texts[k];
    if (t == "-") continue;
    Cells[cells[k].col][cells[k].row] = t;
    LayoutCells[cells[k].col][cells[k].row] = t;
  }
  NumberHeaders();
}

void ChecklistGrid::NumberHeaders() {
  // Headers are numbered only up to the used area; the cells beyond it get empty headers.
  for (int c = 0; c < ColCount(); ++c) Cells[c][0] = c <= ColsUsed ? std::to_string(c) : "";
  for (int r = 1; r < RowCount(); ++r) Cells[0][r] = r <= RowsUsed ? std::to_string(r) : "";
}

std::string ChecklistGrid::CellText(int col, int row) const {
  if (col < 1 || row < 1 || col >= ColCount() || row >= RowCount()) return {};
  if (!Trim(LayoutCells[col][row]).empty()) return LayoutCells[col][row];
  // An empty position falls back to its coordinates, for example "2.3" for column 2, row 3.
  return std::to_string(col) + "." + std::to_string(row);
}

void ChecklistGrid::ToggleCell(int col, int row) {
  if (col < 1 || row < 1 || col >= ColCount() || row >= RowCount()) return;
  // Only the shown grid changes, and LayoutCells still remembers the text for the next toggle.
  if (Trim(Cells[col][row]).empty()) Cells[col][row] = CellText(col, row);
  else Cells[col][row].clear();
}

void ChecklistGrid::SetText(int col, int row, const std::string& text) {
  if (col < 1 || row < 1 || col >= ColCount() || row >= RowCount()) return;
  Cells[col][row] = text;
  LayoutCells[col][row] = text;
}

void ChecklistGrid::Clear() {
  // Only the used area is emptied, so the header numbers stay.
  for (int c = 1; c <= ColsUsed && c < ColCount(); ++c)
    for (int r = 1; r <= RowsUsed && r < RowCount(); ++r) {
      Cells[c][r].clear();
      LayoutCells[c][r].clear();
    }
}

void ChecklistGrid::InsertColumn(int col) {
  if (col < 0 || col >= ColCount()) return;
  for (auto* grid : {&Cells, &LayoutCells}) {
    // Column 0 is the header, so the new column goes at col + 1; when col is the last column it is
    // appended.
    grid->insert(grid->begin() + col + 1, std::vector<std::string>(RowCount()));
  }
  // Texts pushed right of the used area would be lost on OK: the used area follows them.
  if (col >= 1 && col < ColsUsed) ++ColsUsed;
  NumberHeaders();
}

void ChecklistGrid::DeleteColumn(int col) {
  if (col < 0 || col + 1 >= ColCount()) return;
  for (auto* grid : {&Cells, &LayoutCells}) grid->erase(grid->begin() + col + 1);
  // ColsUsed is held below ColCount so the compose loops stay inside the grid.
  ColsUsed = std::min(ColsUsed, ColCount() - 1);
  NumberHeaders();
}

namespace {
std::string Line(const std::string& cell) {
  // Blank cells become "-", the same marker LayoutText reads as an empty position.
  return (Trim(cell).empty() ? std::string("-") : cell) + "\r\n";
}
}  // namespace

std::string ChecklistGrid::ComposeByRows() const {
  std::string out;
  for (int r = 1; r <= RowsUsed && r < RowCount(); ++r)
    for (int c = 1; c <= ColsUsed && c < ColCount(); ++c) out += Line(Cells[c][r]);
  return out;
}

std::string ChecklistGrid::ComposeByColumns() const {
  std::string out;
  for (int c = 1; c <= ColsUsed && c < ColCount(); ++c)
    for (int r = 1; r <= RowsUsed && r < RowCount(); ++r) out += Line(Cells[c][r]);
  return out;
}

void ChecklistGrid::Accept(bool direct) {
  // Horizontal was set by LayoutText, so the order matches the order the options were laid out in.
  ChecklistText = Horizontal ? ComposeByRows() : ComposeByColumns();
  Direct = direct;
}

}  // namespace qvr
