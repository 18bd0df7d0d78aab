/*
 * Maps template points onto the page and judges each bubble window there. IsMarked shifts the
 * window off the right edge through WindowCentre, then either counts dark pixels (CountWindow) or
 * measures the largest 4-connected region (IslandWindow with LargestIsland on a reused scratch
 * grid), and compares the count with MarkBar. EmptySheet, set by DetectEmptySheet, forces the
 * plain count on every later IsMarked call.
 */
#include "engine/read/markjudge.h"

#include <algorithm>

#include "engine/core/numbers.h"

namespace qvr {

// Scales first, then rotates about the corner TL: with TL (100, 200), scale 2, sin 0.6 and cos
// 0.8, the point (10, 0) gives sx 20 and lands on (116, 188).
Point TemplateToImage(const PageTransform& t, int x, int y) {
  const double sx = x * t.ScaleX;
  const double sy = y * t.ScaleY;
  return Point{RoundHalfEven(t.TL.x + sx * t.CosA + sy * t.SinA),
                RoundHalfEven(t.TL.y + sy * t.CosA - sx * t.SinA)};
}

int LargestIsland(std::vector<uint8_t>& grid, int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  int largest = 0;
  std::vector<int> stack;  // grows as needed: a window may hold any pattern
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      if (!grid[static_cast<size_t>(row) * width + col]) continue;
      int size = 0;
      // A cell is cleared when it is pushed, not when popped, so no cell enters the stack twice
      // and each is counted once.
      grid[static_cast<size_t>(row) * width + col] = 0;
      stack.assign(1, row * width + col);
      while (!stack.empty()) {
        const int cell = stack.back();
        stack.pop_back();
        ++size;
        const int r = cell / width;
        const int c = cell % width;
        const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[0] >= height || n[1] < 0 || n[1] >= width) continue;
          uint8_t& g = grid[static_cast<size_t>(n[0]) * width + n[1]];
          if (g) {
            g = 0;
            stack.push_back(n[0] * width + n[1]);
          }
        }
      }
      largest = std::max(largest, size);
    }
  }
  return largest;
}

bool IsSolidMark(int markRadius, int firstCount) {
  const int d = 2 * markRadius + 1;
  // Strictly more than 30 % of the window: r = 10 gives d = 21 and a bar of round(132.3) = 132, so
  // 133 is solid and 132 is not.
  return RoundHalfEven(d * 0.3 * d) < firstCount;
}

bool IsDominantMark(int firstCount, int secondCount) {
  // Both tests are strict: 300 against 80 fails because 300 is not above 320, and two zero counts
  // are never dominant.
  return firstCount > 4 * secondCount || secondCount > 4 * firstCount;
}

int MarkBar(int markRadius, double fraction) {
  const int d = 2 * markRadius + 1;
  return std::max(1, RoundHalfEven(d * fraction * d));
}

Point MarkJudge::WindowCentre(int x, int y) const {
  Point p = TemplateToImage(Transform, x, y);
  // Without a page the width is 0 and no shift is made; for example, with width 60 and r = 10, x =
  // 57 becomes 49.
  const int width = PageBits ? PageBits->Width() : 0;
  // A window reaching past the right edge is moved left so that it ends at the edge.
  if (PageBits && p.x + MarkRadius > width - 1) p.x = width - 1 - MarkRadius;
  return p;
}

int MarkJudge::CountWindow(Point p) const {
  if (!PageBits) return 0;
  const DarkPixelArray& page = *PageBits;
  const int r = MarkRadius;
  // The window is clipped to the page, so every Row access stays in range and the clipped part
  // counts as white.
  const int x0 = std::max(0, p.x - r), x1 = std::min(page.Width() - 1, p.x + r);
  const int y0 = std::max(0, p.y - r), y1 = std::min(page.Height() - 1, p.y + r);
  int count = 0;
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = page.Row(y);
    for (int x = x0; x <= x1; ++x) count += row[x] ? 1 : 0;
  }
  return count;
}

int MarkJudge::IslandWindow(Point p) {
  const int d = 2 * MarkRadius + 1;
  // assign resizes and zeroes the reused buffer, so a window of any radius fits and nothing is
  // left over from the previous call.
  scratch_.assign(static_cast<size_t>(d) * d, 0);
  if (PageBits) {
    for (int i = 0; i < d; ++i)
      for (int j = 0; j < d; ++j)
        scratch_[static_cast<size_t>(i) * d + j] =
            PageBits->Get(p.x - MarkRadius + j, p.y - MarkRadius + i) ? 1 : 0;
  }
  return LargestIsland(scratch_, d, d);
}

MarkJudgement MarkJudge::IsMarked(int x, int y, char option, bool show) {
  if (!show) show = option != ' ';
  MarkJudgement j;
  // LastMarkPoint keeps the point before the right-edge shift, while the judgement reports the
  // shifted centre.
  LastMarkPoint = TemplateToImage(Transform, x, y);
  j.point = WindowCentre(x, y);
  j.count = (EmptySheet || DiscreteSense) ? CountWindow(j.point) : IslandWindow(j.point);
  j.marked = j.count > MarkBar(MarkRadius, MinBlackFraction);
  if (show && AreaChecker) {
    Ui->DrawFrame(j.point.x - MarkRadius, j.point.y - MarkRadius, j.point.x + MarkRadius,
                  j.point.y + MarkRadius, TraceColor{255, 0, 0});
  }
  return j;
}

int MarkJudge::CountDarkPixels(int x, int y) const { return CountWindow(WindowCentre(x, y)); }

bool MarkJudge::DetectEmptySheet(const std::vector<Point>& cells, int columns, int rows,
                                 int cellWidth) {
  // It is reset first, so each early return below leaves EmptySheet false.
  EmptySheet = false;
  if (columns <= 0 || rows <= 0) return EmptySheet;
  // The last row's first cell, at index (rows - 1) * columns, must exist.
  if (static_cast<size_t>(rows - 1) * columns >= cells.size()) return EmptySheet;
  long sum = 0;
  for (int i = 0; i < rows; ++i) {
    const Point& c = cells[static_cast<size_t>(i) * columns];
    // CountDarkPixels always takes the plain count, whatever DiscreteSense says.
    sum += CountDarkPixels(c.x, c.y);
  }
  // For example, four rows of cell width 10 are empty below 0.2 * 4 * 10 * 10 = 80 dark pixels in
  // all.
  EmptySheet = sum < 0.2 * rows * cellWidth * cellWidth;
  return EmptySheet;
}

}  // namespace qvr
