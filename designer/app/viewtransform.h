#pragma once
// The design canvas's view of the page, as plain arithmetic: which design rectangle the
// canvas shows (the world window) and at which zoom, the zoom texts ("100 %", "Fit"), the
// Ctrl+wheel steps, the scroll bars, the rulers and the navigator. Objects are stored in
// design pixels; the canvas shows canvas pixels = design pixels x zoom, counted from the
// world window's top-left corner. Rounding takes halves to the even neighbour.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvr {

// A rectangle by its edges, both included.
struct WorldRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

struct ViewPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

class ViewTransform {
 public:
  WorldRect WorldWindow{0, 0, 779, 1079};
  int WorldWidth = 780;   // canvas width in pixels at the last SetWorldWindow
  int WorldHeight = 1080;
  double ZoomFactor = 1.0;

  int Zoomed(double v) const;
  int Unzoomed(double v) const;
  ViewPoint WorldToScreen(int x, int y) const;
  ViewPoint ScreenToWorld(int x, int y) const;
  // Sets the window and the canvas size it fills; the zoom goes back to 1.
  void SetWorldWindow(int left, int top, int right, int bottom);
  // Keeps the window's top-left and canvas size; the window covers canvas / z design pixels.
  void SetZoom(double z);
  // Moves the window keeping its size.
  void MoveWorldWindowTo(int left, int top);
  // The part of r inside the world window, or nullopt when nothing of it is inside.
  std::optional<WorldRect> VisiblePart(const WorldRect& r) const;
};

// Where the world window's low edge goes along one axis, so that the page stays within
// reach: a window `shown` design pixels long whose edge `corner` would show past the page's
// far edge moves back, no further than the page's start, and so as far as the scroll bars
// reach (they hide once the whole page fits, and would leave no way back to the page's
// start otherwise). A window at or before the page's start stays.
int CornerWithinReach(int corner, int shown, int pageLength);

// The zoom that lets a page of pageHeight design pixels fit a canvas canvasHeight pixels
// high, in steps of 8 %; never below 8 % so that a tiny canvas still shows the page.
int FitZoomPercent(int canvasHeight, int pageHeight);
// The percentage a zoom text stands for ("150 %", "Fit"); nullopt when it holds no integer,
// so that the caller keeps the zoom it has.
std::optional<int> ZoomPercentFromText(std::string_view text, int canvasHeight, int pageHeight);
// One Ctrl+wheel step from the current zoom text: x1.5 up, x2/3 down; nullopt when the
// result would leave 50 % .. 15000 % or the text holds no number.
std::optional<int> WheelZoomStep(std::string_view zoomText, bool up, int canvasHeight,
                                 int pageHeight);
// The zoom list of the tool bar.
const std::vector<std::string>& ZoomListItems();
inline constexpr int kDefaultZoomIndex = 8;  // "100 %"

// A scroll bar drawn as a track with a thumb, over one axis of the page.
struct ScrollBarState {
  int Track = 0;       // track length in pixels
  int Thumb = 0;       // thumb length
  int ThumbPos = 0;    // thumb offset in the track
  double Scale = 0.0;  // track pixels per design pixel of scroll range; 0 while hidden
  bool Shown = false;  // shown only while less than 99 % of the page is in view
};
// The bar for a window lo..hi over a page of pageLength design pixels.
ScrollBarState ScrollBarFor(int lo, int hi, int pageLength, int track);
// Moves the thumb to pos (held inside the track) and gives the window's new low edge.
int ScrollBarMoveTo(ScrollBarState& bar, int pos);

// One tick of a ruler, in ruler pixels from the page frame.
struct RulerTick {
  int pos = 0;
  bool major = false;  // every tenth tick is long
  std::string label;   // empty: no label at this tick
};
// The unit button cycles "cm" -> "i" -> "p" -> "cm"; the program starts at "cm  ".
std::string NextRulerUnit(std::string_view caption);
// The distance between two ticks in canvas pixels: one millimetre ("c..."), one inch ("i")
// or ten design pixels ("p"), at the zoom.
double RulerStep(std::string_view caption, double pixelsPerMm, double zoom);
// The ticks of a ruler whose page spans 0..length canvas pixels, only those between from
// and to (the visible span). Labels: "i" every inch; "cm" centimetres every tenth tick;
// "p" pixels and the start caption millimetres, every tenth tick.
std::vector<RulerTick> RulerTicks(std::string_view caption, double pixelsPerMm, double zoom,
                                  int length, int from, int to);
// Screen pixels per millimetre, 96 dpi when the screen reports no size (as offscreen does).
double PixelsPerMm(double dotsPerInch);

// The navigator shows the page at a quarter of its size.
inline constexpr int kMiniScale = 4;
// The world window a navigator rectangle stands for; a side below 3 becomes 2.
WorldRect NavigatorWindow(int x, int y, int width, int height);
// The zoom a navigator window gives a canvas worldWidth pixels wide.
int NavigatorZoomPercent(int worldWidth, int navigatorWidth);

}  // namespace qvr
