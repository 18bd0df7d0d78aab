#pragma once
// Sorting a result grid by a clicked column, and fitting its columns to their contents (the
// sorter, formerly TmySort).
//
// One sorter serves every grid of a window (the window's state owns it and hands it to its
// commands), as the up/down marker it owns shows only on the grid sorted last. The direction
// flips at every sort by column, whichever grid that is; the first sort is ascending.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "results/data/stringgrid.h"

namespace qvr {

class GridSorter {
 public:
  // Text sort: each row's key is the cell right-aligned in 20 characters, so "9.50" comes
  // before "10.00"; rows with equal keys keep the order of their cells from column 0.
  void SortGridByColumn(StringGrid& grid, int col);
  // Number sort: "ascending" puts the largest value first (an empty cell counts as 0), as
  // the score lists have always shown it. Values are compared as numbers at two decimals.
  // Returns false and leaves the grid as it was when a cell of the column is not a number.
  bool SortGridByNumber(StringGrid& grid, int col);
  // Restores the scan order of a grid numbered in column 0 (compared as numbers); rows
  // without a number go last.
  // Always ascending; the marker and the direction are left alone.
  void SortGridByRowNumber(StringGrid& grid);

  // Marker position over column col: left = 1 + the sum of (width + 1) of the columns from
  // leftCol (the first column in view) to col - 1, plus 2; relative to the grid's left edge.
  void PlaceSortMarker(const StringGrid& grid, int col, int leftCol = 0);
  void RestoreSortMarker(const StringGrid& grid, int leftCol = 0);
  void RememberGridSort();
  // Sorts the grid again by text on the remembered column in the remembered direction.
  void ReapplyGridSort(StringGrid& grid);
  // Forgets the remembered sort (done when a template is opened for review).
  void ForgetGridSort() { RememberedSort = false; }

  // Each column in [fromCol, toCol] gets the width of its widest text plus 6 pixels; a
  // grid of more than one row then has exactly one fixed row.
  void FitGridColumns(StringGrid& grid, int fromCol, int toCol) const;
  // The width of the widest text of a column from row fromRow down. Texts are measured
  // widest-looking first, each different text once, until no other text can be wider (a
  // text is at most as wide as its characters drawn one by one, a byte outside ASCII at
  // most WidestChar), so a column of many sheets costs few measures.
  int WidestText(const StringGrid& grid, int col, int fromRow = 0) const;
  // The same for each column from fromCol to toCol (cut to the grid), in one walk of the
  // rows.
  std::vector<int> WidestTexts(const StringGrid& grid, int fromCol, int toCol, int fromRow = 0) const;
  // How wide a text is drawn; the windows set their font's measure, headless runs use an
  // estimate of the grid font.
  std::function<int(std::string_view)> TextWidth;
  // The widest character of that measure (7 for the estimate).
  int WidestChar = 7;

  // The rows below the fixed rows of the grid sorted last, in their new order, as the row
  // indexes they had before; grids shown side by side follow the sort with it.
  std::vector<int> LastOrder;

  // State of the sorter, as the windows read it.
  const StringGrid* SortedGrid = nullptr;
  int SortedColumn = -1;
  int SortColumn = 0;
  bool RememberedSort = false;
  int RememberedColumn = 0;
  bool RememberedDescending = false;
  bool MarkerShowsDown = false;  // the marker shows "down": the last sort was ascending
  bool MarkerVisible = false;
  int MarkerLeft = 0;

 private:
  int MeasureText(std::string_view text) const;
};

}  // namespace qvr
