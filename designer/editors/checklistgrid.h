#pragma once
// The CheckList Grid editor's state: a checklist's option texts laid out over the
// positions the painter draws, so that positions can be filled, emptied and given new
// texts one by one, then composed back into the checklist's text.
//
// Cells are [column][row]; column 0 and row 0 are the fixed header cells with the numbers.
// Cells is what the user sees, LayoutCells the shadow that remembers the text of each position.
#include <string>
#include <vector>

#include "designer/model/placed_object.h"

namespace qvr {

class ChecklistGrid {
 public:
  // The grid is at least this big (header cells included) and grows for larger lists.
  static constexpr int kMinCols = 30;
  static constexpr int kMinRows = 20;

  std::vector<std::vector<std::string>> Cells;
  std::vector<std::vector<std::string>> LayoutCells;
  int ColsUsed = 0;
  int RowsUsed = 0;
  bool Horizontal = false;
  bool Direct = false;
  std::string ChecklistText;  // the composed result; empty when cancelled

  int ColCount() const { return static_cast<int>(Cells.size()); }
  int RowCount() const { return Cells.empty() ? 0 : static_cast<int>(Cells[0].size()); }

  // Opening the editor: lays optionText (lines, "-" for an empty position) out over the
  // checklist's positions, in the painter's order and with its spacings.
  void LayoutText(const std::string& optionText, const PlacedObject& checklist);
  void NumberHeaders();

  // The text a position gets when it is filled: its remembered text, or "column.row".
  std::string CellText(int col, int row) const;
  // A click on a cell: an empty cell gets CellText, a filled one is emptied.
  void ToggleCell(int col, int row);
  // "Text": the position's new text, in both grids.
  void SetText(int col, int row, const std::string& text);
  // "CLEAR": empties the used area in both grids.
  void Clear();
  // "InsCol": an empty column right of col; the columns after it move one place right,
  // and the used area grows with them so no option falls out of it.
  void InsertColumn(int col);
  // "DelCol": drops the column right of col; the columns after it move one place left.
  void DeleteColumn(int col);

  // One line per position of the used area, its text or "-" when empty, each ended by
  // CR LF: row by row for horizontal checklists, column by column otherwise.
  std::string ComposeByRows() const;
  std::string ComposeByColumns() const;
  // "OK_Close" and "OK_direct": the composed text becomes ChecklistText.
  void Accept(bool direct);

 private:
  void Resize(int cols, int rows);
};

// The lines of a text (CR LF, LF or CR).
std::vector<std::string> TextLines(const std::string& text);

}  // namespace qvr
