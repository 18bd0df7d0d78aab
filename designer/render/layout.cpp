/*
 * Turns design values into layout facts that need no painter: size classes, printed choice codes,
 * date digit counts, page-code bits, ID column spans, checklist places and fill cells. Most
 * functions are independent; the fill path runs from FillTextCells through FillTextCell to
 * ShownChoices. ChecklistOptionsReadingEmpty and ChecklistOptionHasBubble both count places with
 * ChecklistPlaces and split the option text with DecodeLineBreakLines, so they agree with each
 * other. The only state is the constant tables inside functions.
 */
#include "designer/render/layout.h"

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/template/template_model.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>

namespace qvr {

// Bounds are strict: 16 gives class 1, 13 gives 2 and 10 gives 3.
int GridSizeClass(double gridSize) {
  if (gridSize > 16) return 0;
  if (gridSize > 13) return 1;
  if (gridSize > 10) return 2;
  return 3;
}

MarkMetrics MarkMetricsFor(int gridClass) {
  static const MarkMetrics table[4] = {
      {6, 7, 6, 2},
      {5, 6, 5, 1},
      {4, 5, 4, 0},
      {3, 4, 3, 0},
  };
  // A class outside 0..3 is clamped to the nearest row of the table.
  if (gridClass < 0) gridClass = 0;
  if (gridClass > 3) gridClass = 3;
  return table[gridClass];
}

std::string ChoiceCodeText(char ch) {
  switch (ch) {
    case '^': return "X";
    case '&': return "XI";
    case '*': return "XII";
    case '#': return "10";
    case '$': return "11";
    case '%': return "12";
    default: return std::string(1, ch);
  }
}

// DrawChoiceCell multiplies this by half the width of the code character itself. For example, "*"
// prints "XII" starting three half-widths of "*" left of the centre.
double ChoiceCodeHalfWidths(char ch) {
  switch (ch) {
    case '&':
    case '%': return 1.5;
    case '#':
    case '$': return 2.0;
    case '*': return 3.0;
    default: return 1.0;
  }
}

// Column 2 shows 2 digits (0 and 1). Columns past the table show 10, and a negative column shows
// none.
int DateDigitCount(int column) {
  static const int counts[8] = {4, 10, 2, 10, 10, 10, 10, 10};
  if (column < 0) return 0;
  return column < 8 ? counts[column] : 10;
}

// C++ % keeps the sign, so -3 stays -3 and its absolute value is 3; 21 gives 5.
int PageCodeValue(int pageNumber) { return std::abs(pageNumber % 16); }

std::vector<bool> PageCodeSquares(int pageNumber) {
  const int n = PageCodeValue(pageNumber);
  std::vector<bool> squares(4);
  // Bit i goes to square i. For example, 5 = 0101 fills squares 0 and 2.
  for (int i = 0; i < 4; ++i) squares[static_cast<size_t>(i)] = ((n >> i) & 1) != 0;
  return squares;
}

// For example, PDF with fontFactor 0.9 gives 8 → 8.2 × 0.9 = 7.38 → 7, and 10 → 9 × 0.9 = 8.1 → 8.
// Screen and Preview fall to the default and stay unchanged.
int AdjustFontSizeForDevice(int size, DrawTarget target, double fontFactor) {
  switch (target) {
    case DrawTarget::Printer: return size - 1;
    case DrawTarget::Pdf:
      if (size == 8) return RoundHalfEven((8 + 0.2) * fontFactor);
      if (size == 9) return RoundHalfEven((9 - 0.5) * fontFactor);
      return RoundHalfEven((size - 1) * fontFactor);
    default: return size;
  }
}

namespace {
// 1-based position of ch in text, 0 when absent.
int Pos(char ch, const std::string& text) {
  // Only the first occurrence counts.
  const size_t p = text.find(ch);
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}
}  // namespace

std::vector<IdColumn> IdMaskColumns(const std::string& custom, const std::string& text,
                                    int cols, int endAll) {
  // A count of zero or less gives an empty vector.
  std::vector<IdColumn> out(static_cast<size_t>(cols > 0 ? cols : 0));
  if (cols <= 0) return out;
  // An empty choice text pads with blanks, which leave every column empty.
  const char last = text.empty() ? ' ' : text.back();
  // The custom text comes first. The repeated last choice gives each remaining column every row up
  // to that choice, and the trailing blanks keep characters available after ":" and "|" entries
  // have used up positions without making columns.
  const std::string mask = Trim(custom) + std::string(static_cast<size_t>(cols), last) +
                           std::string(33, ' ');
  size_t k = 0;
  int j = 0;  // column index, from 0
  while (j < cols && k < mask.size()) {
    const char ch = mask[k];
    IdColumn& col = out[static_cast<size_t>(j)];
    // ":X" sets the Start of the column that the next character will define, without advancing to
    // the next column. ":2" in "0123456789" gives Start 3.
    if (ch == ':' && k + 1 < mask.size()) {
      col.Start = Pos(mask[k + 1], text);
      k += 2;
      continue;
    }
    if (ch == '|') {
      col.LineBefore = true;
      ++k;
      continue;
    }
    // "9" in "0123456789" ends its column at row 10.
    const int p = Pos(ch, text);
    if (p > 0) {
      col.End = p;
    } else if (ch == ' ' || ch == ',' || ch == '-' || ch == '.') {
      col.End = -1;
    } else {
      // The caller chooses endAll; PaintIdGrid passes Cols or Rows, depending on direction.
      col.End = endAll;
    }
    ++j;
    ++k;
  }
  return out;
}

std::vector<GridCell> ChecklistPlaces(int cols, int rows, int spaceX, int spaceY,
                                      bool horizontal) {
  std::vector<int> gaps;
  // Below 21 the value is one gap. From 21 up, each decimal digit is one gap, so 213 gives 2, 1,
  // 3. There is always at least one gap.
  if (spaceX < 21) {
    gaps.push_back(spaceX < 0 ? 0 : spaceX);
  } else {
    for (char d : std::to_string(spaceX)) gaps.push_back(d - '0');
  }
  const int gy = spaceY < 0 ? 0 : spaceY;
  std::vector<GridCell> out;
  if (horizontal) {
    const int gx = gaps[0];
    // Horizontal lists use only the first gap. With 5 columns, 3 rows and gaps 1, 1 the result is
    // (0,0), (2,0), (4,0), (0,2), (2,2), (4,2).
    for (int r = 0; r < rows; r += 1 + gy)
      for (int c = 0; c < cols; c += 1 + gx) out.push_back({c, r});
  } else {
    size_t gi = 0;
    int gx = gaps[0];
    // Columns form the outer loop. After each column the next gap is taken, and the last gap
    // repeats once the list runs out. 12 columns with 213 visit columns 0, 3, 5 and 9; the next
    // step reaches 13 and stops.
    for (int c = 0; c < cols;) {
      for (int r = 0; r < rows; r += 1 + gy) out.push_back({c, r});
      c += 1 + gx;
      if (gaps.size() > 1 && gi + 1 < gaps.size()) gx = gaps[++gi];
    }
  }
  return out;
}

std::vector<std::string> ChecklistOptionsReadingEmpty(const std::string& text, int cols, int rows,
                                                      int spaceX, int spaceY, bool horizontal) {
  const std::vector<std::string> options = DecodeLineBreakLines(text);
  // Options past the last place get no bubble. Places past the last option have no text to read,
  // so neither counts.
  const size_t printed = std::min(options.size(), ChecklistPlaces(cols, rows, spaceX, spaceY, horizontal).size());
  std::vector<std::string> empty;
  for (size_t k = 0; k < printed; ++k) {
    if (options[k] == "-") continue;
    // An option counts only when ChecklistOptionValue yields a value and that value is empty.
    const std::optional<std::string> value = ChecklistOptionValue(text, static_cast<int>(k) + 1);
    if (value && value->empty()) empty.push_back(options[k]);
  }
  return empty;
}

std::string ShownChoices(const std::string& choices, int cols, int rows, int h, bool horizontal) {
  // The room is never negative. Five columns with a number column leave room for four choices.
  const int room = std::max(0, (horizontal ? cols : rows) - h);
  return choices.substr(0, std::min(choices.size(), static_cast<size_t>(room)));
}

std::optional<GridCell> FillTextCell(char ch, int item, const std::string& choices, int cols,
                                     int rows, int h, bool horizontal) {
  // A blank asks for no mark, even where a choice cell is left blank.
  if (ch == ' ' || item < 0 || item >= (horizontal ? rows : cols)) return std::nullopt;
  // Only shown choices can match, so a choice cut off by the grid's size fills nothing.
  const std::string shown = ShownChoices(choices, cols, rows, h, horizontal);
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  // The choices are upper-cased, but ch is not.
  const auto at = std::find_if(shown.begin(), shown.end(), [&](char c) { return upper(c) == ch; });
  if (at == shown.end()) return std::nullopt;
  const int q = static_cast<int>(at - shown.begin());
  // For "BDA" over "ABCD" with h 1, horizontal: B is at q 1, so its cell is (2, 0).
  return horizontal ? GridCell{h + q, item} : GridCell{item, h + q};
}

std::vector<GridCell> FillTextCells(const std::string& fillText, const std::string& choices,
                                    int cols, int rows, int h, bool horizontal) {
  std::vector<GridCell> out;
  // Fill characters past the grid's items are ignored.
  const int items = std::min(static_cast<int>(fillText.size()), horizontal ? rows : cols);
  for (int i = 0; i < items; ++i)
    if (const auto cell = FillTextCell(fillText[static_cast<size_t>(i)], i, choices, cols, rows, h, horizontal))
      out.push_back(*cell);
  return out;
}

bool ChecklistOptionHasBubble(const std::string& text, int cols, int rows, int spaceX,
                              int spaceY, bool horizontal, int number) {
  const size_t places = ChecklistPlaces(cols, rows, spaceX, spaceY, horizontal).size();
  // A number past the places has no bubble. A number past the option text still has one, because
  // its place exists.
  if (number < 1 || static_cast<size_t>(number) > places) return false;
  const std::vector<std::string> options = DecodeLineBreakLines(text);
  const size_t k = static_cast<size_t>(number) - 1;
  return k >= options.size() || options[k] != "-";
}

// The split is on the two characters "\/". A trailing separator adds an empty last line, and an
// empty text yields one empty line.
std::vector<std::string> DecodeLineBreakLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t p = text.find("\\/", start);
    if (p == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, p - start));
    start = p + 2;
  }
  return lines;
}

}  // namespace qvr
