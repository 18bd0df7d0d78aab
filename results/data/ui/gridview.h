#pragma once
// Screen helpers shared by the results windows: catalogue text as screen text, and a grid
// shown in a table view.

#include <string>

#include <QString>

class QTableWidget;

namespace qvr {

class StringGrid;

// Catalogue and key files made on Windows may hold Windows-1252 text, others UTF-8. Bytes that
// are valid UTF-8 are read as such; anything else is shown as Latin-1, so no byte is lost or
// turned into a replacement mark.
QString CatalogueText(const std::string& bytes);

// Fills a view from a grid: every cell, the row heights (a row of height 0 hidden), the fixed
// rows shaded with the first one bold, and the column widths (a column of width 0 or less
// hidden, as in the grid itself).
void ShowStringGrid(QTableWidget* view, const StringGrid& grid);

}  // namespace qvr
