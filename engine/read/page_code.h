#pragma once
// Page-number reading: every page of a multi-page sheet set carries its page number near
// the top-right corner of its frame, so that scanned pages in any order go to the right
// page template. Two printed forms are read:
//
// - a page code: four squares in a row above the frame, filled or empty, read as four bits
//   (the leftmost weighs 1, then 2, 4, 8) for the pages 1 to 15. Seven rows across the
//   squares each vote for a page; the most votes win, a tie goes to the lower page;
// - printed digits, compared with built-in reference digits (templates whose page-number
//   object prints the number).
//
// The result is "[n]", or "[]" when nothing was read.
//
// The rows read and the limit row above the code follow the page's scale (page pixels per
// template pixel; the fixed pixel counts suit a scale of 2, about 200 dpi), so that pages
// scanned at 150 to 600 dpi read alike.
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"

namespace qvr {

struct PageCodeInput {
  Point P;                 // the registered sheet's top-right corner, page pixels
  int CellWidth = 16;       // template cell width
  double Scale = 2.0;       // page pixels per template pixel (vertical)
  int PageDigitOffset = 0;  // offsetpage: how far up the search starts; 0 = automatic
  bool TraceMode = false;
};

class PageCodeReader {
 public:
  explicit PageCodeReader(EngineUi& ui = NullEngineUi()) : ui_(ui) {}

  // Reads the page code near in.P on the page: "[n]" or "[]".
  std::string ReadPageCode(const DarkPixelArray& PageBits, const PageCodeInput& in);

  // The code unit of the last search (pixels), and the bit strings of its rows.
  int CodeUnit = 0;
  std::vector<std::string> RowBits;
  std::array<int, 16> Votes{};  // 1..15 used

  // Pieces of the search, open to tests.
  // The code point C left of the corner's column x: the rightmost probe column that met
  // the code, and the highest row below the top of the code's squares (at most six rows
  // down), looking only above limitRow. Sets CodeUnit from the page width.
  Point FindCodeTop(const DarkPixelArray& PageBits, int x, int limitRow);
  // The bits of one row from column `from`, at most four, stopping at `end`.
  std::string ReadCodeBits(const DarkPixelArray& PageBits, int row, int from, int end);
  // The page of four bits (leftmost weighs 1), 0 for "0000".
  static int PageOfBits(const std::string& bits);
  // The row above which the code is looked for: the corner's row less the offset
  // (offsetpage, else 5 on pages more than 1500 pixels high), less three quarters of a cell.
  static int LimitRow(const DarkPixelArray& PageBits, const PageCodeInput& in);
  // The votes of the rows' bit strings (each padded with "0" to four; "0000" casts none)
  // and the winner: "[n]" for the most votes, the lower page on a tie, "[]" without votes.
  std::string CountVotes(const std::vector<std::string>& rows);

 private:
  int ScanCodeColumn(const DarkPixelArray& PageBits, int x, int limitRow, int& darkRows) const;
  EngineUi& ui_;
};

}  // namespace qvr
