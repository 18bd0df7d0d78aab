#pragma once
// Correcting a sheet on its image, without a display: the reference-marker shapes and
// their three corner orders, dragging a shape along one axis, the stamp that paints small
// black or white squares onto the page and "Save Changes" that writes them into the page
// files, and the row labels and bubble letters written over the page after a re-read.
//
// Corner orders (easily swapped, so kept in one place):
//   SheetCorners          top-left, top-right, bottom-left, bottom-right
//   CorrectionMarkers     1 top-left (red), 2 top-right (green), 3 bottom-right (blue
//                         circle), 4 bottom-left (yellow)
//   LastTripleCorners     as CorrectionMarkers
//   correction tag        top-left, top-right, bottom-left, bottom-right
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/page.h"
#include "engine/image/bitmap.h"

namespace qvr {

namespace fs = std::filesystem;

class TemplateModel;

// ---- Marker shapes ----

// Indexes into CorrectionMarkers (0-based here, 1..4 in the operator's words).
enum MarkerRole { kRedTopLeft = 0, kGreenTopRight = 1, kBlueBottomRight = 2, kYellowBottomLeft = 3 };
using CornerMarkers = std::array<Point, 4>;

// CorrectionMarkers as the engine takes them: SheetCorners.
SheetCorners CornersFromMarkers(const CornerMarkers& markers);
// SheetCorners in the marker order (LastTripleCorners, MainWindow::GetCorrectionMarkers).
CornerMarkers MarkersFromCorners(const SheetCorners& corners);

// The side of a marker shape on a page of that size: round(0.02 * the smaller side),
// halves to even.
int MarkerShapeSize(int pageWidth, int pageHeight);

// Dragging a shape: grabbed right of its middle (round(width / 2)) it moves sideways,
// else up and down.
bool DragIsHorizontal(int grabX, int shapeWidth);
// The shape's new top-left corner when the pointer moved from (startX, startY) to (x, y)
// inside the shape; only the drag's axis moves.
Point DragMove(Point shapeTopLeft, bool horizontal, Point start, Point now);

// ---- Stamps ----

// Half side c of a stamp square: the smaller of round(0.006 * height) and round(0.006 *
// width), halves to even.
int StampHalfSize(int pageWidth, int pageHeight);

// The image tags lie in rows 0 to 6 of the page between x 192 and 727: a square that
// touches that area would overwrite the stored corners, ID or type.
bool StampTouchesTags(int x, int y, int c);

struct StampSquare {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom excluded
  bool White = false;
  friend bool operator==(const StampSquare&, const StampSquare&) = default;
};

// The stamps of one series: opened by the first stamp, closed by "Save Changes",
// "Cancel" or showing another sheet.
class StampSeries {
 public:
  // At most this many stamps a series.
  static constexpr int kMaxStamps = 191;
  enum class Press { Ignored, Painted, TooMany };
  // A press at (x, y) on a page of that size; button 1 left (black), 2 right (white), any
  // other keeps the last colour. open says whether the series is still open (its "Save
  // Changes" panel is on show); a closed series starts again at 1.
  Press Stamp(int x, int y, int button, int pageWidth, int pageHeight, bool open);
  // "Save Changes": the count is kept for "Reuse".
  void Saved() { savedCount_ = Count; }
  // "Reuse": the series as it was at the last save.
  void Reuse() { Count = savedCount_; }
  // The squares of the series, in the order painted.
  std::vector<StampSquare> Squares() const;

  std::array<StampSquare, 200> StampRects{};
  int Count = 0;  // StampCount

 private:
  bool white_ = false;
  int savedCount_ = 0;
};

inline constexpr const char* kSaveChangeFirst = "Save Change First! ";

// Fills the squares on a picture in its own layout (clipped to the picture).
void PaintStamps(Bitmap& picture, const std::vector<StampSquare>& squares);

// "Save Changes" on disk: the squares go into <batch folder>/<image> (the name's case
// kept, found ignoring case) and into its colour copy sourceedit/<image base>.jpg when
// that exists, each saved atomically in its own layout; then unik/<image base>.tid is
// deleted so that the next reading takes the IDs from the changed marks. False with a
// message when a page cannot be read or written (a page already written stays written).
bool SaveStampsToPage(const fs::path& batchFolder, const std::string& imageName,
                      const std::vector<StampSquare>& squares, std::string& message);

// ---- Text written over the page after a re-read ----

struct PageText {
  int X = 0, Y = 0;
  std::string Text;
  friend bool operator==(const PageText&, const PageText&) = default;
};

// The elements that get row labels and bubble letters: name containing "id" or equal to
// "kcode" (any case).
bool IsRowLabelElement(const std::string& name);
// Row labels: for each such element, every new row of bubbles gets its option character
// once, one cell width left of its first bubble (x - CellWidth, y - CellWidth div 2).
// toPage turns a template point into a page point; origin(element) is the page point of
// the element's first bubble.
std::vector<PageText> RowLabels(const TemplateModel& model,
                                const std::function<Point(int x, int y)>& toPage,
                                const std::function<Point(int element)>& origin);
// Bubble letters ("Area Checker"): every bubble's option character at
// (x - CellWidth div 3 + 2, y - CellWidth div 3 - 1).
std::vector<PageText> BubbleLetters(const TemplateModel& model,
                                    const std::function<Point(int x, int y)>& toPage);

}  // namespace qvr
