#pragma once
// Mark judgement: whether one bubble is marked on the binarised page, and where a template
// point lies on the page.
//
// Input: the page work array (true = dark), the registration transform of the page and the
// current threshold. A bubble is judged on the square window of (2r + 1) pixels centred on
// its page point; pixels outside the page read as white. The count is the number of dark
// pixels, or, when discrete sensing is off and the sheet is not empty, the size of the
// largest 4-connected dark region in the window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_ui.h"
#include "engine/core/page.h"

namespace qvr {

// Where the template lies on the page: the top-left sheet corner, the scale and the angle.
struct PageTransform {
  Point TL;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  double SinA = 0.0;
  double CosA = 1.0;
};

// Page point of a template point (template pixels); halves round to even.
Point TemplateToImage(const PageTransform& t, int x, int y);

// The largest 4-connected dark region of a width x height grid (row by row, one byte per
// cell, non-zero = dark). The grid is cleared as it is counted. Returns 0 for an empty grid.
int LargestIsland(std::vector<uint8_t>& grid, int width, int height);

// Second tests for an item with exactly two marks: a solid first mark, and one mark
// outweighing the other more than four times.
bool IsSolidMark(int markRadius, int firstCount);
bool IsDominantMark(int firstCount, int secondCount);

// The dark-pixel bar a window must pass: round(d * fraction * d), never below one pixel,
// so that an empty window is never a mark.
int MarkBar(int markRadius, double fraction);

struct MarkJudgement {
  bool marked = false;
  int count = 0;   // dark pixels or largest island that was compared
  Point point;    // window centre on the page
};

// The judging state of one page. The page and the transform are set once per image by the
// extraction; the readers move MinBlackFraction per item.
class MarkJudge {
 public:
  const DarkPixelArray* PageBits = nullptr;
  PageTransform Transform;
  int MarkRadius = 0;
  double MinBlackFraction = 0.12;
  bool EmptySheet = false;
  bool DiscreteSense = true;   // count dark pixels instead of the largest island
  bool AreaChecker = false;    // frame each judged window on the page view
  Point LastMarkPoint;
  EngineUi* Ui = &NullEngineUi();

  // Judges the bubble whose centre is the template point (x, y). show is forced on for a
  // cell with a non-blank option character; it draws the window's frame when the Area
  // Checker is on.
  MarkJudgement IsMarked(int x, int y, char option, bool show);
  // Dark pixels in the window of the template point (x, y).
  int CountDarkPixels(int x, int y) const;
  // Whether the sheet counts as empty, from the first-column windows of a grid element
  // (cellsX/cellsY: centres in row order, columns x rows), compared with the template's
  // cell width. A grid that is missing or too small gives false.
  bool DetectEmptySheet(const std::vector<Point>& cells, int columns, int rows,
                        int cellWidth);
  // The page point a window is centred on: the transformed point, pulled left when the
  // window would reach past the right page edge.
  Point WindowCentre(int x, int y) const;

 private:
  int CountWindow(Point p) const;
  int IslandWindow(Point p);
  std::vector<uint8_t> scratch_;
};

}  // namespace qvr
