/*
 * Converts between the marker and corner orders, sizes marker shapes and stamps from the page
 * size, moves dragged shapes, collects stamp squares and paints them into the page files, and lays
 * out row labels and bubble letters for ID-like elements. A StampSeries gathers squares through
 * Stamp, and Squares hands them to SaveStampsToPage. SaveStampsToPage paints the page found in the
 * batch folder and its sourceedit colour copy through PaintStamps, then deletes the page's ID
 * entries. Saved and Reuse let a saved series come back after a new one has started. RowLabels and
 * BubbleLetters take the template-to-page mapping as functions and only return positions and text.
 */
#include "extractor/marker_tools.h"

#include <algorithm>
#include <exception>

#include "engine/core/files.h"
#include "engine/core/numbers.h"
#include "engine/core/tokens.h"
#include "engine/image/picture_file.h"
#include "engine/katalog/katalog.h"
#include "engine/template/template_model.h"

namespace qvr {

// Marker order puts blue bottom-right at index 2 and yellow bottom-left at 3, while SheetCorners
// holds BL before BR; going through the role names keeps the two orders from being swapped.
SheetCorners CornersFromMarkers(const CornerMarkers& m) {
  SheetCorners c;
  c.TL = m[kRedTopLeft];
  c.TR = m[kGreenTopRight];
  c.BL = m[kYellowBottomLeft];
  c.BR = m[kBlueBottomRight];
  return c;
}

CornerMarkers MarkersFromCorners(const SheetCorners& c) {
  CornerMarkers m;
  m[kRedTopLeft] = c.TL;
  m[kGreenTopRight] = c.TR;
  m[kBlueBottomRight] = c.BR;
  m[kYellowBottomLeft] = c.BL;
  return m;
}

// Example: a 1700 by 2340 page gives 1700 * 0.02 = 34.
int MarkerShapeSize(int pageWidth, int pageHeight) {
  return RoundHalfEven(std::min(pageWidth, pageHeight) * 0.02);
}

// For a 13-wide shape the middle is round(6.5) = 6 (halves to even), so a grab at x 7 or beyond
// moves sideways and one at 6 or less moves up and down.
bool DragIsHorizontal(int grabX, int shapeWidth) {
  return grabX > RoundHalfEven(shapeWidth / 2.0);
}

Point DragMove(Point shapeTopLeft, bool horizontal, Point start, Point now) {
  if (horizontal) {
    shapeTopLeft.x += now.x - start.x;
  } else {
    shapeTopLeft.y += now.y - start.y;
  }
  return shapeTopLeft;
}

// Example: 1700 by 2340 gives round(14.04) = 14 and round(10.2) = 10, so c is 10 and the square is
// 20 pixels a side.
int StampHalfSize(int pageWidth, int pageHeight) {
  return std::min(RoundHalfEven(pageHeight * 0.006), RoundHalfEven(pageWidth * 0.006));
}

bool StampTouchesTags(int x, int y, int c) {
  // The square covers x - c .. x + c - 1 and y - c .. y + c - 1.
  const bool rows = y - c <= 6;
  // With c = 10 a press at y 16 reaches row 6 and is blocked, while one at y 17 starts at row 7; x
  // 181 ends at 190, left of 192, and x 738 starts at 728, right of 727.
  const bool columns = x + c - 1 >= 192 && x - c <= 727;
  return rows && columns;
}

StampSeries::Press StampSeries::Stamp(int x, int y, int button, int pageWidth, int pageHeight,
                                      bool open) {
  const int c = StampHalfSize(pageWidth, pageHeight);
  if (StampTouchesTags(x, y, c)) return Press::Ignored;
  // Any other button leaves white_ as the last press set it, even across a new series.
  if (button == 1) white_ = false;
  if (button == 2) white_ = true;
  // A closed series starts again, whatever was kept for "Reuse".
  if (!open) Count = 0;
  // The reset comes first, so a closed series always has room; at 191 further presses are refused,
  // and since StampRects holds 200 the index Count - 1 stays in range.
  if (Count >= kMaxStamps) return Press::TooMany;
  ++Count;
  // Right and bottom are excluded, so (200, 20) with c = 10 covers x 190..209 and y 10..29.
  StampRects[Count - 1] = StampSquare{x - c, y - c, x + c, y + c, white_};
  return Press::Painted;
}

std::vector<StampSquare> StampSeries::Squares() const {
  // Clamping Count to 0..200 keeps the copy inside StampRects whatever Count holds.
  const int n = std::clamp(Count, 0, static_cast<int>(StampRects.size()));
  return std::vector<StampSquare>(StampRects.begin(), StampRects.begin() + n);
}

void PaintStamps(Bitmap& picture, const std::vector<StampSquare>& squares) {
  for (const StampSquare& s : squares) {
    const RgbColor colour = s.White ? kWhite : kBlack;
    // Clipping cuts squares at the picture's edges; a square wholly outside gives x0 >= x1 or y0
    // >= y1 and paints nothing.
    const int x0 = std::max(0, s.Left), x1 = std::min(picture.Width(), s.Right);
    const int y0 = std::max(0, s.Top), y1 = std::min(picture.Height(), s.Bottom);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) picture.SetPixel(x, y, colour);
  }
}

