/*
 * Does the canvas arithmetic. ViewTransform maps design pixels to canvas pixels through
 * WorldWindow and ZoomFactor, and free functions derive zoom percentages, scroll-bar thumbs, ruler
 * ticks and navigator windows. SetWorldWindow records the canvas size and resets the zoom; SetZoom
 * derives the window's far edges from that size, so the window must be set before a zoom is
 * applied. All rounding goes through RoundHalfEven.
 */
#include "designer/app/viewtransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/numbers.h"
#include "engine/core/tokens.h"

namespace qvr {

int ViewTransform::Zoomed(double v) const { return RoundHalfEven(v * ZoomFactor); }

int ViewTransform::Unzoomed(double v) const {
  return ZoomFactor > 0 ? RoundHalfEven(v / ZoomFactor) : 0;
}

ViewPoint ViewTransform::WorldToScreen(int x, int y) const {
  // With the window's left at 100 and zoom 2, design x 150 lands on canvas x 100.
  return {RoundHalfEven((x - WorldWindow.left) * ZoomFactor),
          RoundHalfEven((y - WorldWindow.top) * ZoomFactor)};
}

ViewPoint ViewTransform::ScreenToWorld(int x, int y) const {
  if (ZoomFactor <= 0) return {WorldWindow.left, WorldWindow.top};
  return {RoundHalfEven(x / ZoomFactor + WorldWindow.left),
          RoundHalfEven(y / ZoomFactor + WorldWindow.top)};
}

void ViewTransform::SetWorldWindow(int left, int top, int right, int bottom) {
  WorldWindow = {left, top, right, bottom};
  // Edges are included, so 0..779 gives a width of 780.
  WorldWidth = right - left + 1;
  WorldHeight = bottom - top + 1;
  ZoomFactor = 1.0;
}

void ViewTransform::SetZoom(double z) {
  if (z <= 0) return;
  ZoomFactor = z;
  // Width 780 at z 2 puts right at left + 390; a zero or negative z leaves the view as it was.
  WorldWindow.right = WorldWindow.left + RoundHalfEven(WorldWidth / z);
  WorldWindow.bottom = WorldWindow.top + RoundHalfEven(WorldHeight / z);
}

void ViewTransform::MoveWorldWindowTo(int left, int top) {
  const int w = WorldWindow.right - WorldWindow.left;
  const int h = WorldWindow.bottom - WorldWindow.top;
  WorldWindow = {left, top, left + w, top + h};
}

std::optional<WorldRect> ViewTransform::VisiblePart(const WorldRect& r) const {
  const WorldRect c{std::max(r.left, WorldWindow.left), std::max(r.top, WorldWindow.top),
                    std::min(r.right, WorldWindow.right), std::min(r.bottom, WorldWindow.bottom)};
  if (c.left > c.right || c.top > c.bottom) return std::nullopt;
  return c;
}

int CornerWithinReach(int corner, int shown, int pageLength) {
  // Page 1080, window 800 long, corner 500: min(500, 280) gives 280; a window 1200 long gives 0.
  return corner <= 0 ? corner : std::min(corner, std::max(0, pageLength - shown));
}

int FitZoomPercent(int canvasHeight, int pageHeight) {
  if (pageHeight <= 0) return 100;
  // Canvas 1000, page 1080: 96000 / 8640 = 11, so 88 %; the page then takes at most 96 % of the
  // canvas height.
  const int fit = 8 * ((canvasHeight * 96) / (pageHeight * 8));
  return std::max(fit, 8);
}

std::optional<int> ZoomPercentFromText(std::string_view text, int canvasHeight, int pageHeight) {
  std::string z(text);
  // Only the first blank and the first "%" are removed, so "150 %" parses as 150.
  if (const size_t blank = z.find(' '); blank != std::string::npos) z.erase(blank, 1);
  if (SameText(Trim(z), "Fit")) return FitZoomPercent(canvasHeight, pageHeight);
  if (const size_t pct = z.find('%'); pct != std::string::npos) z.erase(pct, 1);
  int value = 0;
  if (!TryParseInt(Trim(z), value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<int> WheelZoomStep(std::string_view zoomText, bool up, int canvasHeight,
                                 int pageHeight) {
  const std::optional<int> now = ZoomPercentFromText(zoomText, canvasHeight, pageHeight);
  if (!now) return std::nullopt;
  const double factor = up ? 1.5 : 2.0 / 3.0;
  // From 100 %, up gives 150 and down gives 67; from 50, down gives 33, which is refused.
  const int next = RoundHalfEven(*now * factor);
  if (next < 50 || next > 15000) return std::nullopt;
  return next;
}

const std::vector<std::string>& ZoomListItems() {
  static const std::vector<std::string> items = {
      "10000 %", "5000 %", "2000 %", "1000 %", "500 %", "400 %", "300 %", "200 %",
      "100 %",   "75 %",   "50 %",   "25 %",   "2 %",   "1 %",   "Fit"};
  return items;
}

ScrollBarState ScrollBarFor(int lo, int hi, int pageLength, int track) {
  ScrollBarState bar;
  bar.Track = track;
  if (pageLength <= 0 || track <= 0) return bar;
  const double visible = static_cast<double>(hi - lo) / pageLength;
  // Track 400, window 0..539 over a page of 1080: visible 0.499, thumb 200, range 541.
  const int thumb = RoundHalfEven(track * visible);
  bar.Thumb = std::min(std::max(thumb, 16), std::max(track, 16));
  // A page that fits is still scrolled while its start lies out of view (a zoom back to
  // 100 % after scrolling down): the bar stays, and moving it brings the start back.
  bar.Shown = visible < 0.99 || lo > 0;
  // The scale is only needed, and only defined, while part of the page lies out of view.
  const int range = pageLength - (hi - lo);
  if (bar.Shown && range > 0) {
    bar.Scale = static_cast<double>(track - thumb) / range;
    bar.ThumbPos = RoundHalfEven(lo * bar.Scale);
  }
  return bar;
}

int ScrollBarMoveTo(ScrollBarState& bar, int pos) {
  if (pos < 0) pos = 0;
  // The thumb is held in 0..Track-Thumb; with a Scale of 200/541, position 50 gives low edge 135.
  if (pos + bar.Thumb > bar.Track) pos = bar.Track - bar.Thumb;
  if (pos < 0) pos = 0;
  bar.ThumbPos = pos;
  return bar.Scale > 0 ? RoundHalfEven(pos / bar.Scale) : 0;
}

std::string NextRulerUnit(std::string_view caption) {
  const std::string c = LowerCase(Trim(caption));
  // "mm", the caption at start, counts millimetres; "cm" counts centimetres.
  if (c == "cm" || c == "mm") return "i";
  if (c == "i") return "p";
  return "cm";
}

double RulerStep(std::string_view caption, double pixelsPerMm, double zoom) {
  const std::string c = LowerCase(caption);
  // Captions starting with neither "i" nor "p" count millimetres.
  double step = pixelsPerMm;
  if (!c.empty() && c[0] == 'i') step = 25.4 * pixelsPerMm;
  if (!c.empty() && c[0] == 'p') step = 10;
  return step * zoom;
}

std::vector<RulerTick> RulerTicks(std::string_view caption, double pixelsPerMm, double zoom,
                                  int length, int from, int to) {
  std::vector<RulerTick> ticks;
  const double step = RulerStep(caption, pixelsPerMm, zoom);
  if (step <= 0.05) return ticks;
  const std::string lower = LowerCase(caption);
  const bool pixels = !lower.empty() && lower[0] == 'p';
  const int last = std::min(length, to);
  // Starts at the tick at or before from: from 95 with step 4 starts at n 23, whose x 92 is
  // skipped.
  long n = std::max(0L, static_cast<long>(std::floor(std::max(from, 0) / step)));
  for (;; ++n) {
    const int x = RoundHalfEven(n * step);
    if (x > last) break;
    if (x < from) continue;
    RulerTick t;
    t.pos = x;
    t.major = n % 10 == 0;
    // Labels compare the caption exactly: on "cm", tick 20 reads "2"; on "p", tick 10 reads "100";
    // "mm" falls to the last branch, where tick 10 reads "10".
    if (caption == "i")
      t.label = std::to_string(n);
    else if (caption == "cm")
      t.label = t.major ? std::to_string(RoundHalfEven(n / 10.0)) : "";
    else if (t.major)
      t.label = std::to_string(pixels ? n * 100 / 10 : n * 10 / 10);
    ticks.push_back(std::move(t));
  }
  return ticks;
}

double PixelsPerMm(double dotsPerInch) {
  // The negated test also catches a NaN.
  if (!(dotsPerInch > 1)) dotsPerInch = 96;
  return dotsPerInch / 25.4;
}

WorldRect NavigatorWindow(int x, int y, int width, int height) {
  if (width < 3) width = 2;
  if (height < 3) height = 2;
  // x 10, y 20, width 50, height 40 give the design window 40,80 to 240,240.
  return {x * kMiniScale, y * kMiniScale, (x + width) * kMiniScale, (y + height) * kMiniScale};
}

int NavigatorZoomPercent(int worldWidth, int navigatorWidth) {
  if (navigatorWidth < 3) navigatorWidth = 2;
  // World width 780 over a navigator 65 wide: 78000 / 260 = 300 %.
  return RoundHalfEven(worldWidth * 100.0 / (navigatorWidth * kMiniScale));
}

}  // namespace qvr
