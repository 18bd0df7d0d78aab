#pragma once
// The page number of a registered page, in either printed form: the page code (see
// page_code.h) or printed digits, read by comparing each digit with built-in reference
// digits. The digits are the ones a template's page-number object prints when it prints the
// number ("asnum"). The digit reader is PrintedDigitReader, formerly TRecognum.
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"

namespace qvr {

struct DigitBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The printed-digit reader and its two reference sets (rendered from a bold sans face:
// about 13 x 20 and 20 x 28 pixels).
class PrintedDigitReader {
 public:
  // Chooses the reference set by a font name: "arial" the first, "verdana" the second, in
  // any case; other names keep the active set; a blank name is ignored. No set is active
  // until a name chooses one.
  void SelectDigitSet(const std::string& name);
  int ActiveSet() const { return active_; }

  // Reads the printed digits left of (X, Y): the scan row lies 1.3 cells (scaled) above Y
  // and runs left over four cells (scaled). Each digit met is filled (8-connected) on a
  // working copy of the page, so the scan passes over it, and compared with the reference
  // digits on dark and light. Throws std::runtime_error when a digit is met and no set is
  // active.
  std::string ReadPrintedDigits(const DarkPixelArray& Bits, int X, int Y, int CellWidth, double Scale);
  // The boxes of the digits of the last reading, in reading order.
  std::vector<DigitBox> PageDigitRects;

  // Keeps a copy of a list of page numbers, each increased by one (the page view's list).
  void ListPages(const std::vector<int>& list);
  const std::vector<int>& Pages() const { return pages_; }

 private:
  char MatchDigitGlyph(const DarkPixelArray& page, DarkPixelArray& work, int x, int y, DigitBox& box) const;
  int active_ = -1;
  std::string chosen_;
  std::vector<int> pages_;
};

// What the page-number reading needs of the sheet.
struct PageNumberInput {
  Point P;                   // the registered sheet's top-right corner
  int CellWidth = 16;
  double Scale = 2.0;         // page pixels per template pixel (vertical)
  int PageDigitOffset = 0;    // offsetpage
  bool NumericPageLabel = false;
  bool TraceMode = false;
};

// "[n]" or "[]". An error of the digit reader is told through ui.ErrorMessage
// ("error   NUM") and reads as no digits.
std::string ReadPageNumber(const DarkPixelArray& PageBits, const PageNumberInput& in, PrintedDigitReader& digits,
                           EngineUi& ui = NullEngineUi());

}  // namespace qvr
