/*
 * Reads the four-square page code above a page's top-right corner. ReadPageCode takes a limit row
 * from LimitRow and locates the code's top and column with FindCodeTop, which also sets CodeUnit
 * from the page width. It then finds the leftmost dark pixel on that row, reads seven rows with
 * ReadCodeBits and lets CountVotes pick the page. ReadCodeBits depends on the CodeUnit left by
 * FindCodeTop. CodeUnit, RowBits and Votes hold the state of the last search.
 */
#include "engine/read/page_code.h"

#include <algorithm>

#include "engine/core/numbers.h"

namespace qvr {

namespace {
constexpr TraceColor kBlue{0, 0, 255};
constexpr TraceColor kBlack{0, 0, 0};
}  // namespace

int PageCodeReader::PageOfBits(const std::string& bits) {
  int page = 0;
  // Only the first four characters count, and any character other than '1' is a zero: "1010" is 1
  // + 4 = 5.
  for (size_t i = 0; i < bits.size() && i < 4; ++i)
    if (bits[i] == '1') page += 1 << i;
  return page;
}

int PageCodeReader::LimitRow(const DarkPixelArray& bits, const PageCodeInput& in) {
  const int offset = in.PageDigitOffset != 0 ? in.PageDigitOffset : (bits.Height() > 1500 ? 5 : 0);
  // The pixel counts were made for a scale of 2; the cell follows the page's scale.
  const double s = in.Scale > 0 ? in.Scale : 2.0;
  // CellWidth 16 stays 16 at scale 2 and becomes 32 at scale 4; with no offset, P.y 300 and a cell
  // of 16 put the limit at 300 - 12 = 288.
  const int cell = std::max(1, RoundHalfEven(in.CellWidth * s / 2.0));
  return in.P.y - offset - Div(3 * cell, 4);
}

std::string PageCodeReader::CountVotes(const std::vector<std::string>& rows) {
  RowBits = rows;
  Votes.fill(0);
  for (std::string b : rows) {
    while (b.size() < 4) b += '0';
    const int page = PageOfBits(b);
    if (page > 0) ++Votes[static_cast<size_t>(page)];  // "0000" casts no vote
  }
  std::string text = "[]";
  int best = 0;
  for (int page = 1; page <= 15; ++page) {
    // The strict comparison keeps the first, lower page on a tie; with no votes the text stays
    // "[]".
    if (Votes[static_cast<size_t>(page)] > best) {
      best = Votes[static_cast<size_t>(page)];
      text = "[" + std::to_string(page) + "]";
    }
  }
  return text;
}

int PageCodeReader::ScanCodeColumn(const DarkPixelArray& bits, int x, int limitRow, int& darkRows) const {
  darkRows = 0;
  int y = 5;
  while (y < limitRow && bits.Get(x, y)) ++y;
  int row = y;
  while (y < limitRow && darkRows < 6) {
    int dark = 0;
    for (int k = x - 5; k <= x + 5; ++k) dark += bits.Get(k, y);
    ++y;
    // A row is dark when at least 5 of the 11 pixels centred on x are dark; the scan stops after
    // the sixth such row and returns the row just below the last dark one, or the first non-dark
    // row when none was found.
    if (dark >= 5) {
      ++darkRows;
      row = y;
    }
  }
  return row;
}

Point PageCodeReader::FindCodeTop(const DarkPixelArray& bits, int x, int limitRow) {
  const int W = bits.Width(), H = bits.Height();
  const int d = W > H ? Div(W, 8) : Div(W, 5);
  // A portrait page 1700 pixels wide gives d = 340 and CodeUnit round(14.17) = 14.
  CodeUnit = RoundHalfEven(d / 24.0);
  const int u = CodeUnit;
  const int x0 = x - 10 * u;
  int best = limitRow;
  int found = x0;
  for (int i = 0; i <= 9; ++i) {
    const int cx = x0 + i * u;
    int darkRows = 0;
    const int row = ScanCodeColumn(bits, cx, limitRow, darkRows);
    // The probes run from 10 units left of x to one unit left of it. Later probes overwrite found,
    // so it is the rightmost probe that met any dark row.
    if (darkRows > 0) found = cx;
    // ScanCodeColumn never returns a row above 5, so best stays negative only when limitRow is
    // negative.
    if (darkRows >= 4 && row < best) best = row;
  }
  return {found, best};
}

std::string PageCodeReader::ReadCodeBits(const DarkPixelArray& bits, int row, int from, int end) {
  std::string out;
  const int u = CodeUnit;
  if (u < 1 || u > 499) return out;
  int col = from;
  // Moves right until a pixel of the wanted kind (or past the end); returns the dark
  // pixels passed, the stopping pixel included.
  auto readRun = [&](bool dark) {
    int count = 0;
    for (;;) {
      ++col;
      const bool d = bits.Get(col, row);
      if (d) ++count;
      if (d == dark || col > end) break;
    }
    return count;
  };
  while (col < end && out.size() < 4) {
    readRun(true);
    const int count = readRun(false);
    // With u = 14, a run of 5 pixels gives 0.54, which rounds to a '1'; a run of 4 gives 0.43,
    // which rounds to a '0'.
    if (RoundHalfEven(1.5 * count / u) != 0) {
      out += '1';
    } else {
      out += '0';
      readRun(true);
    }
    // readRun always advances col, and the loop ends at four bits or at end.
    col += u - 3;
  }
  return out;
}

std::string PageCodeReader::ReadPageCode(const DarkPixelArray& bits, const PageCodeInput& in) {
  RowBits.clear();
  Votes.fill(0);
  const int W = bits.Width();
  const Point P = in.P;
  // L bounds every leftward walk: a page 1700 pixels wide gives round(170 * 7.5) = 1275.
  const int L = RoundHalfEven(Div(W, 10) * 7.5);
  const double s = in.Scale > 0 ? in.Scale : 2.0;
  Point C = FindCodeTop(bits, P.x, LimitRow(bits, in));

  int E = -1;
  // Returns the leftmost dark column from `from` down to just right of L, or -1 when there is
  // none.
  auto leftmostDark = [&](int row, int from) {
    int e = -1;
    for (int x = from; x > L; --x)
      if (bits.Get(x, row)) e = x;
    return e;
  };
  // FindCodeTop gives a negative row only when the limit row itself is negative.
  if (C.y < 0) {
    // The corner lies too near the top: walk left along rows above it, three rows higher
    // at each try, up to the page's top.
    int row = P.y - 10;
    int x = P.x;
    bool found = false;
    while (row >= 0) {
      while (x > L) {
        int dark = 0;
        for (int k = row - 3; k <= row + 3; ++k) dark += bits.Get(x, k);
        // A column is taken when 4 of the 7 pixels from row - 3 to row + 3 are dark.
        if (dark >= 4) break;
        --x;
      }
      if (x > L) {
        C = {x, row};
        found = true;
        break;
      }
      row -= 3;
    }
    // On this path no label is drawn.
    if (!found) return "[]";
    E = leftmostDark(C.y, C.x);
  } else {
    E = leftmostDark(C.y, C.x);
  }
  std::string text = "[]";
  if (E < 0) {
    ui_.DrawLabel(P.x - 40, P.y + 5, text, kBlack);
    return text;  // no dark pixel on the code's row: nothing to read
  }
  ui_.DrawStroke(C.x - 130, C.y, C.x, C.y, 1, kBlue);

  const int u = CodeUnit;
  const int S = (u > 0 && u < 100) ? E - Div(u, 3) : E + 1;
  std::vector<std::string> rows;
  // A unit of 0 or of 100 and more reads no rows, so CountVotes returns "[]".
  if (u > 0 && u < 100) {
    // Seven rows from the upper part of the squares down across them.
    const int top = C.y - 6;
    for (int m = 0; m <= 6; ++m) {
      // At scale 2 the offsets run from 4 to 10, so the rows C.y - 2 to C.y + 4 are read.
      const int row = top + RoundHalfEven(s * (2.0 + 0.5 * m));
      rows.push_back(ReadCodeBits(bits, row, S, P.x - in.CellWidth));
    }
  }
  text = CountVotes(rows);
  ui_.DrawLabel(P.x - 40, P.y + 5, text, kBlack);
  return text;
}

}  // namespace qvr