namespace {

// Exceptions from loading or saving become false with their text in message, so SaveStampsToPage
// reports a failure instead of throwing.
bool PaintFile(const fs::path& file, const std::vector<StampSquare>& squares,
               std::string& message) {
  try {
    Bitmap page = LoadPictureFile(file);
    PaintStamps(page, squares);
    SavePictureFile(page, file);
    return true;
  } catch (const std::exception& e) {
    message = e.what();
    return false;
  }
}

}  // namespace

bool SaveStampsToPage(const fs::path& batchFolder, const std::string& imageName,
                      const std::vector<StampSquare>& squares, std::string& message) {
  // Only the last path component is used, so folder parts in imageName are dropped; an empty name,
  // "." or ".." names no file and is refused.
  const std::string name = fs::path(imageName).filename().string();
  if (name.empty() || name == "." || name == "..") {
    message = "No sheet image to save the changes into";
    return false;
  }
  // The lookup ignores case, so "img1.gif" finds Img1.gif and the file keeps its own name.
  const auto page = FindPathNoCase(batchFolder / name);
  if (!page) {
    message = (batchFolder / name).string() + "  Not Found";
    return false;
  }
  if (!PaintFile(*page, squares, message)) return false;
  // The colour copy is optional. If painting it fails, the page already painted stays changed and
  // the ID entries are kept.
  if (auto colour = FindPathNoCase(batchFolder / "sourceedit" / (BaseNameNoExt(*page) + ".jpg"))) {
    if (!PaintFile(*colour, squares, message)) return false;
  }
  // Reached only after every page was painted, so any failure leaves the ID entries in place.
  DeleteIdEntries(*page);
  return true;
}

bool IsRowLabelElement(const std::string& name) {
  // The test runs on the trimmed, lower-cased name. Any name containing "id" qualifies, such as
  // "StudentId", but "kcode" must match exactly, so "kcode2" does not.
  const std::string n = LowerCase(Trim(name));
  return n.find("id") != std::string::npos || n == "kcode";
}

std::vector<PageText> RowLabels(const TemplateModel& model,
                                const std::function<Point(int x, int y)>& toPage,
                                const std::function<Point(int element)>& origin) {
  std::vector<PageText> out;
  const int w = model.CellWidth;
  for (int a = 1; a <= model.ElementCount; ++a) {
    if (!IsRowLabelElement(model.ElementName[a])) continue;
    // When origin is the first bubble's page point, starting y0 one cell width above it makes that
    // bubble open a row, since w is more than w / 2.
    int y0 = origin(a).y - w;
    for (const BubbleCell& cell : model.ElementCells[a]) {
      const Point p = toPage(cell.X, cell.Y);
      // A bubble opens a new row only when it lies more than half a cell below the last row
      // opened. Bubbles in the same row differ by 0 and are skipped; with w = 16, rows 40 page
      // pixels apart pass (40 > 8).
      if (p.y - y0 > w / 2) {
        out.push_back({p.x - w, p.y - w / 2, std::string(1, static_cast<char>(cell.Option))});
        y0 = p.y;
      }
    }
  }
  return out;
}

std::vector<PageText> BubbleLetters(const TemplateModel& model,
                                    const std::function<Point(int x, int y)>& toPage) {
  std::vector<PageText> out;
  // Integer division: CellWidth 16 gives third 5, so each letter goes at (x - 3, y - 6).
  const int third = model.CellWidth / 3;
  for (int a = 1; a <= model.ElementCount; ++a) {
    if (!IsRowLabelElement(model.ElementName[a])) continue;
    for (const BubbleCell& cell : model.ElementCells[a]) {
      const Point p = toPage(cell.X, cell.Y);
      out.push_back({p.x - third + 2, p.y - third - 1,
                     std::string(1, static_cast<char>(cell.Option))});
    }
  }
  return out;
}

}  // namespace qvr
