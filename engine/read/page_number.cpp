/*
 * Reads a page's number either from printed digits or, when there is no numeric label, through
 * PageCodeReader. ReadPrintedDigits walks one row leftward from the corner. Each dark pixel it
 * meets starts a fill on a copy of the page that erases its 8-connected part. MatchDigitGlyph then
 * compares that part's bounding box with the ten reference digits of the set chosen by
 * SelectDigitSet. Without a chosen set, matching throws; ReadPageNumber catches the throw and
 * returns "[]".
 */
#include "engine/read/page_number.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/read/page_code.h"

namespace qvr {

namespace {

struct Glyph {
  int w, h;
  const char* rows[28];
  // '#' marks a dark cell of the reference; rows[y] is row y.
  bool Dark(int x, int y) const { return rows[y][x] == '#'; }
};

// Two sets of ten digits: digit d of set s sits at s * 10 + d.
const Glyph kGlyphs[20] = {
#include "engine/read/page_digits_data.inc"
};

constexpr TraceColor kBlack{0, 0, 0};

}  // namespace

void PrintedDigitReader::SelectDigitSet(const std::string& name) {
  if (Trim(name).empty()) return;
  const std::string lower = LowerCase(name);
  // Names are compared in lower case but untrimmed; an unknown name is recorded, yet it leaves the
  // active set unchanged.
  if (lower == chosen_) return;
  chosen_ = lower;
  if (lower == "arial") active_ = 0;
  if (lower == "verdana") active_ = 1;
}

void PrintedDigitReader::ListPages(const std::vector<int>& list) {
  pages_.clear();
  // Each number is stored one higher: {0, 1} becomes {1, 2}.
  for (int n : list) pages_.push_back(n + 1);
}

char PrintedDigitReader::MatchDigitGlyph(const DarkPixelArray& page, DarkPixelArray& work, int x, int y,
                                DigitBox& box) const {
  // Erasing 8-connected fill with an explicit stack, neighbours in a fixed order.
  static const int kStep[8][2] = {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  int left = 9999, top = 9999, right = 0, bottom = 0;
  std::vector<Point> stack{{x, y}};
  // Pixels are cleared when pushed, so none enters the stack twice.
  work.Set(x, y, false);
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
    for (const auto& s : kStep) {
      const int nx = p.x + s[0], ny = p.y + s[1];
      if (work.Get(nx, ny)) {
        work.Set(nx, ny, false);
        stack.push_back({nx, ny});
      }
    }
  }
  // The box gets one pixel of margin on each side. The part is erased from work even when the
  // check below throws.
  box = {left - 1, top - 1, right + 1, bottom + 1};
  if (active_ < 0) throw std::runtime_error("No reference digits are chosen");
  const int w = box.Right - box.Left + 1, h = box.Bottom - box.Top + 1;
  int best = -1, bestDigit = 0;
  for (int d = 0; d <= 9; ++d) {
    const Glyph& g = kGlyphs[active_ * 10 + d];
    int equal = 0;
    for (int py = box.Top; py <= box.Bottom; ++py) {
      // Each page pixel samples the reference at the proportional spot; w and h include the
      // margin.
      const int gy = RoundHalfEven(static_cast<double>(py - box.Top) * g.h / h);
      for (int px = box.Left; px <= box.Right; ++px) {
        const int gx = RoundHalfEven(static_cast<double>(px - box.Left) * g.w / w);
        // A sample past the reference's edge matches nothing.
        if (gx >= g.w || gy >= g.h) continue;
        // Samples are read from the original page, so any other dark pixels inside the box count
        // as well.
        if (page.Get(px, py) == g.Dark(gx, gy)) ++equal;
      }
    }
    // The strict comparison keeps the lower digit on a tie, and digit 0 wins when every score is
    // 0.
    if (equal > best) {
      best = equal;
      bestDigit = d;
    }
  }
  return static_cast<char>('0' + bestDigit);
}

std::string PrintedDigitReader::ReadPrintedDigits(const DarkPixelArray& Bits, int X, int Y, int CellWidth,
                                         double Scale) {
  PageDigitRects.clear();
  std::string digits;
  // CellWidth 16 at scale 2 puts the row 42 pixels above Y, and the scan ends 4 * 32 + 1 = 129
  // columns left of X.
  const int R = Y - RoundHalfEven(CellWidth * 1.3 * Scale);
  // The scan runs over four cells of the page, as the scan row lies in page cells too.
  const int cell = std::max(1, RoundHalfEven(CellWidth * Scale));
  const int end = X - 4 * cell - 1;
  if (R < 0 || R >= Bits.Height()) return digits;
  DarkPixelArray work;  // the page, less the digits already read
  bool copied = false;
  for (int x = X - 1; x >= end; --x) {
    // Until the first dark pixel the page itself is read, so a blank row costs no copy; after the
    // copy, parts already erased are skipped.
    if (!(copied ? work.Get(x, R) : Bits.Get(x, R))) continue;
    if (!copied) {
      work = Bits;
      copied = true;
    }
    DigitBox box;
    const char c = MatchDigitGlyph(Bits, work, x, R, box);
    // A part lying inside a digit already read (the dot or stroke inside a zero of some
    // faces) belongs to that digit.
    const bool inside = std::any_of(PageDigitRects.begin(), PageDigitRects.end(), [&](const DigitBox& d) {
      return box.Left >= d.Left && box.Right <= d.Right && box.Top >= d.Top && box.Bottom <= d.Bottom;
    });
    // A part inside an earlier box is erased but adds no digit.
    if (inside) continue;
    // The row is walked right to left, so prepending keeps both the digits and the boxes in
    // reading order.
    digits.insert(digits.begin(), c);
    PageDigitRects.insert(PageDigitRects.begin(), box);
  }
  return digits;
}

std::string ReadPageNumber(const DarkPixelArray& PageBits, const PageNumberInput& in, PrintedDigitReader& digits,
                           EngineUi& ui) {
  if (in.NumericPageLabel) {
    std::string read;
    try {
      read = digits.ReadPrintedDigits(PageBits, in.P.x, in.P.y, in.CellWidth, in.Scale);
    } catch (const std::exception&) {
      // Any throw from the digit reader, such as a missing digit set, shows this message and
      // leaves the text "[]".
      ui.ErrorMessage("error   NUM");
      read.clear();
    }
    const std::string text = "[" + read + "]";
    // The label is moved 8 pixels left for each character of the text.
    ui.DrawLabel(in.P.x - 8 * static_cast<int>(text.size()), in.P.y + 5, text, kBlack);
    return text;
  }
  // A new reader is made for each call, so its CodeUnit, RowBits and Votes are not kept
  // afterwards.
  PageCodeReader code(ui);
  PageCodeInput c;
  c.P = in.P;
  c.CellWidth = in.CellWidth;
  c.Scale = in.Scale;
  c.PageDigitOffset = in.PageDigitOffset;
  c.TraceMode = in.TraceMode;
  return code.ReadPageCode(PageBits, c);
}

}  // namespace qvr
