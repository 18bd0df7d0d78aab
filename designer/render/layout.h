#pragma once
// Layout rules of the sheet renderer that need no canvas: mark metrics by grid class, the
// wider texts of month codes, date digit counts, page-number code bits, the ID-grid column
// mask, checklist places, filled-mark cells and the font-size step of output devices.
#include <optional>
#include <string>
#include <vector>

namespace qvr {

// The Options grid size as a class: above 16 is 0, above 13 is 1, above 10 is 2, else 3.
int GridSizeClass(double gridSize);

// Mark metrics of one grid class.
struct MarkMetrics {
  int LetterFontSize;  // points before zoom
  int BubbleRadius;    // pixels before zoom and device scale
  int PageCodeHalf;    // half side of a page-code square, and the digits' offset
  int ChecklistDrop;   // how far checklist labels drop, in unscaled units
};
MarkMetrics MarkMetricsFor(int gridClass);

// A grid's choice character as it is printed in its bubble: "^" X, "&" XI, "*" XII,
// "#" 10, "$" 11, "%" 12; any other character prints as itself.
std::string ChoiceCodeText(char ch);
// How many half widths of the code character the printed text starts left of the cell
// centre: 1 for ordinary characters and "^", 1.5 for "&" and "%", 2 for "#" and "$", 3 for
// "*".
double ChoiceCodeHalfWidths(char ch);

// How many digits (from 0) the date grid's column shows: 4, 10, 2, 10, then 10.
int DateDigitCount(int column);

// The page number as the four-square code: bit i set fills square i (leftmost = bit 0).
// The number is taken as |n mod 16|.
int PageCodeValue(int pageNumber);
std::vector<bool> PageCodeSquares(int pageNumber);

// Font size on output devices: the printer one point smaller; the PDF page 8 -> (8 + 0.2),
// 9 -> (9 - 0.5), n -> (n - 1), each times fontFactor and rounded; the screen unchanged.
enum class DrawTarget { Screen, Preview, Printer, Pdf };
int AdjustFontSizeForDevice(int size, DrawTarget target, double fontFactor);

// One column of an ID or name grid: marks from row Start to row End (End -1: none), and
// whether a separating line stands on the column's left edge.
struct IdColumn {
  int Start = 1;
  int End = -1;
  bool LineBefore = false;
};
// Walks the column mask of an ID or name grid: the trimmed custom text, then the last
// character of the choice text repeated cols times, then blanks. ":X" starts the column at
// X's row, "|" puts a line before the column, a choice character ends it at its row, a
// blank, ",", "-" or "." leaves it empty, any other character gives it every row
// (endAll). Rows are 1-based positions in the choice text.
std::vector<IdColumn> IdMaskColumns(const std::string& custom, const std::string& text,
                                    int cols, int endAll);

// The cells a checklist visits, in option order. gx from spaceX (below 21) or the digits of
// spaceX one per column (vertical lists step through them, horizontal lists keep the first),
// gy = spaceY; negative gaps count as 0.
struct GridCell {
  int c = 0;
  int r = 0;
  friend bool operator==(const GridCell&, const GridCell&) = default;
};
std::vector<GridCell> ChecklistPlaces(int cols, int rows, int spaceX, int spaceY,
                                      bool horizontal);

// The options of a checklist that get a bubble on the sheet but read as an empty value,
// because they are written without a value part ("A" instead of "1.A"). A "-" is a hole,
// not an option.
std::vector<std::string> ChecklistOptionsReadingEmpty(const std::string& text, int cols, int rows,
                                                      int spaceX, int spaceY, bool horizontal);

// The number column or row a grid keeps before its choices: 1 when its items are numbered
// (its number is 0 or more), else 0.
inline int NumberColumnsOf(int number) { return number >= 0 ? 1 : 0; }

// The cell where item `item` (from 0) of an answer, ID, name or date grid is filled for the
// character ch: ch found (upper-cased) among the choices the grid shows; h is 1 when the
// grid has a number column or row. None for a blank, a character that is no choice shown,
// or an item the grid does not have.
std::optional<GridCell> FillTextCell(char ch, int item, const std::string& choices, int cols,
                                     int rows, int h, bool horizontal);
// Cells that a FillText asks filled: item i takes the i-th character (FillTextCell);
// characters beyond the grid's items fill nothing.
std::vector<GridCell> FillTextCells(const std::string& fillText, const std::string& choices,
                                    int cols, int rows, int h, bool horizontal);
// The choices a grid shows: those that fit beside its number column or row.
std::string ShownChoices(const std::string& choices, int cols, int rows, int h, bool horizontal);
// Whether option `number` (from 1, holes counted) of a checklist gets a bubble that a
// FillText can fill: it has a place, and is not a hole ("-").
bool ChecklistOptionHasBubble(const std::string& text, int cols, int rows, int spaceX,
                              int spaceY, bool horizontal, int number);

// A stored text with "\/" line breaks as its lines.
std::vector<std::string> DecodeLineBreakLines(const std::string& text);


}  // namespace qvr
